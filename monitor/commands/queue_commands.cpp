// The monitor commands on Now, the timer queue, the input port of the scope
// instance, timers set by hand and the current symbol and source position.
#include "monitor/commands/queue_commands.h"

#include <string>

#include "monitor/commands/signal_params.h"
#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "monitor/interpreter/run_state.h"
#include "monitor/scope/pid_text.h"
#include "monitor/scope/scope.h"
#include "monitor/trace/step_control.h"
#include "monitor/trace/step_hook.h"
#include "monitor/trace/text_trace.h"
#include "monitor/trace/trace_levels.h"
#include "runtime/kernel/kernel.h"
#include "runtime/kernel/sdl_time.h"
#include "runtime/values/value_writer.h"
#include "toolbus/hub.h"

namespace {

// The head of the circular timer queue is not itself a timer. The loops below start at its Suc and
// stop when they are back at the head, so an empty queue is one whose Suc is the head.
xLink* timerHead() { return &xQueues.TimerQueue->Sig.Link; }

int countTimers() {
    int count = 0;
    for (xLink* l = timerHead()->Suc; l != timerHead(); l = l->Suc) ++count;
    return count;
}

// Counts from 1 and does no range check: position 1 is the first timer, position 3 follows two
// more links. The caller has to keep position within countTimers(), because a larger one would run
// on through the head, which holds no timer.
SignalRec* timerAt(int position) {
    xLink* l = timerHead()->Suc;
    for (int i = 1; i < position; ++i) l = l->Suc;
    return xSignalOf(l);
}

// The entries of an input port are numbered from 1 without its start-up signals.
SignalRec* portEntry(ProcessInstance* instance, int position) {
    int n = 0;
    for (xLink* l = instance->InputPort.Suc; l != &instance->InputPort; l = l->Suc) {
        // The start-up test comes first, so n does not grow for a start-up signal. With a start-up
        // signal, A and B in the port, position 2 gives B.
        if (!xIsStartupSignal(xSignalOf(l)) && ++n == position) return xSignalOf(l);
    }
    return nullptr;
}

// Reads the number of an input port entry of the scope instance; NULL after a
// message.
SignalRec* readPortEntry(ProcessInstance* instance) {
    const int count = xCountInputPort(instance);
    if (count == 0) {
        xPrintString("The input port is empty\n");
        return nullptr;
    }
    int position = 0;
    if (!xReadIntInRange("Input port entry : ", &position, count)) return nullptr;
    return portEntry(instance, position);
}

}  // namespace

void xCmdNow() { xPrintf("Now = %s\n", xTimeToText(MonitorRun.MonitorNow)); }

void xCmdListTimer() {
    if (countTimers() == 0) {
        xPrintString("The timer queue is empty\n");
        return;
    }
    xPrintf("%-8s%-*s%-*sTime\n", "Entry", 21, "Timer name", 26, "PId");
    int position = 0;
    // Entry numbers follow the links from the head, so entry n of this list is the timer that
    // timerAt(n) finds for xCmdExamineTimerInstance.
    for (xLink* l = timerHead()->Suc; l != timerHead(); l = l->Suc) {
        const TimerRec* const timer = xTimerOf(xSignalOf(l));
        const std::string owner = xPIdToText(&timer->Sig.Receiver);
        xPrintf("%-8d%-*s%-*s%s\n", ++position, 21, timer->Sig.Node->Name, 26, owner.c_str(),
                xTimeToText(timer->Expiry));
    }
}

void xCmdExamineSignalInstance() {
    ProcessInstance* const instance = xScopeInstance();
    if (instance == nullptr) return;
    SignalRec* const signal = readPortEntry(instance);
    if (signal == nullptr) return;
    // A continuous signal is recognised by the address of its node. It is shown by its priority
    // alone and never reaches the printing of parameters.
    if (signal->Node == &xContSignalNode) {
        xPrintf("Continuous signal, priority %d\n", signal->ContPriority);
        return;
    }
    xPrintf("Signal name : %s\n", xQualifiedName(signal->Node));
    xPrintSignalParams(signal, "");
}

void xCmdExamineTimerInstance() {
    const int count = countTimers();
    if (count == 0) {
        xPrintString("The timer queue is empty\n");
        return;
    }
    int position = 0;
    if (!xReadIntInRange("Timer queue entry : ", &position, count)) return;
    SignalRec* const timer = timerAt(position);
    xPrintf("Timer name : %s\n", timer->Node->Name);
    xPrintSignalParams(timer, "");
}

void xCmdRemoveSignalInstance() {
    ProcessInstance* const instance = xScopeInstance();
    if (instance == nullptr) return;
    SignalRec* signal = readPortEntry(instance);
    if (signal == nullptr) return;
    // The record leaves the port first, so that the choice of a new signal by xNextState below can
    // no longer meet it there.
    xUnlink(&signal->Link);
    // The record of a timer signal can also be known through the timer slot of the instance. The
    // slot is dealt with before the record is freed, or it would be left pointing at freed memory.
    if (signal->Node->Kind == xTimerEC) xClearTimerSlot(instance, signal);
    // The instance was already scheduled to take this very signal. The selection is withdrawn and
    // its innermost state entered again, so that the remaining contents of the port decide what
    // comes next. Other instances of the signal in the port do not matter here, as the records are
    // compared and not their names.
    if (instance->Signal == signal) {
        instance->Signal = nullptr;
        const SuppressGuard quiet(TraceSuppress);
        xNextState(instance, xInnermostState(instance));
    }
    // The name is read through the record, so the message has to come before xFreeSignal.
    xPrintf("Signal %s removed\n", xQualifiedName(signal->Node));
    xFreeSignal(&signal);
}

