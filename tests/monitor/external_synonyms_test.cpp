// The reader of external synonyms on a small fixture of two Integer synonyms
// (Wakeminder has none): the values from a file named by KMTEXTSYNFILE or at
// the console, typed at the console, and the answers that give every value zero.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "input_fixture.h"
#include "monitor/input/external_synonyms.h"
#include "runtime/values/predefined.h"

namespace {

using wmtest::Printed;

// Runs the reader of external synonyms through a table of sources, with one test body for every
// row. The body writes the row's file if there is one, sets the variable or leaves it unset,
// queues the console text, then reads max and min in that order and compares both values and all
// the output. What the first read learns about the source is kept for the second, so the fixture
// resets that state before and after each test. Two tests outside the table cover an unreadable
// value and a very long path.
struct SynonymCase {
    const char* Name;
    const char* Variable;  // KMTEXTSYNFILE, NULL for unset; "@" stands for the fixture file
    const char* File;      // the fixture file's lines, NULL for none
    const char* Console;   // what is typed
    const char* Printed;
    i32 Max;
    i32 Min;
};

void PrintTo(const SynonymCase& c, std::ostream* out) { *out << c.Name; }

class ExternalSynonymTest : public InputTest, public ::testing::WithParamInterface<SynonymCase> {
protected:
    void SetUp() override {
        InputTest::SetUp();
        xResetExternalSynonyms();
    }
    void TearDown() override {
        // The variable belongs to the whole process: left set, it would give the next test a
        // source it did not ask for.
        unsetenv("KMTEXTSYNFILE");
        xResetExternalSynonyms();
        InputTest::TearDown();
    }
};

TEST_P(ExternalSynonymTest, ReadsBothSynonyms) {
    const SynonymCase& c = GetParam();
    std::string file;
    if (c.File != nullptr) file = WriteFile("values.syn", c.File);
    std::string console = c.Console;
    std::string expected = c.Printed;
    for (std::string* text : {&console, &expected}) {
        // The search starts from the beginning after each replacement, so the path put in must
        // hold no "@" itself.
        for (size_t at; (at = text->find('@')) != std::string::npos;) text->replace(at, 1, file);
    }
    if (c.Variable != nullptr) setenv("KMTEXTSYNFILE", std::string(c.Variable) == "@" ? file.c_str() : c.Variable, 1);
    Feed(console);
    // No row expects -1, so a read that leaves its variable untouched fails.
    i32 max = -1;
    i32 min = -1;
    EXPECT_EQ(Printed([&] {
                  xReadExternalSynonym(&max, &xTI_Integer, "max");
                  xReadExternalSynonym(&min, &xTI_Integer, "min");
              }),
              expected);
    EXPECT_EQ(max, c.Max);
    EXPECT_EQ(min, c.Min);
}

// In MissingLineAskedAtTheConsole the file gives 7 to max but has no line for min, so min is asked
// for and 8 is typed. In OneZeroByBracket the first "[" goes on without a file, the second makes
// max 0, and 3 still reaches min; a double bracket ends all questions with zeros.
INSTANTIATE_TEST_SUITE_P(
    Sources, ExternalSynonymTest,
    ::testing::Values(
        SynonymCase{"FileFromTheVariable", "@", "Max 10\nmin\t\t-3\n", "",
                    "Using external synonym file \"@\" according to environment variable \"KMTEXTSYNFILE\".\n", 10, -3},
        SynonymCase{"AbortedByTheVariable", "[[", nullptr, "",
                    "Aborted input of external synonyms according to environment variable \"KMTEXTSYNFILE\".\n", 0, 0},
        SynonymCase{"FileFromTheConsole", nullptr, "other 1\nmin 4\nmax 5\n", "@\n", "External synonym file : ", 5, 4},
        SynonymCase{"MissingLineAskedAtTheConsole", nullptr, "max 7\n", "@\n8\n",
                    "External synonym file : Value not found for min (Integer)\nSynonym min (Integer) : ", 7, 8},
        SynonymCase{"MissingFileAskedAgain", nullptr, nullptr, "nosuch.syn\n?\n-\n1\n2\n",
                    "External synonym file : File nosuch.syn not found\nExternal synonym file :  Name of existing file "
                    "(*.syn) : Synonym max (Integer) : Synonym min (Integer) : ",
                    1, 2},
        SynonymCase{"NoFile", nullptr, nullptr, "\n11\nx\n12\n",
                    "External synonym file : Synonym max (Integer) : Synonym min (Integer) : Illegal Integer value\n"
                    "Error in value\n"
                    "Synonym min (Integer) : ",
                    11, 12},
        SynonymCase{"AbortedAtTheFilePrompt", nullptr, nullptr, "[ [\n",
                    "External synonym file : Aborted input of external synonyms\n", 0, 0},
        SynonymCase{
            "OneZeroByBracket", nullptr, nullptr, "[\n[\n3\n",
            "External synonym file : Synonym max (Integer) : Illegal Integer value\nSynonym min (Integer) : ", 0, 3},
        SynonymCase{"AbortedAtAValue", nullptr, nullptr, "-\n[[\n",
                    "External synonym file : Synonym max (Integer) : Illegal Integer value\nAborted input of external "
                    "synonyms\n",
                    0, 0}));

TEST_F(InputTest, ExternalSynonymValueThatCannotBeReadEndsTheProgram) {
    const std::string file = WriteFile("bad.syn", "max ten\n");
    // The block runs in a child process, so the variable it sets does not reach the other tests.
    // The predicate accepts every exit status: only a return from the read fails.
    EXPECT_EXIT(
        {
            xResetExternalSynonyms();
            setenv("KMTEXTSYNFILE", file.c_str(), 1);
            i32 max = 0;
            xReadExternalSynonym(&max, &xTI_Integer, "max");
        },
        [](int) { return true; }, "");
}

TEST_F(ExternalSynonymTest, ReadsASynonymFileOfAnyPathLength) {
    std::string folder = ::testing::TempDir() + "synonym_deep_" + std::to_string(getpid());
    // Six levels of 51 characters add 306 to the path, while each name stays at 50.
    for (int level = 0; level < 6; ++level) folder += "/" + std::string(50, static_cast<char>('a' + level));
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/values.syn";
    std::ofstream(file) << "max 21\n";
    Feed(file + "\n");
    i32 max = 0;
    EXPECT_EQ(Printed([&max] { xReadExternalSynonym(&max, &xTI_Integer, "max"); }), "External synonym file : ");
    EXPECT_EQ(max, 21);
    std::filesystem::remove_all(::testing::TempDir() + "synonym_deep_" + std::to_string(getpid()));
}

}  // namespace
