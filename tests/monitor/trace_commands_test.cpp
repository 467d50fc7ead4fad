// The trace level commands: the unit they act on, the value they read, their
// reports and refusals, the listings, and the MSC symbol level prompt.
#include <gtest/gtest.h>

#include <string>

#include "input_fixture.h"
#include "monitor/commands/msc_commands.h"
#include "monitor/commands/trace_commands.h"
#include "monitor/interpreter/command_table.h"
#include "monitor/trace/msc_trace.h"
#include "monitor/trace/trace_levels.h"

namespace {

using wmtest::Instance;
using wmtest::Printed;

// Adds the MSC log to what InputTest looks after. These tests change its symbol level and its
// Active flag, and both would otherwise carry over into the next test.
class TraceCommandTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        // Saved and put back instead of set to a fixed value, so the tests do not depend on the
        // level the program starts with.
        symbolLevel_ = MscLog.MscSymbolLevel;
    }
    void TearDown() override {
        // An active log blocks changes to the MSC levels, so a flag left at 1 would make later MSC
        // commands refuse.
        MscLog.Active = 0;
        MscLog.MscSymbolLevel = symbolLevel_;
        InputTest::TearDown();
    }
    // Runs the command on the given input line(s); what it printed.
    static std::string Run(int code, const std::string& input) {
        // The input has to be in place before the command runs, since the command reads its unit
        // and value from it.
        Feed(input);
        return Printed([code] { xCmdSetTrace(code); });
    }

private:
    i32 symbolLevel_ = 0;
};

TEST_F(TraceCommandTest, SetsTheLevelOfEachKindOfUnit) {
    struct Row {
        std::string Input;
        std::string Report;
        // Points at the stored level itself, so each row proves both the report and the place
        // where the value ended up.
        i32* Level;
        i32 Value;
    };
    // A number alone and a "-" both address the default, and a kind such as "block" may stand
    // before the name. Reading stops at the first character that is no digit, so "5abc" gives 5.
    // Values above the highest named level, such as 10, are accepted. Rows run in order without a
    // reset, and each checks only the level it has just set.
    const Row rows[] = {
        {"5\n", "Default trace set to 5\n", &DefaultTraceLevel, 5},
        {"- 3\n", "Default trace set to 3\n", &DefaultTraceLevel, 3},
        {"Wakeminder 1\n", "Trace for System Wakeminder set to 1\n", &WakeminderSystem.TraceLevel, 1},
        {"block WakeminderBlock 6\n", "Trace for Block WakeminderBlock set to 6\n", &WakeminderBlock.TraceLevel, 6},
        {"TimeUpdater 2\n", "Trace for Process TimeUpdater set to 2\n", &TimeUpdaterNode.TraceLevel, 2},
        {"TimeUpdater:1 0\n", "Trace for PId TimeUpdater:1 set to 0\n", &Instance(TimeUpdaterNode)->TraceLevel, 0},
        {"InputMan 5abc\n", "Trace for Process InputMan set to 5\n", &InputManNode.TraceLevel, 5},
        {"AlarmMan 10\n", "Trace for Process AlarmMan set to 10\n", &AlarmManNode.TraceLevel, 10},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Run(CmdSetTrace, row.Input), row.Report) << row.Input;
        EXPECT_EQ(*row.Level, row.Value) << row.Input;
    }
}

// The default has nothing to inherit from, so its reset stores 0. Elsewhere the reset stores -1,
// meaning not set, and the unit follows its surroundings again. The starting values 6, 2 and 1
// differ from the results, so each change is visible.
TEST_F(TraceCommandTest, ResetStoresZeroAtTheDefaultAndInheritsElsewhere) {
    DefaultTraceLevel = 6;
    TimeUpdaterNode.TraceLevel = 2;
    Instance(TimeUpdaterNode)->TraceLevel = 1;
    EXPECT_EQ(Run(CmdResetTrace, "-\n"), "Default trace set to 0\n");
    EXPECT_EQ(DefaultTraceLevel, 0);
    EXPECT_EQ(Run(CmdResetTrace, "TimeUpdater\n"), "Trace reset for Process TimeUpdater\n");
    EXPECT_EQ(TimeUpdaterNode.TraceLevel, -1);
    EXPECT_EQ(Run(CmdResetTrace, "TimeUpdater:1\n"), "Trace reset for PId TimeUpdater:1\n");
    EXPECT_EQ(Instance(TimeUpdaterNode)->TraceLevel, -1);
}

