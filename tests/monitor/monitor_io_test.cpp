// Monitor input and output: command files with their parameters, the line
// reader's sources, the capture of a tool's answer, tool lines and queries,
// and the logs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "input_fixture.h"
#include "monitor/input/monitor_files.h"
#include "monitor/input/monitor_io.h"
#include "monitor/input/tool_queries.h"
#include "runtime/input/lexer.h"
#include "toolbus/hub.h"

namespace {

using ::testing::PrintToString;
using wmtest::Printed;

// A command file line, the number of parameters given with the file, and the line after
// replacement.
struct SubstituteCase {
    const char* Line;
    int Given;  // parameters $1 .. $Given are "p1" .. "pN"
    const char* Result;
};

void PrintTo(const SubstituteCase& c, std::ostream* out) {
    *out << "{" << PrintToString(c.Line) << " with " << c.Given << " -> " << PrintToString(c.Result) << "}";
}

class SubstituteTest : public ::testing::TestWithParam<SubstituteCase> {};

// Parameter i is the text "p" followed by i, so a result shows which parameter was put in: $12
// must give p12, not p1 followed by a 2.
TEST_P(SubstituteTest, ReplacesTheGivenParameters) {
    std::vector<std::string> params;
    for (int i = 1; i <= GetParam().Given; ++i) params.push_back("p" + std::to_string(i));
    EXPECT_EQ(xSubstituteParamText(GetParam().Line, params), GetParam().Result);
}

// A reference is "$" with one or two digits, the first not zero. "$123", "$0", "$05" and a "$"
// without a number stay as typed, and so does a number above those given, as "$3" with two
// parameters. References may touch: "$99$1" gives "p99p1".
INSTANTIATE_TEST_SUITE_P(Lines, SubstituteTest,
                         ::testing::Values(SubstituteCase{"a $1 $12 b\n", 12, "a p1 p12 b\n"},
                                           SubstituteCase{"$123 $0 $05 $ $x\n", 12, "$123 $0 $05 $ $x\n"},
                                           SubstituteCase{"$3 $2\n", 2, "$3 p2\n"},
                                           SubstituteCase{"$99$1", 99, "p99p1"}, SubstituteCase{"end $", 1, "end $"}));

// Parameters that hold long texts never make a line longer than the line
// buffer: a file that includes itself with its parameter doubled stays bounded.
TEST(SubstituteLimitTest, CutsTheLineAtTheLineLength) {
    // Twice 6000 characters is more than a line may hold, so both replacements below have to be
    // cut.
    const std::vector<std::string> params{std::string(6000, 'x')};
    const std::string complete = xSubstituteParamText("$1$1\n", params);
    // A line that ended in a newline keeps it through the cut: xMaxLineLength - 1 characters and
    // then the newline. Without it the reader would take the cut line for a piece that goes on.
    ASSERT_EQ(complete.size(), xMaxLineLength);
    EXPECT_EQ(complete.back(), '\n');
    EXPECT_EQ(complete.find_first_not_of('x'), xMaxLineLength - 1);
    // Without a newline the text is a piece of a longer line, so all xMaxLineLength places go to
    // its characters.
    const std::string piece = xSubstituteParamText("$1$1", params);
    EXPECT_EQ(piece, std::string(xMaxLineLength, 'x'));
    // The exact fit: xMaxLineLength - 1 characters and the newline fill the line, and nothing is
    // cut.
    EXPECT_EQ(xSubstituteParamText("$1\n", {std::string(xMaxLineLength - 1, 'y')}),
              std::string(xMaxLineLength - 1, 'y') + "\n");
}

// Reads every line of a command file as the interpreter would and returns the
// lines delivered.
std::vector<std::string> LinesOf(const std::string& path) {
    xPushIncludeFile(std::fopen(path.c_str(), "r"), {});
    std::vector<std::string> lines;
    // Asked before each read, because the reader leaves the file as it delivers the last line.
    // "Now" and "Go" thus give two rounds and no empty third one.
    while (xReadingIncludeFile()) {
        xReadCommandLine();
        // Copied at once, since the next read puts its line into the same buffer.
        lines.push_back(MonitorIo.LineBuffer);
    }
    return lines;
}

struct FileCase {
    const char* Contents;
    std::vector<std::string> Lines;
};

void PrintTo(const FileCase& c, std::ostream* out) {
    *out << "{" << PrintToString(c.Contents) << " -> " << PrintToString(c.Lines) << "}";
}

// The lines have to be read through the input machinery, hence InputTest as a base besides the
// parameter.
class CommandFileTest : public InputTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(CommandFileTest, DeliversEveryLine) {
    const std::string path = WriteFile("lines.com", GetParam().Contents);
    std::vector<std::string> lines;
    // Printed returns the echo, which is not wanted here; the lines come out through the captured
    // variable.
    Printed([&] { lines = LinesOf(path); });
    EXPECT_EQ(lines, GetParam().Lines);
}

// A last line without a newline gets one. A line that is empty or holds nothing but blanks and
// tabs is delivered as "-", and so is a file without any content. A carriage return is dropped
// before a newline, but stays inside a line, as in "a\rb".
INSTANTIATE_TEST_SUITE_P(Files, CommandFileTest,
                         ::testing::Values(FileCase{"Now\nNext-Transition", {"Now\n", "Next-Transition\n"}},
                                           FileCase{"Now\n\n", {"Now\n", "-\n"}},
                                           FileCase{"Now\n \t\n", {"Now\n", "-\n"}},
                                           FileCase{"Now\n  ", {"Now\n", "-\n"}}, FileCase{"", {"-\n"}},
                                           FileCase{"Now\r\nGo\r\n", {"Now\n", "Go\n"}},
                                           FileCase{"a\rb\n", {"a\rb\n"}}));

// The echo shows lines as delivered, so "Go" is followed by a newline that the file does not have.
TEST_F(InputTest, CommandFileLinesAreEchoed) {
    const std::string path = WriteFile("echo.com", "Now\nGo");
    EXPECT_EQ(Printed([&] { LinesOf(path); }), "Now\nGo\n");
}

TEST_F(InputTest, ZeroByteIsDroppedFromACommandLine) {
    // The length is given because a string built from the bare literal would end at its zero byte,
    // after "ab".
    const std::string path = WriteFile("zero.com", std::string("ab\0c\n", 5));
    std::vector<std::string> lines;
    Printed([&] { lines = LinesOf(path); });
    EXPECT_EQ(lines, std::vector<std::string>{"abc\n"});
}

TEST_F(InputTest, LongLineIsDeliveredInPiecesWithoutLoss) {
    // The line fills two pieces and leaves five characters with the newline for a third. With the
    // Now line that makes the four lines expected below.
    const std::string line(2 * xMaxLineLength + 5, 'x');
    const std::string path = WriteFile("long.com", line + "\nNow\n");
    std::vector<std::string> lines;
    Printed([&] { lines = LinesOf(path); });
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].size(), xMaxLineLength);
    // The pieces joined give the line back, so neither cut drops or doubles a character, and the
    // newline comes with the last piece alone.
    EXPECT_EQ(lines[0] + lines[1] + lines[2], line + "\n");
    EXPECT_EQ(lines[3], "Now\n");
}

