// The stand-in Relayhub.
#include "broker.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/platform.h"

// Plays a message hub for test clients that connect over loopback TCP or send WM_COPYDATA blocks
// to its hidden windows. Open creates the endpoints, then Run loops on poll until a stop signal,
// the lifetime or the end of input. Both transports turn bytes into a Frame and hand it to Route,
// which answers as the hub, forwards to another client or passes it to a scripted peer. Events and
// frames received by peers fire script rules, whose actions send, reply, close or start programs,
// at once or after a pause. Forget only marks a client as gone; Run erases it at the end of a
// round, so references stay valid in nested calls.
extern char** environ;

namespace broker {

namespace {

constexpr const char* kBrokerClass = "KMT3-KMT3";
constexpr std::uint32_t kConnect = 1111;
constexpr std::uint32_t kConnected = 1005;
constexpr std::uint32_t kLeave = 1003;
constexpr std::uint32_t kStartTool = 1101;
constexpr std::uint32_t kToolRunning = 1103;
constexpr std::uint32_t kFindTool = 1104;
constexpr std::uint32_t kInstallDir = 1112;
constexpr int kRelayhubTool = 1000;
// The default range ends just below 32768, where Linux by default starts handing out ports for
// outgoing connections, so a listener here seldom meets one of those.
constexpr int kFirstPort = 20000;
constexpr int kLastPort = 32767;
constexpr std::size_t kReadChunk = 65536;
// How often the end of a started program is looked for.
constexpr std::int64_t kReapIntervalMs = 20;

// A signal handler may safely write only a lock-free atomic or a volatile sig_atomic_t, so the
// handler just sets this flag and Run tests it at the top of each round.
volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

// A request has 1 as its hundreds digit and its reply is the number plus 100: 1111 gives 11 % 10 =
// 1 and is a request, while 1211 gives 2 and 1005 gives 0. A reply is therefore not answered
// again.
bool IsRequest(std::uint32_t message) { return (message / 100) % 10 == 1; }

// The text of message data: up to its first zero byte.
std::string TextOf(const Frame& frame) { return std::string(frame.Data.c_str()); }

// Reading stops at the first character that is not a digit, so "1000 abc" gives 1000, and text
// without a leading number gives 0.
std::uint32_t LeadingNumber(const std::string& text) {
    return static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
}

// Only a pipe or socket on standard input ties the broker's life to its parent. With /dev/null,
// for instance, read returns 0 at once and Run would end in its first round.
bool WatchesInput() {
    struct stat status {};
    return fstat(STDIN_FILENO, &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}

}  // namespace

// Each rule list gets a counter vector of the same length, because FireRules uses one index for
// both. peers_ does not change size after this, which keeps the pointers that paused runs hold
// into the peers' rules valid.
Broker::Broker(Options options, Script script) : options_(std::move(options)), script_(std::move(script)) {
    for (const PeerScript& peer : script_.Peers) {
        peers_.push_back({peer, !peer.Stopped, {}, {}, std::vector<int>(peer.Rules.size(), 0)});
    }
    brokerRulesFired_.assign(script_.Rules.size(), 0);
}

// Programs are killed first, because KillPrograms still writes to the log, which is closed last.
Broker::~Broker() {
    KillPrograms();
    for (auto& [key, client] : clients_) {
        if (client->Socket >= 0) close(client->Socket);
        if (client->InFlight >= 0) close(client->InFlight);
    }
    for (platform::WindowHandle window : windows_) platform::DestroyWindow(window);
    if (listening_ >= 0) close(listening_);
    if (log_ != nullptr) std::fclose(log_);
}

bool Broker::Open() {
    // Has to come before OpenWindows, which uses the process id as the default title of the main
    // window.
    ownId_ = static_cast<std::uint32_t>(getpid());
    if (!options_.LogPath.empty()) {
        // Mode "a" keeps the lines of earlier runs, and "e" sets close-on-exec so that started
        // programs do not inherit the log.
        log_ = std::fopen(options_.LogPath.c_str(), "ae");
        if (log_ == nullptr) {
            std::fprintf(stderr, "relayhub_broker: cannot open the log %s\n", options_.LogPath.c_str());
            return false;
        }
    }
    if (options_.Tcp && !OpenTcp()) return false;
    if (options_.Window || !options_.ExtraWindows.empty()) return OpenWindows();
    return true;
}

bool Broker::OpenTcp() {
    listening_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listening_ < 0) return false;
    const int reuse = 1;
    setsockopt(listening_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    const int span = kLastPort - kFirstPort + 1;
    // Without a fixed port the search starts at a place derived from the process id, so brokers
    // running side by side tend to start apart. Process id 30000 gives 30000 % 12768 = 4464, hence
    // port 24464.
    const int start = options_.Port != 0 ? options_.Port : kFirstPort + static_cast<int>(getpid()) % span;
    for (int attempt = 0; attempt < (options_.Port != 0 ? 1 : 1000); ++attempt) {
        // Steps by 7 and wraps inside the range: 24464, 24471 and so on. The span 12768 is 7 *
        // 1824, so a port would repeat only after 1824 steps, and the 1000 attempts are all
        // different.
        const int port = options_.Port != 0 ? start : kFirstPort + (start - kFirstPort + attempt * 7) % span;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        // Bound to the loopback address only, so clients on other machines cannot reach the
        // broker.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(listening_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
            listen(listening_, 64) == 0) {
            port_ = port;
            return true;
        }
    }
    std::fprintf(stderr, "relayhub_broker: no free port on 127.0.0.1\n");
    return false;
}

bool Broker::OpenWindows() {
    // The callback captures this, so the Broker must stay at its address for as long as its
    // windows can receive messages.
    platform::RegisterWindowClass(kBrokerClass,
                                  [this](const platform::WindowMessage& message) { return WindowProcedure(message); });
    std::vector<std::string> titles = options_.ExtraWindows;
    // The main window is put first, because windows_.front() is the handle that ReadyLine reports
    // and the sender that StartNextBlock names. With extra windows alone, the first of those takes
    // that role.
    if (options_.Window) titles.insert(titles.begin(), options_.WindowTitle.value_or(std::to_string(ownId_)));
    for (const std::string& title : titles) {
        const platform::WindowHandle window = platform::CreateHiddenWindow(kBrokerClass, title);
        if (window == 0) {
            std::fprintf(stderr, "relayhub_broker: cannot make a window (is the window registry private?)\n");
            return false;
        }
        windows_.push_back(window);
    }
    return true;
}

std::string Broker::ReadyLine() const {
    return "ready pid " + std::to_string(ownId_) + " port " + std::to_string(port_) + " window " +
           std::to_string(windows_.empty() ? 0 : windows_.front());
}

void Broker::Log(const std::string& line) {
    if (log_ == nullptr) return;
    std::fprintf(log_, "%s\n", line.c_str());
    // Flushed line by line, so that a test can follow the log while the broker runs and no line is
    // lost if it is killed.
    std::fflush(log_);
}

// TCP clients are named by their key and window clients by their window handle, so a window that
// leaves and comes back keeps its name in the log although its key changes.
std::string Broker::ChannelOf(const Client& client) const {
    return client.Kind == Transport::Tcp ? "tcp " + std::to_string(client.Key) : "win " + std::to_string(client.Window);
}

void Broker::LogFrame(const char* direction, const std::string& channel, const Frame& frame, std::string_view bytes) {
    std::string line = std::string(direction) + " " + channel + " msg " + std::to_string(frame.Message) + " sender " +
                       std::to_string(frame.Sender) + " receiver " + std::to_string(frame.Receiver) + " stamp " +
                       std::to_string(frame.Stamp) + " length " + std::to_string(frame.Data.size()) + " data " +
                       Escape(frame.Data);
    if (!bytes.empty()) line += " bytes " + Hex(bytes);
    Log(line);
}

// Checks and queues a block but does not route it; TakeInbound does that once ServeSentMessages
// has returned. The return value is the sender's answer: 1 for a queued block, 0 for a refused
// one.
std::intptr_t Broker::WindowProcedure(const platform::WindowMessage& message) {
    if (message.Message != platform::kWmCopyData) return 0;
    const auto* copyData = std::any_cast<platform::CopyDataView>(&message.LParam);
    if (copyData == nullptr || copyData->Block.empty()) return 0;
    const std::string bytes(copyData->Block.begin(), copyData->Block.end());
    auto frame = DecodeBlock(copyData->Block);
    if (!frame) {
        Log("refuse win " + std::to_string(message.WParam) + " block of " + std::to_string(bytes.size()) +
            " bytes: shorter than its header or its length runs past its end, bytes " + Hex(bytes));
        return 0;
    }
    // A refused handshake is turned down here through the answer 0, so no client is made for the
    // window. TCP has no such answer, which is why Hello tests the same setting and drops the
    // connection.
    if (frame->Message == kConnect && script_.HandshakeRefuse) {
        LogFrame("refuse", "win " + std::to_string(message.WParam), *frame, bytes);
        return 0;
    }
    inbound_.push_back({message.WParam, std::move(*frame), bytes});
    return 1;
}

// One round waits, reads, routes, finishes window sends, runs due actions, reaps programs, writes,
// and erases clients that are gone. Sockets are non-blocking, so the steps can try every client
// without looking at its poll result.
void Broker::Run() {
    struct sigaction stop {};
    stop.sa_handler = RequestStop;
    sigaction(SIGTERM, &stop, nullptr);
    signal(SIGPIPE, SIG_IGN);
    const bool watchInput = WatchesInput();
    const std::int64_t end = platform::MonotonicMillis() + std::int64_t{options_.LifetimeSeconds} * 1000;
    while (stopRequested == 0 && platform::MonotonicMillis() < end) {
        std::vector<pollfd> fds;
        // Must stay the first entry, since the check after poll reads fds.front() as standard
        // input.
        if (watchInput) fds.push_back({STDIN_FILENO, POLLIN, 0});
        if (listening_ >= 0) fds.push_back({listening_, POLLIN, 0});
        for (int socket : platform::SentMessageSockets()) fds.push_back({socket, POLLIN, 0});
        for (auto& [key, client] : clients_) {
            if (client->Socket >= 0) {
                // POLLOUT is asked for only while output waits. An idle socket is nearly always
                // writable and would make poll return at once in every round.
                fds.push_back({client->Socket, static_cast<short>(POLLIN | (client->Output.empty() ? 0 : POLLOUT)), 0});
            }
            if (client->InFlight >= 0) fds.push_back({client->InFlight, POLLIN, 0});
        }
        std::int64_t wakeAt = end;
        for (const PendingActions& run : pending_) wakeAt = std::min(wakeAt, run.DueMs);
        // The end of a child process does not wake poll, so while programs run the wait is cut to
        // 20 ms and ReapPrograms gets its turn.
        if (!programs_.empty()) wakeAt = std::min(wakeAt, platform::MonotonicMillis() + kReapIntervalMs);
        const int timeout = static_cast<int>(std::max<std::int64_t>(0, wakeAt - platform::MonotonicMillis()));
        // An interrupted wait is not an error: the round goes on and the loop condition then sees
        // a stop request. Other poll failures end the run.
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) break;
        if (watchInput && fds.front().revents != 0) {
            char ignored[256];
            // Input bytes are discarded; only end of file or a read error matters, and it ends the
            // run.
            if (read(STDIN_FILENO, ignored, sizeof(ignored)) <= 0) break;
        }
        AcceptTcp();
        for (auto& [key, client] : clients_) {
            if (client->Socket >= 0 && !client->Gone) ReadTcp(*client);
        }
        platform::ServeSentMessages();
        TakeInbound();
        for (auto& [key, client] : clients_) {
            if (client->InFlight < 0 || client->Gone) continue;
            // Polled again without waiting, because routing in this round may have started sends
            // that were not in fds when the main poll ran.
            pollfd answered = {client->InFlight, POLLIN, 0};
            if (poll(&answered, 1, 0) > 0) FinishBlock(*client);
        }
        RunDueActions();
        ReapPrograms();
        for (auto& [key, client] : clients_) {
            if (client->Socket >= 0 && !client->Gone) WriteTcp(*client);
        }
        // The only place where clients are removed. Erasing earlier would break the loops and the
        // references that callers of Forget still hold.
        std::erase_if(clients_, [](const auto& entry) { return entry.second->Gone; });
    }
}

