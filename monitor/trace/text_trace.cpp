// Textual trace printers.
#include "monitor/trace/text_trace.h"

#include <string>

#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "monitor/interpreter/run_state.h"
#include "monitor/scope/pid_text.h"
#include "monitor/scope/running_unit.h"
#include "monitor/trace/breakpoints.h"
#include "monitor/trace/step_control.h"
#include "monitor/trace/trace_levels.h"
#include "runtime/kernel/kernel.h"
#include "runtime/kernel/sdl_time.h"
#include "runtime/values/predefined.h"
#include "runtime/values/value_writer.h"

namespace {

constexpr const char* kParamPrefix = "*      ";
constexpr const char* kForeignParamPrefix = "***    ";

// Copies of the shared result texts, so that several fit in one line.
std::string pidText(PId pid) { return xPIdToText(&pid); }
std::string nameOf(SymbolNode* node) { return xQualifiedName(node); }

bool isLocal(PId pid) { return pid.NodeNumber == xOwnProcessNumber(); }

ProcessInstance* envInstance() { return xPIdInstance(EnvPId); }

// The instance whose level decides an event of a PId: its own live instance,
// else the environment's.
ProcessInstance* subjectOf(PId pid) {
    ProcessInstance* const instance = isLocal(pid) ? xPIdInstance(pid) : nullptr;
    return instance != nullptr ? instance : envInstance();
}

// The process node a PId belongs to (the environment for a PId of another
// simulator), NULL for NULL and unknown PIds.
ProcessNode* processOf(PId pid) {
    if (xPIdIsNull(pid)) return nullptr;
    if (!isLocal(pid)) return EnvNode;
    const LocalPIdRec* const record = xLocalRec(pid);
    return record != nullptr && record->Instance != nullptr ? record->Instance->Node : nullptr;
}

bool isAncestor(const SymbolNode* ancestor, const SymbolNode* node) {
    for (const SymbolNode* n = node; n != nullptr; n = n->Parent) {
        if (n == ancestor) return true;
    }
    return false;
}

// A block above the process (every ancestor up to the root) at textual level 1
// that is not above the other process.
bool blockBoundaryAtLevelOne(const ProcessNode* process, const ProcessNode* other) {
    for (const SymbolNode* n = process->Parent; n != nullptr; n = n->Parent) {
        if (n->Kind == xBlockEC && static_cast<const BlockNode*>(n)->TraceLevel == 1 && !isAncestor(n, other)) {
            return true;
        }
    }
    return false;
}

void printParams(SignalRec* signal, bool foreign) {
    xPrintSignalParams(signal, foreign ? kForeignParamPrefix : kParamPrefix);
}

// "*   OUTPUT of S to R", with " from F" when asked; from outside the simulator
// "\n*** OUTPUT of S to R from F".
void printOutputLine(SignalRec* signal, bool foreign, bool withSender) {
    const std::string receiver = pidText(signal->Receiver);
    xPrintf(foreign ? "\n*** OUTPUT of %s to %s" : "*   OUTPUT of %s to %s", nameOf(signal->Node).c_str(),
            receiver.c_str());
    if (foreign || withSender) {
        xPrintf(" from %s\n", pidText(signal->Sender).c_str());
    } else {
        xPrintString("\n");
    }
}

// The lines of an output: the level-1 rule, then events 0 and 2 of the sender
// (of the environment for a sender outside the simulator).
void printOutput(SignalRec* signal) {
    const bool foreign = !isLocal(signal->Sender);
    const PId from = foreign ? EnvPId : signal->Sender;
    const PId to = foreign || isLocal(signal->Receiver) ? signal->Receiver : EnvPId;
    const bool withSender = foreign || !isLocal(signal->Receiver);
    ProcessInstance* const subject = foreign ? envInstance() : subjectOf(signal->Sender);
    if (xOutputVisible(from, to) || xOutputVisible(to, from)) {
        printOutputLine(signal, foreign, true);
        printParams(signal, foreign);
    }
    if (xTraceOn(xEvOutput, subject)) printOutputLine(signal, foreign, withSender);
    if (xTraceOn(xEvOutputParams, subject)) printParams(signal, foreign);
}

void printTimerSent(SignalRec* signal) {
    ProcessInstance* const receiver = subjectOf(signal->Receiver);
    if (xTraceOn(xEvTimerSent, receiver)) {
        xPrintf("\n*** TIMER signal was sent\n*   Timer    : %s\n", nameOf(signal->Node).c_str());
        xPrintf("*   Receiver : %s\n*** Now      : %s\n", pidText(signal->Receiver).c_str(), xTimeToText(xNow()));
    }
    if (xTraceOn(xEvTimerParams, receiver)) printParams(signal, false);
}

void testOutputBreakpoints(SignalRec* signal) {
    if (TraceSuppress == 0 && !BreakpointLists.OutputBreakpoints.empty() && xCheckOutputBreakpoints(signal)) {
        MonitorRun.StopRequested = 1;
        StepControl.StepStatementCount = 1;
    }
}

// The Next-Visible stop request of NEXTSTATE and STOP.
void requestVisibleStop(ProcessInstance* instance) {
    if (MonitorRun.NextVisible && xTraceOn(xEvVisible, instance)) MonitorRun.StopRequested = 1;
}

// Starts one parameter of a "Parameter(s) :" list.
void parameterSeparator(int* first) {
    if (*first) {
        xPrintString("*      Parameter(s) : ");
        *first = 0;
    } else {
        xPrintString(", ");
    }
}

bool isFormalParameter(const SymbolNode* node) { return node->Kind == xFormalParEC; }

void* addressIn(void* record, u32 offset) { return xFieldAt<unsigned char>(record, offset); }

void* storedAddress(void* record, u32 offset) { return *xFieldAt<void*>(record, offset); }

// The input port count of a STOP line.
int countPort(ProcessInstance* instance) {
    int count = 0;
    for (xLink* l = instance->InputPort.Suc; l != &instance->InputPort; l = l->Suc) ++count;
    return count;
}

bool inInputPort(ProcessInstance* instance, const SignalRec* signal) {
    for (xLink* l = instance->InputPort.Suc; l != &instance->InputPort; l = l->Suc) {
        if (xSignalOf(l) == signal) return true;
    }
    return false;
}

// The innermost level of an instance: its state array, state and frame.
struct Level {
    StateNode** StateArray;
    i32 State;
    ProcedureInstance* Frame;
};

Level innermostLevel(ProcessInstance* instance) {
    ServiceInstance* const service = instance->ActiveSrv;
    ProcedureInstance* const frame = service != nullptr ? service->ProcedureStack : instance->ProcedureStack;
    if (frame != nullptr) return {frame->Node->StateArray, frame->State, frame};
    if (service != nullptr) return {service->ServiceNode->StateArray, service->State, nullptr};
    return {instance->Node->StateArray, instance->State, nullptr};
}

void printStopDiscarded(ProcessInstance* instance) {
    const bool names = xTraceOn(xEvStopDiscarded, instance);
    const bool params = xTraceOn(xEvStopDiscardedParams, instance);
    if (!names && !params) return;
    for (xLink* l = instance->InputPort.Suc; l != &instance->InputPort; l = l->Suc) {
        SignalRec* const signal = xSignalOf(l);
        if (names) {
            xPrintf("*   Discarded: %s from %s\n", nameOf(signal->Node).c_str(), pidText(signal->Sender).c_str());
        }
        if (params) printParams(signal, false);
    }
}

void printStopTimers(ProcessInstance* instance) {
    const bool names = xTraceOn(xEvStopTimers, instance);
    const bool params = xTraceOn(xEvStopTimerParams, instance);
    if (!names && !params) return;
    xLink* const head = &xQueues.TimerQueue->Sig.Link;
    for (xLink* l = head->Suc; l != head; l = l->Suc) {
        SignalRec* const timer = xSignalOf(l);
        if (!xPIdEqual(timer->Sender, instance->Self)) continue;
        if (names) xPrintf("*   Timer of type %s was removed\n", nameOf(timer->Node).c_str());
        if (params) printParams(timer, false);
    }
}

// The executing type of a chain of process or service types, starting at
// start: in the start state the first whose state table begins with the
// kernel's "start state", otherwise the one whose transition function is restart.
SymbolNode* executingType(SymbolNode* start, bool inStartState, xTransitionFn restart) {
    for (SymbolNode* type = start; type != nullptr; type = xSuperTypeOf(type)) {
        if (inStartState) {
            StateNode** const states = xUnitTables(type).StateArray;
            if (states != nullptr && states[0] == &xStartStateNode) return type;
        } else {
            const bool runs = xIsProcessKind(type->Kind) ? static_cast<ProcessNode*>(type)->PAD == restart
                                                         : static_cast<ServiceNode*>(type)->PAD == restart;
            if (runs) return type;
        }
    }
    return nullptr;
}

void printInType(const char* prefix, SymbolNode* declared, bool inStartState, xTransitionFn restart) {
    SymbolNode* const super = xSuperTypeOf(declared);
    if (super == nullptr || xSuperTypeOf(super) == nullptr) return;
    SymbolNode* const type = executingType(super, inStartState, restart);
    if (type != nullptr) xPrintf("%sIn type: %s\n", prefix, nameOf(type).c_str());
}

// The procedure type that executes a frame, when it is not the frame's own procedure.
void printProcedureInType(const char* prefix, ProcedureInstance* frame) {
    for (ProcedureNode* type = frame->Node; type != nullptr; type = type->SuperType) {
        if (type->PRD == frame->RestartPRD) {
            if (type != frame->Node) xPrintf("%sIn type: %s\n", prefix, nameOf(type).c_str());
            return;
        }
    }
}

char transitionMark(i32 inTransition) { return inTransition ? '*' : ' '; }

// The state lines of a level (process or service): its state, or, inside a
// procedure, the frame and both states.
void printStateLines(ProcessInstance* instance, const char* prefix, StateNode** states, i32 state,
                     ProcedureInstance* stack, i32 inTransition) {
    const char* const stateName = xStateNode(instance, nullptr, states, state)->Name;
    if (stack == nullptr) {
        xPrintf("%sState  : %s%c\n", prefix, stateName, transitionMark(inTransition));
        return;
    }
    const std::string frameName = xProcedureFrameName(stack);
    xPrintf("%sPrd    : %s\n", prefix, frameName.c_str());
    printProcedureInType(prefix, stack);
    const std::string outerState = stateName;
    xPrintf("%sState  : %s*, %s%c\n", prefix, outerState.c_str(),
            xStateNode(instance, stack, stack->Node->StateArray, stack->State)->Name, transitionMark(inTransition));
}

// The unit that a transition runs in waits for an RPC reply.
bool waitsForReply(ProcessInstance* instance) {
    ServiceInstance* const service = instance->ActiveSrv;
    ProcedureInstance* const frame = service != nullptr ? service->ProcedureStack : instance->ProcedureStack;
    if (frame != nullptr) return frame->pREPLY_Waited_For != nullptr;
    if (service != nullptr) return service->pREPLY_Waited_For != nullptr;
    return instance->pREPLY_Waited_For != nullptr;
}

void printInputLines(ProcessInstance* instance, const char* prefix) {
    const SignalRec* const signal = instance->Signal;
    if (signal == nullptr) return;
    if (innermostLevel(instance).State == 0 && !waitsForReply(instance)) return;
    xPrintf("%sInput  : %s", prefix, nameOf(signal->Node).c_str());
    if (signal->Node == &xContSignalNode) {
        xPrintf(" Prio %d\n", signal->ContPriority);
    } else {
        xPrintf("\n%sSender : %s\n", prefix, pidText(signal->Sender).c_str());
    }
}

// Coverage of an input: counts it in the counters of the state node of the
// unit declared by `declared`.
void countInput(ProcessInstance* instance, StateNode* state, const SymbolNode* declared) {
    if (waitsForReply(instance) || instance->Signal == nullptr) return;
    if (state == nullptr || state->InputCounters == nullptr) return;
    const UnitTables tables = xUnitTables(declared);
    const i32 column = instance->Signal->Node == &xContSignalNode ? tables.NumberOfInputSignals
                                                                  : xListedInputColumn(declared, instance->Signal->Node);
    if (instance->Signal->Node == &xContSignalNode || column < tables.NumberOfInputSignals) {
        ++state->InputCounters[column];
    }
}

// Coverage: counts the transition about to start in the counters of the unit
// that runs it.
void countTransition(ProcessInstance* instance) {
    if (xRunsOwnProcess(instance) && instance->State > 0) {
        // The unit is the instance itself, in a state of its process.
        StateNode** const states = xUnitTables(instance->Node).StateArray;
        countInput(instance, states != nullptr ? states[instance->State] : nullptr, instance->Node);
        return;
    }
    const RunningUnit unit = xRunningUnit(instance);
    if (*unit.State == 0) {
        if (unit.Frame != nullptr) return;
        if (unit.Service == nullptr && instance->Node->Services != nullptr && instance->Node->Services[0] != nullptr) {
            return;
        }
        SymbolNode* const type = executingType(unit.Declared, true, nullptr);
        if (type == nullptr) return;
        if (xIsProcessKind(type->Kind)) {
            ++static_cast<ProcessNode*>(type)->StartCounter;
        } else {
            ++static_cast<ServiceNode*>(type)->StartCounter;
        }
        return;
    }
    countInput(instance, xUnitStateNode(unit), unit.Declared);
}

}  // namespace

