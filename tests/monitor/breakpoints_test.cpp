// Breakpoints on the Wakeminder system: the patterns of output and transition
// breakpoints with their countdowns, graphical breakpoints, variable
// breakpoints that change or vanish, the breakpoint commands with their exact
// texts, and the breakpoints file read back by Include-File.
#include <gtest/gtest.h>

#include <string>

#include "input_fixture.h"
#include "model/wakeminder.h"
#include "monitor/input/monitor_io.h"
#include "monitor/interpreter/command_table.h"
#include "monitor/interpreter/monitor.h"
#include "monitor/scope/scope.h"
#include "monitor/trace/breakpoints.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/value_writer.h"

namespace {

using ::testing::PrintToString;
using wmtest::Instance;
using wmtest::Printed;
using wmtest::SelfOf;

// Leaves the reference open after the file name; the argument supplies the rest from "(1)," to the
// closing parenthesis and has to be a string literal.
#define TU_REF(rest) "#KMTREF(SDL," WAKEMINDER_DIAGRAM_DIR "TimeUpdater.spr" rest

// The breakpoint lists and the scope are global, so the fixture resets both before and after a
// test. Otherwise a breakpoint left by one test would change the counts and printed texts of the
// next.
class BreakpointTest : public InputTest {
protected:
    // The base fixture goes first. The scope is then TimeUpdater, which is why the tests can name
    // Minute or Hour without saying whose variable it is.
    void SetUp() override {
        InputTest::SetUp();
        xClearBreakpoints();
        MonitorScope = {Instance(TimeUpdaterNode), nullptr, nullptr};
    }
    // Undoes the set-up in reverse: breakpoints and scope go before the base fixture is torn down.
    void TearDown() override {
        xClearBreakpoints();
        MonitorScope = {nullptr, nullptr, nullptr};
        InputTest::TearDown();
    }

    // Executes the command lines as the monitor's command loop does, with the
    // lines of the command files they include; what they print.
    static std::string Run(const std::string& lines) {
        // The input is queued before the capture starts, so the captured text holds just what the
        // commands print.
        Feed(lines);
        return Printed([] {
            std::string text;
            // The second condition keeps the loop going after Include-File: the fed line is then
            // used up, but the lines of the file are still to be read.
            while (!xCommandLineUsedUp() || xReadingIncludeFile()) {
                const MonitorTokenCode token = xMonNextToken(text);
                // An empty token does not end the loop. That is left to the loop condition, which
                // knows whether more input is waiting.
                if (token == xTokEndOfLine || token == xTokEndOfInput) continue;
                const CommandNode* const command = xLookupCommand(text, token, MonitorRun.CommandTableRoot);
                // An unknown command is passed over here without a message; the rest of its line
                // is still dropped below.
                if (command != nullptr) xExecuteCommand(command, text);
                // Drops what the command left unread, so that surplus arguments are not taken for
                // the next command. A ';' ends the skipping as a newline does, and what follows it
                // is read as a new command in the next round.
                while (!xCommandLineUsedUp()) {
                    const int c = xMonGetChar();
                    if (c == ';' || c == '\n' || c == -1) break;
                }
            }
        });
    }