namespace {

// Set-Timer and Reset-Timer on a timer of the scope instance.
void setOrResetTimer(bool set) {
    ProcessInstance* const instance = xScopeInstance();
    if (instance == nullptr) return;
    ServiceInstance* service = MonitorScope.Service;
    // The timer name is looked up from the service in scope when there is one, otherwise from the
    // process.
    SymbolNode* const scopeNode = service != nullptr ? static_cast<SymbolNode*>(service->ServiceNode) : instance->Node;
    int isDefault = 0;
    auto* const timer =
        static_cast<TimerNode*>(xReadEntityName("Timer name : ", xTimerMask, scopeNode, &isDefault, 0, nullptr));
    if (timer == nullptr) return;
    // The scope names only the process instance, but the timer lies in one of its services. The
    // slot is in the record of that service instance, so without a running one there is nothing to
    // set or reset.
    if (xDeclaredInService(timer) && service == nullptr) {
        service = xServiceOwning(instance, timer);
        if (service == nullptr) {
            xPrintString(set ? "Set can not be performed as service containing this timer is not running\n"
                             : "Reset can not be performed as service containing this timer is not running\n");
            return;
        }
    }
    SignalRec* made = nullptr;
    const bool read = xReadSignalParams(timer, &made, instance->Self) != 0;
    // Ownership is taken before the result of the reading is tested, so a record made by a reading
    // that then failed is covered by the early returns too.
    OwnedSignal record(made);
    if (!read) return;
    SdlTime at{};
    // Only Set asks for a time; for Reset the test stops at the first operand and the time stays
    // unused.
    if (set && !xReadTimeValue("Time : ", &at)) return;
    // The slot lies inside the record of the service or process instance that declares the timer,
    // and the header and whole size passed here must belong to that same record.
    TimerRec** const slot = service != nullptr
                                ? xTimerSlot(service, xServiceHeaderSize, service->ServiceNode->InstanceSize, timer)
                                : xTimerSlot(instance, xInstanceHeaderSize, instance->Node->InstanceSize, timer);
    if (slot == nullptr) return;
    const int errorStop = ErrorStop;
    {
        const SuppressGuard quiet(TraceSuppress);
        // A timer with parameters needs the record, which carries their values, and gives it up
        // with release(). A timer without them is identified by its node and slot alone, so the
        // record stays with its owner here.
        const bool withParameters = xHasSignalParams(timer);
        if (set && withParameters) {
            xSetTimerWithParams(at, xTimerOf(record.release()), slot);  // takes the record over
        } else if (set) {
            xSetTimer(at, slot, timer, instance);
        } else if (withParameters) {
            xResetTimerWithParams(xTimerOf(record.release()), slot);  // frees the record
        } else {
            xResetTimer(slot, timer);
        }
    }
    // A time equal to MaxTime counts as refused too, since it is not less than MaxTime. The
    // success message is then left out.
    if (set && !xLessTime(at, MaxTime)) {
        // The kernel refused the time with its report; the monitor is already
        // stopped, so the report does not stop the next run.
        ErrorStop = errorStop;
        return;
    }
    xPrintf(set ? "Set action performed for timer %s\n" : "Reset action performed for timer %s\n", timer->Name);
}

// Show-Next-Symbol and Show-Previous-Symbol.
void showSymbol(const char* reference, int (*showInEditor)(), const char* none) {
    // An empty reference ends the command before the hub is considered. With a connected hub the
    // editor shows the symbol, and the text in none appears when that call returns 0; without a
    // hub the reference itself is printed.
    if (reference[0] == '\0') {
        xPrintString("No symbol reference\n");
    } else if (HubLink.Connected) {
        if (!showInEditor()) xPrintString(none);
    } else {
        xPrintf("%s\n", reference);
    }
}

}  // namespace

void xCmdSetTimer() { setOrResetTimer(true); }
void xCmdResetTimer() { setOrResetTimer(false); }
void xCmdShowNextSymbol() { showSymbol(xCurrentSymbolRef(), xShowCurrentSymbolInEditor, "No next symbol\n"); }
void xCmdShowPreviousSymbol() { showSymbol(xPreviousSymbolRef(), xShowPreviousSymbolInEditor, "No previous symbol\n"); }

void xCmdShowCLineNumber() {
    if (StatementLine.CFile == nullptr) {
        xPrintString("No transition started\n");
        return;
    }
    if (StatementLine.BetweenTransitions) {
        xPrintString("Between transitions.\nLast operation was Nextstate or Stop that follows after position:\n");
    }
    xPrintf("C-File: %s, Line: %ld\n", StatementLine.CFile, static_cast<long>(StatementLine.CLine));
    const std::string reference =
        "#KMTREF(TEXT," + std::string(StatementLine.CFile) + "," + std::to_string(StatementLine.CLine) + ")";
    xHubShowSymbol(reference.c_str());
}