void Broker::AcceptTcp() {
    if (listening_ < 0) return;
    for (;;) {
        const int socket = accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (socket < 0) return;
        auto client = std::make_unique<Client>();
        // Keys count up and are not reused, so a paused rule that kept a key cannot reach a client
        // that came later.
        client->Key = nextKey_++;
        client->Socket = socket;
        Log("open tcp " + std::to_string(client->Key));
        clients_.emplace(client->Key, std::move(client));
    }
}

void Broker::ReadTcp(Client& client) {
    char chunk[kReadChunk];
    // One chunk per round is enough: poll reports the socket again while unread bytes remain, and
    // other clients get their turn in between.
    const ssize_t got = recv(client.Socket, chunk, sizeof(chunk), 0);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (got <= 0) {
        Forget(client);
        return;
    }
    client.Input.append(chunk, static_cast<std::size_t>(got));
    // A chunk may hold several frames or only part of one, so complete frames are taken off the
    // front and the rest waits for more bytes. Route can forget the client, hence the test of Gone
    // on each pass.
    while (!client.Gone && client.Input.size() >= kHeaderSize) {
        std::uint32_t length = 0;
        Frame frame = DecodeTcpHeader(reinterpret_cast<const std::uint8_t*>(client.Input.data()), length);
        // The length is checked as soon as the header is there, before its data is awaited;
        // otherwise Input could grow to whatever length the header announces.
        if (length > kLongestData) {
            Log("refuse " + ChannelOf(client) + " msg " + std::to_string(frame.Message) + " length " +
                std::to_string(length) + ": longer than 16 MiB");
            Forget(client);
            return;
        }
        if (client.Input.size() < kHeaderSize + length) return;
        frame.Data = client.Input.substr(kHeaderSize, length);
        // The logged bytes are a view into Input, so the frame must be logged before the erase
        // below.
        LogFrame("in", ChannelOf(client), frame, std::string_view(client.Input).substr(0, kHeaderSize + length));
        client.Input.erase(0, kHeaderSize + length);
        Route(client, std::move(frame));
    }
}

