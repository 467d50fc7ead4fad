// Timers: set and reset with and without parameters, the timer queue, and the
// owner's bookkeeping of its active timers.
//
// A timer without parameters has one slot in its owner's record that holds
// the active record or NULL; the slot of a timer with parameters heads the
// list of its active records, linked through NextActive.
#include "runtime/kernel/kernel.h"
#include "runtime/kernel/kernel_events.h"
#include "runtime/kernel/sdl_time.h"

namespace {

bool mscOn() { return xMscEventsOn(); }
bool traceOn() { return TraceObserved != 0; }

bool hasParams(const SignalNode* timer) { return timer->RecordSize > xTimerHeaderSize; }

// A time at or beyond MaxTime would stand behind the timer queue's dummy head.
bool beyondLargestTime(SdlTime t) { return !xLessTime(t, MaxTime); }

// Inserts behind every timer whose expiry is not later, so equal times keep
// the order of their sets.
void insertTimer(TimerRec* timer) {
    xLink* head = &xQueues.TimerQueue->Sig.Link;
    xLink* position = head->Pre;
    while (position != head && xLessTime(timer->Expiry, xTimerOf(xSignalOf(position))->Expiry)) {
        position = position->Pre;
    }
    xLinkAfter(&timer->Sig.Link, position);
}

TimerRec* newTimer(TimerNode* node, const ProcessInstance* owner) {
    return xTimerOf(xNewSignal(node, owner->Self, owner->Self));
}

bool isSelectedBy(const ProcessInstance* owner, const TimerRec* timer) {
    return owner != nullptr && owner->Signal == &timer->Sig;
}

// Releases a removed timer record: the owner that had selected its expired
// signal re-enters its current state, which releases the record; any other
// record is freed.
void releaseRemoved(TimerRec* timer) {
    SignalRec* signal = xSignalOf(timer);
    ProcessInstance* owner = xPIdInstance(signal->Receiver);
    if (!isSelectedBy(owner, timer)) {
        xFreeSignal(&signal);
        return;
    }
    // No transition takes the parameters over: they are released here.
    if (xParamFreeFn paramFree = signal->Node->ParamFreeFn; paramFree != nullptr) paramFree(signal);
    xNextState(owner, xInnermostState(owner));
}

void mscReset(TimerRec* timer, bool explicitReset) {
    if (!mscOn()) return;
    xEvents.MscResetTimer(timer, explicitReset ? 1 : 0);
}

TimerRec* findEqual(TimerRec* templ, TimerRec* list) {
    const xParamEqualFn equal = templ->Sig.Node->ParamEqualFn;
    for (TimerRec* timer = list; timer != nullptr; timer = timer->NextActive) {
        if (equal == nullptr || equal(&templ->Sig, &timer->Sig) != 0) return timer;
    }
    return nullptr;
}

// Removes an active timer with parameters. Trace and MSC come first, while
// the record still stands in the timer queue or in its owner's port.
void removeActive(TimerRec* timer, TimerRec** activeList, int traceMode, bool explicitReset) {
    mscReset(timer, explicitReset);
    xEvents.TraceTimerRemoved(traceMode, timer);
    xUnlinkTimerList(timer, activeList);
    xUnlink(&timer->Sig.Link);
    releaseRemoved(timer);
}

}  // namespace

namespace {

// Ends the setting of a timer that is set again: its record leaves the timer
// queue or its owner's port and is used for the new setting, unless its owner
// had selected it, which takes a new record. Returns the record to set.
[[gnu::noinline]] TimerRec* endOldSetting(TimerRec** slot, TimerNode* timer, ProcessInstance* instance) {
    TimerRec* const record = *slot;
    // The old setting ends in the MSC chart as an implicit reset, as for
    // timers with parameters.
    mscReset(record, false);
    if (traceOn()) xEvents.TraceTimerRemoved(3, record);
    xUnlink(&record->Sig.Link);
    if (!isSelectedBy(instance, record)) return record;
    *slot = nullptr;
    xNextState(instance, xInnermostState(instance));
    return *slot = newTimer(timer, instance);
}

}  // namespace

namespace {

// Sets a timer that has a slot of its own, in every case.
[[gnu::noinline]] void setTimer(SdlTime t, TimerRec** slot, TimerNode* timer, ProcessInstance* instance) {
    if (beyondLargestTime(t)) {
        xTimerTimeError(timer, t);
        return;
    }
    const SdlTime given = t;
    if (xLessTime(t, xQueues.Now)) t = xQueues.Now;
    TimerRec* record = *slot;
    if (record == nullptr) record = *slot = newTimer(timer, instance);
    if (traceOn()) xEvents.TraceSet(given, record);
    if (record->Sig.Link.Pre != nullptr) record = endOldSetting(slot, timer, instance);
    if (mscOn()) xEvents.MscSetTimer(t, record);
    record->Expiry = t;
    insertTimer(record);
}

}  // namespace

