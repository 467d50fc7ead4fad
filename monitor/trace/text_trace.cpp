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
#include "monitor/trace/trace_text.h"
#include "runtime/kernel/kernel.h"
#include "runtime/kernel/sdl_time.h"
#include "runtime/values/predefined.h"
#include "runtime/values/time_text.h"
#include "runtime/values/value_writer.h"

namespace {

// Both prefixes are seven characters wide, so parameter lines align whether the signal came from
// inside or outside. kParamPrefix also starts each line of the instance block printed at a
// transition start.
constexpr const char* kParamPrefix = "*      ";
constexpr const char* kForeignParamPrefix = "***    ";

// Only the node number is compared. A true result does not mean that the instance still exists, so
// callers look the instance up separately.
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
    // The NULL test comes before the locality test, so a NULL PId gives no process, whatever node
    // number it carries, instead of being taken for the environment.
    if (xPIdIsNull(pid)) return nullptr;
    if (!isLocal(pid)) return EnvNode;
    const LocalPIdRec* const record = xLocalRec(pid);
    return record != nullptr && record->Instance != nullptr ? record->Instance->Node : nullptr;
}

// A node counts as its own ancestor. A NULL node has no ancestors, so the answer is then false and
// blockBoundaryAtLevelOne treats every block as a border towards a PId without a process.
bool isAncestor(const SymbolNode* ancestor, const SymbolNode* node) {
    for (const SymbolNode* n = node; n != nullptr; n = n->Parent) {
        if (n == ancestor) return true;
    }
    return false;
}

// A block above the process (every ancestor up to the root) at textual level 1
// that is not above the process of the other PId.
bool blockBoundaryAtLevelOne(const ProcessNode* process, PId other) {
    // For a process in block B1 and another in B2, both inside B0, level 1 on B1 gives true
    // because the signal crosses its border. Level 1 on B0 alone gives false, because B0 encloses
    // both ends.
    for (const SymbolNode* n = process->Parent; n != nullptr; n = n->Parent) {
        if (n->Kind == xBlockEC && static_cast<const BlockNode*>(n)->TraceLevel == 1 &&
            !isAncestor(n, processOf(other))) {
            return true;
        }
    }
    return false;
}

// Adds nothing for a signal without parameters, so callers need no test of their own.
void addParams(TraceText& text, SignalRec* signal, bool foreign) {
    xAddSignalParams(text, signal, foreign ? kForeignParamPrefix : kParamPrefix);
}

// "*   OUTPUT of S to R", with " from F" when asked; from outside the simulator
// "\n*** OUTPUT of S to R from F".
void addOutputLine(TraceText& text, SignalRec* signal, bool foreign, bool withSender) {
    text.add(foreign ? "\n*** OUTPUT of " : "*   OUTPUT of ").name(signal->Node).add(" to ").pid(signal->Receiver);
    if (foreign || withSender) text.add(" from ").pid(signal->Sender);
    text.add('\n');
}

// The lines of an output: the level-1 rule, then events 0 and 2 of the sender
// (of the environment for a sender outside the simulator).
void printOutput(SignalRec* signal) {
    const bool foreign = !isLocal(signal->Sender);
    // The level-1 rule knows only this simulator's units, so an end that lies outside is replaced
    // by the environment's PId. With a foreign sender the receiver is taken as it stands.
    const PId from = foreign ? EnvPId : signal->Sender;
    const PId to = foreign || isLocal(signal->Receiver) ? signal->Receiver : EnvPId;
    const bool withSender = foreign || !isLocal(signal->Receiver);
    ProcessInstance* const subject = foreign ? envInstance() : subjectOf(signal->Sender);
    TraceText text;
    // xOutputVisible looks outwards from its first argument, so both orders are tried: the first
    // finds a unit that the signal leaves, the second a unit that it enters.
    if (xOutputVisible(from, to) || xOutputVisible(to, from)) {
        addOutputLine(text, signal, foreign, true);
        addParams(text, signal, foreign);
    }
    // The line and its parameters are separate events of one subject. Everything gathers in one
    // text that is printed once at the end.
    const TraceGateOf gate(subject);
    if (gate.on(xEvOutput)) addOutputLine(text, signal, foreign, withSender);
    if (gate.on(xEvOutputParams)) addParams(text, signal, foreign);
    text.print();
}