// Sends until Output is empty or the socket takes no more. What is left stays in Output, and Run
// asks for POLLOUT to continue. A requested close happens only once everything has been written.
void Broker::WriteTcp(Client& client) {
    while (!client.Output.empty()) {
        const ssize_t sent = send(client.Socket, client.Output.data(), client.Output.size(), MSG_NOSIGNAL);
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
        if (sent <= 0) {
            Forget(client);
            return;
        }
        client.Output.erase(0, static_cast<std::size_t>(sent));
    }
    if (client.CloseWhenWritten) Forget(client);
}

void Broker::TakeInbound() {
    while (!inbound_.empty()) {
        Inbound message = std::move(inbound_.front());
        inbound_.pop_front();
        Client* client = nullptr;
        for (auto& [key, known] : clients_) {
            // A window that has left is skipped, so its next message opens a new client with a new
            // key, which must send 1111 again.
            if (known->Kind == Transport::Window && known->Window == message.From && !known->Gone) client = known.get();
        }
        if (client == nullptr) {
            auto made = std::make_unique<Client>();
            made->Key = nextKey_++;
            made->Kind = Transport::Window;
            made->Window = message.From;
            client = made.get();
            Log("open win " + std::to_string(message.From));
            clients_.emplace(made->Key, std::move(made));
        }
        LogFrame("in", ChannelOf(*client), message.Message, message.Bytes);
        Route(*client, std::move(message.Message));
    }
}

