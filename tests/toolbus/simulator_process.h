// The simulator program as the tool-bus tests run it: a child process in a
// scratch folder, with command lines fed to its standard input through a pipe
// and its whole console output kept in a file; and the tools of the suite that
// the tests play beside it, over either transport.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "broker_fixture.h"

namespace wmtest {

// The simulator program of this build.
std::string SimulatorProgram();

class SimulatorProcess {
public:
    // Starts the program with these arguments in the scratch folder, with the
    // environment of the test; its output goes to the file "name.out" there.
    SimulatorProcess(const ScratchDir& scratch, const std::vector<std::string>& arguments,
                     const std::string& name = "simulator");
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    bool Started() const { return child_ > 0; }
    pid_t Pid() const { return child_; }
    // Writes to the program's standard input.
    void Type(const std::string& lines);
    // Ends the program's standard input.
    void EndInput();
    // The exit status, once the program has ended within the patience.
    std::optional<int> WaitForExit(int timeoutMs = kPatienceMs);
    // Everything the program wrote so far.
    std::string Output() const;
    // Waits until the output holds the text; false when the patience ran out.
    bool WaitForOutput(const std::string& text) const;

private:
    std::string outputPath_;
    pid_t child_ = -1;
    int input_ = -1;
    std::optional<int> status_;
};

enum class Transport { Tcp, Window };
void PrintTo(Transport transport, std::ostream* out);

// A tool of the suite, played by the test through the stand-in Relayhub.
class BusTool {
public:
    BusTool(Transport transport, const BrokerProcess& broker);
    // Joins as the tool with that number, claiming that id; true when the Relayhub took it.
    bool Join(int tool, std::uint32_t id);
    // Sends the data exactly as given (Text0 for a text with its zero byte).
    void Send(std::uint32_t message, std::uint32_t receiver, const std::string& data);
    // Answers a request with its reply number and the text.
    void Answer(const broker::Frame& request, const std::string& text = "0");
    // The next message, or none within the time.
    std::optional<broker::Frame> Receive(int timeoutMs = kPatienceMs);

private:
    platform::WindowHandle broker_ = 0;
    std::uint32_t id_ = 0;
    std::unique_ptr<RawTcpClient> tcp_;
    std::unique_ptr<RawWindowClient> window_;
};

}  // namespace wmtest
