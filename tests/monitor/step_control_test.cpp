// The stop test before each statement: its order (errors, interrupts, the
// Relayhub poll, keys, breakpoints, step counters), the procedure depth of the
// Next commands and Finish, and stepping through a real TimeUpdater tick that
// is suspended and resumed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_fixture.h"
#include "model/wakeminder.h"
#include "monitor/input/monitor_io.h"
#include "monitor/interpreter/monitor.h"
#include "monitor/trace/breakpoints.h"
#include "monitor/trace/step_control.h"
#include "runtime/kernel/kernel.h"

namespace {

using ::testing::PrintToString;
using wmtest::Instance;
using wmtest::Printed;

using wmtest::ReadyHead;

// A copy of TimeUpdater's record, idle in its state, that may run and be
// suspended without touching the real instance.
TimeUpdaterInstance TimeUpdaterCopy() {
    TimeUpdaterInstance copy = *reinterpret_cast<TimeUpdaterInstance*>(Instance(TimeUpdaterNode));
    copy.Header.InputPort.Pre = copy.Header.InputPort.Suc = &copy.Header.InputPort;
    copy.Header.Link = {nullptr, nullptr};
    copy.Header.InTransition = 0;
    copy.Header.ProcedureStack = nullptr;
    return copy;
}

class StopTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        xClearBreakpoints();
        StepControl.BusPollCount = 0;
        instance_ = TimeUpdaterCopy();
    }
    void TearDown() override {
        xClearBreakpoints();
        xClearStepCounters();
        InputTest::TearDown();
    }

    // The running instance gets the given number of procedure frames.
    void SetDepth(size_t depth) {
        frames_.assign(depth, ProcedureInstance{});
        for (size_t i = 0; i + 1 < frames_.size(); ++i) frames_[i].Caller = &frames_[i + 1];
        instance_.Header.ProcedureStack = frames_.empty() ? nullptr : &frames_[0];
    }

    TimeUpdaterInstance instance_{};
    std::vector<ProcedureInstance> frames_;
};

// ---------------------------------------------------------------------------
// The Next counters and Finish count only at the depth they recorded.

struct DepthCase {
    const char* Name;
    i32 NextSymbol, NextStatement, Finish, StepSymbol, StepDepth;
    const char* Calls;  // per statement: 's' first line of a symbol or 'c' a further line, then its depth
    const char* Stops;  // per statement: '1' the transition stops there
};

void PrintTo(const DepthCase& c, std::ostream* out) {
    *out << "{next symbol " << c.NextSymbol << ", next statement " << c.NextStatement << ", finish " << c.Finish
         << ", step symbol " << c.StepSymbol << " at depth " << c.StepDepth << ", calls " << PrintToString(c.Calls)
         << ", stops " << PrintToString(c.Stops) << "}";
}

class DepthTest : public StopTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(DepthTest, CountsAtTheRecordedDepth) {
    const DepthCase& c = GetParam();
    StepControl.NextSymbolCount = c.NextSymbol;
    StepControl.NextStatementCount = c.NextStatement;
    StepControl.FinishPending = c.Finish;
    StepControl.StepSymbolCount = c.StepSymbol;
    StepControl.StepDepth = c.StepDepth;
    const ReadyHead head(&instance_.Header);
    std::string stops;
    for (const char* call = c.Calls; call[0] != '\0' && call[1] != '\0'; call += 2) {
        SetDepth(static_cast<size_t>(call[1] - '0'));
        stops += xMonitorShouldStop(7, call[0] == 's' ? 1 : 0) ? '1' : '0';
    }
    EXPECT_EQ(stops, c.Stops);
}

