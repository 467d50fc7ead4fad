// The registry of emulated windows: a private directory in which every window
// of every process of this user is one Unix-domain socket with a small entry
// naming its class, title and owner. A window message sent to a window of
// another process travels over that socket as one packet and is answered.
//
// The directory is named by the environment variable WAKEMINDER_WINDOW_DIR
// (so that parallel test runs stay apart), else /tmp/wakeminder-windows-<uid>.
// It is made with mode 0700 and refused unless it is a real directory owned by
// this user and closed to everyone else.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A window, known to every process by this number; 0 is no window.
using WindowHandle = std::uint64_t;

constexpr const char* kWindowDirVariable = "WAKEMINDER_WINDOW_DIR";

// The largest block a sent window message may carry.
constexpr std::size_t kMaxCopyDataBlock = (std::size_t{16} << 20) + 64;

struct WindowInfo {
    WindowHandle Handle = 0;
    std::string ClassName;
    std::string Title;
    long OwnerPid = 0;
};

// The registry directory, made when it is missing; none when it is not safe to use.
std::optional<std::string> WindowRegistryDir();

// Every window of the registry whose owner still runs, in handle order.
std::vector<WindowInfo> ListWindowEntries();
std::optional<WindowInfo> WindowEntry(WindowHandle handle);

// One window's entry in the registry and the socket on which messages sent to
// it arrive. The entry disappears with the object.
class WindowEndpoint {
public:
    // Makes the entry; none when the registry or the socket cannot be used or
    // a name holds a line break.
    static std::optional<WindowEndpoint> Create(const std::string& className, const std::string& title);

    WindowEndpoint(WindowEndpoint&& other) noexcept;
    WindowEndpoint& operator=(WindowEndpoint&& other) noexcept;
    WindowEndpoint(const WindowEndpoint&) = delete;
    WindowEndpoint& operator=(const WindowEndpoint&) = delete;
    ~WindowEndpoint();

    WindowHandle Handle() const { return handle_; }
    // The listening socket: readable while a sent message waits to be taken.
    int Socket() const { return socket_; }

private:
    WindowEndpoint(WindowHandle handle, int socket, std::string directory)
        : handle_(handle), socket_(socket), directory_(std::move(directory)) {}
    void Release();

    WindowHandle handle_ = 0;
    int socket_ = -1;
    std::string directory_;
};

// A WM_COPYDATA message as it travels between processes: the sender's wParam
// and the COPYDATASTRUCT's dwData beside the block itself.
struct CopyDataPacket {
    std::uint64_t WParam = 0;
    std::uint64_t DwData = 0;
    std::vector<std::uint8_t> Block;
};

// Starts sending a block to a window of another process: the packet is written
// and the returned socket becomes readable when the answer is there. -1 when
// the window cannot be reached.
int BeginCopyDataSend(WindowHandle to, const CopyDataPacket& packet);
// Reads the answer of a send begun above and closes its socket; 0 (refused)
// when the receiver went away without answering.
std::intptr_t FinishCopyDataSend(int socket);

// A sent message taken from a window's listening socket, to be answered.
struct IncomingCopyData {
    int Connection = -1;
    CopyDataPacket Packet;
    bool Complete = false;  // false: the packet was malformed or did not arrive
};
// Takes one message waiting on a listening socket; none when nothing waits.
std::optional<IncomingCopyData> AcceptCopyData(int listeningSocket);
// Answers a taken message and closes its connection.
void AnswerCopyData(IncomingCopyData& incoming, std::intptr_t result);

// Encodes and decodes the packet: 8-byte little-endian wParam and dwData, then
// the block's bytes unchanged.
std::vector<std::uint8_t> EncodeCopyDataPacket(const CopyDataPacket& packet);
std::optional<CopyDataPacket> DecodeCopyDataPacket(std::span<const std::uint8_t> bytes);

}  // namespace platform