    // What is left to read of the current command line.
    static std::string UnreadLine() { return MonitorIo.Cursor; }
};

// A process number one above our own marks an instance of another program; the 7 is arbitrary. The
// output patterns count such a partner as the environment.
PId ForeignPId() { return {xOwnProcessNumber() + 1, 7}; }

// ---------------------------------------------------------------------------
// Output patterns.

struct OutputCase {
    const char* Name;
    // The pattern.
    SignalNode* Signal;
    // Null leaves the receiver open, and kEnv asks for the environment.
    ProcessNode* ReceiverProcess;
    // Zero stands for any instance; real instances are counted from 1.
    i32 ReceiverInstanceNo;
    ProcessNode* SenderProcess;
    i32 SenderInstanceNo;
    // The signal.
    SignalNode* Node;
    // Functions and not values, because the table is built before a fixture has set up the system,
    // when the instances have no PId to read yet.
    PId (*Receiver)();
    PId (*Sender)();
    int Matches;
};

void PrintTo(const OutputCase& c, std::ostream* out) {
    // Takes the common SymbolNode type, so one lambda names signals and processes alike, and shows
    // a null pattern field as "any".
    const auto name = [](const SymbolNode* node) { return node != nullptr ? node->Name : "any"; };
    *out << "{pattern " << name(c.Signal) << " to " << name(c.ReceiverProcess) << ":" << c.ReceiverInstanceNo
         << " from " << name(c.SenderProcess) << ":" << c.SenderInstanceNo << ", signal " << c.Node->Name
         << ", matches " << c.Matches << "}";
}

PId TimeUpdaterPId() { return SelfOf(TimeUpdaterNode); }
PId AlarmManPId() { return SelfOf(AlarmManNode); }
PId Environment() { return EnvPId; }
PId Null() { return NullPId; }

// Joins the breakpoint fixture with the table row, so the PId functions run when the system is
// already set up.
class OutputPatternTest : public BreakpointTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(OutputPatternTest, Matches) {
    const OutputCase& c = GetParam();
    // Zeroing matters for the fields not set below: with N and the countdown at 0, the pattern
    // fires at its first match and the result shows the matching alone.
    OutputBreakpointRec pattern{};
    pattern.Signal = c.Signal;
    pattern.ReceiverProcess = c.ReceiverProcess;
    pattern.ReceiverInstanceNo = c.ReceiverInstanceNo;
    pattern.SenderProcess = c.SenderProcess;
    pattern.SenderInstanceNo = c.SenderInstanceNo;
    // The receiver comes before the sender. Both are PIds, so swapping them would still compile.
    SignalRec signal = wmtest::Plain(*c.Node, c.Receiver(), c.Sender());
    EXPECT_EQ(xMatchOutputBreakpoint(pattern, &signal), c.Matches);
}

ProcessNode* const kEnv = &xEnvProcessNode;

// Null partners are treated differently on the two sides. A null receiver counts as the
// environment, so the kEnv pattern matches it. A null sender satisfies whatever sender is asked
// for: InputMan:3 gives 1 although InputMan sent nothing.
INSTANTIATE_TEST_SUITE_P(Patterns, OutputPatternTest,
                         ::testing::Values(
                             // name, signal, receiver, instance, sender, instance; signal, receiver, sender; matches
                             OutputCase{"AnyMatchesAll", nullptr, nullptr, 0, nullptr, 0, &iTimeToAlarmNode,
                                        AlarmManPId, TimeUpdaterPId, 1},
                             OutputCase{"OtherSignal", &iTimeToShowNode, nullptr, 0, nullptr, 0, &iTimeToAlarmNode,
                                        AlarmManPId, TimeUpdaterPId, 0},
                             OutputCase{"Receiver", nullptr, &AlarmManNode, 1, nullptr, 0, &iTimeToAlarmNode,
                                        AlarmManPId, TimeUpdaterPId, 1},
                             OutputCase{"OtherReceiverInstance", nullptr, &AlarmManNode, 2, nullptr, 0,
                                        &iTimeToAlarmNode, AlarmManPId, TimeUpdaterPId, 0},
                             OutputCase{"OtherReceiver", nullptr, &InputManNode, 0, nullptr, 0, &iTimeToAlarmNode,
                                        AlarmManPId, TimeUpdaterPId, 0},
                             OutputCase{"EnvironmentReceiver", nullptr, kEnv, 0, nullptr, 0, &iTimeToShowNode,
                                        Environment, TimeUpdaterPId, 1},
                             OutputCase{"ForeignReceiverIsEnvironment", nullptr, kEnv, 0, nullptr, 0, &iTimeToShowNode,
                                        ForeignPId, TimeUpdaterPId, 1},
                             OutputCase{"NullReceiverIsEnvironment", nullptr, kEnv, 0, nullptr, 0, &iTimeToShowNode,
                                        Null, TimeUpdaterPId, 1},
                             OutputCase{"Sender", nullptr, nullptr, 0, &TimeUpdaterNode, 1, &iTimeToShowNode,
                                        Environment, TimeUpdaterPId, 1},
                             OutputCase{"OtherSender", nullptr, nullptr, 0, &InputManNode, 0, &iTimeToShowNode,
                                        Environment, TimeUpdaterPId, 0},
                             OutputCase{"ForeignSenderIsEnvironment", nullptr, nullptr, 0, kEnv, 0,
                                        &bMinButtonPressedNode, TimeUpdaterPId, ForeignPId, 1},
                             OutputCase{"NullSenderMatchesAnySender", nullptr, nullptr, 0, &InputManNode, 3,
                                        &bMinButtonPressedNode, TimeUpdaterPId, Null, 1}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------
// Countdowns: N 0 and 1 fire at every match, N 3 at the 3rd, 6th, ... match.

struct CountdownCase {
    // Used both as the period and as the starting countdown.
    i32 N;
    const char* Fired;  // one character per match: 1 fired, 0 not
};

void PrintTo(const CountdownCase& c, std::ostream* out) {
    *out << "{N " << c.N << ", fired " << PrintToString(c.Fired) << "}";
}

class CountdownTest : public BreakpointTest, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(CountdownTest, FiresAtEveryNthMatch) {
    OutputBreakpointRec pattern{};
    // Both fields have to be set: the countdown is what is counted down, and N is what it starts
    // again from.
    pattern.N = pattern.Countdown = GetParam().N;
    SignalRec signal = wmtest::Plain(iTimeToAlarmNode, SelfOf(AlarmManNode), SelfOf(TimeUpdaterNode));
    std::string fired;
    // Seven matches of one pattern object, so the countdown carries over. With N 3 it goes 3, 2, 1
    // and fires at the third match, starts over and fires at the sixth, giving 0010010. The
    // seventh match shows that counting resumes after a hit.
    for (int match = 0; match < 7; ++match) fired += xMatchOutputBreakpoint(pattern, &signal) ? '1' : '0';
    EXPECT_EQ(fired, GetParam().Fired);
}

INSTANTIATE_TEST_SUITE_P(Counts, CountdownTest,
                         ::testing::Values(CountdownCase{0, "1111111"}, CountdownCase{1, "1111111"},
                                           CountdownCase{2, "0101010"}, CountdownCase{3, "0010010"}));

// ---------------------------------------------------------------------------
// Transition patterns, on TimeUpdater about to consume its timer signal.

class TransitionPatternTest : public BreakpointTest {
protected:
    // The tests work on a copy of the live instance, so changing its state or signal leaves the
    // running system alone. The copy keeps its PId and is therefore still recognised as
    // TimeUpdater:1.
    void SetUp() override {
        BreakpointTest::SetUp();
        instance_ = *Instance(TimeUpdaterNode);
        // A timer signal comes from the process that set it, so receiver and sender are the same
        // PId.
        timer_ = wmtest::Plain(waitMinuteTimerNode, instance_.Self, instance_.Self);
        // Points into the fixture, so the signal lives as long as the instance that refers to it.
        instance_.Signal = &timer_;
    }
    // The pattern: process and instance, service, state, input, sender and instance.
    int Matches(ProcessNode* process, i32 instanceNo, ServiceNode* service, StateNode* state, SignalNode* input,
                ProcessNode* sender, i32 senderInstanceNo) {
        // A new pattern for each call, with N and the countdown at 0, so no call is affected by
        // the matches counted in an earlier one.
        TransitionBreakpointRec pattern{};
        pattern.Process = process;
        pattern.InstanceNo = instanceNo;
        pattern.Service = service;
        pattern.State = state;
        pattern.Input = input;
        pattern.SenderProcess = sender;
        pattern.SenderInstanceNo = senderInstanceNo;
        return xMatchTransitionBreakpoint(pattern, &instance_);
    }

    ProcessInstance instance_{};
    SignalRec timer_{};
};

// Begins with the empty pattern, which matches, then shows fields that fit and fields that do not.
// Since the other fields stay open, a 0 can be blamed on the field given: TimeUpdater:1 matches
// and TimeUpdater:2 does not.
TEST_F(TransitionPatternTest, EachFieldNarrowsTheMatch) {
    EXPECT_EQ(Matches(nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0), 1);
    EXPECT_EQ(Matches(&TimeUpdaterNode, 1, nullptr, nullptr, nullptr, nullptr, 0), 1);
    EXPECT_EQ(Matches(&TimeUpdaterNode, 2, nullptr, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(Matches(&AlarmManNode, 0, nullptr, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(Matches(nullptr, 0, nullptr, &WaitForTimeUpdateState, &waitMinuteTimerNode, nullptr, 0), 1);
    EXPECT_EQ(Matches(nullptr, 0, nullptr, &AlarmIdleState, nullptr, nullptr, 0), 0);
    EXPECT_EQ(Matches(nullptr, 0, nullptr, nullptr, &bMinButtonPressedNode, nullptr, 0), 0);
    EXPECT_EQ(Matches(nullptr, 0, nullptr, nullptr, nullptr, &TimeUpdaterNode, 1), 1);
    EXPECT_EQ(Matches(nullptr, 0, nullptr, nullptr, nullptr, &InputManNode, 0), 0);
}

TEST_F(TransitionPatternTest, AServiceIsRequiredWhenOneIsAsked) {
    // The service needs no content: TimeUpdater is not running one, so asking for a service is
    // enough to rule out the match.
    ServiceNode service{};
    EXPECT_EQ(Matches(nullptr, 0, &service, nullptr, nullptr, nullptr, 0), 0);
}

TEST_F(TransitionPatternTest, TheStartTransitionIsInTheStartState) {
    // State number 0 is the start state, which the pattern names through xStartStateNode.
    instance_.State = 0;
    // The startup signal has a null sender here, so the pattern's InputMan:2 does not prevent the
    // match, just as with the output patterns.
    SignalRec startup = wmtest::Plain(TimeUpdaterStartup, instance_.Self, NullPId);
    instance_.Signal = &startup;
    EXPECT_EQ(Matches(nullptr, 0, nullptr, &xStartStateNode, nullptr, &InputManNode, 2), 1);
    EXPECT_EQ(Matches(nullptr, 0, nullptr, &WaitForTimeUpdateState, nullptr, nullptr, 0), 0);
}

// The first breakpoint that fires ends the scan: a later one that matches as
// well keeps its countdown; one that only counts down lets the scan go on.
TEST_F(TransitionPatternTest, OnlyTheFirstBreakpointThatFiresCounts) {
    TransitionBreakpointRec countsDown{};
    // With 2 left, this first match counts down to 1 without firing, and the scan reaches the next
    // breakpoint.
    countsDown.Countdown = countsDown.N = 2;
    TransitionBreakpointRec fires{};
    // N stays 0, so this one fires at once.
    fires.Command = "List-Ready-Queue";
    TransitionBreakpointRec later{};
    // Would drop to 2 if the scan reached it; it has to stay at 3.
    later.Countdown = later.N = 3;
    BreakpointLists.TransitionBreakpoints = {countsDown, fires, later};
    EXPECT_EQ(Printed([this] { EXPECT_EQ(xCheckTransitionBreakpoints(&instance_), 1); }),
              "\nBreakpoint matched by transition\n");
    EXPECT_EQ(BreakpointLists.TransitionBreakpoints[0].Countdown, 1);
    EXPECT_EQ(BreakpointLists.TransitionBreakpoints[2].Countdown, 3);
    // A breakpoint's command is not run by the check itself. It is placed in the monitor's input
    // with a newline added, as if it had been typed.
    EXPECT_EQ(UnreadLine(), "List-Ready-Queue\n");
}

TEST_F(BreakpointTest, OnlyTheFirstOutputBreakpointFires) {
    OutputBreakpointRec first{};
    first.Signal = &iTimeToShowNode;
    OutputBreakpointRec second{};
    // Left without a signal, so this pattern would match as well. Its countdown of 2 reveals
    // whether it was examined.
    second.Countdown = second.N = 2;
    BreakpointLists.OutputBreakpoints = {first, second};
    SignalRec signal = wmtest::Plain(iTimeToShowNode, EnvPId, SelfOf(TimeUpdaterNode));
    EXPECT_EQ(Printed([&] { EXPECT_EQ(xCheckOutputBreakpoints(&signal), 1); }),
              "\nBreakpoint matched by output of iTimeToShow\n");
    EXPECT_EQ(BreakpointLists.OutputBreakpoints[1].Countdown, 2);
    // A breakpoint that fires without a command leaves nothing for the monitor to read.
    EXPECT_EQ(UnreadLine(), "") << "no command";
}

// ---------------------------------------------------------------------------
// Graphical breakpoints name the unit whose code runs.

TEST_F(BreakpointTest, GraphicalBreakpointNeedsItsUnitAndSymbol) {
    // The record holds the reference text, the unit, the symbol number and the command. Both
    // records carry the text 122, so the differing results come from unit and number alone: symbol
    // 5 of AlarmMan is not symbol 5 of TimeUpdater.
    const AtBreakpointRec atFive{"122", &TimeUpdaterNode, 5, ""};
    const AtBreakpointRec inAlarmMan{"122", &AlarmManNode, 5, ""};
    EXPECT_EQ(xMatchGraphicalBreakpoint(atFive, Instance(TimeUpdaterNode), 5), 1);
    EXPECT_EQ(xMatchGraphicalBreakpoint(atFive, Instance(TimeUpdaterNode), 6), 0);
    EXPECT_EQ(xMatchGraphicalBreakpoint(inAlarmMan, Instance(TimeUpdaterNode), 5), 0);
    EXPECT_EQ(xMatchGraphicalBreakpoint(inAlarmMan, Instance(AlarmManNode), 5), 1);
}

// ---------------------------------------------------------------------------
// Variable breakpoints.

VariableBreakpointRec OnVariable(ProcessNode& process, VariableNode& variable, const std::string& command = "") {
    ProcessInstance* const instance = Instance(process);
    // Bound to the process itself, with no frame, procedure or service. The PId is stored beside
    // the instance pointer, so a later check can tell whether the owner still exists.
    VariableBreakpointRec breakpoint{instance, nullptr, nullptr, nullptr, 0, instance->Self, &variable, "", command};
    // Set last, because the value is read through the other fields of the record. As the text is
    // current, a check finds no change until the variable or this text is altered.
    breakpoint.OldValue = xVariableBreakpointValue(breakpoint);
    return breakpoint;
}

TEST_F(BreakpointTest, AChangedValueIsReportedOnce) {
    BreakpointLists.VariableBreakpoints.push_back(OnVariable(TimeUpdaterNode, TimeUpdater_Minute));
    // The test fakes a change by altering the remembered text instead of the variable, which is
    // still 0.
    BreakpointLists.VariableBreakpoints.back().OldValue = "5";
    EXPECT_EQ(Printed([] { EXPECT_EQ(xCheckVariableBreakpoints(), 1); }),
              "\nBreakpoint matched by variable change.\nOld value = 5\nNew value Minute (integer) = 0\n");
    // Reporting a change also stores the new text, so the second check compares 0 with 0 and stays
    // silent.
    EXPECT_EQ(BreakpointLists.VariableBreakpoints.back().OldValue, "0");
    EXPECT_EQ(Printed([] { EXPECT_EQ(xCheckVariableBreakpoints(), 0); }), "");
}

// What is compared is the written text and not the stored value: ActivateAlarm keeps its value,
// but switching the notation writes it differently and so counts as a change.
TEST_F(BreakpointTest, AnotherNotationIsAChange) {
    BreakpointLists.VariableBreakpoints.push_back(OnVariable(ActualAlarmNode, ActualAlarm_ActivateAlarm));
    const std::string sdl = BreakpointLists.VariableBreakpoints.back().OldValue;
    WriterModes.Asn1Notation = 1;
    const std::string asn1 = xVariableBreakpointValue(BreakpointLists.VariableBreakpoints.back());
    // Has to run while ASN.1 notation is on, since the check writes the current value in whichever
    // notation is set.
    const std::string printed = Printed([] { EXPECT_EQ(xCheckVariableBreakpoints(), 1); });
    // The mode is global and is put back before the assertion, which would leave the test on
    // failure and pass the mode on to later tests.
    WriterModes.Asn1Notation = 0;
    // If the two notations gave the same text, there would be no change to detect and the
    // comparison below would mean nothing.
    ASSERT_NE(sdl, asn1);
    EXPECT_EQ(printed, "\nBreakpoint matched by variable change.\nOld value = " + sdl +
                           "\nNew value ActivateAlarm (boolean) = " + asn1 + "\n");
}

TEST_F(BreakpointTest, OnlyTheLastCommandOfASimultaneousChangeRuns) {
    BreakpointLists.VariableBreakpoints.push_back(
        OnVariable(TimeUpdaterNode, TimeUpdater_Hour, "Examine-Variable Hour"));
    BreakpointLists.VariableBreakpoints.push_back(
        OnVariable(TimeUpdaterNode, TimeUpdater_Minute, "Examine-Variable Minute"));
    // Makes both variables differ in the same check, so two commands compete for the input line.
    BreakpointLists.VariableBreakpoints[0].OldValue = BreakpointLists.VariableBreakpoints[1].OldValue = "7";
    EXPECT_EQ(Printed([] { EXPECT_EQ(xCheckVariableBreakpoints(), 1); }),
              "\nBreakpoint matched by variable change.\nOld value = 7\nNew value Hour (integer) = 0\n"
              "\nBreakpoint matched by variable change.\nOld value = 7\nNew value Minute (integer) = 0\n");
    // Both changes are printed, but the second command replaces the first instead of being added
    // to it.
    EXPECT_EQ(UnreadLine(), "Examine-Variable Minute\n");
}

// A breakpoint whose instance, frame or service is gone reports it, is
// removed and counts as fired; the later breakpoints are still examined.
TEST_F(BreakpointTest, VanishedOwnersAreReportedAndRemoved) {
    // The procedure frame and the service are made by hand and belong to no live instance. To the
    // check they look like ones that have ended.
    ProcedureNode procedure{};
    procedure.Kind = xProcedureEC;
    procedure.Name = "Clamp";
    ProcedureInstance frame{};
    frame.Node = &procedure;
    ServiceNode serviceNode{};
    serviceNode.Kind = xServiceEC;
    serviceNode.Name = "Chime";
    ServiceInstance service{};
    service.ServiceNode = &serviceNode;

    VariableBreakpointRec stopped = OnVariable(TimeUpdaterNode, TimeUpdater_Hour, "Now");
    // Our own process number with an instance number that is not in use: the instance pointer is
    // still set, but the owner no longer exists and is printed as null.
    stopped.OwnerPId = {xOwnProcessNumber(), 99999};
    VariableBreakpointRec inFrame = OnVariable(TimeUpdaterNode, TimeUpdater_Hour);
    inFrame.Frame = &frame;
    inFrame.Procedure = &procedure;
    // Tells several calls of one procedure apart and appears in the message as Clamp:2.
    inFrame.FrameNumber = 2;
    VariableBreakpointRec inService = OnVariable(TimeUpdaterNode, TimeUpdater_Minute);
    inService.Service = &service;
    BreakpointLists.VariableBreakpoints = {stopped, inFrame, inService,
                                           OnVariable(TimeUpdaterNode, TimeUpdater_Minute)};
    // A real change placed behind the three vanished owners shows that removing entries during the
    // scan does not make it skip the next one.
    BreakpointLists.VariableBreakpoints.back().OldValue = "3";

    EXPECT_EQ(Printed([] { EXPECT_EQ(xCheckVariableBreakpoints(), 1); }),
              "\nBreakpoint variable null Hour no longer exists\nBreakpoint removed\nBreakpoint command: \"Now\"\n"
              "\nBreakpoint variable TimeUpdater:1 Hour in procedure Clamp:2 no longer exists\nBreakpoint removed\n"
              "\nBreakpoint variable TimeUpdater:1 Minute in service Chime no longer exists\nBreakpoint removed\n"
              "\nBreakpoint matched by variable change.\nOld value = 3\nNew value Minute (integer) = 0\n");
    // Three of the four entries are gone, and the one with the ordinary change stays defined.
    EXPECT_EQ(BreakpointLists.VariableBreakpoints.size(), 1u);
    // The command of the removed breakpoint is still handed to the monitor. The later breakpoints
    // have no command, so they do not replace it.
    EXPECT_EQ(UnreadLine(), "Now\n");
}

// ---------------------------------------------------------------------------
// Commands.

struct CommandCase {
    const char* Name;
    // May hold several lines, including the answers to prompts.
    const char* Input;
    // The complete output of the commands, prompts included, so a changed blank or newline fails
    // the row.
    const char* Printed;
    int Defined;  // breakpoints defined afterwards
};

void PrintTo(const CommandCase& c, std::ostream* out) {
    *out << "{" << PrintToString(c.Input) << ", printed " << PrintToString(c.Printed) << ", defined " << c.Defined
         << "}";
}

class BreakpointCommandTest : public BreakpointTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(BreakpointCommandTest, PrintsAndDefines) {
    EXPECT_EQ(Run(GetParam().Input), GetParam().Printed);
    // The count covers the different kinds together: one output and one graphical breakpoint give
    // 2.
    EXPECT_EQ(xBreakpointCount(), GetParam().Defined);
}

// In the answers, '-' accepts the default and '[' gives up without defining anything. A line that
// ends early makes the command prompt: the nine empty lines after Breakpoint-Transition answer its
// nine prompts. In RemoveAtCounts, breakpoints set with the short reference 122 are removed by the
// full reference of the same symbol, so removal goes by symbol and not by text. That accounts for
// 0, then 1, then 2 removed.
INSTANTIATE_TEST_SUITE_P(
    Commands, BreakpointCommandTest,
    ::testing::Values(
        CommandCase{"ListEmpty", "List-Breakpoints\n", "No breakpoints defined\n", 0},
        CommandCase{"RemoveAllEmpty", "Remove-All-Breakpoints\n", "No breakpoints defined\n", 0},
        CommandCase{"SaveEmpty", "Save-Breakpoints x.com\n", "No breakpoints defined\n", 0},
        CommandCase{"RemoveEmpty", "Remove-Breakpoint 1\n", "No breakpoint defined\n", 0},
        CommandCase{"ShowEmpty", "Show-Breakpoint 1\n", "No graphical breakpoint defined\n", 0},
        CommandCase{"RemoveAtEmpty", "Remove-At 116\n", "No graphical breakpoint defined\n", 0},
        CommandCase{"At", "Breakpoint-At 116 -\n",
                    "\nNew breakpoint at : 116\nObject            : Process TimeUpdater\n"
                    "Symbol type       : START\n",
                    1},
        CommandCase{"AtPromptsForTheCommand", "Breakpoint-At " TU_REF("(1),122(60,20),1,1)") "\n\n",
                    "Breakpoint command : \nNew breakpoint at : " TU_REF(
                        "(1),122(60,20),1,1)") "\n"
                                               "Object            : Process TimeUpdater\nSymbol type       : TASK\n",
                    1},
        CommandCase{"AtAbandoned", "Breakpoint-At " TU_REF("(1),122(60,20),1,1)") " [\n", "", 0},
        CommandCase{"AtNotFound", "Breakpoint-At 4242 -\n", "No symbol with given KMT reference was found\n", 0},
        CommandCase{"Transition", "Breakpoint-Transition TimeUpdater 1 - Wait waitM env 1 2 -\n",
                    "New breakpoint defined\n", 1},
        CommandCase{"TransitionPrompts", "Breakpoint-Transition\n\n\n\n\n\n\n\n\n\n",
                    "Process name : Instance number : Service name : State name : Input name : "
                    "Sender process name : Sender instance number : Stop at N:th time : Breakpoint command : "
                    "New breakpoint defined\n",
                    1},
        CommandCase{"TransitionUnknownName", "Breakpoint-Transition Clock\n", "Name was not found: Clock\n", 0},
        CommandCase{"TransitionBadNumber", "Breakpoint-Transition - 0\n", "Entry number may not be less than 1\n", 0},
        CommandCase{"TransitionAbandoned", "Breakpoint-Transition - - - - - - - - [\n", "", 0},
        CommandCase{"OutputPrompts", "Breakpoint-Output\n\n\n\n\n\n\n\n",
                    "Signal name  : Receiver process name : Receiver instance number : Sender process name : "
                    "Sender instance number : Stop at N:th time : Breakpoint command : New breakpoint defined\n",
                    1},
        CommandCase{"OutputNotANumber", "Breakpoint-Output iTimeToShow env x\n", "Illegal input for instance number\n",
                    0},
        CommandCase{"Variable", "Breakpoint-Variable Minute -\n", "New breakpoint on variable Minute (integer) = 0\n",
                    1},
        CommandCase{"VariableInParentheses", "Breakpoint-Variable (AlarmMan) AlarmHour -\n",
                    "New breakpoint on variable AlarmHour (integer) = 0\n", 1},
        CommandCase{"VariableNotFound", "Breakpoint-Variable Second -\n", "Name was not found: Second\n", 0},
        CommandCase{"VariableNoName", "Breakpoint-Variable ; Now\n", "No variable name found\n", 0},
        CommandCase{"RemoveAtCounts",
                    "Breakpoint-At 122 -\nBreakpoint-At 122 -\nBreakpoint-At 116 -\nRemove-At 200\n"
                    "Remove-At 116\nRemove-At " TU_REF("(1),122(60,20),1,1)") "\n",
                    "\nNew breakpoint at : 122\nObject            : Process TimeUpdater\nSymbol type       : TASK\n"
                    "\nNew breakpoint at : 122\nObject            : Process TimeUpdater\nSymbol type       : TASK\n"
                    "\nNew breakpoint at : 116\nObject            : Process TimeUpdater\nSymbol type       : START\n"
                    "\nNOTE! Found another symbol (TASK) matching the KMT reference\n\n0 breakpoints removed\n"
                    "\n1 breakpoint removed\n\n2 breakpoints removed\n",
                    0},
        CommandCase{"RemoveTheOnlyOneWithAnEmptyAnswer", "Breakpoint-Output - - - - - - -\nRemove-Breakpoint\n",
                    "New breakpoint defined\nBreakpoint was removed\n", 0},
        CommandCase{"RemoveOutOfRange", "Breakpoint-Output - - - - - - -\nBreakpoint-At 116 -\nRemove-Breakpoint 3\n",
                    "New breakpoint defined\n\nNew breakpoint at : 116\nObject            : Process TimeUpdater\n"
                    "Symbol type       : START\nEntry number too large\n",
                    2},
        CommandCase{"RemoveAll", "Breakpoint-Output - - - - - - -\nBreakpoint-At 116 -\nRemove-All-Breakpoints\n",
                    "New breakpoint defined\n\nNew breakpoint at : 116\nObject            : Process TimeUpdater\n"
                    "Symbol type       : START\nAll breakpoints removed\n",
                    0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(BreakpointTest, BreakpointVariableKeepsTheScope) {
    // The name in parentheses directs the search to AlarmMan for this one command.
    Run("Breakpoint-Variable (AlarmMan) AlarmHour -\n");
    EXPECT_EQ(MonitorScope.Instance, Instance(TimeUpdaterNode));
}

TEST_F(BreakpointTest, BreakpointVariableWithoutScope) {
    // Takes away the scope set by the fixture, so the name Minute has nowhere to be looked up.
    MonitorScope = {nullptr, nullptr, nullptr};
    EXPECT_EQ(Run("Breakpoint-Variable Minute -\n"), "No scope is set\n");
    EXPECT_EQ(xBreakpointCount(), 0);
}

TEST_F(BreakpointTest, TheCommandIsTheRestOfTheLine) {
    // After the count of 3 the remainder belongs to the breakpoint's command, including the ';'
    // that would otherwise separate two commands.
    Run("Breakpoint-Output iTimeToShow - - - - 3 Examine-Variable Minute; Now\n");
    ASSERT_EQ(BreakpointLists.OutputBreakpoints.size(), 1u);
    EXPECT_EQ(BreakpointLists.OutputBreakpoints[0].Command, "Examine-Variable Minute; Now");
    // A new breakpoint starts with its full count.
    EXPECT_EQ(BreakpointLists.OutputBreakpoints[0].Countdown, 3);
}

// Holds three graphical breakpoints and one of each other kind. The first names no command on its
// own line, so the following line answers the prompt and becomes its command.
constexpr const char* kDefinitions =
    "Breakpoint-At 200\nExamine-Variable Hour\n"
    "Breakpoint-At 116 -\n"
    "Breakpoint-At " TU_REF("(1),200(110,145),2,1)") " Examine-Variable Minute; Now\n"
    "Breakpoint-Variable (AlarmMan) AlarmMinute Examine-Variable AlarmHour\n"
    "Breakpoint-Transition TimeUpdater - - WaitForTimeUpdate waitMinuteTimer - - 3 List-Ready-Queue\n"
    "Breakpoint-Output iTimeToShow env 1 TimeUpdater - 2 -\n";

// The numbers run through the kinds without starting over: 1 to 3 graphical, then variable,
// transition and output. Open fields read "any", a missing command has no line, and a count is
// shown with what remains of it.
constexpr const char* kListing =
    "\n1\nKMT reference   : 200\nObject          : Process TimeUpdater\nSymbol type     : TASK\n"
    "Command         : Examine-Variable Hour\n"
    "\n2\nKMT reference   : 116\nObject          : Process TimeUpdater\nSymbol type     : START\n"
    "\n3\nKMT reference   : " TU_REF("(1),200(110,145),2,1)") "\nObject          : Process TimeUpdater\n"
    "Symbol type     : TASK\nCommand         : Examine-Variable Minute; Now\n"
    "\n4\nVariable       : AlarmMinute\nPId            : AlarmMan:1\nCurrent value  : 0\n"
    "Command        : Examine-Variable AlarmHour\n"
    "\n5\nProcess name    : TimeUpdater\nInstance        : any\nService name    : any\n"
    "State           : WaitForTimeUpdate\nInput           : waitMinuteTimer\nSender name     : any\n"
    "Sender instance : any\nStop after      : 3 (remains 3)\nCommand         : List-Ready-Queue\n"
    "\n6\nSignal name       : iTimeToShow\nReceiver name     : env\nReceiver instance : 1\n"
    "Sender name       : TimeUpdater\nSender instance   : any\nStop after        : 2 (remains 2)\n";

TEST_F(BreakpointTest, ListShowsEveryKind) {
    Run(kDefinitions);
    EXPECT_EQ(Run("List-Breakpoints\n"), kListing);
    // Takes the number from the common list, so 3 selects the third graphical breakpoint.
    EXPECT_EQ(Run("Show-Breakpoint 3\n"), "\n3\nKMT reference   : " TU_REF("(1),200(110,145),2,1)") "\n"
                                          "Object          : Process TimeUpdater\nSymbol type     : TASK\n"
                                          "Command         : Examine-Variable Minute; Now\n");
}

TEST_F(BreakpointTest, SavedBreakpointsComeBackWithTheirCommands) {
    Run(kDefinitions);
    // Creates an empty file to obtain a usable path; the save then replaces its content.
    const std::string path = WriteFile("breakpoints.com", "");
    EXPECT_EQ(Run("Save-Breakpoints " + path + "\n"), "Breakpoints saved on file " + path + "\n");
    // The same lines as the definitions except for the variable, which is saved without its
    // (AlarmMan). Reading it back therefore depends on the scope at that time.
    EXPECT_EQ(ReadFile(path),
              "Breakpoint-At 200\nExamine-Variable Hour\n"
              "Breakpoint-At 116 -\n"
              "Breakpoint-At " TU_REF("(1),200(110,145),2,1)") " Examine-Variable Minute; Now\n"
              "Breakpoint-Variable AlarmMinute Examine-Variable AlarmHour\n"
              "Breakpoint-Transition TimeUpdater - - WaitForTimeUpdate waitMinuteTimer - - 3 List-Ready-Queue\n"
              "Breakpoint-Output iTimeToShow env 1 TimeUpdater - 2 -\n");
    // Without this, the breakpoints read from the file would be added to the old ones and the
    // listing would show both sets.
    Run("Remove-All-Breakpoints\n");
    // AlarmMinute is saved as a bare name, so the scope has to be its process before the file is
    // read. The short references 200 and 116 still lead to TimeUpdater.
    MonitorScope = {Instance(AlarmManNode), nullptr, nullptr};
    Run("Include-File " + path + "\n");
    EXPECT_EQ(Run("List-Breakpoints\n"), kListing);
}

TEST_F(BreakpointTest, AReferenceEndingInMinusKeepsItsCommand) {
    Run("Breakpoint-At 116-x\nNow\n");
    const std::string path = WriteFile("minus.com", "");
    Run("Save-Breakpoints " + path + "\n");
    EXPECT_EQ(ReadFile(path), "Breakpoint-At 116-x\nNow\n");
    // Set directly in the record to get a reference whose last character is the minus, which in a
    // command line also means "no command".
    BreakpointLists.AtBreakpoints[0].Reference = "116-";
    Run("Save-Breakpoints " + path + "\n");
    // The saved line has a blank after the minus, so it does not end in the minus itself. The
    // command follows on the next line.
    EXPECT_EQ(ReadFile(path), "Breakpoint-At 116- \nNow\n");
    Run("Remove-All-Breakpoints\nInclude-File " + path + "\n");
    // Asserted first, because the next lines index the list and would read past its end if nothing
    // had been defined.
    ASSERT_EQ(BreakpointLists.AtBreakpoints.size(), 1u);
    EXPECT_EQ(BreakpointLists.AtBreakpoints[0].Reference, "116-");
    EXPECT_EQ(BreakpointLists.AtBreakpoints[0].Command, "Now");
}

TEST_F(BreakpointTest, ASaveToAFileThatCannotBeMade) {
    // Needed to reach the file at all: with no breakpoints, the command stops earlier with "No
    // breakpoints defined".
    Run("Breakpoint-At 116 -\n");
    EXPECT_EQ(Run("Save-Breakpoints /no/such/dir/x.com\n"), "File /no/such/dir/x.com could not be created\n");
}

}  // namespace
