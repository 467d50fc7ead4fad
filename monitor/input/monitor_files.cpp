// The commands on the monitor's files: Log-On, Log-Off, Command-Log-On,
// Command-Log-Off and Include-File, and the closing of every file of the
// monitor at the end of the program.
#include "monitor/input/monitor_files.h"

#include <cstdio>
#include <string>
#include <vector>

#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "monitor/trace/msc_trace.h"
#include "monitor/trace/signal_log.h"
#include "runtime/values/value_writer.h"

namespace {

// Opens, suspends and closes the monitor's log files and starts include files. Both logs run
// through the same start, reopen and stop code, each described by a slot that refers to its own
// fields in MonitorIo. Stopping a log keeps its name, so a later start without an argument can
// continue the same file. An include file is opened first, then its parameters are taken from the
// rest of the command line, and only then is it pushed as input.
constexpr const char* kNoEchoLogName = "xNoEcho.log";

// The two logs share their commands.
struct LogSlot {
    // The first four members are references into MonitorIo, so a slot passed by value still
    // changes the shared log state.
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
    return {MonitorIo.LogOn, MonitorIo.LogName,         MonitorIo.LogFile,     MonitorIo.LogOpened,
            "log",           "Log is already active\n", "Log is not active\n", "Error closing Interaction Logfile\n"};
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
    // Append mode keeps what was logged before the log was switched off. The name "stdout" stands
    // for the console stream and is not opened as a file.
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
    // Opened stays set after a stop, so it means that a name is remembered, not that the log is
    // running. An argument on the line skips this path and chooses a file anew.
    if (log.Opened && commandEndsHere()) {
        reopenLog(log);
        return;
    }
    std::FILE* file = nullptr;
    // On failure the slot is untouched, so an earlier log name can still be reopened.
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
    // The slot is cleared before the file is closed, so that nothing printed meanwhile, the close
    // error included, finds a log marked as on with a closed file.
    log.On = 0;
    std::FILE* const file = log.File;
    log.File = nullptr;
    if (xCloseMonitorFile(file) != 0) xPrintString(log.CloseError);
}

// Passes over the rest of the word at the read position and the blanks after it.
void skipWordAndBlanks() {
    // A reference to the shared read position, so the loops move the monitor's own cursor. From
    // "x.com  5 7" it ends at the 5; a line end stops it.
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
        // A semicolon does not end the list; it is stored as a parameter like other tokens.
        if (token == xTokEndOfLine || token == xTokEndOfInput) return params;
        params.push_back(text);
    }
    // Reached only when the maximum number of parameters has been read; what is left of the line
    // is dropped rather than run as commands.
    if (!xCommandLineUsedUp()) xMonSkipLine();
    return params;
}

}  // namespace

void xCloseMonitorFiles() {
    xCloseSignalLogs();
    // The test keeps stopLog from printing that a log is not active when the program ends.
    if (MonitorIo.LogOn) stopLog(interactionLog());
    if (MonitorIo.CommandLogOn) stopLog(commandLog());
    xMscLogClose();
    std::fflush(stdout);
}

void xCmdLogOn(std::string& token) { startLog(interactionLog(), token, true); }

void xCmdLogOff() { stopLog(interactionLog()); }

void xCmdCommandLogOn(std::string& token) { startLog(commandLog(), token, false); }

void xCmdCommandLogOff() { stopLog(commandLog()); }

void xCmdIncludeFile(std::string& token) {
    // Tested before the file name is read, so a refused command leaves no file open.
    if (!xIncludeRoomLeft()) {
        xPrintf("Too many nested include files, maximum is %d\n", xMaxIncludeDepth);
        return;
    }
    std::FILE* file = nullptr;
    if (!xOpenFileWithPrompt(&file, 1, token, "com")) return;
    // The file name must be passed over first, or it would be read as the first parameter.
    skipWordAndBlanks();
    // The parameters are read before the push takes effect, so they come from the command's own
    // line and not from the new file.
    xPushIncludeFile(file, readIncludeParams());
}
