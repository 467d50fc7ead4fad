// What the tool-bus tests share.
#include "broker_fixture.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "platform/platform.h"

// Runs the broker program as a child process and supplies client ends that can talk to it. A test
// calls StartBroker before ConnectTcp or ConnectWindow, since those take the port or pid from the
// broker object, which got them from the line the child prints when it is ready. The raw clients
// build and decode frames with the broker codec instead of the client library, one over a socket
// and one through window messages. Reads made of several steps measure their time against a
// deadline on the monotonic clock.
extern char** environ;

namespace wmtest {

namespace {

std::int64_t Now() { return platform::MonotonicMillis(); }

// Stops at 0 because poll takes a negative timeout as "wait forever": 30 ms past the deadline
// gives 0, not -30.
int Remaining(std::int64_t deadline) { return static_cast<int>(std::max<std::int64_t>(0, deadline - Now())); }

bool WaitReadable(int socket, int timeoutMs) {
    pollfd readable = {socket, POLLIN, 0};
    // A closed connection also counts as readable; the read that follows then reports the end.
    return poll(&readable, 1, timeoutMs) > 0;
}

std::string ReadLine(int socket, int timeoutMs) {
    const std::int64_t deadline = Now() + timeoutMs;
    std::string line;
    char c = 0;
    // Reads one byte at a time so that nothing after the line end is consumed. On timeout or end
    // of input the part read so far is returned.
    while (WaitReadable(socket, Remaining(deadline)) && read(socket, &c, 1) == 1) {
        if (c == '\n') return line;
        line += c;
    }
    return line;
}

// The window procedure is a plain function with no object to store into, so frames are queued here
// by window handle.
std::map<platform::WindowHandle, std::deque<broker::Frame>>& RawWindowInbox() {
    static std::map<platform::WindowHandle, std::deque<broker::Frame>> inbox;
    return inbox;
}

std::intptr_t RawWindowProcedure(const platform::WindowMessage& message) {
    if (message.Message != platform::kWmCopyData) return 0;
    // The pointer form of any_cast yields null for another type instead of throwing.
    const auto* copyData = std::any_cast<platform::CopyDataView>(&message.LParam);
    if (copyData == nullptr) return 0;
    auto frame = broker::DecodeBlock(copyData->Block);
    if (!frame) return 0;
    RawWindowInbox()[message.Window].push_back(std::move(*frame));
    return 1;
}

constexpr const char* kRawClientClass = "Test-Raw-Client";

}  // namespace

ScratchDir::ScratchDir() {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/relayhub-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    path_ = made != nullptr ? made : "";
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // The error_code overload reports a failure without throwing, which a destructor must not do.
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::Write(const std::string& name, const std::string& text) const {
    // The temporary stream closes at the end of the statement, so the text is in the file when
    // Write returns.
    std::ofstream(File(name), std::ios::binary) << text;
}

Environment::~Environment() {
    // Goes backwards so that the oldest saved value wins. If HUBPORT is unset in SetUp and then
    // set by ConnectTcp, the second entry unsets it and the first puts the outside value back.
    for (auto entry = saved_.rbegin(); entry != saved_.rend(); ++entry) {
        if (entry->second) {
            setenv(entry->first.c_str(), entry->second->c_str(), 1);
        } else {
            unsetenv(entry->first.c_str());
        }
    }
}

void Environment::Remember(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // Copies the value, since a later setenv may invalidate getenv's pointer. An unset variable is
    // kept apart from one set to an empty string.
    saved_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
}

void Environment::Set(const std::string& name, const std::string& value) {
    Remember(name);
    setenv(name.c_str(), value.c_str(), 1);
}

void Environment::Unset(const std::string& name) {
    Remember(name);
    unsetenv(name.c_str());
}

BrokerProcess::BrokerProcess(const ScratchDir& scratch, std::vector<std::string> arguments)
    : logPath_(scratch.File("broker.log")) {
    arguments.insert(arguments.begin(), RELAYHUB_BROKER_PROGRAM);
    for (const char* extra : {"--log", logPath_.c_str(), "--lifetime", "120"}) arguments.emplace_back(extra);
    std::vector<char*> argv;
    // argv points into these strings, so the vector must not change from here until the spawn.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int toBroker[2];
    int fromBroker[2];
    // O_CLOEXEC keeps the original pipe ends out of the child, which gets only the two copies made
    // by dup2. Otherwise the child would hold the write end of its own input and never see it
    // close.
    if (pipe2(toBroker, O_CLOEXEC) != 0) return;
    if (pipe2(fromBroker, O_CLOEXEC) != 0) {
        close(toBroker[0]);
        close(toBroker[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toBroker[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromBroker[1], STDOUT_FILENO);
    const int spawned = posix_spawn(&child_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops the child's ends. With fromBroker[1] still open here, ReadLine could not
    // notice a child that died early and would wait out its full time.
    close(toBroker[0]);
    close(fromBroker[1]);
    input_ = toBroker[1];
    if (spawned != 0) {
        child_ = -1;
        close(fromBroker[0]);
        return;
    }
    const std::string line = ReadLine(fromBroker[0], kPatienceMs);
    close(fromBroker[0]);
    unsigned long long window = 0;
    // All three numbers must be read for the broker to count as ready; an empty or cut line leaves
    // ready_ false.
    ready_ = std::sscanf(line.c_str(), "ready pid %ld port %d window %llu", &pid_, &port_, &window) == 3;
    window_ = window;
}

BrokerProcess::~BrokerProcess() {
    // Closing the child's standard input comes before the wait, as the child is expected to end by
    // itself. One that outlasts the patience is killed, then waited for so that no zombie remains.
    if (input_ >= 0) close(input_);
    if (child_ <= 0) return;
    const std::int64_t deadline = Now() + kPatienceMs;
    while (waitpid(child_, nullptr, WNOHANG) == 0) {
        if (Now() > deadline) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void BrokerProcess::Kill() {
    if (child_ <= 0) return;
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
    // Marks the child as already waited for, so the destructor and a second Kill leave the pid
    // alone.
    child_ = -1;
    ready_ = false;
}

std::vector<std::string> BrokerProcess::LogLines() const {
    std::vector<std::string> lines;
    std::ifstream log(logPath_);
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
}

std::optional<std::string> BrokerProcess::WaitForLog(const std::vector<std::string>& fragments) const {
    const std::int64_t deadline = Now() + kPatienceMs;
    // Searches at least once, and reads the whole log again each round because the child is still
    // writing it. The fragments may stand in any order but must share one line.
    do {
        for (const std::string& line : LogLines()) {
            bool all = true;
            for (const std::string& fragment : fragments) all = all && line.find(fragment) != std::string::npos;
            if (all) return line;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (Now() < deadline);
    return std::nullopt;
}

std::string LogField(const std::string& line, const std::string& name) {
    // The blanks on both sides make this match a whole word. In "in tcp 3 msg 18101 sender 7",
    // "msg" is found at 8, its value starts at 8 + 3 + 2 = 13, and the result is "18101".
    const std::size_t at = line.find(" " + name + " ");
    if (at == std::string::npos) return "";
    const std::size_t start = at + name.size() + 2;
    return line.substr(start, line.find(' ', start) - start);
}

std::string LogBytes(const std::string& line) {
    // Searches from the end because the quoted data earlier in the line may itself contain " bytes
    // ".
    const std::size_t at = line.rfind(" bytes ");
    if (at == std::string::npos) return "";
    return broker::ParseHex(line.substr(at + 7)).value_or("");
}

// Appending the literal "\0" would add nothing, as it reads as an empty C string.
std::string Text0(const std::string& text) { return text + std::string(1, '\0'); }

std::string TcpFrame(std::uint32_t message, std::uint32_t sender, std::uint32_t receiver, std::uint32_t stamp,
                     const std::string& data) {
    return broker::EncodeTcp({message, sender, receiver, stamp, data});
}

std::string WindowBlock(std::uint32_t message, std::uint32_t sender, std::uint32_t receiver, std::uint32_t stamp,
                        const std::string& data) {
    const std::vector<std::uint8_t> block = broker::EncodeBlock({message, sender, receiver, stamp, data});
    return std::string(block.begin(), block.end());
}

RawTcpClient::RawTcpClient(int port) {
    socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socket_ >= 0 && connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        close(socket_);
        socket_ = -1;
    }
}

RawTcpClient::~RawTcpClient() {
    if (socket_ >= 0) close(socket_);
}

void RawTcpClient::Send(const broker::Frame& frame) { SendBytes(broker::EncodeTcp(frame)); }

void RawTcpClient::SendBytes(const std::string& bytes) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would end
    // the test program.
    ASSERT_EQ(send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

// Ensures that input_ holds at least size bytes. It may hold more, as one recv can bring the start
// of the next frame.
bool RawTcpClient::Fill(std::size_t size, int timeoutMs) {
    const std::int64_t deadline = Now() + timeoutMs;
    while (input_.size() < size) {
        if (!WaitReadable(socket_, Remaining(deadline))) return false;
        char chunk[4096];
        const ssize_t got = recv(socket_, chunk, sizeof(chunk), 0);
        if (got <= 0) return false;
        input_.append(chunk, static_cast<std::size_t>(got));
    }
    return true;
}

std::optional<broker::Frame> RawTcpClient::Receive(int timeoutMs) {
    if (!Fill(broker::kHeaderSize, timeoutMs)) return std::nullopt;
    std::uint32_t length = 0;
    broker::Frame frame = broker::DecodeTcpHeader(reinterpret_cast<const std::uint8_t*>(input_.data()), length);
    // The header gives the data length, so the second Fill waits for the whole frame. Nothing is
    // removed until then, and a Receive that timed out can be repeated without losing bytes.
    if (!Fill(broker::kHeaderSize + length, timeoutMs)) return std::nullopt;
    frame.Data = input_.substr(broker::kHeaderSize, length);
    input_.erase(0, broker::kHeaderSize + length);
    return frame;
}

bool RawTcpClient::Join(int tool, std::uint32_t id) {
    const std::string text = Text0(std::to_string(tool) + " /raw/client");
    Send({1111, id, 0, 0, text});
    const auto reply = Receive();
    // The reply must be 1211 with text that begins with "0 "; only then does 1005 complete the
    // handshake.
    if (!reply || reply->Message != 1211 || reply->Data.rfind("0 ", 0) != 0) return false;
    Send({1005, id, 0, 0, text});
    return true;
}

RawWindowClient::RawWindowClient() {
    platform::RegisterWindowClass(kRawClientClass, RawWindowProcedure);
    window_ = platform::CreateHiddenWindow(kRawClientClass, "raw client");
}

RawWindowClient::~RawWindowClient() {
    // The window goes before its queue, so no late message can create the queue again.
    platform::DestroyWindow(window_);
    RawWindowInbox().erase(window_);
}

std::intptr_t RawWindowClient::Send(platform::WindowHandle broker, const broker::Frame& frame) {
    const std::vector<std::uint8_t> block = broker::EncodeBlock(frame);
    return platform::SendCopyData(broker, window_, {0, block});
}

std::optional<broker::Frame> RawWindowClient::Receive(int timeoutMs) {
    const std::int64_t deadline = Now() + timeoutMs;
    // This reference stays valid when other windows add queues, because std::map does not move its
    // elements.
    std::deque<broker::Frame>& inbox = RawWindowInbox()[window_];
    for (;;) {
        // Serving comes before the deadline check, so even a timeout of 0 picks up what is already
        // waiting.
        platform::ServeSentMessages();
        if (!inbox.empty()) {
            broker::Frame frame = std::move(inbox.front());
            inbox.pop_front();
            return frame;
        }
        if (Now() >= deadline) return std::nullopt;
        std::vector<pollfd> sockets;
        for (int socket : platform::SentMessageSockets()) sockets.push_back({socket, POLLIN, 0});
        // Waits at most 50 ms at a time, then serves messages and asks for the sockets again.
        poll(sockets.data(), sockets.size(), std::min(Remaining(deadline), 50));
    }
}

bool RawWindowClient::Join(platform::WindowHandle broker, int tool, std::uint32_t id) {
    const std::string text = Text0(std::to_string(tool) + " /raw/client");
    if (Send(broker, {1111, id, 0, 0, text}) == 0) return false;
    const auto reply = Receive();
    if (!reply || reply->Message != 1211 || reply->Data.rfind("0 ", 0) != 0) return false;
    return Send(broker, {1005, id, 0, 0, text}) != 0;
}

Received ReceiveMessage(int wait) {
    Received received;
    // Prefilled so that a receive which fails to replace the data shows up in the comparison.
    received.Data = "left over from before";
    received.Result = HubReceive(wait, received.Sender, received.Message, received.Data, received.Length);
    if (received.Result != 0) received.Error = HubLastError();
    return received;
}

void RelayhubTest::SetUp() {
    environment.Set(platform::kWindowDirVariable, scratch.File("windows"));
    // Settings from outside could steer HubConnect to another hub; ConnectTcp and ConnectWindow
    // each set just the one they need.
    for (const char* name : {"HUBPID", "kmthubpid", "HUBHOST", "HUBPORT", "HUBDEBUG"}) environment.Unset(name);
}

// Runs before the members are destroyed, so the broker is still there when the client leaves.
// After that the broker goes before the scratch folder that holds its log.
void RelayhubTest::TearDown() { HubDisconnect(); }

BrokerProcess& RelayhubTest::StartBroker(std::vector<std::string> arguments, const std::string& script) {
    if (!script.empty()) {
        scratch.Write("broker.script", script);
        arguments.push_back("--script");
        arguments.push_back(scratch.File("broker.script"));
    }
    broker = std::make_unique<BrokerProcess>(scratch, std::move(arguments));
    // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
    EXPECT_TRUE(broker->Ready()) << "the stand-in Relayhub did not start";
    return *broker;
}

long RelayhubTest::ConnectTcp(int tool, const std::string& programPath) {
    environment.Set("HUBPORT", std::to_string(broker->Port()));
    return HubConnect(tool, programPath);
}

long RelayhubTest::ConnectWindow(int tool, const std::string& programPath) {
    environment.Set("HUBPID", std::to_string(broker->Pid()));
    return HubConnect(tool, programPath);
}

}  // namespace wmtest
