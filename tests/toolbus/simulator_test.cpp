// The simulator program on the tool bus, end to end against the stand-in
// Relayhub: it joins and leaves with exact frames; started by the Relayhub with
// -hub, it is driven by a front end that the test plays; other tools' messages
// are answered, ignored or kept until a request is done; a stop request, the
// end of the front end and the loss of the Relayhub end or change the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "bus_run.h"

namespace {

using namespace wmtest;

// The first transition of TimeUpdater, as Next-Transition traces it.
const std::string kFirstTransition =
    "\n*** TRANSITION START\n"
    "*      PId    : TimeUpdater:1\n"
    "*      State  : start state \n"
    "*      Now    : 0.0000\n"
    "*   ASSIGN  Hour := \n"
    "*   ASSIGN  Minute := \n"
    "*   ASSIGN  Delay := \n"
    "*   OUTPUT of iTimeToShow to env:1\n"
    "*   SET on timer waitMinuteTimer at 60.0000\n"
    "*** NEXTSTATE  WaitForTimeUpdate\n";

INSTANTIATE_TEST_SUITE_P(Transports, SimulatorOnBusTest, ::testing::Values(Transport::Tcp, Transport::Window),
                         TransportName);

struct JoinCase {
    std::vector<std::string> Arguments;
    std::string Input;
    std::string Output;
};

TEST_P(SimulatorOnBusTest, JoinsAndLeavesWithExactFrames) {
    startBroker();
    const std::vector<JoinCase> cases = {
        {{}, "Exit\n", kConnected + kWelcome + "\nCommand : Simulation terminated\n"},
        {{"-hub", "abc"}, "", "Incorrect parameters when started using relayhub.\n"},
    };
    const std::string connectText = Text0("26000 " + SimulatorProgram());
    const std::vector<std::pair<std::uint32_t, std::string>> expected = {
        {1111, connectText}, {1005, connectText}, {3003, ""}, {1003, ""}};
    int run = 0;
    for (const JoinCase& c : cases) {
        SimulatorProcess program(scratch, c.Arguments, "run" + std::to_string(run++));
        program.Type(c.Input);
        program.EndInput();
        ASSERT_EQ(program.WaitForExit(), 0);
        EXPECT_EQ(program.Output(), c.Output);
        const auto id = static_cast<std::uint32_t>(program.Pid());
        ASSERT_TRUE(broker->WaitForLog({"gone ", " id " + std::to_string(id)}));
        const std::vector<std::string> frames = FramesFrom(*broker, id);
        ASSERT_EQ(frames.size(), expected.size());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const auto& [message, data] = expected[i];
            const auto stamp = static_cast<std::uint32_t>(std::stoul(LogField(frames[i], "stamp")));
            const std::string bytes = transport() == Transport::Tcp ? TcpFrame(message, id, 0, stamp, data)
                                                                    : WindowBlock(message, id, 0, stamp, data);
            EXPECT_EQ(LogBytes(frames[i]), bytes) << frames[i];
        }
    }
}

TEST_P(SimulatorOnBusTest, StopRequestIsAnsweredAndEndsTheRun) {
    startBroker();
    BusTool tool(transport(), *broker);
    ASSERT_TRUE(tool.Join(5000, kToolId));
    SimulatorProcess program(scratch, {});
    ASSERT_NO_FATAL_FAILURE(startUntracedRun(program));
    const auto id = static_cast<std::uint32_t>(program.Pid());
    tool.Send(3101, id, Text0("1"));
    ExpectFrame(tool.Receive(), id, 3201, Text0(""));
    ExpectFrame(tool.Receive(), id, 3003, "");
    EXPECT_EQ(program.WaitForExit(), 0);
    EXPECT_EQ(program.Output(), kConnected + kWelcome + "\nCommand : Default trace set to 0\n\nCommand : ");
}

