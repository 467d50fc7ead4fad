// The symbol-reference functions and the entry of the transition functions:
// what the monitor, coverage and breakpoints read for each symbol number.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/wakeminder.h"
#include "runtime/kernel/symbol_kinds.h"

namespace {

using testing::PrintToString;

// Adjacent string literals are joined at compile time, so the argument has to be a literal and the
// caller appends the rest. DIAGRAM("TimeUpdater.spr") "(1),116(60,5),1,1)" becomes one reference
// that starts with #KMTREF(SDL, and the diagram directory.
#define DIAGRAM(file) "#KMTREF(SDL," WAKEMINDER_DIAGRAM_DIR file

// One row of the table: Fn is called with SymbolNo, and both its results, the returned text and
// the kind written through the pointer, are compared.
struct SymbolCase {
    // Becomes the last part of the test's name, so it has to be unique within the suite and made
    // of letters, digits and underscores.
    const char* Name;
    xSymbolRefFn Fn;
    i32 SymbolNo;
    i32 Kind;
    // For a number outside the diagram this is the empty string and not null, which EXPECT_STREQ
    // tells apart.
    const char* Reference;
};

// GoogleTest finds this overload through the namespace of the argument, so it has to stay beside
// SymbolCase. Without it a failure would show the row in the library's default form.
void PrintTo(const SymbolCase& c, std::ostream* out) {
    *out << "{symbol " << c.SymbolNo << ", kind " << c.Kind << ", reference " << PrintToString(c.Reference) << "}";
}

class Symbols : public testing::TestWithParam<SymbolCase> {};

TEST_P(Symbols, GiveReferenceAndKind) {
    const SymbolCase c = GetParam();
    // The start value shows whether the function writes the kind at all: the rows beyond the range
    // expect xNoSymbol to be stored, not the variable to be left as it was.
    i32 kind = -5;
    EXPECT_STREQ(c.Fn(c.SymbolNo, &kind), c.Reference);
    EXPECT_EQ(kind, c.Kind);
}

// For the four processes the last number and the one after it are both listed: 50 and 51, 29 and
// 30, 35 and 36, 116 and 117. Numbers do not follow the order of the parts of a diagram: in
// ActualAlarm, symbol 6 lies in part (6) but symbol 16 in part (1). If a diagram gains or loses a
// symbol, these rows have to move with it.
INSTANTIATE_TEST_SUITE_P(Wakeminder, Symbols,
                         testing::Values(SymbolCase{"TimeUpdaterStart", TimeUpdaterSymbolRef, 0, xStartSymbol,
                                                    DIAGRAM("TimeUpdater.spr") "(1),116(60,5),1,1)"},
                                         SymbolCase{"TimeUpdaterTimerInput", TimeUpdaterSymbolRef, 1, xInputSymbol,
                                                    DIAGRAM("TimeUpdater.spr") "(1),164(50,110),1,1)"},
                                         SymbolCase{"TimeUpdaterSecondLine", TimeUpdaterSymbolRef, 14,
                                                    xAssignmentSymbol,
                                                    DIAGRAM("TimeUpdater.spr") "(1),200(110,145),2,1)"},
                                         SymbolCase{"TimeUpdaterResetSharesTask", TimeUpdaterSymbolRef, 21,
                                                    xResetSymbol, DIAGRAM("TimeUpdater.spr") "(2),290(50,50),1,1)"},
                                         SymbolCase{"TimeUpdaterSet", TimeUpdaterSymbolRef, 39, xSetSymbol,
                                                    DIAGRAM("TimeUpdater.spr") "(3),356(40,150),1,1)"},
                                         SymbolCase{"TimeUpdaterLast", TimeUpdaterSymbolRef, 50, xNextstateSymbol,
                                                    DIAGRAM("TimeUpdater.spr") "(4),518(50,165),1,1)"},
                                         SymbolCase{"TimeUpdaterAboveLast", TimeUpdaterSymbolRef, 51, xNoSymbol, ""},
                                         SymbolCase{"TimeUpdaterNegative", TimeUpdaterSymbolRef, -1, xNoSymbol, ""},
                                         SymbolCase{"InputManVolumeInput", InputManSymbolRef, 4, xInputSymbol,
                                                    DIAGRAM("InputMan.spr") "(1),329(55,160),1,1)"},
                                         SymbolCase{"InputManOutput", InputManSymbolRef, 18, xOutputSymbol,
                                                    DIAGRAM("InputMan.spr") "(1),338(55,175),1,1)"},
                                         SymbolCase{"InputManLast", InputManSymbolRef, 29, xOutputSymbol,
                                                    DIAGRAM("InputMan.spr") "(2),290(140,135),1,1)"},
                                         SymbolCase{"InputManAboveLast", InputManSymbolRef, 30, xNoSymbol, ""},
                                         SymbolCase{"AlarmManDecision", AlarmManSymbolRef, 9, xDecisionSymbol,
                                                    DIAGRAM("AlarmMan.spr") "(1),143(10,115),1,1)"},
                                         SymbolCase{"AlarmManSecondLine", AlarmManSymbolRef, 18, xAssignmentSymbol,
                                                    DIAGRAM("AlarmMan.spr") "(3),263(10,80),2,1)"},
                                         SymbolCase{"AlarmManLast", AlarmManSymbolRef, 35, xNextstateSymbol,
                                                    DIAGRAM("AlarmMan.spr") "(5),440(75,120),1,1)"},
                                         SymbolCase{"AlarmManAboveLast", AlarmManSymbolRef, 36, xNoSymbol, ""},
                                         SymbolCase{"ActualAlarmNinthLine", ActualAlarmSymbolRef, 16, xAssignmentSymbol,
                                                    DIAGRAM("ActualAlarm.spr") "(1),122(60,30),9,1)"},
                                         SymbolCase{"ActualAlarmResetInTask", ActualAlarmSymbolRef, 23, xResetSymbol,
                                                    DIAGRAM("ActualAlarm.spr") "(1),167(95,140),4,1)"},
                                         SymbolCase{"ActualAlarmSetInTask", ActualAlarmSymbolRef, 34, xSetSymbol,
                                                    DIAGRAM("ActualAlarm.spr") "(2),239(5,85),2,1)"},
                                         SymbolCase{"ActualAlarmTimerInput", ActualAlarmSymbolRef, 6, xInputSymbol,
                                                    DIAGRAM("ActualAlarm.spr") "(6),536(65,25),1,1)"},
                                         SymbolCase{"ActualAlarmLast", ActualAlarmSymbolRef, 116, xNextstateSymbol,
                                                    DIAGRAM("ActualAlarm.spr") "(7),695(65,160),1,1)"},
                                         SymbolCase{"ActualAlarmAboveLast", ActualAlarmSymbolRef, 117, xNoSymbol, ""}),
                         [](const testing::TestParamInfo<SymbolCase>& info) { return std::string(info.param.Name); });

// Complements the hand-picked rows above by walking the whole range that the process node itself
// declares, so MaxSymbolNo and the reference function cannot drift apart unnoticed.
TEST(Symbols, EveryNumberUpToTheLastHasASymbolOfTheProcessDiagram) {
    const struct {
        const ProcessNode* Node;
        // Ends with the opening parenthesis, so the file name has to match to its end and not just
        // as the start of a longer name.
        const char* Diagram;
    } processes[] = {{&TimeUpdaterNode, DIAGRAM("TimeUpdater.spr(")},
                     {&InputManNode, DIAGRAM("InputMan.spr(")},
                     {&AlarmManNode, DIAGRAM("AlarmMan.spr(")},
                     {&ActualAlarmNode, DIAGRAM("ActualAlarm.spr(")}};
    for (const auto& p : processes) {
        // The bound is inclusive because MaxSymbolNo is itself a valid number: a last symbol of 50
        // means 51 rounds.
        for (i32 n = 0; n <= p.Node->MaxSymbolNo; ++n) {
            i32 kind = xNoSymbol;
            // The call goes through the pointer in the node rather than the function's name, so a
            // node wired to another process's function fails on the diagram prefix.
            const char* const reference = p.Node->SymbolRefFn(n, &kind);
            // Only the length of the prefix is compared, as the rest differs from symbol to
            // symbol. An empty reference, the answer for an unknown number, differs at the first
            // character and fails.
            EXPECT_EQ(std::strncmp(reference, p.Diagram, std::strlen(p.Diagram)), 0) << p.Node->Name << " " << n;
            // Since xNoSymbol has an empty name, this also fails when the function leaves the kind
            // at its start value.
            EXPECT_STRNE(xSymbolKindName(kind), "") << p.Node->Name << " " << n;
        }
    }
}

// One kind has two texts, such as TASK and AssignmentStatement, and they are not interchangeable.
// The last two checks fix the empty string as the answer for xNoSymbol and for a negative kind.
TEST(Symbols, KindNamesTellDisplayFromDelay) {
    EXPECT_STREQ(xSymbolKindName(xAssignmentSymbol), "TASK");
    EXPECT_STREQ(xSymbolKindDelayName(xAssignmentSymbol), "AssignmentStatement");
    EXPECT_STREQ(xSymbolKindName(xValueReturningRpcSymbol), "RPC");
    EXPECT_STREQ(xSymbolKindDelayName(xValueReturningRpcSymbol), "ValueReturningRPC");
    EXPECT_STREQ(xSymbolKindName(xCallNextstateSymbol), "pCALL NEXTSTATE");
    EXPECT_STREQ(xSymbolKindName(xLabelSymbol), "LABEL");
    EXPECT_STREQ(xSymbolKindName(xNoSymbol), "");
    EXPECT_STREQ(xSymbolKindDelayName(-1), "");
}

// A restart address outside the diagram returns at once and touches nothing.
struct OutOfRangeCase {
    const char* Name;
    xTransitionFn Transition;
    // Shares its upper limits with the symbol numbers: 51 is the first address outside
    // TimeUpdater, just as symbol 50 is its last.
    i32 RestartAddress;
};

void PrintTo(const OutOfRangeCase& c, std::ostream* out) { *out << "{restart address " << c.RestartAddress << "}"; }

class OutOfRange : public testing::TestWithParam<OutOfRangeCase> {};

// The proof is a byte comparison of the whole record before and after the call, so a write to a
// field nobody thought of shows up too.
TEST_P(OutOfRange, TransitionDoesNothing) {
    const OutOfRangeCase c = GetParam();
    // One zeroed buffer, with the size and alignment of ActualAlarmInstance, serves as the
    // instance for the transition functions of the four processes.
    alignas(ActualAlarmInstance) unsigned char record[sizeof(ActualAlarmInstance)] = {};
    auto* const instance = reinterpret_cast<ProcessInstance*>(record);
    instance->RestartAddress = c.RestartAddress;
    // The copy is taken after the restart address is stored; taken earlier, that store itself
    // would count as a change.
    unsigned char before[sizeof record];
    std::memcpy(before, record, sizeof record);
    EXPECT_EQ(c.Transition(instance), 0);
    EXPECT_EQ(std::memcmp(before, record, sizeof record), 0);
}

// The smallest 32-bit value is written as -2147483647 - 1 because 2147483648 does not fit an int,
// so its negation would not be an int constant.
INSTANTIATE_TEST_SUITE_P(Wakeminder, OutOfRange,
                         testing::Values(OutOfRangeCase{"TimeUpdaterAbove", TimeUpdaterTransition, 51},
                                         OutOfRangeCase{"TimeUpdaterNegative", TimeUpdaterTransition, -1},
                                         OutOfRangeCase{"InputManAbove", InputManTransition, 30},
                                         OutOfRangeCase{"AlarmManAbove", AlarmManTransition, 36},
                                         OutOfRangeCase{"AlarmManFarBelow", AlarmManTransition, -2147483647 - 1},
                                         OutOfRangeCase{"ActualAlarmAbove", ActualAlarmTransition, 117}),
                         [](const testing::TestParamInfo<OutOfRangeCase>& info) {
                             return std::string(info.param.Name);
                         });

}  // namespace
