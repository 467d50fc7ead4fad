#include "monitor/input/monitor_io.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "runtime/input/lexer.h"
#include "monitor/interpreter/run_state.h"
#include "monitor/trace/msc_trace.h"
#include "monitor/input/names.h"
#include "monitor/trace/signal_log.h"
#include "monitor/state/state_file.h"
#include "monitor/trace/trace_levels.h"
#include "platform/platform.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/predefined.h"
#include "runtime/values/value_writer.h"
#include "toolbus/hub.h"

MonitorIoRec MonitorIo;
bool xConsoleIsTerminal = false;
// The lexer reads the monitor's command line.
[[maybe_unused]] const bool xLexerReadsMonitorInput = [] {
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

bool consoleSilenced(const char* text) {
    return MonitorIo.LogOn && MonitorIo.LogName == kNoEchoLogName && std::strcmp(text, kCommandPrompt) != 0;
}

void appendToCapture(const char* text) {
    std::string& captured = UiCapture.Text;
    const size_t length = std::strlen(text);
    if (captured.size() + length < xCaptureLimit) {
        captured.append(text, length);
        return;
    }
    if (captured.size() < kCaptureKept) captured.append(text, kCaptureKept - captured.size());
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

bool isBlankLine(const std::string& line) {
    return line.find_first_not_of(" \t\n") == std::string::npos;
}

// One character of a stream: a carriage return before a newline is dropped,
// and so is a zero byte (it cannot stand in a command line). EOF at the end.
int readChar(std::FILE* stream) {
    for (;;) {
        const int c = std::getc(stream);
        if (c == 0) continue;
        if (c != '\r') return c;
        const int next = std::getc(stream);
        if (next == '\n') return '\n';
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
        if (c == EOF) return PieceEnd::EndOfInput;
        line.push_back(static_cast<char>(c));
        if (c == '\n') return PieceEnd::Newline;
    }
    return PieceEnd::Cut;
}

void installLine(std::string text, bool complete, int depth) {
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
    if (MonitorIo.LineBuffer.find('$') != std::string::npos) xSubstituteParams();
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
    UiCommand.Text.clear();
    UiCommand.Pending = 0;
    UiCommand.UiInputMode = 1;
    installLine(std::move(line), true, 0);
    writeToLog(MonitorIo.LineBuffer);
    writeToCommandLog(MonitorIo.LineBuffer);
}

void readConsoleLine() {
    std::fflush(stdout);
    std::string line;
    const PieceEnd end = readPiece(stdin, line);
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

// ---------------------------------------------------------------------------
// Tool queries, answered from a pushed text.

SymbolNode* readSortName() {
    int isDefault = 0;
    return xReadEntityName("Sort name : ", xSortMask, &xSymbolTableRoot, &isDefault, 0, nullptr);
}

const char* sortNameOf(const TypeInfo* type) {
    return type != nullptr && type->SortNode != nullptr ? xQualifiedName(type->SortNode) : "";
}

void answerSignalQuery() {
    int isDefault = 0;
    SymbolNode* node = xReadEntityName("Signal name : ", xSignalMask, &xSymbolTableRoot, &isDefault, 0, nullptr);
    if (node != nullptr && node->Kind == xRemotePrdEC) node = node->NextSibling;
    if (node == nullptr) return;
    int number = 1;
    for (SymbolNode* child = node->FirstChild; child != nullptr; child = child->NextSibling) {
        if (child->Kind != xSignalParEC) continue;
        const SymbolNode* sort = static_cast<SignalParamNode*>(child)->SortNode;
        xPrintf("%d.(%s)\n", number++, sort != nullptr ? xQualifiedName(sort) : "");
    }
}

void answerDefaultValueQuery() {
    const SymbolNode* node = readSortName();
    if (node == nullptr) return;
    const SortNode* sort = static_cast<const SortNode*>(node);
    if (sort->TypeInfo == nullptr) return;
    std::vector<std::max_align_t> zero(sort->SortSize / sizeof(std::max_align_t) + 1);
    xPrintValue(zero.data(), sort->TypeInfo);
}

void answerLiteralsQuery() {
    const SymbolNode* node = readSortName();
    if (node == nullptr) return;
    const TypeInfo* type = static_cast<const SortNode*>(node)->TypeInfo;
    while (type != nullptr && type->TypeClass == xTC_Syntype) type = static_cast<const ParentTypeInfo*>(type)->Parent;
    if (type != nullptr && type->SortNode != nullptr) xListCandidateNames(xLiteralMask, type->SortNode, nullptr);
}

void answerComponentsQuery() {
    const SymbolNode* node = readSortName();
    if (node == nullptr) return;
    const TypeInfo* type = static_cast<const SortNode*>(node)->TypeInfo;
    if (type == nullptr) return;
    if (type->TypeClass == xTC_Struct) {
        const auto* structType = static_cast<const StructTypeInfo*>(type);
        xPrintString("(.\n.)\n");
        for (u32 i = 0; i < structType->NoOfComponents; ++i) {
            const ComponentInfo& component = structType->Components[i];
            xPrintf("%s.(%s)\n", component.Name, sortNameOf(component.Type));
        }
    } else if (type->TypeClass == xTC_Array || type->TypeClass == xTC_Carray) {
        const auto* arrayType = static_cast<const ArrayTypeInfo*>(type);
        xPrintString("(: \n :)\n");
        for (u32 i = 0; i < arrayType->Length; ++i) {
            xPrintf("%ld.(%s)\n", static_cast<long>(arrayType->Low) + static_cast<long>(i),
                    sortNameOf(arrayType->ElementType));
        }
    }
}

void answerQuery(const std::string& query) {
    if (query.size() < 2) return;
    void (*answer)() = nullptr;
    switch (query[1]) {
        case '1': answer = answerSignalQuery; break;
        case '2': answer = answerDefaultValueQuery; break;
        case '3': answer = answerLiteralsQuery; break;
        case '4': answer = answerComponentsQuery; break;
        default: return;
    }
    xBeginPushedText(query.c_str() + 2);
    answer();
    xEndPushedText();
}

// ---------------------------------------------------------------------------
// The two logs share their commands.

struct LogSlot {
    int& On;
    std::string& Name;
    std::FILE*& File;
    int& Opened;
    const char* Extension;
    const char* AlreadyActive;
    const char* NotActive;
    const char* CloseError;
};

LogSlot interactionLog() {
    return {MonitorIo.LogOn,
            MonitorIo.LogName,
            MonitorIo.LogFile,
            MonitorIo.LogOpened,
            "log",
            "Log is already active\n",
            "Log is not active\n",
            "Error closing Interaction Logfile\n"};
}

LogSlot commandLog() {
    return {MonitorIo.CommandLogOn,
            MonitorIo.CommandLogName,
            MonitorIo.CommandLogFile,
            MonitorIo.CommandLogOpened,
            "com",
            "Command Log is already active\n",
            "Command Log is not active\n",
            "Error closing Command Logfile\n"};
}

// 1 when the command has no further argument on its line.
bool commandEndsHere() {
    std::string text;
    const MonitorTokenCode token = xMonNextToken(text);
    xMonPushBackToken(token, text);
    return token == xTokEndOfLine || token == xTokSemicolon || token == xTokEndOfInput;
}

void reopenLog(LogSlot log) {
    if (log.Name != "stdout" && xRefuseWritingReadFile(log.Name)) return;
    std::FILE* file = log.Name == "stdout" ? stdout : std::fopen(log.Name.c_str(), "a");
    if (file == nullptr) {
        xPrintf("File %s could not be created\n", log.Name.c_str());
        return;
    }
    log.File = file;
    log.On = 1;
}

void startLog(LogSlot log, std::string& token, bool interaction) {
    if (log.On) {
        xPrintString(log.AlreadyActive);
        return;
    }
    if (log.Opened && commandEndsHere()) {
        reopenLog(log);
        return;
    }
    std::FILE* file = nullptr;
    if (!xOpenFileWithPrompt(&file, 0, token, log.Extension)) return;
    log.Name = token;
    if (interaction && log.Name == kNoEchoLogName) {
        xPrintString("No output on console. Give log-off to restore output.\n");
    }
    log.File = file;
    log.Opened = 1;
    log.On = 1;
}

void stopLog(LogSlot log) {
    if (!log.On) {
        xPrintString(log.NotActive);
        return;
    }
    log.On = 0;
    std::FILE* const file = log.File;
    log.File = nullptr;
    if (xCloseMonitorFile(file) != 0) xPrintString(log.CloseError);
}

// Passes over the rest of the word at the read position and the blanks after it.
void skipWordAndBlanks() {
    const char*& cursor = MonitorIo.Cursor;
    while (*cursor != '\0' && *cursor != ' ' && *cursor != '\t' && *cursor != '\n') ++cursor;
    while (*cursor == ' ' || *cursor == '\t') ++cursor;
}

// The parameters of Include-File: every token up to the end of the line.
std::vector<std::string> readIncludeParams() {
    std::vector<std::string> params;
    std::string text;
    while (params.size() < static_cast<size_t>(xMaxIncludeParams)) {
        const MonitorTokenCode token = xMonNextToken(text);
        if (token == xTokEndOfLine || token == xTokEndOfInput) return params;
        params.push_back(text);
    }
    if (!xCommandLineUsedUp()) xMonSkipLine();
    return params;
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
    MonitorIo.IncludeTop.reset();
    installLine(std::string(), true, 0);
    MonitorIo.SavedLineStart = nullptr;
    MonitorIo.SavedCursor = nullptr;

    Asn1Notation = 0;
    RefValueNotation = 0;
    RefNoNew = 0;
    DetailedExaVar = 0;
    IntegerWriteFormat = "%d";

    TraceSuppress = 0;
    MonitorRun.SystemName.clear();
    AllTraceOff = 0;
    DefaultTraceLevel = 4;
    DefaultGRTraceLevel = 0;
    DefaultMscTraceLevel = 1;

    MonitorRun.KeyPolling = 1;
    xConsoleIsTerminal = platform::ConsoleIsTerminal();
    UiCommand = {};
    UiCommand.UiInputMode = HubLink.ViewdeckPid != 0 ? 1 : 0;
}

void xPrintString(const char* text) {
    if (text == nullptr || xRestoringStateFile()) return;
    if (UiCapture.Active) {
        appendToCapture(text);
        return;
    }
    if (!consoleSilenced(text) && !xSavingStateFile()) {
        if (HubLink.ViewdeckPid != 0) {
            xHubViewdeckPrint(text);
        } else {
            std::fputs(text, stdout);
        }
    }
    if (MonitorIo.LogOn && MonitorIo.LogFile != nullptr) std::fputs(text, MonitorIo.LogFile);
}

void xReadCommandLine() {
    for (;;) {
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
    while (i < line.size() && result.size() <= xMaxLineLength) {
        if (line[i] == '$' && i + 1 < line.size() && line[i + 1] >= '1' && line[i + 1] <= '9') {
            size_t digits = 1;
            if (i + 2 < line.size() && isDigit(line[i + 2])) digits = 2;
            const bool third = digits == 2 && i + 3 < line.size() && isDigit(line[i + 3]);
            const size_t number =
                digits == 1 ? size_t(line[i + 1] - '0') : size_t(line[i + 1] - '0') * 10 + size_t(line[i + 2] - '0');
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
    return xReadingPushedText() || MonitorIo.LineComplete ? 1 : 0;
}

void xBeginPushedText(const char* text) {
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

int xIncludeRoomLeft() { return std::max(stackCount(), MonitorIo.LineDepth) < xMaxIncludeDepth ? 1 : 0; }

void xPushIncludeFile(std::FILE* file, std::vector<std::string> params) {
    auto record = std::make_unique<IncludeFileRec>();
    record->File = file;
    record->Param = std::move(params);
    record->Depth = std::max(stackCount(), MonitorIo.LineDepth) + 1;
    record->Below = std::move(MonitorIo.IncludeTop);
    MonitorIo.IncludeTop = std::move(record);
}

void xAbandonIncludeFiles() {
    while (MonitorIo.IncludeTop != nullptr) popIncludeFile();
}

namespace {

bool isOpenLog(const platform::FileId& id) {
    for (std::FILE* log : {MonitorIo.LogOn ? MonitorIo.LogFile : nullptr,
                           MonitorIo.CommandLogOn ? MonitorIo.CommandLogFile : nullptr}) {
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
        if (xWaitOrKey(100000) || UiCommand.Pending) return;
        xHubPoll();
    }
}

void xQueueUiCommand(i32 sender, const char* text, i32 length) {
    if (text == nullptr || length <= 0) return;
    const std::string_view line(text, strnlen(text, static_cast<size_t>(length)));
    std::string& pending = UiCommand.Text;
    if (UiCommand.Pending) {
        xPrintString("******* Previous command is lost:\n");
        xPrintString(pending.c_str());
        pending.clear();
        UiCommand.Pending = 0;
    }
    if (!pending.empty()) pending += ' ';
    if (pending.size() + line.size() + 1 >= xUiCommandLimit) {
        const std::string tooLong(line);
        xPrintString("******* Command too long\n");
        xPrintString(tooLong.c_str());
        pending.append(line.substr(0, xUiCommandLimit - 1 - pending.size()));
        if (pending.empty()) pending.push_back('\n');
        pending.back() = '\n';
        UiCommand.Pending = 1;
        return;
    }
    pending.append(line);
    const bool fromViewdeck = HubLink.ViewdeckPid != 0 && static_cast<u32>(sender) == HubLink.ViewdeckPid;
    if (fromViewdeck) {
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
    UiCapture.Text = "0 ";
}

const char* xHandleUiMessage(i32 sender, const char* text, i32 length) {
    if (text == nullptr || length <= 0) return "Empty message";
    // The text is expected to end with a zero byte at length - 1.
    const std::string message(text, strnlen(text, static_cast<size_t>(length) - 1));
    xStartCapture();
    if (message.empty() || message[0] != '[') {
        xQueueUiCommand(sender, message.c_str(), static_cast<i32>(message.size() + 1));
        UiCapture.ReplyTo = sender;
        return nullptr;
    }
    answerQuery(message);
    UiCapture.Active = 0;
    return UiCapture.Text.c_str();
}

int xConsoleReturnKey() {
    if (!platform::ConsoleInputWaiting(0)) return 0;
    const int c = std::getc(stdin);
    if (c == '\n') return 1;
    if (c != EOF) std::ungetc(c, stdin);
    return 0;
}

void xCloseMonitorFiles() {
    xCloseSignalLogs();
    if (MonitorIo.LogOn) stopLog(interactionLog());
    if (MonitorIo.CommandLogOn) stopLog(commandLog());
    xMscLogClose();
    std::fflush(stdout);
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

void xCmdLogOn(std::string& token) { startLog(interactionLog(), token, true); }

void xCmdLogOff() { stopLog(interactionLog()); }

void xCmdCommandLogOn(std::string& token) { startLog(commandLog(), token, false); }

void xCmdCommandLogOff() { stopLog(commandLog()); }

void xCmdIncludeFile(std::string& token) {
    if (!xIncludeRoomLeft()) {
        xPrintf("Too many nested include files, maximum is %d\n", xMaxIncludeDepth);
        return;
    }
    std::FILE* file = nullptr;
    if (!xOpenFileWithPrompt(&file, 1, token, "com")) return;
    skipWordAndBlanks();
    xPushIncludeFile(file, readIncludeParams());
}
