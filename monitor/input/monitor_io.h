// Monitor input and output. Everything the monitor, the traces and the runtime
// error reports show passes through one print routine, xPrintString, and every
// command line the monitor reads comes from one line reader, xReadCommandLine.
// Between them and the outside stand the stack of command files being read,
// the interaction log, the command log, and the buffers through which other
// tools hand in command lines and collect the monitor's output as their answer.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/input/command_line.h"
#include "runtime/kernel/records.h"
#include "toolbus/hub.h"

// A command line is read in pieces of at most this many characters; the rest of
// a longer physical line comes as the next piece, and the lexer reads across
// the cut as if the line were whole.
constexpr size_t xMaxLineLength = 9999;
// At most this many command files are open at once.
constexpr int xMaxIncludeDepth = 20;
// A command file takes at most this many parameters ($1 to $99).
constexpr int xMaxIncludeParams = 99;

// One open command file. Depth counts the command files through which it was
// reached, itself included: a file included from the last line of another file
// counts one deeper than that file, although that file is already closed.
struct IncludeFileRec {
    std::FILE* File = nullptr;
    std::vector<std::string> Param;  // $1, $2, ... in order
    int Depth = 0;
    std::unique_ptr<IncludeFileRec> Below;  // the next outer file
};

// The monitor's input and output state: the command line that the lexer reads
// (its fields come first), the command files, and the logs.
struct MonitorIoRec : CommandLineRec {
    std::unique_ptr<IncludeFileRec> IncludeTop;  // innermost open command file

    int LogOn = 0;  // the interaction log
    std::string LogName;
    std::FILE* LogFile = nullptr;
    int LogOpened = 0;  // a log was opened before: Log-On without a name reopens LogName

    int CommandLogOn = 0;  // the command log
    std::string CommandLogName;
    std::FILE* CommandLogFile = nullptr;
    int CommandLogOpened = 0;
};
extern MonitorIoRec MonitorIo;

// The collected answer to a tool: at most xCaptureLimit - 4 bytes of output,
// then "..." when more was printed.
constexpr size_t xCaptureLimit = 5000;
struct UiCaptureBuffer {
    std::string Text;
    int Active = 0;   // 1 while output is collected
    i32 ReplyTo = 0;  // the tool whose command line's output is collected
};
extern UiCaptureBuffer UiCapture;

// The command line handed in by a tool.
constexpr size_t xUiCommandLimit = 10000;
struct UiCommandBuffer {
    std::string Text;     // empty, a partial line or the pending line
    int Pending = 0;      // 1 when a complete line waits to be read
    int UiInputMode = 0;  // 1 while input is expected from a tool rather than the console
};
extern UiCommandBuffer UiCommand;

void xInitMonitorIO();

// Prints a text through the monitor's output destinations: the capture of a
// tool's answer, else the console (or the front end that drives the monitor),
// and the interaction log.
void xPrintString(const char* text);
// The same for a text of known length (which holds no zero character).
void xPrintText(std::string_view text);

// Reads the next command line into LineBuffer and points LineStart and Cursor at
// it. Does not return at the end of the console input: the program ends.
void xReadCommandLine();
// Replaces the parameter references ($1 to $99) of LineBuffer by the innermost
// command file's parameters; returns the new length.
i32 xSubstituteParams();
// The substitution itself: each "$n" (one digit 1-9 not followed by a digit, or
// two digits, the first 1-9, not followed by a third) that names a given
// parameter is replaced by it; everything else is copied unchanged. The result
// is cut at xMaxLineLength characters, keeping a final newline.
std::string xSubstituteParamText(std::string_view line, const std::vector<std::string>& params);

// Makes text (which should end in a newline) the current command line, read
// from its start; whatever was still unread is dropped.
void xSetCommandLine(std::string_view text);
// 1 when nothing of the current command line is left to read (a piece that
// the next piece continues is never used up).
int xCommandLineUsedUp();

// Pushed texts: the lexer reads the text instead of the command line and
// reports the end of input at its end; xEndPushedText returns to the command
// line where it was left.
void xBeginPushedText(const char* text);
void xEndPushedText();

// The command-file stack.
inline int xReadingIncludeFile() { return MonitorIo.IncludeTop != nullptr; }
// 1 when another command file may be opened from the current line.
int xIncludeRoomLeft();
// Pushes an open command file; its lines are read next.
void xPushIncludeFile(std::FILE* file, std::vector<std::string> params);
// Closes every open command file.
void xAbandonIncludeFiles();

// A command file and a log must never be one file: a log that records the
// lines read from its own file would feed them back for ever. Opening a file
// for reading refuses an open log, and opening a file for writing refuses a
// command file being read (writing would also cut it short under the reader).
// Both print "File %s ..." and return NULL.
std::FILE* xOpenCommandFile(const std::string& name, bool quietWhenMissing);
bool xRefuseWritingReadFile(const std::string& name);

// Waits on the Relayhub for input (a tool's line or a key); only while connected.
void xWaitForBrokerInput();
// Stores a command line from a tool; length counts the text's terminating zero.
void xQueueUiCommand(i32 sender, const char* text, i32 length);
// Starts collecting output for a tool's answer ("0 " is its status word).
void xStartCapture();

// Whether standard input was a terminal when the monitor's input was set up:
// only a terminal has keys. The simulator never replaces its standard input.
extern bool xConsoleIsTerminal;
// 1 when a Return key waits at the terminal (it is read; any other key is put
// back for the next command line).
int xConsoleReturnKey();

// 1 when the user asks to interrupt the simulation: a pending tool line or a
// Return key at the console. Inline, as the stop test asks before every
// statement and, with commands from a pipe or a file, has nothing to call.
inline int xKeyboardInterrupt() {
    if (UiCommand.Pending) return 1;
    if (HubLink.ViewdeckPid != 0) return 0;
    return xConsoleIsTerminal ? xConsoleReturnKey() : 0;
}

// The system's message for an error number ("Error %d" when it has none); the
// text is valid until the next call.
const char* xSystemErrorText(u32 code);
// NULL on success, else the error text.
const char* xGetCurrentDir(std::string& path);
const char* xSetCurrentDir(const char* path);

// 1 while Save-State writes its file, and while Restore-State replays one.
int xSavingStateFile();
int xRestoringStateFile();