TEST_P(SimulatorOnBusTest, AnswersOrIgnoresTheMessagesOfOtherTools) {
    startBroker();
    BusTool tool(transport(), *broker);
    ASSERT_TRUE(tool.Join(5000, kToolId));
    SimulatorProcess program(scratch, {});
    ASSERT_NO_FATAL_FAILURE(startUntracedRun(program));
    const auto id = static_cast<std::uint32_t>(program.Pid());
    tool.Send(5199, id, Text0("x"));
    ExpectFrame(tool.Receive(), id, 5299, Text0("2 \"Service not supported\""));
    // A notice is not answered, and a menu command counts only from the
    // editor that the simulator is connected to: none here. A command line
    // without data is answered but runs nothing.
    tool.Send(5001, id, Text0("x"));
    tool.Send(26002, id, Text0("Exit\n"));
    tool.Send(18101, id, "");
    ExpectFrame(tool.Receive(), id, 18201, Text0("0"));
    // A command line without its zero byte is still a command line.
    tool.Send(18101, id, "Now\n");
    ExpectFrame(tool.Receive(), id, 18201, Text0("0"));
    ASSERT_TRUE(program.WaitForOutput("Now = "));
    program.Type("Exit\n");
    ASSERT_EQ(program.WaitForExit(), 0);
    const std::string output = program.Output();
    const std::string start = kConnected + kWelcome +
                              "\nCommand : Default trace set to 0\n\nCommand : " + "\nExecution interrupted by user\n";
    EXPECT_EQ(output.substr(0, start.size()), start);
    EXPECT_EQ(output.find("Now = "), output.rfind("Now = ")) << output;
    const std::string end = "\nCommand : Simulation terminated\n";
    ASSERT_GE(output.size(), end.size());
    EXPECT_EQ(output.substr(output.size() - end.size()), end);
}

TEST_P(SimulatorOnBusTest, FrontEndDrivesTheMonitor) {
    ASSERT_NO_FATAL_FAILURE(startDrivenRun());
    const Served first = Serve(*frontEnd);
    ASSERT_TRUE(first.Prompted);
    EXPECT_EQ(first.Text(), kWelcome + "\nCommand : ");
    // The prompt comes in two prints.
    ASSERT_GE(first.Prints.size(), 2u);
    EXPECT_EQ(first.Prints[first.Prints.size() - 2], "\nCommand :");
    EXPECT_EQ(first.Prints.back(), " ");
    EXPECT_TRUE(first.Others.empty());
    const std::uint32_t simulator = first.Simulator;

    // Go runs until the next command line interrupts it; that line runs at once.
    frontEnd->Send(18101, simulator, Text0("Go\n"));
    bool interrupted = false;
    const Served run = Serve(*frontEnd, [&](const Served& served) {
        if (interrupted || served.Text().find("*** NEXTSTATE") == std::string::npos) return;
        frontEnd->Send(18101, simulator, Text0("Examine-Variable (TimeUpdater) Minute\n"));
        interrupted = true;
    });
    ASSERT_TRUE(run.Prompted);
    const std::string text = run.Text();
    const std::size_t interrupt = text.find("\nExecution interrupted by user\n");
    ASSERT_NE(interrupt, std::string::npos) << text;
    EXPECT_NE(text.find("Minute (integer) = ", interrupt), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 11), "\nCommand : ");
    EXPECT_EQ(run.OtherMessages(), std::vector<std::uint32_t>{18201});

    // A query is answered at once with the collected output.
    frontEnd->Send(18107, simulator, Text0("[1 iTimeToAlarm"));
    ExpectFrame(frontEnd->Receive(), simulator, 18207, Text0("0 1.(integer)\n2.(integer)\n"));

    frontEnd->Send(18101, simulator, Text0("Exit\n"));
    const Served end = Serve(*frontEnd);
    ASSERT_TRUE(end.Ended);
    EXPECT_EQ(end.Text(), "Simulation terminated\n");
    EXPECT_EQ(end.OtherMessages(), (std::vector<std::uint32_t>{18201, 3003}));
    EXPECT_EQ(programStatus(simulator), "0");
    EXPECT_EQ(programOutput(), "");
}

