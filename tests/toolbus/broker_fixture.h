// What the tool-bus tests share: a scratch folder, environment settings that
// are undone afterwards, the stand-in Relayhub as a child process, and raw
// peers that speak the wire forms byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "broker/broker_codec.h"
#include "platform/window_messages.h"
#include "toolbus/relayhub/relayhub_client.h"

namespace wmtest {

// Generous bounds for anything that waits on another process.
constexpr int kPatienceMs = 10000;

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    void Write(const std::string& name, const std::string& text) const;

private:
    std::string path_;
};

// Sets and unsets environment variables; restores them all at the end.
class Environment {
public:
    Environment() = default;
    ~Environment();
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;
    void Set(const std::string& name, const std::string& value);
    void Unset(const std::string& name);

private:
    void Remember(const std::string& name);
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The stand-in Relayhub, started with the given arguments plus its log in the
// scratch folder. It ends when this object ends.
class BrokerProcess {
public:
    BrokerProcess(const ScratchDir& scratch, std::vector<std::string> arguments);
    ~BrokerProcess();
    BrokerProcess(const BrokerProcess&) = delete;
    BrokerProcess& operator=(const BrokerProcess&) = delete;

    bool Ready() const { return ready_; }
    long Pid() const { return pid_; }
    int Port() const { return port_; }
    platform::WindowHandle Window() const { return window_; }

    std::vector<std::string> LogLines() const;
    // The first log line holding every fragment, waiting for it as long as the patience allows.
    std::optional<std::string> WaitForLog(const std::vector<std::string>& fragments) const;
    // Ends the broker now, as a crash would.
    void Kill();

private:
    std::string logPath_;
    pid_t child_ = -1;
    int input_ = -1;
    bool ready_ = false;
    long pid_ = 0;
    int port_ = 0;
    platform::WindowHandle window_ = 0;
};

// A field of a log line: the word after "name ".
std::string LogField(const std::string& line, const std::string& name);
// The bytes of a log line's "bytes" field.
std::string LogBytes(const std::string& line);

// The text of data as tools send it: the text and its zero byte.
std::string Text0(const std::string& text);

// Expected wire bytes, built independently of the client library.
std::string TcpFrame(std::uint32_t message, std::uint32_t sender, std::uint32_t receiver, std::uint32_t stamp,
                     const std::string& data);
std::string WindowBlock(std::uint32_t message, std::uint32_t sender, std::uint32_t receiver, std::uint32_t stamp,
                        const std::string& data);

// A second client over TCP that writes and reads frames itself.
class RawTcpClient {
public:
    explicit RawTcpClient(int port);
    ~RawTcpClient();
    RawTcpClient(const RawTcpClient&) = delete;
    RawTcpClient& operator=(const RawTcpClient&) = delete;
    bool Connected() const { return socket_ >= 0; }
    void Send(const broker::Frame& frame);
    void SendBytes(const std::string& bytes);
    // The next frame, or none within the patience.
    std::optional<broker::Frame> Receive(int timeoutMs = kPatienceMs);
    // Handshake as tool 'tool' claiming 'id'; true when the reply had status 0.
    bool Join(int tool, std::uint32_t id);

private:
    bool Fill(std::size_t size, int timeoutMs);
    int socket_ = -1;
    std::string input_;
};

// A second client over window messages, with a window of its own in this process.
class RawWindowClient {
public:
    RawWindowClient();
    ~RawWindowClient();
    RawWindowClient(const RawWindowClient&) = delete;
    RawWindowClient& operator=(const RawWindowClient&) = delete;
    platform::WindowHandle Handle() const { return window_; }
    // The broker's answer to the block.
    std::intptr_t Send(platform::WindowHandle broker, const broker::Frame& frame);
    std::optional<broker::Frame> Receive(int timeoutMs = kPatienceMs);
    bool Join(platform::WindowHandle broker, int tool, std::uint32_t id);

private:
    platform::WindowHandle window_ = 0;
};

// What one HubReceive gave.
struct Received {
    int Result = -1;
    int Error = 0;  // HubLastError() after a failure
    std::uint32_t Sender = 0;
    std::uint32_t Message = 0;
    std::uint32_t Length = 0;
    std::string Data;
};
Received ReceiveMessage(int wait);

// A test with its own scratch folder and window registry, no Relayhub
// settings from outside, and the client library left closed afterwards.
class RelayhubTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the stand-in Relayhub with a script (written to the scratch folder).
    BrokerProcess& StartBroker(std::vector<std::string> arguments, const std::string& script = "");
    // Points HUBPORT at the broker and connects as the simulator does.
    long ConnectTcp(int tool = 26000, const std::string& programPath = "/w/wakeminder");
    // Points HUBPID at the broker and connects over window messages.
    long ConnectWindow(int tool = 26000, const std::string& programPath = "/w/wakeminder");

    ScratchDir scratch;
    Environment environment;
    std::unique_ptr<BrokerProcess> broker;
};

}  // namespace wmtest
