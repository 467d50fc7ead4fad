// Monitor input and output.
#include "monitor/input/monitor_io.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "monitor/interpreter/run_state.h"
#include "monitor/trace/trace_levels.h"
#include "platform/platform.h"
#include "runtime/input/lexer.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/predefined.h"
#include "runtime/values/value_events.h"
#include "runtime/values/value_writer.h"
#include "toolbus/hub.h"

// Supplies the lexer with command lines and sends the monitor's output where it belongs. A request
// for a line is met by the innermost command file, then by a line queued from a tool, and last by
// the console. All three routes end in installLine, which sets the buffer, the read position, the
// completeness flag and the depth together. Printed text goes to the capture while one is active,
// otherwise to the front end or console and to the interaction log. xInitMonitorIO has to run
// first, since it sets the state that these routines share.
MonitorIoRec MonitorIo;
bool xConsoleIsTerminal = false;
// The lexer reads the monitor's command line.
[[maybe_unused]] const bool xLexerReadsMonitorInput = [] {
    // The lexer gets the shared line state, the routine that refills it and the test for an open
    // command file. The assignment sits in the initialiser of a constant, so no other code has to
    // call it.
    xCommandLineSource = {&MonitorIo, xReadCommandLine, [] { return xReadingIncludeFile(); }};
    return true;
}();
UiCaptureBuffer UiCapture;
UiCommandBuffer UiCommand;

