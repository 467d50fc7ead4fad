// The monitor turn.
#include "monitor/interpreter/monitor.h"

#include <cstdio>
#include <string>

#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "monitor/interpreter/command_table.h"
#include "monitor/scope/running_unit.h"
#include "monitor/scope/scope.h"
#include "monitor/state/state_file.h"
#include "monitor/trace/breakpoints.h"
#include "monitor/trace/delays.h"
#include "monitor/trace/step_control.h"
#include "monitor/trace/text_trace.h"
#include "runtime/input/lexer.h"
#include "runtime/kernel/kernel.h"
#include "runtime/kernel/sdl_time.h"
#include "runtime/values/value_writer.h"
#include "toolbus/hub.h"

namespace {

constexpr const char* kStartupFile = "siminit.com";

// This monitor entry was caused by a user interrupt (cleared at the first
// prompt outside command files).
bool interruptedEntry = false;

bool viewdeckAttached() { return HubLink.ViewdeckPid != 0; }

// The first ready instance when it is about to start a transition (not
// suspended in the middle of one).
ProcessInstance* instanceBeforeTransition() {
    ProcessInstance* const first = xFirstReady();
    return first != nullptr && !first->InTransition ? first : nullptr;
}

// The symbol at which the instance's innermost level starts its transition.
i32 startSymbol(const ProcessInstance* instance) {
    if (const ServiceInstance* service = instance->ActiveSrv; service != nullptr) {
        return service->ProcedureStack != nullptr ? service->ProcedureStack->RestartAddress : service->RestartAddress;
    }
    return instance->ProcedureStack != nullptr ? instance->ProcedureStack->RestartAddress : instance->RestartAddress;
}

void takeInterrupt() {
    MonitorRun.StopRequested = 1;
    MonitorRun.Interrupt = 0;
    interruptedEntry = true;
    if (MonitorRun.ContinueMode) {
        MonitorRun.ContinueResume = 1;
    } else {
        xPrintString("\nExecution interrupted by user\n");
    }
    if (xReadingIncludeFile() && !MonitorRun.DecisionBreak) xAbandonIncludeFiles();
    if (ProcessInstance* first = xFirstReady(); first != nullptr) xPrintInstanceInfo(first, "");
}

// Decides whether the monitor stops on this scheduler turn.
bool mustStop() {
    if (!MonitorRun.Interrupt && MonitorRun.KeyPolling && xKeyboardInterrupt()) MonitorRun.Interrupt = 1;
    if (MonitorRun.Interrupt) takeInterrupt();
    const bool readyEmpty = xFirstReady() == nullptr;
    TimerRec* const timer = xFirstTimer();
    if (MonitorRun.ProceedMode == ProceedModeCode::None && !MonitorRun.GoForever && readyEmpty && timer == nullptr)
        MonitorRun.StopRequested = 1;
    if (MonitorRun.ProceedMode == ProceedModeCode::Until && xLessEqualTime(StepControl.ProceedUntil, xQueues.Now)) {
        MonitorRun.StopRequested = 1;
        StepControl.ProceedUntil = MaxTime;
        MonitorRun.ProceedMode = ProceedModeCode::None;
    }
    if (MonitorRun.ProceedMode == ProceedModeCode::ToTimer && readyEmpty && timer != nullptr) {
        xQueues.Now = timer->Expiry;
        MonitorRun.StopRequested = 1;
        MonitorRun.ProceedMode = ProceedModeCode::None;
    }
    if (ErrorStop) {
        ErrorStop = 0;
        MonitorRun.StopRequested = 1;
    }
    // A breakpoint list is scanned only when it holds a breakpoint.
    if (ProcessInstance* first = instanceBeforeTransition(); first != nullptr) {
        if (!BreakpointLists.TransitionBreakpoints.empty() && xCheckTransitionBreakpoints(first)) {
            MonitorRun.StopRequested = 1;
            xPrintInstanceInfo(first, "");
        }
        if (!BreakpointLists.AtBreakpoints.empty() && xCheckGraphicalBreakpoints(first, startSymbol(first)))
            MonitorRun.StopRequested = 1;
    }
    return MonitorRun.StopRequested == 1;
}

// Charges the delay of the symbol at which the next transition starts (there
// are delays only in performance simulation).
void delayStartSymbol() {
    if (PerformanceSimulationOn && instanceBeforeTransition() != nullptr) xDelaySymbol(-1);
}

void firstStop() {
    const SystemNode* const system = xSystemNode(nullptr);
    MonitorRun.SystemName = system != nullptr && system->Name != nullptr ? system->Name : "";
    xPrintf("\nWelcome to the DUR EZUVUZERE. Simulating system %s.\n", MonitorRun.SystemName.c_str());
    MonitorRun.EntryState = MonitorEntryState::Welcomed;
    if (MonitorRun.CommandTableRoot == nullptr) xBuildCommandTable();
    if (viewdeckAttached()) {
        const std::string directory = xHubGetSourceDirectory();
        if (!directory.empty()) xSetCurrentDir(directory.c_str());
    }
    xHubGrConvInit();
    if (std::FILE* file = xOpenCommandFile(kStartupFile, true); file != nullptr) xPushIncludeFile(file, {});
}

void endRunModes() {
    StepControl.ProceedUntil = MaxTime;
    MonitorRun.ProceedMode = ProceedModeCode::None;
    MonitorRun.GoForever = 0;
    xClearStepCounters();
    MonitorRun.NextVisible = 0;
}

void sendCapturedOutput() {
    if (!UiCapture.Active) return;
    xHubSendOutputReply(UiCapture.ReplyTo, UiCapture.Text.c_str());
    UiCapture.Active = 0;
}

// The prompt, and what the front end is told, when the command line is used up.
void prompt() {
    const bool interruptingLine = interruptedEntry && !MonitorRun.DecisionBreak;
    if (!viewdeckAttached()) {
        xPrintString("\nCommand : ");
    } else if (!interruptingLine) {
        xPrintString("\nCommand :");
        xPrintString(" ");
    }
    if (xReadingIncludeFile()) return;
    if (MonitorRun.EntryState == MonitorEntryState::Welcomed) {
        if (viewdeckAttached()) xHubViewdeckPrompt();
        MonitorRun.EntryState = MonitorEntryState::Prompted;
    } else if (interruptingLine) {
        interruptedEntry = false;
    } else if (HubLink.Connected && viewdeckAttached()) {
        if (MonitorRun.DecisionBreak) {
            MonitorRun.DecisionBreak = 0;
            interruptedEntry = false;
        }
        xHubViewdeckCommandDone();
        xHubViewdeckPrompt();
    } else if (MonitorRun.DecisionBreak) {
        // Without a front end the break at a decision prompt ends here too, so
        // that later interrupts abandon command files again.
        MonitorRun.DecisionBreak = 0;
        interruptedEntry = false;
    }
}

// Reads the command word; "?" asks for it and "? ?" lists every command.
MonitorTokenCode readCommandWord(std::string& text) {
    MonitorTokenCode token = xMonNextToken(text);
    if (token != xTokQuestion) return token;
    token = xMonNextToken(text);
    if (token != xTokQuestion && token != xTokEndOfLine) return token;
    if (token == xTokQuestion) xMonSkipLine();
    xPrintString("Enter a command : ");
    token = xMonNextToken(text);
    if (token != xTokQuestion) return token;
    xMonSkipLine();
    xListCandidateNames(xCommandMask, MonitorRun.CommandTableRoot, nullptr);
    xPrintString(": ");
    return xMonNextToken(text);
}

// Passes over the rest of the command, up to and including the next ";" or the
// end of the line.
void skipToNextCommand() {
    while (!xCommandLineUsedUp()) {
        const int c = xMonGetChar();
        if (c == ';' || c == '\n' || c == -1) return;
    }
}

void skipRestOfLine() {
    if (!xCommandLineUsedUp()) xMonSkipLine();
}

void commandLoop() {
    std::string text;
    for (;;) {
        sendCapturedOutput();
        if (xCommandLineUsedUp()) {
            prompt();
            if (!xReadingIncludeFile()) xWaitForBrokerInput();
        }
        const MonitorTokenCode token = readCommandWord(text);
        const bool empty = token == xTokEndOfLine || token == xTokEndOfInput;
        bool leave = false;
        if (MonitorRun.ContinueResume) {
            MonitorRun.ContinueResume = 0;
            if (!empty) {
                leave = true;
                MonitorRun.StopRequested = 0;
            }
        }
        if (empty) continue;
        const CommandNode* const command = xLookupCommand(text, token, MonitorRun.CommandTableRoot);
        if (command == nullptr) {
            skipRestOfLine();
            if (leave) return;
            continue;
        }
        const CommandOutcome outcome = xExecuteCommand(command, text);
        // The rest of the line after this command stays for the next command,
        // also when a run command lets the simulation go on first.
        skipToNextCommand();
        if (outcome == CommandOutcome::Leave) return;
        sendCapturedOutput();
        if (leave) return;
    }
}

// The monitor stops: it reads and executes commands until one lets the
// simulation go on. Rare beside the turns on which it does not stop, so it is
// kept out of the scheduler's way.
[[gnu::cold]] void stopForCommands() {
    if (MonitorRun.EntryState == MonitorEntryState::BeforeFirstStop) firstStop();
    MonitorRun.MonitorNow = xQueues.Now;
    if (!MonitorRun.ContinueResume) endRunModes();
    MonitorRun.InMonitor = 1;
    xDefaultScope();
    xShowScope(0);
    commandLoop();
    xRefreshRunWatch();
    delayStartSymbol();
    MonitorRun.InMonitor = 0;
}

// The turn while anything is watched: the stop decision, then the delay of the
// next start symbol.
[[gnu::noinline]] void watchedTurn() {
    if (mustStop()) {
        stopForCommands();
        return;
    }
    delayStartSymbol();
}

}  // namespace

void xInitMonitor() {
    MonitorRun.Interrupt = 0;
    MonitorRun.ProceedMode = ProceedModeCode::None;
    MonitorRun.GoForever = 0;
    MonitorRun.StopRequested = 1;
    MonitorRun.InMonitor = 0;
    xClearStepCounters();
    MonitorRun.NextVisible = 0;
    MonitorRun.EntryState = MonitorEntryState::BeforeFirstStop;
    CreateOverride = 0;
    MonitorSend = 0;
    ErrorStop = 0;
    SavingStateFile = 0;
    RestoringStateFile = 0;
    StepControl.ProceedUntil = MaxTime;
    RunWatch = {};
    TraceObserved = 1;
    xClearBreakpoints();
    xBuildCommandTable();
}

void xMonitor() {
    if ((ErrorStop | RunWatch.Armed | static_cast<int>(MonitorRun.StopRequested)) == 0 &&
        xLessTime(xQueues.Now, RunWatch.Until)) {
        return;
    }
    watchedTurn();
}
