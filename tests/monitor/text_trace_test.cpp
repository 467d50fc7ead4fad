// The textual trace printers: their exact texts at the levels that open each
// part, the level-1 rule of outputs and the instance description.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "monitor/interpreter/monitor.h"
#include "monitor/scope/pid_text.h"
#include "monitor/scope/running_unit.h"
#include "monitor/trace/text_trace.h"
#include "monitor/trace/trace_levels.h"
#include "monitor_fixture.h"
#include "runtime/values/predefined.h"

namespace {

using ::testing::PrintToString;
using wmtest::CopyOf;
using wmtest::Instance;
using wmtest::MakeSignal;
using wmtest::Plain;
using wmtest::Printed;
using wmtest::SelfOf;

// TimeUpdater's minute timer, set by its start transition.
TimerRec* MinuteTimer() { return xTimerOf(xSignalOf(xQueues.TimerQueue->Sig.Link.Suc)); }

// Several tests below move xQueues.Now, which all of them share. TearDown sets it back to zero,
// because the texts expected elsewhere, such as "Now      : 0.0000", are written for a clock that
// has not moved.
class PrinterTest : public MonitorTest {
protected:
    void TearDown() override { xQueues.Now = {0, 0}; }
};

// ---------------------------------------------------------------------------
// Outputs.

struct OutputCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* Case;
    // Runs inside the test body, after the fixture is set up, so a row states only how it departs
    // from the starting levels. An empty lambda keeps the default of 4 with nothing set on any
    // unit.
    std::function<void()> Levels;
    SignalNode* Node;
    ProcessNode* From;  // NULL: the environment
    ProcessNode* To;    // NULL: the environment
    // Compared with the whole output, so an empty text means that no line at all may appear.
    const char* Expected;
};

// GoogleTest finds this overload by its argument type and uses it to describe a failing row. It
// writes "env" for a null process, as the printers do.
void PrintTo(const OutputCase& c, std::ostream* out) {
    *out << "{" << c.Node->Name << " from " << (c.From != nullptr ? c.From->Name : "env") << " to "
         << (c.To != nullptr ? c.To->Name : "env") << ", expected " << PrintToString(c.Expected) << "}";
}

class OutputTest : public PrinterTest, public ::testing::WithParamInterface<OutputCase> {};

// Each row sets its levels, builds a signal between its two ends and compares everything that
// xTraceOutput prints. A null end is turned into EnvPId, which prints as env:1.
TEST_P(OutputTest, PrintsTheLinesItsLevelsOpen) {
    const OutputCase& c = GetParam();
    c.Levels();
    // The record has the layout of iTimeToShowSignal in each row, while Node differs from row to
    // row. The rows that expect a parameter line use iTimeToShow or iTimeToAlarm, and both print
    // the two values as "7, 30". For the button and alarm signals no parameter line is expected,
    // although the values are stored.
    auto signal = MakeSignal<iTimeToShowSignal>(*c.Node, c.To != nullptr ? SelfOf(*c.To) : EnvPId,
                                                c.From != nullptr ? SelfOf(*c.From) : EnvPId);
    signal.Param1 = 7;
    signal.Param2 = 30;
    EXPECT_EQ(Printed([&] { xTraceOutput(&signal.Header); }), c.Expected);
}

