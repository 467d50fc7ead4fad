// Entity names on the Wakeminder tree: reading and resolving names with their
// filters and qualifiers, candidate listings, PIds, qualified names, and the
// file and number prompts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "input_fixture.h"
#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "runtime/values/predefined.h"

namespace {

using ::testing::PrintToString;
using wmtest::Printed;

// Reads one name from the given input; the printed text goes to printed.
SymbolNode* ReadName(const std::string& input, EntityKindMask mask, SymbolNode* filter, std::string& printed,
                     int allowDefault = 0, int* isDefault = nullptr) {
    // The input is queued before the read starts, so it must already hold every line the dialogue
    // will consume, including the answers to repeated prompts.
    InputTest::Feed(input);
    SymbolNode* node = nullptr;
    // Receives the default flag when the caller has no interest in it, so the reader gets a real
    // address in both cases.
    int unused = 0;
    // The read runs inside the capture. The lambda takes node by reference, so the resolved entity
    // is still there once the printed text has been returned.
    printed = Printed([&] {
        node = xReadEntityName("Name : ", mask, &xSymbolTableRoot, isDefault != nullptr ? isDefault : &unused,
                               allowDefault, filter);
    });
    return node;
}

// One dialogue and its outcome. Input may hold several lines, since an empty line or a question
// mark keeps the prompt open. Mask and Filter both narrow the candidates before the typed text is
// matched.
struct NameCase {
    const char* Input;
    EntityKindMask Mask;
    SymbolNode* Filter;
    // Compared by address, so a row demands this very node and not just one of the same name.
    SymbolNode* Node;     // NULL: none
    const char* Printed;  // everything printed
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of NameCase. Filter and Node may both be null in valid rows and are tested before their names
// are read.
void PrintTo(const NameCase& c, std::ostream* out) {
    *out << "{" << PrintToString(c.Input) << ", mask " << c.Mask << ", filter "
         << (c.Filter != nullptr ? c.Filter->Name : "none") << " -> " << (c.Node != nullptr ? c.Node->Name : "none")
         << ", printed " << PrintToString(c.Printed) << "}";
}

// InputTest already brings the GoogleTest base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class NameTest : public InputTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameTest, ResolvesTheName) {
    std::string printed;
    // This call also fills printed, so it has to come before the comparison of the text.
    EXPECT_EQ(ReadName(GetParam().Input, GetParam().Mask, GetParam().Filter, printed), GetParam().Node);
    EXPECT_EQ(printed, GetParam().Printed);
}

SymbolNode* Env() { return &xEnvProcessNode; }

// Matching ignores case and accepts an abbreviation that fits one candidate: "time" gives
// TimeUpdater, while "A" fits both AlarmMan and ActualAlarm and is refused. With
// bWakeButtonPressedNode as filter ActualAlarm is no candidate, so "A" gives AlarmMan and "Act" is
// not found. The first empty line brings the prompt and the second the candidate list; a question
// mark lists at once and drops the rest of its line. A qualifier may stand with or without its
// angle brackets and may be divided from the name by a blank or a slash.
INSTANTIATE_TEST_SUITE_P(
    Names, NameTest,
    ::testing::Values(
        NameCase{"TimeUpdater\n", xProcessMask, nullptr, &TimeUpdaterNode, ""},
        NameCase{"time\n", xProcessMask, nullptr, &TimeUpdaterNode, ""},
        NameCase{"A\n", xProcessMask, nullptr, nullptr, "Name was ambiguous: A\n"},
        NameCase{"Clock\n", xProcessMask, nullptr, nullptr, "Name was not found: Clock\n"},
        NameCase{"\nInputMan\n", xProcessMask, nullptr, &InputManNode, "Name : "},
        NameCase{"\n\nInputMan\n", xProcessMask, nullptr, &InputManNode,
                 "Name : env TimeUpdater InputMan AlarmMan ActualAlarm : "},
        NameCase{"? rest\nInputMan\n", xProcessMask, nullptr, &InputManNode,
                 "env TimeUpdater InputMan AlarmMan ActualAlarm : "},
        NameCase{"env\n", xProcessMask, nullptr, &xEnvProcessNode, ""},
        NameCase{"null\n", xProcessMask, nullptr, &xNullProcessNode, ""},
        NameCase{"env\n", xSignalMask, nullptr, nullptr, "No name found\n"},
        NameCase{"null\n", xSignalMask, nullptr, nullptr, "Name was not found: null\n"},
        NameCase{"-\n", xProcessMask, nullptr, nullptr, "Default name not allowed\n"},
        NameCase{"bMin\n", xSignalMask, nullptr, nullptr, "Name was ambiguous: bMin\n"},
        NameCase{"sTypeO\n", xSignalMask, nullptr, &sTypeOffSelNode, ""},
        NameCase{"system Wakeminder bMinButtonPressed\n", xSignalMask, nullptr, &bMinButtonPressedNode, ""},
        NameCase{"<<SYSTEM Wakeminder>> bMinButtonPressed\n", xSignalMask, nullptr, &bMinButtonPressedNode, ""},
        NameCase{"<<System Wakeminder>>bMinButtonPressed\n", xSignalMask, nullptr, &bMinButtonPressedNode, ""},
        NameCase{"system Wakeminder/bMinButtonPressed\n", xSignalMask, nullptr, &bMinButtonPressedNode, ""},
        NameCase{"system Wakeminder block WakeminderBlock process TimeUpdater WaitForTimeUpdate\n", xStateMask, nullptr,
                 &WaitForTimeUpdateState, ""},
        NameCase{"system Clock bMinButtonPressed\n", xSignalMask, nullptr, nullptr, "Name was not found: Clock\n"},
        NameCase{"system\n", xSignalMask, nullptr, nullptr, "No name found\n"},
        NameCase{"integer\n", xSortMask, nullptr, &xSortInteger, ""},
        // What the environment can send, and who receives a signal.
        NameCase{"iTimeToShow\n", xSignalMask, Env(), nullptr, "Name was not found: iTimeToShow\n"},
        NameCase{"bMinButtonPressed\n", xSignalMask, Env(), &bMinButtonPressedNode, ""},
        NameCase{"InputReceived\n", xPathMask, Env(), &InputReceivedChannel[0], ""},
        NameCase{"TimeToShow\n", xPathMask, Env(), &TimeToShowChannel[0], ""},
        NameCase{"A\n", xProcessMask, &bWakeButtonPressedNode, &AlarmManNode, ""},
        NameCase{"Act\n", xProcessMask, &bWakeButtonPressedNode, nullptr, "Name was not found: Act\n"}));

TEST_F(InputTest, EnvironmentListsOnlyWhatItCanSend) {
    std::string printed;
    // The question mark leaves the prompt open, so a second line has to supply a name that ends
    // the read. That name must itself pass the filter.
    ReadName("?\nbMinButtonPressed\n", xSignalMask, &xEnvProcessNode, printed);
    EXPECT_EQ(printed,
              "bMinButtonPressed bMin10ButtonPressed bHourButtonPressed bWakeButtonPressed bWakeMinButtonPressed "
              "bWakeMin10ButtonPressed bWakeHourButtonPressed bSnoozeButtonPressed sTypeRadioSel sTypeBuzzerSel "
              "sTypeOffSel sBuzzerVolume : ");
}

// With a signal as filter the process candidates shrink to those that can receive it. Of the five
// processes in the unfiltered listing, env, AlarmMan and ActualAlarm drop out and the order of the
// others is kept.
TEST_F(InputTest, SignalListsOnlyItsReceivers) {
    std::string printed;
    ReadName("?\nInputMan\n", xProcessMask, &bMinButtonPressedNode, printed);
    EXPECT_EQ(printed, "TimeUpdater InputMan : ");
}

TEST_F(InputTest, DefaultNameIsTakenWhereAllowed) {
    // A dash, a second empty line and a closing brace each stand for the default. Where no default
    // is allowed the same dash is refused and the second empty line lists the candidates instead.
    for (const char* input : {"-\n", "\n\n", "}\n"}) {
        std::string printed;
        int isDefault = 0;
        EXPECT_EQ(ReadName(input, xProcessMask, nullptr, printed, 1, &isDefault), nullptr) << input;
        // The returned node is null for a default just as for a failed read, so a caller can tell
        // the two apart only by this flag.
        EXPECT_EQ(isDefault, 1) << input;
    }
}

TEST_F(InputTest, QualifiedNamesCarryJustTheQualifierNeeded) {
    EXPECT_STREQ(xQualifiedName(&bMinButtonPressedNode), "bMinButtonPressed");
    // The startup entity prints as a bare dash, and here the enclosing block is put in front of
    // it.
    EXPECT_STREQ(xQualifiedName(&TimeUpdaterStartup), "<<Block WakeminderBlock>> -");
    // Both elements of the route array must give the same text.
    EXPECT_STREQ(xQualifiedName(&TimeToShowRoute[0]), "TimeToShow");
    EXPECT_STREQ(xQualifiedName(&TimeToShowRoute[1]), "TimeToShow");
    EXPECT_STREQ(xQualifiedName(&waitMinuteTimerNode), "waitMinuteTimer");
    EXPECT_STREQ(xQualifiedName(&xLiteralTrue), "true");
    // The path qualifier names what encloses an entity and leaves out the entity itself: a signal
    // of the system gets the system, and the system, with nothing around it, gets an empty text.
    EXPECT_EQ(xPathQualifierText(&bMinButtonPressedNode, 0), "<<System Wakeminder>>");
    EXPECT_EQ(xPathQualifierText(&WakeminderSystem, 0), "");
}

// One instance dialogue. Found stands for the first instance of TimeUpdater; false means that a
// null instance has to come back.
struct PIdCase {
    const char* Input;
    const char* Printed;
    bool Found;
};

void PrintTo(const PIdCase& c, std::ostream* out) {
    *out << std::boolalpha << "{" << PrintToString(c.Input) << " -> found " << c.Found << ", printed "
         << PrintToString(c.Printed) << "}";
}

class PIdTest : public InputTest, public ::testing::WithParamInterface<PIdCase> {};

TEST_P(PIdTest, ReadsTheInstance) {
    Feed(GetParam().Input);
    ProcessNode* node = nullptr;
    ProcessInstance* instance = nullptr;
    // The instance is assigned while the output is being captured, so it can be checked only after
    // this statement.
    EXPECT_EQ(Printed([&] { instance = xReadPId("Process : ", &node, nullptr); }), GetParam().Printed);
    EXPECT_EQ(instance, GetParam().Found ? wmtest::Instance(TimeUpdaterNode) : nullptr);
}

// A bare process name yields its one live instance without asking for a number. A colon at the end
// of the line asks for it, and a question mark there lists the active numbers, here just 1, before
// asking again. The number 2 is well formed but matches no live instance, while "x" is no number
// at all, hence the two different messages.
INSTANTIATE_TEST_SUITE_P(Instances, PIdTest,
                         ::testing::Values(PIdCase{"TimeUpdater\n", "", true}, PIdCase{"TimeUpdater:1\n", "", true},
                                           PIdCase{"TimeUpdater:\n1\n", "Instance number : ", true},
                                           PIdCase{"TimeUpdater:\n?\n1\n", "Instance number : 1 : ", true},
                                           PIdCase{"TimeUpdater:2\n", "Instance with specified number is not active\n",
                                                   false},
                                           PIdCase{"TimeUpdater:x\n", "Illegal instance number\n", false}));

// Refused input returns a null instance too, so the node is what shows that the null process was
// named.
TEST_F(InputTest, NullPIdNamesTheNullNode) {
    Feed("null\n");
    ProcessNode* node = nullptr;
    EXPECT_EQ(xReadPId("Process : ", &node, nullptr), nullptr);
    EXPECT_EQ(node, &xNullProcessNode);
}

// One number dialogue. Result is 1 when the answer is accepted, a default included, and 0 when it
// is refused.
struct NumberCase {
    const char* Input;
    int Largest;  // 0: xReadPositiveInt, else xReadIntInRange
    int Result;
    int Value;
    const char* Printed;
};

void PrintTo(const NumberCase& c, std::ostream* out) {
    *out << "{" << PrintToString(c.Input) << ", largest " << c.Largest << " -> " << c.Result << ", value " << c.Value
         << ", printed " << PrintToString(c.Printed) << "}";
}

class NumberTest : public InputTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberTest, ReadsTheNumber) {
    const NumberCase& c = GetParam();
    Feed(c.Input);
    // No row enters this number, so -7 in the Value column means that the reader left the variable
    // untouched.
    int value = -7;
    int isDefault = 0;
    int result = -1;
    EXPECT_EQ(Printed([&] {
                  // Largest selects the reader under test. For the range reader it is also the
                  // upper bound, with 1 as the lower one.
                  result = c.Largest == 0 ? xReadPositiveInt("Number : ", &value, &isDefault)
                                          : xReadIntInRange("Entry : ", &value, c.Largest);
              }),
              c.Printed);
    EXPECT_EQ(result, c.Result);
    EXPECT_EQ(value, c.Value);
}