namespace {

constexpr const char* kNoEchoLogName = "xNoEcho.log";
constexpr const char* kCommandPrompt = "\nCommand : ";
// A capture that overflows keeps this many bytes of output, then "...".
constexpr size_t kCaptureKept = xCaptureLimit - 4;

// ---------------------------------------------------------------------------
// Output.

bool consoleSilenced(std::string_view text) {
    // The comparison covers the whole text, so the prompt gets through only when it is printed in
    // one call and exactly as the constant spells it.
    return MonitorIo.LogOn && MonitorIo.LogName == kNoEchoLogName && text != kCommandPrompt;
}

void appendToCapture(std::string_view text) {
    std::string& captured = UiCapture.Text;
    if (captured.size() + text.size() < xCaptureLimit) {
        captured.append(text);
        return;
    }
    // Coming here means the two sizes add up to at least 5000, so after this line the capture
    // holds 4996 bytes or more and the resize below can only shorten it. With 4990 bytes held and
    // 20 arriving, 6 are taken. Later calls cut the old dots off and put them back, so the text
    // stays at 4999 bytes.
    if (captured.size() < kCaptureKept) captured.append(text.substr(0, kCaptureKept - captured.size()));
    captured.resize(kCaptureKept);
    captured.append("...");
}

void writeToLog(const std::string& text) {
    if (MonitorIo.LogOn && MonitorIo.LogFile != nullptr) std::fputs(text.c_str(), MonitorIo.LogFile);
}

void writeToCommandLog(const std::string& text) {
    if (MonitorIo.CommandLogOn && MonitorIo.CommandLogFile != nullptr) {
        std::fputs(text.c_str(), MonitorIo.CommandLogFile);
    }
}

// ---------------------------------------------------------------------------
// Input.

bool isBlankLine(const std::string& line) { return line.find_first_not_of(" \t\n") == std::string::npos; }

// One character of a stream: a carriage return before a newline is dropped,
// and so is a zero byte (it cannot stand in a command line). EOF at the end.
int readChar(std::FILE* stream) {
    for (;;) {
        const int c = std::getc(stream);
        if (c == 0) continue;
        if (c != '\r') return c;
        const int next = std::getc(stream);
        if (next == '\n') return '\n';
        // A carriage return that does not precede a newline is an ordinary character; the one read
        // after it goes back to the stream for the next call.
        if (next != EOF) std::ungetc(next, stream);
        return c;
    }
}

enum class PieceEnd { Newline, Cut, EndOfInput };

// Reads up to and including a newline, at most xMaxLineLength characters.
PieceEnd readPiece(std::FILE* stream, std::string& line) {
    line.clear();
    while (line.size() < xMaxLineLength) {
        const int c = readChar(stream);
        // The characters read so far stay in line, so the caller can tell an unterminated last
        // line from an input that had nothing left.
        if (c == EOF) return PieceEnd::EndOfInput;
        line.push_back(static_cast<char>(c));
        if (c == '\n') return PieceEnd::Newline;
    }
    return PieceEnd::Cut;
}

void installLine(std::string text, bool complete, int depth) {
    // The text is taken by value, so a caller may pass an expression built from LineBuffer itself.
    // LineStart and Cursor point into the buffer and must be set again whenever its content
    // changes.
    MonitorIo.LineBuffer = std::move(text);
    MonitorIo.LineStart = MonitorIo.Cursor = MonitorIo.LineBuffer.c_str();
    MonitorIo.LineComplete = complete ? 1 : 0;
    MonitorIo.LineDepth = depth;
}

int stackCount() {
    int count = 0;
    for (const IncludeFileRec* rec = MonitorIo.IncludeTop.get(); rec != nullptr; rec = rec->Below.get()) ++count;
    return count;
}

void popIncludeFile() {
    // The stack must not be empty. The record is held in a local while the next outer one becomes
    // the top, and is destroyed on return.
    std::unique_ptr<IncludeFileRec> top = std::move(MonitorIo.IncludeTop);
    if (top->File != nullptr) std::fclose(top->File);
    MonitorIo.IncludeTop = std::move(top->Below);
}

// A blank last line of a command file answers a prompt that is still open with
// its default instead of leaving it to the console.
void replaceBlankLastLine(const std::string& line) {
    if (isBlankLine(line)) installLine("-\n", true, MonitorIo.LineDepth);
}

void readIncludeLine() {
    IncludeFileRec& top = *MonitorIo.IncludeTop;
    std::string line;
    const PieceEnd end = readPiece(top.File, line);
    installLine(std::move(line), end != PieceEnd::Cut, top.Depth);
    // This has to come before any popIncludeFile, because the parameters belong to the record on
    // top of the stack.
    if (MonitorIo.LineBuffer.find('$') != std::string::npos) xSubstituteParams();
    // The file had no newline after its last line, or held nothing to read. The newline is
    // supplied here, so an unterminated "Go" becomes "Go\n", and an empty file yields a blank line
    // that replaceBlankLastLine then turns into "-".
    if (end == PieceEnd::EndOfInput) {
        popIncludeFile();
        installLine(MonitorIo.LineBuffer + "\n", true, MonitorIo.LineDepth);
        xPrintString(MonitorIo.Cursor);
        writeToCommandLog(MonitorIo.LineBuffer);
        replaceBlankLastLine(MonitorIo.LineBuffer);
        return;
    }
    const std::string echoed = MonitorIo.LineBuffer;
    xPrintString(echoed.c_str());
    writeToCommandLog(echoed);
    // Read one character ahead so that a file is closed as soon as its last
    // line has been read.
    std::FILE* const stream = MonitorIo.IncludeTop->File;
    const int next = std::getc(stream);
    // Closing now frees the stack entry before the line is carried out, so a file included from
    // this last line does not keep this one open. LineDepth still remembers how deep the line came
    // from.
    if (next == EOF) {
        popIncludeFile();
        // A piece cut at the line limit that ends the file ends its line too.
        if (end == PieceEnd::Cut) installLine(echoed + "\n", true, MonitorIo.LineDepth);
        replaceBlankLastLine(echoed);
    } else {
        std::ungetc(next, stream);
    }
}

void takeToolLine() {
    std::string line = std::move(UiCommand.Text);
    // A moved-from string has no guaranteed content, so it is cleared explicitly before the next
    // tool line is collected in it.
    UiCommand.Text.clear();
    UiCommand.Pending = 0;
    // Having served a tool once, the reader waits on the hub for the following line instead of
    // going straight to the console.
    UiCommand.UiInputMode = 1;
    installLine(std::move(line), true, 0);
    writeToLog(MonitorIo.LineBuffer);
    writeToCommandLog(MonitorIo.LineBuffer);
}

void readConsoleLine() {
    // The prompt ends without a newline and could otherwise still sit in the output buffer while
    // the read blocks.
    std::fflush(stdout);
    std::string line;
    const PieceEnd end = readPiece(stdin, line);
    // Only an end of input with nothing before it ends the program. After an unterminated "Go" the
    // command is run first, and the next read finds the end.
    if (end == PieceEnd::EndOfInput) {
        if (line.empty()) {
            xPrintString("End-Of-File found, terminating ...\n\n");
            xExitSimulator();
        }
        // The last line of the input lacks its newline: it is still a command.
        line.push_back('\n');
    }
    installLine(std::move(line), end != PieceEnd::Cut, 0);
    writeToLog(MonitorIo.LineBuffer);
    writeToCommandLog(MonitorIo.LineBuffer);
}

}  // namespace

