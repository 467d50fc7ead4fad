// Joining and leaving the Relayhub, the send filter, and the choice of the
// transport for every send and receive.
#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/platform.h"
#include "toolbus/relayhub/relayhub_state.h"

// Joins this process to the Relayhub, keeps the connection's state in one global record, and hands
// each send and receive to window messages or TCP. HubConnect reads the environment, opens the
// transport, performs the handshake and only then makes the send buffer; HubSend, HubBroadcast and
// HubReceive take that buffer's existence as the sign that the client is open. An outgoing message
// passes the filter, is copied into the buffer, gets a time stamp and goes to the transport. A
// received one lands in HubState.Current and is copied out to the caller. These functions take no
// lock around the shared state.
HubClientState HubState;

namespace {

constexpr std::size_t kSendBufferStart = 100;
constexpr std::size_t kSendBufferSlack = 100;
constexpr std::size_t kReceiveBufferSize = 1000;
constexpr auto kLeavePause = std::chrono::seconds(1);

// Tools whose messages are never filtered; this simulator (26000) is one of them.
constexpr std::array<int, 17> kUnfilteredTools = {2000,  16000, 19000, 25000, 26000, 32000, 33000, 40000, 41000,
                                                  42000, 43000, 44000, 45000, 46000, 47000, 60000, 98000};
// Messages that every tool may send.
constexpr std::array<std::uint32_t, 8> kAlwaysAllowed = {1101, 1104, 3101, 3003, 16101, 18102, 18103, 26001};
constexpr std::uint32_t kFreeMessagesAbove = 100000;

// HUBPID counts when it is above 0; only when it is unset, kmthubpid counts
// when it is not 0.
std::optional<long> ReadBrokerPid() {
    if (const char* hubPid = std::getenv("HUBPID")) {
        const long pid = HubDecimalValue(hubPid);
        // A HUBPID that is set but not above 0 yields no pid and does not fall back to kmthubpid;
        // over window messages HubOpen then searches for the broker.
        return pid > 0 ? std::optional<long>(pid) : std::nullopt;
    }
    if (const char* oldPid = std::getenv("kmthubpid")) {
        const long pid = HubDecimalValue(oldPid);
        return pid != 0 ? std::optional<long>(pid) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> ReadHost() {
    const char* host = std::getenv("HUBHOST");
    return host != nullptr ? std::optional<std::string>(host) : std::nullopt;
}

// The TCP port, read as a signed 16-bit number: above 0 chooses TCP.
int ReadPort() {
    const char* port = std::getenv("HUBPORT");
    if (port == nullptr) return 0;
    // The narrowing decides the transport: 40000 becomes -25536 and keeps window messages, while
    // 70000 wraps to 4464 and chooses TCP.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(HubDecimalValue(port)));
}

// With / as the separator, "/sim" and "bin/sim" have a directory part and "sim" has none. A
// relative path such as "bin/sim" is therefore sent as given, not completed.
bool HasDirectoryPart(std::string_view programPath) {
    const auto path = HubPathSplit(std::string(programPath).c_str());
    return path && !HubPathDirText(*path).empty();
}

// "tool path": a path without a directory is taken from the current directory.
std::string ConnectText(int toolNumber, std::string_view programPath) {
    const std::string tool = std::to_string(toolNumber);
    if (programPath.empty()) return tool;
    if (HasDirectoryPart(programPath)) return tool + " " + std::string(programPath);
    std::string errorText;
    const auto directory = HubGetCwd(errorText);
    // An unknown current directory does not stop the connect: the tool number is sent alone and
    // the error text is dropped.
    if (!directory) return tool;
    return tool + " " + HubJoinPath(*directory, programPath);
}

int TransportSend(std::uint32_t message, const void* data, int length, std::uint32_t receiver, std::uint32_t stamp) {
    if (HubState.Transport == HubTransport::Window) return HubWindowSend(message, data, length, receiver, stamp);
    // During the handshake OwnId is still the process id that HubOpen put there, so the connect
    // message carries that as its sender.
    const HubWireHeader header{message, static_cast<std::uint32_t>(length), HubState.OwnId, receiver, stamp};
    return HubSocketSend(header, data);
}

int HubSendTo(std::uint32_t message, const void* data, int length, std::int32_t receiver) {
    const std::uint32_t stamp = HubTimeStamp();
    // Receiver 0 would reach the Relayhub as a broadcast, so it is refused here. An unsigned id
    // with its top bit set arrives as a negative number and is refused too.
    if (receiver < 1) return HubFail(HubErrBadReceiver);
    return TransportSend(message, data, length, static_cast<std::uint32_t>(receiver), stamp);
}

int HubSendBroadcast(std::uint32_t message, const void* data, int length) {
    const std::uint32_t stamp = HubTimeStamp();
    return TransportSend(message, data, length, 0, stamp);
}

int HubWait(HubReceiveState& state, int wait) {
    return HubState.Transport == HubTransport::Tcp ? HubSocketReceive(state, wait) : HubWindowReceive(state, wait);
}

// Only HubSend and HubBroadcast ask this filter. The handshake and leave messages go straight to
// HubSendBroadcast, so they need no entry in the lists.
bool HubMessageAllowed(std::uint32_t message) {
    // The comparison is strict: 100001 passes at once, 100000 still has to pass the checks below.
    if (HubState.Debug || message > kFreeMessagesAbove) return true;
    if (std::find(kUnfilteredTools.begin(), kUnfilteredTools.end(), HubState.OwnTool) != kUnfilteredTools.end()) {
        return true;
    }
    if (std::find(kAlwaysAllowed.begin(), kAlwaysAllowed.end(), message) != kAlwaysAllowed.end()) return true;
    return std::any_of(HubState.Subscriptions.begin(), HubState.Subscriptions.end(),
                       [message](const HubSubscription& entry) { return entry.Message == message; });
}

// Copies the data of a message into the send buffer, growing it when the data
// is longer. No data means length 0; a negative length is refused.
int StageData(const void*& data, int& length) {
    // This comes before the sign check, so a null pointer with a negative length counts as a
    // message without data and is accepted.
    if (data == nullptr) length = 0;
    if (length < 0) return HubFail(HubErrHandshake);
    HubBuffer& buffer = *HubState.SendBuffer;
    const auto needed = static_cast<std::size_t>(length);
    // The slack saves regrowing for slightly longer messages: 150 bytes grow the first buffer from
    // 100 to 250, and later messages up to 250 bytes fit.
    if (buffer.Size() < needed && !HubBufferGrow(buffer, needed + kSendBufferSlack)) return HubFail(HubErrNoMemory);
    if (needed > 0) std::memcpy(buffer.Data(), data, needed);
    // Taken after the growth, which can move the storage; a pointer fetched earlier could dangle.
    data = buffer.Data();
    return 0;
}

// "%d %d %s": status, id and a word, read within the reply's data.
int ReadHandshakeReply(const HubReceiveState& reply) {
    if (reply.Length == 0) return HubFail(HubErrHandshakeReply);
    const std::string_view text(reply.Data.c_str());
    std::size_t pos = 0;
    std::int32_t fields[2] = {};
    for (std::int32_t& field : fields) {
        const auto number = HubScanDecimal(text, pos);
        if (!number) return HubFail(HubErrHandshakeReply);
        field = *number;
    }
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    // The word must be there, but its content is not looked at.
    if (pos == text.size()) return HubFail(HubErrHandshakeReply);
    const auto [status, id] = fields;
    // With a status other than 0 the second field is an error code, not an id: "1 1018 x" fails
    // with 1018 as the last error.
    if (status != 0) return HubFail(id);
    HubState.OwnId = static_cast<std::uint32_t>(id);
    return 0;
}

// 1111 with the connect text, its reply, then 1005 with the same text.
int Handshake(int toolNumber, std::string_view programPath) {
    const std::string text = ConnectText(toolNumber, programPath);
    // The terminating zero is sent along: "26000" goes out as 6 bytes.
    const int length = static_cast<int>(text.size() + 1);
    if (HubSendBroadcast(kHubMsgConnect, text.c_str(), length) < 0) return HubFail(HubErrHandshake);
    HubReceiveState reply;
    // The flag covers just the wait. It is cleared before the held records are released, and both
    // happen before the result is checked, so a failed wait passes through the same steps.
    HubState.HandshakeWaiting = true;
    const int waited = HubWait(reply, -1);
    HubState.HandshakeWaiting = false;
    HubReleaseHeldRecords();
    if (waited < 0) return HubFail(HubErrHandshake);
    // The code set while reading the reply is kept here; replacing it with HubErrHandshake would
    // hide the Relayhub's own error code.
    if (ReadHandshakeReply(reply) < 0) return -1;
    if (HubSendBroadcast(kHubMsgConnected, text.c_str(), length) < 0) return HubFail(HubErrHandshake);
    return 0;
}

// Undoes what a failed connect made: the socket or the client window, the
// receive buffer, the connected mark. The last error stays.
int AbandonOpen() {
    HubState.Connected = false;
    HubState.HandshakeWaiting = false;
    HubState.HeldRecords.clear();
    HubSocketClose();
    HubDestroyClientWindow();
    HubState.ReceiveBuffer.reset();
    return -1;
}

// A second open is refused before any connection state is touched, so the existing connection goes
// on. After the receive buffer exists, each failure leaves through AbandonOpen, which allows a
// later attempt to start afresh.
long HubOpen(int toolNumber, std::string_view programPath) {
    if (HubState.Connected) return HubFail(HubErrAlreadyConnected);
    HubState.ReceiveBuffer = HubBufferNew(kReceiveBufferSize);
    if (!HubState.ReceiveBuffer) return HubFail(HubErrNoMemory);
    HubState.BrokerPid = ReadBrokerPid();
    HubState.Host = ReadHost();
    HubState.Port = ReadPort();
    HubState.Transport = HubState.Port > 0 ? HubTransport::Tcp : HubTransport::Window;
    const bool window = HubState.Transport == HubTransport::Window;
    if (window && !HubState.BrokerPid && HubFindBrokerPid() < 0) return AbandonOpen();
    // A provisional id, used until the handshake reply brings the one assigned by the Relayhub.
    HubState.OwnId = static_cast<std::uint32_t>(std::labs(platform::ProcessId()));
    if (window && HubCreateClientWindow() < 0) return AbandonOpen();
    if ((window ? HubFindBrokerWindow() : HubSocketOpen()) < 0) return AbandonOpen();
    HubState.Connected = true;
    if (Handshake(toolNumber, programPath) < 0) return AbandonOpen();
    return HubState.OwnId;
}

int HubClose() {
    if (!HubState.Connected) return HubFail(HubErrNotConnected);
    // The result is ignored on purpose of leaving: the local side is taken down even when the
    // message cannot be sent. The socket or window must stay open until after the pause.
    HubSendBroadcast(kHubMsgLeave, nullptr, 0);
    std::this_thread::sleep_for(kLeavePause);
    HubState.Connected = false;
    HubSocketClose();
    HubDestroyClientWindow();
    HubState.ReceiveBuffer.reset();
    return 0;
}

}  // namespace

int HubFail(int code) {
    // Codes are cut to 16 bits, which matters for those taken from a handshake reply: 70000 would
    // be kept as 4464.
    HubState.LastError = static_cast<std::int16_t>(code);
    return -1;
}

long HubConnect(int toolNumber, std::string_view programPath, std::span<const HubSubscription> subscriptions) {
    HubState.Debug = std::getenv("HUBDEBUG") != nullptr;
    HubSetProgramPath(programPath);
    const long id = HubOpen(toolNumber, programPath);
    if (id < 0) return -1;
    HubState.Current = {};
    HubState.OwnTool = toolNumber;
    // Entries behind the first one with message 0 are dropped: messages 5, 0, 7 leave only 5 in
    // the filter. A list without such an entry is taken whole.
    const auto end = std::find_if(subscriptions.begin(), subscriptions.end(),
                                  [](const HubSubscription& entry) { return entry.Message == 0; });
    HubState.Subscriptions.assign(subscriptions.begin(), end);
    if (!HubState.SendBuffer) HubState.SendBuffer = HubBufferNew(kSendBufferStart);
    if (!HubState.SendBuffer) return HubFail(HubErrNoMemory);
    return id;
}

int HubDisconnect() {
    // Dropping the buffer first makes further sends and receives fail with HubErrNotOpened, even
    // if HubClose finds no connection. The leave message does not need this buffer.
    HubState.SendBuffer.reset();
    HubState.Current = {};
    return HubClose();
}

int HubSend(std::int32_t receiver, std::uint32_t message, const void* data, int length) {
    if (!HubState.SendBuffer) return HubFail(HubErrNotOpened);
    if (!HubMessageAllowed(message)) return HubFail(HubErrFiltered);
    if (StageData(data, length) < 0) return -1;
    return HubSendTo(message, data, length, receiver);
}

int HubBroadcast(std::uint32_t message, const void* data, int length) {
    if (!HubState.SendBuffer) return HubFail(HubErrNotOpened);
    if (!HubMessageAllowed(message)) return HubFail(HubErrFiltered);
    if (StageData(data, length) < 0) return -1;
    return HubSendBroadcast(message, data, length);
}

int HubReceive(int wait, std::uint32_t& sender, std::uint32_t& message, std::string& data, std::uint32_t& length) {
    if (!HubState.SendBuffer) return HubFail(HubErrNotOpened);
    // Cleared before the wait so that the previous message is not left over when the receive
    // fails. The caller's variables are written only on success.
    HubState.Current = {};
    if (HubWait(HubState.Current, wait) < 0) return -1;
    sender = HubState.Current.Sender;
    message = HubState.Current.Message;
    length = HubState.Current.Length;
    data = length > 0 ? HubState.Current.Data : std::string();
    return 0;
}

// Swapping with a temporary gives the storage back, whereas clear() may keep the capacity.
void HubFree(std::string& data) { std::string().swap(data); }

int HubLastError() { return HubState.LastError; }

void HubWinsockStop() {}