// Two rules meet here. From level 3 of the sender the plain line opens, and at 6 the parameters
// follow. A unit at level 1 instead reports only signals that cross its border, in a line that
// also names the sender: WakeminderBlock at 1 is silent for TimeUpdater to AlarmMan, both inside
// it, but reports TimeUpdater to env together with the parameters. The rules are independent, so
// with the system at 1 and the default at 4 a signal from env gives both lines, the one with
// "from" first.
INSTANTIATE_TEST_SUITE_P(
    Levels, OutputTest,
    ::testing::Values(
        OutputCase{"local_at_4", [] {}, &iTimeToAlarmNode, &TimeUpdaterNode, &AlarmManNode,
                   "*   OUTPUT of iTimeToAlarm to AlarmMan:1\n"},
        OutputCase{"local_at_6", [] { DefaultTraceLevel = 6; }, &iTimeToAlarmNode, &TimeUpdaterNode, &AlarmManNode,
                   "*   OUTPUT of iTimeToAlarm to AlarmMan:1\n*      Parameter(s) : 7, 30\n"},
        OutputCase{"sender_level_decides", [] { DefaultTraceLevel = 0, TimeUpdaterNode.TraceLevel = 3; },
                   &iTimeToAlarmNode, &TimeUpdaterNode, &AlarmManNode, "*   OUTPUT of iTimeToAlarm to AlarmMan:1\n"},
        OutputCase{"to_environment_at_4", [] {}, &iTimeToShowNode, &TimeUpdaterNode, nullptr,
                   "*   OUTPUT of iTimeToShow to env:1\n"},
        OutputCase{"system_at_1_inside", [] { DefaultTraceLevel = 0, WakeminderSystem.TraceLevel = 1; },
                   &bMinButtonPressedNode, &InputManNode, &TimeUpdaterNode, ""},
        OutputCase{"system_at_1_to_environment", [] { DefaultTraceLevel = 0, WakeminderSystem.TraceLevel = 1; },
                   &iTimeToShowNode, &TimeUpdaterNode, nullptr,
                   "*   OUTPUT of iTimeToShow to env:1 from TimeUpdater:1\n*      Parameter(s) : 7, 30\n"},
        OutputCase{"system_at_1_from_environment", [] { DefaultTraceLevel = 0, WakeminderSystem.TraceLevel = 1; },
                   &bMinButtonPressedNode, nullptr, &InputManNode,
                   "*   OUTPUT of bMinButtonPressed to InputMan:1 from env:1\n"},
        OutputCase{"default_at_1_from_environment", [] { DefaultTraceLevel = 1; }, &bMinButtonPressedNode, nullptr,
                   &InputManNode, "*   OUTPUT of bMinButtonPressed to InputMan:1 from env:1\n"},
        OutputCase{"both_lines_at_default_4", [] { WakeminderSystem.TraceLevel = 1; }, &bMinButtonPressedNode, nullptr,
                   &InputManNode,
                   "*   OUTPUT of bMinButtonPressed to InputMan:1 from env:1\n"
                   "*   OUTPUT of bMinButtonPressed to InputMan:1\n"},
        OutputCase{"process_at_1_leaving", [] { DefaultTraceLevel = 0, InputManNode.TraceLevel = 1; },
                   &bMinButtonPressedNode, &InputManNode, &TimeUpdaterNode,
                   "*   OUTPUT of bMinButtonPressed to TimeUpdater:1 from InputMan:1\n"},
        OutputCase{"process_at_1_reached", [] { DefaultTraceLevel = 0, InputManNode.TraceLevel = 1; },
                   &bSoundActualAlarmNode, &AlarmManNode, &InputManNode,
                   "*   OUTPUT of bSoundActualAlarm to InputMan:1 from AlarmMan:1\n"},
        OutputCase{"process_at_1_elsewhere", [] { DefaultTraceLevel = 0, InputManNode.TraceLevel = 1; },
                   &iTimeToAlarmNode, &TimeUpdaterNode, &AlarmManNode, ""},
        OutputCase{"instance_at_1_leaving", [] { DefaultTraceLevel = 0, Instance(AlarmManNode)->TraceLevel = 1; },
                   &bSoundActualAlarmNode, &AlarmManNode, &ActualAlarmNode,
                   "*   OUTPUT of bSoundActualAlarm to ActualAlarm:1 from AlarmMan:1\n"},
        OutputCase{"block_at_1_inside", [] { DefaultTraceLevel = 0, WakeminderBlock.TraceLevel = 1; },
                   &iTimeToAlarmNode, &TimeUpdaterNode, &AlarmManNode, ""},
        OutputCase{"block_at_1_to_environment", [] { DefaultTraceLevel = 0, WakeminderBlock.TraceLevel = 1; },
                   &iTimeToShowNode, &TimeUpdaterNode, nullptr,
                   "*   OUTPUT of iTimeToShow to env:1 from TimeUpdater:1\n*      Parameter(s) : 7, 30\n"},
        OutputCase{"nothing_while_suppressed", [] { DefaultTraceLevel = 6, ++TraceSuppress; }, &iTimeToAlarmNode,
                   &TimeUpdaterNode, &AlarmManNode, ""}),
    [](const auto& info) { return std::string(info.param.Case); });