INSTANTIATE_TEST_SUITE_P(Steps, DepthTest,
                         ::testing::Values(
                             // Next-Statement at depth 0 steps over the statements of a called procedure.
                             DepthCase{"NextStatementStepsOverACall", 0, 2, 0, 0, 0, "s0s1c1s2s1s0", "000001"},
                             DepthCase{"NextSymbolCountsOnlySymbolStarts", 2, 0, 0, 0, 0, "s0c0s1s0", "0001"},
                             DepthCase{"NextStatementInsideAProcedure", 0, 2, 0, 0, 1, "s1s2s1", "001"},
                             // Finish inside a procedure stops at the first statement after its return.
                             DepthCase{"FinishStopsAfterTheReturn", 0, 0, 1, 0, 1, "s1s2s1c0", "0001"},
                             DepthCase{"FinishAtDepthZeroRunsToTheEnd", 0, 0, 1, 0, 0, "s0s1s0", "000"},
                             // Step-Symbol counts at every depth.
                             DepthCase{"StepSymbolGoesIntoACall", 0, 0, 0, 2, 0, "s0s1", "01"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(StopTest, DepthIsTheRunningInstancesOwnStack) {
    const ReadyHead head(&instance_.Header);
    SetDepth(3);
    EXPECT_EQ(xProcedureDepthOfRunning(), 3);
    SetDepth(0);
    EXPECT_EQ(xProcedureDepthOfRunning(), 0);
}

// ---------------------------------------------------------------------------
// The order of the stop test.

TEST_F(StopTest, AnErrorComesFirstAndAnInterruptDoesNotRequestTheMonitor) {
    ErrorStop = 1;
    MonitorRun.Interrupt = 1;
    EXPECT_EQ(xMonitorShouldStop(5, 1), 1);
    EXPECT_EQ(ErrorStop, 0);
    EXPECT_EQ(MonitorRun.StopRequested, 1);
    MonitorRun.StopRequested = 0;
    EXPECT_EQ(xMonitorShouldStop(5, 1), 1);
    EXPECT_EQ(MonitorRun.Interrupt, 1);
    EXPECT_EQ(MonitorRun.StopRequested, 0);
    MonitorRun.Interrupt = 0;
}

TEST_F(StopTest, TheRelayhubIsPolledOnEveryHundredAndFirstCall) {
    StepControl.BusPollCount = 99;
    xMonitorShouldStop(5, 1);
    EXPECT_EQ(StepControl.BusPollCount, 100);
    xMonitorShouldStop(5, 1);
    EXPECT_EQ(StepControl.BusPollCount, 0);
}

TEST_F(StopTest, APendingToolLineInterruptsOnlyWhileKeysArePolled) {
    UiCommand.Pending = 1;
    MonitorRun.KeyPolling = 0;
    EXPECT_EQ(xMonitorShouldStop(5, 1), 0);
    EXPECT_EQ(MonitorRun.Interrupt, 0);
    MonitorRun.KeyPolling = 1;
    EXPECT_EQ(xMonitorShouldStop(5, 1), 1);
    EXPECT_EQ(MonitorRun.Interrupt, 1);
    MonitorRun.Interrupt = 0;
    UiCommand.Pending = 0;
}

TEST_F(StopTest, ABreakpointStopsBeforeTheStepCountersAndRequestsTheMonitor) {
    const ReadyHead head(&instance_.Header);
    StepControl.StepStatementCount = 3;
    BreakpointLists.AtBreakpoints.push_back({"122", &TimeUpdaterNode, 5, "Now"});
    EXPECT_EQ(Printed([] { EXPECT_EQ(xMonitorShouldStop(5, 1), 1); }), "\nBreakpoint matched at 122\n");
    EXPECT_EQ(MonitorRun.StopRequested, 1);
    EXPECT_EQ(StepControl.StepStatementCount, 3);
    EXPECT_EQ(std::string(MonitorIo.Cursor), "Now\n");
    EXPECT_EQ(Printed([] { EXPECT_EQ(xMonitorShouldStop(6, 1), 0); }), "");
    EXPECT_EQ(StepControl.StepStatementCount, 2);
}

// A variable breakpoint that fires ends the test: the graphical breakpoint of
// the same statement is not examined.
TEST_F(StopTest, VariableBreakpointsComeBeforeGraphicalOnes) {
    const ReadyHead head(&instance_.Header);
    ProcessInstance* const real = Instance(TimeUpdaterNode);
    VariableBreakpointRec onMinute{real, nullptr, nullptr, nullptr, 0, real->Self, &TimeUpdater_Minute, "5", "Now"};
    BreakpointLists.VariableBreakpoints.push_back(onMinute);
    BreakpointLists.AtBreakpoints.push_back({"122", &TimeUpdaterNode, 5, "List-Timer"});
    EXPECT_EQ(Printed([] { EXPECT_EQ(xMonitorShouldStop(5, 1), 1); }),
              "\nBreakpoint matched by variable change.\nOld value = 5\nNew value Minute (integer) = 0\n");
    EXPECT_EQ(MonitorRun.StopRequested, 1);
    EXPECT_EQ(std::string(MonitorIo.Cursor), "Now\n");
}

// ---------------------------------------------------------------------------
// A real tick of TimeUpdater at 0:59, suspended at its decision (symbol 12)
// and resumed: the decision runs without a second call of the hook, so the
// counters armed for the resumed run count only the statements after it.

struct ResumeCase {
    const char* Name;
    i32* Counter;
    i32 Count;
    i32 StopsAt;  // the symbol number before which the resumed run stops
};

void PrintTo(const ResumeCase& c, std::ostream* out) {
    *out << "{count " << c.Count << ", stops at " << c.StopsAt << "}";
}

class ResumeTest : public StopTest, public ::testing::WithParamInterface<ResumeCase> {
protected:
    // Runs the transition until the hook stops it; what the run printed.
    std::string RunTransition() {
        const ReadyHead head(&instance_.Header);
        return Printed([this] { TimeUpdaterTransition(&instance_.Header); });
    }

    void StartTick() {
        instance_.Hour = 0;
        instance_.Minute = 59;
        timer_.Node = &waitMinuteTimerNode;
        timer_.Receiver = timer_.Sender = instance_.Header.Self;
        instance_.Header.Signal = &timer_;
        instance_.Header.RestartAddress = 1;
    }

    SignalRec timer_{};
};

TEST_P(ResumeTest, TheSuspendedStatementIsNotCountedAgain) {
    StartTick();
    const u32 decisionHooks = TimeUpdaterNode.SymbolCounters[12];
    StepControl.StepStatementCount = 2;
    RunTransition();
    ASSERT_EQ(instance_.Header.RestartAddress, 12);
    EXPECT_EQ(instance_.Header.InTransition, 1);
    EXPECT_EQ(instance_.Minute, 60);

    xClearStepCounters();
    *GetParam().Counter = GetParam().Count;
    RunTransition();
    EXPECT_EQ(instance_.Header.RestartAddress, GetParam().StopsAt);
    EXPECT_EQ(TimeUpdaterNode.SymbolCounters[12], decisionHooks + 1);
}

INSTANTIATE_TEST_SUITE_P(Counters, ResumeTest,
                         ::testing::Values(ResumeCase{"StepStatement1", &StepControl.StepStatementCount, 1, 13},
                                           ResumeCase{"StepStatement3", &StepControl.StepStatementCount, 3, 15},
                                           ResumeCase{"StepSymbol1", &StepControl.StepSymbolCount, 1, 13},
                                           // Symbol 14 is the second line of the task that begins at 13.
                                           ResumeCase{"StepSymbol2", &StepControl.StepSymbolCount, 2, 15},
                                           ResumeCase{"NextStatement2", &StepControl.NextStatementCount, 2, 14}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ResumeTest, AGraphicalBreakpointStopsTheTickBeforeItsSymbol) {
    StartTick();
    BreakpointLists.AtBreakpoints.push_back({"200", &TimeUpdaterNode, 13, "Examine-Variable Minute"});
    const std::string printed = RunTransition();
    EXPECT_EQ(instance_.Header.RestartAddress, 13);
    EXPECT_EQ(MonitorRun.StopRequested, 1);
    EXPECT_NE(printed.find("\nBreakpoint matched at 200\n"), std::string::npos) << printed;
    EXPECT_EQ(std::string(MonitorIo.Cursor), "Examine-Variable Minute\n");
}

}  // namespace
