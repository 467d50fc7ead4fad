// The SDL actions that change the life of instances: create, stop, nextstate
// with the selection of the next signal, and the wait for an RPC reply.
#include "runtime/kernel/kernel.h"
#include "runtime/kernel/kernel_events.h"

namespace {

bool mscOn() { return xMscEventsOn(); }

bool inStartState(const ServiceInstance* service) {
    return service->State == 0 && service->ProcedureStack == nullptr && service->pREPLY_Waited_For == nullptr;
}

// The state a service is in: its top frame's, else its own.
i32 serviceState(const ServiceInstance* service) {
    return service->ProcedureStack != nullptr ? service->ProcedureStack->State : service->State;
}

// Appends the instance's selected start-up signal to its port again, so that
// the next service runs its start transition.
void requeueStartup(ProcessInstance* instance) {
    if (instance->Signal != nullptr) xLinkAfter(&instance->Signal->Link, instance->InputPort.Pre);
}

StateNode* stateNodeOf(StateNode* const* states, i32 number) {
    if (number == -2) return &xDecisionErrorStateNode;
    if (number == -3) return &xRpcWaitStateNode;
    if (number < 0 || states == nullptr) return nullptr;
    return states[number];
}

bool chainHasFlag(const StateNode* state, u32 flag) {
    for (; state != nullptr; state = state->SuperState) {
        if ((state->Flags & flag) != 0) return true;
    }
    return false;
}

// The state node of a service's current level: pWAIT_rpc while it waits for
// a reply, else its top frame's or its own state.
StateNode* serviceStateNode(const ServiceInstance* service) {
    if (service->pREPLY_Waited_For != nullptr) return &xRpcWaitStateNode;
    if (const ProcedureInstance* frame = service->ProcedureStack; frame != nullptr) {
        return stateNodeOf(frame->Node->StateArray, frame->State);
    }
    return stateNodeOf(service->ServiceNode->StateArray, service->State);
}

void discardTimers(ProcessInstance* instance, const ServiceInstance* service) {
    xLink* head = &xQueues.TimerQueue->Sig.Link;
    for (xLink* l = head->Suc; l != head;) {
        xLink* next = l->Suc;
        SignalRec* timer = xSignalOf(l);
        const bool owned = xPIdEqual(timer->Receiver, instance->Self) &&
                           (service == nullptr || xServiceOwning(instance, timer->Node) == service);
        if (owned) {
            if (mscOn()) xEvents.MscResetTimer(xTimerOf(timer), 0);
            xUnlink(l);
            xFreeSignal(&timer);
        }
        l = next;
    }
}

void discardQueued(ProcessInstance* instance, SignalRec* signal) {
    xEvents.TraceNullTransition(instance, signal);
    if (mscOn()) xEvents.MscDiscardLost(instance, signal);
    if (signal->Node->Kind == xTimerEC) xClearTimerSlot(instance, signal);
    xUnlink(&signal->Link);
    xFreeSignal(&signal);
}

// Scans the port from its oldest signal. The priority pass selects the first
// priority input and leaves everything else; the ordinary pass selects the
// first input, keeps saved signals and discards the rest.
void scanPort(ProcessInstance* instance, int priorityOnly) {
    xLink* port = &instance->InputPort;
    for (xLink* l = port->Suc; l != port;) {
        xLink* next = l->Suc;
        SignalRec* signal = xSignalOf(l);
        const int action = xClassifyInput(signal->Node, instance, priorityOnly);
        if (priorityOnly != 0) {
            if (action == xActionPriority) {
                instance->Signal = signal;
                return;
            }
        } else if (action == xActionInput) {
            instance->Signal = signal;
            return;
        } else if (action != xActionSave) {
            discardQueued(instance, signal);
        }
        l = next;
    }
}

void selectContinuousSignal(ProcessInstance* instance, i32 priority, SymbolNode* owner, i32 restart) {
    xSetRestart(instance, owner, restart);
    SignalRec* record = xNewSignal(&xContSignalNode, instance->Self, instance->Self);
    record->ContPriority = priority;
    xInputPortAppend(instance, record);
    instance->Signal = record;
}

// Continuous signals and enabling conditions of a process without services;
// returns the check-list flag of the state.
bool continuousOfProcess(ProcessInstance* instance, StateNode* state) {
    if (state == nullptr) return false;
    if (state->ContinuousSignalFn != nullptr) {
        i32 priority = 0;
        i32 restart = 0;
        SymbolNode* owner = state->Parent;
        state->ContinuousSignalFn(instance, &priority, &owner, &restart);
        if (restart > 0) selectContinuousSignal(instance, priority, owner, restart);
    }
    return (state->Flags & xStateCheckList) != 0;
}

// Among the services whose continuous signal is enabled the one with the
// smallest priority wins (the first among equals); returns whether any
// service's state needs the check list.
bool continuousOfServices(ProcessInstance* instance) {
    bool check = false;
    ServiceInstance* winner = nullptr;
    i32 bestPriority = 0;
    i32 bestRestart = 0;
    SymbolNode* bestOwner = nullptr;
    for (ServiceInstance* service = instance->Services; service != nullptr; service = service->Next) {
        StateNode* state = serviceStateNode(service);
        if (state == nullptr) continue;
        check = check || (state->Flags & xStateCheckList) != 0;
        if (state->ContinuousSignalFn == nullptr) continue;
        instance->ActiveSrv = service;
        i32 priority = 0;
        i32 restart = 0;
        SymbolNode* owner = state->Parent;
        state->ContinuousSignalFn(instance, &priority, &owner, &restart);
        if (restart > 0 && (winner == nullptr || priority < bestPriority)) {
            winner = service;
            bestPriority = priority;
            bestRestart = restart;
            bestOwner = owner;
        }
    }
    if (winner != nullptr) {
        instance->ActiveSrv = winner;
        selectContinuousSignal(instance, bestPriority, bestOwner, bestRestart);
    }
    return check;
}

}  // namespace

