// The scope's default and its display. The project tool is not asked to show
// the scope's symbol: no link to it is kept.
#include "monitor/scope.h"

#include "monitor/monitor.h"
#include "monitor/monitor_io.h"
#include "monitor/names.h"
#include "monitor/pid_text.h"
#include "runtime/kernel.h"
#include "runtime/sdl_time.h"
#include "runtime/value_writer.h"

// No scope is set until xDefaultScope or a command gives one.
MonitorScopeRec MonitorScope = {nullptr, nullptr, nullptr};

namespace {

// The owner of the first timer, with its procedure stack, as the scope.
void scopeTimerOwner(const TimerRec* timer) {
    // The receiver may have no instance; the frame is then NULL as well, so no frame is left from
    // an earlier scope.
    MonitorScope.Instance = xPIdInstance(timer->Sig.Receiver);
    MonitorScope.Frame = MonitorScope.Instance != nullptr ? MonitorScope.Instance->ProcedureStack : nullptr;
}

}  // namespace

// A due timer comes before the ready queue, and a timer not yet due counts only when nothing is
// ready. With MonitorNow at 10, a timer at 10 wins over a ready instance, while one at 12 is used
// only if the ready queue is empty. With both queues empty there is no scope.
void xDefaultScope() {
    // Cleared first because the timer branches never set it.
    MonitorScope.Service = nullptr;
    xLink* const timers = &xQueues.TimerQueue->Sig.Link;
    xLink* const ready = &xQueues.ReadyQueue->Link;
    const TimerRec* const first = timers->Suc != timers ? xTimerOf(xSignalOf(timers->Suc)) : nullptr;
    if (first != nullptr && xLessEqualTime(first->Expiry, MonitorNow)) {
        scopeTimerOwner(first);
    } else if (ready->Suc == ready) {
        MonitorScope.Instance = nullptr;
        MonitorScope.Frame = nullptr;
        if (first != nullptr) scopeTimerOwner(first);
    } else {
        ProcessInstance* const head = xInstanceOf(ready->Suc);
        MonitorScope.Instance = head;
        MonitorScope.Service = head->ActiveSrv;
        // An active service has its own procedure stack, which takes the place of the instance's.
        MonitorScope.Frame = head->ActiveSrv != nullptr ? head->ActiveSrv->ProcedureStack : head->ProcedureStack;
    }
}

void xShowScope(int verbose) {
    if (!verbose) return;
    if (MonitorScope.Instance == nullptr) {
        xPrintString("No scope is set\n");
        return;
    }
    xPrintf("Process scope : %s\n", xPIdToText(&MonitorScope.Instance->Self));
    if (MonitorScope.Service != nullptr) xPrintf("Service scope : %s\n", MonitorScope.Service->ServiceNode->Name);
    if (MonitorScope.Frame != nullptr) xPrintf("Procedure scope : %s\n", xProcedureFrameName(MonitorScope.Frame));
}

int xCountInputPort(const ProcessInstance* instance) {
    int count = 0;
    for (const xLink* l = instance->InputPort.Suc; l != &instance->InputPort; l = l->Suc) {
        // The cast relies on the link being the first member of SignalRec.
        if (reinterpret_cast<const SignalRec*>(l)->Node->Kind != xStartUpSignalEC) ++count;
    }
    return count;
}
