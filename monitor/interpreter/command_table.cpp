// The command table: one row per command name, in the order in which "?"
// lists them, with the handler that runs it; the command nodes built from it
// and the dispatch of a command by its code.
#include "monitor/interpreter/command_table.h"

#include <deque>

#include "monitor/commands/coverage_commands.h"
#include "monitor/commands/help_commands.h"
#include "monitor/commands/msc_commands.h"
#include "monitor/commands/process_commands.h"
#include "monitor/commands/queue_commands.h"
#include "monitor/commands/run_commands.h"
#include "monitor/commands/signal_commands.h"
#include "monitor/commands/symbol_printers.h"
#include "monitor/commands/tool_link_commands.h"
#include "monitor/commands/trace_commands.h"
#include "monitor/commands/variable_commands.h"
#include "monitor/input/answers.h"
#include "monitor/input/monitor_files.h"
#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "monitor/interpreter/run_state.h"
#include "monitor/scope/scope.h"
#include "monitor/state/state_file.h"
#include "monitor/trace/breakpoints.h"
#include "monitor/trace/delays.h"
#include "monitor/trace/signal_log.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/value_writer.h"
#include "toolbus/hub.h"

namespace {

// Ties command names to the functions that run them. At start the rows of a constant table become
// a linked list of nodes under one root, which the name search and the "?" listing walk like any
// symbol tree. A typed word is first looked up in that list to get a node; the node's code then
// leads back to the table row, whose handler runs. Small templates give command functions of
// different shapes the one handler type the table needs. The list has to be built before a lookup,
// and its nodes are never removed.
constexpr CommandOutcome kContinue = CommandOutcome::Continue;

// What a command runs; it reads its arguments with the token buffer given.
using CommandHandler = CommandOutcome (*)(std::string& token);

// Adapts a command without parameters or result. The function is a template argument, so each
// command gets its own instantiation with the handler signature, and the monitor stays in its
// command loop afterwards.
template <void (*Command)()>
CommandOutcome plain(std::string&) {
    Command();
    return kContinue;
}

// Like plain, but hands the token buffer on. On entry it still holds the command word as typed,
// and the command may overwrite it while reading its arguments.
template <void (*Command)(std::string& token)>
CommandOutcome withToken(std::string& token) {
    Command(token);
    return kContinue;
}

// A command that shares its handler with others and is told apart by its code.
template <void (*Command)(i32 code), CommandCode Code>
CommandOutcome coded(std::string&) {
    // Code is fixed when the row is compiled: Set-Trace and Reset-Trace both reach xCmdSetTrace,
    // one with CmdSetTrace and the other with CmdResetTrace.
    Command(Code);
    return kContinue;
}

// For commands that decide themselves whether the simulation goes on: their outcome is passed
// through, and Leave ends the monitor's command loop.
template <CommandOutcome (*Command)()>
CommandOutcome run(std::string&) {
    return Command();
}

// Exit and Quit typed in full end the simulator at once; an abbreviation asks first.
CommandOutcome exitSimulator(std::string& typed) {
    // A result of 2 from xMatchName means the full name, so "Quit" skips the question while "Qu"
    // has to be confirmed. This must be tested before anything else is read into the buffer.
    const bool full = xMatchName(typed.c_str(), "Quit") == 2 || xMatchName(typed.c_str(), "Exit") == 2;
    if (!full && !xAskYesNo("Do you really want to exit program : ")) return kContinue;
    xPrintString("Simulation terminated\n");
    // The front end is normally told that a command is done at the next prompt. No prompt follows
    // here, so it is told before the program ends.
    if (HubLink.ViewdeckPid != 0) xHubViewdeckCommandDone();
    // No value is returned after this call: the function relies on xExitSimulator not coming back.
    xExitSimulator();
}

void showVersions() {
    xPrintf("%s\n", xGeneratedBanner);
    xPrintf("%s\n", xHubLibraryVersion);
}

// Help and News share their reader of the help file.
template <int IsHelp>
CommandOutcome helpOrNews(std::string& token) {
    xCmdHelp(token, IsHelp);
    return kContinue;
}

// These four wrappers fix an argument, because plain takes only functions without parameters. The
// three list commands start at the root and so are asked for the whole system.
void showScope() { xShowScope(1); }
void listTraceValues() { xCmdListTraceValues(&xSymbolTableRoot); }
void listGRTraceValues() { xCmdListGRTraceValues(&xSymbolTableRoot); }
void listMscTraceValues() { xCmdListMscLevels(&xSymbolTableRoot); }

// The check is made when the command runs, not when the list is built, so xSet is listed and found
// at any time but acts only while a state file is being restored.
CommandOutcome xSetDuringRestore(std::string& token) {
    if (xRestoringStateFile()) {
        xCmdXSet(token);
    } else {
        xPrintString("Command only allowed when doing Restore-State\n");
    }
    return kContinue;
}

// One command: its name, its code, whether it exists only while the simulator
// is connected to the Relayhub, and what it runs (NULL: not in this version).
struct CommandEntry {
    // The command node keeps this pointer rather than a copy, so the text has to live as long as
    // the node; a string literal does.
    const char* Name;
    // Rows may share a code, as Start-SDL-Env and Start-KMT-Env do with CmdStartEnv. Dispatch goes
    // by code and takes the first such row, so rows with the same code must have the same handler.
    CommandCode Code;
    // Looked at only while the list is built; dispatch does not test it again.
    bool BusOnly;
    CommandHandler Handler;
};

// The command table, in the order in which "?" lists it.
constexpr CommandEntry kCommands[] = {
    {"Help", CmdHelp, false, helpOrNews<1>},
    {"News", CmdNews, false, helpOrNews<0>},
    {"Exit", CmdExit, false, exitSimulator},
    {"Quit", CmdQuit, false, exitSimulator},
    {"Show-Versions", CmdShowVersions, false, plain<showVersions>},
    {"Include-File", CmdIncludeFile, false, withToken<xCmdIncludeFile>},
    {"@", CmdKeyPolling, false, plain<xCmdKeyPolling>},
    {"Print-Coverage-Table", CmdPrintCoverageTable, false, withToken<xCmdPrintCoverageTable>},
    {"Clear-Coverage-Table", CmdClearCoverageTable, false, plain<xCmdClearCoverageTable>},
    {"Show-Coverage-Viewer", CmdShowCoverageViewer, true, plain<xCmdShowCoverageViewer>},
    {"Set-Trace", CmdSetTrace, false, coded<xCmdSetTrace, CmdSetTrace>},
    {"Reset-Trace", CmdResetTrace, false, coded<xCmdSetTrace, CmdResetTrace>},
    {"List-Trace-Values", CmdListTraceValues, false, plain<listTraceValues>},
    {"Set-GR-Trace", CmdSetGRTrace, true, coded<xCmdSetTrace, CmdSetGRTrace>},
    {"Reset-GR-Trace", CmdResetGRTrace, true, coded<xCmdSetTrace, CmdResetGRTrace>},
    {"List-GR-Trace-Values", CmdListGRTraceValues, true, plain<listGRTraceValues>},
    {"Show-Next-Symbol", CmdShowNextSymbol, false, plain<xCmdShowNextSymbol>},
    {"Show-Previous-Symbol", CmdShowPreviousSymbol, false, plain<xCmdShowPreviousSymbol>},
    {"Show-C-Line-Number", CmdShowCLineNumber, false, plain<xCmdShowCLineNumber>},
    {"GR-Conversion", CmdGRConversion, false, plain<xCmdGRConversion>},
    {"Set-MSC-Trace", CmdSetMSCTrace, false, coded<xCmdSetMscTrace, CmdSetMSCTrace>},
    {"Reset-MSC-Trace", CmdResetMSCTrace, false, coded<xCmdSetMscTrace, CmdResetMSCTrace>},
    {"List-MSC-Trace-Values", CmdListMSCTraceValues, false, plain<listMscTraceValues>},
    {"Start-Interactive-MSC-Log", CmdStartInteractiveMSCLog, true, plain<xCmdStartInteractiveMscLog>},
    {"Start-Batch-MSC-Log", CmdStartBatchMSCLog, false, withToken<xCmdStartBatchMscLog>},
    {"Stop-MSC-Log", CmdStopMSCLog, false, plain<xCmdStopMscLog>},
    {"List-MSC-Log", CmdListMSCLog, false, plain<xCmdListMscLog>},
    {"Define-MSC-Trace-Channels", CmdDefineMSCTraceChannels, false, plain<xCmdDefineMscTraceChannels>},
    {"Go", CmdGo, false, run<xCmdGo>},
    {"Go-Forever", CmdGoForever, false, run<xCmdGoForever>},
    {"Proceed-Until", CmdProceedUntil, false, run<xCmdProceedUntil>},
    {"Proceed-To-Timer", CmdProceedToTimer, false, run<xCmdProceedToTimer>},
    {"Next-Transition", CmdNextTransition, false, run<xCmdNextTransition>},
    {"Next-Visible-Transition", CmdNextVisibleTransition, false, run<xCmdNextVisibleTransition>},
    {"Next-Symbol", CmdNextSymbol, false, run<xCmdNextSymbol>},
    {"Next-Statement", CmdNextStatement, false, run<xCmdNextStatement>},
    {"Step-Symbol", CmdStepSymbol, false, run<xCmdStepSymbol>},
    {"Step-Statement", CmdStepStatement, false, run<xCmdStepStatement>},
    {"Finish", CmdFinish, false, run<xCmdFinish>},
    {"Rearrange-Ready-Queue", CmdRearrangeReadyQueue, false, plain<xCmdRearrangeReadyQueue>},
    {"Now", CmdNow, false, plain<xCmdNow>},
    {"Scope", CmdScope, false, plain<showScope>},
    {"Set-Scope", CmdSetScope, false, plain<xCmdSetScope>},
    {"Stack", CmdStack, false, plain<xCmdStack>},
    {"Up", CmdUp, false, plain<xCmdUp>},
    {"Down", CmdDown, false, plain<xCmdDown>},
    {"List-Ready-Queue", CmdListReadyQueue, false, plain<xCmdListReadyQueue>},
    {"List-Timer", CmdListTimer, false, plain<xCmdListTimer>},
    {"List-Process", CmdListProcess, false, plain<xCmdListProcess>},
    {"List-Input-Port", CmdListInputPort, false, withToken<xCmdListInputPort>},
    {"Examine-PId", CmdExaminePId, false, withToken<xCmdExaminePId>},
    {"Examine-Variable", CmdExamineVariable, false, withToken<xCmdExamineVariable>},
    {"Display-Array-With-Index", CmdDisplayArrayWithIndex, false, plain<xCmdDisplayArrayWithIndex>},
    {"Examine-Signal-Instance", CmdExamineSignalInstance, false, plain<xCmdExamineSignalInstance>},
    {"Examine-Timer-Instance", CmdExamineTimerInstance, false, plain<xCmdExamineTimerInstance>},
    {"Print-Paths", CmdPrintPaths, false, plain<xCmdPrintPaths>},
    {"SymbolTable", CmdSymbolTable, false, plain<xCmdSymbolTable>},
    {"ASN1-Value-Notation", CmdASN1ValueNotation, false, plain<xCmdAsn1ValueNotation>},
    {"SDL-Value-Notation", CmdSDLValueNotation, false, plain<xCmdSdlValueNotation>},
    {"REF-Address-Notation", CmdREFAddressNotation, false, plain<xCmdRefAddressNotation>},
    {"REF-Value-Notation", CmdREFValueNotation, false, plain<xCmdRefValueNotation>},
    {"REF-Deref-Value-Notation", CmdREFDerefValueNotation, false, plain<xCmdRefDerefValueNotation>},
    {"Define-Integer-Output-Mode", CmdDefineIntegerOutputMode, false, plain<xCmdDefineIntegerOutputMode>},
    {"Detailed-Exa-Var", CmdDetailedExaVar, false, plain<xCmdDetailedExaVar>},
    {"Breakpoint-Transition", CmdBreakpointTransition, false, plain<xCmdBreakpointTransition>},
    {"Breakpoint-Output", CmdBreakpointOutput, false, plain<xCmdBreakpointOutput>},
    {"Breakpoint-Variable", CmdBreakpointVariable, false, withToken<xCmdBreakpointVariable>},
    {"Breakpoint-At", CmdBreakpointAt, false, withToken<xCmdBreakpointAt>},
    {"Remove-Breakpoint", CmdRemoveBreakpoint, false, plain<xCmdRemoveBreakpoint>},
    {"Remove-All-Breakpoints", CmdRemoveAllBreakpoints, false, plain<xCmdRemoveAllBreakpoints>},
    {"List-Breakpoints", CmdListBreakpoints, false, plain<xCmdListBreakpoints>},
    {"Save-Breakpoints", CmdSaveBreakpoints, false, withToken<xCmdSaveBreakpoints>},
    {"Show-Breakpoint", CmdShowBreakpoint, false, plain<xCmdShowBreakpoint>},
    {"Remove-At", CmdRemoveAt, false, withToken<xCmdRemoveAt>},
    {"Output-To", CmdOutputTo, false, coded<xCmdOutputTo, CmdOutputTo>},
    {"Output-Via", CmdOutputVia, false, plain<xCmdOutputVia>},
    {"Output-None", CmdOutputNone, false, plain<xCmdOutputNone>},
    {"Output-From-Env", CmdOutputFromEnv, false, withToken<xCmdOutputFromEnv>},
    {"Start-SDL-Env", CmdStartEnv, true, plain<xCmdStartEnv>},
    {"Stop-SDL-Env", CmdStopEnv, true, plain<xCmdStopEnv>},
    {"Call-SDL-Env", CmdCallEnv, true, plain<xCmdCallEnv>},
    {"Start-KMT-Env", CmdStartEnv, true, plain<xCmdStartEnv>},
    {"Stop-KMT-Env", CmdStopEnv, true, plain<xCmdStopEnv>},
    {"Call-KMT-Env", CmdCallEnv, true, plain<xCmdCallEnv>},
    {"Start-KOVA-Com", CmdStartKOVACom, true, plain<xCmdStartKovaCom>},
    {"Stop-KOVA-Com", CmdStopKOVACom, true, plain<xCmdStopKovaCom>},
    {"KOVA-Channel", CmdKOVAChannel, true, plain<xCmdKovaChannel>},
    {"Start-UI", CmdStartUI, true, plain<xCmdStartUI>},
    {"Signal-Log", CmdSignalLog, false, plain<xCmdSignalLog>},
    {"Close-Signal-Log", CmdCloseSignalLog, false, plain<xCmdCloseSignalLog>},
    {"List-Signal-Log", CmdListSignalLog, false, plain<xCmdListSignalLog>},
    {"Log-On", CmdLogOn, false, withToken<xCmdLogOn>},
    {"Log-Off", CmdLogOff, false, plain<xCmdLogOff>},
    {"Command-Log-On", CmdCommandLogOn, false, withToken<xCmdCommandLogOn>},
    {"Command-Log-Off", CmdCommandLogOff, false, plain<xCmdCommandLogOff>},
    {"Output-Internal", CmdOutputInternal, false, coded<xCmdOutputTo, CmdOutputInternal>},
    {"Nextstate", CmdNextstate, false, plain<xCmdNextstate>},
    {"Create", CmdCreate, false, plain<xCmdCreate>},
    {"Stop", CmdStop, false, plain<xCmdStop>},
    {"Set-Timer", CmdSetTimer, false, plain<xCmdSetTimer>},
    {"Reset-Timer", CmdResetTimer, false, plain<xCmdResetTimer>},
    {"Assign-Value", CmdAssignValue, false, withToken<xCmdAssignValue>},
    {"Remove-Signal-Instance", CmdRemoveSignalInstance, false, plain<xCmdRemoveSignalInstance>},
    {"Rearrange-Input-Port", CmdRearrangeInputPort, false, plain<xCmdRearrangeInputPort>},
    {"Start-Viewdeck", CmdStartViewdeck, true, plain<xCmdStartViewdeck>},
    {"Define-Continue-Mode", CmdDefineContinueMode, false, plain<xCmdDefineContinueMode>},
    {"Connect-To-Editor", CmdConnectToEditor, true, plain<xCmdConnectToEditor>},
    {"Disconnect-Editor", CmdDisconnectEditor, true, plain<xCmdDisconnectEditor>},
    {"Cd", CmdCd, false, withToken<xCmdCd>},
    {"List-Delay", CmdListDelay, false, plain<xCmdListDelay>},
    {"Define-Delay", CmdDefineDelay, false, withToken<xCmdDefineDelay>},
    {"Save-Delay", CmdSaveDelay, false, withToken<xCmdSaveDelay>},
    {"Define-At-Delay", CmdDefineAtDelay, false, withToken<xCmdDefineAtDelay>},
    {"Remove-Delay", CmdRemoveDelay, false, withToken<xCmdRemoveDelay>},
    {"Performance-Simulation", CmdPerformanceSimulation, false, plain<xCmdPerformanceSimulation>},
    {"Save-State", CmdSaveState, false, withToken<xCmdSaveState>},
    {"Restore-State", CmdRestoreState, false, withToken<xCmdRestoreState>},
    {"xSet", CmdXSet, false, xSetDuringRestore},
};
// Adding or removing a row stops the build until xCommandNameCount in the header is changed with
// it.
static_assert(sizeof kCommands / sizeof kCommands[0] == xCommandNameCount);

// Runs at compile time for the check below. With 18 bus rows among 118, a simulator without the
// Relayhub gets a list of 100 commands.
constexpr int countBusCommands() {
    int count = 0;
    for (const CommandEntry& entry : kCommands) count += entry.BusOnly ? 1 : 0;
    return count;
}
static_assert(countBusCommands() == xBusCommandNameCount);

// The links start out NULL, and an empty FirstChild is what tells xBuildCommandTable that the list
// is not built yet. The root is a plain SymbolNode without a code, so it must not be cast to
// CommandNode.
SymbolNode commandTableRoot = {xMonitorCommandEC, nullptr, nullptr, nullptr, "CommandTable"};

// The command nodes live for the whole run; a deque keeps their addresses.
std::deque<CommandNode>& commandNodes() {
    // Being local to the function, the deque is constructed at the first call, whatever the order
    // in which other static objects are set up.
    static std::deque<CommandNode> nodes;
    return nodes;
}

// Searches the rows in table order and returns the first with this code. NULL means that no row
// has it, which can happen for a node added through xAddCommand with a code outside the table.
const CommandEntry* entryOf(i32 code) {
    for (const CommandEntry& entry : kCommands) {
        if (entry.Code == code) return &entry;
    }
    return nullptr;
}

// Goes through the root's direct children and prints those that xMatchName rates 1, an
// abbreviation. As it walks the built list and not the table, bus commands that were left out are
// not suggested.
void listAbbreviated(const std::string& text, const SymbolNode* root) {
    xPrintString("Command was ambiguous, it might be an abbreviation of :\n");
    for (const SymbolNode* node = root->FirstChild; node != nullptr; node = node->NextSibling) {
        if (xMatchName(text.c_str(), node->Name) == 1) xPrintf("%s ", node->Name);
    }
    xPrintString("\n");
}

}  // namespace