i32 xInnermostState(ProcessInstance* instance) {
    if (const ServiceInstance* service = instance->ActiveSrv; service != nullptr) return serviceState(service);
    if (const ProcedureInstance* frame = instance->ProcedureStack; frame != nullptr) return frame->State;
    return instance->State;
}

// ---------------------------------------------------------------------------
// Create.
int xCountInstances(ProcessNode* node, i32 blockInstNumber) {
    int count = 0;
    for (ProcessInstance* p = node->ActiveListHead != nullptr ? *node->ActiveListHead : nullptr; p != nullptr;
         p = p->NextAlive) {
        if (p->BlockInstNumber == blockInstNumber) ++count;
    }
    return count;
}

void xCreateProcess(SignalRec* startup, ProcessNode* node, i32 blockInstNumber) {
    const bool hasCreator = xLocalRec(startup->Sender) != nullptr;
    if (node->MaxInstances != -1 && CreateOverride == 0 &&
        xCountInstances(node, blockInstNumber) >= node->MaxInstances) {
        if (!hasCreator) {
            xCreateLimitError(node);
        } else {
            xEvents.TraceCreateFailed(node);
            if (mscOn()) xEvents.MscCreateFailed(node, startup->Sender);
            if (ProcessInstance* creator = xPIdInstance(startup->Sender); creator != nullptr) {
                creator->Offspring = NullPId;
            }
        }
        xFreeSignal(&startup);
        return;
    }
    const PId self = xNewProcessInstance(node, startup->Sender);
    startup->Receiver = self;
    xPIdInstance(self)->BlockInstNumber = blockInstNumber;
    if (hasCreator) xEvents.TraceCreate(startup);
    const SuppressGuard quietTrace(TraceSuppress);
    if (mscOn()) xEvents.MscInstanceHead(self, startup);
    const SuppressGuard quietMsc(MscSuppress);
    if (node->PAD == nullptr && node->SuperType == nullptr) {
        xFreeSignal(&startup);
    } else {
        xOutputSignal(startup, nullptr);
    }
}

