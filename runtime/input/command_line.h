// The command line that the lexer reads, and where its lines come from. The
// monitor's input (its command files, the console and the lines of other
// tools) fills the line; the lexer and the value reader only read it.
#pragma once

#include <string>

// The current command line, or a pushed text read in its place (the answer to
// a tool's query, a signal text received from a tool).
struct CommandLineRec {
    std::string LineBuffer;                // the current command line (or piece of one)
    const char* LineStart = "";            // the text the lexer reads: LineBuffer or a pushed text
    const char* Cursor = "";               // next character to read
    const char* SavedLineStart = nullptr;  // not NULL while a pushed text is read
    const char* SavedCursor = nullptr;
    int LineComplete = 1;  // 0 when LineBuffer is a piece that the next piece continues
    int LineDepth = 0;     // Depth of the command file the current line came from, 0 for none
};

// The line the lexer reads and the reader of its next line, put in place by
// the monitor's input. Until then the lexer reads an empty line of its own.
struct CommandLineSource {
    CommandLineRec* Line;
    void (*ReadNextLine)();       // fills Line with the next line; does not return at the end of input
    int (*ReadingCommandFile)();  // 1 while the lines come from a command file: no prompts are shown
};
extern CommandLineSource xCommandLineSource;

inline CommandLineRec& xCommandLine() { return *xCommandLineSource.Line; }
inline int xReadingPushedText() { return xCommandLine().SavedLineStart != nullptr; }