TEST_F(PrinterTest, OutputFromOutsideTheSimulator) {
    // Adding one to the simulator's own process number makes a PId that cannot belong to it,
    // whatever that number is in this run.
    const PId foreign = {xOwnProcessNumber() + 1, 7};
    // The text of a foreign PId comes from the same helper for the expected line, so the test
    // fixes the line around it and not the PId's own format.
    const std::string from = xPIdToText(&foreign);
    SignalRec signal = Plain(bMinButtonPressedNode, SelfOf(InputManNode), foreign);
    // There is no local sender whose level could be asked. The line opens at the default level of
    // 4 and differs from a local output by the blank line before it, the three stars and the
    // sender's name.
    EXPECT_EQ(Printed([&] { xTraceOutput(&signal); }),
              "\n*** OUTPUT of bMinButtonPressed to InputMan:1 from " + from + "\n");
    EXPECT_EQ(Printed([&] { xTraceImmediateNull(&signal); }), "");
    // The remark about the null transition needs level 5, so it was silent at 4 just above. It
    // keeps the "***" mark of the foreign output it belongs to.
    DefaultTraceLevel = 5;
    EXPECT_EQ(Printed([&] { xTraceImmediateNull(&signal); }),
              "***    The signal caused an immediate null transition\n");
}

// Here only the receiver is foreign. The line keeps the single star of a local output but adds
// "from ActualAlarm:1", which a plain output between two local processes at level 4 leaves out.
TEST_F(PrinterTest, OutputLeavingTheSimulatorNamesItsSender) {
    const PId foreign = {xOwnProcessNumber() + 1, 7};
    const std::string to = xPIdToText(&foreign);
    SignalRec signal = Plain(aRadioOnNode, foreign, SelfOf(ActualAlarmNode));
    EXPECT_EQ(Printed([&] { xTraceOutput(&signal); }), "*   OUTPUT of aRadioOn to " + to + " from ActualAlarm:1\n");
}

TEST_F(PrinterTest, OutputWithoutSenderPrintsNothing) {
    // Level 6 opens the output line and its parameters for other signals, so the empty result can
    // only come from the sender being NullPId.
    DefaultTraceLevel = 6;
    SignalRec signal = Plain(bMinButtonPressedNode, SelfOf(InputManNode), NullPId);
    EXPECT_EQ(Printed([&] { xTraceOutput(&signal); }), "");
}

// This is the local counterpart of the foreign case above: the threshold is again 5, but the line
// starts with a single star, in the indentation used for details of a local output.
TEST_F(PrinterTest, ImmediateNullTransitionOfALocalSender) {
    SignalRec signal = Plain(bWakeButtonPressedNode, SelfOf(TimeUpdaterNode), SelfOf(InputManNode));
    EXPECT_EQ(Printed([&] { xTraceImmediateNull(&signal); }), "");
    DefaultTraceLevel = 5;
    EXPECT_EQ(Printed([&] { xTraceImmediateNull(&signal); }),
              "*      The signal caused an immediate null transition\n");
}

// ---------------------------------------------------------------------------
// Timers.

