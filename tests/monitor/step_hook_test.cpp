// The step hook, the symbol marker, the next symbol, the stop test's step
// counters, the effective GR level and the decision prompt texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_fixture.h"
#include "monitor/interpreter/monitor.h"
#include "monitor/trace/step_control.h"
#include "monitor/trace/step_hook.h"
#include "monitor/trace/trace_levels.h"
#include "monitor_fixture.h"

namespace {

using ::testing::PrintToString;
using wmtest::Instance;
using wmtest::Printed;

// The kind that TimeUpdaterSymbolRef writes through its second argument is discarded here; the
// tests compare reference texts only.
std::string TimeUpdaterRef(i32 symbolNo) {
    i32 kind = 0;
    return TimeUpdaterSymbolRef(symbolNo, &kind);
}

// A copy of TimeUpdater's instance that the hook may mark suspended.
ProcessInstance TimeUpdaterCopy() { return wmtest::CopyOf(TimeUpdaterNode); }

using wmtest::ReadyHead;

class StepHookTest : public MonitorTest {
protected:
    // Runs after the base set-up so that every test starts from the same position: the current
    // symbol is a blank and the previous one is empty. The test of the editor commands depends on
    // exactly these two values.
    void SetUp() override {
        MonitorTest::SetUp();
        xInitStepPosition();
    }
};

TEST_F(StepHookTest, HookMovesThePositionAndCountsTheStatement) {
    ProcessInstance t = TimeUpdaterCopy();
    const u32 before = TimeUpdaterNode.SymbolCounters[11];
    EXPECT_EQ(xStepHook(&t, "time_updater.cpp", 120, 11, 1), 0);
    EXPECT_EQ(xStepHook(&t, "time_updater.cpp", 127, 12, 1), 0);
    // The second call moved the position on, so 11 became the previous symbol and 12 the current
    // one. The file line is that of the latest call.
    EXPECT_EQ(std::string(xCurrentSymbolRef()), TimeUpdaterRef(12));
    EXPECT_EQ(std::string(xPreviousSymbolRef()), TimeUpdaterRef(11));
    EXPECT_EQ(CurrentSymbolNo, 12);
    EXPECT_STREQ(StatementLine.CFile, "time_updater.cpp");
    EXPECT_EQ(StatementLine.CLine, 127);
    EXPECT_EQ(StatementLine.BetweenTransitions, 0);
    EXPECT_EQ(TimeUpdaterNode.SymbolCounters[11], before + 1);
    EXPECT_EQ(t.InTransition, 0);
}

TEST_F(StepHookTest, EachLineOfATaskSymbolIsCountedOnce) {
    ProcessInstance t = TimeUpdaterCopy();
    const u32 first = TimeUpdaterNode.SymbolCounters[13];
    const u32 second = TimeUpdaterNode.SymbolCounters[14];
    xStepHook(&t, "time_updater.cpp", 1, 13, 1);
    // The flag is 0 because 14 is a further line of the task begun at 13. Counting goes by symbol
    // number and ignores the flag, so each number gains one.
    xStepHook(&t, "time_updater.cpp", 2, 14, 0);
    EXPECT_EQ(TimeUpdaterNode.SymbolCounters[13], first + 1);
    EXPECT_EQ(TimeUpdaterNode.SymbolCounters[14], second + 1);
}

TEST_F(StepHookTest, MarkerAtTheStartAndTheEndOfATransition) {
    ProcessInstance t = TimeUpdaterCopy();
    // xSymbolAt is given a number but no instance, so the copy has to head the ready queue for the
    // number to be counted in TimeUpdater's diagram.
    const ReadyHead head(&t);
    const u32 before = TimeUpdaterNode.SymbolCounters[3];
    xSymbolAt(3);
    EXPECT_EQ(std::string(xCurrentSymbolRef()), TimeUpdaterRef(3));
    EXPECT_EQ(TimeUpdaterNode.SymbolCounters[3], before + 1);
    xStepHook(&t, "time_updater.cpp", 5, 32, 1);
    // The number -1 marks the end of a transition: symbol 32 moves to the previous position, the
    // current one becomes a single blank, and BetweenTransitions goes up until a hook runs again.
    xSymbolAt(-1);
    EXPECT_STREQ(xCurrentSymbolRef(), " ");
    EXPECT_EQ(std::string(xPreviousSymbolRef()), TimeUpdaterRef(32));
    EXPECT_EQ(StatementLine.BetweenTransitions, 1);
}

TEST_F(StepHookTest, SymbolNumbersOutsideTheDiagramCountNothing) {
    ProcessInstance t = TimeUpdaterCopy();
    // One past the last number and one below the first are the two nearest values outside the
    // diagram. Both give an empty reference, which differs from the single blank that stands for
    // no transition running.
    xStepHook(&t, "time_updater.cpp", 1, TimeUpdaterMaxSymbolNo + 1, 1);
    EXPECT_STREQ(xCurrentSymbolRef(), "");
    xStepHook(&t, "time_updater.cpp", 1, -1, 1);
    EXPECT_STREQ(xCurrentSymbolRef(), "");
}

// One stepping command: how it arms the counters, the isSymbolStart flags of
// the statements that follow, and the statement (from 1) before which the
// transition is suspended, 0 for none.
struct StepCase {
    const char* Case;
    // A lambda without captures converts to this plain function pointer. It is called in the test
    // body, after SetUp, so that the fixture's reset cannot wipe out what it arms.
    void (*Arm)();
    // The length also limits the run: the hook is called at most once per flag.
    std::vector<int> Starts;
    size_t StopsAt;
};

void PrintTo(const StepCase& c, std::ostream* out) {
    *out << "{starts " << PrintToString(c.Starts) << ", stops at " << c.StopsAt << "}";
}

class StepCounterTest : public StepHookTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepCounterTest, SuspendsBeforeTheCountedStatement) {
    const StepCase& c = GetParam();
    c.Arm();
    ProcessInstance t = TimeUpdaterCopy();
    size_t stoppedAt = 0;
    // Statement i gets symbol number 20 + i, so the restart address tells which one was held back.
    // For StepSymbol2 the flags 1, 0, 0, 1 take the count from 2 to 1, leave it there for two
    // lines, and stop at the fourth statement with restart address 23.
    for (size_t i = 0; i < c.Starts.size() && stoppedAt == 0; ++i) {
        if (xStepHook(&t, "time_updater.cpp", 1, static_cast<i32>(20 + i), c.Starts[i])) stoppedAt = i + 1;
    }
    EXPECT_EQ(stoppedAt, c.StopsAt);
    // With 0 the hook let every statement pass, and there is no suspension to examine.
    if (stoppedAt != 0) {
        EXPECT_EQ(t.InTransition, 1);
        EXPECT_EQ(t.RestartAddress, static_cast<i32>(20 + stoppedAt - 1));
    }
}

