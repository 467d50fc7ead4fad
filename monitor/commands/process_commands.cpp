// The commands that change the life and the queues of process instances from
// the monitor (Create, Nextstate, Stop, the two Rearrange commands) and
// Examine-PId; the signal prompt that every sending command uses; and the
// dispatch of every command that inspects or changes the simulation (these, the
// scope commands, the signals sent from the monitor and the variables).
#include "monitor/commands/process_commands.h"

#include <vector>

#include "monitor/commands/signal_params.h"
#include "monitor/input/answers.h"
#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "monitor/interpreter/run_state.h"
#include "monitor/scope/pid_text.h"
#include "monitor/scope/running_unit.h"
#include "monitor/scope/scope.h"
#include "monitor/scope/scope_variables.h"
#include "monitor/trace/step_hook.h"
#include "monitor/trace/text_trace.h"
#include "monitor/trace/trace_levels.h"
#include "runtime/kernel/kernel.h"
#include "runtime/kernel/sdl_time.h"
#include "runtime/values/value_writer.h"

namespace {

constexpr int kNameWidth = 27;

int liveInstances(const ProcessNode* process) {
    int count = 0;
    for (ProcessInstance* i = xFirstLiveInstance(process); i != nullptr; i = i->NextAlive) ++count;
    return count;
}

// The start-up signal node of a process: its next sibling, or its super
// type's, where the system registers it.
SignalNode* startupSignalOf(const ProcessNode* process) {
    const ProcessNode* const definer = process->SuperType != nullptr ? process->SuperType : process;
    SymbolNode* const next = definer->NextSibling;
    return next != nullptr && next->Kind == xStartUpSignalEC ? static_cast<SignalNode*>(next) : nullptr;
}

bool busy(const ServiceInstance* service) { return service->InTransition || service->ProcedureStack != nullptr; }

bool inStartState(const ServiceInstance* service) {
    return service->State == 0 && service->pREPLY_Waited_For == nullptr;
}

// ---------------------------------------------------------------------------
// Moving one entry of a queue to another position: the entries are counted
// from 1 and the record at the first position ends up at the second, those
// between shifting by one.
void moveEntry(const std::vector<xLink*>& entries, int from, int to) {
    xLink* const moved = entries[static_cast<size_t>(from - 1)];
    xLink* const target = entries[static_cast<size_t>(to - 1)];
    xLink* const after = from < to ? target : target->Pre;
    xUnlink(moved);
    xLinkAfter(moved, after);
}

// The texts of one queue's rearrangement.
struct QueueTexts {
    const char* Empty;
    const char* OneEntry;
    const char* FromPrompt;
    const char* ToPrompt;
};

// Reads the two positions and moves the entry; false after a message.
bool rearrange(const std::vector<xLink*>& entries, const QueueTexts& texts) {
    const int count = static_cast<int>(entries.size());
    if (count < 2) {
        xPrintString(count == 0 ? texts.Empty : texts.OneEntry);
        return false;
    }
    int from = 0;
    int to = 0;
    if (!xReadIntInRange(texts.FromPrompt, &from, count) || !xReadIntInRange(texts.ToPrompt, &to, count)) return false;
    if (from == to) {
        xPrintString("Entries equal. No rearrangement\n");
        return false;
    }
    moveEntry(entries, from, to);
    xPrintString("Rearranged!\n");
    return true;
}

std::vector<xLink*> portEntries(ProcessInstance* instance) {
    std::vector<xLink*> entries;
    for (xLink* l = instance->InputPort.Suc; l != &instance->InputPort; l = l->Suc) {
        if (xSignalOf(l)->Node->Kind != xStartUpSignalEC) entries.push_back(l);
    }
    return entries;
}

std::vector<xLink*> readyEntries() {
    std::vector<xLink*> entries;
    xLink* const head = &xQueues.ReadyQueue->Link;
    for (xLink* l = head->Suc; l != head; l = l->Suc) entries.push_back(l);
    return entries;
}

// ---------------------------------------------------------------------------
// Nextstate: the innermost level of the scope and its unit.
struct Level {
    SymbolNode* Unit;
    ProcedureInstance* Frame;
    StateNode** States;
    i32 State;
};

Level innermostLevel(ProcessInstance* instance, ServiceInstance* service) {
    ProcedureInstance* const frame = service != nullptr ? service->ProcedureStack : instance->ProcedureStack;
    if (frame != nullptr) return {frame->Node, frame, frame->Node->StateArray, frame->State};
    if (service != nullptr) return {service->ServiceNode, nullptr, service->ServiceNode->StateArray, service->State};
    return {instance->Node, nullptr, instance->Node->StateArray, instance->State};
}

// The state belongs to the unit, or, for a process or service, to its super type.
bool stateOfUnit(const StateNode* state, const Level& level) {
    if (state->Parent == level.Unit) return true;
    if (level.Frame != nullptr) return false;
    const SymbolNode* const super = xSuperTypeOf(level.Unit);
    return super != nullptr && state->Parent == super;
}

// The Nextstate refusals for a level in a transition or a service in its start state.
bool nextstateRefused(const ProcessInstance* instance, const ServiceInstance* service) {
    if (service != nullptr && service->InTransition) {
        xPrintString("Nextstate command on the executing service may not be used\n");
        return true;
    }
    if (service != nullptr && service->State == 0) {
        xPrintString("Nextstate command on service in START state may not be used\n");
        return true;
    }
    if (service == nullptr && instance->InTransition) {
        xPrintString("Nextstate command on the executing process may not be used\n");
        return true;
    }
    return false;
}

// The selected signal is given up: a continuous-signal record is released, an
// ordinary signal stays in the port and is classified again in the new state.
void dropSelectedSignal(ProcessInstance* instance) {
    SignalRec* selected = instance->Signal;
    instance->Signal = nullptr;
    if (selected != nullptr && selected->Node == &xContSignalNode) {
        xUnlink(&selected->Link);
        xFreeSignal(&selected);
    }
}

// ---------------------------------------------------------------------------
// Stop.

// What Stop is asked to stop: the whole instance, or one of its services.
struct StopTarget {
    ProcessInstance* Instance = nullptr;
    ServiceInstance* Service = nullptr;  // NULL: the whole instance
};

// The refusals of a process with services; true when the stop may go on.
bool servicesMayStop(const ProcessInstance* instance, const ServiceInstance* one) {
    for (const ServiceInstance* s = instance->Services; s != nullptr; s = s->Next) {
        if (inStartState(s)) {
            xPrintString("Cannot stop a service if any service in the process is in start state\n");
            return false;
        }
    }
    if (one != nullptr) {
        if (!busy(one)) return true;
        xPrintString("Stop command on the executing service may not be used\n");
        return false;
    }
    for (const ServiceInstance* s = instance->Services; s != nullptr; s = s->Next) {
        if (busy(s)) {
            xPrintf("Stop command on process may not be used as service %s is currently executing\n",
                    s->ServiceNode->Name);
            return false;
        }
    }
    return true;
}

// Reads the instance (and service) to stop; false after a message.
bool readStopTarget(StopTarget& target) {
    ProcessNode* node = nullptr;
    target.Instance = xReadPId("Process name : ", &node, nullptr);
    if (target.Instance == nullptr) {
        xPrintString("No process\n");
        return false;
    }
    ProcessInstance* const instance = target.Instance;
    if (instance->ActiveSrv == nullptr) {
        if (instance->InTransition || instance->ProcedureStack != nullptr) {
            xPrintString("Stop command on the executing process may not be used\n");
            return false;
        }
        return true;
    }
    ServiceNode* serviceNode = nullptr;
    int isDefault = 0;
    target.Service = xReadServiceOfInstance("Service : ", &serviceNode, instance, &isDefault);
    if (serviceNode != nullptr && target.Service == nullptr) {
        xPrintString("Service is stopped\n");
        return false;
    }
    if (serviceNode == nullptr && !isDefault) return false;  // the reader has said why
    return servicesMayStop(instance, target.Service);
}

// The selected signal is taken out of the port (and a timer out of its
// owner's slot) and released, so that the stop does not report it as lost
// with the rest of the port.
void releaseSelectedSignal(ProcessInstance* instance) {
    SignalRec* selected = instance->Signal;
    if (selected == nullptr) return;
    instance->Signal = nullptr;
    xUnlink(&selected->Link);
    if (selected->Node->Kind == xTimerEC) xClearTimerSlot(instance, selected);
    xFreeSignal(&selected);
}

void stopTarget(const StopTarget& target) {
    ProcessInstance* const instance = target.Instance;
    if (target.Service != nullptr) {
        instance->ActiveSrv = target.Service;
        xStopProcess(instance);
        return;
    }
    if (instance->Services == nullptr) {
        xStopProcess(instance);
        return;
    }
    // Each service in turn; the stop of the last one ends the instance.
    const PId self = instance->Self;
    while (xPIdInstance(self) == instance && instance->Services != nullptr) {
        instance->ActiveSrv = instance->Services;
        xStopProcess(instance);
    }
}

// ---------------------------------------------------------------------------
// Examine-PId.

void printTypeChain(const ProcessNode* process) {
    const ProcessNode* type = process->SuperType;
    if (type == nullptr) return;
    xPrintf("Instance of process type : %s\n", xQualifiedName(type));
    for (type = type->SuperType; type != nullptr; type = type->SuperType) {
        xPrintf("Which inherits type      : %s\n", xQualifiedName(type));
    }
    xPrintString("\n");
}

void printServices(ProcessInstance* instance) {
    for (ServiceInstance* service = instance->Services; service != nullptr; service = service->Next) {
        const std::string name = xQualifiedName(service->ServiceNode);
        const StateNode* const state = xStateNode(instance, nullptr, service->ServiceNode->StateArray, service->State);
        xPrintf("Service %-*s in state %s%c\n", kNameWidth, name.c_str(), state->Name, busy(service) ? '*' : ' ');
        xPrintFrameLines(instance, service->ProcedureStack, service->InTransition != 0, "  ");
    }
}

}  // namespace