// Mostly the timer is not active and nothing observes the run: a new record
// goes into the timer queue, with no trace or MSC event to send.
void xSetTimer(SdlTime t, TimerRec** slot, TimerNode* timer, ProcessInstance* instance) {
    if (traceOn() || *slot != nullptr || beyondLargestTime(t)) {
        setTimer(t, slot, timer, instance);
        return;
    }
    TimerRec* const record = *slot = newTimer(timer, instance);
    record->Expiry = xLessTime(t, xQueues.Now) ? xQueues.Now : t;
    insertTimer(record);
}

void xSetTimerWithParams(SdlTime t, TimerRec* record, TimerRec** activeList) {
    if (beyondLargestTime(t)) {
        xTimerTimeError(record->Sig.Node, t);
        SignalRec* signal = xSignalOf(record);
        xFreeSignal(&signal);
        return;
    }
    xEvents.TraceSet(t, record);
    if (xLessTime(t, xQueues.Now)) t = xQueues.Now;
    record->Expiry = t;
    if (TimerRec* old = findEqual(record, *activeList); old != nullptr) removeActive(old, activeList, 3, false);
    if (mscOn()) xEvents.MscSetTimer(t, record);
    record->NextActive = *activeList;
    *activeList = record;
    insertTimer(record);
}

void xResetTimer(TimerRec** slot, TimerNode* timer) {
    TimerRec* record = *slot;
    if (record == nullptr) {
        SignalRec* probe = xNewSignal(timer, NullPId, NullPId);
        xEvents.TraceReset(xTimerOf(probe));
        xEvents.TraceTimerRemoved(2, xTimerOf(probe));
        xDisposeSignal(&probe);
        return;
    }
    xEvents.TraceReset(record);
    xEvents.TraceTimerRemoved(0, record);
    mscReset(record, true);
    xUnlink(&record->Sig.Link);
    *slot = nullptr;
    releaseRemoved(record);
}

void xResetTimerWithParams(TimerRec* templ, TimerRec** activeList) {
    xEvents.TraceReset(templ);
    if (TimerRec* old = findEqual(templ, *activeList); old != nullptr) {
        removeActive(old, activeList, 0, true);
    } else {
        xEvents.TraceTimerRemoved(2, templ);
    }
    SignalRec* signal = xSignalOf(templ);
    xFreeSignal(&signal);
}

void xUnlinkTimerList(TimerRec* record, TimerRec** activeList) {
    for (TimerRec** link = activeList; *link != nullptr; link = &(*link)->NextActive) {
        if (*link == record) {
            *link = record->NextActive;
            record->NextActive = nullptr;
            return;
        }
    }
}

bool xDeclaredInProcess(const SymbolNode* node, const ProcessNode* process) {
    for (; process != nullptr; process = process->SuperType) {
        if (node->Parent == process) return true;
    }
    return false;
}

TimerRec** xTimerSlot(void* record, u32 header, u32 size, const TimerNode* timer) {
    const u32 offset = timer->SlotOffset;
    const bool inside = record != nullptr && offset >= header && offset <= size && size - offset >= sizeof(TimerRec*) &&
                        offset % alignof(TimerRec*) == 0;
    return inside ? xFieldAt<TimerRec*>(record, offset) : nullptr;
}

void xClearTimerSlot(ProcessInstance* owner, SignalRec* timer) {
    if (owner == nullptr || timer == nullptr || timer->Node->Kind != xTimerEC) return;
    const SignalNode* node = timer->Node;
    void* record = owner;
    u32 header = xInstanceHeaderSize;
    u32 size = owner->Node->InstanceSize;
    if (ServiceInstance* service = xServiceOwning(owner, timer->Node); service != nullptr) {
        record = service;
        header = xServiceHeaderSize;
        size = service->ServiceNode->InstanceSize;
    } else if (!xDeclaredInProcess(node, owner->Node)) {
        return;  // not a timer of this instance, or its service does not run
    }
    TimerRec** const slot = xTimerSlot(record, header, size, static_cast<const TimerNode*>(node));
    if (slot == nullptr) return;
    if (hasParams(node)) {
        xUnlinkTimerList(xTimerOf(timer), slot);
    } else if (*slot == xTimerOf(timer)) {
        *slot = nullptr;
    }
}