// The statement counters go down whatever the flag is: a count of 3 with flags 1, 0, 1 stops at
// the third statement. The symbol counters skip the statements flagged 0. An error or an interrupt
// needs no count and stops at a first statement that does not even begin a symbol.
INSTANTIATE_TEST_SUITE_P(
    Commands, StepCounterTest,
    ::testing::Values(
        StepCase{"StepStatement3", [] { StepControl.StepStatementCount = 3; }, {1, 0, 1, 0}, 3},
        StepCase{"StepStatement1", [] { StepControl.StepStatementCount = 1; }, {0, 1}, 1},
        StepCase{"StepSymbol2", [] { StepControl.StepSymbolCount = 2; }, {1, 0, 0, 1, 0}, 4},
        StepCase{"StepSymbolCountsOnlySymbolStarts", [] { StepControl.StepSymbolCount = 1; }, {0, 0, 1}, 3},
        StepCase{"NextStatement2", [] { StepControl.NextStatementCount = 2; }, {1, 1, 1}, 2},
        StepCase{"NextSymbol1", [] { StepControl.NextSymbolCount = 1; }, {0, 1}, 2},
        StepCase{"FinishOutsideProceduresRunsToTheEnd", [] { StepControl.FinishPending = 1; }, {1, 0, 1}, 0},
        StepCase{"NothingArmed", [] {}, {1, 1, 1}, 0}, StepCase{"ErrorStopsAtOnce", [] { ErrorStop = 1; }, {0}, 1},
        StepCase{"InterruptStopsAtOnce", [] { MonitorRun.Interrupt = 1; }, {0}, 1}),
    [](const auto& info) { return std::string(info.param.Case); });