// With no upper bound, a second empty line is accepted as a default: the result is 1, yet the
// value stays -7. In a range of 1 to 1 an empty line gives 1 without a prompt, as there is only
// one choice. In a range of 1 to 3 the first empty line brings the prompt, the second the range,
// and the 2 that follows is taken. Refused input gives 0 and stores nothing.
INSTANTIATE_TEST_SUITE_P(Numbers, NumberTest,
                         ::testing::Values(NumberCase{"3\n", 0, 1, 3, ""}, NumberCase{"\n\n", 0, 1, -7, "Number : "},
                                           NumberCase{"?\n2\n", 0, 1, 2, "integer > 0 : "},
                                           NumberCase{"0\n", 0, 0, -7, "Entry number may not be less than 1\n"},
                                           NumberCase{"x\n", 0, 0, -7, "Illegal input for instance number\n"},
                                           NumberCase{"\n", 1, 1, 1, ""}, NumberCase{"2\n", 3, 1, 2, ""},
                                           NumberCase{"\n\n2\n", 3, 1, 2, "Entry : integer in range 1 to 3 : "},
                                           NumberCase{"4\n", 3, 0, -7, "Entry number too large\n"},
                                           NumberCase{"0\n", 3, 0, -7, "Entry number may not be less than 1\n"},
                                           NumberCase{"two\n", 3, 0, -7, "Illegal input for entry number\n"},
                                           // The bounds themselves are taken.
                                           NumberCase{"1\n", 0, 1, 1, ""}, NumberCase{"1\n", 3, 1, 1, ""},
                                           NumberCase{"3\n", 3, 1, 3, ""}));

