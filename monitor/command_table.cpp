/*
 * Keeps the table of monitor command names and codes, turns it into a tree of nodes that typed
 * text can be looked up in, and dispatches the command that was found. xBuildCommandTable fills
 * the tree under one shared root through xAddCommand, leaving out bus-only entries when there is
 * no Relayhub connection. xLookupCommand then maps a token to a node or reports why it cannot, and
 * xExecuteCommand passes that node's code to the command groups in turn before trying its own
 * switch. The tree must be built before the first lookup, and its nodes are never removed.
 */
#include "monitor/command_table.h"

#include <deque>

#include "monitor/answers.h"
#include "monitor/breakpoints.h"
#include "monitor/monitor.h"
#include "monitor/monitor_io.h"
#include "monitor/msc_commands.h"
#include "monitor/names.h"
#include "monitor/process_commands.h"
#include "monitor/queue_commands.h"
#include "monitor/run_commands.h"
#include "monitor/state_file.h"
#include "monitor/trace_commands.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/value_writer.h"
#include "toolbus/hub.h"

namespace {

// Pairs one typed name with the code it runs. Codes need not be unique: Start-SDL-Env and
// Start-KMT-Env both carry CmdStartEnv, so two names can reach the same handler.
struct CommandEntry {
    const char* Name;
    CommandCode Code;
    bool BusOnly;  // exists only while the simulator is connected to the Relayhub
};

// The command table, in the order in which "?" lists it.
constexpr CommandEntry kCommands[] = {
    {"Help", CmdHelp, false},
    {"News", CmdNews, false},
    {"Exit", CmdExit, false},
    {"Quit", CmdQuit, false},
    {"Show-Versions", CmdShowVersions, false},
    {"Include-File", CmdIncludeFile, false},
    {"@", CmdKeyPolling, false},
    {"Print-Coverage-Table", CmdPrintCoverageTable, false},
    {"Clear-Coverage-Table", CmdClearCoverageTable, false},
    {"Show-Coverage-Viewer", CmdShowCoverageViewer, true},
    {"Set-Trace", CmdSetTrace, false},
    {"Reset-Trace", CmdResetTrace, false},
    {"List-Trace-Values", CmdListTraceValues, false},
    {"Set-GR-Trace", CmdSetGRTrace, true},
    {"Reset-GR-Trace", CmdResetGRTrace, true},
    {"List-GR-Trace-Values", CmdListGRTraceValues, true},
    {"Show-Next-Symbol", CmdShowNextSymbol, false},
    {"Show-Previous-Symbol", CmdShowPreviousSymbol, false},
    {"Show-C-Line-Number", CmdShowCLineNumber, false},
    {"GR-Conversion", CmdGRConversion, false},
    {"Set-MSC-Trace", CmdSetMSCTrace, false},
    {"Reset-MSC-Trace", CmdResetMSCTrace, false},
    {"List-MSC-Trace-Values", CmdListMSCTraceValues, false},
    {"Start-Interactive-MSC-Log", CmdStartInteractiveMSCLog, true},
    {"Start-Batch-MSC-Log", CmdStartBatchMSCLog, false},
    {"Stop-MSC-Log", CmdStopMSCLog, false},
    {"List-MSC-Log", CmdListMSCLog, false},
    {"Define-MSC-Trace-Channels", CmdDefineMSCTraceChannels, false},
    {"Go", CmdGo, false},
    {"Go-Forever", CmdGoForever, false},
    {"Proceed-Until", CmdProceedUntil, false},
    {"Proceed-To-Timer", CmdProceedToTimer, false},
    {"Next-Transition", CmdNextTransition, false},
    {"Next-Visible-Transition", CmdNextVisibleTransition, false},
    {"Next-Symbol", CmdNextSymbol, false},
    {"Next-Statement", CmdNextStatement, false},
    {"Step-Symbol", CmdStepSymbol, false},
    {"Step-Statement", CmdStepStatement, false},
    {"Finish", CmdFinish, false},
    {"Rearrange-Ready-Queue", CmdRearrangeReadyQueue, false},
    {"Now", CmdNow, false},
    {"Scope", CmdScope, false},
    {"Set-Scope", CmdSetScope, false},
    {"Stack", CmdStack, false},
    {"Up", CmdUp, false},
    {"Down", CmdDown, false},
    {"List-Ready-Queue", CmdListReadyQueue, false},
    {"List-Timer", CmdListTimer, false},
    {"List-Process", CmdListProcess, false},
    {"List-Input-Port", CmdListInputPort, false},
    {"Examine-PId", CmdExaminePId, false},
    {"Examine-Variable", CmdExamineVariable, false},
    {"Display-Array-With-Index", CmdDisplayArrayWithIndex, false},
    {"Examine-Signal-Instance", CmdExamineSignalInstance, false},
    {"Examine-Timer-Instance", CmdExamineTimerInstance, false},
    {"Print-Paths", CmdPrintPaths, false},
    {"SymbolTable", CmdSymbolTable, false},
    {"ASN1-Value-Notation", CmdASN1ValueNotation, false},
    {"SDL-Value-Notation", CmdSDLValueNotation, false},
    {"REF-Address-Notation", CmdREFAddressNotation, false},
    {"REF-Value-Notation", CmdREFValueNotation, false},
    {"REF-Deref-Value-Notation", CmdREFDerefValueNotation, false},
    {"Define-Integer-Output-Mode", CmdDefineIntegerOutputMode, false},
    {"Detailed-Exa-Var", CmdDetailedExaVar, false},
    {"Breakpoint-Transition", CmdBreakpointTransition, false},
    {"Breakpoint-Output", CmdBreakpointOutput, false},
    {"Breakpoint-Variable", CmdBreakpointVariable, false},
    {"Breakpoint-At", CmdBreakpointAt, false},
    {"Remove-Breakpoint", CmdRemoveBreakpoint, false},
    {"Remove-All-Breakpoints", CmdRemoveAllBreakpoints, false},
    {"List-Breakpoints", CmdListBreakpoints, false},
    {"Save-Breakpoints", CmdSaveBreakpoints, false},
    {"Show-Breakpoint", CmdShowBreakpoint, false},
    {"Remove-At", CmdRemoveAt, false},
    {"Output-To", CmdOutputTo, false},
    {"Output-Via", CmdOutputVia, false},
    {"Output-None", CmdOutputNone, false},
    {"Output-From-Env", CmdOutputFromEnv, false},
    {"Start-SDL-Env", CmdStartEnv, true},
    {"Stop-SDL-Env", CmdStopEnv, true},
    {"Call-SDL-Env", CmdCallEnv, true},
    {"Start-KMT-Env", CmdStartEnv, true},
    {"Stop-KMT-Env", CmdStopEnv, true},
    {"Call-KMT-Env", CmdCallEnv, true},
    {"Start-KOVA-Com", CmdStartKOVACom, true},
    {"Stop-KOVA-Com", CmdStopKOVACom, true},
    {"KOVA-Channel", CmdKOVAChannel, true},
    {"Start-UI", CmdStartUI, true},
    {"Signal-Log", CmdSignalLog, false},
    {"Close-Signal-Log", CmdCloseSignalLog, false},
    {"List-Signal-Log", CmdListSignalLog, false},
    {"Log-On", CmdLogOn, false},
    {"Log-Off", CmdLogOff, false},
    {"Command-Log-On", CmdCommandLogOn, false},
    {"Command-Log-Off", CmdCommandLogOff, false},
    {"Output-Internal", CmdOutputInternal, false},
    {"Nextstate", CmdNextstate, false},
    {"Create", CmdCreate, false},
    {"Stop", CmdStop, false},
    {"Set-Timer", CmdSetTimer, false},
    {"Reset-Timer", CmdResetTimer, false},
    {"Assign-Value", CmdAssignValue, false},
    {"Remove-Signal-Instance", CmdRemoveSignalInstance, false},
    {"Rearrange-Input-Port", CmdRearrangeInputPort, false},
    {"Start-Viewdeck", CmdStartViewdeck, true},
    {"Define-Continue-Mode", CmdDefineContinueMode, false},
    {"Connect-To-Editor", CmdConnectToEditor, true},
    {"Disconnect-Editor", CmdDisconnectEditor, true},
    {"Cd", CmdCd, false},
    {"List-Delay", CmdListDelay, false},
    {"Define-Delay", CmdDefineDelay, false},
    {"Save-Delay", CmdSaveDelay, false},
    {"Define-At-Delay", CmdDefineAtDelay, false},
    {"Remove-Delay", CmdRemoveDelay, false},
    {"Performance-Simulation", CmdPerformanceSimulation, false},
    {"Save-State", CmdSaveState, false},
    {"Restore-State", CmdRestoreState, false},
    {"xSet", CmdXSet, false},
};
// Ties the table to the declared name count, so adding or deleting an entry fails to compile until
// xCommandNameCount is changed too. Names are counted, not codes, so an alias adds one.
static_assert(sizeof kCommands / sizeof kCommands[0] == xCommandNameCount);

// Evaluated by the compiler for the check below. Aliases count separately here as well: the
// SDL-Env and KMT-Env entries share three codes but contribute six to the total of 18.
constexpr int countBusCommands() {
    int count = 0;
    for (const CommandEntry& entry : kCommands) count += entry.BusOnly ? 1 : 0;
    return count;
}
// Changing a BusOnly flag, or adding an entry that has it set, requires a matching change to
// xBusCommandNameCount.
static_assert(countBusCommands() == xBusCommandNameCount);

// Head of the command list; the commands hang below it as one flat chain of siblings. Its
// FirstChild stays null until the first xAddCommand, and xBuildCommandTable reads that as "not
// built yet".
SymbolNode commandTableRoot = {xMonitorCommandEC, nullptr, nullptr, nullptr, "CommandTable"};

// The command nodes live for the whole run; a deque keeps their addresses.
std::deque<CommandNode>& commandNodes() {
    // Nodes may only be appended. The tree holds raw pointers into this container, so erasing or
    // inserting in the middle would leave links dangling.
    static std::deque<CommandNode> nodes;
    return nodes;
}

// Scans the whole table whatever the connection state, so a bus-only code counts as known even
// when its name was not added to the tree.
bool isCommandCode(i32 code) {
    for (const CommandEntry& entry : kCommands) {
        if (entry.Code == code) return true;
    }
    return false;
}

// Prints the direct children of root that the text abbreviates. xMatchName returns 1 for an
// abbreviation and 2 for a name typed in full, so only the value 1 is listed.
void listAbbreviated(const std::string& text, const SymbolNode* root) {
    xPrintString("Command was ambiguous, it might be an abbreviation of :\n");
    for (const SymbolNode* node = root->FirstChild; node != nullptr; node = node->NextSibling) {
        if (xMatchName(text.c_str(), node->Name) == 1) xPrintf("%s ", node->Name);
    }
    xPrintString("\n");
}

// Exit and Quit typed in full end the simulator at once; an abbreviation asks first.
CommandOutcome exitSimulator(const std::string& typed) {
    // Both names are tested because CmdExit and CmdQuit share this function. "Quit" gives 2 on the
    // first test and skips the question; "Qui" gives 2 on neither and has to be confirmed.
    const bool full = xMatchName(typed.c_str(), "Quit") == 2 || xMatchName(typed.c_str(), "Exit") == 2;
    if (!full && !xAskYesNo("Do you really want to exit program : ")) return CommandOutcome::Continue;
    xPrintString("Simulation terminated\n");
    // Has to come before xExitSimulator, since nothing after that call runs. A zero ViewdeckPid
    // means there is nobody to notify.
    if (HubLink.ViewdeckPid != 0) xHubViewdeckCommandDone();
    // Must not return: no outcome is produced after it, so coming back would run off the end of a
    // non-void function.
    xExitSimulator();
}

void showVersions() {
    xPrintf("%s\n", xGeneratedBanner);
    xPrintf("%s\n", xHubLibraryVersion);
}

}  // namespace