// With nothing armed the refreshed watch lets the hook pass every statement;
// what arms a stop is seen once the watch is refreshed, and a runtime error
// is seen without a refresh.
TEST_F(StepHookTest, ARefreshedWatchSeesWhatIsArmed) {
    ProcessInstance t = TimeUpdaterCopy();
    // Keys not polled and a run mode switched on is the setting in which the refresh leaves Armed
    // at 0. The end of the test reverses both and finds Armed at 1 again.
    MonitorRun.KeyPolling = 0;
    MonitorRun.GoForever = 1;
    xRefreshRunWatch();
    EXPECT_EQ(RunWatch.Armed, 0);
    EXPECT_EQ(xStepHook(&t, "time_updater.cpp", 1, 20, 1), 0);
    EXPECT_EQ(TimeUpdaterNode.SymbolCounters[20] > 0, true);
    StepControl.StepStatementCount = 1;
    xRefreshRunWatch();
    EXPECT_EQ(xStepHook(&t, "time_updater.cpp", 1, 21, 1), 1);
    // The counter is cleared and the watch refreshed before the error is raised, so the stop at
    // symbol 22 can come only from ErrorStop, which no refresh follows.
    xClearStepCounters();
    xRefreshRunWatch();
    ErrorStop = 1;
    EXPECT_EQ(xStepHook(&t, "time_updater.cpp", 1, 22, 1), 1);
    EXPECT_EQ(ErrorStop, 0);
    MonitorRun.GoForever = 0;
    MonitorRun.KeyPolling = 1;
    xRefreshRunWatch();
    EXPECT_EQ(RunWatch.Armed, 1) << "no run mode: the turn must see an empty system";
}

// The generated code's inline step keeps the position and the count as the
// hook does while the watch is clear, and leaves every other statement to it.
TEST_F(StepHookTest, InlineStepPassesOnlyAnUnwatchedStatement) {
    ProcessInstance t = TimeUpdaterCopy();
    MonitorRun.KeyPolling = 0;
    MonitorRun.GoForever = 1;
    xRefreshRunWatch();
    const u32 before = TimeUpdaterNode.SymbolCounters[23];
    EXPECT_EQ(xStep(&t, "time_updater.cpp", 7, 23, 1), 0);
    EXPECT_EQ(xStep(&t, "time_updater.cpp", 8, 24, 1), 0);
    EXPECT_EQ(std::string(xCurrentSymbolRef()), TimeUpdaterRef(24));
    EXPECT_EQ(std::string(xPreviousSymbolRef()), TimeUpdaterRef(23));
    EXPECT_EQ(CurrentSymbolNo, 24);
    EXPECT_EQ(StatementLine.CLine, 8);
    EXPECT_EQ(StatementLine.BetweenTransitions, 0);
    EXPECT_EQ(TimeUpdaterNode.SymbolCounters[23], before + 1);
    // The count of 1 runs out at the very next statement. A set InTransition shows that the call
    // went through to the hook, since the two calls before it returned 0.
    StepControl.StepStatementCount = 1;
    xRefreshRunWatch();
    EXPECT_EQ(xStep(&t, "time_updater.cpp", 9, 25, 1), 1) << "the armed watch stops in the hook";
    EXPECT_EQ(t.InTransition, 1);
    xClearStepCounters();
    MonitorRun.GoForever = 0;
    MonitorRun.KeyPolling = 1;
    // Refreshed last, because the watch is worked out from the counters and run fields as they are
    // at the time of the call. Done earlier, it would keep the state of the values since replaced.
    xRefreshRunWatch();
}

// The call that reports the error also consumes it, so one error stops one statement, while
// StopRequested stays set for the monitor to act on.
TEST_F(StepHookTest, ErrorStopRequestsTheMonitorAndIsCleared) {
    ErrorStop = 1;
    EXPECT_EQ(xMonitorShouldStop(5, 1), 1);
    EXPECT_EQ(ErrorStop, 0);
    EXPECT_EQ(MonitorRun.StopRequested, 1);
}

