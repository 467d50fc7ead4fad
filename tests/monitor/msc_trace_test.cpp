// The MSC log: the statement forms written for each event, the instance names,
// which signals are shown, the parameter texts with their length limit, and
// the start and end of logs, driven directly on the records of the running
// Wakeminder system.
#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "monitor/interpreter/monitor.h"
#include "monitor/trace/msc_names.h"
#include "monitor/trace/msc_trace.h"
#include "monitor/trace/step_hook.h"
#include "monitor/trace/trace_levels.h"
#include "monitor_fixture.h"
#include "runtime/values/predefined.h"

namespace {

using ::testing::PrintToString;
using wmtest::Instance;
using wmtest::MakeSignal;
using wmtest::Plain;
using wmtest::Printed;
using wmtest::SelfOf;

// Two different texts for the current and the previous symbol, so that a logged statement shows
// which of the two positions it took: conditions and stops use the previous one, the other
// statements with a reference the current one.
constexpr const char* kRef = "#KMTREF(current)";
constexpr const char* kPreviousRef = "#KMTREF(previous)";

// Hour and minute, as iTimeToShow, iTimeToAlarm and iCurAlarmTime carry them.
iTimeToAlarmSignal TimeSignal(SignalNode& node, PId receiver, PId sender) {
    // One record type serves three signals, because they all carry two integers in the same
    // places. The 7 and 30 appear in the log as "(7, 30)".
    auto record = MakeSignal<iTimeToAlarmSignal>(node, receiver, sender);
    record.Param1 = 7;
    record.Param2 = 30;
    return record;
}

// A timer is its owner's own signal, so sender and receiver are the same instance. The record is
// not in the timer queue; the tests hand it straight to the writers. An event number of 0 means
// that no log has numbered it yet.
TimerRec MinuteTimer(u32 eventNo) {
    TimerRec timer{};
    timer.Sig.Node = &waitMinuteTimerNode;
    timer.Sig.Receiver = timer.Sig.Sender = SelfOf(TimeUpdaterNode);
    timer.Sig.MscEventNo = eventNo;
    return timer;
}

// A copy of a process's instance that has the signal selected.
ProcessInstance WithSignal(ProcessNode& node, SignalRec* signal) {
    ProcessInstance copy = wmtest::CopyOf(node);
    // The copy points at the caller's signal and does not own it, so the signal has to outlive the
    // copy.
    copy.Signal = signal;
    return copy;
}

// ---------------------------------------------------------------------------
// Signals and timers of a test's own, with parameters of the kinds whose texts
// the length limit cuts.

struct Pair {
    // Both fields are printed through the component table below, which finds them by their
    // offsets.
    i32 Number;
    const char* Text;
};
// The entries are in the order in which the value is written: the number, then the text, as in "(.
// 1, 'ab'".
const ComponentInfo kPairComponents[] = {
    {&xTI_Integer, "Number", offsetof(Pair, Number), nullptr},
    {&xTI_Charstring, "Text", offsetof(Pair, Text), nullptr},
};
// The 2 at the end is the number of entries in kPairComponents and has to change with it.
const StructTypeInfo kPairType = {
    {xTC_Struct, xOF_HasHeap | xOF_GenericEqual | xOF_GenericAssign, sizeof(Pair), nullptr, "Pair", nullptr, nullptr},
    kPairComponents,
    2};

// The header comes first, so the address of the SignalRec is also that of the record, and the
// offsets in the parameter nodes can be counted from it.
struct ProbeRecord {
    SignalRec Header;
    i32 First;
    i32 Second;
    const char* Text;
    Pair Both;
};

// The same arrangement for a timer: TimerRec, which holds the signal header, has to be the first
// member.
struct ProbeTimerRecord {
    TimerRec Header;
    i32 First;
    const char* Text;
};

// A signal or timer node whose parameters are the given fields of its record.
class ProbeNode {
public:
    // The parameter nodes are allocated once in the initialiser and never moved, because they are
    // linked by address. They also point at node_, so a ProbeNode must stay where it was built; a
    // copy would still refer to the first object.
    ProbeNode(u32 kind, std::vector<std::pair<u32, const TypeInfo*>> params) : params_(params.size()) {
        node_.Kind = kind;
        node_.Name = "Probe";
        // Links from the last parameter to the first, putting each in front of the list. For First
        // and Second, Second goes in first and First before it, so the list keeps the given order.
        // The test before the decrement lets the unsigned index stop at 0.
        for (size_t i = params.size(); i-- > 0;) {
            SignalParamNode& p = params_[i];
            p.Kind = xSignalParEC;
            p.Name = "";
            p.Parent = &node_;
            p.Offset = params[i].first;
            p.TypeInfo = params[i].second;
            p.NextSibling = node_.FirstChild;
            node_.FirstChild = &p;
        }
    }
    SignalNode& Node() { return node_; }

private:
    SignalNode node_{};
    std::vector<SignalParamNode> params_;
};

// ---------------------------------------------------------------------------

class MscTraceTest : public MonitorTest {
protected:
    // Saves the global state of the running system, then sets fixed times, symbols and counters,
    // so that the whole text of a log can be compared.
    void SetUp() override {
        MonitorTest::SetUp();
        savedNow_ = xQueues.Now;
        savedMonitorNow_ = MonitorRun.MonitorNow;
        savedCurrent_ = CurrentSymbol;
        savedPrevious_ = PreviousSymbol;
        // The system's time is 120 and the monitor's 100, so a logged time tells which of the two
        // clocks was used.
        xQueues.Now = {120, 0};
        MonitorRun.InMonitor = 0;
        MonitorRun.MonitorNow = {100, 0};
        CurrentSymbol = xFixedSymbol(kRef);
        PreviousSymbol = xFixedSymbol(kPreviousRef);
        savedSystemName_ = MonitorRun.SystemName;
        MonitorRun.SystemName = "Wakeminder";
        // A limit set in the environment of the test run would change the parameter texts, so it
        // is taken out and kept for TearDown. The optional tells an unset variable from an empty
        // one.
        const char* limit = std::getenv("KMTMSCMAXPARAMLENGTH");
        if (limit != nullptr) savedLimit_ = limit;
        unsetenv("KMTMSCMAXPARAMLENGTH");
        // The limit is read from the environment once and then remembered. Clearing it makes the
        // next parameter text read the variable again.
        MscMaxParamLength = {};
        // Test programs run in parallel: each has a log file of its own.
        path_ = ::testing::TempDir() + "msc_trace_test_" + std::to_string(getpid()) + ".mpr";
        OpenLog();
        MscLog.EventCounter = 0;
        MscLog.EventCounterAtStart = 0;
        MscLog.VoidNumber = 0;
        MscLog.ExplicitReset = 0;
        // The highest level, at which states and actions are drawn too.
        MscLog.MscSymbolLevel = xMscWithStatesActions;
        MscLog.EnvChannelsAsInstances = 0;
        MscLog.InstanceCounter = 0;
        // Numbers the live instances 1 to 4 in this order, without a log start. The expected texts
        // depend on it: TimeUpdater_1_1, InputMan_1_2, AlarmMan_1_3 and ActualAlarm_1_4. The next
        // number to be given is 5.
        for (ProcessNode* node : {&TimeUpdaterNode, &InputManNode, &AlarmManNode, &ActualAlarmNode}) {
            xLocalRec(SelfOf(*node))->MscInstanceNo = ++MscLog.InstanceCounter;
        }
    }

