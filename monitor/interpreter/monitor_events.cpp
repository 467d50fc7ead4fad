// The monitor's handlers of the kernel's events (the textual and MSC traces,
// the step hook, the signal log, the print routine and the monitor turn) and of
// the value layer's (the names of instances and addresses).
#include "monitor/input/monitor_files.h"
#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "monitor/interpreter/monitor.h"
#include "monitor/scope/pid_text.h"
#include "monitor/scope/ref_addresses.h"
#include "monitor/trace/msc_trace.h"
#include "monitor/trace/signal_log.h"
#include "monitor/trace/step_control.h"
#include "monitor/trace/step_hook.h"
#include "monitor/trace/text_trace.h"
#include "monitor/trace/trace_levels.h"
#include "runtime/kernel/kernel_events.h"
#include "runtime/values/value_events.h"

namespace {

// An explicit RESET is drawn apart from the implicit one of a new SET.
void mscResetTimer(TimerRec* timer, int explicitReset) {
    // xMscResetTimer takes the timer alone, so the kind of reset reaches it through the MscLog
    // record. The flag must be set before the call.
    MscLog.ExplicitReset = explicitReset;
    xMscResetTimer(timer);
    // Cleared straight after the call; left at 1, it would mark later implicit resets as explicit
    // too.
    MscLog.ExplicitReset = 0;
}

// Fills the value layer's record of hooks, which is separate from the kernel's. The first five
// entries are plain functions of the monitor; the last three are small lambdas that wrap monitor
// state or a trace query.
void installValueEvents() {
    ValueEvents& e = xValueEvents;
    e.ReadPId = xReadPId;
    e.ReadEntityAddress = xReadEntityAddress;
    e.NameRefAddress = xNameRefAddress;
    e.NameNeedsQualifier = xNameNeedsQualifier;
    e.PathQualifier = xPathQualifier;
    // Read when the hook is called, not when it is installed, so the value layer sees the time of
    // the latest stop.
    e.MonitorNow = [] { return MonitorRun.MonitorNow; };
    e.MscLogActive = [] { return MscLog.Active; };
    e.OwnDataTraced = [] { return xTraceOn(xEvOwnData, nullptr); };
}

}  // namespace

// Overwrites the named entries of xEvents one by one, so calling it again gives the same result.
// It only stores functions and calls none of the monitor's start-up routines; InitMonitorIO and
// InitMonitor are themselves entries here.
void xInstallMonitorEvents() {
    KernelEvents& e = xEvents;
    e.InitStepPosition = xInitStepPosition;
    e.InitMonitorIO = xInitMonitorIO;
    e.InitMonitor = xInitMonitor;
    e.CloseMonitorFiles = xCloseMonitorFiles;
    e.MonitorTurn = xMonitor;
    e.ProceedUntilTime = xGetProceedUntilTime;
    e.Print = xPrintString;
    e.PIdText = xPIdToText;
    e.SymbolAt = xSymbolAt;
    e.StepHook = xStepHook;
    e.ComputeNextSymbol = xComputeNextSymbol;
    e.LogSignal = xLogSignal;

    e.TraceOutput = xTraceOutput;
    e.TraceImmediateNull = xTraceImmediateNull;
    e.TraceTimerSent = xTraceTimerSent;
    e.TraceTimerImmediateNull = xTraceTimerImmediateNull;
    e.TraceCreate = xTraceCreate;
    e.TraceCreateFailed = xTraceCreateFailed;
    e.TraceSet = xTraceSet;
    e.TraceReset = xTraceReset;
    e.TraceTimerRemoved = xTraceTimerRemoved;
    e.TraceNextstate = xTraceNextstate;
    e.TraceNullTransition = xTraceNullTransition;
    e.TraceStop = xTraceStop;
    e.TraceTransitionStart = xTraceTransitionStart;
    e.TraceServiceStart = xTraceServiceStart;
    e.TraceProcedureStart = xTraceProcedureStart;
    e.TraceProcedureReturn = xTraceProcedureReturn;
    e.TraceAssign = xTraceAssign;
    e.TraceDecision = xTraceDecision;

    e.MscInstanceHead = xMscInstanceHead;
    e.MscOutput = xMscOutput;
    e.MscInputLost = xMscInputLost;
    e.MscInputNow = xMscInputNow;
    e.MscOnTimerSent = xMscOnTimerSent;
    e.MscLostTimeout = xMscLostTimeout;
    e.MscSetTimer = xMscSetTimer;
    // The one MSC entry that goes through a local wrapper: this event carries the explicit flag as
    // a second argument, which xMscResetTimer does not take.
    e.MscResetTimer = mscResetTimer;
    e.MscCondition = xMscCondition;
    e.MscDiscardLost = xMscDiscardLost;
    e.MscStop = xMscStop;
    e.MscProcedureStart = xMscProcedureStart;
    e.MscProcedureReturn = xMscProcedureReturn;
    e.MscCreateFailed = xMscCreateFailed;
    e.MscDecision = xMscDecision;
    e.MscActionTask = xMscActionTask;
    e.MscEnvChannels = xMscGetEnvChannels;

    // The value layer's hooks go in by the same call, so one installation serves both records.
    installValueEvents();
}
