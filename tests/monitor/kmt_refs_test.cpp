// KMT references: the parser with every one of its messages, the search
// through the Wakeminder tree, and the reading of a reference from the
// command line.
#include <gtest/gtest.h>

#include <string>

#include "input_fixture.h"
#include "model/wakeminder.h"
#include "monitor/input/monitor_io.h"
#include "monitor/scope/running_unit.h"
#include "monitor/trace/kmt_refs.h"
#include "runtime/kernel/kernel.h"

namespace {

using ::testing::PrintToString;
using wmtest::Printed;

// Follows KMT references through three stages. The table of ParseCase rows gives text straight to
// xParseReference, the loop over the process nodes sends each reference they produce through
// parser and search and back to its own symbol, and the table of ReadCase rows lets xReadReference
// do the whole way from the command line. All of them capture the output, because a note about a
// second match or a line mismatch appears only there, while the call still returns 1. The two file
// macros make references that match the paths of the diagrams in the model.
#define TU_FILE WAKEMINDER_DIAGRAM_DIR "TimeUpdater.spr"
// A macro and not a constant, since the rows below join it with the literals beside it.
#define AA_FILE WAKEMINDER_DIAGRAM_DIR "ActualAlarm.spr"

// File, SymbolId and Line are compared only when Ok is 1; in the refused rows they are fillers.
// Message is compared only when Ok is 0.
struct ParseCase {
    const char* Text;
    int Ok;
    const char* File;
    i32 SymbolId;
    i32 Line;
    const char* Message;  // printed after "Illegal KMT reference: <text>\n" when not Ok
};

// The test library finds this by its argument type and uses it to show a row; without it a failure
// would list the bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << "{" << PrintToString(c.Text) << " -> ok " << c.Ok << ", file " << PrintToString(c.File) << ", symbol "
         << c.SymbolId << ", line " << c.Line << ", message " << PrintToString(c.Message) << "}";
}

