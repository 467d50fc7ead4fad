// Tests of the monitor's input: each test gives the lines it reads as the
// current command line and starts with no command file, no tool line, no
// capture and no log. A test that reads past the lines it gave would reach
// the real standard input; the program's end is then reported as a failure.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor_fixture.h"
#include "runtime/input/lexer.h"

class InputTest : public MonitorTest {
public:
    // Makes the text (one or more lines) the input the monitor reads next.
    static void Feed(const std::string& text);

protected:
    void SetUp() override;
    void TearDown() override;
    // A file in a scratch folder of the test, with the given contents; its path.
    std::string WriteFile(const std::string& name, const std::string& contents);
    // The contents of a file, "" when it cannot be read.
    static std::string ReadFile(const std::string& path);

private:
    std::vector<std::string> files_;
};

// One token as the lexer returns it.
struct Token {
    MonitorTokenCode Code;
    std::string Text;
    bool operator==(const Token&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Token& token);

// Reads tokens up to and including the first end of line (or end of input).
std::vector<Token> TokensOfLine();