// ---------------------------------------------------------------------------

void xCmdCreate() {
    int isDefault = 0;
    SymbolNode* const node =
        xReadEntityName("Process name : ", xProcessMask, &xSymbolTableRoot, &isDefault, 0, nullptr);
    if (node == nullptr) return;
    ProcessNode* const process = static_cast<ProcessNode*>(node);
    SignalNode* const startup = startupSignalOf(process);
    if (process->ActiveListHead == nullptr || startup == nullptr) {
        xPrintString("No process created\n");  // the kernel's "null" process has no instances
        return;
    }
    ProcessNode* parentNode = nullptr;
    ProcessInstance* const parent = xReadPId("Parent process name : ", &parentNode, nullptr);
    if (parent == nullptr && parentNode != &xNullProcessNode) return;
    const int count = liveInstances(process);
    if (process->MaxInstances != -1 && count >= process->MaxInstances &&
        !xAskYesNo("Attempt to create more than the max number of concurrent instances.\n"
                   "Do you still want to create the instance : ")) {
        xPrintString("No process created\n");
        return;
    }
    SignalRec* record = nullptr;
    if (!xReadSignalParams(startup, &record, NullPId)) {
        xFreeSignal(&record);
        return;
    }
    if (parent != nullptr) record->Sender = parent->Self;
    ProcessInstance* const before = xFirstLiveInstance(process);
    {
        const SuppressGuard quiet(TraceSuppress);  // the command prints its own report
        CreateOverride = 1;
        xCreateProcess(record, process, parent != nullptr ? parent->BlockInstNumber : 1);
        CreateOverride = 0;
    }
    // The kernel may have released the start-up record: the report reads the
    // new instance itself.
    ProcessInstance* const created = xFirstLiveInstance(process);
    if (created == nullptr || created == before) return;
    if (process == EnvNode && xRestoringStateFile() && count == 0) EnvPId = created->Self;
    xPrintf("Process instance %s created\n", xPIdToText(&created->Self));
    xSetScopeToInstance(created);
}