// ---------------------------------------------------------------------------

void xInitMonitorIO() {
    MonitorIo.LogOn = 0;
    MonitorIo.LogFile = nullptr;
    MonitorIo.LogOpened = 0;
    MonitorIo.CommandLogOn = 0;
    MonitorIo.CommandLogFile = nullptr;
    MonitorIo.CommandLogOpened = 0;
    // Neither the logs nor the command files are closed here, only forgotten, so this must run
    // while none of them is open.
    MonitorIo.IncludeTop.reset();
    // An empty line that is marked complete counts as used up, so there is nothing left over to
    // read before the first real line is fetched.
    installLine(std::string(), true, 0);
    MonitorIo.SavedLineStart = nullptr;
    MonitorIo.SavedCursor = nullptr;

    WriterModes.Asn1Notation = 0;
    WriterModes.RefValueNotation = 0;
    WriterModes.RefNoNew = 0;
    WriterModes.DetailedExaVar = 0;
    WriterModes.IntegerWriteFormat = "%d";

    TraceSuppress = 0;
    MonitorRun.SystemName.clear();
    AllTraceOff = 0;
    DefaultTraceLevel = 4;
    DefaultGRTraceLevel = 0;
    DefaultMscTraceLevel = 1;

    MonitorRun.KeyPolling = 1;
    xConsoleIsTerminal = platform::ConsoleIsTerminal();
    UiCommand = {};
    // With a front end attached, the first read already waits for a tool line.
    UiCommand.UiInputMode = HubLink.ViewdeckPid != 0 ? 1 : 0;
}

void xPrintString(const char* text) {
    if (text != nullptr) xPrintText(text);
}

void xPrintText(std::string_view text) {
    // The order of the tests decides who sees the text. A restore drops it altogether, even from a
    // capture; a capture keeps it from both console and log; a save or a silenced console leaves
    // out the display, but the log below is still written.
    if (xRestoringStateFile()) return;
    if (UiCapture.Active) {
        appendToCapture(text);
        return;
    }
    if (!consoleSilenced(text) && !xSavingStateFile()) {
        if (HubLink.ViewdeckPid != 0) {
            // The front end takes zero-terminated texts.
            xHubViewdeckPrint(std::string(text).c_str());
        } else {
            platform::ConsoleWrite(text.data(), text.size());
        }
    }
    if (MonitorIo.LogOn && MonitorIo.LogFile != nullptr) std::fwrite(text.data(), 1, text.size(), MonitorIo.LogFile);
}

void xReadCommandLine() {
    for (;;) {
        // Open command files are read to their end before a queued tool line gets its turn.
        if (MonitorIo.IncludeTop != nullptr) {
            readIncludeLine();
            return;
        }
        if (UiCommand.Pending) {
            takeToolLine();
            return;
        }
        if (UiCommand.UiInputMode == 1) {
            xWaitForBrokerInput();
            // The wait can end without a line, for instance on a key press or without a
            // connection. Input then falls back to the console until a tool line is taken again.
            if (!UiCommand.Pending) UiCommand.UiInputMode = 0;
            continue;
        }
        readConsoleLine();
        return;
    }
}

std::string xSubstituteParamText(std::string_view line, const std::vector<std::string>& params) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::string result;
    result.reserve(line.size());
    size_t i = 0;
    // Only the original line is scanned, so a "$1" inside a parameter's own text is not replaced
    // in turn. The loop stops once the result is past the limit, as the rest would be cut anyway.
    while (i < line.size() && result.size() <= xMaxLineLength) {
        if (line[i] == '$' && i + 1 < line.size() && line[i + 1] >= '1' && line[i + 1] <= '9') {
            size_t digits = 1;
            if (i + 2 < line.size() && isDigit(line[i + 2])) digits = 2;
            const bool third = digits == 2 && i + 3 < line.size() && isDigit(line[i + 3]);
            const size_t number =
                digits == 1 ? size_t(line[i + 1] - '0') : size_t(line[i + 1] - '0') * 10 + size_t(line[i + 2] - '0');
            // A reference that does not qualify falls through and is copied character by
            // character. With one parameter "A", the line "$1 $12 $123" becomes "A $12 $123".
            if (!third && number <= params.size()) {
                result += params[number - 1];
                i += 1 + digits;
                continue;
            }
        }
        result += line[i++];
    }
    // A line is at most xMaxLineLength characters, whatever its parameters
    // hold; a cut line still ends where the original line ended.
    if (result.size() > xMaxLineLength) {
        result.resize(xMaxLineLength);
        // The newline overwrites the last kept character, because the scan may have stopped before
        // it reached the original one.
        if (line.back() == '\n') result.back() = '\n';
    }
    return result;
}

