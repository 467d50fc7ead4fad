// The scheduler loop: each turn polls the tool bus, runs the monitor, lets
// simulated time jump when nothing is ready, and then either expires the first
// timer or runs one transition step of the first ready instance.
#include "runtime/kernel/kernel.h"
#include "runtime/kernel/kernel_events.h"
#include "runtime/kernel/sdl_time.h"
#include "runtime/kernel/step_position.h"
#include "runtime/values/own_data.h"

namespace {

bool checkListEmpty() { return xListEmpty(xQueues.CheckList->Link); }

// When nothing is ready, Now jumps to the first timer or to the Proceed-Until
// limit, whichever comes first; with neither, time stands still.
// The limit is asked for only then.
[[gnu::noinline]] void jumpTimeWhenIdle() {
    const TimerRec* const first = xFirstTimer();
    const SdlTime next = first != nullptr ? first->Expiry : MaxTime;
    SdlTime& now = xQueues.Now;
    if (!xLessTime(now, next)) return;
    const SdlTime limit = xEvents.ProceedUntilTime();
    if (!xLessTime(now, limit)) return;
    const SdlTime target = xLessTime(next, limit) ? next : limit;
    if (xLessTime(target, MaxTime)) now = target;
}

inline void jumpTime() {
    if (xReadyQueueEmpty()) jumpTimeWhenIdle();
}

void recheckIfNeeded() {
    if (!checkListEmpty()) xRecheckWaiting(xQueues.CheckList);
}

// One call of the first instance's transition function: it runs from the
// instance's restart address until the transition ends or the step hook
// suspends it, leaving the instance first in the ready queue.
[[gnu::always_inline]] inline void runTransitionStep(ProcessInstance* instance) {
    if (SignalRec* signal = instance->Signal; signal != nullptr) {
        if (signal->Link.Pre != nullptr) {
            xEvents.TraceTransitionStart(instance);
            xUnlink(&signal->Link);
        }
        instance->Sender = signal->Sender;
    }
    if (instance->RestartPAD != nullptr) {
        const bool inlineStep = xStepsInlineCached(instance) || xStepsInlineSlow(instance);
        xInlineStepInstance = inlineStep ? instance : nullptr;
        instance->RestartPAD(instance);
        xInlineStepInstance = nullptr;
    }
    if (OwnList != nullptr) xOwnSweep();
    recheckIfNeeded();
}

// One turn of the scheduler, inlined into its loop so that a turn costs no
// call of its own.
[[gnu::always_inline]] inline void schedulerTurn() {
    if (xRunWatchesTurn()) {
        xEvents.HubPoll();
        xEvents.MonitorTurn();
    }
    jumpTime();
    if (TimerRec* const first = xFirstTimer(); first != nullptr && xLessEqualTime(first->Expiry, xQueues.Now)) {
        xExpireTimer(first);
        recheckIfNeeded();
        return;
    }
    if (!xReadyQueueEmpty()) runTransitionStep(xRunningInstance());
}

}  // namespace

void xSchedulerTurn() { schedulerTurn(); }

void xRunScheduler() {
    xEvents.ComputeNextSymbol();
    for (;;) schedulerTurn();
}

namespace {

// The end of an expired timer that its owner's state discarded: its traces,
// then its record is released.
[[gnu::noinline]] void endDiscardedTimer(TimerRec* timer) {
    {
        const SuppressGuard quietMsc(MscSuppress);
        xEvents.TraceTimerImmediateNull(timer);
    }
    if (MscSuppress == 0) xEvents.MscLostTimeout(timer);
    SignalRec* record = xSignalOf(timer);
    xFreeSignal(&record);
}

}  // namespace

void xExpireTimer(TimerRec* timer) {
    xUnlink(&timer->Sig.Link);
    if (TraceObserved) xEvents.TraceTimerSent(timer);
    // A timer that its owner's state discards comes back unreleased, so that
    // its traces can still read it.
    bool discarded = false;
    {
        const SuppressGuard quietTrace(TraceSuppress);
        if (xMscEventsOn()) xEvents.MscOnTimerSent(timer);
        const SuppressGuard quietMsc(MscSuppress);
        discarded = xOutputSignalOutcome(xSignalOf(timer), nullptr, true) == xOutputOutcome::Discarded;
    }
    if (discarded) endDiscardedTimer(timer);
}

void xRecheckWaiting(ProcessInstance* checkListHead) {
    const SuppressGuard quiet(TraceSuppress, MscSuppress);
    xLink* const head = &checkListHead->Link;
    for (xLink* entry = head->Suc; entry != head;) {
        xLink* const next = entry->Suc;
        ProcessInstance* const instance = xInstanceOf(entry);
        xNextState(instance, xInnermostState(instance));
        entry = next;
    }
}

[[gnu::noinline]] bool xStepsInlineSlow(ProcessInstance* instance) {
    ProcessNode* const process = instance->Node;
    process->InlineStepPAD = xNodeStepsInline(process) ? process->PAD : nullptr;
    process->InlineStepVersion = xSymbolTableVersion();
    return xStepsInline(instance);
}

ProcessInstance* xRunningInstance() { return xInstanceOf(xQueues.ReadyQueue->Link.Suc); }