void xCmdNextstate() {
    ProcessInstance* const instance = xScopeInstance();
    if (instance == nullptr) return;
    ServiceInstance* const service = MonitorScope.Service;
    if (nextstateRefused(instance, service)) return;
    const Level level = innermostLevel(instance, service);
    int isDefault = 0;
    auto* state =
        static_cast<StateNode*>(xReadEntityName("State name : ", xStateMask, level.Unit, &isDefault, 1, level.Unit));
    if (isDefault) state = xStateNode(instance, level.Frame, level.States, level.State);
    if (state == nullptr) return;
    if (!stateOfUnit(state, level)) {
        xPrintString("Only states in active procedure/process may be used\n");
        return;
    }
    dropSelectedSignal(instance);
    {
        const SuppressGuard quiet(TraceSuppress);  // the command prints its own report
        if (service != nullptr && service != instance->ActiveSrv) {
            service->State = state->StateNumber;
        } else {
            xNextState(instance, state->StateNumber);
        }
    }
    if (service != nullptr) {
        xPrintf("Nextstate %s for service %s in process %s\n", state->Name, service->ServiceNode->Name,
                xPIdToText(&instance->Self));
    } else {
        xPrintf("Nextstate %s for process %s\n", state->Name, xPIdToText(&instance->Self));
    }
}

void xCmdStop() {
    StopTarget target;
    if (!readStopTarget(target)) return;
    ProcessInstance* const instance = target.Instance;
    const bool wasScope = MonitorScope.Instance == instance;
    if (target.Service == nullptr) releaseSelectedSignal(instance);
    const SuppressGuard quiet(TraceSuppress);  // the command prints its own report
    if (target.Service != nullptr) xPrintf("Service %s in process ", target.Service->ServiceNode->Name);
    xPrintf("%s stopped\n", xPIdToText(&instance->Self));
    stopTarget(target);
    if (wasScope) {
        xDefaultScope();
        xShowScope(1);
    }
}

void xCmdRearrangeInputPort() {
    ProcessInstance* const instance = xScopeInstance();
    if (instance == nullptr) return;
    rearrange(portEntries(instance), {"The input port is empty\n", "Only one entry in the input port\n",
                                      "Input port entry : ", "New input port entry : "});
}

void xCmdRearrangeReadyQueue() {
    if (!rearrange(readyEntries(), {"The ready queue is empty\n", "Only one entry in the ready queue\n",
                                    "Event queue entry : ", "New event queue entry : "})) {
        return;
    }
    xComputeNextSymbol();
    xDefaultScope();
    xShowScope(1);
}

void xCmdExaminePId(std::string& token) {
    bool named = false;
    ProcessInstance* const instance = xReadCommandInstance(token, &named);
    if (instance == nullptr) return;
    printTypeChain(instance->Node);
    xPrintf("Parent    : %s\n", xPIdToText(&instance->Parent));
    xPrintf("Offspring : %s\n", xPIdToText(&instance->Offspring));
    xPrintf("Sender    : %s\n\n", xPIdToText(&instance->Sender));
    if (instance->Services == nullptr) {
        xPrintProcessStack(instance);
    } else {
        printServices(instance);
    }
}