i32 xSubstituteParams() {
    if (MonitorIo.IncludeTop != nullptr) {
        installLine(xSubstituteParamText(MonitorIo.LineBuffer, MonitorIo.IncludeTop->Param),
                    MonitorIo.LineComplete != 0, MonitorIo.LineDepth);
    }
    return static_cast<i32>(MonitorIo.LineBuffer.size());
}

void xSetCommandLine(std::string_view text) { installLine(std::string(text), true, 0); }

int xCommandLineUsedUp() {
    if (*MonitorIo.Cursor != '\0') return 0;
    // The end of a pushed text always counts as used up, whatever the completeness flag says about
    // the command line underneath.
    return xReadingPushedText() || MonitorIo.LineComplete ? 1 : 0;
}

void xBeginPushedText(const char* text) {
    // There is room for one saved position, so pushes cannot be nested. Only pointers are kept:
    // the pushed text must stay alive, and LineBuffer unchanged, until xEndPushedText.
    MonitorIo.SavedLineStart = MonitorIo.LineStart;
    MonitorIo.SavedCursor = MonitorIo.Cursor;
    MonitorIo.LineStart = MonitorIo.Cursor = text;
}

void xEndPushedText() {
    if (MonitorIo.SavedLineStart == nullptr) return;
    MonitorIo.LineStart = MonitorIo.SavedLineStart;
    MonitorIo.Cursor = MonitorIo.SavedCursor;
    MonitorIo.SavedLineStart = nullptr;
    MonitorIo.SavedCursor = nullptr;
}

// The stack alone would miss files already closed after their last line. If a file's last line
// includes another, the stack is empty but LineDepth is 1, so the new file gets depth 2. A file
// that includes itself from its last line is therefore stopped at depth 20.
int xIncludeRoomLeft() { return std::max(stackCount(), MonitorIo.LineDepth) < xMaxIncludeDepth ? 1 : 0; }

void xPushIncludeFile(std::FILE* file, std::vector<std::string> params) {
    auto record = std::make_unique<IncludeFileRec>();
    record->File = file;
    record->Param = std::move(params);
    // The depth is worked out before the stack is moved into Below, since stackCount would find
    // nothing afterwards. The record now owns the stream, and popIncludeFile closes it.
    record->Depth = std::max(stackCount(), MonitorIo.LineDepth) + 1;
    record->Below = std::move(MonitorIo.IncludeTop);
    MonitorIo.IncludeTop = std::move(record);
}

void xAbandonIncludeFiles() {
    while (MonitorIo.IncludeTop != nullptr) popIncludeFile();
}

namespace {

bool isOpenLog(const platform::FileId& id) {
    for (std::FILE* log :
         {MonitorIo.LogOn ? MonitorIo.LogFile : nullptr, MonitorIo.CommandLogOn ? MonitorIo.CommandLogFile : nullptr}) {
        // Files are compared by identity and not by name, so two different paths to one file still
        // match.
        if (log != nullptr && platform::StreamFileId(log) == id) return true;
    }
    return false;
}

bool isBeingRead(const platform::FileId& id) {
    for (const IncludeFileRec* rec = MonitorIo.IncludeTop.get(); rec != nullptr; rec = rec->Below.get()) {
        if (platform::StreamFileId(rec->File) == id) return true;
    }
    return false;
}

}  // namespace