// Parameters are the texts of the tokens after the file name. A literal keeps its quotes, and ";"
// is a parameter like the others, but an empty one, because its token has no text. Go becomes the
// fourth parameter and is not run as a command.
TEST_F(InputTest, IncludeFileTakesTheRestOfTheLineAsParameters) {
    const std::string path = WriteFile("params.com", "Now\n");
    Feed(path + " a 'b c' ; Go\n");
    std::string token;
    Printed([&] { xCmdIncludeFile(token); });
    ASSERT_TRUE(xReadingIncludeFile());
    EXPECT_EQ(MonitorIo.IncludeTop->Param, (std::vector<std::string>{"a", "'b c'", "", "Go"}));
    // The whole line has gone into the parameters, so no command is left on it to be run beside
    // those of the file.
    EXPECT_TRUE(xCommandLineUsedUp());
}

TEST_F(InputTest, IncludeFileRefusesTheTwentyFirstFile) {
    const std::string path = WriteFile("nest.com", "Now\n");
    // Twenty files fill the stack, so the file named on the command line would be the
    // twenty-first.
    for (int i = 0; i < xMaxIncludeDepth; ++i) xPushIncludeFile(std::fopen(path.c_str(), "r"), {});
    Feed(path + "\n");
    std::string token;
    EXPECT_EQ(Printed([&] { xCmdIncludeFile(token); }), "Too many nested include files, maximum is 20\n");
}