TEST_P(SimulatorOnBusTest, MessagesDuringAPrintAreDispatchedAfterItInOrder) {
    ASSERT_NO_FATAL_FAILURE(startDrivenRun());
    const std::uint32_t simulator = Serve(*frontEnd).Simulator;
    frontEnd->Send(18101, simulator, Text0("Now\n"));
    const auto print = frontEnd->Receive();
    ASSERT_TRUE(print);
    ASSERT_EQ(print->Message, 18103u);
    EXPECT_EQ(TextOf(*print), "Now = 0.0000\n");
    // While the print waits for its answer: a query, a request nobody serves
    // and the next command line.
    frontEnd->Send(18107, simulator, Text0("[1 iTimeToAlarm"));
    frontEnd->Send(18199, simulator, Text0("x"));
    frontEnd->Send(18101, simulator, Text0("Examine-Variable (TimeUpdater) Minute\n"));
    frontEnd->Answer(*print);

    const Served done = Serve(*frontEnd);
    ASSERT_TRUE(done.Prompted);
    EXPECT_EQ(done.Text(), "\nCommand : ");
    EXPECT_EQ(done.OtherMessages(), std::vector<std::uint32_t>{18201});
    const Served next = Serve(*frontEnd);
    ASSERT_TRUE(next.Prompted);
    EXPECT_EQ(next.OtherMessages(), (std::vector<std::uint32_t>{18207, 18299, 18201}));
    ASSERT_EQ(next.Others.size(), 3u);
    EXPECT_EQ(next.Others[0].Data, Text0("0 1.(integer)\n2.(integer)\n"));
    EXPECT_EQ(next.Others[1].Data, Text0("2 \"Service not supported\""));
    EXPECT_EQ(next.Text().rfind("Minute (integer) = ", 0), 0u) << next.Text();

    frontEnd->Send(18101, simulator, Text0("Exit\n"));
    EXPECT_TRUE(Serve(*frontEnd).Ended);
    EXPECT_EQ(programStatus(simulator), "0");
}

TEST_P(SimulatorOnBusTest, AnotherToolsCommandLineIsAnsweredWithItsOutput) {
    ASSERT_NO_FATAL_FAILURE(startDrivenRun());
    const std::uint32_t simulator = Serve(*frontEnd).Simulator;
    BusTool tool(transport(), *broker);
    ASSERT_TRUE(tool.Join(27000, kToolId));
    // Its output goes to the tool, not to the front end, which hears only
    // that the monitor is ready again.
    tool.Send(18107, simulator, Text0("Now"));
    ExpectFrame(tool.Receive(), simulator, 18207, Text0("0 Now = 0.0000\n"));
    const Served after = Serve(*frontEnd);
    ASSERT_TRUE(after.Prompted);
    EXPECT_EQ(after.Text(), "\nCommand : ");
    EXPECT_EQ(after.OtherMessages(), std::vector<std::uint32_t>{18201});
    // A command line is answered at once.
    tool.Send(18101, simulator, Text0("Now"));
    ExpectFrame(tool.Receive(), simulator, 18201, Text0("0"));
    EXPECT_EQ(Serve(*frontEnd).Text(), "Now = 0.0000\n\nCommand : ");
    frontEnd->Send(18101, simulator, Text0("Exit\n"));
    EXPECT_TRUE(Serve(*frontEnd).Ended);
    EXPECT_EQ(programStatus(simulator), "0");
}

