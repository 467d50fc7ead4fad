// The monitor scope.
#include "monitor/scope/scope.h"

#include <vector>

#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "monitor/interpreter/run_state.h"
#include "monitor/scope/pid_text.h"
#include "monitor/scope/running_unit.h"
#include "monitor/trace/step_hook.h"
#include "monitor/trace/text_trace.h"
#include "runtime/input/lexer.h"
#include "runtime/kernel/kernel.h"
#include "runtime/kernel/sdl_time.h"
#include "runtime/values/value_writer.h"
#include "toolbus/hub.h"

// The one scope that the commands below share. A NULL Instance means no scope; with an Instance,
// NULL Frame and Service mean the process level. The pointers refer to kernel records that this
// code neither creates nor frees. Code that moves the scope has to keep the three consistent,
// since Frame is looked up in the stack of Service when one is set, else in that of Instance.
MonitorScopeRec MonitorScope = {nullptr, nullptr, nullptr};

namespace {

// The widths pad but do not cut: a longer name pushes the rest of its line to the right.
constexpr int kNameWidth = 27;  // the PId and level names of Stack and the process list
constexpr int kStateWidth = 20;
constexpr int kLevelWidth = 24;  // the service and frame lines below a process line

// A timer that expires exactly now already counts as due.
bool isDue(const TimerRec* timer) { return xLessEqualTime(timer->Expiry, MonitorRun.MonitorNow); }

// The owner of the timer, with its procedure stack, as the scope.
void scopeTimerOwner(const TimerRec* timer) {
    // Service is left as it was, so the caller must clear it first. A receiver without an instance
    // leaves no scope.
    MonitorScope.Instance = xPIdInstance(timer->Sig.Receiver);
    MonitorScope.Frame = MonitorScope.Instance != nullptr ? MonitorScope.Instance->ProcedureStack : nullptr;
}

char mark(bool set) { return set ? '*' : ' '; }

const char* frameStateName(ProcessInstance* instance, ProcedureInstance* frame) {
    return xStateNode(instance, frame, frame->Node->StateArray, frame->State)->Name;
}

StateNode* serviceState(ProcessInstance* instance, const ServiceInstance* service) {
    // The NULL frame makes xStateNode report an RPC wait only when no procedure is on the active
    // stack.
    return xStateNode(instance, nullptr, service->ServiceNode->StateArray, service->State);
}

StateNode* processState(ProcessInstance* instance) {
    return xStateNode(instance, nullptr, instance->Node->StateArray, instance->State);
}

// ---------------------------------------------------------------------------
// The symbol that the project tool shows for the scope.

xTransitionFn transitionOf(const SymbolNode* node) {
    switch (node->Kind) {
        case xProcedureEC:
        case xOperatorEC: return static_cast<const ProcedureNode*>(node)->PRD;
        case xServiceEC:
        case xServiceTypeEC: return static_cast<const ServiceNode*>(node)->PAD;
        // Every kind not listed is cast to a process node, so only process, service and procedure
        // nodes may be passed in.
        default: return static_cast<const ProcessNode*>(node)->PAD;
    }
}

// The reference of a symbol of a level: the symbol-reference function of the
// node in the level's super-type chain whose transition function the level
// resumes with.
const char* symbolAt(SymbolNode* declared, xTransitionFn restart, i32 symbolNo) {
    // The declared node remains the owner if no function in the chain matches. The choice matters
    // because symbol numbers belong to the diagram whose function runs: for an inherited
    // transition that is a super type's, not the declared node's.
    SymbolNode* owner = declared;
    for (SymbolNode* node = declared; node != nullptr; node = xSuperTypeOf(node)) {
        if (transitionOf(node) == restart) {
            owner = node;
            break;
        }
    }
    const xSymbolRefFn fn = xUnitTables(owner).SymbolRefFn;
    i32 kind = 0;
    return fn != nullptr ? fn(symbolNo, &kind) : "";
}

const char* stateReference(const StateNode* state) {
    return state != nullptr && state->GRReference != nullptr ? state->GRReference : "";
}

// A level waits in its state when it is not in a transition and the instance
// has no selected signal.
bool idle(const ProcessInstance* instance, i32 inTransition) { return !inTransition && instance->Signal == nullptr; }

const char* frameReference(ProcessInstance* instance, ProcedureInstance* frame, ProcedureInstance* top,
                           i32 inTransition) {
    // A frame below the top is suspended in a call, so its position is the symbol of that call,
    // whatever the transition flag says.
    if (frame != top) return symbolAt(frame->Node, frame->RestartPRD, frame->CallSymbolNo);
    if (idle(instance, inTransition)) {
        return stateReference(xStateNode(instance, frame, frame->Node->StateArray, frame->State));
    }
    // Here a transition is running or a signal has been selected for one, so the restart address
    // gives the symbol instead of the state.
    return symbolAt(frame->Node, frame->RestartPRD, frame->RestartAddress);
}

const char* serviceReference(ProcessInstance* instance, ServiceInstance* service) {
    // While a procedure runs on the service's stack, the service itself stands at the call symbol.
    // This is tested first because the idle test does not look at the stack.
    if (service->ProcedureStack != nullptr) {
        return symbolAt(service->ServiceNode, service->RestartPAD, service->CallSymbolNo);
    }
    if (idle(instance, service->InTransition)) return stateReference(serviceState(instance, service));
    return symbolAt(service->ServiceNode, service->RestartPAD, service->RestartAddress);
}

const char* processReference(ProcessInstance* instance) {
    if (instance->ProcedureStack != nullptr) {
        return symbolAt(instance->Node, instance->RestartPAD, instance->CallSymbolNo);
    }
    // With services the process level has no position of its own to show, so the reference of the
    // whole process node is used.
    if (instance->ActiveSrv != nullptr)
        return instance->Node->GRReference != nullptr ? instance->Node->GRReference : "";
    if (idle(instance, instance->InTransition)) return stateReference(processState(instance));
    return symbolAt(instance->Node, instance->RestartPAD, instance->RestartAddress);
}

const char* scopeReference(int verbose) {
    ProcessInstance* const instance = MonitorScope.Instance;
    ServiceInstance* const service = MonitorScope.Service;
    ProcedureInstance* const frame = MonitorScope.Frame;
    if (!verbose) {
        const TimerRec* const timer = xFirstTimer();
        // In a non-verbose display the timer's reference replaces the scope's when the timer comes
        // next: it is due, or the ready queue is empty. A verbose display skips this and shows the
        // level the user has moved to.
        if (timer != nullptr && (xFirstReady() == nullptr || isDue(timer))) {
            const char* const reference = timer->Sig.Node->GRReference;
            return reference != nullptr ? reference : "";
        }
    }
    // The tests run from the innermost level outward. A frame is compared with the top of the
    // stack it belongs to, the service's here and the instance's further down.
    if (service != nullptr && frame != nullptr) {
        return frameReference(instance, frame, service->ProcedureStack, service->InTransition);
    }
    if (service != nullptr) return serviceReference(instance, service);
    if (frame != nullptr) return frameReference(instance, frame, instance->ProcedureStack, instance->InTransition);
    return processReference(instance);
}

// ---------------------------------------------------------------------------
// Services named at a prompt.

// Reads a service of the instance. Returns false when a service was named that
// does not run ("Service is stopped\n" printed); otherwise the service read,
// NULL for none, is stored.
bool readRunningService(ProcessInstance* instance, ServiceInstance** service, int* isDefault) {
    // The node tells the two NULL results apart: it stays NULL when no service was named, and is
    // set when the named one is not running.
    ServiceNode* node = nullptr;
    *service = xReadServiceOfInstance("Service : ", &node, instance, isDefault);
    if (node != nullptr && *service == nullptr) {
        xPrintString("Service is stopped\n");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Stack lines.

// The state text of the process list: the state's name, with "*" while the
// level is in a transition or inside a procedure.
std::string levelStateText(const StateNode* state, bool busy) {
    std::string text = state != nullptr ? state->Name : "";
    if (busy) text += '*';
    return text;
}

}  // namespace

// ---------------------------------------------------------------------------

void xScopeInnermost(ProcessInstance* instance, ServiceInstance* service) {
    // The instance must not be NULL, as its stack is read when no service is given.
    MonitorScope.Instance = instance;
    MonitorScope.Service = service;
    MonitorScope.Frame = service != nullptr ? service->ProcedureStack : instance->ProcedureStack;
}

bool xVisitInstancesBelow(SymbolNode* unit, const std::function<bool(ProcessInstance*)>& visit) {
    // Two passes put the instances of direct process children before anything deeper. The second
    // pass enters children of every kind, processes included.
    for (SymbolNode* child = unit->FirstChild; child != nullptr; child = child->NextSibling) {
        if (child->Kind != xProcessEC) continue;
        for (ProcessInstance* i = xFirstLiveInstance(static_cast<ProcessNode*>(child)); i != nullptr;
             i = i->NextAlive) {
            // The link to the next instance is read after the visit, so a visitor that returns
            // false must leave the instance in the list of live ones.
            if (visit(i)) return true;
        }
    }
    for (SymbolNode* child = unit->FirstChild; child != nullptr; child = child->NextSibling) {
        if (xVisitInstancesBelow(child, visit)) return true;
    }
    return false;
}

void xDefaultScope() {
    // This comes first because scopeTimerOwner sets only the instance and the frame.
    MonitorScope.Service = nullptr;
    // The queue is a ring through its head, so a head that is its own successor means an empty
    // queue. With a timer expiring at 5, its owner is chosen at time 5 even if instances are
    // ready; at time 3 it is chosen only if none are.
    xLink* const ready = &xQueues.ReadyQueue->Link;
    const TimerRec* const first = xFirstTimer();
    if (first != nullptr && isDue(first)) {
        scopeTimerOwner(first);
    } else if (ready->Suc == ready) {
        MonitorScope.Instance = nullptr;
        MonitorScope.Frame = nullptr;
        if (first != nullptr) scopeTimerOwner(first);
    } else {
        ProcessInstance* const head = xInstanceOf(ready->Suc);
        xScopeInnermost(head, head->ActiveSrv);
    }
}

void xShowScope(int verbose) {
    ProcessInstance* const instance = MonitorScope.Instance;
    if (instance == nullptr) {
        if (verbose) xPrintString("No scope is set\n");
        return;
    }
    if (verbose) {
        xPrintf("Process scope : %s\n", xPIdToText(&instance->Self));
        if (MonitorScope.Service != nullptr) xPrintf("Service scope : %s\n", MonitorScope.Service->ServiceNode->Name);
        if (MonitorScope.Frame != nullptr) {
            xPrintf("Procedure scope : %s\n", xProcedureFrameName(MonitorScope.Frame));
        }
    }
    // The symbol display depends on the trace level alone, so a non-verbose call prints nothing
    // but can still move the project tool. An empty reference is not sent.
    if (xGRTraceLevel(instance) >= 1) {
        const char* const reference = scopeReference(verbose);
        if (reference[0] != '\0') xHubShowSymbol(reference);
    }
}

ProcessInstance* xScopeInstance() {
    if (MonitorScope.Instance == nullptr) xShowScope(1);
    return MonitorScope.Instance;
}

// Nothing is stored until both reads have succeeded, so a failed read leaves the old scope in
// place and displays it again.
void xCmdSetScope() {
    ProcessNode* node = nullptr;
    ProcessInstance* const instance = xReadPId("Process : ", &node, nullptr);
    if (instance == nullptr) {
        xShowScope(1);
        return;
    }
    ServiceInstance* service = nullptr;
    if (instance->ActiveSrv != nullptr) {
        int isDefault = 0;
        if (!readRunningService(instance, &service, &isDefault)) {
            xShowScope(1);
            return;
        }
    }
    MonitorScope.Instance = instance;
    MonitorScope.Service = service;
    // An instance with services but none chosen is scoped at the process level, hence the NULL
    // frame; its frames belong to one of the services.
    MonitorScope.Frame = service != nullptr               ? service->ProcedureStack
                         : instance->ActiveSrv != nullptr ? nullptr
                                                          : instance->ProcedureStack;
    xShowScope(1);
}

void xCmdUp() {
    if (xScopeInstance() == nullptr) return;
    if (MonitorScope.Frame != nullptr) {
        // The bottom frame has a NULL caller, so going up from it lands on the service level, or
        // on the process level without services.
        MonitorScope.Frame = MonitorScope.Frame->Caller;
    } else if (MonitorScope.Service != nullptr) {
        MonitorScope.Service = nullptr;
    } else {
        xPrintString("At top of stack\n");
        return;
    }
    xShowScope(1);
}

void xCmdDown() {
    ProcessInstance* const instance = xScopeInstance();
    if (instance == nullptr) return;
    if (instance->ActiveSrv != nullptr && MonitorScope.Service == nullptr) {
        int isDefault = 0;
        ServiceInstance* service = nullptr;
        if (readRunningService(instance, &service, &isDefault)) {
            // The default answer stands for the active service. Clearing the frame stops the move
            // at the service level, and the next Down enters its stack.
            MonitorScope.Service = isDefault ? instance->ActiveSrv : service;
            MonitorScope.Frame = nullptr;
        }
        xShowScope(1);
        return;
    }
    ProcedureInstance* const top =
        MonitorScope.Service != nullptr ? MonitorScope.Service->ProcedureStack : instance->ProcedureStack;
    // This also holds when both are NULL, which is a level without any procedure call.
    if (MonitorScope.Frame == top) {
        xPrintString("At bottom of stack\n");
        return;
    }
    // Frames link only to their callers, so the next inner frame is found by searching from the
    // top. Where A called B and B called C, a NULL frame leads to A and A leads to B. A scope
    // frame not found in this stack leaves NULL, which is the service or process level.
    ProcedureInstance* inner = top;
    while (inner != nullptr && inner->Caller != MonitorScope.Frame) inner = inner->Caller;
    MonitorScope.Frame = inner;
    xShowScope(1);
}

void xCmdStack() {
    ProcessInstance* const instance = xScopeInstance();
    if (instance == nullptr) return;
    if (ServiceInstance* const active = instance->ActiveSrv; active != nullptr) {
        ServiceInstance* const shown = MonitorScope.Service != nullptr ? MonitorScope.Service : active;
        // A service other than the active one gets its top frame marked regardless of its own
        // transition flag.
        xPrintFrameLines(instance, shown->ProcedureStack, shown != active || active->InTransition, "");
        xPrintf("Service   %-*s in state %s%c\n", kNameWidth, shown->ServiceNode->Name,
                serviceState(instance, shown)->Name, mark(shown->InTransition));
        xPrintf("PId       %-*s\n", kNameWidth, xPIdToText(&instance->Self));
        return;
    }
    xPrintProcessStack(instance);
}

void xPrintFrameLines(ProcessInstance* instance, ProcedureInstance* top, bool topInTransition, const char* indent) {
    for (ProcedureInstance* frame = top; frame != nullptr; frame = frame->Caller) {
        const std::string name = xProcedureFrameName(frame);
        // Every frame but the top one is waiting for a call to return, so it counts as being
        // inside a transition.
        const bool marked = frame != top || topInTransition;
        xPrintf("%sProcedure %-*s in state %s%c\n", indent, kNameWidth, name.c_str(), frameStateName(instance, frame),
                mark(marked));
    }
}

void xPrintProcessStack(ProcessInstance* instance) {
    xPrintFrameLines(instance, instance->ProcedureStack, instance->InTransition, "");
    // The process line is marked as soon as a procedure is on the stack, because the process is
    // then in the middle of a call.
    xPrintf("PId       %-*s in state %s%c\n", kNameWidth, xPIdToText(&instance->Self), processState(instance)->Name,
            mark(instance->InTransition || instance->ProcedureStack != nullptr));
}

// ---------------------------------------------------------------------------
// The process list.

void xPrintProcessListHeader() { xPrintf("%-*s %-*s%-9sSignal instance\n", kNameWidth, "PId", 21, "State", "Signals"); }

void xPrintProcessLine(ProcessInstance* instance, const char* prefix) {
    const std::string name = xPIdName(&instance->Self);
    ServiceInstance* const active = instance->ActiveSrv;
    // With services the state belongs to the service and appears on its own line further down, so
    // this column gets a dash.
    const std::string state =
        active != nullptr
            ? "-"
            : levelStateText(processState(instance), instance->InTransition || instance->ProcedureStack != nullptr);
    const SignalRec* const signal = instance->Signal;
    // The state width of 20 plus the space after it makes up the 21 columns of the header. The
    // prefix is not printed here, since the caller may already have begun this line; it applies to
    // the continuation lines only.
    xPrintf("%-*s %-*s %-9d%s", kNameWidth, name.c_str(), kStateWidth, state.c_str(), xCountInputPort(instance),
            signal != nullptr ? signal->Node->Name : "-");
    if (signal != nullptr && signal->Node == &xContSignalNode) xPrintf(" Prio %d", signal->ContPriority);
    xPrintString("\n");
    if (xNameNeedsQualifier(instance->Node)) {
        xPrintf("%s   %s\n", prefix, xPathQualifierText(instance->Node, instance->BlockInstNumber).c_str());
    }
    if (active != nullptr) {
        const std::string service = xQualifiedName(active->ServiceNode);
        const bool busy = active->InTransition || active->ProcedureStack != nullptr;
        xPrintf("%s   %-*s %s\n", prefix, kLevelWidth, service.c_str(),
                levelStateText(serviceState(instance, active), busy).c_str());
        // Only the top frame is listed. Its mark comes from the transition flag alone, while the
        // service line above is also marked for having a frame at all.
        if (ProcedureInstance* const top = active->ProcedureStack; top != nullptr) {
            const std::string frame = xProcedureFrameName(top);
            xPrintf("%s     %-*s %s%c\n", prefix, kLevelWidth, frame.c_str(), frameStateName(instance, top),
                    mark(active->InTransition));
        }
    } else if (ProcedureInstance* const top = instance->ProcedureStack; top != nullptr) {
        const std::string frame = xProcedureFrameName(top);
        xPrintf("%s   %-*s %s%c\n", prefix, kLevelWidth, frame.c_str(), frameStateName(instance, top),
                mark(instance->InTransition));
    }
}

void xListAllProcesses(SymbolNode* node) {
    xVisitInstancesBelow(node, [](ProcessInstance* instance) {
        xPrintProcessLine(instance, "");
        // Returning false keeps the visit going through all instances.
        return false;
    });
}

int xCountInputPort(const ProcessInstance* instance) {
    int count = 0;
    for (const xLink* l = instance->InputPort.Suc; l != &instance->InputPort; l = l->Suc) {
        // The cast relies on the link being at the start of the signal record. A port with one
        // start-up signal and two others counts 2.
        if (reinterpret_cast<const SignalRec*>(l)->Node->Kind != xStartUpSignalEC) ++count;
    }
    return count;
}

void xCmdListReadyQueue() {
    xLink* const head = &xQueues.ReadyQueue->Link;
    if (xReadyQueueEmpty()) {
        xPrintString("The ready queue is empty\n");
        return;
    }
    // The word and its space take six columns, the same as the entry number below and the prefix
    // given for continuation lines; change all three together.
    xPrintString("Entry ");
    xPrintProcessListHeader();
    int position = 0;
    for (xLink* l = head->Suc; l != head; l = l->Suc) {
        xPrintf("%-6d", ++position);
        xPrintProcessLine(xInstanceOf(l), "      ");
    }
}

void xCmdListProcess() {
    int isDefault = 0;
    SymbolNode* const node =
        xReadEntityName("Process name : ", xProcessMask, &xSymbolTableRoot, &isDefault, 1, nullptr);
    // The default answer means all processes and is handled before the NULL test, so the result of
    // the read does not matter for it.
    if (isDefault) {
        xPrintProcessListHeader();
        xListAllProcesses(&xSymbolTableRoot);
        return;
    }
    if (node == nullptr) return;
    ProcessNode* const process = static_cast<ProcessNode*>(node);
    ProcessInstance* const first = xFirstLiveInstance(process);
    if (first == nullptr) {
        xPrintString("No active instance\n");
        return;
    }
    xPrintProcessListHeader();
    for (ProcessInstance* instance = first; instance != nullptr; instance = instance->NextAlive) {
        xPrintProcessLine(instance, "");
    }
}

// ---------------------------------------------------------------------------

ProcedureInstance* xReadProcedureInstance(std::string& token) {
    int isDefault = 0;
    SymbolNode* const procedure =
        xReadEntityName("Procedure name : ", xProcedureMask, &xSymbolTableRoot, &isDefault, 0, nullptr);
    if (procedure == nullptr) return nullptr;
    if (xMonNextToken(token) != xTokColon) {
        xPrintString("Procedure instance number missing (no colon)\n");
        return nullptr;
    }
    int number = 0;
    if (!xReadPositiveInt("Instance number : ", &number, &isDefault) || isDefault) {
        xPrintString("Procedure instance number missing\n");
        return nullptr;
    }
    std::vector<ProcedureInstance*> activations;  // innermost first
    // Counting begins at the frame in scope, not at the top of the stack, so activations further
    // in are not reachable. At the process or service level the list is empty and any number is
    // too large.
    for (ProcedureInstance* frame = MonitorScope.Frame; frame != nullptr; frame = frame->Caller) {
        if (frame->Node == procedure) activations.push_back(frame);
    }
    if (static_cast<size_t>(number) > activations.size()) {
        xPrintString("Procedure instance number too large\n");
        return nullptr;
    }
    // The list runs from the innermost outward while the numbers run from the outermost inward. Of
    // three activations, number 1 is index 2 and number 3 is index 0. The test above keeps the
    // subtraction from going below zero, and the number has to be at least 1.
    return activations[activations.size() - static_cast<size_t>(number)];
}

void xSetScopeToInstance(ProcessInstance* instance) {
    if (instance == nullptr || xFirstReady() != instance) return;
    // Any existing scope counts at first as the user's choice. The block below withdraws that only
    // for a scope at the timer owner's top frame, or at its process level when it has no frames,
    // while the timer still lies in the future.
    bool chosenByUser = MonitorScope.Instance != nullptr;
    if (const TimerRec* const timer = xFirstTimer(); chosenByUser && timer != nullptr) {
        ProcessInstance* const owner = xPIdInstance(timer->Sig.Receiver);
        const bool atTimerOwner =
            owner != nullptr && MonitorScope.Instance == owner && MonitorScope.Frame == owner->ProcedureStack;
        // The comparison is strict, so a timer that expires exactly now leaves the scope where it
        // is.
        chosenByUser = !(atTimerOwner && xLessTime(MonitorRun.MonitorNow, timer->Expiry));
    }
    if (chosenByUser) return;
    xScopeInnermost(instance, instance->ActiveSrv);
    xShowScope(1);
}