TEST_F(InputTest, IncludeFileOpensTheTwentiethFile) {
    const std::string path = WriteFile("nest.com", "Now\n");
    // Counts from 1 and so opens nineteen files, which leaves room for exactly one more.
    for (int i = 1; i < xMaxIncludeDepth; ++i) xPushIncludeFile(std::fopen(path.c_str(), "r"), {});
    ASSERT_EQ(xIncludeRoomLeft(), 1);
    Feed(path + "\n");
    std::string token;
    EXPECT_EQ(Printed([&] { xCmdIncludeFile(token); }), "");
    EXPECT_EQ(xIncludeRoomLeft(), 0);
}

// Ninety-nine parameters are taken; the rest of the line is passed over.
TEST_F(InputTest, IncludeFileTakesNinetyNineParameters) {
    const std::string path = WriteFile("params.com", "Now\n");
    std::string line = path;
    std::vector<std::string> taken;
    // The line gets one hundred parameters, p1 to p100, of which the first ninety-nine are
    // expected to arrive.
    for (int i = 1; i <= xMaxIncludeParams + 1; ++i) {
        line += " p" + std::to_string(i);
        if (i <= xMaxIncludeParams) taken.push_back("p" + std::to_string(i));
    }
    Feed(line + "\n");
    std::string token;
    Printed([&] { xCmdIncludeFile(token); });
    ASSERT_TRUE(xReadingIncludeFile());
    EXPECT_EQ(MonitorIo.IncludeTop->Param, taken);
    // The hundredth parameter is not left on the line, where it would be read as the next command.
    EXPECT_TRUE(xCommandLineUsedUp());
}

TEST_F(InputTest, IncludeFileReportsAMissingFile) {
    // A name of this length must appear whole in the message, so the message cannot be built in a
    // short buffer of fixed size.
    const std::string name(3000, 'f');
    Feed(name + ".com\n");
    std::string token;
    EXPECT_EQ(Printed([&] { xCmdIncludeFile(token); }), "File " + name + ".com not found\n");
    EXPECT_FALSE(xReadingIncludeFile());
}

// The length counts the final zero: thirteen characters and one. The queued line gets a newline,
// and reading it clears Pending and sets UiInputMode, which marks the line as a tool's.
TEST_F(InputTest, ToolLineIsReadBeforeTheConsole) {
    xQueueUiCommand(17, "Show-Versions", 14);
    ASSERT_EQ(UiCommand.Pending, 1);
    xReadCommandLine();
    EXPECT_EQ(MonitorIo.LineBuffer, "Show-Versions\n");
    EXPECT_EQ(UiCommand.Pending, 0);
    EXPECT_EQ(UiCommand.UiInputMode, 1);
    // UiCommand is global, so the mode set by the read is put back by hand.
    UiCommand.UiInputMode = 0;
}

// A line from the sender known as ViewdeckPid is complete when a newline arrives, so the first
// part leaves Pending at 0. Parts are joined with a blank, which gives "Next- Transition". Lines
// from another sender, such as 17 in the other tests, are complete without a newline.
TEST_F(InputTest, ViewdeckLineArrivesInParts) {
    HubLink.ViewdeckPid = 99;
    xQueueUiCommand(99, "Next-", 6);
    EXPECT_EQ(UiCommand.Pending, 0);
    xQueueUiCommand(99, "Transition\n", 12);
    EXPECT_EQ(UiCommand.Pending, 1);
    EXPECT_EQ(UiCommand.Text, "Next- Transition\n");
    HubLink.ViewdeckPid = 0;
}