TEST_P(SimulatorOnBusTest, TheEndOfTheFrontEndEndsTheRun) {
    // While a print waits for its answer, and while the monitor waits for the
    // next command line: the program waits for no further answer from the
    // front end and leaves.
    for (const bool duringPrint : {true, false}) {
        ASSERT_NO_FATAL_FAILURE(startDrivenRun());
        const std::uint32_t simulator = Serve(*frontEnd).Simulator;
        if (duringPrint) {
            frontEnd->Send(18101, simulator, Text0("Now\n"));
            const auto print = frontEnd->Receive();
            ASSERT_TRUE(print);
            ASSERT_EQ(print->Message, 18103u);
        }
        frontEnd->Send(3003, 0, "");
        std::vector<std::uint32_t> messages;
        while (auto frame = frontEnd->Receive()) {
            messages.push_back(frame->Message);
            if (frame->Message == 3003) break;
        }
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back(), 3003u);
        EXPECT_EQ(std::count_if(messages.begin(), messages.end(), [](std::uint32_t m) { return m / 100 % 10 == 1; }), 0)
            << "a request went to the front end after its end";
        EXPECT_EQ(programStatus(simulator), "0");
        EXPECT_TRUE(broker->WaitForLog({"msg 1003 sender " + std::to_string(simulator) + " "}));
    }
}

TEST_F(SimulatorOnTcpTest, HasEveryCommandWhileConnected) {
    startBroker();
    const std::vector<std::string> busOnly = {"Show-Coverage-Viewer",
                                              "Start-Interactive-MSC-Log",
                                              "Start-UI",
                                              "Start-Viewdeck",
                                              "Connect-To-Editor",
                                              "Disconnect-Editor",
                                              "Start-SDL-Env",
                                              "Stop-SDL-Env",
                                              "Call-SDL-Env",
                                              "Start-KMT-Env",
                                              "Stop-KMT-Env",
                                              "Call-KMT-Env",
                                              "Start-KOVA-Com",
                                              "Stop-KOVA-Com",
                                              "KOVA-Channel",
                                              "Set-GR-Trace",
                                              "Reset-GR-Trace",
                                              "List-GR-Trace-Values"};
    SimulatorProcess program(scratch, {});
    program.Type("?\n?\nExit\n");
    ASSERT_EQ(program.WaitForExit(), 0);
    const std::string output = program.Output();
    const std::string ask = "Enter a command : ";
    const std::size_t list = output.find(ask);
    ASSERT_NE(list, std::string::npos) << output;
    std::istringstream names(
        output.substr(list + ask.size(), output.find(": ", list + ask.size()) - list - ask.size()));
    std::vector<std::string> table{std::istream_iterator<std::string>(names), {}};
    EXPECT_EQ(table.size(), 118u);
    for (const std::string& command : busOnly) {
        EXPECT_NE(std::find(table.begin(), table.end(), command), table.end()) << command;
    }
}

struct LossCase {
    std::vector<std::string> Arguments;
    std::string Output;  // after the first transition
};

TEST_F(SimulatorOnTcpTest, RelayhubLostWhileTheMonitorWaits) {
    // Stand-alone from then on; a run that the Relayhub started ends.
    const std::vector<LossCase> cases = {
        {{}, "\nLost contact with the Relayhub. Running stand-alone.\n\nCommand : Simulation terminated\n"},
        {{"-hub"}, ""},
    };
    for (const LossCase& c : cases) {
        startBroker();
        SimulatorProcess program(scratch, c.Arguments);
        ASSERT_TRUE(program.WaitForOutput(kWelcome + "\nCommand : "));
        broker->Kill();
        program.Type("Next-Transition\n");
        if (!c.Output.empty()) {
            ASSERT_TRUE(program.WaitForOutput("Lost contact"));
            program.Type("Exit\n");
        }
        ASSERT_EQ(program.WaitForExit(), 0);
        const std::string before = c.Arguments.empty() ? kConnected : "";
        EXPECT_EQ(program.Output(), before + kWelcome + "\nCommand : " + kFirstTransition + c.Output);
    }
}