// Makes the node inside the deque and then hangs it on the end of the sibling chain. Appending at
// the tail keeps the list in the order of the calls, which the "?" listing depends on. Names are
// not checked for duplicates.
void xAddCommand(const char* name, CommandCode code) {
    CommandNode& node = commandNodes().emplace_back();
    node.Kind = xMonitorCommandEC;
    node.FirstChild = nullptr;
    node.NextSibling = nullptr;
    node.Parent = &commandTableRoot;
    node.Name = name;
    node.Code = code;
    // Link points at the pointer to be filled, so an empty list needs no case of its own: the
    // first node goes straight into FirstChild, later ones into the last node's NextSibling.
    SymbolNode** link = &commandTableRoot.FirstChild;
    while (*link != nullptr) link = &(*link)->NextSibling;
    *link = &node;
}

void xBuildCommandTable() {
    // Set before the early return, so that a repeated call still leaves the run state pointing at
    // the root.
    MonitorRun.CommandTableRoot = &commandTableRoot;
    // A second pass would append every command again, and each name would then be in the list
    // twice.
    if (commandTableRoot.FirstChild != nullptr) return;
    for (const CommandEntry& entry : kCommands) {
        // The connection is looked at once, while the list is built, so HubLink has to be set up
        // before this call.
        if (!entry.BusOnly || HubLink.Connected) xAddCommand(entry.Name, entry.Code);
    }
}