TEST_F(InputTest, FilePromptOpensTheFile) {
    const std::string path = WriteFile("exists.com", "Now\n");
    struct Case {
        std::string Input;
        int ForReading;
        int Result;
        std::string Printed;
    };
    // A name of 5004 characters, which the error message has to repeat in full.
    const std::string missing = std::string(5000, 'm') + ".com";
    // Quotes around a path are not part of the name. One empty line brings the prompt, a second
    // adds the hint with the extension passed below. A lone bracket leaves the dialogue with
    // result 0 and no message.
    for (const Case& c : {Case{path + "\n", 1, 1, ""}, Case{"'" + path + "'\n", 1, 1, ""},
                          Case{"\n" + path + "\n", 1, 1, "File name : "},
                          Case{"\n\n" + path + "\n", 1, 1, "File name :  Name of existing file (*.com) : "},
                          Case{missing + "\n", 1, 0, "File " + missing + " not found\n"},
                          Case{"/no/such/folder/x.com\n", 0, 0, "File /no/such/folder/x.com could not be created\n"},
                          Case{"[\n", 1, 0, ""}}) {
        Feed(c.Input);
        std::FILE* file = nullptr;
        std::string name;
        int result = -1;
        EXPECT_EQ(Printed([&] { result = xOpenFileWithPrompt(&file, c.ForReading, name, "com"); }), c.Printed)
            << c.Input;
        EXPECT_EQ(result, c.Result) << c.Input;
        // The pointer starts as null for each case, so a close follows only where an open file was
        // stored.
        if (file != nullptr) xCloseMonitorFile(file);
    }
}