TEST_F(SimulatorOnTcpTest, RelayhubLostEndsARunDrivenByAFrontEnd) {
    // While a print waits for its answer, and while the monitor waits for
    // the next command line.
    for (const bool duringPrint : {true, false}) {
        StartBroker(brokerArguments());
        pointAtBroker();
        BusTool front(transport(), *broker);
        ASSERT_TRUE(front.Join(18000, kFrontEndId));
        SimulatorProcess program(scratch, {"-hub", std::to_string(kFrontEndId)});
        if (duringPrint) {
            const auto print = front.Receive();
            ASSERT_TRUE(print);
            EXPECT_EQ(print->Message, 18103u);
        } else {
            ASSERT_TRUE(Serve(front).Prompted);
        }
        broker->Kill();
        EXPECT_EQ(program.WaitForExit(), 0);
        EXPECT_EQ(program.Output(), "");
    }
}

TEST_P(SimulatorOnBusTest, TheEnvironmentToolSeesTheTimeAndPressesTheButtons) {
    ASSERT_NO_FATAL_FAILURE(startDrivenRun());
    const std::uint32_t simulator = Serve(*frontEnd).Simulator;
    BusTool environment(transport(), *broker);
    ASSERT_TRUE(environment.Join(27000, kToolId));
    frontEnd->Send(18101, simulator, Text0("Start-SDL-Env\n"));
    EXPECT_EQ(Serve(*frontEnd).Text(), "Handling of SDL environment started\n\nCommand : ");
    // TimeUpdater:1 (record 2 of this simulator) shows 0:00.
    const std::string from = std::to_string(simulator) + " 2";
    frontEnd->Send(18101, simulator, Text0("Next-Transition\n"));
    Serve(*frontEnd);
    EXPECT_EQ(NextSignalText(environment), "iTimeToShow 0 0 " + from + " 0 0");
    // Two presses of the hour button, the second routed by its receiver,
    // reach InputMan, which moves TimeUpdater's hour.
    environment.Send(26001, simulator, Text0("bHourButtonPressed 0 0 0 0"));
    environment.Send(26001, simulator, Text0("BHOURBUTTONPRESSED " + std::to_string(simulator) + " 0 0 0"));
    // Both reach the program while the monitor waits, before the command line.
    ASSERT_TRUE(
        broker->WaitForLog({"out ", " msg 26001 sender " + std::to_string(kToolId) + " ", "BHOURBUTTONPRESSED"}));
    frontEnd->Send(18101, simulator, Text0("Call-SDL-Env\n"));
    EXPECT_EQ(Serve(*frontEnd).Text(),
              "*   OUTPUT of bHourButtonPressed to InputMan:1\n*   OUTPUT of bHourButtonPressed to InputMan:1\n"
              "Checking for incoming signals from the Relayhub\n\nCommand : ");
    // The other start transitions, InputMan's and TimeUpdater's two each and
    // AlarmMan's.
    for (int step = 0; step < 10; ++step) {
        frontEnd->Send(18101, simulator, Text0("Next-Transition\n"));
        Serve(*frontEnd);
    }
    EXPECT_EQ(NextSignalText(environment), "iTimeToShow 0 0 " + from + " 1 0");
    EXPECT_EQ(NextSignalText(environment), "iTimeToShow 0 0 " + from + " 2 0");
    frontEnd->Send(18101, simulator, Text0("Stop-SDL-Env\n"));
    EXPECT_EQ(Serve(*frontEnd).Text(), "Handling of SDL environment stopped\n\nCommand : ");
    frontEnd->Send(18101, simulator, Text0("Exit\n"));
    EXPECT_TRUE(Serve(*frontEnd).Ended);
    EXPECT_EQ(programStatus(simulator), "0");
}