std::FILE* xOpenCommandFile(const std::string& name, bool quietWhenMissing) {
    std::FILE* file = std::fopen(name.c_str(), "r");
    // A directory opens, but its first read looks like the end of a file.
    if (file != nullptr && platform::StreamIsDirectory(file)) {
        std::fclose(file);
        file = nullptr;
    }
    if (file == nullptr) {
        if (!quietWhenMissing) xPrintf("File %s not found\n", name.c_str());
        return nullptr;
    }
    if (const auto id = platform::StreamFileId(file); id && isOpenLog(*id)) {
        std::fclose(file);
        xPrintf("File %s is an open log and cannot be read\n", name.c_str());
        return nullptr;
    }
    return file;
}

bool xRefuseWritingReadFile(const std::string& name) {
    const auto id = platform::PathFileId(name.c_str());
    // A path without an identity, such as a file that does not exist yet, cannot be one that is
    // being read.
    if (!id || !isBeingRead(*id)) return false;
    xPrintf("File %s is being read and cannot be written\n", name.c_str());
    return true;
}

void xWaitForBrokerInput() {
    if (!HubLink.Connected) return;
    if (HubLink.ViewdeckPid != 0) {
        if (!UiCommand.Pending) xHubWaitForUiCommand();
        return;
    }
    for (;;) {
        // Without a front end the hub is polled between limited waits, until a key or a complete
        // tool line arrives.
        if (xWaitOrKey(100000) || UiCommand.Pending) return;
        xHubPoll();
    }
}

void xQueueUiCommand(i32 sender, const char* text, i32 length) {
    if (text == nullptr || length <= 0) return;
    // The scan stops at the first zero, so "Go" sent with length 3 gives two characters.
    const std::string_view line(text, strnlen(text, static_cast<size_t>(length)));
    std::string& pending = UiCommand.Text;
    if (UiCommand.Pending) {
        xPrintString("******* Previous command is lost:\n");
        xPrintString(pending.c_str());
        pending.clear();
        UiCommand.Pending = 0;
    }
    // Parts of one line are joined by a blank: "Output" followed by "Go\n" gives "Output Go\n".
    if (!pending.empty()) pending += ' ';
    if (pending.size() + line.size() + 1 >= xUiCommandLimit) {
        const std::string tooLong(line);
        xPrintString("******* Command too long\n");
        xPrintString(tooLong.c_str());
        // Room is left for the terminator. At most 9998 characters are accepted as they are;
        // anything longer is cut to 9999, the last of which becomes the newline, and is still
        // queued.
        pending.append(line.substr(0, xUiCommandLimit - 1 - pending.size()));
        if (pending.empty()) pending.push_back('\n');
        pending.back() = '\n';
        UiCommand.Pending = 1;
        return;
    }
    pending.append(line);
    const bool fromViewdeck = HubLink.ViewdeckPid != 0 && static_cast<u32>(sender) == HubLink.ViewdeckPid;
    if (fromViewdeck) {
        // The front end may send a line in parts, so only a final newline makes it pending. From
        // other senders each message is a whole line and gets its newline below.
        UiCommand.Pending = !line.empty() && line.back() == '\n' ? 1 : 0;
        return;
    }
    if (pending.empty() || pending.back() != '\n') pending += '\n';
    UiCommand.Pending = 1;
}

void xStartCapture() {
    UiCapture.Text.clear();
    UiCapture.Text.reserve(xCaptureLimit);
    UiCapture.Active = 1;
    // The status word counts towards the capture limit like the output that follows it.
    UiCapture.Text = "0 ";
}

int xConsoleReturnKey() {
    if (!platform::ConsoleInputWaiting(0)) return 0;
    const int c = std::getc(stdin);
    if (c == '\n') return 1;
    if (c != EOF) std::ungetc(c, stdin);
    return 0;
}

const char* xSystemErrorText(u32 code) {
    static std::string text;
    text = platform::ErrorText(static_cast<int>(code));
    if (text.empty()) text = "Error " + std::to_string(static_cast<int>(code));
    return text.c_str();
}

const char* xGetCurrentDir(std::string& path) {
    const int error = platform::CurrentDir(path);
    return error == 0 ? nullptr : xSystemErrorText(static_cast<u32>(error));
}

const char* xSetCurrentDir(const char* path) {
    const int error = platform::SetCurrentDir(path);
    return error == 0 ? nullptr : xSystemErrorText(static_cast<u32>(error));
}

int xSavingStateFile() { return SavingStateFile; }

int xRestoringStateFile() { return RestoringStateFile; }
