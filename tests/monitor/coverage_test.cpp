// The coverage table on nodes that Wakeminder does not have (uncounted symbol
// kinds, a continuous signal, a saved column, a procedure and an operator), its
// clearing, the symbol coverage figure, and percentages of counts beyond 32 bits.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "monitor/trace/coverage.h"
#include "runtime/kernel/symbol_kinds.h"
#include "session_fixture.h"

namespace {

// The kinds are plain numbers, so the table also pins the numbering that the countable check
// depends on.
struct KindCase {
    i32 Kind;
    bool Countable;
};

// Prints the number alone, which is enough to find the failing entry because no kind occurs twice.
void PrintTo(const KindCase& c, std::ostream* out) { *out << c.Kind; }

class CountableKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(CountableKindTest, LeavesOutCallPartsLoopPartsAndLabels) {
    EXPECT_EQ(xIsCountableSymbolKind(GetParam().Kind), GetParam().Countable);
}

// The entries sit on both sides of the places where the answer changes: 5 counts and 6 does not,
// 16 and 18 count but 17 between them does not. The negative kind must be rejected too.
INSTANTIATE_TEST_SUITE_P(Kinds, CountableKindTest,
                         ::testing::Values(KindCase{0, true}, KindCase{5, true}, KindCase{6, false}, KindCase{16, true},
                                           KindCase{17, false}, KindCase{18, true}, KindCase{19, false},
                                           KindCase{21, true}, KindCase{22, false}, KindCase{23, false},
                                           KindCase{29, true}, KindCase{30, false}, KindCase{34, false},
                                           KindCase{35, false}, KindCase{36, false}, KindCase{-1, false}));

// With a total of 0 the line must show 0.00 instead of dividing by zero. The figure is padded to
// six characters, so 33.33 gets one extra blank and 100.00 none.
TEST(SymbolCoverageLine, IsZeroWhenNothingIsCountable) {
    EXPECT_EQ(xSymbolCoverageLine(0, 0), "\nSymbol coverage :   0.00\n");
    EXPECT_EQ(xSymbolCoverageLine(1, 3), "\nSymbol coverage :  33.33\n");
    EXPECT_EQ(xSymbolCoverageLine(4, 4), "\nSymbol coverage : 100.00\n");
}

// Symbols 0 start, 1 input, 2 label, 3 task, 4 Assignment2, 5 nextstate.
const char* UnitRef(i32 symbolNo, i32* kind) {
    // Both tables are indexed by the symbol number and must stay equally long. They are static, so
    // the returned text outlives the call.
    static const i32 kinds[] = {xStartSymbol, xInputSymbol,       xLabelSymbol,
                                xTaskSymbol,  xAssignment2Symbol, xNextstateSymbol};
    static const char* const refs[] = {"#S0", "#S1", "#S2", "#S3", "#S4", "#S5"};
    // A number outside 0 to 5 yields xNoSymbol and an empty reference. The limit matches the
    // MaxSymbolNo of 5 set in the nodes that use this function.
    if (symbolNo < 0 || symbolNo > 5) {
        *kind = xNoSymbol;
        return "";
    }
    *kind = kinds[symbolNo];
    return refs[symbolNo];
}

// A process P with inputs A (input), B (saved) and a continuous signal in its
// state Idle, a procedure Q in it with a state Wait, and a sort with an
// operator Op.
struct Unit {
    SymbolNode signalA{xSignalEC, nullptr, nullptr, nullptr, "A"};
    SymbolNode signalB{xSignalEC, nullptr, nullptr, nullptr, "B"};
    // Ends with a null pointer, which NumberOfInputSignals does not count.
    SymbolNode* inputs[3] = {&signalA, &signalB, nullptr};
    ProcessNode process{};
    StateNode idle{};
    // Actions, restart symbols and state counters run parallel to the inputs: entry 0 belongs to A
    // and entry 1 to B. The last counter is the one printed for the continuous signal.
    unsigned char actions[3] = {xActionInput, xActionSave, xActionDiscard};
    i32 restart[3] = {1, 0, 0};
    u32 idleCounts[3] = {7, 8, 9};
    StateNode* states[2] = {nullptr, &idle};
    // Each counter is its symbol number plus one, so a printed count tells which symbol it came
    // from. The procedure and the operator use the uniform counts 3 and 2 to keep the units apart.
    u32 symbols[6] = {1, 2, 3, 4, 5, 6};
    ProcedureNode procedure{};
    StateNode wait{};
    u32 waitCounts[3] = {1, 1, 1};
    u32 procedureSymbols[6] = {3, 3, 3, 3, 3, 3};
    SymbolNode sort{xSortEC, nullptr, nullptr, nullptr, "S"};
    ProcedureNode op{};
    u32 opSymbols[6] = {2, 2, 2, 2, 2, 2};