    // The file may be gone already when a test closed its log, hence the check. The records belong
    // to the one system that all tests share, so what SetUp or a test changed is put back here.
    void TearDown() override {
        if (MscLog.File != nullptr) std::fclose(MscLog.File);
        MscLog.File = nullptr;
        MscLog.Active = 0;
        MscLog.EnvChannelsAsInstances = 0;
        std::remove(path_.c_str());
        xQueues.Now = savedNow_;
        MonitorRun.MonitorNow = savedMonitorNow_;
        CurrentSymbol = savedCurrent_;
        PreviousSymbol = savedPrevious_;
        MonitorRun.SystemName = savedSystemName_;
        WakeminderBlock.MscTraceLevel = -1;
        MonitorRun.InMonitor = 0;
        if (savedLimit_) setenv("KMTMSCMAXPARAMLENGTH", savedLimit_->c_str(), 1);
        // Forgets the limit a test had read, which would otherwise hold for the rest of the
        // program.
        MscMaxParamLength = {};
    }

    // A batch log on a new file, active but without its head written.
    void OpenLog() {
        // Opening for writing empties the file, so a second log in the same test starts clean and
        // Logged returns that log alone.
        if (MscLog.File != nullptr) std::fclose(MscLog.File);
        MscLog.File = std::fopen(path_.c_str(), "w");
        ASSERT_NE(MscLog.File, nullptr);
        MscLog.Active = 1;
    }

