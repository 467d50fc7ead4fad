// Step control.
#include "monitor/trace/step_control.h"

#include <string>

#include "monitor/input/monitor_io.h"
#include "monitor/interpreter/run_state.h"
#include "monitor/scope/running_unit.h"
#include "monitor/trace/breakpoints.h"
#include "monitor/trace/delays.h"
#include "monitor/trace/msc_log.h"
#include "monitor/trace/signal_log.h"
#include "monitor/trace/trace_levels.h"
#include "runtime/input/lexer.h"
#include "runtime/kernel/kernel.h"
#include "runtime/kernel/kernel_events.h"
#include "runtime/values/value_reader.h"
#include "toolbus/hub.h"

StepControlRec StepControl;

SdlTime xGetProceedUntilTime() { return StepControl.ProceedUntil; }

namespace {

constexpr i32 kBusPollInterval = 100;

// A count of 1 stops; a larger one counts down. A count that reached 1 stays 1
// until the monitor clears it.
bool countDown(i32& count) {
    if (count == 1) return true;
    if (count > 1) --count;
    return false;
}

}  // namespace

namespace {

bool stepCounting() {
    const StepControlRec& s = StepControl;
    return s.StepSymbolCount != 0 || s.StepStatementCount != 0 || s.NextSymbolCount != 0 || s.NextStatementCount != 0 ||
           s.FinishPending;
}

bool anyBreakpoint() {
    const BreakpointListsRec& b = BreakpointLists;
    return !b.VariableBreakpoints.empty() || !b.AtBreakpoints.empty() || !b.TransitionBreakpoints.empty() ||
           !b.OutputBreakpoints.empty();
}

// Proceed-Until and Go-Forever end only at their limit; every other mode
// (and none) may end at any turn.
bool runModeWatched() {
    if (MonitorRun.ProceedMode == ProceedModeCode::Until) return false;
    return MonitorRun.ProceedMode != ProceedModeCode::None || !MonitorRun.GoForever;
}

bool keysWatched() {
    return UiCommand.Pending || HubLink.ViewdeckPid != 0 || (MonitorRun.KeyPolling && xConsoleIsTerminal);
}

}  // namespace

void xRefreshRunWatch() {
    const bool armed = MonitorRun.Interrupt || MonitorRun.StopRequested || HubLink.Connected != 0 || keysWatched() || anyBreakpoint() ||
                       stepCounting() || MonitorRun.NextVisible || PerformanceSimulationOn != 0 || runModeWatched();
    RunWatch.Armed = armed ? 1 : 0;
    const bool observed = !AllTraceOff || MscLog.Active != 0 || xFirstSignalLog() != nullptr ||
                          !BreakpointLists.OutputBreakpoints.empty() || MonitorRun.NextVisible ||
                          HubLink.Connected != 0;
    TraceObserved = observed ? 1 : 0;
    RunWatch.Until = MonitorRun.ProceedMode == ProceedModeCode::Until ? StepControl.ProceedUntil : MaxTime;
}

void xClearStepCounters() {
    StepControl.StepSymbolCount = 0;
    StepControl.StepStatementCount = 0;
    StepControl.NextSymbolCount = 0;
    StepControl.NextStatementCount = 0;
    StepControl.FinishPending = 0;
    StepControl.StepDepth = 0;
}

i32 xProcedureDepthOfRunning() {
    const ProcessInstance* const running = xFirstReady();
    i32 depth = 0;
    if (running == nullptr) return depth;
    for (const ProcedureInstance* frame = running->ProcedureStack; frame != nullptr; frame = frame->Caller) {
        ++depth;
    }
    return depth;
}

// In this order: a runtime error, a pending interrupt, the Relayhub poll of
// every 101st call, a key, the variable and graphical breakpoints, then the
// step counters; the Next counters and Finish only at the recorded depth.
int xMonitorShouldStop(i32 symbolNumber, int isSymbolStart) {
    if (ErrorStop) {
        ErrorStop = 0;
        MonitorRun.StopRequested = 1;
        RunWatch.Armed = 1;  // the next scheduler turn stops
        return 1;
    }
    if (MonitorRun.Interrupt) return 1;
    if (++StepControl.BusPollCount > kBusPollInterval) {
        StepControl.BusPollCount = 0;
        xHubPoll();
    }
    if (MonitorRun.KeyPolling && xKeyboardInterrupt()) {
        MonitorRun.Interrupt = 1;
        return 1;
    }
    // A breakpoint list is scanned only when it holds a breakpoint.
    if ((!BreakpointLists.VariableBreakpoints.empty() && xCheckVariableBreakpoints()) ||
        (!BreakpointLists.AtBreakpoints.empty() && xCheckGraphicalBreakpoints(xFirstReady(), symbolNumber))) {
        MonitorRun.StopRequested = 1;
        return 1;
    }
    if (isSymbolStart && countDown(StepControl.StepSymbolCount)) return 1;
    if (countDown(StepControl.StepStatementCount)) return 1;
    const i32 depth = xProcedureDepthOfRunning();
    if (depth > StepControl.StepDepth) return 0;
    if (isSymbolStart && countDown(StepControl.NextSymbolCount)) return 1;
    if (countDown(StepControl.NextStatementCount)) return 1;
    if (depth >= StepControl.StepDepth) return 0;
    return StepControl.FinishPending == 1 ? 1 : 0;
}

int xReadTimeValue(const char* prompt, SdlTime* time) {
    std::string text;
    const MonitorTokenCode token = xMonPromptToken(prompt, " time value >= Now : ", text);
    xMonPushBackToken(token, text);
    return xReadTimeLiteral(time);
}