// ---------------------------------------------------------------------------
// Supporting operations.

int xOutputVisible(PId a, PId b) {
    if (AllTraceOff || TraceSuppress > 0) return 0;
    ProcessNode* const processA = processOf(a);
    ProcessNode* const processB = processOf(b);
    if (processA == EnvNode && (DefaultTraceLevel == 1 || xSystemNode(processB)->TraceLevel == 1)) {
        return 1;
    }
    const ProcessInstance* const instanceA = isLocal(a) ? xPIdInstance(a) : nullptr;
    if (instanceA != nullptr && instanceA->TraceLevel == 1 && !xPIdEqual(a, b)) return 1;
    if (processA == nullptr) return 0;
    if (processA->TraceLevel == 1 && processB != processA) return 1;
    return blockBoundaryAtLevelOne(processA, processB) ? 1 : 0;
}

void xPrintSignalParams(SignalRec* signal, const char* prefix) {
    bool first = true;
    for (SymbolNode* child = signal->Node->FirstChild; child != nullptr; child = child->NextSibling) {
        if (child->Kind != xSignalParEC) continue;
        const auto* const param = static_cast<SignalParamNode*>(child);
        if (first) {
            xPrintf("%sParameter(s) : ", prefix);
            first = false;
        } else {
            xPrintString(", ");
        }
        xPrintValue(addressIn(signal, param->Offset), param->TypeInfo);
    }
    if (!first) xPrintString("\n");
}

