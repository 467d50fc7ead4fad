// Tests of the monitor's input.
#include "input_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "monitor/input/monitor_files.h"
#include "monitor/input/monitor_io.h"
#include "monitor/state/state_file.h"

namespace {

// Gives every input test the same starting state and turns an exit in the middle of a test into a
// failure. SetUp raises this flag and TearDown lowers it last; the exit handler looks at it to
// tell a test that ran out of input from the normal end of the program. Files made by WriteFile
// are remembered and removed in TearDown, after the logs are closed.
bool testRunning = false;

void failOnUnexpectedExit() {
    if (!testRunning) return;
    std::fputs("\nThe test ended the program: it read past its input.\n", stderr);
    std::fflush(stderr);
    // Ends the process at once with status 3, so that the exit status the program had chosen
    // cannot pass for success.
    std::_Exit(3);
}

}  // namespace

void InputTest::SetUp() {
    MonitorTest::SetUp();
    // SetUp runs for each test, but a local static is initialized once, so the handler is
    // registered a single time.
    static const bool registered = std::atexit(failOnUnexpectedExit) == 0;
    (void)registered;
    testRunning = true;
    xAbandonIncludeFiles();
    xEndPushedText();
    xSetCommandLine("");
    UiCommand = {};
    UiCapture = {};
    SavingStateFile = 0;
    RestoringStateFile = 0;
}

void InputTest::TearDown() {
    xAbandonIncludeFiles();
    if (MonitorIo.LogOn) xCmdLogOff();
    if (MonitorIo.CommandLogOn) xCmdCommandLogOff();
    MonitorIo.LogOpened = MonitorIo.CommandLogOpened = 0;
    xSetCommandLine("");
    UiCommand = {};
    UiCapture = {};
    for (const std::string& path : files_) std::remove(path.c_str());
    testRunning = false;
}

void InputTest::Feed(const std::string& text) { xSetCommandLine(text); }

std::string InputTest::WriteFile(const std::string& name, const std::string& contents) {
    // The process number keeps test programs that run side by side from sharing a file.
    const std::string path = ::testing::TempDir() + "h6_" + std::to_string(getpid()) + "_" + name;
    std::ofstream(path, std::ios::binary) << contents;
    files_.push_back(path);
    return path;
}

std::string InputTest::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

std::ostream& operator<<(std::ostream& out, const Token& token) {
    return out << "{" << static_cast<int>(token.Code) << ", \"" << token.Text << "\"}";
}

std::vector<Token> TokensOfLine() {
    std::vector<Token> tokens;
    std::string text;
    for (;;) {
        const MonitorTokenCode code = xMonNextToken(text);
        tokens.push_back({code, text});
        if (code == xTokEndOfLine || code == xTokEndOfInput) return tokens;
    }
}