class KmtParseTest : public MonitorTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(KmtParseTest, ParsesOrExplains) {
    const ParseCase& c = GetParam();
    std::string file = "stale";
    i32 symbolId = -1;
    i32 line = -1;
    int ok = -1;
    const std::string printed = Printed([&] { ok = xParseReference(c.Text, file, &symbolId, &line); });
    EXPECT_EQ(ok, c.Ok);
    if (c.Ok) {
        EXPECT_EQ(printed, "");
        EXPECT_EQ(file, c.File);
        EXPECT_EQ(symbolId, c.SymbolId);
        EXPECT_EQ(line, c.Line);
    } else {
        EXPECT_EQ(printed, std::string("Illegal KMT reference: ") + c.Text + "\n" + c.Message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    WellFormed, KmtParseTest,
    ::testing::Values(
        ParseCase{"116", 1, "", 116, 0, ""}, ParseCase{"116-anything (at all", 1, "", 116, 0, ""},
        ParseCase{"#KMTREF(SDL,/d/TimeUpdater.spr(1),200(110,145),2,1)", 1, "/d/TimeUpdater.spr", 200, 2, ""},
        ParseCase{"#kmtref(sdl,/d/TimeUpdater.spr(1),200(110,145),2,1)", 1, "/d/TimeUpdater.spr", 200, 2, ""},
        ParseCase{"#KMTREF(SDL,/d/TimeUpdater.spr,116,1,1)", 1, "/d/TimeUpdater.spr", 116, 1, ""},
        ParseCase{"#KMTREF(SDL,/d/TimeUpdater.spr(1),116(60,5))", 1, "/d/TimeUpdater.spr", 116, 0, ""},
        ParseCase{"#KMTREF(SDL,f,116,3)junk", 1, "f", 116, 3, ""},
        ParseCase{"#KMTREF(TEXT,model/time_updater.cpp,120)", 1, "model/time_updater.cpp", 120, 0, ""},
        ParseCase{"#KmtRef(text,gen.cpp,7)", 1, "gen.cpp", 7, 0, ""},
        ParseCase{"#KMTREF(ZK,a,b(c|POS(12))", 1, "a,b(c\")", 0, 12, ""},
        ParseCase{"#KMTREF(zK,abc|pos(3))", 1, "abc\")", 0, 3, ""},
        ParseCase{"#KMTREF(ZK,abc|other(3))", 1, "abc\")", 0, 0, ""}, ParseCase{"#KMTREF(ZK,abc)", 1, "abc)", 0, 0, ""},
        ParseCase{"99999999999", 1, "", 2147483647, 0, ""}));

// The message depends on how far the parser came: "f.spr" ends before any number, "116" without
// more ends inside one, and ",," holds an empty one. A bare number may be followed by "-" but not
// by a blank, so "116 Go" is refused here although "116-anything" is accepted above. The type
// names SDL and TEXT are accepted in lower case too, but ZK only as "ZK" and "zK" in these tables,
// with "Zk" refused.
INSTANTIATE_TEST_SUITE_P(
    Malformed, KmtParseTest,
    ::testing::Values(
        ParseCase{"116 Go", 0, "", 0, 0, "Illegal character ' ' in symbol number\n"},
        ParseCase{"#KMTRE(SDL", 0, "", 0, 0, "KMT reference should start with #KMTREF(\n"},
        ParseCase{"KMTREF(SDL,f,1,1)", 0, "", 0, 0, "KMT reference should start with #KMTREF(\n"},
        ParseCase{"#KMTREF[SDL,f,1,1)", 0, "", 0, 0, "KMT reference should start with #KMTREF(\n"},
        ParseCase{"#KMTREF(SDL,f.spr", 0, "", 0, 0, "Ending ) or end of string found before symbol number was found\n"},
        ParseCase{"#KMTREF(SDL,f.spr)", 0, "", 0, 0,
                  "Ending ) or end of string found before symbol number was found\n"},
        ParseCase{"#KMTREF(SDL,f.spr(1", 0, "", 0, 0, "End of string found before symbol number was found\n"},
        ParseCase{"#KMTREF(SDL,f.spr(1),,1)", 0, "", 0, 0, "Symbol number not found\n"},
        ParseCase{"#KMTREF(SDL,f.spr(1),11a6(1,1),1)", 0, "", 0, 0, "Illegal character 'a' in symbol number\n"},
        ParseCase{"#KMTREF(SDL,f.spr(1),116", 0, "", 0, 0, "End of string found before symbol number was complete\n"},
        ParseCase{"#KMTREF(SDL,f.spr(1),116(60,5", 0, "", 0, 0, "End of string found before line number was found\n"},
        ParseCase{"#KMTREF(SDL,f.spr(1),116(60,5),1x)", 0, "", 0, 0, "Illegal character 'x' in line number\n"},
        ParseCase{"#KMTREF(SDL,f.spr(1),116(60,5),1", 0, "", 0, 0,
                  "End of string found before line number was complete\n"},
        ParseCase{"#KMTREF(TEXT,gen.cpp)", 0, "", 0, 0,
                  "Ending ) or end of string found before line number was found\n"},
        ParseCase{"#KMTREF(TEXT,gen.cpp,)", 0, "", 0, 0, "Line number not found\n"},
        ParseCase{"#KMTREF(TEXT,gen.cpp,12x)", 0, "", 0, 0, "Illegal character 'x' in line number\n"},
        ParseCase{"#KMTREF(TEXT,gen.cpp,12", 0, "", 0, 0, "End of string found before line number was complete\n"},
        ParseCase{"#KMTREF(Zk,abc)", 0, "", 0, 0, "Reference type: Zk  not recognized\n"},
        ParseCase{"#KMTREF(MSC,x,1)", 0, "", 0, 0, "Reference type: MSC  not recognized\n"}));

// Unlike every row of the malformed table, empty text gives 0 without a message.
TEST_F(MonitorTest, EmptyReferenceIsRefusedSilently) {
    std::string file;
    i32 symbolId = 0;
    i32 line = 0;
    int ok = -1;
    EXPECT_EQ(Printed([&] { ok = xParseReference("", file, &symbolId, &line); }), "");
    EXPECT_EQ(ok, 0);
}

// Every reference the generated units give names its own symbol again: the
// full references of the system are unique.
TEST_F(MonitorTest, EveryGeneratedReferenceFindsItsOwnSymbol) {
    for (ProcessNode* process : {&TimeUpdaterNode, &InputManNode, &AlarmManNode, &ActualAlarmNode}) {
        // MaxSymbolNo is itself a valid number, hence the <=.
        for (i32 s = 0; s <= process->MaxSymbolNo; ++s) {
            i32 kind = 0;
            const char* const reference = process->SymbolRefFn(s, &kind);
            std::string file;
            i32 symbolId = 0;
            i32 line = 0;
            // Stops at the first failure, since the search below needs the parsed parts.
            ASSERT_EQ(xParseReference(reference, file, &symbolId, &line), 1) << reference;
            SymbolNode* owner = nullptr;
            i32 symbolNo = -1;
            EXPECT_EQ(Printed([&] {
                          // The search starts at the root of the whole tree and not at the
                          // process, so a match in another unit would show up as a wrong owner.
                          // The empty output expected around it matters as much: a second match in
                          // the unit would print a note, so silence shows that the reference is
                          // unique there.
                          EXPECT_EQ(xFindSymbolByReference(&xSymbolTableRoot, file, symbolId, line, &owner, &symbolNo),
                                    1);
                      }),
                      "")
                << reference;
            EXPECT_EQ(owner, process) << reference;
            EXPECT_EQ(symbolNo, s) << reference;
        }
    }
}

// Reading a reference from the command line and finding its symbol.
struct ReadCase {
    const char* Input;
    int Ok;
    SymbolNode* Owner;
    i32 SymbolNo;
    const char* Buffer;   // the reference as read
    const char* Printed;  // everything printed
    const char* Rest;     // what is left of the line
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << "{" << PrintToString(c.Input) << " -> ok " << c.Ok << ", owner "
         << (c.Owner != nullptr ? c.Owner->Name : "none") << ", symbol " << c.SymbolNo << ", buffer "
         << PrintToString(c.Buffer) << ", printed " << PrintToString(c.Printed) << ", rest " << PrintToString(c.Rest)
         << "}";
}

class KmtReadTest : public InputTest, public ::testing::WithParamInterface<ReadCase> {};

// Looks at the line from the monitor's cursor without moving it, so it has to be called after the
// read under test. The line break is left out.
std::string RestOfLine() {
    std::string rest;
    for (const char* at = MonitorIo.Cursor; *at != '\0' && *at != '\n'; ++at) rest += *at;
    return rest;
}

TEST_P(KmtReadTest, FindsTheSymbol) {
    const ReadCase& c = GetParam();
    Feed(c.Input);
    std::string buffer;
    SymbolNode* owner = nullptr;
    i32 symbolNo = -1;
    int ok = -1;
    const std::string printed = Printed([&] { ok = xReadReference(buffer, &owner, &symbolNo); });
    EXPECT_EQ(ok, c.Ok);
    EXPECT_EQ(printed, c.Printed);
    // Checked for refusals too, since a refused reference must also leave the line in a known
    // state for the next command.
    EXPECT_EQ(RestOfLine(), c.Rest);
    if (c.Ok) {
        EXPECT_EQ(owner, c.Owner);
        EXPECT_EQ(symbolNo, c.SymbolNo);
        EXPECT_EQ(buffer, c.Buffer);
    }
}

constexpr const char* kNote = "\nNOTE! Found another symbol (TASK) matching the KMT reference\n";
// Printed when the file and the symbol fit but the line does not; the read still succeeds with the
// symbol found without the line.
constexpr const char* kLineMismatch =
    "\nNo symbol with given KMT reference was found (line mismatch),\n"
    "a symbol was found when linenumber was removed.\n";

INSTANTIATE_TEST_SUITE_P(Model, KmtReadTest,
                         ::testing::Values(
                             // The first unit in tree order wins: 116 and 122 are also ids in other diagrams.
                             ReadCase{"116\n", 1, &TimeUpdaterNode, 0, "116", "", ""},
                             ReadCase{"122 -\n", 1, &TimeUpdaterNode, 5, "122", "", "-"},
                             ReadCase{"122-\n", 1, &TimeUpdaterNode, 5, "122", "", "-"},
                             // Both lines of a two-line task carry the id; the second is noted.
                             ReadCase{"200\n", 1, &TimeUpdaterNode, 13, "200", kNote, ""},
                             ReadCase{"#KMTREF(SDL," TU_FILE "(1),200(110,145),2,1) -\n", 1, &TimeUpdaterNode, 14,
                                      "#KMTREF(SDL," TU_FILE "(1),200(110,145),2,1)", "", " -"},
                             ReadCase{"#kmtref(sdl," AA_FILE "(1),122(60,30),5,1)\n", 1, &ActualAlarmNode, 12,
                                      "#kmtref(sdl," AA_FILE "(1),122(60,30),5,1)", "", ""},
                             ReadCase{"#KMTREF(SDL," AA_FILE "(1),122(60,30),0,1)\n", 1, &ActualAlarmNode, 8,
                                      "#KMTREF(SDL," AA_FILE "(1),122(60,30),0,1)",
                                      "\nNOTE! Found another symbol (TASK) matching the KMT reference\n"
                                      "\nNOTE! Found another symbol (TASK) matching the KMT reference\n"
                                      "\nNOTE! Found another symbol (TASK) matching the KMT reference\n"
                                      "\nNOTE! Found another symbol (TASK) matching the KMT reference\n"
                                      "\nNOTE! Found another symbol (TASK) matching the KMT reference\n"
                                      "\nNOTE! Found another symbol (TASK) matching the KMT reference\n"
                                      "\nNOTE! Found another symbol (TASK) matching the KMT reference\n"
                                      "\nNOTE! Found another symbol (TASK) matching the KMT reference\n",
                                      ""},
                             // The command after the reference stays on the line.
                             ReadCase{"#KMTREF(SDL," TU_FILE "(1),122(60,20),1,1)  Examine-Variable Hour\n", 1,
                                      &TimeUpdaterNode, 5, "#KMTREF(SDL," TU_FILE "(1),122(60,20),1,1)", "",
                                      "  Examine-Variable Hour"},
                             ReadCase{"#KMTREF(SDL," TU_FILE "(1),122(60,20),7,1)\n", 1, &TimeUpdaterNode, 5,
                                      "#KMTREF(SDL," TU_FILE "(1),122(60,20),7,1)", kLineMismatch, ""},
                             ReadCase{"\n116\n", 1, &TimeUpdaterNode, 0, "116", "KMT reference : ", ""},
                             ReadCase{"?\n116\n", 1, &TimeUpdaterNode, 0, "116", "KMT reference : ", ""}));

// Most refusals use up the whole line, so the rest is empty; "[" is the exception, which gives up
// without a message and leaves " 116". A missing parenthesis is reported by the reader in its own
// words, without the "Illegal KMT reference" line that comes with the parser's messages. The
// "/elsewhere/" row has the right diagram name, page and position but another folder, which shows
// that the path counts in the comparison. A bare number takes the words after it along: "116 Go"
// is refused as one reference.
INSTANTIATE_TEST_SUITE_P(
    Refused, KmtReadTest,
    ::testing::Values(ReadCase{"999\n", 0, nullptr, 0, "", "No symbol with given KMT reference was found\n", ""},
                      ReadCase{"#KMTREF(SDL,/elsewhere/TimeUpdater.spr(1),122(60,20),1,1)\n", 0, nullptr, 0, "",
                               "No symbol with given KMT reference was found\n", ""},
                      ReadCase{"#KMTREF(SDL,x(1),116(60,5),1,1 -\n", 0, nullptr, 0, "",
                               "Mismatch of parentheses in KMT reference\n", ""},
                      ReadCase{"116 Go\n", 0, nullptr, 0, "",
                               "Illegal KMT reference: 116 Go\nIllegal character ' ' in symbol number\n", ""},
                      ReadCase{"#KMTREF(SDL," TU_FILE ")\n", 0, nullptr, 0, "",
                               "Illegal KMT reference: #KMTREF(SDL," TU_FILE ")\n"
                               "Ending ) or end of string found before symbol number was found\n",
                               ""},
                      ReadCase{"[ 116\n", 0, nullptr, 0, "", "", " 116"}));

}  // namespace