TEST_F(PrinterTest, TimerSignalSent) {
    DefaultTraceLevel = 1;
    EXPECT_EQ(Printed([] { xTraceTimerSent(MinuteTimer()); }), "");
    // The level is set on the process while the default stays at 1, so the report proves that the
    // timer's receiver decides. Level 2 is the threshold, since nothing was printed at 1.
    TimeUpdaterNode.TraceLevel = 2;
    EXPECT_EQ(Printed([] { xTraceTimerSent(MinuteTimer()); }),
              "\n*** TIMER signal was sent\n*   Timer    : waitMinuteTimer\n*   Receiver : TimeUpdater:1\n"
              "*** Now      : 0.0000\n");
    // The remark on the null transition needs 5, as it does for ordinary signals.
    TimeUpdaterNode.TraceLevel = 5;
    EXPECT_EQ(Printed([] { xTraceTimerImmediateNull(MinuteTimer()); }),
              "*      The signal caused an immediate null transition\n");
}

TEST_F(PrinterTest, SetShowsTheGivenTimeAndItsReplacementFromLevel5) {
    // With the clock at 100, the time 50 lies in the past and 160.5 in the future, which are the
    // two cases the printer tells apart.
    xQueues.Now = {100, 0};
    const SdlTime past = {50, 0};
    DefaultTraceLevel = 3;
    // The line shows the time as it was given, 50, and not the time that replaces it. At level 3
    // nothing hints at the replacement.
    EXPECT_EQ(Printed([&] { xTraceSet(past, MinuteTimer()); }), "*   SET on timer waitMinuteTimer at 50.0000\n");
    DefaultTraceLevel = 5;
    EXPECT_EQ(Printed([&] { xTraceSet(past, MinuteTimer()); }),
              "*   SET on timer waitMinuteTimer at 50.0000\n"
              "*     Time value given in SET less than Now. Replaced by Now\n");
    // The time is a pair of seconds and nanoseconds, printed with four decimals: 160 and 500000000
    // give 160.5000. It is later than Now, so even at level 5 the line about a replacement stays
    // away.
    EXPECT_EQ(Printed([] {
                  xTraceSet({160, 500000000}, MinuteTimer());
              }),
              "*   SET on timer waitMinuteTimer at 160.5000\n");
}

TEST_F(PrinterTest, ResetAndTheTimersItRemoves) {
    TimerRec* const timer = MinuteTimer();
    DefaultTraceLevel = 3;
    EXPECT_EQ(Printed([&] { xTraceReset(timer); }), "*   RESET on timer waitMinuteTimer\n");
    // Level 3 opens the RESET line but not the removal, which needs 5.
    EXPECT_EQ(Printed([&] { xTraceTimerRemoved(0, timer); }), "");
    DefaultTraceLevel = 5;
    EXPECT_EQ(Printed([&] { xTraceTimerRemoved(0, timer); }), "*   Timer of type waitMinuteTimer was removed\n");
    // The codes 0 and 3 lead to the same text for a timer that is still waiting. With a null
    // timer, as in the next check, the report says that nothing was removed.
    EXPECT_EQ(Printed([&] { xTraceTimerRemoved(3, timer); }), "*   Timer of type waitMinuteTimer was removed\n");
    EXPECT_EQ(Printed([&] { xTraceTimerRemoved(2, nullptr); }), "*   No timer was removed\n");
}

