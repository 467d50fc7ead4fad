// The command-line lexer: token classes, comments, literals, push-back, the
// argument prompt and the name matcher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_fixture.h"
#include "monitor/input/monitor_io.h"
#include "runtime/input/lexer.h"

namespace {

using ::testing::PrintToString;
using wmtest::Printed;

// One row of the splitting table: a line as typed and the tokens it must yield, the end-of-line
// token included. Text is empty where the code alone says which symbol was read; names, literals,
// the words such as SYSTEM and the @ sign keep their spelling as typed.
struct LexCase {
    const char* Line;
    std::vector<Token> Tokens;  // up to the end of the line
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LexCase. The token code is cast because a failing row should show it as a plain number.
void PrintTo(const LexCase& c, std::ostream* out) {
    *out << "{" << PrintToString(c.Line) << " ->";
    for (const Token& token : c.Tokens) *out << " " << static_cast<int>(token.Code) << " " << PrintToString(token.Text);
    *out << "}";
}

// InputTest is already a googletest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class LexerTest : public InputTest, public ::testing::WithParamInterface<LexCase> {};

// Whole vectors are compared, so a missing, extra or misplaced token fails a row just as a wrong
// code or text does.
TEST_P(LexerTest, SplitsTheLineIntoTokens) {
    Feed(GetParam().Line);
    EXPECT_EQ(TokensOfLine(), GetParam().Tokens);
}

// The end of a line is a token of its own. Closing a row with it also checks that nothing else
// follows the last token.
const Token kEnd{xTokEndOfLine, ""};

// A "--" comment ends at the next "--" or at the end of the line; a single "-" or "*" does not
// close a comment. Hyphens inside a word belong to the name, so x--y is one token and starts no
// comment, while a->b splits at the arrow. Symbols take the longest match: "<<" is not two "<".
// Doubled quotes stay doubled in the text. The special words match in either case but as whole
// words: "System" is xTokSystem, "systems" a name. Numbers are names too, and "60.0000" keeps its
// dot.
INSTANTIATE_TEST_SUITE_P(
    Lines, LexerTest,
    ::testing::Values(
        LexCase{"Next-Transition;Go\n", {{xTokName, "Next-Transition"}, {xTokSemicolon, ""}, {xTokName, "Go"}, kEnd}},
        LexCase{"Go -- run on -- Now\n", {{xTokName, "Go"}, {xTokName, "Now"}, kEnd}},
        LexCase{"Go -- rest of line\n", {{xTokName, "Go"}, kEnd}},
        LexCase{"Go -- ends in a single -\n", {{xTokName, "Go"}, kEnd}},
        LexCase{"Go /* a * b */ Now /* open\n", {{xTokName, "Go"}, {xTokName, "Now"}, kEnd}},
        LexCase{"x-y x--y a->b\n",
                {{xTokName, "x-y"}, {xTokName, "x--y"}, {xTokName, "a"}, {xTokArrow, ""}, {xTokName, "b"}, kEnd}},
        LexCase{"(.1.) (:2:)\n",
                {{xTokLStruct, ""},
                 {xTokName, "1"},
                 {xTokRStruct, ""},
                 {xTokLArray, ""},
                 {xTokName, "2"},
                 {xTokRArray, ""},
                 kEnd}},
        LexCase{"'it''s' '0101'B \"a \"\"b\"\"\"\n",
                {{xTokQuoted, "'it''s'"},
                 {xTokQuoted, "'0101'"},
                 {xTokName, "B"},
                 {xTokDoubleQuoted, "\"a \"\"b\"\"\""},
                 kEnd}},
        LexCase{"SYSTEM System systems null ENV sender\n",
                {{xTokSystem, "SYSTEM"},
                 {xTokSystem, "System"},
                 {xTokName, "systems"},
                 {xTokNull, "null"},
                 {xTokEnv, "ENV"},
                 {xTokSender, "sender"},
                 kEnd}},
        LexCase{
            "TimeUpdater:1 60.0000 @\n",
            {{xTokName, "TimeUpdater"}, {xTokColon, ""}, {xTokName, "1"}, {xTokName, "60.0000"}, {xTokAt, "@"}, kEnd}},
        LexCase{"/ : - + * , ; ^ ( ) . [ ] { } << >> < <= > >= = /= ? ?? ! -> *>\n",
                {{xTokSlash, ""},
                 {xTokColon, ""},
                 {xTokMinus, ""},
                 {xTokPlus, ""},
                 {xTokStar, ""},
                 {xTokComma, ""},
                 {xTokSemicolon, ""},
                 {xTokCaret, ""},
                 {xTokLParen, ""},
                 {xTokRParen, ""},
                 {xTokDot, ""},
                 {xTokLBracket, ""},
                 {xTokRBracket, ""},
                 {xTokLBrace, ""},
                 {xTokRBrace, ""},
                 {xTokLQualifier, ""},
                 {xTokRQualifier, ""},
                 {xTokLess, ""},
                 {xTokLessEqual, ""},
                 {xTokGreater, ""},
                 {xTokGreaterEqual, ""},
                 {xTokEqual, ""},
                 {xTokNotEqual, ""},
                 {xTokQuestion, ""},
                 {xTokDoubleQuestion, ""},
                 {xTokExclamation, ""},
                 {xTokArrow, ""},
                 {xTokStarArrow, ""},
                 kEnd}},
        // Bytes from 0x80 on, 0xFF among them, are characters of a name.
        LexCase{"\xff\xe9t\xe9 \x80\n", {{xTokName, "\xff\xe9t\xe9"}, {xTokName, "\x80"}, kEnd}},
        // Tabs separate tokens as blanks do, also at the start and the end of a line.
        LexCase{"\tSet-Trace\t6 \t;\t\tNow\t\n",
                {{xTokName, "Set-Trace"}, {xTokName, "6"}, {xTokSemicolon, ""}, {xTokName, "Now"}, kEnd}}));

// A quote directly before the newline opens no literal: it comes back as a name holding just the
// quote.
TEST_F(InputTest, QuoteThatEndsTheLineIsANameAndTakesTheNewline) {
    Feed("Assign-Value x '\nNow\n");
    std::string text;
    EXPECT_EQ(xMonNextToken(text), xTokName);
    EXPECT_EQ(xMonNextToken(text), xTokName);
    EXPECT_EQ(xMonNextToken(text), xTokName);
    EXPECT_EQ(text, "'");
    // No xTokEndOfLine comes between the quote and Now, since the newline went with the quote. A
    // caller that waits for the end of the line here would run on into the next command.
    EXPECT_EQ(xMonNextToken(text), xTokName);
    EXPECT_EQ(text, "Now");
}

// Unlike the lone quote above, a quote with characters after it is an unclosed literal. The text
// keeps the opening quote and what was read, and the newline stays unread, so the next call still
// sees the end of this line.
TEST_F(InputTest, UnclosedLiteralIsReportedAndLeavesTheEndOfLine) {
    Feed("'abc\n");
    std::string text;
    // The token code is checked inside the action because Printed returns nothing but the captured
    // text.
    EXPECT_EQ(Printed([&] { EXPECT_EQ(xMonNextToken(text), xTokError); }), "Missing end of string\n");
    EXPECT_EQ(text, "'abc");
    EXPECT_EQ(xMonNextToken(text), xTokEndOfLine);
}

TEST_F(InputTest, PushedBackTokenIsReadAgain) {
    // One of each kind of token, the one- and two-character symbols that share
    // a first character among them.
    Feed("system << < > >> -> 'it''s' Go ; 'x\n");
    // Ten rounds for the ten tokens of the line. The tenth is the unclosed 'x, so an error token
    // has to survive being pushed back as well.
    for (int i = 0; i < 10; ++i) {
        std::string text;
        const MonitorTokenCode code = xMonNextToken(text);
        xMonPushBackToken(code, text);
        // A fresh, empty string for the second read, so that the comparison below cannot succeed
        // on text left over from the first.
        std::string again;
        EXPECT_EQ(xMonNextToken(again), code) << "token " << i;
        EXPECT_EQ(again, text) << "token " << i;
    }
}

// The first read of the quote took the newline with it. Read again after the push-back, it must
// still be a name of one character and not open a literal that runs on into the next line.
TEST_F(InputTest, PushedBackLoneQuoteIsReadAgain) {
    Feed("x '\nNow\n");
    std::string text;
    xMonNextToken(text);
    ASSERT_EQ(xMonNextToken(text), xTokName);
    xMonPushBackToken(xTokName, text);
    std::string again;
    EXPECT_EQ(xMonNextToken(again), xTokName);
    EXPECT_EQ(again, "'");
}

// With "a" read, skipping drops "b c" and returns the newline that ended the line. That newline is
// used up, so the next token is Now and not xTokEndOfLine.
TEST_F(InputTest, SkipLineDropsTheRestOfTheLine) {
    Feed("a b c\nNow\n");
    std::string text;
    xMonNextToken(text);
    EXPECT_EQ(xMonSkipLine(), '\n');
    EXPECT_EQ(xMonNextToken(text), xTokName);
    EXPECT_EQ(text, "Now");
}

// The pushed text is read in front of the fed line and does not run over into it: after "a" comes
// xTokEndOfInput, however often it is asked for, until xEndPushedText uncovers the fed line, which
// is then read from its start.
TEST_F(InputTest, PushedTextEndsInEndOfInput) {
    Feed("Now\n");
    xBeginPushedText("a");
    std::string text;
    EXPECT_EQ(xMonNextToken(text), xTokName);
    EXPECT_EQ(xMonNextToken(text), xTokEndOfInput);
    // Pushing back the end of the input must add no character to the pushed text; the read after
    // it meets the same end again.
    xMonPushBackToken(xTokEndOfInput, text);
    EXPECT_EQ(xMonNextToken(text), xTokEndOfInput);
    xEndPushedText();
    EXPECT_EQ(xMonNextToken(text), xTokName);
    EXPECT_EQ(text, "Now");
}

// A physical line longer than the line limit is read in pieces; a name that
// spans the cut is read whole and can still be pushed back.
TEST_F(InputTest, NameAcrossTheLineLimitIsReadWhole) {
    // With "Go " in front, the first piece of the line holds xMaxLineLength - 3 characters of the
    // name; the other 3003 lie beyond the cut.
    const std::string name(xMaxLineLength + 3000, 'n');
    const std::string path = WriteFile("long.com", "Go " + name + " Now\n");
    xPushIncludeFile(std::fopen(path.c_str(), "r"), {});
    std::string text;
    // Lines of a command file are echoed as they are read. The capture keeps this very long echo
    // out of the test's output.
    Printed([&] {
        xMonNextToken(text);
        // A failing ASSERT in a lambda leaves the lambda and not the test; here nothing follows
        // the lambda, so that is enough.
        ASSERT_EQ(xMonNextToken(text), xTokName);
        EXPECT_EQ(text, name);
        xMonPushBackToken(xTokName, text);
        std::string again;
        xMonNextToken(again);
        EXPECT_EQ(again, name);
        EXPECT_EQ(xMonNextToken(text), xTokName);
        EXPECT_EQ(text, "Now");
        EXPECT_EQ(xMonNextToken(text), xTokEndOfLine);
    });
}

// Input is fed as the command line and the answers after it. A null Help means that the caller has
// no help text. Printed is everything written while asking, so it shows how often and with which
// text the user was prompted.
struct PromptCase {
    const char* Input;
    const char* Help;
    const char* Printed;
    MonitorTokenCode Code;
    const char* Text;
};

// Help may be null. PrintToString writes NULL for it, whereas streaming a null character pointer
// is undefined.
void PrintTo(const PromptCase& c, std::ostream* out) {
    *out << "{" << PrintToString(c.Input) << ", help " << PrintToString(c.Help) << " -> printed "
         << PrintToString(c.Printed) << ", token " << static_cast<int>(c.Code) << " " << PrintToString(c.Text) << "}";
}

class PromptTokenTest : public InputTest, public ::testing::WithParamInterface<PromptCase> {};

// The call runs inside the capture, and the code and text come out by reference. The code starts
// as xTokError, which no row expects.
TEST_P(PromptTokenTest, PromptsWhenTheArgumentIsMissing) {
    const PromptCase& c = GetParam();
    Feed(c.Input);
    std::string text;
    MonitorTokenCode code = xTokError;
    EXPECT_EQ(Printed([&] { code = xMonPromptToken("Value : ", c.Help, text); }), c.Printed);
    EXPECT_EQ(code, c.Code);
    EXPECT_EQ(text, c.Text);
}

// An argument already on the line is taken without a prompt. An empty line prompts once, and a
// second empty line is an answer: the end of the line with no text. A "?" drops the rest of its
// line and asks again, with the help text if there is one. In the last row the empty line after
// the help does not end the question: the help is printed a second time and 7 is taken.
INSTANTIATE_TEST_SUITE_P(Answers, PromptTokenTest,
                         ::testing::Values(PromptCase{"7\n", nullptr, "", xTokName, "7"},
                                           PromptCase{"\n7\n", nullptr, "Value : ", xTokName, "7"},
                                           PromptCase{"\n? rest\n7\n", nullptr, "Value : Value : ", xTokName, "7"},
                                           PromptCase{"\n\n", nullptr, "Value : ", xTokEndOfLine, ""},
                                           PromptCase{"\n? rest\n\n7\n", "help : ", "Value : help : help : ", xTokName,
                                                      "7"}));

// The fed line is empty, so the argument is missing and the next line comes from the command file.
// What is printed is the echo of "7", with no prompt before it.
TEST_F(InputTest, PromptIsNotPrintedInACommandFile) {
    const std::string path = WriteFile("answer.com", "7\n8\n");
    Feed("\n");
    xPushIncludeFile(std::fopen(path.c_str(), "r"), {});
    std::string text;
    EXPECT_EQ(Printed([&] { xMonPromptToken("Value : ", nullptr, text); }), "7\n");
    EXPECT_EQ(text, "7");
}

// Result is 0 for no match, 1 for an abbreviation and 2 for a full match.
struct MatchCase {
    const char* Typed;
    const char* Name;
    int Result;
};

void PrintTo(const MatchCase& c, std::ostream* out) {
    *out << "{" << PrintToString(c.Typed) << " for " << PrintToString(c.Name) << " -> " << c.Result << "}";
}

class MatchNameTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchNameTest, DecidesFullMatchesAndAbbreviations) {
    EXPECT_EQ(xMatchName(GetParam().Typed, GetParam().Name), GetParam().Result);
}

// Case and the choice between "_" and "-" do not matter. Each part between hyphens may be cut
// short, so N-T fits Next-Transition, but "nt" does not, as the t follows no hyphen. A typed
// hyphen needs one in the name: AlarmType-B fails against AlarmTypeBuzzer. A blank ends either
// side, hence 2 for "Go now" against Go. Letters beyond ASCII are not folded, so 0xE9 and 0xC9
// differ. An empty word abbreviates Go.
INSTANTIATE_TEST_SUITE_P(Names, MatchNameTest,
                         ::testing::Values(MatchCase{"next_transition", "Next-Transition", 2},
                                           MatchCase{"N-T", "Next-Transition", 1},
                                           MatchCase{"Next-T", "Next-Transition", 1}, MatchCase{"Go", "Go-Forever", 1},
                                           MatchCase{"GO", "Go", 2}, MatchCase{"nt", "Next-Transition", 0},
                                           MatchCase{"Gox", "Go", 0}, MatchCase{"start", "start state", 2},
                                           MatchCase{"Go now", "Go", 2}, MatchCase{"AlarmType-B", "AlarmTypeBuzzer", 0},
                                           MatchCase{"\xe9", "\xc9", 0}, MatchCase{"", "Go", 1},
                                           // A part passed over keeps a full last part an abbreviation.
                                           MatchCase{"N-Transition", "Next-Transition", 1},
                                           MatchCase{"Next-Transitions", "Next-Transition", 0}));

// The list is an array of pointers closed by a null entry, and a null list counts as empty.
// Appending takes the address of the list pointer, since the first entry turns null into an array;
// freeing sets the caller's pointer back to null.
TEST(PtrListTest, GrowsByOneEntryAndFindsItsItems) {
    int a = 0;
    int b = 0;
    void** list = nullptr;
    EXPECT_EQ(xPtrListLength(list), 0);
    xPtrListAppend(&list, &a);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(xPtrListLength(list), 1);
    EXPECT_EQ(list[1], nullptr);
    xPtrListAppend(&list, &b);
    EXPECT_EQ(xPtrListIndex(list, &b), 1);
    // The address of the list variable was not appended, so the search ends at the null entry and
    // gives -1.
    EXPECT_EQ(xPtrListIndex(list, &list), -1);
    xPtrListFree(&list);
    EXPECT_EQ(list, nullptr);
}

}  // namespace