// ---------------------------------------------------------------------------
// Stop.
namespace {

// Stops the active service; returns true when the instance lives on.
bool stopActiveService(ProcessInstance* instance) {
    ServiceInstance* stopping = instance->ActiveSrv;
    ServiceInstance* next = stopping->Next;
    discardTimers(instance, stopping);
    xDisposeServiceInstance(&stopping);
    if (next != nullptr && inStartState(next)) {
        instance->ActiveSrv = next;
        requeueStartup(instance);
        xEvents.ComputeNextSymbol();
        return true;
    }
    instance->ActiveSrv = instance->Services;
    if (ServiceInstance* first = instance->Services; first != nullptr) {
        {
            const SuppressGuard quiet(TraceSuppress, MscSuppress);
            xNextState(instance, first->pREPLY_Waited_For != nullptr ? -3 : serviceState(first));
        }
        if (instance->Link.Pre != nullptr && instance->Signal == nullptr) xUnlink(&instance->Link);
        xEvents.ComputeNextSymbol();
        return true;
    }
    return false;
}

}  // namespace

void xStopProcess(ProcessInstance* instance) {
    xEvents.TraceStop(instance);
    if (instance->ActiveSrv != nullptr && stopActiveService(instance)) return;
    if (SignalRec* selected = instance->Signal; selected != nullptr) {
        instance->Signal = nullptr;
        // Still in the port, it goes with the port; the signal of the current
        // transition has been taken out and is released here.
        if (selected->Link.Pre == nullptr) xDisposeSignal(&selected);
    }
    xLink* port = &instance->InputPort;
    while (port->Suc != port) {
        SignalRec* signal = xSignalOf(xUnlink(port->Suc));
        if (mscOn()) xEvents.MscDiscardLost(instance, signal);
        xFreeSignal(&signal);
    }
    discardTimers(instance, nullptr);
    if (mscOn()) xEvents.MscStop(instance);
    xUnlink(&instance->Link);
    xDisposeProcessInstance(&instance->Self);
    xEvents.ComputeNextSymbol();
}