// A timer that has expired is no longer in the timer queue: its signal waits in the receiver's
// input port. The printer then speaks of a "Timer signal" instead of a "Timer", for code 0 as well
// as for code 3.
TEST_F(PrinterTest, RemovedTimerWhoseSignalWaitsInThePort) {
    DefaultTraceLevel = 5;
    TimerRec expired{};
    expired.Sig.Node = &waitMinuteTimerNode;
    expired.Sig.Receiver = expired.Sig.Sender = SelfOf(TimeUpdaterNode);
    // Being linked into the port is what marks the timer as expired here. Sender and receiver are
    // both TimeUpdater, as the timer belongs to it.
    xLinkAfter(&expired.Sig.Link, &Instance(TimeUpdaterNode)->InputPort);
    const std::string reset = Printed([&] { xTraceTimerRemoved(0, &expired); });
    const std::string set = Printed([&] { xTraceTimerRemoved(3, &expired); });
    // The record lives on this function's stack while the port belongs to the shared instance. It
    // has to be unlinked before the test returns, or the port would keep a link to dead memory.
    xUnlink(&expired.Sig.Link);
    EXPECT_EQ(reset, "*   Timer signal of type waitMinuteTimer was removed\n");
    EXPECT_EQ(set, "*   Timer signal of type waitMinuteTimer was removed\n");
}

// ---------------------------------------------------------------------------
// Nextstate and stop.

TEST_F(PrinterTest, NextstateNamesTheNewStateAndRequestsTheVisibleStop) {
    ProcessInstance* const t = Instance(TimeUpdaterNode);
    DefaultTraceLevel = 3;
    EXPECT_EQ(Printed([&] { xTraceNextstate(t, 1); }), "*** NEXTSTATE  WaitForTimeUpdate\n");
    DefaultTraceLevel = 0;
    // Asks for a stop at the next visible event. Whether this nextstate counts as visible depends
    // on the trace level, which is what the following steps vary.
    MonitorRun.NextVisible = 1;
    EXPECT_EQ(Printed([&] { xTraceNextstate(t, 1); }), "");
    EXPECT_EQ(MonitorRun.StopRequested, 0);
    // Level 1 is enough to make the event visible, though the NEXTSTATE line itself needs 3. So
    // the text stays empty while StopRequested changes from 0 to 1. At level 0 neither of them
    // happened.
    DefaultTraceLevel = 1;
    EXPECT_EQ(Printed([&] { xTraceNextstate(t, 1); }), "");
    EXPECT_EQ(MonitorRun.StopRequested, 1);
}

TEST_F(PrinterTest, NullTransitionAtNextstate) {
    auto signal = MakeSignal<sBuzzerVolumeSignal>(sBuzzerVolumeNode, SelfOf(InputManNode), EnvPId);
    signal.Param1 = 5;
    // The level is set on the process that receives the signal. At 6 the parameter line follows,
    // with the 5 stored above.
    InputManNode.TraceLevel = 6;
    EXPECT_EQ(Printed([&] { xTraceNullTransition(Instance(InputManNode), &signal.Header); }),
              "*   Null transition : sBuzzerVolume\n*      Parameter(s) : 5\n");
}

// A copy of InputMan's instance with its own input port.
struct PortedInstance {
    // A copy, so that its port can be changed without touching the running InputMan. It keeps the
    // original's Self and therefore still prints as InputMan:1.
    ProcessInstance Record;
    SignalRec Button;
    sBuzzerVolumeSignal Volume;

    explicit PortedInstance(int signals) : Record(*Instance(InputManNode)) {
        // The copied links still lead into the original's port. Pointing both at the port itself
        // makes an empty ring, and this must come before the first xLinkAfter, which would
        // otherwise splice the signals into the wrong list.
        Record.InputPort.Pre = Record.InputPort.Suc = &Record.InputPort;
        Button = Plain(bMinButtonPressedNode, Record.Self, EnvPId);
        Volume = MakeSignal<sBuzzerVolumeSignal>(sBuzzerVolumeNode, Record.Self, EnvPId);
        Volume.Param1 = 5;
        // Linking after Pre, the last element, appends at the end. With two signals the ring holds
        // Button and then Volume, and the discarded signals are listed in that order.
        if (signals >= 1) xLinkAfter(&Button.Link, Record.InputPort.Pre);
        if (signals >= 2) xLinkAfter(&Volume.Header.Link, Record.InputPort.Pre);
    }
    // The ring holds addresses of this object's own members, so a copy would still be linked to
    // the object it was made from.
    PortedInstance(const PortedInstance&) = delete;
    PortedInstance& operator=(const PortedInstance&) = delete;
};