TEST_F(InputTest, StdoutIsTheConsoleForWriting) {
    Feed("stdout\n");
    std::FILE* file = nullptr;
    std::string name;
    EXPECT_EQ(xOpenFileWithPrompt(&file, 0, name, "log"), 1);
    EXPECT_EQ(file, stdout);
    EXPECT_EQ(xCloseMonitorFile(file), 0);
    // Closing the console reports success but must leave the stream itself open, as the rest of
    // the program still prints to it.
    EXPECT_NE(std::fputs("", stdout), EOF);
}

TEST_F(InputTest, EnterValueAsksUntilAValueIsRead) {
    i32 value = 0;
    Feed("42\n");
    EXPECT_EQ(Printed([&] { EXPECT_EQ(xEnterValue(&value, &xTI_Integer), 1); }), "Enter value (Integer) : ");
    EXPECT_EQ(value, 42);
    Feed("x\n7\n");
    // The text is only searched, because a message about the bad value may come before the part
    // that is checked here.
    const std::string printed = Printed([&] { EXPECT_EQ(xEnterValue(&value, &xTI_Integer), 1); });
    EXPECT_NE(printed.find("Error in value\nEnter value (Integer) : "), std::string::npos) << printed;
    EXPECT_EQ(value, 7);
    // An empty line or a bracket gives up with 0, and the variable keeps the 7 from the read
    // before.
    for (const char* input : {"\n", "[\n"}) {
        Feed(input);
        Printed([&] { EXPECT_EQ(xEnterValue(&value, &xTI_Integer), 0) << input; });
    }
    EXPECT_EQ(value, 7);
}

// The label is printed as given, with the value directly behind it and a line end to close.
TEST_F(InputTest, ValueLineIsOneText) {
    i32 value = 42;
    EXPECT_EQ(Printed([&] { xPrintValueLine("Hour = ", &value, &xTI_Integer); }), "Hour = 42\n");
}

}  // namespace