void printTimerSent(SignalRec* signal) {
    // The receiver's level decides here, unlike in printOutput, where the sender's does.
    const TraceGateOf gate(subjectOf(signal->Receiver));
    TraceText text;
    if (gate.on(xEvTimerSent)) {
        text.add("\n*** TIMER signal was sent\n*   Timer    : ").name(signal->Node);
        text.add("\n*   Receiver : ").pid(signal->Receiver).add("\n*** Now      : ").time(xNow()).add('\n');
    }
    if (gate.on(xEvTimerParams)) addParams(text, signal, false);
    text.print();
}

void testOutputBreakpoints(SignalRec* signal) {
    // The two cheap tests come first, so the breakpoint check is called only when tracing is not
    // suppressed and a list exists.
    if (TraceSuppress == 0 && !BreakpointLists.OutputBreakpoints.empty() && xCheckOutputBreakpoints(signal)) {
        MonitorRun.StopRequested = 1;
        // xMonitorShouldStop does not look at StopRequested, but a count of 1 makes it stop at the
        // next statement, inside the current transition. StopRequested covers the case where the
        // transition has no further statement. An output breakpoint also keeps the run watch
        // armed, which the step hook needs to reach that test.
        StepControl.StepStatementCount = 1;
    }
}

// The Next-Visible stop request of NEXTSTATE and STOP.
void requestVisibleStop(ProcessInstance* instance) {
    if (MonitorRun.NextVisible && xTraceOn(xEvVisible, instance)) MonitorRun.StopRequested = 1;
}

// Starts one parameter of a "Parameter(s) :" list.
void parameterSeparator(TraceText& text, int* first) {
    // The flag belongs to the caller and is shared through the recursion over super types, so the
    // label appears once for the whole list. A flag still set afterwards tells the caller that no
    // line was begun and no newline is due.
    if (*first) {
        text.add("*      Parameter(s) : ");
        *first = 0;
    } else {
        text.add(", ");
    }
}

bool isFormalParameter(const SymbolNode* node) { return node->Kind == xFormalParEC; }

void* addressIn(void* record, u32 offset) { return xFieldAt<unsigned char>(record, offset); }

// The record holds a pointer at this offset, not the value itself as for addressIn. The pointer
// can be NULL, so callers test it before they print.
void* storedAddress(void* record, u32 offset) { return *xFieldAt<void*>(record, offset); }

// The input port count of a STOP line.
int countPort(ProcessInstance* instance) {
    int count = 0;
    // The port is a ring whose head lies in the instance, so the walk ends when it is back at the
    // head. An empty port gives 0.
    for (xLink* l = instance->InputPort.Suc; l != &instance->InputPort; l = l->Suc) ++count;
    return count;
}