// Keeps at most one block in flight per window client, so blocks arrive in the order they were
// queued. FinishBlock calls it again after each answer to send the next one.
void Broker::StartNextBlock(Client& client) {
    if (client.InFlight >= 0 || client.Blocks.empty() || client.Gone) return;
    const platform::CopyDataPacket packet{windows_.front(), 0, std::move(client.Blocks.front())};
    client.Blocks.pop_front();
    client.InFlight = platform::BeginCopyDataSend(client.Window, packet);
    if (client.InFlight < 0) {
        Log("undeliverable " + ChannelOf(client) + ": its window is gone");
        Forget(client);
    }
}

void Broker::FinishBlock(Client& client) {
    const std::intptr_t answer = platform::FinishCopyDataSend(client.InFlight);
    client.InFlight = -1;
    Log("answer " + ChannelOf(client) + " " + std::to_string(answer));
    StartNextBlock(client);
}

// Safe to call twice, as the second call returns at once. Gone is set before the Left event fires,
// so rules run by that event no longer find this client by key or id. Clients that never sent 1111
// fire no Left event.
void Broker::Forget(Client& client) {
    if (client.Gone) return;
    client.Gone = true;
    if (client.Socket >= 0) close(client.Socket);
    if (client.InFlight >= 0) close(client.InFlight);
    client.Socket = -1;
    client.InFlight = -1;
    Log("gone " + ChannelOf(client) + " id " + std::to_string(client.Id));
    if (client.Hello) FireEvent(EventKind::Left, client.Key);
}

