// The monitor's command table: one node per command name under the root
// "CommandTable", with the head of a symbol-table node so that the name search
// and the candidate listing serve commands too; the lookup of a typed command
// word and the dispatch of a command by its code.
#pragma once

#include <string>

#include "runtime/input/lexer.h"
#include "runtime/kernel/records.h"

// The key of the dispatch. Codes 69, 70 and 71 have two names each; every other
// value from 1 to xLastCommandCode has no command.
enum CommandCode : i32 {
    CmdHelp = 1,
    CmdNow = 2,
    CmdQuit = 3,
    CmdSetTrace = 4,
    CmdClearCoverageTable = 5,
    CmdShowCoverageViewer = 6,
    CmdStartViewdeck = 7,
    CmdResetTrace = 8,
    CmdPrintPaths = 9,
    CmdSymbolTable = 10,
    CmdDefineContinueMode = 11,
    CmdListReadyQueue = 12,
    CmdListProcess = 13,
    CmdListInputPort = 14,
    CmdListTimer = 15,
    CmdExaminePId = 16,
    CmdExamineSignalInstance = 17,
    CmdExamineTimerInstance = 18,
    CmdExamineVariable = 19,
    CmdGo = 20,
    CmdNextTransition = 21,
    CmdProceedUntil = 22,
    CmdProceedToTimer = 23,
    CmdNextVisibleTransition = 24,
    CmdOutputInternal = 25,
    CmdOutputTo = 26,
    CmdOutputVia = 27,
    CmdLogOn = 28,
    CmdLogOff = 29,
    CmdRemoveAt = 30,
    CmdShowBreakpoint = 31,
    CmdBreakpointVariable = 32,
    CmdBreakpointAt = 33,
    CmdBreakpointTransition = 34,
    CmdRemoveBreakpoint = 35,
    CmdBreakpointOutput = 36,
    CmdStack = 37,
    CmdListBreakpoints = 38,
    CmdCreate = 39,
    CmdNextstate = 40,
    CmdStop = 41,
    CmdAssignValue = 42,
    CmdSetTimer = 43,
    CmdResetTimer = 44,
    CmdRemoveSignalInstance = 45,
    CmdPrintCoverageTable = 46,
    CmdNextSymbol = 47,
    CmdNextStatement = 48,
    CmdStepStatement = 49,
    CmdFinish = 50,
    CmdUp = 51,
    CmdDown = 52,
    CmdExit = 53,
    CmdListTraceValues = 54,
    CmdRearrangeInputPort = 55,
    CmdRearrangeReadyQueue = 56,
    CmdOutputNone = 57,
    CmdSetGRTrace = 58,
    CmdScope = 59,
    CmdSetScope = 60,
    CmdResetGRTrace = 61,
    CmdNews = 62,
    CmdListGRTraceValues = 63,
    CmdStepSymbol = 64,
    CmdShowVersions = 65,
    CmdSignalLog = 66,
    CmdCloseSignalLog = 67,
    CmdListSignalLog = 68,
    CmdStartEnv = 69,  // Start-SDL-Env, Start-KMT-Env
    CmdStopEnv = 70,   // Stop-SDL-Env, Stop-KMT-Env
    CmdCallEnv = 71,   // Call-SDL-Env, Call-KMT-Env
    CmdStartUI = 75,
    CmdKeyPolling = 76,
    CmdGoForever = 77,
    CmdShowNextSymbol = 78,
    CmdIncludeFile = 79,
    CmdShowPreviousSymbol = 80,
    CmdShowCLineNumber = 81,
    CmdStartKOVACom = 82,
    CmdCommandLogOn = 83,
    CmdCommandLogOff = 84,
    CmdStartInteractiveMSCLog = 85,
    CmdStartBatchMSCLog = 86,
    CmdListMSCLog = 87,
    CmdStopMSCLog = 88,
    CmdSetMSCTrace = 89,
    CmdResetMSCTrace = 90,
    CmdListMSCTraceValues = 91,
    CmdASN1ValueNotation = 92,
    CmdSDLValueNotation = 93,
    CmdREFAddressNotation = 94,
    CmdREFValueNotation = 95,
    CmdConnectToEditor = 96,
    CmdDisconnectEditor = 97,
    CmdCd = 98,
    CmdDefineMSCTraceChannels = 99,
    CmdListDelay = 101,
    CmdDefineDelay = 102,
    CmdSaveDelay = 103,
    CmdDefineAtDelay = 104,
    CmdRemoveDelay = 105,
    CmdPerformanceSimulation = 106,
    CmdDefineIntegerOutputMode = 107,
    CmdOutputFromEnv = 108,
    CmdREFDerefValueNotation = 109,
    CmdGRConversion = 110,
    CmdKOVAChannel = 111,
    CmdDisplayArrayWithIndex = 113,
    CmdSaveState = 114,
    CmdRestoreState = 115,
    CmdXSet = 116,
    CmdDetailedExaVar = 117,
    CmdStopKOVACom = 118,
    CmdRemoveAllBreakpoints = 135,
    CmdSaveBreakpoints = 138,
};
constexpr i32 xLastCommandCode = 138;

// One command name.
struct CommandNode : SymbolNode {  // Kind xMonitorCommandEC
    i32 Code;
};

// The names of the table, in table order, and those that exist only while the
// simulator is connected to the Relayhub.
constexpr int xCommandNameCount = 118;
constexpr int xBusCommandNameCount = 18;

// Builds the command list under "CommandTable" (CommandTableRoot of the run
// state); the commands that need the Relayhub only when connected.
void xBuildCommandTable();
// Appends one command at the end of the root's list.
void xAddCommand(const char* name, CommandCode code);
// The command the typed word names; NULL (with the message) when it is unknown
// or ambiguous, and NULL without a message for a token that is no name.
CommandNode* xLookupCommand(const std::string& text, MonitorTokenCode token, SymbolNode* root);

// What the command loop does after a command.
enum class CommandOutcome {
    Continue,  // read the next command
    Leave,     // the simulation goes on (a run command)
};
// Executes one command; typed is the command word as typed, and the buffer the
// command uses for its own reading.
CommandOutcome xExecuteCommand(const CommandNode* command, std::string& typed);