TEST_F(PrinterTest, StopCountsAndListsTheDiscardedSignals) {
    PortedInstance none(0), one(1), two(2);
    DefaultTraceLevel = 3;
    // The count has three wordings, for none, for one and for several, hence three instances with
    // 0, 1 and 2 signals.
    EXPECT_EQ(Printed([&] { xTraceStop(&none.Record); }), "*** STOP   (no signals were discarded)\n");
    EXPECT_EQ(Printed([&] { xTraceStop(&one.Record); }), "*** STOP   (1 signal was discarded)\n");
    EXPECT_EQ(Printed([&] { xTraceStop(&two.Record); }), "*** STOP   (2 signals were discarded)\n");
    DefaultTraceLevel = 5;
    // Printing does not take the signals out of the port: the same instance is traced three times
    // and still reports two.
    EXPECT_EQ(Printed([&] { xTraceStop(&two.Record); }),
              "*** STOP   (2 signals were discarded)\n*   Discarded: bMinButtonPressed from env:1\n"
              "*   Discarded: sBuzzerVolume from env:1\n");
    DefaultTraceLevel = 6;
    // Only Volume gets a parameter line at level 6, because bMinButtonPressed carries no
    // parameters.
    EXPECT_EQ(Printed([&] { xTraceStop(&two.Record); }),
              "*** STOP   (2 signals were discarded)\n*   Discarded: bMinButtonPressed from env:1\n"
              "*   Discarded: sBuzzerVolume from env:1\n*      Parameter(s) : 5\n");
}

TEST_F(PrinterTest, StopListsTheTimersItRemoves) {
    // No timer is made here. The one listed is TimeUpdater's own minute timer, set by its start
    // transition, and its line opens at level 5 along with the lists of discarded signals.
    TimeUpdaterNode.TraceLevel = 5;
    EXPECT_EQ(Printed([] { xTraceStop(Instance(TimeUpdaterNode)); }),
              "*** STOP   (no signals were discarded)\n*   Timer of type waitMinuteTimer was removed\n");
}

// ---------------------------------------------------------------------------
// Transition start and the instance description.

// A copy of TimeUpdater's instance in a chosen state with a chosen signal.
ProcessInstance TimeUpdaterAt(i32 state, SignalRec* signal, i32 inTransition = 0) {
    // The record is returned by value, but Signal is only a pointer to the caller's object, which
    // must outlive the copy. The real instance keeps its state.
    ProcessInstance copy = CopyOf(TimeUpdaterNode);
    copy.State = state;
    copy.Signal = signal;
    copy.InTransition = inTransition;
    return copy;
}

TEST_F(PrinterTest, TransitionStartOfAnInput) {
    SignalRec button = Plain(bMinButtonPressedNode, SelfOf(TimeUpdaterNode), SelfOf(InputManNode));
    ProcessInstance t = TimeUpdaterAt(1, &button);
    DefaultTraceLevel = 1;
    EXPECT_EQ(Printed([&] { xTraceTransitionStart(&t); }), "");
    DefaultTraceLevel = 2;
    // The blank after the state's name belongs to the text: it stands where a star appears for an
    // instance that is in the middle of a transition.
    EXPECT_EQ(Printed([&] { xTraceTransitionStart(&t); }),
              "\n*** TRANSITION START\n*      PId    : TimeUpdater:1\n*      State  : WaitForTimeUpdate \n"
              "*      Input  : bMinButtonPressed\n*      Sender : InputMan:1\n*      Now    : 0.0000\n");
}