Broker::Client* Broker::ClientById(std::uint32_t id) {
    for (auto& [key, client] : clients_) {
        if (!client->Gone && client->Hello && client->Id == id) return client.get();
    }
    return nullptr;
}

Broker::Client* Broker::ClientByKey(int key) {
    const auto found = clients_.find(key);
    return found == clients_.end() || found->second->Gone ? nullptr : found->second.get();
}

int Broker::PeerIndexById(std::uint32_t id) {
    for (std::size_t i = 0; i < peers_.size(); ++i) {
        if (peers_[i].Script.Id == id) return static_cast<int>(i);
    }
    return -1;
}

// The order of the checks matters: 1111 is the only message taken from a client that has not
// introduced itself, and 1005 and 1003 are handled whatever their receiver. After that the
// receiver decides: 0 for the hub's services, the broker's own id, a client, then a running peer.
// A client wins over a peer with the same id.
void Broker::Route(Client& from, Frame frame) {
    if (frame.Message == kConnect) {
        Hello(from, frame);
        return;
    }
    if (!from.Hello) {
        Log("drop " + ChannelOf(from) + " msg " + std::to_string(frame.Message) + ": no 1111 came first");
        return;
    }
    frame.Sender = from.Id;  // the connection tells who sent it, whatever the frame says
    if (frame.Message == kConnected) {
        from.Joined = true;
        FireEvent(EventKind::Joined, from.Key);
        return;
    }
    if (frame.Message == kLeave) {
        Forget(from);
        return;
    }
    if (frame.Receiver == 0) {
        ServeRelayhub(from, frame);
        return;
    }
    if (frame.Receiver == ownId_) {
        if (frame.Message == kInstallDir) {
            ReplyFromRelayhub(from, kInstallDir + 100, "0 " + script_.InstallDir, ownId_);
        } else if (IsRequest(frame.Message)) {
            ReplyFromRelayhub(from, frame.Message + 100, "0", ownId_);
        }
        return;
    }
    if (Client* to = ClientById(frame.Receiver)) {
        Deliver(*to, frame);
        return;
    }
    const int peer = PeerIndexById(frame.Receiver);
    if (peer >= 0 && peers_[static_cast<std::size_t>(peer)].Running) {
        DeliverToPeer(peer, frame, from.Key);
        return;
    }
    Log("drop " + ChannelOf(from) + " msg " + std::to_string(frame.Message) + ": no client " +
        std::to_string(frame.Receiver));
}

void Broker::Hello(Client& client, const Frame& frame) {
    if (script_.HandshakeRefuse) {
        Log("refuse " + ChannelOf(client) + " msg 1111: the script refuses every handshake");
        Forget(client);
        return;
    }
    client.Hello = true;
    client.Id = frame.Sender;
    client.Tool = static_cast<int>(LeadingNumber(TextOf(frame)));
    FireEvent(EventKind::Hello, client.Key);
    // A rule fired by the Hello event may have closed the connection, and then no reply is due.
    if (client.Gone) return;
    std::string reply = script_.HandshakeReply;
    // Each pass replaces one "%id" with digits, which cannot form the mark again, so the loop
    // ends.
    for (std::size_t at = reply.find("%id"); at != std::string::npos; at = reply.find("%id")) {
        reply.replace(at, 3, std::to_string(frame.Sender));
    }
    int status = -1;
    unsigned id = 0;
    // The scripted reply can assign another id. With sender 7, the reply "0 42" makes the client
    // 42, while "1 0" has a status other than 0 and leaves it 7. The id must be settled before the
    // reply is sent, since it becomes that frame's receiver.
    if (std::sscanf(reply.c_str(), "%d %u", &status, &id) == 2 && status == 0) client.Id = id;
    ReplyFromRelayhub(client, kConnect + 100, reply);
}