    // Everything written to the log file so far.
    std::string Logged() {
        // The log is still open and partly buffered when it is read through a second stream;
        // without the flush the latest statements would be missing.
        if (MscLog.File != nullptr) std::fflush(MscLog.File);
        std::ifstream in(path_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Sets the variable, or removes it for null, and forgets the value read before. Both are
    // needed: a new value in the environment alone has no effect once the limit has been read.
    static void Limit(const char* value) {
        MscMaxParamLength = {};
        if (value == nullptr) {
            unsetenv("KMTMSCMAXPARAMLENGTH");
        } else {
            setenv("KMTMSCMAXPARAMLENGTH", value, 1);
        }
    }

    std::string path_;

private:
    SdlTime savedNow_{};
    SdlTime savedMonitorNow_{};
    xSymbolPosition savedCurrent_;
    xSymbolPosition savedPrevious_;
    std::optional<std::string> savedLimit_;
    std::string savedSystemName_;
};

// ---------------------------------------------------------------------------
// Outputs.

TEST_F(MscTraceTest, OutputsBetweenInstancesAndToTheEnvironment) {
    // The event numbers run on from 1 across the three signals. A signal without parameters leaves
    // two blanks before "to", where the parameter list would stand, and a receiver outside the
    // system is written as env_0.
    auto toAlarm = TimeSignal(iTimeToAlarmNode, SelfOf(AlarmManNode), SelfOf(TimeUpdaterNode));
    SignalRec button = Plain(bMinButtonPressedNode, SelfOf(TimeUpdaterNode), SelfOf(InputManNode));
    auto toShow = TimeSignal(iTimeToShowNode, EnvPId, SelfOf(TimeUpdaterNode));
    xMscOutput(&toAlarm.Header, 1, PathBuffer, -1);
    xMscOutput(&button, 1, PathBuffer, -1);
    xMscOutput(&toShow.Header, 1, PathBuffer, -1);
    EXPECT_EQ(Logged(),
              "TimeUpdater_1_1 : out iTimeToAlarm,1 (7, 30) to AlarmMan_1_3; /* #KMTNOW(120.0000) "
              "#KMTREF(current) */\n\n"
              "InputMan_1_2 : out bMinButtonPressed,2  to TimeUpdater_1_1; /* #KMTNOW(120.0000) #KMTREF(current) */\n\n"
              "TimeUpdater_1_1 : out iTimeToShow,3 (7, 30) to env_0; /* #KMTNOW(120.0000) #KMTREF(current) */\n\n");
    // The number is also stored in the signal record. The statement for the input repeats it,
    // which is how the two ends of the arrow find each other.
    EXPECT_EQ(toAlarm.Header.MscEventNo, 1u);
    EXPECT_EQ(button.MscEventNo, 2u);
}

// While the monitor is in control, the time is MonitorNow, 100 and not 120, and no symbol is being
// executed that a reference could name.
TEST_F(MscTraceTest, OutputFromTheMonitorHasTheMonitorsTimeAndNoReference) {
    MonitorRun.InMonitor = 1;
    SignalRec button = Plain(bMinButtonPressedNode, SelfOf(InputManNode), EnvPId);
    xMscOutput(&button, 1, PathBuffer, -1);
    EXPECT_EQ(Logged(), "env_0 : out bMinButtonPressed,1  to InputMan_1_2; /* #KMTNOW(100.0000) */\n\n");
}

// Three ways to get lost: a negative result for a missing path, another for a missing receiver,
// and a receiver that has stopped, here a local number that no live instance has. There is no
// instance to draw the arrow to, so it goes back to the sender. The signals are still numbered.
TEST_F(MscTraceTest, LostOutputIsDrawnFromTheSenderToItself) {
    auto noPath = TimeSignal(iCurAlarmTimeNode, SelfOf(TimeUpdaterNode), SelfOf(AlarmManNode));
    auto noReceiver = TimeSignal(iCurAlarmTimeNode, NullPId, SelfOf(AlarmManNode));
    auto stopped = Plain(bSoundActualAlarmNode, PId{xOwnProcessNumber(), 999999}, SelfOf(AlarmManNode));
    xMscOutput(&noPath.Header, -1, PathBuffer, -1);
    xMscOutput(&noReceiver.Header, -100, PathBuffer, -1);
    xMscOutput(&stopped, 1, PathBuffer, -1);
    EXPECT_EQ(Logged(),
              "AlarmMan_1_3 : out iCurAlarmTime,1 (7, 30) to AlarmMan_1_3; /* #KMTSTATUS(LOST) #KMTNOW(120.0000) "
              "#KMTREF(current) */\n"
              "AlarmMan_1_3 : out iCurAlarmTime,2 (7, 30) to AlarmMan_1_3; /* #KMTSTATUS(LOST) #KMTNOW(120.0000) "
              "#KMTREF(current) */\n"
              "AlarmMan_1_3 : out bSoundActualAlarm,3  to AlarmMan_1_3; /* #KMTSTATUS(LOST) #KMTNOW(120.0000) "
              "#KMTREF(current) */\n");
}

// A startup signal belongs to the create and is not drawn as an output, and a signal that already
// has a number has been drawn before. The rest are held back by the sender's trace level or by the
// log being off.
TEST_F(MscTraceTest, OutputsThatAreNotDrawn) {
    SignalRec startup = Plain(TimeUpdaterStartup, SelfOf(TimeUpdaterNode), NullPId);
    SignalRec numbered = Plain(bMinButtonPressedNode, SelfOf(TimeUpdaterNode), SelfOf(InputManNode));
    numbered.MscEventNo = 7;
    xMscOutput(&startup, 1, PathBuffer, -1);
    xMscOutput(&numbered, 1, PathBuffer, -1);
    InputManNode.MscTraceLevel = 0;
    SignalRec untraced = Plain(bMinButtonPressedNode, SelfOf(TimeUpdaterNode), SelfOf(InputManNode));
    xMscOutput(&untraced, 1, PathBuffer, -1);
    xMscOutput(&untraced, -1, PathBuffer, -1);  // lost, but its sender is not traced
    MscLog.Active = 0;
    SignalRec inactive = Plain(bMinButtonPressedNode, SelfOf(TimeUpdaterNode), EnvPId);
    xMscOutput(&inactive, 1, PathBuffer, -1);
    EXPECT_EQ(Logged(), "");
    // Signals that are not drawn use up no event number, so the numbers in a log have no gaps.
    EXPECT_EQ(MscLog.EventCounter, 0u);
}

// ---------------------------------------------------------------------------
// Which signals are shown.

struct ShownCase {
    // Levels of the two process types, 0 for untraced, 1 for conditional and 2 for unconditional,
    // and whether the signal between them is to be shown.
    i32 Sender;
    i32 Receiver;
    int Shown;
};

void PrintTo(const ShownCase& c, std::ostream* out) {
    *out << "{sender " << c.Sender << ", receiver " << c.Receiver << ", shown " << c.Shown << "}";
}

class MscShownTest : public MscTraceTest, public ::testing::WithParamInterface<ShownCase> {};

// The levels are stored on the process types and not on the instances, so they act on the live
// instances that the signal names.
TEST_P(MscShownTest, ConditionalNeedsBothEndsUnconditionalOne) {
    TimeUpdaterNode.MscTraceLevel = GetParam().Sender;
    AlarmManNode.MscTraceLevel = GetParam().Receiver;
    SignalRec signal = Plain(iTimeToAlarmNode, SelfOf(AlarmManNode), SelfOf(TimeUpdaterNode));
    EXPECT_EQ(xMscSignalTraced(&signal), GetParam().Shown);
}

// A signal is shown when both ends are at least 1 or when one of them is 2. So 0 and 2 show it,
// while 1 and 0 do not, since the conditional end finds no traced partner.
INSTANTIATE_TEST_SUITE_P(Levels, MscShownTest,
                         ::testing::Values(ShownCase{0, 0, 0}, ShownCase{0, 1, 0}, ShownCase{0, 2, 1},
                                           ShownCase{1, 0, 0}, ShownCase{1, 1, 1}, ShownCase{1, 2, 1},
                                           ShownCase{2, 0, 1}, ShownCase{2, 1, 1}, ShownCase{2, 2, 1}));

TEST_F(MscTraceTest, UnconditionalToUntracedDrawsOneVoidInstancePerLog) {
    // The sender's level 2 shows the signal, but its receiver has no line in the chart, so a void
    // instance takes the arrow. It gets the next number, 5, and its head is written once; the
    // second signal goes to the same Void_5.
    TimeUpdaterNode.MscTraceLevel = 2;
    AlarmManNode.MscTraceLevel = 0;
    auto first = TimeSignal(iTimeToAlarmNode, SelfOf(AlarmManNode), SelfOf(TimeUpdaterNode));
    auto second = TimeSignal(iTimeToAlarmNode, SelfOf(AlarmManNode), SelfOf(TimeUpdaterNode));
    xMscOutput(&first.Header, 1, PathBuffer, -1);
    xMscOutput(&second.Header, 1, PathBuffer, -1);
    EXPECT_EQ(Logged(),
              "Void_5 : instancehead;\n"
              "TimeUpdater_1_1 : out iTimeToAlarm,1 (7, 30) to Void_5; /* #KMTNOW(120.0000) #KMTREF(current) */\n\n"
              "TimeUpdater_1_1 : out iTimeToAlarm,2 (7, 30) to Void_5; /* #KMTNOW(120.0000) #KMTREF(current) */\n\n");
}

TEST_F(MscTraceTest, BlockLevelDrawsTheBlockAndHidesWhatStaysInside) {
    // Level 3 on the block draws it as a single instance in place of its processes. The signal
    // between two of them and the condition are hidden; the one to the environment leaves from the
    // block. It has event number 1, as the hidden signal took none.
    WakeminderBlock.MscTraceLevel = 3;
    xMscLogStart();
    auto inside = TimeSignal(iTimeToAlarmNode, SelfOf(AlarmManNode), SelfOf(TimeUpdaterNode));
    auto out = TimeSignal(iTimeToShowNode, EnvPId, SelfOf(TimeUpdaterNode));
    xMscOutput(&inside.Header, 1, PathBuffer, -1);
    xMscOutput(&out.Header, 1, PathBuffer, -1);
    xMscCondition(Instance(TimeUpdaterNode), xWakeminderStateNumber);
    EXPECT_EQ(Logged(),
              "msc WakeminderTrace; /* #KMTMSCTRACE(2.0) */\n"
              "text 'Simulation trace\ngenerated by\nDUR Ezuvuzere';\n"
              "env_0 : instancehead;\n\n"
              "WakeminderBlock_5 : instancehead Block WakeminderBlock;\n"
              "WakeminderBlock_5 : out iTimeToShow,1 (7, 30) to env_0; /* #KMTNOW(120.0000) #KMTREF(current) */\n\n");
}

// ---------------------------------------------------------------------------
// Names.

TEST_F(MscTraceTest, InstanceNames) {
    // Writes one name into an empty statement and returns a copy, because the buffer is used again
    // for the next name.
    const auto named = [](PId pid, SignalRec* signal) {
        xMscBeginStatement();
        xMscWriteInstance(pid, signal);
        return std::string(xTextOf(MscLog.StatementBuffer));
    };
    SignalRec fromChannel = Plain(bMinButtonPressedNode, SelfOf(InputManNode), EnvPId);
    // The channel is taken from the signal and matters only while channels are drawn as instances:
    // the same call gives env_0 before the switch and InputReceived after it.
    fromChannel.MscChannel = &InputReceivedChannel[0];
    EXPECT_EQ(named(NullPId, nullptr), "NULL");
    EXPECT_EQ(named(NotDefinedPId, nullptr), "NULL");
    EXPECT_EQ(named(SelfOf(ActualAlarmNode), nullptr), "ActualAlarm_1_4");
    EXPECT_EQ(named(EnvPId, &fromChannel), "env_0");
    MscLog.EnvChannelsAsInstances = 1;
    EXPECT_EQ(named(EnvPId, &fromChannel), "InputReceived");
    // An instance of another process number lies outside this system and is named like the
    // environment.
    EXPECT_EQ(named(PId{xOwnProcessNumber() + 1, 1}, &fromChannel), "InputReceived");
    // With no signal there is no channel to name, so the name falls back to env_0.
    EXPECT_EQ(named(EnvPId, nullptr), "env_0");
}

TEST_F(MscTraceTest, ChannelsAsInstancesNameTheEnvironmentByThePathsChannel) {
    MscLog.EnvChannelsAsInstances = 1;
    // The path runs from the environment over the channel and the route to the process, so the
    // channel is the second node. On the way out it is the last but one. The 3 in the calls is the
    // index of the path's last node.
    SymbolNode* in[] = {EnvNode, &InputReceivedChannel[0], &InputReceivedRoute[0], &InputManNode};
    SignalRec button = Plain(bMinButtonPressedNode, SelfOf(InputManNode), EnvPId);
    xMscOutput(&button, 1, in, 3);
    ProcessInstance inputMan = WithSignal(InputManNode, &button);
    // The input is given no path, yet it must name the same channel as the output did, or the
    // arrow would start at another instance.
    xMscInput(&inputMan);
    SymbolNode* out[] = {&TimeUpdaterNode, &TimeToShowRoute[0], &TimeToShowChannel[0], EnvNode};
    auto show = TimeSignal(iTimeToShowNode, EnvPId, SelfOf(TimeUpdaterNode));
    xMscOutput(&show.Header, 1, out, 3);
    // No process of this system will take the signal from its port, so its arrival in the
    // environment is written at once. It has the number of the output, 2, and no symbol reference.
    xMscInputNow(&show.Header);
    EXPECT_EQ(Logged(),
              "InputReceived : out bMinButtonPressed,1  to InputMan_1_2; /* #KMTNOW(120.0000) #KMTREF(current) */\n\n"
              "InputMan_1_2 : in bMinButtonPressed,1 from InputReceived; /* #KMTNOW(120.0000) #KMTREF(current) */\n\n"
              "TimeUpdater_1_1 : out iTimeToShow,2 (7, 30) to TimeToShow; /* #KMTNOW(120.0000) #KMTREF(current) */\n\n"
              "TimeToShow : in iTimeToShow,2(7, 30) from TimeUpdater_1_1; /* #KMTNOW(120.0000) */\n\n");
}

// ---------------------------------------------------------------------------
// Inputs.

TEST_F(MscTraceTest, InputsOfSignalsAndTimers) {
    // Numbers are set by hand, as no output was drawn; the input writes the number it finds. The
    // input of a timer is written as a timeout, without a sender.
    auto toAlarm = TimeSignal(iTimeToAlarmNode, SelfOf(AlarmManNode), SelfOf(TimeUpdaterNode));
    toAlarm.Header.MscEventNo = 5;
    ProcessInstance alarmMan = WithSignal(AlarmManNode, &toAlarm.Header);
    xMscInput(&alarmMan);
    TimerRec timer = MinuteTimer(3);
    ProcessInstance timeUpdater = WithSignal(TimeUpdaterNode, &timer.Sig);
    xMscInput(&timeUpdater);
    EXPECT_EQ(Logged(),
              "AlarmMan_1_3 : in iTimeToAlarm,5(7, 30) from TimeUpdater_1_1; /* #KMTNOW(120.0000) "
              "#KMTREF(current) */\n\n"
              "TimeUpdater_1_1 : timeout waitMinuteTimer,3; /* #KMTNOW(120.0000) #KMTREF(current) */\n\n");
}

// A startup signal, a continuous signal and an instance without a signal give no statement. None
// of the signals has an event number, but the message about signals sent before the trace must not
// appear either, so they are sorted out before the number is looked at.
TEST_F(MscTraceTest, InputsThatAreNotDrawn) {
    SignalRec startup = Plain(TimeUpdaterStartup, SelfOf(TimeUpdaterNode), NullPId);
    ProcessInstance starting = WithSignal(TimeUpdaterNode, &startup);
    SignalRec cont = Plain(xContSignalNode, SelfOf(TimeUpdaterNode), SelfOf(TimeUpdaterNode));
    ProcessInstance continuous = WithSignal(TimeUpdaterNode, &cont);
    ProcessInstance idle = WithSignal(TimeUpdaterNode, nullptr);
    const std::string printed = Printed([&] {
        xMscInput(&starting);
        xMscInput(&continuous);
        xMscInput(&idle);
    });
    EXPECT_EQ(printed, "");
    EXPECT_EQ(Logged(), "");
}

TEST_F(MscTraceTest, EventsNumberedBeforeTheLogArePrintedNotDrawn) {
    // The log starts with the counter at 4, so its own events begin at 5. The signal with number 4
    // and the timer with 0 are older; an input drawn for them would have no output in the chart.
    MscLog.EventCounter = MscLog.EventCounterAtStart = 4;
    auto toAlarm = TimeSignal(iTimeToAlarmNode, SelfOf(AlarmManNode), SelfOf(TimeUpdaterNode));
    toAlarm.Header.MscEventNo = 4;
    ProcessInstance alarmMan = WithSignal(AlarmManNode, &toAlarm.Header);
    TimerRec timer = MinuteTimer(0);
    // Four writers are tried, and each gives its message in the wording for a signal or for a
    // timer instead of a statement.
    const std::string printed = Printed([&] {
        xMscInput(&alarmMan);
        xMscResetTimer(&timer);
        xMscLostTimeout(&timer);
        xMscDiscardLost(&alarmMan, &toAlarm.Header);
    });
    EXPECT_EQ(printed,
              "\nSignal iTimeToAlarm is sent before MSC trace started,\n  not displayed in MSCE.\n"
              "\nTimer waitMinuteTimer is set before MSC trace started,\n  not displayed in MSCE.\n"
              "\nTimer waitMinuteTimer is set before MSC trace started,\n  not displayed in MSCE.\n"
              "\nSignal iTimeToAlarm is sent before MSC trace started,\n  not displayed in MSCE.\n");
    EXPECT_EQ(Logged(), "");
}

TEST_F(MscTraceTest, LostInputs) {
    // A lost input is drawn at the receiver with the status LOST. xMscInputLost writes no time;
    // xMscDiscardLost adds it.
    auto volume = MakeSignal<sBuzzerVolumeSignal>(sBuzzerVolumeNode, SelfOf(ActualAlarmNode), SelfOf(InputManNode));
    volume.Param1 = 3;
    volume.Header.MscEventNo = 2;
    xMscInputLost(&volume.Header);
    ProcessInstance actualAlarm = *Instance(ActualAlarmNode);
    xMscDiscardLost(&actualAlarm, &volume.Header);
    // The sender no longer exists, so it has no name to write. The receiver is put in its place,
    // and the arrow goes from ActualAlarm_1_4 to itself.
    SignalRec fromStopped = Plain(bSoundActualAlarmNode, SelfOf(ActualAlarmNode), PId{xOwnProcessNumber(), 999999});
    fromStopped.MscEventNo = 3;
    xMscDiscardLost(&actualAlarm, &fromStopped);
    TimerRec timer = MinuteTimer(1);
    // A discarded timer is written as a lost timeout and not as an input.
    xMscDiscardLost(Instance(TimeUpdaterNode), &timer.Sig);
    EXPECT_EQ(Logged(),
              "ActualAlarm_1_4 : in sBuzzerVolume,2(3) from InputMan_1_2; /* #KMTSTATUS(LOST) */\n\n"
              "ActualAlarm_1_4 : in sBuzzerVolume,2(3) from InputMan_1_2; /* #KMTSTATUS(LOST) #KMTNOW(120.0000) */\n\n"
              "ActualAlarm_1_4 : in bSoundActualAlarm,3 from ActualAlarm_1_4; /* #KMTSTATUS(LOST) "
              "#KMTNOW(120.0000) */\n\n"
              "TimeUpdater_1_1 : timeout waitMinuteTimer,1; /* #KMTSTATUS(LOST) #KMTNOW(120.0000) */\n\n");
}

// ---------------------------------------------------------------------------
// Timers.

TEST_F(MscTraceTest, TimerSetResetAndLostTimeout) {
    // A set is written with its duration and not its expiry: 180 - 120 gives 60.0000. In the
    // monitor the time is 100, so 130.5 gives 30.5000; the second field of the time is in
    // nanoseconds. Resets and timeouts repeat number 1, and the new set takes 2.
    TimerRec timer = MinuteTimer(0);
    xMscSetTimer({180, 0}, &timer);
    // Tells a reset that the program asked for from one that follows from something else; the
    // second is marked IMPLICIT_RESET.
    MscLog.ExplicitReset = 1;
    xMscResetTimer(&timer);
    MscLog.ExplicitReset = 0;
    xMscResetTimer(&timer);
    xMscLostTimeout(&timer);
    MonitorRun.InMonitor = 1;
    xMscSetTimer({130, 500000000}, &timer);
    EXPECT_EQ(Logged(),
              "TimeUpdater_1_1 : set waitMinuteTimer,1 (60.0000); /* #KMTNOW(120.0000) #KMTREF(current) */\n\n"
              "TimeUpdater_1_1 : reset waitMinuteTimer,1; /* #KMTNOW(120.0000) #KMTREF(current) */\n\n"
              "TimeUpdater_1_1 : reset waitMinuteTimer,1; /* #KMTSTATUS(IMPLICIT_RESET) #KMTNOW(120.0000) "
              "#KMTREF(current) */\n\n"
              "TimeUpdater_1_1 : timeout waitMinuteTimer,1; /* #KMTSTATUS(LOST) #KMTNOW(120.0000) */\n\n"
              "TimeUpdater_1_1 : set waitMinuteTimer,2 (30.5000); /* #KMTNOW(100.0000) */\n\n");
}

// SET of a running timer ends its old setting in the chart before the new one.
TEST_F(MscTraceTest, SettingARunningTimerAgainResetsTheOldSettingImplicitly) {
    // The live instance and not a copy, because xSetTimer works on the real timer queue and on the
    // owner's own timer slot.
    ProcessInstance* owner = Instance(TimeUpdaterNode);
    TimerRec** slot = xFieldAt<TimerRec*>(owner, waitMinuteTimerNode.SlotOffset);
    ASSERT_NE(*slot, nullptr);  // set by the start transition
    // Saved before the timer is touched, since the tests after this one count on the setting made
    // by the start transition.
    const SdlTime expiry = (*slot)->Expiry;
    const u32 eventNo = (*slot)->Sig.MscEventNo;
    (*slot)->Sig.MscEventNo = 1;
    // Together with the number 1 above, this makes the old setting an event of this log, so its
    // reset is drawn and the new set becomes number 2.
    MscLog.EventCounter = 1;
    xSetTimer({180, 0}, slot, &waitMinuteTimerNode, owner);
    // Read before the timer is put back, because that second xSetTimer writes to the log as well.
    const std::string logged = Logged();
    // Back to the setting of the start (the only timer in the queue). A set
    // before the fixture's Now is a set at Now: the expiry and the event number
    // are put back by hand.
    xSetTimer(expiry, slot, &waitMinuteTimerNode, owner);
    (*slot)->Expiry = expiry;
    (*slot)->Sig.MscEventNo = eventNo;
    EXPECT_EQ(logged,
              "TimeUpdater_1_1 : reset waitMinuteTimer,1; /* #KMTSTATUS(IMPLICIT_RESET) #KMTNOW(120.0000) "
              "#KMTREF(current) */\n\n"
              "TimeUpdater_1_1 : set waitMinuteTimer,2 (60.0000); /* #KMTNOW(120.0000) #KMTREF(current) */\n\n");
}

TEST_F(MscTraceTest, TimerParametersStandInTheCommentWithoutEndingIt) {
    ProbeNode probe(xTimerEC, {{offsetof(ProbeTimerRecord, First), &xTI_Integer},
                               {offsetof(ProbeTimerRecord, Text), &xTI_Charstring}});
    ProbeTimerRecord record{};
    record.Header.Sig.Node = &probe.Node();
    record.Header.Sig.Receiver = record.Header.Sig.Sender = SelfOf(TimeUpdaterNode);
    record.First = 5;
    record.Text = "Va*/b";
    xMscSetTimer({180, 0}, &record.Header);
    EXPECT_EQ(Logged(),
              "TimeUpdater_1_1 : set Probe,1 (60.0000); /* #KMTMSCPAR(5, 'a* /b') #KMTNOW(120.0000) "
              "#KMTREF(current) */\n\n");
}

TEST_F(MscTraceTest, TimersOfUntracedOwnersAreNotDrawn) {
    TimeUpdaterNode.MscTraceLevel = 0;
    TimerRec timer = MinuteTimer(0);
    xMscSetTimer({180, 0}, &timer);
    xMscResetTimer(&timer);
    EXPECT_EQ(Logged(), "");
    // A timer that is not drawn stays unnumbered, so it cannot be mistaken later for one that the
    // log knows.
    EXPECT_EQ(timer.Sig.MscEventNo, 0u);
}

// ---------------------------------------------------------------------------
// States, actions, create and stop.

struct SymbolLevelCase {
    // A symbol level and the log expected when the same four events are written at it.
    i32 Level;
    const char* Expected;
};

void PrintTo(const SymbolLevelCase& c, std::ostream* out) {
    *out << "{level " << c.Level << ", expected " << PrintToString(c.Expected) << "}";
}

class MscSymbolLevelTest : public MscTraceTest, public ::testing::WithParamInterface<SymbolLevelCase> {};

// Writes a task, a decision, a condition and a stop. The stop is drawn at all three levels, the
// condition from level 1 on, and the two actions at level 2.
TEST_P(MscSymbolLevelTest, ConditionsFromLevelOneActionsAtLevelTwo) {
    MscLog.MscSymbolLevel = GetParam().Level;
    ProcessInstance* timeUpdater = Instance(TimeUpdaterNode);
    i32 hour = 7;
    // Values are passed by address with their type, so the type decides how they are written: the
    // 1 becomes "true".
    i32 answer = 1;
    xMscActionTask(timeUpdater, "Hour := ", &hour, &xTI_Integer);
    xMscDecision(timeUpdater, &answer, &xTI_Boolean);
    xMscCondition(timeUpdater, xWakeminderStateNumber);
    xMscStop(timeUpdater);
    EXPECT_EQ(Logged(), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, MscSymbolLevelTest,
    ::testing::Values(
        SymbolLevelCase{xMscBasic, "TimeUpdater_1_1 : stop; /* #KMTNOW(120.0000) #KMTREF(previous) */\n\n"},
        SymbolLevelCase{xMscWithStates,
                        "TimeUpdater_1_1 : condition WaitForTimeUpdate; /* #KMTNOW(120.0000) #KMTREF(previous) */\n\n"
                        "TimeUpdater_1_1 : stop; /* #KMTNOW(120.0000) #KMTREF(previous) */\n\n"},
        SymbolLevelCase{xMscWithStatesActions,
                        "TimeUpdater_1_1 : action 'task\nHour := 7'; /* #KMTNOW(120.0000) #KMTREF(current) */\n\n"
                        "TimeUpdater_1_1 : action 'decision true'; /* #KMTNOW(120.0000) #KMTREF(current) */\n\n"
                        "TimeUpdater_1_1 : condition WaitForTimeUpdate; /* #KMTNOW(120.0000) #KMTREF(previous) */\n\n"
                        "TimeUpdater_1_1 : stop; /* #KMTNOW(120.0000) #KMTREF(previous) */\n\n"}));

TEST_F(MscTraceTest, ActionValuesAreQuotedOrShortened) {
    ProcessInstance* timeUpdater = Instance(TimeUpdaterNode);
    // The written form counts: 46 characters, the quote doubled to two and the enclosing quotes
    // make 50, which is still shown. One character more and the value becomes dots. Inside the
    // action text each quote is doubled again, so the three at the end become six, followed by the
    // one that closes the action.
    const std::string fits = "V" + std::string(46, 'x') + "'";  // written with 50 characters
    const std::string tooLong = "V" + std::string(49, 'x');     // written with 51 characters
    const char* fitting = fits.c_str();
    const char* longer = tooLong.c_str();
    xMscDecision(timeUpdater, &fitting, &xTI_Charstring);
    xMscDecision(timeUpdater, &longer, &xTI_Charstring);
    xMscActionTask(timeUpdater, "Text := ", &longer, &xTI_Charstring);
    // With neither value nor type there is nothing to write, so the task shows the same dots as
    // for a value that is too long.
    xMscActionTask(timeUpdater, "Text := ", nullptr, nullptr);
    xMscTaskText(timeUpdater, "it's done");
    EXPECT_EQ(Logged(),
              "TimeUpdater_1_1 : action 'decision ''" + std::string(46, 'x') +
                  "'''''''; /* #KMTNOW(120.0000) #KMTREF(current) */\n\n"
                  "TimeUpdater_1_1 : action 'decision ...'; /* #KMTNOW(120.0000) #KMTREF(current) */\n\n"
                  "TimeUpdater_1_1 : action 'task\nText :=  ...'; /* #KMTNOW(120.0000) #KMTREF(current) */\n\n"
                  "TimeUpdater_1_1 : action 'task\nText :=  ...'; /* #KMTNOW(120.0000) #KMTREF(current) */\n\n"
                  "TimeUpdater_1_1 : action 'task\nit''s done'; /* #KMTNOW(120.0000) #KMTREF(current) */\n\n");
}

// Here the plain text is counted, without enclosing quotes: 50 characters are shown and 51 are
// replaced by dots.
TEST_F(MscTraceTest, TaskTextsOfFiftyCharactersAreShownWhole) {
    ProcessInstance* timeUpdater = Instance(TimeUpdaterNode);
    xMscTaskText(timeUpdater, std::string(50, 't').c_str());
    xMscTaskText(timeUpdater, std::string(51, 't').c_str());
    EXPECT_EQ(Logged(), "TimeUpdater_1_1 : action 'task\n" + std::string(50, 't') +
                            "'; /* #KMTNOW(120.0000) #KMTREF(current) */\n\n"
                            "TimeUpdater_1_1 : action 'task\n...'; /* #KMTNOW(120.0000) #KMTREF(current) */\n\n");
}

TEST_F(MscTraceTest, ProceduresNameTheirFrame) {
    StateNode waiting{};
    waiting.Kind = xStateEC;
    waiting.Name = "Waiting";
    // State numbers are indexes into this array, so state 1 is Waiting; entry 0 is left empty.
    StateNode* states[] = {nullptr, &waiting, nullptr};
    ProcedureNode procedure{};
    procedure.Kind = xProcedureEC;
    procedure.Name = "Ring";
    procedure.StateArray = states;
    ProcedureInstance frame{};
    frame.Node = &procedure;
    frame.State = 1;
    // A copy, so that the frame of this test is never linked into the live AlarmMan, which would
    // keep a pointer to it after the test.
    ProcessInstance inProcedure = *Instance(AlarmManNode);
    inProcedure.ProcedureStack = &frame;
    xMscProcedureStart(&inProcedure, &frame);
    // With a procedure on the stack, the number is looked up among the procedure's states and not
    // those of the process. A comment names the procedure, as the chart has no line for it.
    xMscCondition(&inProcedure, 1);
    xMscProcedureReturn(&inProcedure, &frame);
    EXPECT_EQ(Logged(),
              "AlarmMan_1_3 : action 'procedure start Ring'; /* #KMTNOW(120.0000) #KMTREF(current) */\n\n"
              "AlarmMan_1_3 : condition Waiting comment 'in procedure Ring'; /* #KMTNOW(120.0000) "
              "#KMTREF(previous) */\n\n"
              "AlarmMan_1_3 : action 'return from Ring'; /* #KMTNOW(120.0000) #KMTREF(current) */\n\n");
}

TEST_F(MscTraceTest, CreateHeadsAndFailedCreate) {
    // The startup signal marks the instance as created at run time: its head gets the status
    // DYNAMIC, and its sender, AlarmMan, the create statement. The head gives the instance a new
    // number, 5 after the four of SetUp.
    SignalRec startup = Plain(ActualAlarmStartup, SelfOf(ActualAlarmNode), SelfOf(AlarmManNode));
    xMscInstanceHead(SelfOf(ActualAlarmNode), &startup);
    // No instance came into being, so the failure is written as an action of the creator and names
    // the process type.
    xMscCreateFailed(&ActualAlarmNode, SelfOf(AlarmManNode));
    ActualAlarmNode.MscTraceLevel = 0;
    xMscCreateFailed(&ActualAlarmNode, SelfOf(AlarmManNode));  // the type is not traced
    EXPECT_EQ(Logged(),
              "ActualAlarm_1_5 : instancehead Process ActualAlarm; /* #KMTSTATUS(DYNAMIC) */\n\n"
              "AlarmMan_1_3 : create ActualAlarm_1_5; /* #KMTNOW(120.0000) #KMTREF(current) */\n\n"
              "AlarmMan_1_3 : action 'Create ActualAlarm failed'; /* #KMTNOW(120.0000) #KMTREF(current) */\n\n");
}

// These instances are known by a name alone and have no PId. One exchange gives four statements,
// there and back, all with the single event number 1.
TEST_F(MscTraceTest, InstancesOfGeneratedCodesOwn) {
    const PId alarmMan = SelfOf(AlarmManNode);
    xMscClassHead(alarmMan, "Bell", "Ringer");
    xMscNamedExchange(alarmMan, "Bell", "Ring");
    xMscNamedStop(alarmMan, "Bell");
    EXPECT_EQ(Logged(),
              "Bell : instancehead Class Ringer;\n\n"
              "AlarmMan_1_3 : create Bell;\n"
              "AlarmMan_1_3 : out Ring,1 to Bell;\n"
              "Bell : in Ring,1 from AlarmMan_1_3;\n"
              "Bell : out Ring,1 to AlarmMan_1_3;\n"
              "AlarmMan_1_3 : in Ring,1 from Bell;\n"
              "Bell : stop;\n");
}

// ---------------------------------------------------------------------------
// Parameter texts and their length limit.

struct ParamCase {
    // Case becomes part of the test's name, so it has to be unique and made of letters and digits.
    // Printed is the expected warning; the word "illegal" means the full text of kIllegalLimit
    // with the row's limit filled in.
    const char* Case;
    const char* Limit;  // NULL: KMTMSCMAXPARAMLENGTH unset
    int Fields;         // 0: First, Second; 1: Text; 2: Both, First
    const char* Text;
    const char* Expected;
    const char* Printed;
};

void PrintTo(const ParamCase& c, std::ostream* out) {
    *out << "{limit " << PrintToString(c.Limit) << ", fields " << c.Fields << ", text " << PrintToString(c.Text)
         << " -> " << PrintToString(c.Expected) << ", printed " << PrintToString(c.Printed) << "}";
}

class MscParamTest : public MscTraceTest, public ::testing::WithParamInterface<ParamCase> {};

// The %s takes the value as it stands in the environment. Zero is used in its place, so the
// parameters vanish from the log but the run goes on.
const char kIllegalLimit[] =
    "Warning: Environment variable KMTMSCMAXPARAMLENGTH has illegal value '%s'\n"
    "         Value '0' is used instead as max MSC trace parameter length\n";

// Builds a signal node with the row's fields, fills a record and writes the parameters into an
// empty statement. No log statement is finished; the buffer is read directly.
TEST_P(MscParamTest, ParameterText) {
    const ParamCase& c = GetParam();
    std::vector<std::pair<u32, const TypeInfo*>> fields;
    if (c.Fields == 0) {
        fields = {{offsetof(ProbeRecord, First), &xTI_Integer}, {offsetof(ProbeRecord, Second), &xTI_Integer}};
    } else if (c.Fields == 1) {
        fields = {{offsetof(ProbeRecord, Text), &xTI_Charstring}};
    } else {
        // The structure comes before a second parameter, so a cut inside it also has to drop what
        // follows it.
        fields = {{offsetof(ProbeRecord, Both), &kPairType}, {offsetof(ProbeRecord, First), &xTI_Integer}};
    }
    ProbeNode probe(xSignalEC, fields);
    ProbeRecord record{};
    record.Header.Node = &probe.Node();
    record.First = 1;
    record.Second = 2;
    record.Text = c.Text;
    record.Both = {1, c.Text};
    // Has to come before the first parameter text, because that is when the limit is read and the
    // warning is printed.
    Limit(c.Limit);
    xMscBeginStatement();
    const std::string printed = Printed([&] { xMscAppendSignalParams(&record.Header); });
    EXPECT_EQ(std::string(xTextOf(MscLog.StatementBuffer)), c.Expected);
    std::string expectedPrinted = c.Printed;
    if (expectedPrinted == "illegal") {
        char text[300];
        std::snprintf(text, sizeof text, kIllegalLimit, c.Limit);
        expectedPrinted = text;
    }
    EXPECT_EQ(printed, expectedPrinted);
}

// The limit counts what stands between the outer parentheses: "1, 2" fits in 4, and below that
// dots fill the few places. A longer text keeps limit - 3 characters and gets three dots; quotes
// and brackets still open are then closed beyond the limit. With 5, "'a" is kept, giving 'a...'.
// With 8 the doubled quote of "it''s" is whole and the string still open; with 7 it is split, what
// is left reads as a closed string, and the dots follow outside. A value such as "4 chars" counts
// as 4.
INSTANTIATE_TEST_SUITE_P(
    Limits, MscParamTest,
    ::testing::Values(ParamCase{"Unset", nullptr, 0, "", "(1, 2)", ""}, ParamCase{"Zero", "0", 0, "", "()", ""},
                      ParamCase{"One", "1", 0, "", "(.)", ""}, ParamCase{"Two", "2", 0, "", "(..)", ""},
                      ParamCase{"Three", "3", 0, "", "(...)", ""}, ParamCase{"Fits", "4", 0, "", "(1, 2)", ""},
                      ParamCase{"LeadingNumber", "4 chars", 0, "", "(1, 2)", ""},
                      ParamCase{"StringCut", "5", 1, "Vabcdefg", "('a...')", ""},
                      ParamCase{"DoubledQuoteKept", "8", 1, "Vit's a dog", "('it''...')", ""},
                      ParamCase{"DoubledQuoteSplit", "7", 1, "Vit's a dog", "('it'...)", ""},
                      ParamCase{"StructCutInString", "10", 2, "Vabcdef", "((. 1, '...'))", ""},
                      ParamCase{"StructCutAfterString", "14", 2, "Vab", "((. 1, 'ab' ...))", ""},
                      ParamCase{"NotANumber", "abc", 0, "", "()", "illegal"},
                      ParamCase{"Negative", "-4", 0, "", "()", "illegal"}),
    [](const ::testing::TestParamInfo<ParamCase>& info) { return info.param.Case; });

TEST_F(MscTraceTest, CutKeepsMultibyteCharactersWhole) {
    ProbeNode probe(xSignalEC, {{offsetof(ProbeRecord, Text), &xTI_Charstring}});
    ProbeRecord record{};
    record.Header.Node = &probe.Node();
    // The literal is split after the accented letter because a hexadecimal escape takes all hex
    // digits that follow, and b to f are such digits.
    record.Text =
        "Va\xc3\xa9"
        "bcdef";  // a, e with acute accent (two bytes), b, ...
    // Copied into a string, since the next setlocale may overwrite the text the pointer refers to.
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no UTF-8 locale";
    // Six leaves three bytes before the dots: the quote, the a and the first byte of the accented
    // letter. Half a character must not be written, so the cut moves back to after the a.
    Limit("6");
    xMscBeginStatement();
    xMscAppendSignalParams(&record.Header);
    const std::string text = xTextOf(MscLog.StatementBuffer);
    // Put back before the check, as the locale holds for the whole program.
    std::setlocale(LC_CTYPE, previous.c_str());
    EXPECT_EQ(text, "('a...')");
}

TEST_F(MscTraceTest, LimitIsReadOnceAtTheFirstParameterText) {
    Limit("2");
    SignalRec button = Plain(bMinButtonPressedNode, SelfOf(TimeUpdaterNode), SelfOf(InputManNode));
    xMscOutput(&button, 1, PathBuffer, -1);
    // A signal without parameters needs no limit, so the variable has not been looked at yet.
    EXPECT_EQ(MscMaxParamLength.Read, 0);
    auto first = TimeSignal(iTimeToAlarmNode, SelfOf(AlarmManNode), SelfOf(TimeUpdaterNode));
    xMscOutput(&first.Header, 1, PathBuffer, -1);
    // Set directly and not through Limit, which would also forget the value already read. The
    // second signal must still be cut to two dots, not to the "()" that a limit of 0 gives.
    setenv("KMTMSCMAXPARAMLENGTH", "0", 1);
    auto second = TimeSignal(iTimeToAlarmNode, SelfOf(AlarmManNode), SelfOf(TimeUpdaterNode));
    xMscOutput(&second.Header, 1, PathBuffer, -1);
    EXPECT_EQ(
        Logged(),
        "InputMan_1_2 : out bMinButtonPressed,1  to TimeUpdater_1_1; /* #KMTNOW(120.0000) "
        "#KMTREF(current) */\n\n"
        "TimeUpdater_1_1 : out iTimeToAlarm,2 (..) to AlarmMan_1_3; /* #KMTNOW(120.0000) #KMTREF(current) */\n\n"
        "TimeUpdater_1_1 : out iTimeToAlarm,3 (..) to AlarmMan_1_3; /* #KMTNOW(120.0000) #KMTREF(current) */\n\n");
}

// ---------------------------------------------------------------------------
// Logs: start, end, several logs in one run.

const char kLogHead[] =
    "msc WakeminderTrace; /* #KMTMSCTRACE(2.0) */\n"
    "text 'Simulation trace\ngenerated by\nDUR Ezuvuzere';\n";

// The heads written at a log start: the environment first, then the four processes with
// consecutive numbers from the given one. Heads(5) runs from TimeUpdater_1_5 to ActualAlarm_1_8.
std::string Heads(int first) {
    std::string text = "env_0 : instancehead;\n\n";
    int n = first;
    for (const char* name : {"TimeUpdater", "InputMan", "AlarmMan", "ActualAlarm"}) {
        text += std::string(name) + "_1_" + std::to_string(n++) + " : instancehead Process " + name + ";\n\n";
    }
    return text;
}

// SetUp has given out 1 to 4, so the log start numbers the instances from 5, and AlarmMan, third
// in order, is 7. Closing writes "endmsc;" and clears the file pointer; Logged then reads the
// finished file by its path.
TEST_F(MscTraceTest, BatchLogFromHeadToEnd) {
    xMscLogStart();
    auto toAlarm = TimeSignal(iTimeToAlarmNode, SelfOf(AlarmManNode), SelfOf(TimeUpdaterNode));
    xMscOutput(&toAlarm.Header, 1, PathBuffer, -1);
    xMscLogClose();
    EXPECT_EQ(MscLog.Active, 0);
    EXPECT_EQ(MscLog.File, nullptr);
    EXPECT_EQ(Logged(), kLogHead + Heads(5) +
                            "TimeUpdater_1_5 : out iTimeToAlarm,1 (7, 30) to AlarmMan_1_7; /* #KMTNOW(120.0000) "
                            "#KMTREF(current) */\n\n"
                            "endmsc;\n");
}

// Instance numbers run on over both logs: 5 to 8 for the processes of the first and 9 for its void
// instance, so the second begins at 10. Event numbers run on too: 1 and 2 in the first log, 3 in
// the second.
TEST_F(MscTraceTest, SecondLogRenumbersInstancesAndContinuesEvents) {
    xMscLogStart();
    auto early = TimeSignal(iTimeToAlarmNode, SelfOf(AlarmManNode), SelfOf(TimeUpdaterNode));
    xMscOutput(&early.Header, 1, PathBuffer, -1);
    TimeUpdaterNode.MscTraceLevel = 2;
    AlarmManNode.MscTraceLevel = 0;
    auto toVoid = TimeSignal(iTimeToAlarmNode, SelfOf(AlarmManNode), SelfOf(TimeUpdaterNode));
    xMscOutput(&toVoid.Header, 1, PathBuffer, -1);
    xMscLogClose();
    // With the levels cleared, AlarmMan is drawn under its own name again in the second log.
    TimeUpdaterNode.MscTraceLevel = AlarmManNode.MscTraceLevel = -1;

    OpenLog();
    xMscLogStart();
    // The signal was numbered 1 in the first log. The second starts with the counter at 2, so the
    // input is reported as sent before the trace, although an earlier log does show the output.
    ProcessInstance alarmMan = WithSignal(AlarmManNode, &early.Header);
    const std::string printed = Printed([&] { xMscInput(&alarmMan); });
    auto late = TimeSignal(iTimeToAlarmNode, SelfOf(AlarmManNode), SelfOf(TimeUpdaterNode));
    xMscOutput(&late.Header, 1, PathBuffer, -1);
    EXPECT_EQ(printed, "\nSignal iTimeToAlarm is sent before MSC trace started,\n  not displayed in MSCE.\n");
    EXPECT_EQ(Logged(), kLogHead + Heads(10) +
                            "TimeUpdater_1_10 : out iTimeToAlarm,3 (7, 30) to AlarmMan_1_12; /* #KMTNOW(120.0000) "
                            "#KMTREF(current) */\n\n");
    // The void instance belonged to the first log. Starting the second forgets it, so that a new
    // head would be written if one were needed again.
    EXPECT_EQ(MscLog.VoidNumber, 0u);
}

// With this option one call for the environment writes a head for each of its three channels.
// env_0 still gets one, for signals whose channel is not known.
TEST_F(MscTraceTest, EnvironmentChannelsGetHeadsOfTheirOwn) {
    MscLog.EnvChannelsAsInstances = 1;
    xMscInstanceHead(EnvPId, nullptr);
    EXPECT_EQ(Logged(),
              "TimeToShow : instancehead;\n\nInputReceived : instancehead;\n\nSpeaker : instancehead;\n\n"
              "env_0 : instancehead;\n\n");
}

// The first call ends the log and says so. The second finds no active log and stays silent, so a
// stop reported twice gives one message.
TEST_F(MscTraceTest, EditorStopEndsTheLog) {
    EXPECT_EQ(Printed(xMscLogEditorStopped), "\nMSC-Log stopped since the connected MSCE has stopped.\n");
    EXPECT_EQ(MscLog.Active, 0);
    EXPECT_EQ(Printed(xMscLogEditorStopped), "");
}

}  // namespace