void xPrintFormalParams(ProcessNode* process, SignalRec* startup, int* first) {
    if (process->SuperType != nullptr) xPrintFormalParams(process->SuperType, startup, first);
    for (SymbolNode* child = process->FirstChild; child != nullptr; child = child->NextSibling) {
        if (!isFormalParameter(child)) continue;
        const auto* const param = static_cast<VariableNode*>(child);
        parameterSeparator(first);
        xPrintValue(addressIn(startup, param->ExportedOffset), param->TypeInfo);
    }
}

void xPrintProcedureParams(ProcedureNode* procedure, ProcedureInstance* frame, int* first) {
    if (procedure->SuperType != nullptr) xPrintProcedureParams(procedure->SuperType, frame, first);
    for (SymbolNode* child = procedure->FirstChild; child != nullptr; child = child->NextSibling) {
        if (!isFormalParameter(child)) continue;
        const auto* const param = static_cast<VariableNode*>(child);
        if (param->Flags & xVarResult) continue;
        void* const value =
            (param->Flags & xVarByAddress) ? storedAddress(frame, param->Offset) : addressIn(frame, param->Offset);
        parameterSeparator(first);
        if (value != nullptr) xPrintValue(value, param->TypeInfo);
    }
}

void xPrintReturnValue(ProcedureNode* procedure, ProcedureInstance* frame) {
    for (SymbolNode* child = procedure->FirstChild; child != nullptr; child = child->NextSibling) {
        if (!isFormalParameter(child)) continue;
        const auto* const param = static_cast<VariableNode*>(child);
        if (!(param->Flags & xVarResult)) continue;
        void* value = nullptr;
        if (param->ExportedOffset != 0) value = storedAddress(frame, param->ExportedOffset);
        if (value == nullptr) {
            value =
                (param->Flags & xVarByAddress) ? storedAddress(frame, param->Offset) : addressIn(frame, param->Offset);
        }
        xPrintString(" : ");
        if (value != nullptr) xPrintValue(value, param->TypeInfo);
        return;
    }
}

