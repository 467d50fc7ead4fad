// The TCP transport: one connection to the broker carrying 20-byte headers
// and their data. The socket stays blocking; sends never raise SIGPIPE; a
// wait or a read cut short by a signal is taken up again.
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "toolbus/relayhub/relayhub_state.h"

namespace {

constexpr int kConnectAttempts = 20;
constexpr auto kConnectPause = std::chrono::milliseconds(100);
constexpr const char* kLoopbackHost = "127.0.0.1";

class SocketSource : public HubByteSource {
public:
    explicit SocketSource(int socket) : socket_(socket) {}

    Ready WaitReadable(int ms) override {
        const std::int64_t deadline = platform::MonotonicMillis() + (ms < 0 ? 0 : ms);
        pollfd readable = {socket_, POLLIN, 0};
        for (;;) {
            const int left =
                ms < 0 ? -1 : static_cast<int>(std::max<std::int64_t>(0, deadline - platform::MonotonicMillis()));
            const int result = poll(&readable, 1, left);
            if (result > 0) return Ready::Readable;
            if (result == 0) return Ready::TimedOut;
            if (errno != EINTR) return Ready::Failed;
        }
    }

    std::ptrdiff_t Read(std::span<std::uint8_t> into) override {
        for (;;) {
            const ssize_t got = recv(socket_, into.data(), into.size(), 0);
            if (got >= 0 || errno != EINTR) return got;
        }
    }

private:
    int socket_;
};

// The connection has ended under the client: no send or receive can go on.
int ConnectionLost(int code) {
    HubState.Connected = false;
    HubSocketClose();
    return HubFail(code);
}

// A frame the stream cannot go on after: the connection is closed with a line
// that says why, so that a lost Relayhub is not taken for a silent one.
int StreamUnusable(const std::string& why, int code = HubErrChannelBroken) {
    std::fprintf(stderr, "Relayhub connection closed: %s.\n", why.c_str());
    return ConnectionLost(code);
}

bool SendAll(const std::uint8_t* bytes, std::size_t size) {
    std::size_t sent = 0;
    while (sent < size) {
        const ssize_t put = send(HubState.Socket, bytes + sent, size - sent, MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        sent += static_cast<std::size_t>(put);
    }
    return true;
}

std::optional<sockaddr_in> ResolveHost(int port) {
    const std::string host = HubState.Host && !HubState.Host->empty() ? *HubState.Host : kLoopbackHost;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return std::nullopt;
    sockaddr_in address{};
    std::memcpy(&address, found->ai_addr, sizeof(address));
    freeaddrinfo(found);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

// A stream socket bound to any local address and port; -1 when it cannot be made.
int BoundSocket() {
    const int made = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (made < 0) return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(made, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0) {
        close(made);
        return -1;
    }
    return made;
}

// Connects, finishing a connect that a signal interrupted.
bool Connect(int made, const sockaddr_in& address) {
    if (connect(made, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) return true;
    if (errno != EINTR) return false;
    pollfd writable = {made, POLLOUT, 0};
    while (poll(&writable, 1, -1) < 0) {
        if (errno != EINTR) return false;
    }
    int error = 0;
    socklen_t size = sizeof(error);
    return getsockopt(made, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

}  // namespace

int HubSocketOpen() {
    const auto address = ResolveHost(HubState.Port);
    if (!address) return HubFail(HubErrNoRelayhub);
    // A socket whose connect failed cannot be used again: each attempt has its own.
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        const int made = BoundSocket();
        if (made < 0) return HubFail(HubErrNoRelayhub);
        if (Connect(made, *address)) {
            HubState.Socket = made;
            return 0;
        }
        close(made);
        std::this_thread::sleep_for(kConnectPause);
    }
    return HubFail(HubErrConnectFailed);
}

void HubSocketClose() {
    if (HubState.Socket >= 0) close(HubState.Socket);
    HubState.Socket = -1;
}

int HubSocketSend(const HubWireHeader& header, const void* data) {
    if (!HubState.Connected) return HubFail(HubErrNotConnected);
    const std::span<std::uint8_t, kHubWireHeaderSize> area(HubState.ReceiveBuffer->Data(), kHubWireHeaderSize);
    HubPackHeader(header, area);
    if (!SendAll(area.data(), area.size()) || !SendAll(static_cast<const std::uint8_t*>(data), header.Length)) {
        return ConnectionLost(HubErrChannelBroken);
    }
    return 0;
}

int HubSocketReceive(HubReceiveState& state, int wait) {
    if (!HubState.Connected) return HubFail(HubErrNotConnected);
    SocketSource source(HubState.Socket);
    const std::span<std::uint8_t, kHubWireHeaderSize> area(HubState.ReceiveBuffer->Data(), kHubWireHeaderSize);
    HubWireHeader header;
    std::string data;
    switch (HubReadFrame(source, wait, area, header, data)) {
        case HubFrameOutcome::Frame: break;
        case HubFrameOutcome::NoMessage: return HubFail(HubErrNoMessage);
        case HubFrameOutcome::Broken: return ConnectionLost(HubErrChannelBroken);
        case HubFrameOutcome::CutOff: return StreamUnusable("a message stopped arriving part-way");
        case HubFrameOutcome::TooLong:
            return StreamUnusable("message " + std::to_string(header.Message) + " announces " +
                                  std::to_string(header.Length) + " bytes, more than 16 MiB");
        case HubFrameOutcome::NoMemory:
            return StreamUnusable("no memory for the " + std::to_string(header.Length) + " bytes of message " +
                                      std::to_string(header.Message),
                                  HubErrNoMemory);
    }
    state.Message = header.Message;
    state.Length = header.Length;
    state.Sender = header.Sender;
    state.Stamp = header.Stamp;
    state.Data = std::move(data);
    return 0;
}
