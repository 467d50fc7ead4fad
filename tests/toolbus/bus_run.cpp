#include "bus_run.h"

#include <fstream>
#include <sstream>

namespace wmtest {

std::string TextOf(const broker::Frame& frame) { return std::string(frame.Data.c_str()); }

std::string Served::Text() const {
    std::string text;
    for (const std::string& print : Prints) text += print;
    return text;
}

std::vector<std::uint32_t> Served::OtherMessages() const {
    std::vector<std::uint32_t> numbers;
    for (const broker::Frame& frame : Others) numbers.push_back(frame.Message);
    return numbers;
}

Served Serve(BusTool& frontEnd, const std::function<void(const Served&)>& onPrint) {
    Served served;
    // When nothing arrives within the patience the loop ends with Prompted and Ended both false,
    // so a caller must check the flag it relies on.
    while (auto frame = frontEnd.Receive()) {
        served.Simulator = frame->Sender;
        if (frame->Message == 18103) {
            served.Prints.push_back(TextOf(*frame));
            // Runs before the answer, while the program still waits on this print, so whatever
            // onPrint sends goes out ahead of the answer.
            if (onPrint) onPrint(served);
            frontEnd.Answer(*frame);
            continue;
        }
        if (frame->Message == 18102) {
            frontEnd.Answer(*frame);
            served.Prompted = true;
            return served;
        }
        // The 3003 is recorded before it ends the loop, so after Exit OtherMessages gives 18201
        // and 3003.
        served.Others.push_back(*frame);
        if (frame->Message == 3003) {
            served.Ended = true;
            return served;
        }
    }
    return served;
}

void ExpectFrame(const std::optional<broker::Frame>& frame, std::uint32_t sender, std::uint32_t message,
                 const std::string& data) {
    // A failed assertion leaves only this helper, before the frame is dereferenced; the calling
    // test carries on.
    ASSERT_TRUE(frame) << "no message " << message << " arrived";
    EXPECT_EQ(frame->Sender, sender);
    EXPECT_EQ(frame->Message, message);
    EXPECT_EQ(frame->Data, data);
}

std::vector<std::string> FramesFrom(const BrokerProcess& broker, std::uint32_t id) {
    std::vector<std::string> lines;
    for (const std::string& line : broker.LogLines()) {
        if (line.rfind("in ", 0) == 0 && LogField(line, "sender") == std::to_string(id)) lines.push_back(line);
    }
    return lines;
}

std::string Logged(const std::string& text) { return broker::Escape(Text0(text)); }

std::string NextSignalText(BusTool& tool) {
    // Frames with other numbers are dropped, and each one received starts a new wait.
    while (auto frame = tool.Receive()) {
        if (frame->Message == 26001) return TextOf(*frame);
    }
    return "(none)";
}

std::vector<std::string> BusRunTest::brokerArguments() const {
    return {transport() == Transport::Tcp ? "--tcp" : "--window"};
}

void BusRunTest::pointAtBroker() {
    if (transport() == Transport::Tcp) {
        environment.Set("HUBPORT", std::to_string(broker->Port()));
    } else {
        environment.Set("HUBPID", std::to_string(broker->Pid()));
    }
}

void BusRunTest::startBroker(const std::string& script) {
    StartBroker(brokerArguments(), script);
    pointAtBroker();
}

bool BusRunTest::waitForJoin(pid_t program) const {
    // The space after the id keeps pid 123 from matching a line about pid 1234.
    return broker->WaitForLog({"msg 1005 sender " + std::to_string(program) + " "}).has_value();
}

void BusRunTest::startDrivenRun(const std::string& peers) {
    // The peers come last because rules written after a peer line belong to that peer. "once"
    // keeps tools that join later from starting a second program.
    const std::string script = "run-output \"" + scratch.File("program.out") + "\"\n" + "on joined once do run \"" +
                               SimulatorProgram() + "\" \"-hub\" \"" + std::to_string(kFrontEndId) + "\"\n" + peers;
    StartBroker(brokerArguments(), script);
    frontEnd = std::make_unique<BusTool>(transport(), *broker);
    // This join sets off the script's run rule, so the front end must exist before the program
    // does.
    ASSERT_TRUE(frontEnd->Join(18000, kFrontEndId));
}

std::uint32_t BusRunTest::firstPrompt() {
    simulator = Serve(*frontEnd).Simulator;
    return simulator;
}

std::string BusRunTest::command(const std::string& line) {
    frontEnd->Send(18101, simulator, Text0(line + "\n"));
    return Serve(*frontEnd).Text();
}

bool BusRunTest::exitDrivenRun() {
    frontEnd->Send(18101, simulator, Text0("Exit\n"));
    return Serve(*frontEnd).Ended && programStatus(simulator) == "0";
}

std::string BusRunTest::programStatus(std::uint32_t id) const {
    const auto line = broker->WaitForLog({"exit pid " + std::to_string(id) + " "});
    return line ? LogField(*line, "status") : "(still running)";
}

std::string BusRunTest::programOutput() const {
    std::ifstream file(scratch.File("program.out"));
    std::ostringstream text;
    // An empty file adds nothing and leaves the text empty, which is how a silent program reads.
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> BusRunTest::dataTo(std::uint32_t peer, std::uint32_t message) const {
    std::vector<std::string> data;
    const std::string head = "out peer " + std::to_string(peer) + " msg " + std::to_string(message) + " ";
    for (const std::string& line : broker->LogLines()) {
        // The 6 skips " data " itself, so only the escaped data is kept, in the form that Logged
        // gives.
        if (line.rfind(head, 0) == 0) data.push_back(line.substr(line.find(" data ") + 6));
    }
    return data;
}

void SimulatorOnBusTest::startUntracedRun(SimulatorProcess& program) {
    program.Type("Set-Trace 0\nGo\n");
    ASSERT_TRUE(waitForJoin(program.Pid()));
    ASSERT_TRUE(program.WaitForOutput("Default trace set to 0\n\nCommand : "));
}

std::string TransportName(const ::testing::TestParamInfo<Transport>& info) {
    return info.param == Transport::Tcp ? "Tcp" : "Window";
}

}  // namespace wmtest