SystemNode* xSystemNode(SymbolNode* node) {
    for (SymbolNode* n = node; n != nullptr && n != &xSymbolTableRoot; n = n->Parent) {
        if (n->Kind == xSystemEC) return static_cast<SystemNode*>(n);
    }
    for (SymbolNode* child = xSymbolTableRoot.FirstChild; child != nullptr; child = child->NextSibling) {
        if (child->Kind == xSystemEC) return static_cast<SystemNode*>(child);
    }
    return &xSymbolTableRoot;
}

const char* xTimeToText(SdlTime time) {
    static TextBuffer text = nullptr;
    if (text == nullptr && (text = xNewTextBuffer(20)) == nullptr) return "";
    xClearText(text);
    xWriteValueText(text, &time, &xTI_Time);
    return xTextOf(text);
}

void xPrintInstanceInfo(ProcessInstance* instance, const char* prefix) {
    xPrintf("%sPId    : %s\n", prefix, pidText(instance->Self).c_str());
    ServiceInstance* const service = instance->ActiveSrv;
    if (service == nullptr) {
        printInType(prefix, instance->Node, instance->State == 0, instance->RestartPAD);
        printStateLines(instance, prefix, instance->Node->StateArray, instance->State, instance->ProcedureStack,
                        instance->InTransition);
    } else {
        xPrintf("%sService: %s\n", prefix, nameOf(service->ServiceNode).c_str());
        printInType(prefix, service->ServiceNode, service->State == 0, service->RestartPAD);
        printStateLines(instance, prefix, service->ServiceNode->StateArray, service->State, service->ProcedureStack,
                        service->InTransition);
    }
    printInputLines(instance, prefix);
    xPrintf("%sNow    : %s\n", prefix, xTimeToText(xNow()));
}