// There is room for one waiting line. The newer one wins, and the line it pushes out is printed,
// so the loss can be seen.
TEST_F(InputTest, NewToolLineReplacesAPendingOne) {
    xQueueUiCommand(17, "Now", 4);
    EXPECT_EQ(Printed([] { xQueueUiCommand(17, "Go", 3); }), "******* Previous command is lost:\nNow\n");
    EXPECT_EQ(UiCommand.Text, "Go\n");
}

// The message shows the line in full, while the queue keeps xUiCommandLimit - 2 characters and a
// newline, one less than the limit. The cut line is still pending and will be run.
TEST_F(InputTest, ToolLineThatDoesNotFitIsCut) {
    const std::string line(xUiCommandLimit + 100, 'a');
    std::string printed = Printed([&] { xQueueUiCommand(17, line.c_str(), static_cast<i32>(line.size() + 1)); });
    EXPECT_EQ(printed, "******* Command too long\n" + line);
    EXPECT_EQ(UiCommand.Pending, 1);
    EXPECT_EQ(UiCommand.Text, std::string(xUiCommandLimit - 2, 'a') + "\n");
}

// Both a length of zero and a null text are turned away before anything is stored, even when the
// other argument looks usable.
TEST_F(InputTest, EmptyToolLineIsRefused) {
    xQueueUiCommand(17, "Now", 0);
    xQueueUiCommand(17, nullptr, 4);
    EXPECT_EQ(UiCommand.Pending, 0);
    EXPECT_EQ(UiCommand.Text, "");
}

// The capture opens with "0 ", and seven chunks of a thousand characters run past the limit. The
// text then stays at xCaptureLimit - 1 characters with its last three replaced by dots, and "more"
// adds nothing.
TEST_F(InputTest, CaptureEndsInDotsAtItsLimit) {
    xStartCapture();
    const std::string chunk(1000, 'c');
    for (int i = 0; i < 7; ++i) xPrintString(chunk.c_str());
    xPrintString("more");
    // Ended by hand, so that later prints are not collected into this text.
    UiCapture.Active = 0;
    ASSERT_EQ(UiCapture.Text.size(), xCaptureLimit - 1);
    EXPECT_EQ(UiCapture.Text.substr(0, 2), "0 ");
    EXPECT_EQ(UiCapture.Text.substr(xCaptureLimit - 4), "...");
}

// Message is a std::string because the zero byte at its end is part of what is received and counts
// towards the length.
struct QueryCase {
    std::string Message;  // the bytes received, its zero included
    const char* Answer;
};

void PrintTo(const QueryCase& c, std::ostream* out) {
    *out << "{" << PrintToString(c.Message) << " -> " << PrintToString(c.Answer) << "}";
}

class QueryTest : public InputTest, public ::testing::WithParamInterface<QueryCase> {};

// A query is answered in the call itself. It borrows the capture and the pushed text to get its
// answer, and both have to be released again, or the next command would be read from the wrong
// source and its output would be held back.
TEST_P(QueryTest, IsAnsweredAtOnce) {
    const std::string& message = GetParam().Message;
    const char* answer = xHandleUiMessage(17, message.data(), static_cast<i32>(message.size()));
    ASSERT_NE(answer, nullptr);
    EXPECT_STREQ(answer, GetParam().Answer);
    EXPECT_EQ(UiCapture.Active, 0);
    EXPECT_FALSE(xReadingPushedText());
}