TEST_F(TraceCommandTest, RefusalsChangeNothing) {
    struct Row {
        std::string Input;
        std::string Message;
    };
    // The refusals cover a kind of unit that has no trace level, a word and a quoted number in
    // place of a value, a number too large for an i32 (99999999999 against 2147483647), and an
    // instance number that does not exist.
    const Row rows[] = {
        {"channel Speaker 3\n", "Trace cannot be assigned to Channel\n"},
        {"TimeUpdater x\n", "Illegal value\n"},
        {"TimeUpdater \"5\"\n", "Illegal value\n"},
        {"TimeUpdater 99999999999\n", "Illegal value\n"},
        {"TimeUpdater:7 3\n", "Instance with specified number is not active\n"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Run(CmdSetTrace, row.Input), row.Message) << row.Input;
        // Checked after every row, so a command that printed its refusal but stored something
        // anyway would show up beside its input.
        EXPECT_EQ(TimeUpdaterNode.TraceLevel, -1) << row.Input;
        EXPECT_EQ(Instance(TimeUpdaterNode)->TraceLevel, -1) << row.Input;
    }
    EXPECT_EQ(DefaultTraceLevel, 4);
}

TEST_F(TraceCommandTest, MissingValueIsAskedForWithTheMenu) {
    // The name uses up the first line, so the value is asked for. The empty second line brings the
    // menu and a new ": " prompt, and the 3 is then taken. The fed input is not echoed, which is
    // why the report follows the prompt directly.
    EXPECT_EQ(Run(CmdSetTrace, "TimeUpdater\n\n3\n"),
              "Trace value : 0 /* No trace */\n1 /* Signals to and from environment */\n"
              "2 /* Transition start and timer outputs */\n3 /* Important SDL actions */\n4 /* All SDL actions */\n"
              "5 /* All SDL actions + Result */\n6 /* All SDL actions + Result + Parameters */\n"
              ": Trace for Process TimeUpdater set to 3\n");
}

// The flag is recomputed by each level command. It is 1 only while no level is above zero, so the
// default going to 0 raises it and a single instance at 2 lowers it again.
TEST_F(TraceCommandTest, AllTraceOffFollowsTheLevelCommands) {
    Run(CmdSetTrace, "0\n");
    EXPECT_EQ(AllTraceOff, 1);
    Run(CmdSetTrace, "1\n");
    EXPECT_EQ(AllTraceOff, 0);
    Run(CmdSetTrace, "0\n");
    Run(CmdSetTrace, "AlarmMan:1 2\n");
    EXPECT_EQ(AllTraceOff, 0);
    // The reset removes the last level above zero, and the default is still 0, so the flag goes
    // back to 1.
    Run(CmdResetTrace, "AlarmMan:1\n");
    EXPECT_EQ(AllTraceOff, 1);
}

TEST_F(TraceCommandTest, BlockLevelMscTraceOnlyForTheDefaultSystemsAndBlocks) {
    // Level 3 is the block trace, which has no meaning for a single process or instance. Both are
    // refused and their levels stay at -1, while a block accepts the same value.
    EXPECT_EQ(Run(CmdSetMSCTrace, "TimeUpdater 3\n"), "MSC trace on block level cannot be assigned to a Process\n");
    EXPECT_EQ(Run(CmdSetMSCTrace, "TimeUpdater:1 3\n"), "MSC trace on block level cannot be assigned to a PId\n");
    EXPECT_EQ(TimeUpdaterNode.MscTraceLevel, -1);
    EXPECT_EQ(Instance(TimeUpdaterNode)->MscTraceLevel, -1);
    EXPECT_EQ(Run(CmdSetMSCTrace, "WakeminderBlock 3\n"), "Trace for Block WakeminderBlock set to 3\n");
    EXPECT_EQ(WakeminderBlock.MscTraceLevel, 3);
    // A "?" brings the menu just as an empty line does. For a process the menu ends at 2, as level
    // 3 could not be chosen.
    EXPECT_EQ(Run(CmdSetMSCTrace, "TimeUpdater\n?\n2\n"),
              "Trace value : 0 /* No MSC trace */\n1 /* Conditional MSC trace */\n2 /* Unconditional MSC trace */\n"
              ": Trace for Process TimeUpdater set to 2\n");
}

TEST_F(TraceCommandTest, MscLevelsAreFixedWhileAnMscLogRuns) {
    MscLog.Active = 1;
    Feed("TimeUpdater 2\n");
    // Calls xCmdSetMscTrace and not xCmdSetTrace, which Run uses. With the log active it answers
    // with the refusal and the level stays at -1.
    EXPECT_EQ(Printed([] { xCmdSetMscTrace(CmdSetMSCTrace); }), "Cannot change MSC trace when MSC-Log started\n");
    EXPECT_EQ(TimeUpdaterNode.MscTraceLevel, -1);
}

TEST_F(TraceCommandTest, GRLevelsAreSetAndResetLikeTheOthers) {
    EXPECT_EQ(Run(CmdSetGRTrace, "2\n"), "Default trace set to 2\n");
    EXPECT_EQ(DefaultGRTraceLevel, 2);
    // The two kinds are stored apart: setting the GR default to 2 leaves the textual default at 4.
    EXPECT_EQ(DefaultTraceLevel, 4);
    EXPECT_EQ(Run(CmdResetGRTrace, "-\n"), "Default trace set to 0\n");
    EXPECT_EQ(DefaultGRTraceLevel, 0);
}