ServiceInstance* xServiceOwning(ProcessInstance* instance, SymbolNode* node) {
    SymbolNode* parent = node != nullptr ? node->Parent : nullptr;
    if (parent == nullptr || (parent->Kind != xServiceEC && parent->Kind != xServiceTypeEC)) return nullptr;
    for (ServiceInstance* service = instance->Services; service != nullptr; service = service->Next) {
        for (ServiceNode* s = service->ServiceNode; s != nullptr; s = s->SuperType) {
            if (s == parent) return service;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Nextstate.
namespace {

// Selects the next signal of an instance that has entered a state, and queues
// the instance as ready when it has one, on the check list when its state
// asks to be checked again.
[[gnu::noinline]] void selectNext(ProcessInstance* instance, ServiceInstance* service, StateNode* stateNode) {
    const bool portEmpty = xListEmpty(instance->InputPort);
    if (!portEmpty && (service != nullptr || chainHasFlag(stateNode, xStatePriorityInput))) scanPort(instance, 1);
    if (!portEmpty && instance->Signal == nullptr) scanPort(instance, 0);

    bool check = false;
    if (instance->Signal == nullptr) {
        check = service != nullptr ? continuousOfServices(instance) : continuousOfProcess(instance, stateNode);
    }
    if (instance->Signal != nullptr) {
        xReadyQueueInsert(instance, 0);
    } else if (check) {
        xLinkAfter(&instance->Link, &xQueues.CheckList->Link);
    }
    xEvents.ComputeNextSymbol();
}

// The nextstate of an instance without services and procedure frames to one
// of its process's states.
void plainNextState(ProcessInstance* instance, i32 state) {
    instance->pREPLY_Waited_For = nullptr;
    if (TraceObserved) xEvents.TraceNextstate(instance, state);
    if (mscOn()) xEvents.MscCondition(instance, state);
    instance->InTransition = 0;
    instance->State = state;
    // The transition has taken the parameters over: the record is only disposed.
    xDisposeSignal(&instance->Signal);
    xUnlink(&instance->Link);
    StateNode** const states = instance->Node->StateArray;
    StateNode* const stateNode = states != nullptr ? states[state] : nullptr;
    // Mostly the port is empty and the state has no continuous signal: the
    // instance waits, on the check list if its state asks for it.
    if (xListEmpty(instance->InputPort) && stateNode != nullptr && stateNode->ContinuousSignalFn == nullptr) {
        if ((stateNode->Flags & xStateCheckList) != 0) xLinkAfter(&instance->Link, &xQueues.CheckList->Link);
        xEvents.ComputeNextSymbol();
        return;
    }
    selectNext(instance, nullptr, stateNode);
}

// The nextstate of an instance in a service or a procedure, or to one of the
// pseudo-states below 0.
[[gnu::noinline]] void unitNextState(ProcessInstance* instance, i32 state) {
    ServiceInstance* service = instance->ActiveSrv;
    if (state != -3) {
        if (service != nullptr) {
            service->pREPLY_Waited_For = nullptr;
        } else {
            instance->pREPLY_Waited_For = nullptr;
        }
    }
    if (TraceObserved) xEvents.TraceNextstate(instance, state);
    if (mscOn()) xEvents.MscCondition(instance, state);

    if (service != nullptr) {
        service->InTransition = 0;
    } else {
        instance->InTransition = 0;
    }
    if (ProcedureInstance* frame = xTopFrame(instance); frame != nullptr) {
        frame->State = state;
    } else if (service != nullptr) {
        if (state != -3) service->State = state;
    } else {
        instance->State = state;
    }

    // Each service runs its start transition in turn, with the same start-up signal.
    if (service != nullptr && service->Next != nullptr && inStartState(service->Next)) {
        instance->ActiveSrv = service->Next;
        requeueStartup(instance);
        xEvents.ComputeNextSymbol();
        return;
    }

    // The transition has taken the parameters over: the record is only disposed.
    xDisposeSignal(&instance->Signal);
    xUnlink(&instance->Link);
    if (state == -2) {
        xEvents.ComputeNextSymbol();
        return;
    }

    StateNode* stateNode = nullptr;
    if (service == nullptr) {
        const ProcedureInstance* frame = instance->ProcedureStack;
        stateNode = stateNodeOf(frame != nullptr ? frame->Node->StateArray : instance->Node->StateArray, state);
    }
    selectNext(instance, service, stateNode);
}

}  // namespace

void xNextState(ProcessInstance* instance, i32 state) {
    if (instance->ActiveSrv == nullptr && instance->ProcedureStack == nullptr && state >= 0) {
        plainNextState(instance, state);
    } else {
        unitNextState(instance, state);
    }
}

void xAwaitRpcReply(ProcessInstance* instance, i32 restartAddress, SignalNode* replyNode) {
    if (ServiceInstance* service = instance->ActiveSrv; service != nullptr) {
        if (ProcedureInstance* frame = service->ProcedureStack; frame != nullptr) {
            frame->RestartAddress = restartAddress;
        } else {
            service->RestartAddress = restartAddress;
        }
        service->pREPLY_Waited_For = replyNode;
        xNextState(instance, -3);
        return;
    }
    instance->InTransition = 0;
    if (ProcedureInstance* frame = instance->ProcedureStack; frame != nullptr) {
        frame->RestartAddress = restartAddress;
    } else {
        instance->RestartAddress = restartAddress;
    }
    instance->pREPLY_Waited_For = replyNode;
    xEvents.TraceNextstate(instance, instance->State);
    if (mscOn()) xEvents.MscCondition(instance, instance->State);
    xDisposeSignal(&instance->Signal);
    xUnlink(&instance->Link);
    xEvents.ComputeNextSymbol();
}