TEST_F(PrinterTest, TransitionStartShowsTheSignalParametersAtLevel6) {
    auto volume = MakeSignal<sBuzzerVolumeSignal>(sBuzzerVolumeNode, SelfOf(InputManNode), EnvPId);
    volume.Param1 = 9;
    ProcessInstance i = CopyOf(InputManNode);
    i.Signal = &volume.Header;
    DefaultTraceLevel = 6;
    // The parameters come last, after Now, and not beside the Input line that names the signal.
    EXPECT_EQ(Printed([&] { xTraceTransitionStart(&i); }),
              "\n*** TRANSITION START\n*      PId    : InputMan:1\n*      State  : InputIdle \n"
              "*      Input  : sBuzzerVolume\n*      Sender : env:1\n*      Now    : 0.0000\n"
              "*      Parameter(s) : 9\n");
}

TEST_F(PrinterTest, StartTransitionWithoutFormalParametersHasNoParameterLine) {
    SignalRec startup = Plain(TimeUpdaterStartup, SelfOf(TimeUpdaterNode), NullPId);
    ProcessInstance t = TimeUpdaterAt(0, &startup);
    DefaultTraceLevel = 6;
    // A start transition has neither an Input nor a Sender line, and state 0 prints as "start
    // state". Level 6 would show parameters, but this startup signal has none, so the parameter
    // line is dropped instead of being printed empty.
    EXPECT_EQ(Printed([&] { xTraceTransitionStart(&t); }),
              "\n*** TRANSITION START\n*      PId    : TimeUpdater:1\n*      State  : start state \n"
              "*      Now    : 0.0000\n");
}

TEST_F(PrinterTest, InstanceDescriptionOfASuspendedContinuousSignalTransition) {
    SignalRec cont = Plain(xContSignalNode, SelfOf(TimeUpdaterNode), SelfOf(TimeUpdaterNode));
    cont.ContPriority = 3;
    // The last argument sets InTransition, which turns the blank after the state's name into a
    // star.
    ProcessInstance t = TimeUpdaterAt(1, &cont, 1);
    xQueues.Now = {90, 250000000};
    // The input shows as a continuous signal with its priority, 3, and no Sender line follows. The
    // clock of 90 seconds and 250000000 nanoseconds prints as 90.2500.
    EXPECT_EQ(Printed([&] { xPrintInstanceInfo(&t, ""); }),
              "PId    : TimeUpdater:1\nState  : WaitForTimeUpdate*\nInput  : cont signal Prio 3\n"
              "Now    : 90.2500\n");
}

// ---------------------------------------------------------------------------
// Statements of the generated code and the create events.

TEST_F(PrinterTest, AssignmentShowsItsValueFromLevel6) {
    i32 hour = 5;
    DefaultTraceLevel = 3;
    // The call names no instance, so it is the default level that opens the line here: nothing at
    // 3, the bare statement at 4, and the value as well at 6.
    EXPECT_EQ(Printed([&] { xTraceAssign("Hour := ", &hour, &xTI_Integer); }), "");
    DefaultTraceLevel = 4;
    EXPECT_EQ(Printed([&] { xTraceAssign("Hour := ", &hour, &xTI_Integer); }), "*   ASSIGN  Hour := \n");
    DefaultTraceLevel = 6;
    EXPECT_EQ(Printed([&] { xTraceAssign("Hour := ", &hour, &xTI_Integer); }), "*   ASSIGN  Hour := 5\n");
    // Without a type description the value cannot be turned into text, so even at level 6 the line
    // ends after the statement.
    EXPECT_EQ(Printed([&] { xTraceAssign("Hour := ", &hour, nullptr); }), "*   ASSIGN  Hour := \n");
}

TEST_F(PrinterTest, DecisionShowsItsValue) {
    u32 answer = 1;
    // Unlike an assignment, a decision shows its value already at the starting level of 4. The u32
    // holding 1 is printed as "true" through the Boolean type.
    EXPECT_EQ(Printed([&] { xTraceDecision(&answer, &xTI_Boolean); }), "*   DECISION  Value: true\n");
    DefaultTraceLevel = 3;
    EXPECT_EQ(Printed([&] { xTraceDecision(&answer, &xTI_Boolean); }), "");
}