// KOVA, scripted: its first time reply sets Now to 30 and has two signals,
// which it gives in turn; the later ones only keep Now.
TEST_P(SimulatorOnBusTest, KovaSetsNowDeliversSignalsAndReceivesTheSystemsOutput) {
    const std::string kova =
        "peer 42000 42001\n"
        "answer 42101 \"0 30.0000 2\"\nanswer 42101 \"0 30.0000 0\"\n"
        "answer 42102 \"0 InputReceived bHourButtonPressed 0 0 0 0\"\n"
        "answer 42102 \"0 inputreceived sBuzzerVolume 0 0 0 0 5\"\n";
    ASSERT_NO_FATAL_FAILURE(startDrivenRun(kova));
    firstPrompt();
    EXPECT_EQ(command("Start-KOVA-Com"), "Handling of KOVA communication started\n\nCommand : ");
    // The time request of this poll offers Now; the two signals reach InputMan.
    EXPECT_EQ(command("Call-SDL-Env"),
              "Checking for incoming signals from the Relayhub\n*   OUTPUT of bHourButtonPressed to InputMan:1\n"
              "*   OUTPUT of sBuzzerVolume to InputMan:1\n\nCommand : ");
    EXPECT_TRUE(broker->WaitForLog({"out peer 42001 msg 42101 ", "data \"0.0000\\0\""}));
    // TimeUpdater starts at 30 and its iTimeToShow goes to KOVA with its channel.
    const std::string started = command("Next-Transition");
    EXPECT_NE(started.find("*      Now    : 30.0000\n"), std::string::npos) << started;
    EXPECT_TRUE(broker->WaitForLog({"out peer 42001 msg 42103 ",
                                    "data \"TimeToShow iTimeToShow 0 0 " + std::to_string(simulator) + " 2 0 0\\0\""}));
    EXPECT_TRUE(broker->WaitForLog({"out peer 42001 msg 42101 ", "data \"30.0000\\0\""}));
    EXPECT_EQ(command("Stop-KOVA-Com"), "Handling of KOVA communication stopped\n\nCommand : ");
    EXPECT_EQ(command("Now"), "Now = 30.0000\n\nCommand : ");
    EXPECT_TRUE(exitDrivenRun());
}

// A time reply that cannot be read keeps Now and fetches no signal.
TEST_F(SimulatorOnTcpTest, AnUnreadableKovaTimeReplyKeepsNow) {
    ASSERT_NO_FATAL_FAILURE(startDrivenRun("peer 42000 42001\nanswer 42101 \"0 soon 2\"\n"));
    firstPrompt();
    EXPECT_EQ(command("Start-KOVA-Com"), "Handling of KOVA communication started\n\nCommand : ");
    // The value reader names what it could not read.
    EXPECT_EQ(command("Call-SDL-Env"),
              "Checking for incoming signals from the Relayhub\nIllegal syntax\n"
              "Error in KOVA communication while scheduling\n\nCommand : ");
    EXPECT_EQ(command("Stop-KOVA-Com"), "Handling of KOVA communication stopped\n\nCommand : ");
    EXPECT_EQ(command("Now"), "Now = 0.0000\n\nCommand : ");
    for (const std::string& line : broker->LogLines()) EXPECT_EQ(line.find("msg 42102 "), std::string::npos) << line;
    EXPECT_TRUE(exitDrivenRun());
}

// A command line that KOVA sends while its time request waits stops the
// monitor inside that wait, as an interrupt does: the line runs at once, and
// the monitor then reads the front end's commands until one lets the
// simulation go on. KOVA's answer, which has come meanwhile, sets Now only then.
TEST_P(SimulatorOnBusTest, AKovaCommandLineRunsTheMonitorWhileTheTimeRequestWaits) {
    const std::string kova =
        "peer 42000 42001\nanswer 42101 none\n"
        "on received 42101 once do send 18101 \"Now\\n\"; pause 100; reply 42101 \"0 30.0000 0\"\n";
    ASSERT_NO_FATAL_FAILURE(startDrivenRun(kova));
    firstPrompt();
    EXPECT_EQ(command("Start-KOVA-Com"), "Handling of KOVA communication started\n\nCommand : ");
    // The time request of the turn after the transition.
    EXPECT_EQ(command("Next-Transition"), kFirstTransition +
                                              "\nExecution interrupted by user\nPId    : InputMan:1\n"
                                              "State  : start state \nNow    : 0.0000\nNow = 0.0000\n\nCommand : ");
    ASSERT_TRUE(broker->WaitForLog({"msg 42201 sender 42001 "}));
    EXPECT_EQ(command("Now"), "Now = 0.0000\n\nCommand : ");
    EXPECT_EQ(command("Stop-KOVA-Com"), "Handling of KOVA communication stopped\n\nCommand : ");
    // The run command ends the wait; the monitor stops again in the same turn.
    EXPECT_EQ(command("Next-Transition"), "\nCommand : ");
    EXPECT_EQ(command("Now"), "Now = 30.0000\n\nCommand : ");
    EXPECT_EQ(dataTo(42001, 42101), std::vector<std::string>{Logged("0.0000")});
    EXPECT_EQ(dataTo(42001, 18201), std::vector<std::string>{Logged("0")});
    EXPECT_TRUE(exitDrivenRun());
}