// ---------------------------------------------------------------------------
// Printers.

void xTraceOutput(SignalRec* signal) {
    if (xPIdIsNull(signal->Sender)) return;
    if (!AllTraceOff) printOutput(signal);
    testOutputBreakpoints(signal);
}

void xTraceImmediateNull(SignalRec* signal) {
    if (AllTraceOff) return;
    const bool foreign = !isLocal(signal->Sender);
    if (!xTraceOn(xEvOutputNull, foreign ? envInstance() : subjectOf(signal->Sender))) return;
    xPrintString(foreign ? "***    The signal caused an immediate null transition\n"
                         : "*      The signal caused an immediate null transition\n");
}

void xTraceTimerSent(TimerRec* timer) {
    SignalRec* const signal = xSignalOf(timer);
    if (!AllTraceOff) printTimerSent(signal);
    testOutputBreakpoints(signal);
}

void xTraceTimerImmediateNull(TimerRec* timer) {
    if (!AllTraceOff && xTraceOn(xEvTimerNull, subjectOf(timer->Sig.Receiver))) {
        xPrintString("*      The signal caused an immediate null transition\n");
    }
}

void xTraceCreate(SignalRec* startupSignal) {
    if (xTraceOn(xEvCreate, nullptr)) xPrintf("*   CREATE %s\n", pidText(startupSignal->Receiver).c_str());
    if (!xTraceOn(xEvCreateParams, nullptr)) return;
    ProcessNode* const process = processOf(startupSignal->Receiver);
    if (process == nullptr) return;
    int first = 1;
    xPrintFormalParams(process, startupSignal, &first);
    if (!first) xPrintString("\n");
}