    // Builds the tree by hand: the process leads to Idle, then by siblings to Q and S, with Wait
    // below Q and Op below S. The nodes point at members of the same object, so a Unit must stay
    // where it was built.
    Unit() {
        process.Kind = xProcessEC;
        process.Name = "P";
        process.FirstChild = &idle;
        process.StateArray = states;
        process.InputSignals = inputs;
        process.NumberOfInputSignals = 2;
        process.SymbolRefFn = UnitRef;
        process.MaxSymbolNo = 5;
        process.SymbolCounters = symbols;
        process.StartCounter = 1;
        process.MaxInputPortLength = 4;
        idle.Kind = xStateEC;
        idle.Name = "Idle";
        idle.Parent = &process;
        idle.NextSibling = &procedure;
        idle.InputAction = actions;
        idle.Restart = restart;
        idle.InputCounters = idleCounts;
        // The empty body is enough, since the table is expected to show the continuous signal
        // column for a state that has such a function.
        idle.ContinuousSignalFn = [](ProcessInstance*, i32*, SymbolNode**, i32*) {};
        procedure.Kind = xProcedureEC;
        procedure.Name = "Q";
        procedure.Parent = &process;
        procedure.NextSibling = &sort;
        procedure.FirstChild = &wait;
        procedure.SymbolRefFn = UnitRef;
        procedure.MaxSymbolNo = 5;
        procedure.SymbolCounters = procedureSymbols;
        // Copies the finished idle node, so it must come after the lines that fill it. The sibling
        // has to be reset: the copied one is Q, whose first child is Wait, and a walk over the
        // tree would never end.
        wait = idle;
        wait.Name = "Wait";
        wait.Parent = &procedure;
        wait.NextSibling = nullptr;
        // Without the function, the third counter of Wait gets no line in the table, though it
        // still adds to the transition sum.
        wait.ContinuousSignalFn = nullptr;
        wait.InputCounters = waitCounts;
        sort.Parent = &process;
        sort.FirstChild = &op;
        op.Kind = xOperatorEC;
        op.Name = "Op";
        op.Parent = &sort;
        op.SymbolRefFn = UnitRef;
        op.MaxSymbolNo = 5;
        op.SymbolCounters = opSymbols;
    }
};

// Writes the table with unit level 4, which heads the process; nodes below it are headed 5 and 6.
// The text goes through a temporary file because the writer needs a FILE.
std::string Written(SymbolNode* node, int mode) {
    std::FILE* file = std::tmpfile();
    xWriteCoverageTable(file, node, 4, mode);
    // Moves back to the start, which is also required between writing and reading the same stream.
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

TEST(CoverageDetails, ListOnlyCountedColumnsAndSymbols) {
    Unit unit;
    // The saved column with count 8 has no line, and neither have the label with 3 and Assignment2
    // with 5. Start lines are expected for the operator alone, although all three units have a
    // nonzero start symbol counter.
    EXPECT_EQ(Written(&unit.process, 2),
              "\n4  Process P\n"
              "    7 : Idle  A  #S1\n"
              "    9 : Idle  Continuous signal\n"
              "    --------------------\n"
              "    2 INPUT : #S1\n"
              "    4 TASK : #S3\n"
              "    6 NEXTSTATE : #S5\n"
              "\n5  Procedure Q\n"
              "    1 : Wait  A  #S1\n"
              "    --------------------\n"
              "    3 INPUT : #S1\n"
              "    3 TASK : #S3\n"
              "    3 NEXTSTATE : #S5\n"
              "\n5  Sort S\n"
              "\n6  Operator Op\n"
              "    2 : Start  #S0\n"
              "    --------------------\n"
              "    2 START : #S0\n"
              "    2 INPUT : #S1\n"
              "    2 TASK : #S3\n"
              "    2 NEXTSTATE : #S5\n");
}

TEST(CoverageSums, AddStartsStatesAndCountedSymbolsOfTheUnitAndItsProcedures) {
    Unit unit;
    int64_t transitions = 0;
    int64_t symbols = 0;
    xCountTransitionsAndSymbols(&unit.process, transitions, symbols);
    // 1 start + 7 + 8 + 9 + 3 of Wait; 1 + 2 + 4 + 6 + 3 * 4 of Q (Op adds none).
    EXPECT_EQ(transitions, 28);
    EXPECT_EQ(symbols, 25);
    int64_t executed = 0;
    int64_t total = 0;
    xCountSymbolCoverage(&unit.process, executed, total);
    // Four countable symbols in each of the three units, all executed. Unlike the sums above, this
    // figure includes the operator.
    EXPECT_EQ(total, 12);
    EXPECT_EQ(executed, 12);
}

TEST(ClearCoverageTable, ClearsEveryPrintedCountButTheLongestPort) {
    Unit unit;
    xClearCoverageTable(&unit.process);
    int64_t transitions = 0;
    int64_t symbols = 0;
    xCountTransitionsAndSymbols(&unit.process, transitions, symbols);
    EXPECT_EQ(transitions, 0);
    EXPECT_EQ(symbols, 0);
    // Checked directly, because the sums above leave the operator out and would not notice a count
    // left in it.
    for (u32 count : unit.opSymbols) EXPECT_EQ(count, 0u);
    int64_t executed = 0;
    int64_t total = 0;
    xCountSymbolCoverage(&unit.process, executed, total);
    EXPECT_EQ(executed, 0);
    EXPECT_EQ(unit.process.MaxInputPortLength, 4u);
}

class CoverageSessionTest : public SessionTest {};

TEST_F(CoverageSessionTest, PercentagesOfCountsBeyond32Bits) {
    InSession([] {
        // Fits an unsigned 32-bit counter but not a signed one, and the sum times 100 needs 64
        // bits. The other processes add 3, so the share is 99.99 percent and prints cut off as
        // 99%.
        TimeUpdaterNode.StartCounter = 3000000000u;
        const std::string table = session::Command("Print-Coverage-Table stdout");
        EXPECT_NE(table.find("System Wakeminder : Transitions = 3000000003, Symbols = 24\n"), std::string::npos);
        EXPECT_NE(table.find("Process TimeUpdater : Transitions = 3000000000 (99%)"), std::string::npos);
        EXPECT_NE(table.find("Process InputMan : Transitions = 1 (0%)"), std::string::npos);
    });
}

}  // namespace