TEST_F(PrinterTest, TextsOfOtherSystems) {
    i32 value = 12;
    // At 6 each of these texts is open, so the checks below concern the wording alone.
    DefaultTraceLevel = 6;
    EXPECT_EQ(Printed([] { xTraceTask("Count := 0"); }), "*   TASK  Count := 0\n");
    EXPECT_EQ(Printed([] { xTraceText("free text"); }), "*   free text\n");
    EXPECT_EQ(Printed([&] { xTraceTextValue("Count = ", &value, &xTI_Integer); }), "*   Count = 12\n");
    EXPECT_EQ(Printed([] { xTraceExport("Count"); }), "*   EXPORT : Count\n");
    EXPECT_EQ(Printed([] { xTraceCreateUnimplemented("Worker"); }), "*   CREATE Worker (UNIMPLEMENTED)\n");
    EXPECT_EQ(Printed([] { xTraceCallUnimplemented("Compute"); }), "*   PROCEDURE CALL Compute (UNIMPLEMENTED)\n");
}

TEST_F(PrinterTest, CreateAndFailedCreate) {
    SignalRec startup = Plain(AlarmManStartup, SelfOf(AlarmManNode), SelfOf(TimeUpdaterNode));
    DefaultTraceLevel = 6;
    EXPECT_EQ(Printed([&] { xTraceCreate(&startup); }), "*   CREATE AlarmMan:1\n");
    // A failed create has no instance to name, so the process is printed without the number that
    // "AlarmMan:1" has above.
    EXPECT_EQ(Printed([] { xTraceCreateFailed(&AlarmManNode); }), "*   Attempt to CREATE AlarmMan was unsuccessful\n");
    DefaultTraceLevel = 2;
    EXPECT_EQ(Printed([&] { xTraceCreate(&startup); }), "");
}

// ---------------------------------------------------------------------------
// Supporting operations.

TEST_F(PrinterTest, SystemNodeOfAnyNode) {
    EXPECT_EQ(xSystemNode(&TimeUpdaterNode), &WakeminderSystem);
    // The root of the symbol table, the environment and even a null node lead to the one system,
    // so the caller needs no check of its own.
    EXPECT_EQ(xSystemNode(&xSymbolTableRoot), &WakeminderSystem);
    EXPECT_EQ(xSystemNode(EnvNode), &WakeminderSystem);
    EXPECT_EQ(xSystemNode(nullptr), &WakeminderSystem);
}

TEST_F(PrinterTest, StateNodeOfTheKernelStates) {
    ProcessInstance t = CopyOf(TimeUpdaterNode);
    EXPECT_EQ(xStateNode(&t, nullptr, TimeUpdaterNode.StateArray, 0), &xStartStateNode);
    EXPECT_EQ(xStateNode(&t, nullptr, TimeUpdaterNode.StateArray, 1), &WaitForTimeUpdateState);
    // State numbers that have no entry in the process's StateArray are answered by nodes of the
    // kernel: 0 gives the start state and -2 the decision error state. Only 1 is looked up in the
    // array here.
    EXPECT_EQ(xStateNode(&t, nullptr, TimeUpdaterNode.StateArray, -2), xQueues.DecisionErrorState);
    // A process waiting for a reply is shown in the wait state, whatever its State says: number 1
    // gave WaitForTimeUpdate just above. The field is set on a copy, so the real instance does not
    // start waiting.
    t.pREPLY_Waited_For = &bMinButtonPressedNode;
    EXPECT_EQ(xStateNode(&t, nullptr, TimeUpdaterNode.StateArray, 1), &xRpcWaitStateNode);
}

}  // namespace
