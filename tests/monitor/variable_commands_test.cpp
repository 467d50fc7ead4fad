// Examine-Variable, Assign-Value and List-Input-Port on the scope and on an
// instance named in parentheses.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "monitor/scope/scope.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/predefined.h"
#include "session_fixture.h"

namespace {

using session::Command;

// Feeds typed command lines to the monitor and compares the complete printed text, so prompts,
// spacing and line ends are part of what is checked. Arguments on the command line are taken
// without a prompt; missing ones are asked for and read from the following lines of the same
// string. Commands act on TimeUpdater:1, the scope at the start, unless a process in parentheses
// picks another instance for that one command. Some tests also read or change the instance data
// and symbol nodes directly, to tie the printed value to the stored one.
TEST_F(SessionTest, ExamineListsEveryVariableOfTheScope) {
    InSession([] {
        const std::string all = "Hour (integer) = 0\nMinute (integer) = 0\nDelay (duration) = 60.0000\n";
        // The first line end finishes the command and the second is an empty answer to the prompt,
        // which selects every variable. A "-" does the same without the prompt.
        EXPECT_EQ(Command("Examine-Variable\n\n"), "Variable name (type ? after name to select component) : " + all);
        EXPECT_EQ(Command("Examine-Variable -\n"), all);
        // The "?" prints the candidate names and asks again, so the name comes from the next line.
        EXPECT_EQ(Command("Examine-Variable ?\nDelay\n"), "Hour Minute Delay : Delay (duration) = 60.0000\n");
    });
}

struct ExamineCase {
    const char* Name;
    const char* Line;
    const char* Printed;
};

// googletest finds this by argument lookup when it prints a parameter; without it a failing case
// would show the raw bytes of the struct.
void PrintTo(const ExamineCase& c, std::ostream* out) {
    *out << "{" << ::testing::PrintToString(c.Line) << " -> " << ::testing::PrintToString(c.Printed) << "}";
}

class ExamineTest : public SessionTest, public ::testing::WithParamInterface<ExamineCase> {};

TEST_P(ExamineTest, ShowsTheVariable) {
    // GetParam() is static, so the lambda needs no capture.
    InSession([] {
        EXPECT_EQ(Command(GetParam().Line), GetParam().Printed);
        EXPECT_EQ(Command("Scope\n"), "Process scope : TimeUpdater:1\n");  // a PId given is for one command
    });
}

// The last argument turns Name into the test's suffix, so each Name must be unique and hold only
// characters allowed in a test name. "Min" is enough for Minute, while "Alarm" begins both
// AlarmMinute and AlarmHour and is refused with the candidates.
INSTANTIATE_TEST_SUITE_P(
    Variables, ExamineTest,
    ::testing::Values(
        ExamineCase{"Abbreviation", "Examine-Variable Min\n", "Minute (integer) = 0\n"},
        ExamineCase{"InParentheses", "Examine-Variable (ActualAlarm) SnoozeDelay\n",
                    "SnoozeDelay (duration) = 300.0000\n"},
        ExamineCase{"Boolean", "Examine-Variable (ActualAlarm) AlarmTypeOff\n", "AlarmTypeOff (boolean) = true\n"},
        ExamineCase{"Ambiguous", "Examine-Variable (AlarmMan) Alarm\n",
                    "Name was ambiguous: Alarm, it might be an abbreviation of :\nAlarmMinute AlarmHour \n"},
        ExamineCase{"NotFound", "Examine-Variable Clock\n", "Name was not found: Clock\n"},
        ExamineCase{"Parent", "Examine-Variable parent\n", "Parent (pid) = null\n"},
        ExamineCase{"Self", "Examine-Variable self\n", "Self (pid) = TimeUpdater:1\n"},
        ExamineCase{"SenderInParentheses", "Examine-Variable (InputMan) sender\n", "Sender (pid) = null\n"},
        ExamineCase{"NotAName", "Examine-Variable ;\n", "Illegal variable name\n"},
        ExamineCase{"UnknownProcess", "Examine-Variable (Clock) Hour\n", "Name was not found: Clock\n"}),
    [](const ::testing::TestParamInfo<ExamineCase>& info) { return std::string(info.param.Name); });

TEST_F(SessionTest, ExamineShowsAVariableOfEveryInstanceWhenNoneIsChosen) {
    InSession([] {
        // With a second instance, InputMan alone no longer picks one. The monitor prints its
        // message and then the variable of both, InputMan:2 first.
        Command("Create InputMan null\n");
        EXPECT_EQ(Command("Examine-Variable (InputMan) TransferMe\n"),
                  "Illegal instance number\n"
                  "InputMan:2 TransferMe (integer) = 0\n"
                  "InputMan:1 TransferMe (integer) = 0\n");
    });
}

TEST_F(SessionTest, AssignStoresTheValueAndShowsIt) {
    InSession([] {
        EXPECT_EQ(Command("Assign-Value\nHour\n5\n"),
                  "Variable name : Value (Integer) : Value assigned\nHour (integer) = 5\n");
        // Reads the instance itself, because the printed line alone would not prove that the value
        // was stored.
        EXPECT_EQ(session::Clock().Hour, 5);
        EXPECT_EQ(Command("Assign-Value Hour ?? 9\n"), " (integer) = 5 : Value assigned\nHour (integer) = 9\n");
        EXPECT_EQ(Command("Assign-Value (ActualAlarm) BuzzerIsOn true\n"),
                  "Value assigned\nBuzzerIsOn (boolean) = true\n");
        EXPECT_EQ(Command("Assign-Value Delay 12.5\n"), "Value assigned\nDelay (duration) = 12.5000\n");
    });
}

TEST_F(SessionTest, AssignSetsThePIdsOfTheInstance) {
    InSession([] {
        EXPECT_EQ(Command("Assign-Value sender InputMan\n"), "Value assigned\nSender (pid) = InputMan:1\n");
        EXPECT_EQ(Command("Assign-Value sender ?? null\n"),
                  " (pid) = InputMan:1 : Value assigned\nSender (pid) = null\n");
        EXPECT_EQ(Command("Assign-Value parent Clock\n"), "Name was not found: Clock\nValue not assigned\n");
        // A name that can't be resolved must leave the old PId in place.
        EXPECT_TRUE(xPIdIsNull(MonitorScope.Instance->Parent));
    });
}

// A syntype of Integer from 1 to 12 for a variable laid over TimeUpdater's Hour.
i32 InMonthRange(void* value) {
    // The pointer is untyped, so this cast has to agree with the SortSize set in DeclareMonth.
    const i32 month = *static_cast<i32*>(value);
    // Both ends belong to the range: 1 and 12 pass, 0 and 13 do not.
    return month >= 1 && month <= 12 ? 1 : 0;
}

// These live at namespace scope because they point at each other and xAddSymbolNode receives an
// address, so locals of DeclareMonth would leave dangling pointers.
SortNode monthSort;
ParentTypeInfo monthType;
VariableNode monthVariable;

void DeclareMonth() {
    monthSort = {};
    monthSort.Kind = xSyntypeEC;
    monthSort.Name = "Month";
    monthSort.SyntypeTestFn = InMonthRange;
    monthSort.SortSize = sizeof(i32);
    monthType = {};
    monthType.TypeClass = xTC_Syntype;
    monthType.SortSize = sizeof(i32);
    monthType.Name = "Month";
    monthType.SortNode = &monthSort;
    monthType.Parent = &xTI_Integer;
    monthVariable = {};
    monthVariable.Kind = xVariableEC;
    monthVariable.Parent = &TimeUpdaterNode;
    monthVariable.Name = "Month";
    monthVariable.SortNode = &monthSort;
    monthVariable.TypeInfo = &monthType;
    // Month shares its storage with Hour, so a value assigned to Month can be checked through
    // Clock().Hour.
    monthVariable.Offset = offsetof(TimeUpdaterInstance, Hour);
    // Comes last, when the kind, parent, type and offset are all filled in.
    xAddSymbolNode(&monthVariable);
}

TEST_F(SessionTest, AssignOutsideTheSyntypeAsksFirst) {
    InSession([] {
        DeclareMonth();
        const std::string question = "Value out of range, do you still want to assign value : ";
        // 13 is above the limit of 12, so the question appears; "n" leaves Hour at 0, "y" stores
        // 13 all the same, and 3 is stored without a question.
        EXPECT_EQ(Command("Assign-Value Month 13\nn\n"), question + "Value not assigned\n");
        EXPECT_EQ(session::Clock().Hour, 0);
        EXPECT_EQ(Command("Assign-Value Month 13\ny\n"), question + "Value assigned\nMonth (Month) = 13\n");
        EXPECT_EQ(Command("Assign-Value Month 3\n"), "Value assigned\nMonth (Month) = 3\n");
    });
}

TEST_F(SessionTest, FrameVariablesReachTheActualParameter) {
    InSession([] {
        session::CallCheck(1);
        Command("Set-Scope TimeUpdater\n");
        EXPECT_EQ(Command("Examine-Variable -\n"), "Count (integer) = 0\nTarget (integer) = 0\n");
        EXPECT_EQ(Command("Assign-Value Target 4\n"), "Value assigned\nTarget (integer) = 4\n");
        // Target belongs to the frame, yet the 4 arrives in TimeUpdater's Hour, so the assignment
        // has to follow the parameter to the variable behind it.
        EXPECT_EQ(session::Clock().Hour, 4);
        EXPECT_EQ(Command("Examine-Variable parent\n"), "Parent (pid) = null\n");  // the instance's, from a frame
    });
}

TEST_F(SessionTest, ExportedVariablesShowTheirCopy) {
    InSession([] {
        session::Clock().Hour = 7;
        // Points Minute's exported copy at Hour, which holds 7, so the copy can't be mistaken for
        // Minute's own 0.
        TimeUpdater_Minute.ExportedOffset = offsetof(TimeUpdaterInstance, Hour);
        EXPECT_EQ(Command("Examine-Variable Minute\n"),
                  "Minute (integer) = 0\nMinute (exported value) (integer) = 7\n");
    });
}

TEST_F(SessionTest, ListInputPortMarksTheSelectedSignal) {
    InSession([] {
        EXPECT_EQ(Command("List-Input-Port\n"), "Input port of TimeUpdater:1\nThe input port is empty\n");
        Command("Output-Internal bMinButtonPressed TimeUpdater env\n");
        Command("Output-Internal bHourButtonPressed TimeUpdater InputMan\n");
        // The star takes the column that is blank for other entries, and signals are listed in the
        // order they were sent.
        EXPECT_EQ(Command("List-Input-Port\n"),
                  "Input port of TimeUpdater:1\n"
                  "Entry   Signal name          Sender\n"
                  "*1      bMinButtonPressed    env:1\n"
                  " 2      bHourButtonPressed   InputMan:1\n");
        Command("Create InputMan null\n");
        EXPECT_EQ(Command("List-Input-Port (InputMan:2)\n"), "Input port of InputMan:2\nThe input port is empty\n");
    });
}

}  // namespace