void Broker::ServeRelayhub(Client& from, const Frame& frame) {
    const std::string text = TextOf(frame);
    const std::uint32_t number = LeadingNumber(text);
    auto runningPeerOfTool = [this](int tool) -> Peer* {
        for (Peer& peer : peers_) {
            if (peer.Script.Tool == tool && peer.Running) return &peer;
        }
        return nullptr;
    };
    auto clientOfTool = [this](int tool) -> Client* {
        for (auto& [key, client] : clients_) {
            if (!client->Gone && client->Hello && client->Tool == tool) return client.get();
        }
        return nullptr;
    };
    switch (frame.Message) {
        case kStartTool: {
            const int tool = static_cast<int>(number);
            // Starting a tool means marking the first stopped peer of that tool as running; no
            // process is made. The reply is then "0 " and the id of a running peer or client of
            // the tool, or "1 0" if there is none.
            for (Peer& peer : peers_) {
                if (peer.Script.Tool == tool && !peer.Running) {
                    peer.Running = true;
                    Log("start peer " + std::to_string(peer.Script.Id) + " tool " + std::to_string(tool) +
                        " arguments " + Escape(text));
                    break;
                }
            }
            std::uint32_t id = 0;
            if (const Peer* peer = runningPeerOfTool(tool))
                id = peer->Script.Id;
            else if (const Client* client = clientOfTool(tool))
                id = client->Id;
            ReplyFromRelayhub(from, kStartTool + 100, id != 0 ? "0 " + std::to_string(id) : "1 0");
            return;
        }
        case kToolRunning: {
            // Here the number is a client or peer id, not a tool number as in the other two
            // requests.
            const int peer = PeerIndexById(number);
            const bool running =
                (peer >= 0 && peers_[static_cast<std::size_t>(peer)].Running) || ClientById(number) || number == ownId_;
            ReplyFromRelayhub(from, kToolRunning + 100, running ? "0 1" : "0 0");
            return;
        }
        case kFindTool: {
            const int tool = static_cast<int>(number);
            std::uint32_t id = 0;
            if (tool == kRelayhubTool)
                id = ownId_;
            else if (const Peer* peer = runningPeerOfTool(tool))
                id = peer->Script.Id;
            else if (const Client* client = clientOfTool(tool))
                id = client->Id;
            ReplyFromRelayhub(from, kFindTool + 100, "0 0 " + std::to_string(id));
            return;
        }
        default: break;
    }
    // Everything else to the Relayhub goes to every other client.
    for (auto& [key, client] : clients_) {
        if (client.get() != &from && !client->Gone && client->Hello) Deliver(*client, frame);
    }
    for (std::size_t i = 0; i < peers_.size(); ++i) {
        if (peers_[i].Running) DeliverToPeer(static_cast<int>(i), frame, from.Key);
    }
}

void Broker::ReplyFromRelayhub(Client& to, std::uint32_t message, const std::string& text, std::uint32_t sender) {
    // Adds the zero byte that ends the text, so the data is one byte longer than the text passed
    // in.
    Deliver(to, Frame{message, sender, to.Id, TimeStamp(), text + std::string(1, '\0')});
}

void Broker::DeliverToPeer(int peerIndex, const Frame& frame, int fromKey) {
    Peer& peer = peers_[static_cast<std::size_t>(peerIndex)];
    LogFrame("out", "peer " + std::to_string(peer.Script.Id), frame, {});
    Client* from = ClientByKey(fromKey);
    if (IsRequest(frame.Message) && from != nullptr) {
        // Noted before the rules run, so that a Reply action, even one after a pause, finds the
        // client that last sent this request.
        peer.LastRequester[frame.Message] = fromKey;
        std::optional<std::string> answer;
        const auto answers = peer.Script.Answers.find(frame.Message);
        if (peer.Script.Unanswered.count(frame.Message) != 0) {
            answer = std::nullopt;
        } else if (answers != peer.Script.Answers.end()) {
            std::size_t& given = peer.AnswersGiven[frame.Message];
            // Answers are used in order and the last one repeats: with two answers, the counts 0,
            // 1 and 2 pick the first, the second and the second again. The list needs at least one
            // entry.
            answer = answers->second[std::min(given, answers->second.size() - 1)];
            ++given;
        } else {
            answer = peer.Script.DefaultAnswer;
        }
        if (answer) {
            Deliver(*from,
                    Frame{frame.Message + 100, peer.Script.Id, from->Id, TimeStamp(), *answer + std::string(1, '\0')});
        }
    }
    // Rules run after the automatic answer, so whatever they send reaches the client behind it.
    FireRules(peer.Script.Rules, peer.RulesFired, peerIndex, fromKey, EventKind::Received, &frame);
}