// With both links on, a signal on a listed channel goes to KOVA with the
// channel's name first, every other one to the environment tool. KOVA answers
// each time request with the time it was offered.
TEST_P(SimulatorOnBusTest, KovaChannelSplitsTheSignalsBetweenKovaAndTheEnvironmentTool) {
    const std::string kova =
        "peer 42000 42001\nanswer 42101 none\n"
        "on received 42101 \"0.0000\" do reply 42101 \"0 0.0000 0\"\n"
        "on received 42101 \"60.0000\" do reply 42101 \"0 60.0000 0\"\n";
    ASSERT_NO_FATAL_FAILURE(startDrivenRun(kova));
    firstPrompt();
    BusTool environment(transport(), *broker);
    ASSERT_TRUE(environment.Join(27000, kToolId));
    const std::string bothStarted =
        "Handling of KOVA communication started\nHandling of SDL environment started\n\nCommand : ";
    EXPECT_EQ(command("Set-Trace 0"), "Default trace set to 0\n\nCommand : ");
    EXPECT_EQ(command("KOVA-Channel Speaker"), bothStarted);
    EXPECT_EQ(command("KOVA-Channel InputReceived"), bothStarted);
    // Listed already, by any case of its name: the list, newest first.
    EXPECT_EQ(command("KOVA-Channel speaker"), "Channel already in list: InputReceived Speaker\n\nCommand : ");
    // The start transitions; TimeUpdater's time goes to the environment tool.
    EXPECT_EQ(command("Proceed-To-Timer"), "\nCommand : ");
    const std::string from = std::to_string(simulator) + " 2";
    EXPECT_EQ(NextSignalText(environment), "iTimeToShow 0 0 " + from + " 0 0");
    // ActualAlarm:1 (record 5) sounds the buzzer at volume 2 on the Speaker
    // channel; a minute on, the time shows 0:01.
    EXPECT_EQ(command("Assign-Value (ActualAlarm) BuzzerIsOn true"),
              "Value assigned\nBuzzerIsOn (boolean) = true\n\nCommand : ");
    EXPECT_EQ(command("Output-To sBuzzerVolume 2 InputMan"),
              "Signal sBuzzerVolume was sent to InputMan:1 from env:1\n\nCommand : ");
    EXPECT_EQ(command("Proceed-To-Timer"), "\nCommand : ");
    EXPECT_EQ(NextSignalText(environment), "iTimeToShow 0 0 " + from + " 0 1");
    EXPECT_EQ(dataTo(42001, 42103),
              std::vector<std::string>{Logged("Speaker aBuzzerOn 0 0 " + std::to_string(simulator) + " 5 2")});
    // The broadcasts reach KOVA too, as every client: only the two times.
    EXPECT_EQ(dataTo(42001, 26001), (std::vector<std::string>{Logged("iTimeToShow 0 0 " + from + " 0 0"),
                                                              Logged("iTimeToShow 0 0 " + from + " 0 1")}));
    EXPECT_TRUE(exitDrivenRun());
}

}  // namespace
