// The small routines the Relayhub client is built from.
#include "toolbus/relayhub/relayhub_support.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/platform.h"

namespace {

// Supplies the client with memory blocks, byte buffers, string lists, path handling and error
// texts. Raw blocks and HubBuffer treat lack of memory differently: the block functions print a
// message and end the program, while growing a buffer reports failure to the caller. Paths are
// split into components and a name by HubPathSplit, and the directory text is rebuilt from that
// record.
constexpr std::size_t kListGrowth = 50;
constexpr std::size_t kLongestCwd = 1024;

// Stands for every block of size 0, so callers get a non-null pointer without an allocation. It is
// not heap memory and must never reach free or realloc, which is why blocks are released through
// HubFreeBlock.
alignas(std::max_align_t) unsigned char theEmptyBlock[1];

std::string& ProgramPath() {
    static std::string path;
    return path;
}

[[noreturn]] void OutOfMemory() {
    const std::string& path = ProgramPath();
    std::fprintf(stderr, "%s%sOut of memory, exiting\n", path.c_str(), path.empty() ? "" : ": ");
    std::exit(-1);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void* HubAlloc(std::size_t size) {
    if (size == 0) return theEmptyBlock;
    void* block = std::malloc(size);
    if (block == nullptr) OutOfMemory();
    return block;
}

void* HubRealloc(void* block, std::size_t size) {
    // A null block makes realloc act like malloc, so an empty block can grow.
    if (block == theEmptyBlock) block = nullptr;
    // Handled apart because what realloc does with size 0 depends on the implementation.
    if (size == 0) {
        std::free(block);
        return theEmptyBlock;
    }
    void* resized = std::realloc(block, size);
    if (resized == nullptr) OutOfMemory();
    return resized;
}

void* HubReallocOrAlloc(void* block, std::size_t size) {
    return block != nullptr ? HubRealloc(block, size) : HubAlloc(size);
}

void HubFreeBlock(void* block) {
    if (block != theEmptyBlock) std::free(block);
}

void HubSetProgramPath(std::string_view path) { ProgramPath() = path; }

std::unique_ptr<HubBuffer> HubBufferNew(std::size_t size) {
    auto buffer = std::make_unique<HubBuffer>();
    return HubBufferGrow(*buffer, size) ? std::move(buffer) : nullptr;
}

// Sets the size exactly: existing bytes stay and new ones are zero, but a size below the present
// one cuts the buffer.
bool HubBufferGrow(HubBuffer& buffer, std::size_t size) {
    try {
        buffer.Bytes.resize(size, 0);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

void HubBufferFree(std::unique_ptr<HubBuffer>& buffer) { buffer.reset(); }

std::unique_ptr<HubStrList> HubStrListNew() { return std::make_unique<HubStrList>(); }

int HubStrListAppend(HubStrList* list, const char* text) {
    if (list == nullptr || text == nullptr) return -1;
    std::vector<std::string>& items = list->Items;
    // Room is added in steps of 50. Growing moves the strings, so pointers from HubStrListGet must
    // not be kept across an append.
    if (items.size() == items.capacity()) items.reserve(items.capacity() + kListGrowth);
    items.emplace_back(text);
    return static_cast<int>(items.size() - 1);
}

int HubStrListCount(const HubStrList* list) { return list == nullptr ? 0 : static_cast<int>(list->Items.size()); }

const char* HubStrListGet(const HubStrList* list, int index) {
    // A null list counts as 0 entries, so this check covers it as well and the list is not
    // dereferenced.
    if (index < 0 || index >= HubStrListCount(list)) return "";
    return list->Items[static_cast<std::size_t>(index)].c_str();
}

void HubStrListClear(HubStrList* list) {
    if (list != nullptr) list->Items.clear();
}

void HubStrListFree(std::unique_ptr<HubStrList>& list) { list.reset(); }

// Runs of separators count as one, so no part between two separators is ever
// empty: only an empty or blank text cannot be split.
std::unique_ptr<HubPathRec> HubPathSplit(const char* text) {
    if (text == nullptr) return nullptr;
    std::string_view rest = text;
    while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
    if (rest.empty()) return nullptr;
    auto path = std::make_unique<HubPathRec>();
    if (rest.front() == kHubPathSeparator) path->Relative = false;
    // "/usr//bin/sim" gives the components usr and bin and the name sim. "/usr/bin/" gives the
    // same components, but nothing is left after the last separator and the name stays unset.
    for (;;) {
        while (!rest.empty() && rest.front() == kHubPathSeparator) rest.remove_prefix(1);
        const std::size_t end = rest.find(kHubPathSeparator);
        if (end == std::string_view::npos) break;
        HubStrListAppend(&path->Components, std::string(rest.substr(0, end)).c_str());
        // The separator itself stays in front; the next turn removes it together with any that
        // follow.
        rest.remove_prefix(end);
    }
    if (!rest.empty()) path->Name = std::string(rest);
    return path;
}

void HubPathSetName(HubPathRec& path, const char* name) {
    path.Name = name != nullptr ? std::optional<std::string>(name) : std::nullopt;
}

void HubPathFree(std::unique_ptr<HubPathRec>& path) { path.reset(); }

std::string HubPathDirText(const HubPathRec& path) {
    // "/usr//bin/sim" comes back as "/usr/bin/", while a bare "sim" gives an empty text.
    std::string text = path.Relative ? "" : std::string(1, kHubPathSeparator);
    for (const std::string& component : path.Components.Items) {
        text += component;
        text += kHubPathSeparator;
    }
    return text;
}

std::string HubPathDirectory(const char* text) {
    if (text == nullptr) return "";
    const auto path = HubPathSplit(text);
    // A text that is empty or blank cannot be split and is returned unchanged.
    return path ? HubPathDirText(*path) : std::string(text);
}

std::string HubJoinPath(std::string_view directory, std::string_view name) {
    std::string joined(directory);
    // An empty directory also gets a separator, so joining it with "sim" gives "/sim".
    if (joined.empty() || joined.back() != kHubPathSeparator) joined += kHubPathSeparator;
    joined += name;
    return joined;
}

std::optional<std::string> HubGetCwd(std::string& errorText) {
    std::string directory;
    int error = platform::CurrentDir(directory);
    // An overlong directory is turned into an error number, so it takes the same way out as a
    // failed call.
    if (error == 0 && directory.size() > kLongestCwd) error = ERANGE;
    if (error != 0) {
        errorText = HubErrnoText(error);
        return std::nullopt;
    }
    return directory;
}

std::string HubErrnoText(int errorNumber) {
    // 0 is kept out because the C library would describe it as success; numbers it does not know
    // give null.
    const char* text = errorNumber >= 1 ? strerrordesc_np(errorNumber) : nullptr;
    return text != nullptr ? text : "unknown error";
}

bool HubSocketOk(int result) { return result != -1; }