// Tries to send at once. A failed send forgets the client and fires Left rules, which may deliver
// to others in turn, so callers must check Gone before they go on using the client.
void Broker::Deliver(Client& to, const Frame& frame) {
    if (to.Gone) return;
    if (to.Kind == Transport::Tcp) {
        const std::string bytes = EncodeTcp(frame);
        LogFrame("out", ChannelOf(to), frame, bytes);
        to.Output += bytes;
        WriteTcp(to);
    } else {
        std::vector<std::uint8_t> block = EncodeBlock(frame);
        LogFrame("out", ChannelOf(to), frame, std::string(block.begin(), block.end()));
        to.Blocks.push_back(std::move(block));
        StartNextBlock(to);
    }
}

void Broker::DeliverRaw(Client& to, const std::string& bytes) {
    if (to.Gone) return;
    Log("out " + ChannelOf(to) + " raw " + Hex(bytes));
    if (to.Kind == Transport::Tcp) {
        to.Output += bytes;
        WriteTcp(to);
    } else {
        to.Blocks.emplace_back(bytes.begin(), bytes.end());
        StartNextBlock(to);
    }
}

// The broker's own rules run first, with peer index -1, then those of each running peer. Running
// is read as the loop gets there, so a stopped peer sees no events.
void Broker::FireEvent(EventKind event, int clientKey) {
    FireRules(script_.Rules, brokerRulesFired_, -1, clientKey, event, nullptr);
    for (std::size_t i = 0; i < peers_.size(); ++i) {
        if (peers_[i].Running)
            FireRules(peers_[i].Script.Rules, peers_[i].RulesFired, static_cast<int>(i), clientKey, event, nullptr);
    }
}

void Broker::FireRules(const std::vector<Rule>& rules, std::vector<int>& fired, int peerIndex, int clientKey,
                       EventKind event, const Frame* received) {
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const Rule& rule = rules[i];
        if (rule.Event != event) continue;
        // received is null for every event but Received; testing the event first keeps it from
        // being read then.
        if (event == EventKind::Received &&
            (rule.Message != received->Message || (rule.Match && *rule.Match != TextOf(*received)))) {
            continue;
        }
        if (rule.Once && fired[i] > 0) continue;
        // Counted before the actions run, because an action can cause the same event again, and a
        // Once rule must already be seen as used.
        ++fired[i];
        RunActions({platform::MonotonicMillis(), &rule.Actions, 0, peerIndex, clientKey});
    }
}

void Broker::RunActions(PendingActions run) {
    while (run.Next < run.Actions->size()) {
        // Next moves past the action before it runs, so a paused run resumes behind its pause. For
        // Send, Pause, Send the first message goes out at once and the run is stored with Next =
        // 2.
        const Action& action = (*run.Actions)[run.Next++];
        if (action.Kind == ActionKind::Pause) {
            run.DueMs = platform::MonotonicMillis() + action.PauseMs;
            pending_.push_back(run);
            return;
        }
        Perform(action, run.PeerIndex, run.ClientKey);
    }
}

void Broker::RunDueActions() {
    const std::int64_t now = platform::MonotonicMillis();
    // Due runs are moved out first, because RunActions may append to pending_ when it meets
    // another pause, which would upset a loop over it. Such a new pause waits for a later round,
    // even if it is 0 ms long.
    std::vector<PendingActions> due;
    for (auto run = pending_.begin(); run != pending_.end();) {
        if (run->DueMs <= now) {
            due.push_back(*run);
            run = pending_.erase(run);
        } else {
            ++run;
        }
    }
    for (const PendingActions& run : due) RunActions(run);
}