void xTraceCreateFailed(ProcessNode* node) {
    if (xTraceOn(xEvCreate, nullptr)) xPrintf("*   Attempt to CREATE %s was unsuccessful\n", nameOf(node).c_str());
}

void xTraceSet(SdlTime time, TimerRec* timer) {
    SignalRec* const signal = xSignalOf(timer);
    if (xTraceOn(xEvSet, nullptr)) {
        const std::string name = nameOf(signal->Node);
        xPrintf("*   SET on timer %s at %s\n", name.c_str(), xTimeToText(time));
    }
    if (xTraceOn(xEvSetParams, nullptr)) printParams(signal, false);
    if (xTraceOn(xEvSetBeforeNow, nullptr) && xLessTime(time, xNow())) {
        xPrintString("*     Time value given in SET less than Now. Replaced by Now\n");
    }
}

void xTraceReset(TimerRec* timer) {
    SignalRec* const signal = xSignalOf(timer);
    if (xTraceOn(xEvReset, nullptr)) xPrintf("*   RESET on timer %s\n", nameOf(signal->Node).c_str());
    if (xTraceOn(xEvResetParams, nullptr)) printParams(signal, false);
}

void xTraceTimerRemoved(int mode, TimerRec* timer) {
    const int event = mode >= 3 ? xEvSetRemoved : xEvResetRemoved;
    if (!xTraceOn(event, nullptr)) return;
    if (mode == 2) {
        xPrintString("*   No timer was removed\n");
        return;
    }
    if (timer == nullptr) return;
    SignalRec* const signal = xSignalOf(timer);
    ProcessInstance* const owner = xPIdInstance(signal->Receiver);
    const bool waiting = owner != nullptr && inInputPort(owner, signal);
    xPrintf(waiting ? "*   Timer signal of type %s was removed\n" : "*   Timer of type %s was removed\n",
            nameOf(signal->Node).c_str());
}

void xTraceNextstate(ProcessInstance* instance, i32 stateIndex) {
    requestVisibleStop(nullptr);
    if (!xTraceOn(xEvNextstate, nullptr)) return;
    const Level level = innermostLevel(instance);
    xPrintf("*** NEXTSTATE  %s\n", nameOf(xStateNode(instance, level.Frame, level.StateArray, stateIndex)).c_str());
}

void xTraceNullTransition(ProcessInstance* instance, SignalRec* signal) {
    if (xTraceOn(xEvNullTransition, instance)) xPrintf("*   Null transition : %s\n", nameOf(signal->Node).c_str());
    if (xTraceOn(xEvNullTransitionParams, instance)) printParams(signal, false);
}

void xTraceStop(ProcessInstance* instance) {
    requestVisibleStop(instance);
    if (instance->ActiveSrv != nullptr) {
        if (xTraceOn(xEvStop, instance)) xPrintString("*** Service STOP\n");
        const ServiceInstance* const services = instance->Services;
        if (services != nullptr && services->Next != nullptr) return;
    }
    if (xTraceOn(xEvStop, instance)) {
        const int count = countPort(instance);
        if (count == 0) {
            xPrintString("*** STOP   (no signals were discarded)\n");
        } else if (count == 1) {
            xPrintString("*** STOP   (1 signal was discarded)\n");
        } else {
            xPrintf("*** STOP   (%d signals were discarded)\n", count);
        }
    }
    printStopDiscarded(instance);
    printStopTimers(instance);
}