// Appends at the tail, so the order of calls becomes the order of the sibling chain. Duplicate
// names are not checked for.
void xAddCommand(const char* name, CommandCode code) {
    CommandNode& node = commandNodes().emplace_back();
    node.Kind = xMonitorCommandEC;
    node.FirstChild = nullptr;
    node.NextSibling = nullptr;
    node.Parent = &commandTableRoot;
    node.Name = name;
    node.Code = code;
    // Walks the link slots rather than the nodes, so an empty list needs no special case: the slot
    // is then FirstChild itself, otherwise the NextSibling of the last node.
    SymbolNode** link = &commandTableRoot.FirstChild;
    while (*link != nullptr) link = &(*link)->NextSibling;
    *link = &node;
}

void xBuildCommandTable() {
    CommandTableRoot = &commandTableRoot;
    // Makes repeated calls harmless by not adding the entries twice. Any existing child triggers
    // it, so extra commands must be added after the first build, or the built-in ones are left
    // out.
    if (commandTableRoot.FirstChild != nullptr) return;
    for (const CommandEntry& entry : kCommands) {
        // The connection is tested only during the first build. Connecting or disconnecting later
        // neither adds nor removes bus-only names.
        if (!entry.BusOnly || HubLink.Connected) xAddCommand(entry.Name, entry.Code);
    }
}