TEST_F(StepHookTest, NextSymbolIsWhereTheFirstReadyInstanceStartsOrResumes) {
    xComputeNextSymbol();
    EXPECT_STREQ(xCurrentSymbolRef(), " ") << "empty ready queue";
    SignalRec button{};
    button.Node = &bMinButtonPressedNode;
    // A signal that TimeUpdater does not take in state 1, so no symbol can be named as its start.
    SignalRec other{};
    other.Node = &bWakeButtonPressedNode;
    SignalRec cont{};
    cont.Node = &xContSignalNode;
    struct Row {
        const char* Case;
        i32 State, RestartAddress;
        SignalRec* Signal;
        std::string Expected;
    };
    // The first and third rows have the same state and signal but expect symbols 33 and 3: a
    // restart address other than 0 wins over the signal. Only with address 0 do the state and then
    // the signal decide.
    const Row rows[] = {
        {"suspended", 1, 33, &button, TimeUpdaterRef(33)},
        {"start transition", 0, 0, nullptr, TimeUpdaterRef(0)},
        {"input of its column", 1, 0, &button, TimeUpdaterRef(3)},
        {"discarded signal", 1, 0, &other, " "},
        {"continuous signal", 1, 0, &cont, " "},
    };
    // The position is carried over from row to row. The discarded signal comes right after a row
    // that set symbol 3, so its blank must really have been written.
    for (const Row& row : rows) {
        ProcessInstance t = TimeUpdaterCopy();
        t.State = row.State;
        t.RestartAddress = row.RestartAddress;
        t.Signal = row.Signal;
        // Declared after the instance, so it is destroyed first, while the instance it refers to
        // still exists.
        const ReadyHead head(&t);
        xComputeNextSymbol();
        EXPECT_EQ(std::string(xCurrentSymbolRef()), row.Expected) << row.Case;
    }
}

struct GRCase {
    const char* Case;
    // Ordered from the weakest place to the strongest. In the four places after the default, -1
    // means that no level is set there.
    i32 Default, System, Block, Process, Instance;
    int Expected;
};

void PrintTo(const GRCase& c, std::ostream* out) {
    *out << "{default " << c.Default << ", system " << c.System << ", block " << c.Block << ", process " << c.Process
         << ", instance " << c.Instance << " -> " << c.Expected << "}";
}

class GRLevelTest : public StepHookTest, public ::testing::WithParamInterface<GRCase> {};

// The search goes from the instance outwards to the default and takes the first level set. A 0
// counts as set at a block but not at the system: with default 2, block 0 gives 0 while system 0
// gives 2. Any result above 2 is turned into 1.
TEST_P(GRLevelTest, FirstLevelSetWithTheSystemCountingFromOne) {
    const GRCase& c = GetParam();
    DefaultGRTraceLevel = c.Default;
    WakeminderSystem.GRTraceLevel = c.System;
    WakeminderBlock.GRTraceLevel = c.Block;
    TimeUpdaterNode.GRTraceLevel = c.Process;
    Instance(TimeUpdaterNode)->GRTraceLevel = c.Instance;
    EXPECT_EQ(xGRTraceLevel(Instance(TimeUpdaterNode)), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Places, GRLevelTest,
                         ::testing::Values(GRCase{"nothing_set", 0, -1, -1, -1, -1, 0},
                                           GRCase{"system_0_default_2", 2, 0, -1, -1, -1, 2},
                                           GRCase{"system_1_default_2", 2, 1, -1, -1, -1, 1},
                                           GRCase{"block_0_default_2", 2, -1, 0, -1, -1, 0},
                                           GRCase{"process_over_block", 0, -1, 1, 2, -1, 2},
                                           GRCase{"instance_over_process", 0, -1, -1, 2, 0, 0},
                                           GRCase{"above_2_acts_as_1", 0, -1, -1, -1, 5, 1},
                                           GRCase{"default_above_2_acts_as_1", 7, -1, -1, -1, -1, 1}),
                         [](const auto& info) { return std::string(info.param.Case); });

TEST_F(StepHookTest, GRLevelIsZeroWhileAllTraceIsOff) {
    Instance(TimeUpdaterNode)->GRTraceLevel = 2;
    // The switch wins even over a level set on the instance itself, the strongest place.
    AllTraceOff = 1;
    EXPECT_EQ(xGRTraceLevel(Instance(TimeUpdaterNode)), 0);
}

TEST_F(StepHookTest, EnvironmentSkipsTheSystemGRLevel) {
    WakeminderSystem.GRTraceLevel = 2;
    // The system's 2 is passed over and the default decides. This first check therefore needs a
    // default of 0 from the set-up.
    EXPECT_EQ(xGRTraceLevel(xPIdInstance(EnvPId)), 0);
    DefaultGRTraceLevel = 1;
    EXPECT_EQ(xGRTraceLevel(xPIdInstance(EnvPId)), 1);
}

TEST_F(StepHookTest, SymbolReferenceStandAlone) {
    ProcessInstance t = TimeUpdaterCopy();
    const ReadyHead head(&t);
    EXPECT_EQ(Printed([] { xShowSymbolReference(9); }), "KMT reference: " + TimeUpdaterRef(9) + "\n");
}

TEST_F(StepHookTest, OnlyAReferenceOfTwoCharactersIsShownInTheEditor) {
    EXPECT_EQ(xShowCurrentSymbolInEditor(), 0) << "a blank";
    EXPECT_EQ(xShowPreviousSymbolInEditor(), 0) << "empty";
    // Kept in a named string so that the pointer from c_str() outlives the statement that takes
    // it.
    const std::string reference = TimeUpdaterRef(5);
    CurrentSymbol = xFixedSymbol(reference.c_str());
    EXPECT_EQ(xShowCurrentSymbolInEditor(), 1);
}

TEST_F(StepHookTest, DecisionPromptTexts) {
    i32 symbols[2] = {};
    const char* texts[2] = {};
    // The leading V of the text is not printed, and the answer text below loses it in the same
    // way.
    EXPECT_EQ(Printed([] { xTraceInformalDecision("Vis it late?"); }), "Informal decision: 'is it late?'\n");
    EXPECT_EQ(Printed([&] { EXPECT_EQ(xListDecisionAnswer(2, "Vyes", 17, symbols, texts), 2); }), "'yes'  2\n");
    // Path numbers count from 1 and the arrays from 0, so path 2 fills element 1.
    EXPECT_EQ(symbols[1], 17);
    EXPECT_STREQ(texts[1], "yes");
    EXPECT_EQ(Printed([] { xTraceAnyDecision(); }), "Decision with ANY\n");
    EXPECT_EQ(Printed([&] { xListAnyPath(1, 23, symbols); }), "1   go\n1 ? show\n");
    EXPECT_EQ(symbols[0], 23);
}

}  // namespace