// The given lengths include the literal's zero: "[1iTimeToShow" has thirteen characters and is
// sent as 14 bytes. Answers start with "0 ", apart from the one to an empty message. In these rows
// "[1" lists the parameters of a signal, and nothing for one without any, "[2" gives a value of a
// type, and "[3" the names of its values.
INSTANTIATE_TEST_SUITE_P(Queries, QueryTest,
                         ::testing::Values(QueryCase{"", "Empty message"}, QueryCase{std::string("[", 2), "0 "},
                                           QueryCase{std::string("[7x", 4), "0 "},
                                           QueryCase{std::string("[1iTimeToShow", 14), "0 1.(integer)\n2.(integer)\n"},
                                           QueryCase{std::string("[1bMinButtonPressed", 20), "0 "},
                                           QueryCase{std::string("[1nosuch", 9), "0 Name was not found: nosuch\n"},
                                           QueryCase{std::string("[2integer", 10), "0 0"},
                                           QueryCase{std::string("[3boolean", 10), "0 false true "},
                                           // A text without its final zero: the last byte gives way to it.
                                           QueryCase{"[2integerX", "0 0"}));

// A null return tells the caller that no answer is ready. The line waits in the queue, and what is
// printed from now on is collected behind "0 " for the sender, 23.
TEST_F(InputTest, CommandLineFromAToolIsQueuedAndItsOutputCollected) {
    EXPECT_EQ(xHandleUiMessage(23, "Now", 4), nullptr);
    EXPECT_EQ(UiCommand.Text, "Now\n");
    EXPECT_EQ(UiCapture.Active, 1);
    EXPECT_EQ(UiCapture.ReplyTo, 23);
    xPrintString("output");
    EXPECT_EQ(UiCapture.Text, "0 output");
}

// With this log name the trace text goes to the file alone, while the prompt still reaches the
// console as well, so that the user sees when a command is expected.
TEST_F(InputTest, NoEchoLogLeavesOnlyThePromptOnTheConsole) {
    const std::string path = WriteFile("xNoEcho.log", "");
    MonitorIo.LogName = "xNoEcho.log";
    MonitorIo.LogFile = std::fopen(path.c_str(), "w");
    MonitorIo.LogOn = 1;
    EXPECT_EQ(Printed([] {
                  xPrintString("trace\n");
                  xPrintString("\nCommand : ");
              }),
              "\nCommand : ");
    // Closes the file, so that its buffered text is on disk before it is read back.
    xCmdLogOff();
    EXPECT_EQ(ReadFile(path), "trace\n\nCommand : ");
}

// The log is opened by name, closed, and opened again from an empty line, which stands for the
// last name used. The file must be continued and not emptied: "one" is still there before "two".
TEST_F(InputTest, LogOnWithoutANameReopensTheLastLog) {
    const std::string path = WriteFile("session.log", "");
    Feed(path + "\n");
    std::string token;
    Printed([&] { xCmdLogOn(token); });
    ASSERT_EQ(MonitorIo.LogOn, 1);
    Printed([] {
        xPrintString("one\n");
        xCmdLogOff();
    });
    Feed("\n");
    EXPECT_EQ(Printed([&] { xCmdLogOn(token); }), "");
    Printed([] { xPrintString("two\n"); });
    // This message is printed while the log is on and therefore ends up in the file too; the one
    // about an inactive log below does not.
    EXPECT_EQ(Printed([&] { xCmdLogOn(token); }), "Log is already active\n");
    xCmdLogOff();
    EXPECT_EQ(Printed([] { xCmdLogOff(); }), "Log is not active\n");
    EXPECT_EQ(ReadFile(path), "one\ntwo\nLog is already active\n");
}

// A line sent by a tool is recorded like one typed at the console, so the command log can be run
// again as a command file. The fed line that opened the log is not in it.
TEST_F(InputTest, ConsoleAndToolLinesGoToTheCommandLog) {
    const std::string path = WriteFile("commands.com", "");
    Feed(path + "\n");
    std::string token;
    Printed([&] { xCmdCommandLogOn(token); });
    xQueueUiCommand(17, "Now", 4);
    xReadCommandLine();
    UiCommand.UiInputMode = 0;
    xCmdCommandLogOff();
    EXPECT_EQ(ReadFile(path), "Now\n");
}

}  // namespace
