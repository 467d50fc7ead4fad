// The help file that comes with the program: a section for every command of
// the table (the bus commands included) and the news, a head that names only
// commands, the layout its reader expects, and Help and News reading it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "monitor/input/names.h"
#include "monitor/interpreter/command_table.h"
#include "monitor/interpreter/run_state.h"
#include "runtime/input/lexer.h"
#include "session_fixture.h"

namespace {

using session::Command;

// Checks the help file from two sides. The first three tests read it directly as lines and compare
// its layout, its "#" sections and its head with what the reader and the command table need; the
// others run Help and News in a session and compare the printed text. The link between file and
// table is the command code, which is the number after "#". Tests that need the full table call
// AddBusCommands inside the session, and those that print help first point KMTPVWHELP or KMTDIR at
// a folder.
const std::string kHelpDir = WAKEMINDER_HELP_DIR;

// A file that cannot be opened gives an empty vector, not an error. Index 0 is the first line of
// the file, so messages report i + 1.
std::vector<std::string> HelpLines() {
    std::ifstream file(kHelpDir + "/help_pvw.hlp");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

// The commands that exist only while connected, added to the stand-alone table.
void AddBusCommands() {
    // Several names may share a code: Start-SDL-Env and Start-KMT-Env both carry CmdStartEnv, so
    // one section of the file serves both. The 18 names here need 15 sections.
    const std::pair<const char*, CommandCode> bus[] = {
        {"Show-Coverage-Viewer", CmdShowCoverageViewer},
        {"Set-GR-Trace", CmdSetGRTrace},
        {"Reset-GR-Trace", CmdResetGRTrace},
        {"List-GR-Trace-Values", CmdListGRTraceValues},
        {"Start-Interactive-MSC-Log", CmdStartInteractiveMSCLog},
        {"Start-SDL-Env", CmdStartEnv},
        {"Stop-SDL-Env", CmdStopEnv},
        {"Call-SDL-Env", CmdCallEnv},
        {"Start-KMT-Env", CmdStartEnv},
        {"Stop-KMT-Env", CmdStopEnv},
        {"Call-KMT-Env", CmdCallEnv},
        {"Start-KOVA-Com", CmdStartKOVACom},
        {"Stop-KOVA-Com", CmdStopKOVACom},
        {"KOVA-Channel", CmdKOVAChannel},
        {"Start-UI", CmdStartUI},
        {"Start-Viewdeck", CmdStartViewdeck},
        {"Connect-To-Editor", CmdConnectToEditor},
        {"Disconnect-Editor", CmdDisconnectEditor},
    };
    for (const auto& [name, code] : bus) xAddCommand(name, code);
}

class HelpFileTest : public SessionTest {};

TEST_F(HelpFileTest, HasTheLayoutItsReaderExpects) {
    const std::vector<std::string> lines = HelpLines();
    // This one must stop the test, since the next line reads lines[0].
    ASSERT_GT(lines.size(), 2u);
    EXPECT_NE(lines[0][0], '#');
    int last = -1;
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_LE(lines[i].size(), 253u) << "line " << i + 1;
        if (lines[i].empty() || lines[i][0] != '#') continue;
        // Starting at 1 keeps i - 1 in range. A section line directly after an empty line is
        // refused.
        EXPECT_FALSE(lines[i - 1].empty()) << "empty line before line " << i + 1;
        char* end = nullptr;
        last = static_cast<int>(std::strtol(lines[i].c_str() + 1, &end, 10));
        // strtol leaves end at the start of its text when it finds no digits, so a "#" without a
        // number fails here.
        EXPECT_NE(end, lines[i].c_str() + 1) << "line " << i + 1;
    }
    // The last section in file order counts, not the highest number. Without any section last is
    // still -1 and the check fails.
    EXPECT_GE(last, 999);
}

TEST_F(HelpFileTest, HasASectionForEveryCommandAndTheNews) {
    InSession([] {
        AddBusCommands();
        // A set folds repeated numbers into one, so the counts below show that a section exists,
        // not that it occurs once.
        std::set<int> sections;
        const std::vector<std::string> lines = HelpLines();
        for (size_t i = 1; i < lines.size(); ++i) {
            if (!lines[i].empty() && lines[i][0] == '#') sections.insert(std::atoi(lines[i].c_str() + 1));
        }
        int commands = 0;
        for (const SymbolNode* node = MonitorRun.CommandTableRoot->FirstChild; node; node = node->NextSibling) {
            ++commands;
            // The cast relies on every child of the command root being a CommandNode. EXPECT keeps
            // the walk going, so one run names all the commands without a section.
            EXPECT_EQ(sections.count(static_cast<const CommandNode*>(node)->Code), 1u) << node->Name;
        }
        // Shows that the walk above met the whole table; an empty or cut list would otherwise
        // pass.
        EXPECT_EQ(commands, xCommandNameCount);
        EXPECT_EQ(sections.count(998), 1u);
    });
}

TEST_F(HelpFileTest, NamesOnlyCommandsInItsHead) {
    InSession([] {
        AddBusCommands();
        const std::vector<std::string> lines = HelpLines();
        std::set<std::string> named;
        // The head runs from the second line to the first "#" line.
        for (size_t i = 1; i < lines.size() && (lines[i].empty() || lines[i][0] != '#'); ++i) {
            std::istringstream words(lines[i]);
            int count = 0;
            for (std::string word; words >> word; ++count) {
                SymbolNode* node = nullptr;
                int status = xNameNotFound;
                xFindNameInTree(word.c_str(), MonitorRun.CommandTableRoot, xCommandMask, &node, &status, nullptr);
                // ASSERT leaves the lambda here, before the next line would use a node that was
                // not found.
                ASSERT_EQ(status, xNameFound) << word;
                // Being found is not enough: the word must also get the match value 2 against the
                // name in the table.
                EXPECT_EQ(xMatchName(word.c_str(), node->Name), 2) << word;
                named.insert(node->Name);
            }
            EXPECT_LE(count, 3) << lines[i];
        }
        // Each word was found in the table and the set drops repeats, so equal sizes mean that the
        // head leaves no command out.
        EXPECT_EQ(named.size(), static_cast<size_t>(xCommandNameCount));
    });
}

TEST_F(HelpFileTest, HelpAndNewsShowTheirSections) {
    InSession([] {
        ASSERT_EQ(setenv("KMTPVWHELP", kHelpDir.c_str(), 1), 0);
        EXPECT_EQ(Command("Help Go\n"),
                  "\nGo\nRuns the simulation until a breakpoint, an error, a key pressed or the end\n"
                  "of what there is to do.\n");
        // An abbreviation in lower case is enough: "sym" finds SymbolTable.
        EXPECT_EQ(Command("Help sym\n"),
                  "\nSymbolTable [<sort>]\nPrints the symbol table of the system, one line per entity, indented by\n"
                  "depth. With a sort name only that sort and what it holds are printed.\n");
        EXPECT_EQ(Command("News\n"),
                  "\nNews for this version\nSignal logs on a unit of the system, Help and News from the help file, "
                  "Cd,\nand the SymbolTable and Print-Paths printers.\n");
        // The file has a section for this command, but Help goes by the table, which lacks it
        // until AddBusCommands runs.
        EXPECT_EQ(Command("Help Show-Coverage-Viewer\n"),
                  "Command was not found: Show-Coverage-Viewer\nType help to get available commands\n");
        const std::string list = Command("Help\n");
        // 70 is the length of the title line with the line breaks before and after it.
        EXPECT_EQ(list.substr(0, 70), "\nWakeminder simulator: commands (type Help <command> for one of them)\n");
        EXPECT_EQ(list.find("Start-UI"), std::string::npos);
    });
}

TEST_F(HelpFileTest, ListsTheBusCommandsOnlyWhenTheTableHasThem) {
    InSession([] {
        ASSERT_EQ(setenv("KMTPVWHELP", kHelpDir.c_str(), 1), 0);
        // This list must be taken before AddBusCommands, which changes the table of the same
        // session.
        const std::string alone = Command("Help\n");
        AddBusCommands();
        const std::string connected = Command("Help\n");
        EXPECT_EQ(alone.find("Show-Coverage-Viewer"), std::string::npos);
        // Names are padded to 27 characters and only the third in a row goes without, so a shorter
        // row ends in blanks: 20 characters and 7 blanks here.
        EXPECT_NE(connected.find("\nShow-Coverage-Viewer       \n"), std::string::npos);
        EXPECT_NE(connected.find("\nStart-UI                   Start-Viewdeck             Connect-To-Editor\n"),
                  std::string::npos);
        EXPECT_NE(alone.find("\nOutput-From-Env            Output-Internal            \n"), std::string::npos);
    });
}

TEST_F(HelpFileTest, FindsTheFileInAFolderOfAnyLength) {
    InSession([] {
        std::string folder = ::testing::TempDir() + "help_deep_" + std::to_string(getpid());
        for (int level = 0; level < 6; ++level) folder += "/" + std::string(50, static_cast<char>('a' + level));
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(kHelpDir + "/help_pvw.hlp", folder + "/help_pvw.hlp");
        ASSERT_EQ(setenv("KMTPVWHELP", folder.c_str(), 1), 0);
        EXPECT_EQ(Command("Help Now\n"), "\nNow\nPrints the current simulation time.\n");
        // With KMTPVWHELP gone, the next answer has to come through KMTDIR. That folder is given
        // with a slash at its end and the one before without, and both must work.
        ASSERT_EQ(unsetenv("KMTPVWHELP"), 0);
        ASSERT_EQ(setenv("KMTDIR", (folder + "/").c_str(), 1), 0);
        EXPECT_EQ(Command("Help Now\n"), "\nNow\nPrints the current simulation time.\n");
        ASSERT_EQ(setenv("KMTDIR", (folder + "/none").c_str(), 1), 0);
        EXPECT_EQ(Command("Help Now\n"), "File " + folder + "/none/help_pvw.hlp not found\n");
        std::filesystem::remove_all(::testing::TempDir() + "help_deep_" + std::to_string(getpid()));
    });
}

}  // namespace
