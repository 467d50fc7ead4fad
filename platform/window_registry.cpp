// The registry of emulated windows.
#include "platform/window_registry.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

constexpr std::size_t kEnvelopeSize = 16;
constexpr std::size_t kAnswerSize = 8;
constexpr std::size_t kLargestEntryFile = 4096;
// A sender writes its packet right after connecting; a packet that has not
// arrived after this long is not coming.
constexpr int kPacketArrivalMs = 2000;

std::string DefaultRegistryDir() { return "/tmp/wakeminder-windows-" + std::to_string(geteuid()); }

bool IsPrivateDirectory(const std::string& path) {
    struct stat status {};
    // lstat does not follow a symbolic link, so a link in place of the directory is refused. The
    // mode test wants no bits for group and others: 0700 passes, 0750 leaves 050 and fails.
    if (lstat(path.c_str(), &status) != 0) return false;
    return S_ISDIR(status.st_mode) && status.st_uid == geteuid() && (status.st_mode & 077) == 0;
}

std::string EntryPath(const std::string& directory, WindowHandle handle, const char* suffix) {
    return directory + "/" + std::to_string(handle) + suffix;
}

bool FillSocketAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    // The terminating zero needs a byte of its own, so a path as long as sun_path is refused
    // rather than cut.
    if (path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Signal 0 delivers nothing and only tests for the process; EPERM means that it exists but belongs
// to another user. The test for a pid above 0 comes first because kill takes 0 and negative
// numbers as process groups.
bool ProcessRuns(long pid) { return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

std::optional<long> ParseNumber(std::string_view text) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::string> ReadSmallFile(const std::string& path) {
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (file < 0) return std::nullopt;
    std::string text(kLargestEntryFile, '\0');
    std::size_t filled = 0;
    // read may give less than asked or be interrupted, so the loop goes on to the end of the file
    // or to 4096 bytes; anything longer is cut there.
    while (filled < text.size()) {
        const ssize_t got = read(file, text.data() + filled, text.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
    close(file);
    text.resize(filled);
    return text;
}

// The entry file: the owner's pid, the class and the title, one a line.
std::optional<WindowInfo> ParseEntry(WindowHandle handle, const std::string& text) {
    const std::size_t first = text.find('\n');
    // A missing line break carries npos on to the third position, so one test there covers all
    // three. For 1234, C and T on three lines the breaks are at 4, 6 and 8, so the class starts at
    // 5 and the title at 7.
    const std::size_t second = first == std::string::npos ? first : text.find('\n', first + 1);
    const std::size_t third = second == std::string::npos ? second : text.find('\n', second + 1);
    if (third == std::string::npos) return std::nullopt;
    const auto pid = ParseNumber(std::string_view(text).substr(0, first));
    if (!pid) return std::nullopt;
    return WindowInfo{handle, text.substr(first + 1, second - first - 1), text.substr(second + 1, third - second - 1),
                      *pid};
}

void RemoveEntryFiles(const std::string& directory, WindowHandle handle) {
    unlink(EntryPath(directory, handle, ".info").c_str());
    unlink(EntryPath(directory, handle, ".sock").c_str());
}

// The entry of a window whose owner still runs; a leftover of an ended
// process is cleared away.
std::optional<WindowInfo> LiveEntry(const std::string& directory, WindowHandle handle) {
    const auto text = ReadSmallFile(EntryPath(directory, handle, ".info"));
    if (!text) return std::nullopt;
    auto info = ParseEntry(handle, *text);
    if (!info) return std::nullopt;
    if (!ProcessRuns(info->OwnerPid)) {
        RemoveEntryFiles(directory, handle);
        return std::nullopt;
    }
    return info;
}

bool WriteEntryFile(const std::string& directory, const WindowInfo& info) {
    const std::string finalPath = EntryPath(directory, info.Handle, ".info");
    // The text goes to a work file that is then renamed, so a reader finds either no entry or a
    // complete one. The listing skips the work file because its name does not end in .info.
    const std::string workPath = finalPath + ".new";
    const std::string text = std::to_string(info.OwnerPid) + "\n" + info.ClassName + "\n" + info.Title + "\n";
    const int file = open(workPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (file < 0) return false;
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t put = write(file, text.data() + written, text.size() - written);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        written += static_cast<std::size_t>(put);
    }
    close(file);
    if (written != text.size() || rename(workPath.c_str(), finalPath.c_str()) != 0) {
        unlink(workPath.c_str());
        return false;
    }
    return true;
}

WindowHandle NextHandle() {
    // The process id sits above 20 bits of counter, so processes with different ids do not give
    // the same handle. The counter skips 0 when it wraps after 0xFFFFF. Process 1234 gets 1234 *
    // 1048576 + 1 = 1293942785 as its first handle.
    static std::uint64_t counter = 0;
    counter = (counter + 1) & 0xFFFFF;
    if (counter == 0) counter = 1;
    return (static_cast<std::uint64_t>(getpid()) << 20) | counter;
}

// A listening socket bound at the entry's path; -1 when the path is taken.
int BindWindowSocket(const std::string& path) {
    sockaddr_un address{};
    if (!FillSocketAddress(path, address)) return -1;
    // SOCK_SEQPACKET keeps each packet whole, so one receive takes one message. The listening
    // socket is non-blocking so that AcceptCopyData returns at once when no sender waits, which is
    // what ends the inner loop in ServeSentMessages.
    const int listening = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listening < 0) return -1;
    if (bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(listening, SOMAXCONN) != 0) {
        close(listening);
        return -1;
    }
    return listening;
}

bool WaitReadable(int socket, int timeoutMs) {
    pollfd ready = {socket, POLLIN, 0};
    for (;;) {
        const int result = poll(&ready, 1, timeoutMs);
        if (result < 0 && errno == EINTR) continue;
        return result > 0;
    }
}

ssize_t SendRetrying(int socket, const void* bytes, std::size_t size) {
    for (;;) {
        // Without MSG_NOSIGNAL, writing to a peer that has closed would raise SIGPIPE, which ends
        // the process by default.
        const ssize_t sent = send(socket, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        return sent;
    }
}

ssize_t ReceiveRetrying(int socket, void* bytes, std::size_t size, int flags) {
    for (;;) {
        const ssize_t got = recv(socket, bytes, size, flags);
        if (got < 0 && errno == EINTR) continue;
        return got;
    }
}

void PutLittleEndian64(std::uint8_t* bytes, std::uint64_t value) {
    // The lowest byte goes first: 0x0102 is stored as 02 01 and six zero bytes, whatever the byte
    // order of the machine.
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t GetLittleEndian64(const std::uint8_t* bytes) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

// Reads the one packet of a taken connection, bounded in size.
bool ReadPacket(int connection, std::vector<std::uint8_t>& bytes) {
    if (!WaitReadable(connection, kPacketArrivalMs)) return false;
    std::uint8_t probe = 0;
    // MSG_TRUNC makes recv return the real length of the packet although the probe holds one byte,
    // and MSG_PEEK leaves the packet in the socket. So the size is checked before memory is taken
    // for it, and the second receive reads it whole.
    const ssize_t size = ReceiveRetrying(connection, &probe, 1, MSG_PEEK | MSG_TRUNC);
    if (size <= 0 || static_cast<std::size_t>(size) > kMaxCopyDataBlock + kEnvelopeSize) return false;
    bytes.assign(static_cast<std::size_t>(size), 0);
    return ReceiveRetrying(connection, bytes.data(), bytes.size(), 0) == size;
}

}  // namespace

std::optional<std::string> WindowRegistryDir() {
    const char* named = std::getenv(kWindowDirVariable);
    std::string path = named != nullptr && *named != '\0' ? named : DefaultRegistryDir();
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    if (!IsPrivateDirectory(path)) return std::nullopt;
    return path;
}

std::vector<WindowInfo> ListWindowEntries() {
    std::vector<WindowInfo> windows;
    const auto directory = WindowRegistryDir();
    if (!directory) return windows;
    DIR* listing = opendir(directory->c_str());
    if (listing == nullptr) return windows;
    std::vector<WindowHandle> handles;
    while (const dirent* entry = readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name.size() <= 5 || name.substr(name.size() - 5) != ".info") continue;
        const auto number = ParseNumber(name.substr(0, name.size() - 5));
        if (number && *number > 0) handles.push_back(static_cast<WindowHandle>(*number));
    }
    closedir(listing);
    std::sort(handles.begin(), handles.end());
    // The entries are read only after the listing is closed, since LiveEntry may delete files in
    // the directory.
    for (WindowHandle handle : handles) {
        if (auto info = LiveEntry(*directory, handle)) windows.push_back(std::move(*info));
    }
    return windows;
}

std::optional<WindowInfo> WindowEntry(WindowHandle handle) {
    const auto directory = WindowRegistryDir();
    if (!directory || handle == 0) return std::nullopt;
    return LiveEntry(*directory, handle);
}

std::optional<WindowEndpoint> WindowEndpoint::Create(const std::string& className, const std::string& title) {
    // The entry file holds one item a line, so a line break in the class or the title would shift
    // what ParseEntry reads.
    if (className.find('\n') != std::string::npos || title.find('\n') != std::string::npos) return std::nullopt;
    auto directory = WindowRegistryDir();
    if (!directory) return std::nullopt;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const WindowHandle handle = NextHandle();
        const std::string socketPath = EntryPath(*directory, handle, ".sock");
        // A leftover socket file would make bind fail, so files without a live entry go first. If
        // a live window holds the handle, bind fails instead and the next attempt takes a new
        // handle.
        if (!LiveEntry(*directory, handle)) RemoveEntryFiles(*directory, handle);
        const int listening = BindWindowSocket(socketPath);
        if (listening < 0) continue;
        // The socket listens before the entry appears, so whoever finds the window can already
        // connect to it.
        if (!WriteEntryFile(*directory, {handle, className, title, static_cast<long>(getpid())})) {
            close(listening);
            unlink(socketPath.c_str());
            return std::nullopt;
        }
        return WindowEndpoint(handle, listening, std::move(*directory));
    }
    return std::nullopt;
}

WindowEndpoint::WindowEndpoint(WindowEndpoint&& other) noexcept
    : handle_(other.handle_), socket_(other.socket_), directory_(std::move(other.directory_)) {
    // The source gives up handle and socket, so its destructor neither deletes the entry files nor
    // closes the socket now owned here.
    other.handle_ = 0;
    other.socket_ = -1;
}

WindowEndpoint& WindowEndpoint::operator=(WindowEndpoint&& other) noexcept {
    if (this != &other) {
        Release();
        handle_ = other.handle_;
        socket_ = other.socket_;
        directory_ = std::move(other.directory_);
        other.handle_ = 0;
        other.socket_ = -1;
    }
    return *this;
}

WindowEndpoint::~WindowEndpoint() { Release(); }

void WindowEndpoint::Release() {
    if (handle_ != 0) RemoveEntryFiles(directory_, handle_);
    if (socket_ >= 0) close(socket_);
    handle_ = 0;
    socket_ = -1;
}

std::vector<std::uint8_t> EncodeCopyDataPacket(const CopyDataPacket& packet) {
    std::vector<std::uint8_t> bytes(kEnvelopeSize + packet.Block.size());
    PutLittleEndian64(bytes.data(), packet.WParam);
    PutLittleEndian64(bytes.data() + 8, packet.DwData);
    std::copy(packet.Block.begin(), packet.Block.end(), bytes.begin() + kEnvelopeSize);
    return bytes;
}

std::optional<CopyDataPacket> DecodeCopyDataPacket(std::span<const std::uint8_t> bytes) {
    // The length is tested first, so that the subtraction cannot wrap below 0.
    if (bytes.size() < kEnvelopeSize || bytes.size() - kEnvelopeSize > kMaxCopyDataBlock) return std::nullopt;
    return CopyDataPacket{GetLittleEndian64(bytes.data()), GetLittleEndian64(bytes.data() + 8),
                          std::vector<std::uint8_t>(bytes.begin() + kEnvelopeSize, bytes.end())};
}

// Returns the connected socket, on which the answer arrives and which FinishCopyDataSend closes,
// or -1 with nothing left open. The socket blocks, so SendCopyData polls it until it is readable
// before it reads the answer.
int BeginCopyDataSend(WindowHandle to, const CopyDataPacket& packet) {
    const auto directory = WindowRegistryDir();
    if (!directory || packet.Block.size() > kMaxCopyDataBlock) return -1;
    sockaddr_un address{};
    if (!FillSocketAddress(EntryPath(*directory, to, ".sock"), address)) return -1;
    const int connection = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (connection < 0) return -1;
    const std::vector<std::uint8_t> bytes = EncodeCopyDataPacket(packet);
    // The packet has to go out in a single send, so room is asked for all of it and 4096 bytes
    // more: a block of 1000 bytes makes a packet of 1016 and a request of 5112.
    const int bufferSize = static_cast<int>(bytes.size() + 4096);
    setsockopt(connection, SOL_SOCKET, SO_SNDBUF, &bufferSize, sizeof(bufferSize));
    int result = connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    while (result != 0 && errno == EINTR) {
        result = connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
        // An interrupted connect may have gone through; the retry then reports EISCONN, which
        // counts as success.
        if (result != 0 && errno == EISCONN) result = 0;
    }
    if (result != 0 || SendRetrying(connection, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        close(connection);
        return -1;
    }
    return connection;
}

std::intptr_t FinishCopyDataSend(int socket) {
    std::uint8_t answer[kAnswerSize] = {};
    // A receiver that closes without an answer gives 0 bytes here, which becomes the result 0, the
    // same as a real answer of 0.
    const ssize_t got = ReceiveRetrying(socket, answer, sizeof(answer), 0);
    close(socket);
    if (got != static_cast<ssize_t>(sizeof(answer))) return 0;
    return static_cast<std::intptr_t>(GetLittleEndian64(answer));
}

std::optional<IncomingCopyData> AcceptCopyData(int listeningSocket) {
    int connection = -1;
    do {
        connection = accept4(listeningSocket, nullptr, nullptr, SOCK_CLOEXEC);
    } while (connection < 0 && errno == EINTR);
    if (connection < 0) return std::nullopt;
    // A connection whose packet is missing or malformed is still returned, without Complete being
    // set here, so that the caller can answer and close it.
    IncomingCopyData incoming;
    incoming.Connection = connection;
    std::vector<std::uint8_t> bytes;
    if (ReadPacket(connection, bytes)) {
        if (auto packet = DecodeCopyDataPacket(bytes)) {
            incoming.Packet = std::move(*packet);
            incoming.Complete = true;
        }
    }
    return incoming;
}

void AnswerCopyData(IncomingCopyData& incoming, std::intptr_t result) {
    if (incoming.Connection < 0) return;
    std::uint8_t answer[kAnswerSize];
    PutLittleEndian64(answer, static_cast<std::uint64_t>(result));
    SendRetrying(incoming.Connection, answer, sizeof(answer));
    close(incoming.Connection);
    // Marks the connection as closed, so a second answer does nothing.
    incoming.Connection = -1;
}

}  // namespace platform
