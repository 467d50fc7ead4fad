// What the tests of the program on the tool bus share: the texts it prints on
// joining, a front end that the test plays, and the fixtures that start the
// stand-in Relayhub and the program, the program either typed to or started
// by the Relayhub for a front end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "broker_fixture.h"
#include "simulator_process.h"

namespace wmtest {

inline const std::string kWelcome = "\nWelcome to the DUR EZUVUZERE. Simulating system Wakeminder.\n";
inline const std::string kConnected = "Connected with the Relayhub.\n";
constexpr std::uint32_t kFrontEndId = 4242;
constexpr std::uint32_t kToolId = 5151;

// The data of a frame up to its first zero byte.
std::string TextOf(const broker::Frame& frame);

// What the front end was given until the program was ready again (its prompt
// request) or had left (its 3003).
struct Served {
    std::vector<std::string> Prints;
    std::vector<broker::Frame> Others;  // every message that is neither a print nor the prompt
    bool Prompted = false;
    bool Ended = false;
    std::uint32_t Simulator = 0;

    std::string Text() const;
    std::vector<std::uint32_t> OtherMessages() const;
};

// Plays the front end: every print is taken and answered (after onPrint has
// seen it), up to and including the prompt request, or up to the program's 3003.
Served Serve(BusTool& frontEnd, const std::function<void(const Served&)>& onPrint = {});

void ExpectFrame(const std::optional<broker::Frame>& frame, std::uint32_t sender, std::uint32_t message,
                 const std::string& data);

// The frames the program sent, as the broker logged them: each line of the
// log that came in with the program's id as its sender.
std::vector<std::string> FramesFrom(const BrokerProcess& broker, std::uint32_t id);

// A text that a tool is sent, as the broker's log shows its data.
std::string Logged(const std::string& text);

// The environment tool that the test plays: the first 26001 that reaches it.
std::string NextSignalText(BusTool& tool);

class BusRunTest : public RelayhubTest {
protected:
    virtual Transport transport() const = 0;

    std::vector<std::string> brokerArguments() const;
    // Lets a program that the test starts find the broker.
    void pointAtBroker();
    void startBroker(const std::string& script = "");
    bool waitForJoin(pid_t program) const;
    // The Relayhub starts the program with -hub for the front end, which the
    // test then plays; the scripted peers are added to the Relayhub's script.
    void startDrivenRun(const std::string& peers = "");
    // The first prompt of a driven run; the program's id.
    std::uint32_t firstPrompt();
    // Runs one command line from the front end; what it printed up to the
    // next prompt.
    std::string command(const std::string& line);
    // Exit from the front end; true when the program left with status 0.
    bool exitDrivenRun();
    // The exit status of the program that the Relayhub started (its id is its pid).
    std::string programStatus(std::uint32_t simulator) const;
    std::string programOutput() const;
    // The data of every message of that number that reached the scripted
    // peer, in order, as the broker's log shows it.
    std::vector<std::string> dataTo(std::uint32_t peer, std::uint32_t message) const;

    std::unique_ptr<BusTool> frontEnd;
    std::uint32_t simulator = 0;  // the id of the driven program, known at its first prompt
};

class SimulatorOnBusTest : public BusRunTest, public ::testing::WithParamInterface<Transport> {
protected:
    Transport transport() const override { return GetParam(); }

    // Starts a run with every trace off once the program has joined, and waits
    // until the monitor has run its first command, so that what the test sends
    // next does not race the start-up.
    void startUntracedRun(SimulatorProcess& program);
};

// The window transport notices no lost Relayhub while it waits: these run over TCP.
class SimulatorOnTcpTest : public BusRunTest {
protected:
    Transport transport() const override { return Transport::Tcp; }
};

// Names the transports in the parameterized tests' names.
std::string TransportName(const ::testing::TestParamInfo<Transport>& info);

}  // namespace wmtest
