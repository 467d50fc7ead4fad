// The small routines the Relayhub client is built from: memory blocks whose
// exhaustion ends the program, sized zero-filled byte buffers, a growable list
// of strings, the splitting of path names ('/' separates their parts), the
// current directory and the C library's error texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr char kHubPathSeparator = '/';

// Memory blocks. A request of 0 bytes gives the one shared empty block, which
// is never freed. When memory is exhausted, "Out of memory, exiting" is written
// on standard error under the program's path and the program exits with -1.
void* HubAlloc(std::size_t size);
void* HubRealloc(void* block, std::size_t size);
void* HubReallocOrAlloc(void* block, std::size_t size);
void HubFreeBlock(void* block);
// The program path that heads the out-of-memory line (the client's HubConnect sets it).
void HubSetProgramPath(std::string_view path);

// A byte buffer whose bytes are zero when it is made or grown.
struct HubBuffer {
    std::vector<std::uint8_t> Bytes;
    std::size_t Size() const { return Bytes.size(); }
    std::uint8_t* Data() { return Bytes.data(); }
};
// A buffer of size zero bytes; none when memory is exhausted.
std::unique_ptr<HubBuffer> HubBufferNew(std::size_t size);
// Resizes the buffer, zeroing the bytes beyond its old size; false (buffer
// unchanged) when memory is exhausted.
bool HubBufferGrow(HubBuffer& buffer, std::size_t size);
void HubBufferFree(std::unique_ptr<HubBuffer>& buffer);

// A list of owned strings whose room grows by 50 items at a time.
struct HubStrList {
    std::vector<std::string> Items;
};
std::unique_ptr<HubStrList> HubStrListNew();
// Appends a copy of the text; its index, or -1 for no list or no text.
int HubStrListAppend(HubStrList* list, const char* text);
int HubStrListCount(const HubStrList* list);
// The item at index 0 to count - 1; an empty text for any other index or no list.
const char* HubStrListGet(const HubStrList* list, int index);
void HubStrListClear(HubStrList* list);
void HubStrListFree(std::unique_ptr<HubStrList>& list);

// A parsed path: its directories in order, its last part, and whether it is
// relative (does not begin with the separator).
struct HubPathRec {
    std::optional<std::string> Name;
    HubStrList Components;
    bool Relative = true;
};
// None for a text that is empty or blank.
std::unique_ptr<HubPathRec> HubPathSplit(const char* text);
// Replaces the name with a copy of the text, or removes it for no text.
void HubPathSetName(HubPathRec& path, const char* name);
void HubPathFree(std::unique_ptr<HubPathRec>& path);
// The directory part: the root separator of an absolute path, then every
// directory followed by the separator; the name is not part of it.
std::string HubPathDirText(const HubPathRec& path);
// The directory part of a path text; "" for no text; the text itself when it
// cannot be split.
std::string HubPathDirectory(const char* text);
// The directory, the separator unless the directory already ends in one, and the name.
std::string HubJoinPath(std::string_view directory, std::string_view name);

// The current directory (at most 1024 characters); none, with the error's text,
// when it cannot be read.
std::optional<std::string> HubGetCwd(std::string& errorText);
// The C library's text for an error number it knows, else "unknown error".
std::string HubErrnoText(int errorNumber);
// True unless a socket call returned -1.
bool HubSocketOk(int result);