namespace {

class DecisionPathTest : public InputTest {
protected:
    // The answer "break" leaves both fields set. They are cleared here so that a later test is not
    // interrupted at its first statement.
    void TearDown() override {
        MonitorRun.Interrupt = 0;
        MonitorRun.DecisionBreak = 0;
        InputTest::TearDown();
    }
};

TEST_F(DecisionPathTest, AsksUntilALegalPathIsChosen) {
    const i32 symbols[] = {12, 15};
    const char* const texts[] = {"yes", "no"};
    int answer = 0;
    // The empty line lists the paths and asks again on the same line. Then 0 is out of range,
    // "late" is no number and ";" is an illegal value; each brings a new prompt until 2 is
    // accepted.
    Feed("\n0\nlate\n;\n2\n");
    EXPECT_EQ(Printed([&] { xAskDecisionPath(&answer, 2, symbols, texts, 1); }),
              "Enter path : 1 /* \"yes\" */ \n2 /* \"no\" */ : Error in value, must be in range 1..2\n"
              "Enter path : Error in value\nEnter path : Illegal value, must be in range 1..2\nEnter path : ");
    EXPECT_EQ(answer, 2);
    EXPECT_EQ(MonitorRun.Interrupt, 0);
}

TEST_F(DecisionPathTest, QuestionMarkAfterAPathShowsItsSymbol) {
    ProcessInstance t = TimeUpdaterCopy();
    const ReadyHead head(&t);
    const i32 symbols[] = {13, 17};
    int answer = 0;
    // A question mark alone lists the paths, here without texts. "2 ?" shows the symbol of path 2,
    // element 1 of the array, and chooses nothing. "1 break" chooses path 1 and also requests the
    // interrupt.
    Feed("? \n2 ?\n1 break\n");
    EXPECT_EQ(Printed([&] { xAskDecisionPath(&answer, 2, symbols, nullptr, 0); }),
              "Enter path : 1 2 : KMT reference: " + TimeUpdaterRef(17) + "\nEnter path : ");
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(MonitorRun.Interrupt, 1);
    EXPECT_EQ(MonitorRun.DecisionBreak, 1);
}

}  // namespace
