// Step control.
#include "monitor/trace/step_control.h"

#include <string>

#include "monitor/trace/breakpoints.h"
#include "runtime/input/lexer.h"
#include "monitor/interpreter/run_state.h"
#include "runtime/kernel/kernel_events.h"
#include "monitor/input/monitor_io.h"
#include "monitor/scope/running_unit.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/value_reader.h"
#include "toolbus/hub.h"

SdlTime ProceedUntil = {2147483647, 0};

SdlTime xGetProceedUntilTime() { return ProceedUntil; }

i32 StepSymbolCount = 0;
i32 StepStatementCount = 0;
i32 NextSymbolCount = 0;
i32 NextStatementCount = 0;
i32 FinishPending = 0;
i32 StepDepth = 0;
i32 BusPollCount = 0;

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

void xClearStepCounters() {
    StepSymbolCount = 0;
    StepStatementCount = 0;
    NextSymbolCount = 0;
    NextStatementCount = 0;
    FinishPending = 0;
    StepDepth = 0;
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
        return 1;
    }
    if (MonitorRun.Interrupt) return 1;
    if (++BusPollCount > kBusPollInterval) {
        BusPollCount = 0;
        xHubPoll();
    }
    if (MonitorRun.KeyPolling && xKeyboardInterrupt()) {
        MonitorRun.Interrupt = 1;
        return 1;
    }
    // A breakpoint list is scanned only when it holds a breakpoint.
    if ((!VariableBreakpoints.empty() && xCheckVariableBreakpoints()) ||
        (!AtBreakpoints.empty() && xCheckGraphicalBreakpoints(xFirstReady(), symbolNumber))) {
        MonitorRun.StopRequested = 1;
        return 1;
    }
    if (isSymbolStart && countDown(StepSymbolCount)) return 1;
    if (countDown(StepStatementCount)) return 1;
    const i32 depth = xProcedureDepthOfRunning();
    if (depth > StepDepth) return 0;
    if (isSymbolStart && countDown(NextSymbolCount)) return 1;
    if (countDown(NextStatementCount)) return 1;
    if (depth >= StepDepth) return 0;
    return FinishPending == 1 ? 1 : 0;
}

int xReadTimeValue(const char* prompt, SdlTime* time) {
    std::string text;
    const MonitorTokenCode token = xMonPromptToken(prompt, " time value >= Now : ", text);
    xMonPushBackToken(token, text);
    return xReadTimeLiteral(time);
}