TEST_F(TraceCommandTest, ListingWithNothingSetShowsOnlyTheDefault) {
    EXPECT_EQ(Printed([] { xCmdListTraceValues(&xSymbolTableRoot); }), "Default     : 4 = All SDL actions\n");
}

TEST_F(TraceCommandTest, ListingsShowOneLevelOfTheTreeBeforeTheNext) {
    WakeminderSystem.TraceLevel = 1;
    WakeminderBlock.TraceLevel = 6;
    TimeUpdaterNode.TraceLevel = 2;
    Instance(TimeUpdaterNode)->TraceLevel = 0;
    ActualAlarmNode.TraceLevel = 10;
    // Units without a level of their own are left out, but a level of 0 is a setting and is
    // listed, as for TimeUpdater:1. An instance comes right after its process, ahead of the next
    // process.
    EXPECT_EQ(Printed([] { xCmdListTraceValues(&xSymbolTableRoot); }),
              "Default     : 4 = All SDL actions\n"
              "System  Wakeminder  : 1 = Signals to and from environment\n"
              "Block   WakeminderBlock  : 6 = All SDL actions + Result + Parameters\n"
              "Process TimeUpdater  : 2 = Transition start and timer outputs\n"
              "PId     TimeUpdater:1  : 0 = No trace\n"
              "Process ActualAlarm  : 10\n");
    WakeminderBlock.GRTraceLevel = 1;
    Instance(AlarmManNode)->GRTraceLevel = 5;
    EXPECT_EQ(Printed([] { xCmdListGRTraceValues(&xSymbolTableRoot); }),
              "Default    0 = GR trace off\nBlock   WakeminderBlock 1 = Show next symbol when entering monitor\n"
              "PId     AlarmMan:1 5\n");
    // The textual and GR levels set above are still in force, yet this listing shows only the MSC
    // ones: each listing reads its own kind.
    WakeminderBlock.MscTraceLevel = 3;
    InputManNode.MscTraceLevel = 0;
    EXPECT_EQ(Printed([] { xCmdListMscLevels(&xSymbolTableRoot); }),
              "Default        1 = Conditional MSC trace\nBlock   WakeminderBlock 3 = Block trace\n"
              "Process InputMan   0 = No MSC trace\n");
}

// Each kind names its levels up to its highest one; a level above it is shown
// as the bare number.
TEST_F(TraceCommandTest, ListingsNameTheLevelsUpToTheHighest) {
    TimeUpdaterNode.TraceLevel = 7;
    EXPECT_EQ(Printed([] { xCmdListTraceValues(&xSymbolTableRoot); }),
              "Default     : 4 = All SDL actions\nProcess TimeUpdater  : 7\n");
    // The pairs sit on both sides of the limit. For GR, 2 still has a name and 3 has none, as 7
    // has none for text and 4 none for MSC.
    InputManNode.GRTraceLevel = 2;
    AlarmManNode.GRTraceLevel = 3;
    EXPECT_EQ(Printed([] { xCmdListGRTraceValues(&xSymbolTableRoot); }),
              "Default    0 = GR trace off\nProcess InputMan 2 = Show all symbols\nProcess AlarmMan 3\n");
    InputManNode.MscTraceLevel = 4;
    EXPECT_EQ(Printed([] { xCmdListMscLevels(&xSymbolTableRoot); }),
              "Default        1 = Conditional MSC trace\nProcess InputMan   4\n");
}

TEST_F(TraceCommandTest, MscSymbolLevelPrompt) {
    Feed("2\n");
    EXPECT_EQ(xReadMscSymbolLevel(), 1);
    EXPECT_EQ(MscLog.MscSymbolLevel, 2);
    Feed("3\n");
    // A number given at once is read without a prompt, so the refusal is all that is printed. The
    // result is 0 and the level of 2 stays as it was; valid levels run from 0 to 2.
    EXPECT_EQ(Printed([] { EXPECT_EQ(xReadMscSymbolLevel(), 0); }), "Illegal value\n");
    EXPECT_EQ(MscLog.MscSymbolLevel, 2);
    // The first empty line leads to the prompt, the second to the menu, and only then is 0 read
    // and stored.
    Feed("\n\n0\n");
    EXPECT_EQ(Printed([] { EXPECT_EQ(xReadMscSymbolLevel(), 1); }),
              "MSC symbols : 0 /* Basic MSC */\n1 /* MSC with states */\n2 /* MSC with states and actions */\n: ");
    EXPECT_EQ(MscLog.MscSymbolLevel, 0);
}

}  // namespace