void xTraceTransitionStart(ProcessInstance* instance) {
    countTransition(instance);
    if (xTraceOn(xEvTransitionStart, instance)) {
        xPrintString("\n*** TRANSITION START\n");
        xPrintInstanceInfo(instance, kParamPrefix);
    }
    SignalRec* const signal = instance->Signal;
    if (signal == nullptr || !xTraceOn(xEvTransitionParams, instance)) return;
    if (xIsStartupSignal(signal)) {
        int first = 1;
        xPrintFormalParams(instance->Node, signal, &first);
        if (!first) xPrintString("\n");
    } else if (signal->Node != &xContSignalNode) {
        printParams(signal, false);
    }
}

void xTraceServiceStart(ServiceInstance* service) {
    if (xTraceOn(xEvTransitionStart, service->Instance)) {
        xPrintf("*   Start service %s\n", service->ServiceNode->Name);
    }
}

void xTraceProcedureStart(ProcedureInstance* frame) {
    ProcedureNode* const procedure = frame->Node;
    if (xTraceOn(xEvProcedureStart, nullptr)) {
        xPrintf(procedure->Kind == xOperatorEC ? "*   OPERATOR START %s\n" : "*   PROCEDURE START %s\n",
                nameOf(procedure).c_str());
    }
    if (!xTraceOn(xEvProcedureParams, nullptr)) return;
    int first = 1;
    xPrintProcedureParams(procedure, frame, &first);
    if (!first) xPrintString("\n");
}

void xTraceProcedureReturn(ProcedureInstance* frame) {
    ProcedureNode* const procedure = frame->Node;
    if (!xTraceOn(xEvProcedureReturn, nullptr)) return;
    xPrintf(procedure->Kind == xOperatorEC ? "*   OPERATOR RETURN %s" : "*   PROCEDURE RETURN %s",
            nameOf(procedure).c_str());
    if (xTraceOn(xEvProcedureParams, nullptr)) xPrintReturnValue(procedure, frame);
    xPrintString("\n");
}

void xTraceAssign(const char* text, void* value, const TypeInfo* type) {
    if (!xTraceOn(xEvAssign, nullptr)) return;
    xPrintf("*   ASSIGN  %s", text);
    if (type != nullptr && xTraceOn(xEvAssignValue, nullptr)) xPrintValue(value, type);
    xPrintString("\n");
}

void xTraceDecision(void* value, const TypeInfo* type) {
    if (!xTraceOn(xEvDecision, nullptr)) return;
    xPrintString("*   DECISION  Value: ");
    xPrintValue(value, type);
    xPrintString("\n");
}

void xTraceTask(const char* text) {
    if (xTraceOn(xEvAssign, nullptr)) xPrintf("*   TASK  %s\n", text);
}

void xTraceText(const char* text) {
    if (xTraceOn(xEvAssign, nullptr)) xPrintf("*   %s\n", text);
}

void xTraceTextValue(const char* text, void* value, const TypeInfo* type) {
    if (!xTraceOn(xEvAssign, nullptr)) return;
    xPrintf("*   %s", text);
    if (type != nullptr && xTraceOn(xEvAssignValue, nullptr)) xPrintValue(value, type);
    xPrintString("\n");
}

void xTraceExport(const char* text) {
    if (xTraceOn(xEvExport, nullptr)) xPrintf("*   EXPORT : %s\n", text);
}

void xTraceCreateUnimplemented(const char* text) {
    if (xTraceOn(xEvCreate, nullptr)) xPrintf("*   CREATE %s (UNIMPLEMENTED)\n", text);
}

void xTraceCallUnimplemented(const char* text) {
    if (xTraceOn(xEvProcedureStart, nullptr)) xPrintf("*   PROCEDURE CALL %s (UNIMPLEMENTED)\n", text);
}