bool inInputPort(ProcessInstance* instance, const SignalRec* signal) {
    for (xLink* l = instance->InputPort.Suc; l != &instance->InputPort; l = l->Suc) {
        // Compares record addresses, not signal types, so another waiting signal of the same type
        // does not match.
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

// An active service comes before the instance, and a procedure frame before its service or
// process. While a service is active, its own procedure stack is used, not the instance's. State
// is an index into the StateArray returned with it, so the two must stay together. Frame is NULL
// outside procedures.
Level innermostLevel(ProcessInstance* instance) {
    ServiceInstance* const service = instance->ActiveSrv;
    ProcedureInstance* const frame = service != nullptr ? service->ProcedureStack : instance->ProcedureStack;
    if (frame != nullptr) return {frame->Node->StateArray, frame->State, frame};
    if (service != nullptr) return {service->ServiceNode->StateArray, service->State, nullptr};
    return {instance->Node->StateArray, instance->State, nullptr};
}

void addStopDiscarded(TraceText& text, ProcessInstance* instance) {
    const bool names = xTraceOn(xEvStopDiscarded, instance);
    const bool params = xTraceOn(xEvStopDiscardedParams, instance);
    if (!names && !params) return;
    // The port is only read. The stop trace must therefore run while the signals to be discarded
    // are still linked, or neither the names nor the count would show them.
    for (xLink* l = instance->InputPort.Suc; l != &instance->InputPort; l = l->Suc) {
        SignalRec* const signal = xSignalOf(l);
        if (names) text.add("*   Discarded: ").name(signal->Node).add(" from ").pid(signal->Sender).add('\n');
        if (params) addParams(text, signal, false);
    }
}

void addStopTimers(TraceText& text, ProcessInstance* instance) {
    const bool names = xTraceOn(xEvStopTimers, instance);
    const bool params = xTraceOn(xEvStopTimerParams, instance);
    if (!names && !params) return;
    // The queue holds timers of other instances too, so each one is matched by its sender. The
    // head is the link inside the queue's own record and is not itself a timer to print.
    xLink* const head = &xQueues.TimerQueue->Sig.Link;
    for (xLink* l = head->Suc; l != head; l = l->Suc) {
        SignalRec* const timer = xSignalOf(l);
        if (!xPIdEqual(timer->Sender, instance->Self)) continue;
        if (names) text.add("*   Timer of type ").name(timer->Node).add(" was removed\n");
        if (params) addParams(text, timer, false);
    }
}

// The executing type of a chain of process or service types, starting at
// start: in the start state the first whose state table begins with the
// kernel's "start state", otherwise the one whose transition function is restart.
SymbolNode* executingType(SymbolNode* start, bool inStartState, xTransitionFn restart) {
    // Restart is ignored in the start state, so callers may pass NULL there. Any type that is not
    // of a process kind is cast to a service node, so the chain must hold processes or services
    // only. The result is NULL when no type matches.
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

void addInType(TraceText& text, const char* prefix, SymbolNode* declared, bool inStartState, xTransitionFn restart) {
    SymbolNode* const super = xSuperTypeOf(declared);
    // The line is wanted only when more than one type could be running. With P based on A alone,
    // nothing is added. With P based on B and B on A, the search starts at B and names B or A,
    // whichever executes; P itself is not considered.
    if (super == nullptr || xSuperTypeOf(super) == nullptr) return;
    SymbolNode* const type = executingType(super, inStartState, restart);
    if (type != nullptr) text.add(prefix).add("In type: ").name(type).add('\n');
}

// The procedure type that executes a frame, when it is not the frame's own procedure.
void addProcedureInType(TraceText& text, const char* prefix, ProcedureInstance* frame) {
    for (ProcedureNode* type = frame->Node; type != nullptr; type = type->SuperType) {
        // The frame's own procedure is tested first and ends the search without a line, so only a
        // transition inherited from a super type is named.
        if (type->PRD == frame->RestartPRD) {
            if (type != frame->Node) text.add(prefix).add("In type: ").name(type).add('\n');
            return;
        }
    }
}

char transitionMark(i32 inTransition) { return inTransition ? '*' : ' '; }

// The state lines of a level (process or service): its state, or, inside a
// procedure, the frame and both states.
void addStateLines(TraceText& text, ProcessInstance* instance, const char* prefix, StateNode** states, i32 state,
                   ProcedureInstance* stack, i32 inTransition) {
    // No frame is passed here, so this is the state of the process or service itself, even while a
    // procedure runs.
    const char* const stateName = xStateNode(instance, nullptr, states, state)->Name;
    if (stack == nullptr) {
        text.add(prefix).add("State  : ").add(stateName).add(transitionMark(inTransition)).add('\n');
        return;
    }
    text.add(prefix).add("Prd    : ").add(xProcedureFrameName(stack)).add('\n');
    addProcedureInType(text, prefix, stack);
    // The outer state gets a fixed star, since its transition is held up in the procedure call,
    // while the inner one depends on inTransition. With outer state Idle, inner state Wait and
    // inTransition 0, the line reads "State  : Idle*, Wait " with a trailing blank.
    text.add(prefix).add("State  : ").add(stateName).add("*, ");
    text.add(xStateNode(instance, stack, stack->Node->StateArray, stack->State)->Name);
    text.add(transitionMark(inTransition)).add('\n');
}

// The unit that a transition runs in waits for an RPC reply.
bool waitsForReply(ProcessInstance* instance) {
    // Chooses the level just as innermostLevel does. Only that level's wait counts, so the two
    // must be changed together.
    ServiceInstance* const service = instance->ActiveSrv;
    ProcedureInstance* const frame = service != nullptr ? service->ProcedureStack : instance->ProcedureStack;
    if (frame != nullptr) return frame->pREPLY_Waited_For != nullptr;
    if (service != nullptr) return service->pREPLY_Waited_For != nullptr;
    return instance->pREPLY_Waited_For != nullptr;
}

void addInputLines(TraceText& text, ProcessInstance* instance, const char* prefix) {
    const SignalRec* const signal = instance->Signal;
    if (signal == nullptr) return;
    // In state 0 the start transition runs and no input caused it, so the signal is not shown. The
    // exception is a start transition that is resumed by an RPC reply, which is a real input.
    if (innermostLevel(instance).State == 0 && !waitsForReply(instance)) return;
    text.add(prefix).add("Input  : ").name(signal->Node);
    // A signal of this node is listed with its priority in place of a sender line.
    if (signal->Node == &xContSignalNode) {
        text.add(" Prio ").number(signal->ContPriority).add('\n');
    } else {
        text.add('\n').add(prefix).add("Sender : ").pid(signal->Sender).add('\n');
    }
}

// A signal mostly arrives at one unit: the input counter column it last had
// there (xListedInputColumn, itself remembered by the kernel) is kept in its
// node while the symbol table stays the same.
[[gnu::noinline]] i32 rememberCountedColumn(const SymbolNode* unit, const SignalNode* signal) {
    // Each signal node remembers one unit only. A signal that alternates between two units is
    // looked up again at each change, which costs time but still counts correctly. The fields are
    // written through a pointer to const, so they have to stay mutable in the node.
    const i32 column = xListedInputColumn(unit, signal);
    signal->CountedUnit = unit;
    signal->CountedColumn = column;
    signal->CountedVersion = xSymbolTableVersion();
    return column;
}

void countInColumn(StateNode* state, i32 inputCount, i32 column) {
    // The strict comparison matters: the element at inputCount is the counter for xContSignalNode,
    // so a column at or past the count is dropped rather than counted there.
    if (column < inputCount) ++state->InputCounters[column];
}

[[gnu::noinline]] void countRememberingColumn(StateNode* state, const SymbolNode* declared, i32 inputCount,
                                              const SignalNode* signal) {
    countInColumn(state, inputCount, rememberCountedColumn(declared, signal));
}

// Coverage of an input: counts it in the counters of the state node of the
// unit declared by `declared`, which has `inputCount` input signals.
inline void countInputIn(StateNode* state, const SymbolNode* declared, i32 inputCount, const SignalRec* signal) {
    // A state without a counter array is not counted, and callers may pass a NULL state.
    if (state == nullptr || state->InputCounters == nullptr) return;
    if (signal->Node == &xContSignalNode) {
        // The counters need one element more than there are input signals. With 3 inputs, columns
        // 0 to 2 count the signals and element 3 counts xContSignalNode.
        ++state->InputCounters[inputCount];
        return;
    }
    const SignalNode* const node = signal->Node;
    // Both keys must match. The version guards against a changed symbol table, after which the
    // kept column could belong to another signal even for the same unit.
    if (node->CountedUnit != declared || node->CountedVersion != xSymbolTableVersion()) {
        countRememberingColumn(state, declared, inputCount, node);
        return;
    }
    countInColumn(state, inputCount, node->CountedColumn);
}

void countInput(ProcessInstance* instance, StateNode* state, const SymbolNode* declared) {
    // A transition that continues after an RPC reply was already counted at its own input, so the
    // reply is not counted as another.
    if (waitsForReply(instance) || instance->Signal == nullptr) return;
    countInputIn(state, declared, xUnitTables(declared).NumberOfInputSignals, instance->Signal);
}

// Coverage of a transition that a service, a procedure, a super type's
// transition function or a start transition runs.
[[gnu::noinline]] void countUnitTransition(ProcessInstance* instance) {
    const RunningUnit unit = xRunningUnit(instance);
    if (*unit.State == 0) {
        // The start of a procedure has no start counter here, so it leaves without counting.
        if (unit.Frame != nullptr) return;
        // A process made up of services is not counted for its own start; each service's start is
        // counted in the service's node instead.
        if (unit.Service == nullptr && instance->Node->Services != nullptr && instance->Node->Services[0] != nullptr) {
            return;
        }
        // The count goes to the type whose start transition really runs, which may be a super type
        // of the declared unit. The restart function is not needed in the start state.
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

// Coverage: counts the transition about to start in the counters of the unit
// that runs it.
inline void countTransition(ProcessInstance* instance) {
    // The short path needs an instance that runs its own process in a state above 0. Start
    // transitions, services, procedures and inherited transitions all take the general path.
    if (!xRunsOwnProcess(instance) || instance->State <= 0) {
        countUnitTransition(instance);
        return;
    }
    // The unit is the instance itself, in a state of its process.
    const ProcessNode* const process = instance->Node;
    // These are the tests of countInput, repeated for the instance level alone. A change of the
    // counting rule has to be made in both places.
    if (instance->pREPLY_Waited_For != nullptr || instance->Signal == nullptr) return;
    StateNode** const states = process->StateArray;
    countInputIn(states != nullptr ? states[instance->State] : nullptr, process, process->NumberOfInputSignals,
                 instance->Signal);
}

}  // namespace

// ---------------------------------------------------------------------------
// Supporting operations.

int xOutputVisible(PId a, PId b) {
    // The checks below go from the outside in and then outwards again: environment, instance,
    // process, enclosing blocks. At level 1 each unit shows only signals that cross its own
    // border.
    if (AllTraceOff || TraceSuppress > 0) return 0;
    // Without a process a has no live instance either.
    ProcessNode* const processA = processOf(a);
    if (processA == nullptr) return 0;
    // The process of b may be NULL. xSystemNode accepts that and never returns NULL, so its level
    // can be read without a test.
    if (processA == EnvNode && (DefaultTraceLevel == 1 || xSystemNode(processOf(b))->TraceLevel == 1)) {
        return 1;
    }
    const ProcessInstance* const instanceA = isLocal(a) ? xPIdInstance(a) : nullptr;
    // A signal that an instance sends to itself stays inside it and is not shown by this rule.
    if (instanceA != nullptr && instanceA->TraceLevel == 1 && !xPIdEqual(a, b)) return 1;
    // Signals between two instances of the same process do not leave the process, so level 1 on
    // the process hides them.
    if (processA->TraceLevel == 1 && processOf(b) != processA) return 1;
    return blockBoundaryAtLevelOne(processA, b) ? 1 : 0;
}

void xAddSignalParams(TraceText& text, SignalRec* signal, const char* prefix) {
    bool first = true;
    for (SymbolNode* child = signal->Node->FirstChild; child != nullptr; child = child->NextSibling) {
        // A signal node can have children of other kinds, and these are passed over. The label is
        // held back until the first parameter is found, and the newline depends on it.
        if (child->Kind != xSignalParEC) continue;
        const auto* const param = static_cast<SignalParamNode*>(child);
        if (first) {
            text.add(prefix).add("Parameter(s) : ");
            first = false;
        } else {
            text.add(", ");
        }
        text.value(addressIn(signal, param->Offset), param->TypeInfo);
    }
    if (!first) text.add('\n');
}

void xPrintSignalParams(SignalRec* signal, const char* prefix) {
    TraceText text;
    xAddSignalParams(text, signal, prefix);
    text.print();
}

void xAddFormalParams(TraceText& text, ProcessNode* process, SignalRec* startup, int* first) {
    // The super type goes first, so inherited parameters come before the type's own, at every
    // depth of the chain.
    if (process->SuperType != nullptr) xAddFormalParams(text, process->SuperType, startup, first);
    for (SymbolNode* child = process->FirstChild; child != nullptr; child = child->NextSibling) {
        if (!isFormalParameter(child)) continue;
        const auto* const param = static_cast<VariableNode*>(child);
        parameterSeparator(text, first);
        // In the startup signal a formal parameter's value lies at ExportedOffset. The offsets for
        // procedure frames used below are a different matter.
        text.value(addressIn(startup, param->ExportedOffset), param->TypeInfo);
    }
}

void xAddProcedureParams(TraceText& text, ProcedureNode* procedure, ProcedureInstance* frame, int* first) {
    if (procedure->SuperType != nullptr) xAddProcedureParams(text, procedure->SuperType, frame, first);
    for (SymbolNode* child = procedure->FirstChild; child != nullptr; child = child->NextSibling) {
        if (!isFormalParameter(child)) continue;
        const auto* const param = static_cast<VariableNode*>(child);
        // The result is stored among the formal parameters but is left to xAddReturnValue, as it
        // has no value yet when the procedure starts.
        if (param->Flags & xVarResult) continue;
        void* const value =
            (param->Flags & xVarByAddress) ? storedAddress(frame, param->Offset) : addressIn(frame, param->Offset);
        // The separator is added before the NULL test, so a parameter without an address keeps its
        // place. The values 1, none and 3 print as "1, , 3".
        parameterSeparator(text, first);
        if (value != nullptr) text.value(value, param->TypeInfo);
    }
}

void xAddReturnValue(TraceText& text, ProcedureNode* procedure, ProcedureInstance* frame) {
    for (SymbolNode* child = procedure->FirstChild; child != nullptr; child = child->NextSibling) {
        if (!isFormalParameter(child)) continue;
        const auto* const param = static_cast<VariableNode*>(child);
        if (!(param->Flags & xVarResult)) continue;
        void* value = nullptr;
        // For a result, ExportedOffset is the place in the frame of a pointer to the value. When
        // the offset is 0 or the pointer is NULL, the value is taken from the frame through
        // Offset, as for an ordinary parameter.
        if (param->ExportedOffset != 0) value = storedAddress(frame, param->ExportedOffset);
        if (value == nullptr) {
            value =
                (param->Flags & xVarByAddress) ? storedAddress(frame, param->Offset) : addressIn(frame, param->Offset);
        }
        text.add(" : ");
        if (value != nullptr) text.value(value, param->TypeInfo);
        // A procedure has one result, so the search ends at the first. The text is meant to
        // continue the RETURN line, and the caller adds the newline.
        return;
    }
}

SystemNode* xSystemNode(SymbolNode* node) {
    // Tries the system above the node first, then the first system below the root, and last the
    // root itself. The result is never NULL, and a NULL node goes straight to the second step.
    for (SymbolNode* n = node; n != nullptr && n != &xSymbolTableRoot; n = n->Parent) {
        if (n->Kind == xSystemEC) return static_cast<SystemNode*>(n);
    }
    for (SymbolNode* child = xSymbolTableRoot.FirstChild; child != nullptr; child = child->NextSibling) {
        if (child->Kind == xSystemEC) return static_cast<SystemNode*>(child);
    }
    return &xSymbolTableRoot;
}

const char* xTimeToText(SdlTime time) {
    // The buffer is shared by all calls. The text holds only until the next call, so a caller that
    // needs two times at once must copy the first.
    static char text[xTimeTextRoom];
    xFormatTime(time, WriterModes.ExactTimeNotation, text);
    return text;
}

void xAddInstanceInfo(TraceText& text, ProcessInstance* instance, const char* prefix) {
    text.add(prefix).add("PId    : ").pid(instance->Self).add('\n');
    ServiceInstance* const service = instance->ActiveSrv;
    if (service == nullptr) {
        // State 0 selects the start-state search in executingType. In any other state RestartPAD
        // identifies the running type, so both must still describe the transition that is shown.
        addInType(text, prefix, instance->Node, instance->State == 0, instance->RestartPAD);
        addStateLines(text, instance, prefix, instance->Node->StateArray, instance->State, instance->ProcedureStack,
                      instance->InTransition);
    } else {
        text.add(prefix).add("Service: ").name(service->ServiceNode).add('\n');
        addInType(text, prefix, service->ServiceNode, service->State == 0, service->RestartPAD);
        addStateLines(text, instance, prefix, service->ServiceNode->StateArray, service->State, service->ProcedureStack,
                      service->InTransition);
    }
    addInputLines(text, instance, prefix);
    text.add(prefix).add("Now    : ").time(xNow()).add('\n');
}

void xPrintInstanceInfo(ProcessInstance* instance, const char* prefix) {
    TraceText text;
    xAddInstanceInfo(text, instance, prefix);
    text.print();
}

// ---------------------------------------------------------------------------
// Printers.

void xTraceOutput(SignalRec* signal) {
    // An output without a sender is neither traced nor tested against the output breakpoints.
    if (xPIdIsNull(signal->Sender)) return;
    if (!AllTraceOff) printOutput(signal);
    // The breakpoints are tested even when all trace is off, since they must work without it. When
    // both apply, the output is printed before the stop is requested.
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
    TraceText text;
    if (xTraceOn(xEvCreate, nullptr)) text.add("*   CREATE ").pid(startupSignal->Receiver).add('\n');
    // The process is looked up only when the parameters are wanted. The values come from the
    // startup signal, not from the new instance's variables.
    ProcessNode* const process = xTraceOn(xEvCreateParams, nullptr) ? processOf(startupSignal->Receiver) : nullptr;
    if (process != nullptr) {
        int first = 1;
        xAddFormalParams(text, process, startupSignal, &first);
        if (!first) text.add('\n');
    }
    text.print();
}

void xTraceCreateFailed(ProcessNode* node) {
    if (!xTraceOn(xEvCreate, nullptr)) return;
    TraceText text;
    text.add("*   Attempt to CREATE ").name(node).add(" was unsuccessful\n").print();
}

void xTraceSet(SdlTime time, TimerRec* timer) {
    SignalRec* const signal = xSignalOf(timer);
    const TraceGateOf gate(nullptr);
    TraceText text;
    if (gate.on(xEvSet)) text.add("*   SET on timer ").name(signal->Node).add(" at ").time(time).add('\n');
    if (gate.on(xEvSetParams)) addParams(text, signal, false);
    // The SET line above shows the time as it was given. This note explains why the timer then
    // runs from a different one.
    if (gate.on(xEvSetBeforeNow) && xLessTime(time, xNow())) {
        text.add("*     Time value given in SET less than Now. Replaced by Now\n");
    }
    text.print();
}

void xTraceReset(TimerRec* timer) {
    SignalRec* const signal = xSignalOf(timer);
    TraceText text;
    if (xTraceOn(xEvReset, nullptr)) text.add("*   RESET on timer ").name(signal->Node).add('\n');
    if (xTraceOn(xEvResetParams, nullptr)) addParams(text, signal, false);
    text.print();
}

void xTraceTimerRemoved(int mode, TimerRec* timer) {
    // Modes from 3 up report a removal caused by SET, lower ones a removal caused by RESET. Mode 2
    // returns before the timer is used, so it may be NULL there.
    const int event = mode >= 3 ? xEvSetRemoved : xEvResetRemoved;
    if (!xTraceOn(event, nullptr)) return;
    if (mode == 2) {
        xPrintString("*   No timer was removed\n");
        return;
    }
    if (timer == nullptr) return;
    SignalRec* const signal = xSignalOf(timer);
    ProcessInstance* const owner = xPIdInstance(signal->Receiver);
    // A timer whose signal already waits in the owner's input port has expired, so it is reported
    // as a timer signal and not as a running timer. An owner that no longer exists gives the plain
    // wording.
    const bool waiting = owner != nullptr && inInputPort(owner, signal);
    TraceText text;
    text.add(waiting ? "*   Timer signal of type " : "*   Timer of type ").name(signal->Node).add(" was removed\n");
    text.print();
}

void xTraceNextstate(ProcessInstance* instance, i32 stateIndex) {
    // Comes before the trace test, because Next-Visible has its own event and must stop the run
    // even when NEXTSTATE lines are not printed.
    requestVisibleStop(nullptr);
    if (!xTraceOn(xEvNextstate, nullptr)) return;
    const Level level = innermostLevel(instance);
    TraceText text;
    // The index is the state being entered, so it is looked up in the table of the innermost
    // level; that level's current State is not used.
    text.add("*** NEXTSTATE  ").name(xStateNode(instance, level.Frame, level.StateArray, stateIndex)).add('\n');
    text.print();
}

void xTraceNullTransition(ProcessInstance* instance, SignalRec* signal) {
    TraceText text;
    if (xTraceOn(xEvNullTransition, instance)) text.add("*   Null transition : ").name(signal->Node).add('\n');
    if (xTraceOn(xEvNullTransitionParams, instance)) addParams(text, signal, false);
    text.print();
}

namespace {

void addStop(TraceText& text, ProcessInstance* instance) {
    if (instance->ActiveSrv != nullptr) {
        if (xTraceOn(xEvStop, instance)) text.add("*** Service STOP\n");
        const ServiceInstance* const services = instance->Services;
        // With a second service in the list the instance lives on, so its port and timers are left
        // out. When the last service stops, the instance stops with it and the lines of both
        // follow each other.
        if (services != nullptr && services->Next != nullptr) return;
    }
    if (xTraceOn(xEvStop, instance)) {
        const int count = countPort(instance);
        if (count == 0) {
            text.add("*** STOP   (no signals were discarded)\n");
        } else if (count == 1) {
            text.add("*** STOP   (1 signal was discarded)\n");
        } else {
            text.add("*** STOP   (").number(count).add(" signals were discarded)\n");
        }
    }
    addStopDiscarded(text, instance);
    addStopTimers(text, instance);
}

}  // namespace

void xTraceStop(ProcessInstance* instance) {
    requestVisibleStop(instance);
    TraceText text;
    addStop(text, instance);
    text.print();
}

namespace {

[[gnu::noinline]] void printTransitionStart(ProcessInstance* instance) {
    const TraceGateOf gate(instance);
    TraceText text;
    if (gate.on(xEvTransitionStart)) {
        text.add("\n*** TRANSITION START\n");
        xAddInstanceInfo(text, instance, kParamPrefix);
    }
    SignalRec* const signal = instance->Signal;
    if (signal != nullptr && gate.on(xEvTransitionParams)) {
        // A startup signal carries the formal parameters of the process, which are described by
        // the process node and its super types rather than by the signal's own node. A signal of
        // xContSignalNode has no parameters to print.
        if (xIsStartupSignal(signal)) {
            int first = 1;
            xAddFormalParams(text, instance->Node, signal, &first);
            if (!first) text.add('\n');
        } else if (signal->Node != &xContSignalNode) {
            addParams(text, signal, false);
        }
    }
    text.print();
}

}  // namespace

namespace {

[[gnu::noinline]] void countAndPrintTransitionStart(ProcessInstance* instance) {
    countTransition(instance);
    printTransitionStart(instance);
}

}  // namespace

void xTraceTransitionStart(ProcessInstance* instance) {
    if (!AllTraceOff) {
        countAndPrintTransitionStart(instance);
        return;
    }
    // Coverage does not depend on the trace, so the transition is counted on this path too. Each
    // path counts exactly once.
    countTransition(instance);  // the gate is closed for every event
}

void xTraceServiceStart(ServiceInstance* service) {
    if (!xTraceOn(xEvTransitionStart, service->Instance)) return;
    TraceText text;
    text.add("*   Start service ").add(service->ServiceNode->Name).add('\n').print();
}

void xTraceProcedureStart(ProcedureInstance* frame) {
    ProcedureNode* const procedure = frame->Node;
    TraceText text;
    if (xTraceOn(xEvProcedureStart, nullptr)) {
        text.add(procedure->Kind == xOperatorEC ? "*   OPERATOR START " : "*   PROCEDURE START ").name(procedure);
        text.add('\n');
    }
    if (xTraceOn(xEvProcedureParams, nullptr)) {
        // Starts the shared flag of parameterSeparator afresh for each list, and it is read again
        // below to decide on the newline.
        int first = 1;
        xAddProcedureParams(text, procedure, frame, &first);
        if (!first) text.add('\n');
    }
    text.print();
}

void xTraceProcedureReturn(ProcedureInstance* frame) {
    ProcedureNode* const procedure = frame->Node;
    if (!xTraceOn(xEvProcedureReturn, nullptr)) return;
    TraceText text;
    text.add(procedure->Kind == xOperatorEC ? "*   OPERATOR RETURN " : "*   PROCEDURE RETURN ").name(procedure);
    // The value continues the same line, as in "*   PROCEDURE RETURN Add : 5". It uses the event
    // of the start parameters, but only when the RETURN line itself is shown.
    if (xTraceOn(xEvProcedureParams, nullptr)) xAddReturnValue(text, procedure, frame);
    text.add('\n').print();
}

namespace {

// "*   <label><text>\n" of an event.
void printActionLine(int event, const char* label, const char* text) {
    if (!xTraceOn(event, nullptr)) return;
    TraceText line;
    line.add("*   ").add(label).add(text).add('\n').print();
}

// "*   <label><text>", the value from level 6, and the newline.
void printValueLine(const char* label, const char* text, void* value, const TypeInfo* type) {
    const TraceGateOf gate(nullptr);
    // This event decides on the whole line, and xEvAssignValue only adds the value to it. A NULL
    // type leaves the value out, so value is then not read.
    if (!gate.on(xEvAssign)) return;
    TraceText line;
    line.add("*   ").add(label).add(text);
    if (type != nullptr && gate.on(xEvAssignValue)) line.value(value, type);
    line.add('\n').print();
}

}  // namespace

void xTraceAssign(const char* text, void* value, const TypeInfo* type) {
    printValueLine("ASSIGN  ", text, value, type);
}

void xTraceDecision(void* value, const TypeInfo* type) {
    if (!xTraceOn(xEvDecision, nullptr)) return;
    TraceText text;
    text.add("*   DECISION  Value: ").value(value, type).add('\n').print();
}

void xTraceTask(const char* text) { printActionLine(xEvAssign, "TASK  ", text); }

// Uses the same event as tasks and assignments, so these lines appear and disappear together.
void xTraceText(const char* text) { printActionLine(xEvAssign, "", text); }

void xTraceTextValue(const char* text, void* value, const TypeInfo* type) { printValueLine("", text, value, type); }

void xTraceExport(const char* text) { printActionLine(xEvExport, "EXPORT : ", text); }

void xTraceCreateUnimplemented(const char* text) {
    if (!xTraceOn(xEvCreate, nullptr)) return;
    TraceText line;
    line.add("*   CREATE ").add(text).add(" (UNIMPLEMENTED)\n").print();
}

void xTraceCallUnimplemented(const char* text) {
    // Shares the event of a real procedure start, so an unimplemented call shows up wherever an
    // implemented one would.
    if (!xTraceOn(xEvProcedureStart, nullptr)) return;
    TraceText line;
    line.add("*   PROCEDURE CALL ").add(text).add(" (UNIMPLEMENTED)\n").print();
}