// Returns null on failure. An ambiguous or unknown name has been reported to the user by then, but
// a token of another kind is turned down silently, leaving any message to the caller.
CommandNode* xLookupCommand(const std::string& text, MonitorTokenCode token, SymbolNode* root) {
    if (token != xTokName && token != xTokAt) return nullptr;
    SymbolNode* node = nullptr;
    int status = xNameNotFound;
    xFindNameInTree(text.c_str(), root, xCommandMask, &node, &status, nullptr);
    // The downcast relies on root being a command tree, whose children xAddCommand creates as
    // CommandNode objects. Passing another symbol tree would break it.
    if (status == xNameFound) return static_cast<CommandNode*>(node);
    if (status == xNameAmbiguous) {
        listAbbreviated(text, root);
    } else {
        xPrintf("Command was not found: %s\n", text.c_str());
    }
    return nullptr;
}

// Each group handler returns true when it has dealt with the code, which ends the dispatch. Only
// the run commands can yield an outcome other than Continue. The command pointer is dereferenced
// unchecked, so a null from xLookupCommand must be filtered out first.
CommandOutcome xExecuteCommand(const CommandNode* command, std::string& typed) {
    // The outcome is meaningful only when the call returns true; otherwise it is dropped and the
    // next group is tried.
    if (CommandOutcome outcome{}; xExecuteRunCommand(command->Code, &outcome)) return outcome;
    if (xExecuteTraceCommand(command->Code) || xExecuteQueueCommand(command->Code)) return CommandOutcome::Continue;
    if (xExecuteMscLogCommand(command->Code, typed)) return CommandOutcome::Continue;
    if (xExecuteBreakpointCommand(command->Code, typed)) return CommandOutcome::Continue;
    if (xExecuteInspectCommand(command->Code, typed)) return CommandOutcome::Continue;
    switch (command->Code) {
        case CmdExit:
        case CmdQuit: return exitSimulator(typed);
        case CmdShowVersions: showVersions(); break;
        case CmdIncludeFile: xCmdIncludeFile(typed); break;
        case CmdLogOn: xCmdLogOn(typed); break;
        case CmdLogOff: xCmdLogOff(); break;
        case CmdCommandLogOn: xCmdCommandLogOn(typed); break;
        case CmdCommandLogOff: xCmdCommandLogOff(); break;
        case CmdSaveState: xCmdSaveState(typed); break;
        case CmdRestoreState: xCmdRestoreState(typed); break;
        case CmdXSet:
            // Outside a restore, xSet prints the refusal and xCmdXSet is not called.
            if (xRestoringStateFile()) {
                xCmdXSet(typed);
            } else {
                xPrintString("Command only allowed when doing Restore-State\n");
            }
            break;
        default:
            // Reached when no group and no case took the code. A code from kCommands is reported
            // as not implemented, while one that entered the tree only through xAddCommand is
            // called illegal.
            xPrintString(isCommandCode(command->Code) ? "Command not implemented in this version.\n"
                                                      : "Illegal command\n");
            break;
    }
    return CommandOutcome::Continue;
}