// Resolves a command word by the general name search, limited to command nodes by xCommandMask. On
// NULL nothing has been run, and the monitor loop skips the rest of the line.
CommandNode* xLookupCommand(const std::string& text, MonitorTokenCode token, SymbolNode* root) {
    // "@" is a command name with a token code of its own, so it has to be let through beside
    // ordinary names.
    if (token != xTokName && token != xTokAt) return nullptr;
    SymbolNode* node = nullptr;
    int status = xNameNotFound;
    xFindNameInTree(text.c_str(), root, xCommandMask, &node, &status, nullptr);
    // The cast holds because the nodes under the command root are all made as CommandNode by
    // xAddCommand; another root must keep to this too.
    if (status == xNameFound) return static_cast<CommandNode*>(node);
    if (status == xNameAmbiguous) {
        listAbbreviated(text, root);
    } else {
        xPrintf("Command was not found: %s\n", text.c_str());
    }
    return nullptr;
}

// Goes from the node's code to its table row and runs the handler there. The two refusals print a
// message and fall through to kContinue, so the monitor goes on reading commands.
CommandOutcome xExecuteCommand(const CommandNode* command, std::string& typed) {
    const CommandEntry* const entry = entryOf(command->Code);
    if (entry == nullptr) {
        xPrintString("Illegal command\n");
    } else if (entry->Handler == nullptr) {
        xPrintString("Command not implemented in this version.\n");
    } else {
        // The outcome is kept while xPortsMayHaveChanged is called, so that this happens after
        // every handler that returns, whether the monitor stays or leaves.
        const CommandOutcome outcome = entry->Handler(typed);
        xPortsMayHaveChanged();
        return outcome;
    }
    return kContinue;
}
