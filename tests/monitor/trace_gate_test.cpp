// The textual trace gate: where a level is inherited from, the thresholds of
// the events, the short cut when all trace is off, and the level names.
#include <gtest/gtest.h>

#include "monitor/trace/trace_levels.h"
#include "monitor_fixture.h"

namespace {

using wmtest::Instance;

// Levels stored at each place (-1: not set) and the level in force for
// TimeUpdater's instance.
struct Placement {
    // Written with blanks for the reader; the name generator of the suite turns them into
    // underscores.
    const char* Case;
    // Listed from the outermost place to the innermost, which is the reverse of the order in which
    // the level is looked up.
    i32 Default, System, Block, Process, Instance;
    i32 Expected;
};

// Shows a failing row as its five levels and the expected one; GoogleTest picks the overload by
// its argument type.
void PrintTo(const Placement& c, std::ostream* out) {
    *out << "{default " << c.Default << ", system " << c.System << ", block " << c.Block << ", process " << c.Process
         << ", instance " << c.Instance << " -> " << c.Expected << "}";
}

class InheritanceTest : public MonitorTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(InheritanceTest, FirstLevelSetFromTheInstanceOutwards) {
    const Placement& p = GetParam();
    DefaultTraceLevel = p.Default;
    WakeminderSystem.TraceLevel = p.System;
    WakeminderBlock.TraceLevel = p.Block;
    TimeUpdaterNode.TraceLevel = p.Process;
    Instance(TimeUpdaterNode)->TraceLevel = p.Instance;
    EXPECT_EQ(xTextTraceLevel(Instance(TimeUpdaterNode)), p.Expected);
}

// The search goes from the instance through process, block and system to the default and stops at
// the first level that is not -1. With default 4, system 1 and block 6 and nothing further in, the
// result is 6. A 0 counts as set: the block at 0 hides the system's 5 and does not pass the
// question on.
INSTANTIATE_TEST_SUITE_P(
    Places, InheritanceTest,
    ::testing::Values(Placement{"nothing set", 4, -1, -1, -1, -1, 4}, Placement{"system", 4, 1, -1, -1, -1, 1},
                      Placement{"block inside system", 4, 1, 6, -1, -1, 6},
                      Placement{"block set to 0", 4, 5, 0, -1, -1, 0}, Placement{"process", 4, 1, 6, 2, -1, 2},
                      Placement{"instance", 4, 1, 6, 2, 0, 0}, Placement{"default above 6", 10, -1, -1, -1, -1, 10}),
    [](const auto& info) {
        std::string name = info.param.Case;
        // GoogleTest accepts only letters, digits and underscores in a test's name.
        for (char& c : name) {
            if (c == ' ') c = '_';
        }
        return name;
    });

TEST_F(MonitorTest, EnvironmentFollowsTheDefaultWhateverTheSystemSays) {
    WakeminderSystem.TraceLevel = 6;
    DefaultTraceLevel = 1;
    // The environment's instance lies outside the system, so the system's 6 is passed over and the
    // default of 1 applies.
    EXPECT_EQ(xTextTraceLevel(xPIdInstance(EnvPId)), 1);
}

TEST_F(MonitorTest, SiblingsOfAnInstanceAtZeroStillInherit) {
    TimeUpdaterNode.TraceLevel = 2;
    Instance(TimeUpdaterNode)->TraceLevel = 0;
    EXPECT_FALSE(xTraceOn(xEvTransitionStart, Instance(TimeUpdaterNode)));
    // InputMan has no level of its own and takes the block's 2. That opens a transition start,
    // whose threshold is 2, but not a nextstate, which needs 3. TimeUpdater's instance at 0 has no
    // effect on it.
    WakeminderBlock.TraceLevel = 2;
    EXPECT_TRUE(xTraceOn(xEvTransitionStart, Instance(InputManNode)));
    EXPECT_FALSE(xTraceOn(xEvNextstate, Instance(InputManNode)));
}

TEST_F(MonitorTest, GateComparesTheEventThresholdWithTheLevel) {
    ProcessInstance* const t = Instance(TimeUpdaterNode);
    struct Row {
        i32 Level;
        int Event;
        int Expected;
    };
    // An event is open when the level is at least its threshold. Several events appear with a
    // closed and an open level, such as xEvAssign at 3 and 4, which fixes the threshold exactly.
    // xEvOwnData stays closed even at 6, the highest named level, and is open at 10.
    const Row rows[] = {
        {1, xEvVisible, 1},      {0, xEvVisible, 0},      {2, xEvTransitionStart, 1}, {2, xEvTimerSent, 1},
        {2, xEvNextstate, 0},    {3, xEvOutput, 1},       {3, xEvAssign, 0},          {4, xEvAssign, 1},
        {4, xEvAssignValue, 0},  {6, xEvAssignValue, 1},  {6, xEvOwnData, 0},         {10, xEvOwnData, 1},
        {5, xEvSetBeforeNow, 1}, {4, xEvSetBeforeNow, 0},
    };
    for (const Row& row : rows) {
        // Stored on the instance, where the search begins, so no outer level can influence the
        // row.
        t->TraceLevel = row.Level;
        EXPECT_EQ(xTraceOn(row.Event, t), row.Expected) << "level " << row.Level << " event " << row.Event;
    }
}

TEST_F(MonitorTest, UnusedEventsHaveRisingThresholds) {
    // Codes 33 to 41 have the thresholds 1 to 9: event 33 opens at level 1 and event 41 at level
    // 9.
    for (int event = 33; event <= 41; ++event) EXPECT_EQ(TraceThresholds[event], event - 32);
}

TEST_F(MonitorTest, GateIsClosedWhileSuppressedOrAllTraceOff) {
    ProcessInstance* const t = Instance(TimeUpdaterNode);
    t->TraceLevel = 6;
    // TraceSuppress is counted up and down, not switched, so nested suppressions have to be
    // balanced before the gate opens again.
    ++TraceSuppress;
    EXPECT_FALSE(xTraceOn(xEvOutput, t));
    --TraceSuppress;
    // The short cut is asked before any level counts: the instance still has 6, and yet the gate
    // is closed until the flag returns to 0.
    AllTraceOff = 1;
    EXPECT_FALSE(xTraceOn(xEvOutput, t));
    AllTraceOff = 0;
    EXPECT_TRUE(xTraceOn(xEvOutput, t));
}

TEST_F(MonitorTest, EventCodesOutsideTheTableAreNeverPrinted) {
    // A level of 100 would open the events in the tests above, so only the check of the code's
    // range can close the gate. The two codes lie just before the table and just behind its last
    // entry.
    DefaultTraceLevel = 100;
    EXPECT_FALSE(xTraceOn(-1, nullptr));
    EXPECT_FALSE(xTraceOn(xTraceEventCount, nullptr));
}

TEST_F(MonitorTest, GateForTheRunningInstanceUsesTheReadyQueueHead) {
    DefaultTraceLevel = 2;
    ProcessInstance* const alarm = Instance(AlarmManNode);
    alarm->TraceLevel = 6;
    // The test needs an empty queue to begin with, which is a ring whose head is its own
    // successor. An assertion that ends the test is used because the checks below mean nothing
    // otherwise.
    ASSERT_EQ(xQueues.ReadyQueue->Link.Suc, &xQueues.ReadyQueue->Link);
    EXPECT_FALSE(xTraceOn(xEvOutput, nullptr)) << "an empty ready queue asks the default";
    // Puts AlarmMan at the head of the queue, which makes it the running instance. Its level of 6
    // then replaces the default of 2, which was too low for an output.
    xLinkAfter(&alarm->Link, &xQueues.ReadyQueue->Link);
    EXPECT_TRUE(xTraceOn(xEvOutput, nullptr));
    // The queue outlives this test, so the instance is taken out again and later tests find the
    // queue empty.
    xUnlink(&alarm->Link);
}

TEST_F(MonitorTest, EffectiveLevelCountsTextualAndGRLevelsAboveZero) {
    struct Row {
        const char* Case;
        std::function<void()> Store;
        // The expected result is 1 when no textual or GR level is above zero and 0 as soon as one
        // is, so it answers whether all trace is off.
        int AllOff;
    };
    // The rows place a single level at each place in turn, including the environment's instance.
    // An MSC level of 2 does not count, and zeros stored explicitly count the same as levels not
    // set.
    const Row rows[] = {
        {"defaults 4, 0, 1", [] {}, 0},
        {"default 0", [] { DefaultTraceLevel = 0; }, 1},
        {"GR default 1", [] { DefaultTraceLevel = 0, DefaultGRTraceLevel = 1; }, 0},
        {"MSC levels do not count", [] { DefaultTraceLevel = 0, WakeminderBlock.MscTraceLevel = 2; }, 1},
        {"zeros everywhere", [] { DefaultTraceLevel = 0, WakeminderSystem.TraceLevel = 0; }, 1},
        {"system", [] { DefaultTraceLevel = 0, WakeminderSystem.TraceLevel = 1; }, 0},
        {"block GR", [] { DefaultTraceLevel = 0, WakeminderBlock.GRTraceLevel = 2; }, 0},
        {"process", [] { DefaultTraceLevel = 0, ActualAlarmNode.TraceLevel = 3; }, 0},
        {"instance", [] { DefaultTraceLevel = 0, Instance(ActualAlarmNode)->TraceLevel = 1; }, 0},
        {"environment instance", [] { DefaultTraceLevel = 0, xPIdInstance(EnvPId)->GRTraceLevel = 1; }, 0},
    };
    for (const Row& row : rows) {
        // Each row starts from the defaults again, otherwise a level from an earlier row would
        // keep the result at 0.
        wmtest::ResetTraceLevels();
        row.Store();
        EXPECT_EQ(xEffectiveTraceLevel(&xSymbolTableRoot), row.AllOff) << row.Case;
    }
}

TEST_F(MonitorTest, LevelNamesAndMenuLines) {
    EXPECT_STREQ(xTraceLevelName(TraceKind::Text, 4), " = All SDL actions");
    EXPECT_STREQ(xTraceLevelName(TraceKind::Text, 6), " = All SDL actions + Result + Parameters");
    // A level without a name gives an empty text and not a null pointer. The listings can append
    // it to the number as it is, which then stands alone.
    EXPECT_STREQ(xTraceLevelName(TraceKind::Text, 7), "");
    EXPECT_STREQ(xTraceLevelName(TraceKind::Text, 10), "");
    EXPECT_STREQ(xTraceLevelMenuLine(TraceKind::Text, 1), "1 /* Signals to and from environment */\n");
    EXPECT_STREQ(xTraceLevelName(TraceKind::GR, 1), " = Show next symbol when entering monitor");
    EXPECT_STREQ(xTraceLevelName(TraceKind::GR, 3), "");
    EXPECT_STREQ(xTraceLevelMenuLine(TraceKind::GR, 2), "2 /* Show all symbols */\n");
    EXPECT_STREQ(xTraceLevelName(TraceKind::Msc, 3), " = Block trace");
    EXPECT_STREQ(xTraceLevelMenuLine(TraceKind::Msc, 0), "0 /* No MSC trace */\n");
    EXPECT_STREQ(xTraceLevelName(TraceKind::Msc, 4), "");
}

}  // namespace