void Broker::Perform(const Action& action, int peerIndex, int clientKey) {
    Peer* peer = peerIndex >= 0 ? &peers_[static_cast<std::size_t>(peerIndex)] : nullptr;
    const std::uint32_t sender = peer != nullptr ? peer->Script.Id : 0;
    Client* client = ClientByKey(clientKey);
    switch (action.Kind) {
        case ActionKind::Send: {
            // Scripted data goes out exactly as given, without the closing zero byte that
            // automatic answers get; the script has to include it where it is wanted.
            Frame frame{action.Message, sender, 0, TimeStamp(), action.Data.value_or("")};
            if (action.Target == TargetKind::All) {
                for (auto& [key, each] : clients_) {
                    if (!each->Gone && each->Hello) Deliver(*each, frame);
                }
                return;
            }
            Client* to = action.Target == TargetKind::Id ? ClientById(action.TargetId) : client;
            if (to == nullptr) {
                Log("drop action send " + std::to_string(action.Message) + ": no such client");
                return;
            }
            frame.Receiver = to->Id;
            Deliver(*to, frame);
            return;
        }
        case ActionKind::Reply: {
            Client* to = nullptr;
            // Only a peer records who asked, so a Reply in the broker's own rules finds no
            // requester and is logged as dropped. action.Message is the number of the request, and
            // the frame carries that number plus 100.
            if (peer != nullptr) {
                const auto requester = peer->LastRequester.find(action.Message);
                if (requester != peer->LastRequester.end()) to = ClientByKey(requester->second);
            }
            if (to == nullptr) {
                Log("drop action reply " + std::to_string(action.Message) + ": no request to answer");
                return;
            }
            Deliver(*to, Frame{action.Message + 100, sender, to->Id, TimeStamp(), action.Data.value_or("")});
            return;
        }
        case ActionKind::Raw:
            if (client != nullptr) DeliverRaw(*client, *action.Data);
            return;
        case ActionKind::Close:
            if (client != nullptr && client->Kind == Transport::Tcp) {
                // Output still waiting is written first; if there is none, WriteTcp closes the
                // connection right here. Window clients have no connection to close.
                client->CloseWhenWritten = true;
                WriteTcp(*client);
            }
            return;
        case ActionKind::Run: StartProgram(action.Command); return;
        case ActionKind::Pause: return;
    }
}

// The broker's environment, with the settings that lead to this Relayhub in
// place of any others.
std::vector<std::string> Broker::ProgramEnvironment() const {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string setting = *entry;
        if (setting.rfind("HUBPORT=", 0) == 0 || setting.rfind("HUBPID=", 0) == 0 ||
            setting.rfind("kmthubpid=", 0) == 0) {
            continue;
        }
        environment.push_back(setting);
    }
    if (listening_ >= 0) environment.push_back("HUBPORT=" + std::to_string(port_));
    // Each setting is passed on only if its transport is open, so a started program does not look
    // for a window or port that is not there.
    if (!windows_.empty()) environment.push_back("HUBPID=" + std::to_string(ownId_));
    return environment;
}

void Broker::StartProgram(const std::vector<std::string>& command) {
    // argv and envp hold pointers into these string vectors, which must not change or go away
    // before posix_spawn returns. Both lists end with a null pointer.
    std::vector<std::string> arguments = command;
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = ProgramEnvironment();
    std::vector<char*> envp;
    for (std::string& setting : environment) envp.push_back(setting.data());
    envp.push_back(nullptr);
    const std::string output = script_.RunOutput.empty() ? "/dev/null" : script_.RunOutput;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // File actions run in the order added, so standard error follows standard output to the file
    // opened just before.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t child = -1;
    // posix_spawn does not search PATH, so the first word of the command must be a path. It
    // returns the error number rather than setting errno.
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        Log("run failed program " + Escape(command.front()) + ": " + std::strerror(spawned));
        return;
    }
    programs_.push_back(child);
    Log("run pid " + std::to_string(child) + " program " + Escape(command.front()));
}

void Broker::ReapPrograms() {
    for (auto program = programs_.begin(); program != programs_.end();) {
        int status = 0;
        // WNOHANG makes waitpid return 0 while the program still runs. Waiting for each process id
        // by itself leaves other children alone.
        if (waitpid(*program, &status, WNOHANG) != *program) {
            ++program;
            continue;
        }
        const std::string how =
            WIFEXITED(status) ? std::to_string(WEXITSTATUS(status)) : "signal " + std::to_string(WTERMSIG(status));
        Log("exit pid " + std::to_string(*program) + " status " + how);
        program = programs_.erase(program);
    }
}

void Broker::KillPrograms() {
    for (const pid_t program : programs_) {
        kill(program, SIGKILL);
        // SIGKILL cannot be caught or ignored, so this blocking wait ends soon, and it leaves no
        // zombie behind.
        waitpid(program, nullptr, 0);
        Log("killed pid " + std::to_string(program));
    }
    programs_.clear();
}

}  // namespace broker
