// Runtime error reports: a frame line, the report's own lines, the transition
// context of the instance concerned, and ErrorStop so that the monitor stops
// the run at the next statement or turn. The run itself goes on.
#include <cstring>

#include "runtime/kernel/kernel.h"
#include "runtime/kernel/kernel_events.h"
#include "runtime/values/type_info.h"
#include "runtime/values/value_writer.h"

namespace {

constexpr const char* kErrorFrame = "\n*************************** ERROR **************************";
constexpr const char* kWarningFrame = "\n************************** WARNING *************************";
constexpr const char* kAssertionFrame = "\n************************* ASSERTION ************************";
constexpr const char* kClosingLine = "************************************************************\n";

constexpr i32 kStartState = 0;
constexpr i32 kDecisionErrorState = -2;
constexpr i32 kRpcWaitState = -3;

void print(const char* text) { xEvents.Print(text); }

void printLine(const char* label, const char* name) { xPrintf("  %-15s: %s\n", label, name); }

bool isLocal(const PId& pid) { return pid.NodeNumber == xOwnProcessNumber() && pid.Local != 0; }

const char* stateName(StateNode* const* stateArray, i32 state) {
    switch (state) {
        case kStartState: return xStartStateNode.Name;
        case kDecisionErrorState: return xDecisionErrorStateNode.Name;
        // A procedure frame of a service that waits for a remote procedure
        // reply holds the wait's pseudo state, which no state array has.
        case kRpcWaitState: return xRpcWaitStateNode.Name;
        default: break;
    }
    if (stateArray == nullptr || state < 0 || stateArray[state] == nullptr) return "";
    return stateArray[state]->Name;
}

// The state of the unit (service or instance) and of its called procedure.
void printUnitStates(StateNode* const* unitStates, i32 unitState, const ProcedureInstance* frame) {
    if (frame != nullptr) printLine("Procedure", frame->Node->Name);
    printLine("State", stateName(unitStates, unitState));
    if (frame != nullptr) printLine("Procedure state", stateName(frame->Node->StateArray, frame->State));
}

// The label of a unit in the trace back, or NULL for a kind that is not shown.
const char* traceBackLabel(u32 kind) {
    switch (kind) {
        case xSystemEC: return "System";
        case xSystemTypeEC: return "System type";
        case xPackageEC: return "Package";
        case xBlockEC: return "Block";
        case xBlockTypeEC: return "Block type";
        case xBlocksubstEC: return "Blocksubst";
        case xProcessEC: return "Process";
        case xProcessTypeEC: return "Process type";
        case xServiceEC: return "Service";
        case xServiceTypeEC: return "Service type";
        case xProcedureEC: return "Procedure";
        case xOperatorEC: return "Operator";
        default: return nullptr;
    }
}

void printTraceBack(const SymbolNode* unit) {
    print("TRACE BACK\n");
    for (; unit != nullptr; unit = unit->Parent) {
        if (const char* label = traceBackLabel(unit->Kind); label != nullptr) printLine(label, unit->Name);
        if (unit->Kind == xSystemEC || unit->Kind == xPackageEC) break;
    }
}

// The end of a report: the context of the instance concerned, then the stop.
void endReport(ProcessInstance* instance) {
    xPrintTransitionContext(instance);
    ErrorStop = 1;
}

}  // namespace

void xPrintTransitionContext(ProcessInstance* instance) {
    print("TRANSITION\n");
    printLine("Process", xEvents.PIdText(&instance->Self));
    if (instance->Node == EnvNode || !isLocal(instance->Self)) return;
    if (const ServiceInstance* service = instance->ActiveSrv; service != nullptr) {
        printLine("Service", service->ServiceNode->Name);
        printUnitStates(service->ServiceNode->StateArray, service->State, service->ProcedureStack);
    } else {
        printUnitStates(instance->Node->StateArray, instance->State, instance->ProcedureStack);
    }
    if (instance->Signal != nullptr) printLine("Input", instance->Signal->Node->Name);
    if (const char* symbol = xCurrentSymbolRef(); symbol != nullptr && std::strlen(symbol) > 2) {
        printLine("Symbol", symbol);
    }
    printTraceBack(instance->Node);
    print(kClosingLine);
}

void xOutputWarning(int kind, SignalRec* signal, int pathResult) {
    print(kWarningFrame);
    xPrintf("\nWarning in SDL Output of signal %s\n", signal->Node->Name);
    switch (kind) {
        case 1:
            if (pathResult == -1) print("No path to receiver, signal discarded\n");
            if (pathResult == 0) print("No possible receiver found, signal discarded\n");
            break;
        case 2: print("Signal sent to environment, signal discarded\n"); break;
        case 3: print("Signal sent to stopped process instance. Signal discarded\n"); break;
        case 4: print("Signal sent to NULL, signal discarded\n"); break;
        case 5: print("Illegal signal type in output TRANSFER. Signal discarded\n"); break;
        default: break;
    }
    xPrintf("Sender: %s\n", xEvents.PIdText(&signal->Sender));
    if (!xPIdIsNull(signal->Receiver)) xPrintf("Receiver: %s\n", xEvents.PIdText(&signal->Receiver));
    if (isLocal(signal->Sender)) {
        if (ProcessInstance* sender = xPIdInstance(signal->Sender); sender != nullptr) {
            xPrintTransitionContext(sender);
        }
    }
    ErrorStop = 1;
}

void xOperatorError(const char* operation, const char* message) {
    if (ErrorStop != 0) return;
    print(kErrorFrame);
    xPrintf("\nError in SDL Operator:\n  %s\n  %s\n", operation, message);
    endReport(xRunningInstance());
}

void xAssignRangeError(const TypeInfo* type, void* value) {
    if (ErrorStop != 0) return;
    print(kErrorFrame);
    xPrintf("\nError in assignment in sort %s:\n  ", type->Name);
    xPrintValue(value, type);
    print(" out of range\n");
    endReport(xRunningInstance());
}

void xIndexRangeError(const TypeInfo* type, void* value) {
    if (ErrorStop != 0) return;
    print(kErrorFrame);
    xPrintf("\nError in SDL array index in sort %s:\n  ", type->Name);
    xPrintValue(value, type);
    print(" out of range\n");
    endReport(xRunningInstance());
}

void xDecisionError(const TypeInfo* type, void* value) {
    print(kErrorFrame);
    print("\nError in SDL Decision: Value is ");
    xPrintValue(value, type);
    print(":\n\nEntering decision error state\n");
    ProcessInstance* const running = xRunningInstance();
    xPrintTransitionContext(running);
    // Only a real instance can enter the decision error state: with an empty
    // ready queue the running instance is the queue's dummy head.
    if (running != xQueues.ReadyQueue) {
        const SuppressGuard quiet(TraceSuppress, MscSuppress);
        xNextState(running, kDecisionErrorState);
    }
    ErrorStop = 1;
}

void* xUserError(size_t size) {
    print(kErrorFrame);
    print("\nUser specified error: SDL error expression found\n\n");
    endReport(xRunningInstance());
    if (size > 8) return xAlloc(size);
    alignas(8) static unsigned char result[8];
    std::memset(result, 0, sizeof result);
    return result;
}

void xAssertionFailed(const char* text) {
    print(kAssertionFrame);
    print("\nAssertion is false:\n");
    print(text);
    print("\n");
    endReport(xRunningInstance());
}

void xUnionTagError(const char* component, void* value, const TypeInfo* type, int isAssignment) {
    print(kErrorFrame);
    print(isAssignment != 0 ? "\nIllegal #UNION tag value for assignment to component "
                            : "\nIllegal #UNION tag value for access to component ");
    print(component);
    print(".\nTag value is ");
    xPrintValue(value, type);
    print("\n");
    endReport(xRunningInstance());
}

void xNotPresentError(const char* component) {
    print(kErrorFrame);
    print("\nError when accessing component ");
    print(component);
    print(". Component is not Present.\n");
    endReport(xRunningInstance());
}

void xCodingError(const char* text1, const char* text2) {
    print(kErrorFrame);
    print("\nError when encoding or decoding ");
    print(text1);
    print(text2);
    print("\n");
    endReport(xRunningInstance());
}

void xNotActiveError(const char* component, void* value, const TypeInfo* type) {
    print(kErrorFrame);
    print("\nComponent ");
    print(component);
    print(" is not active.\nPresent is ");
    xPrintValue(value, type);
    print("\n");
    endReport(xRunningInstance());
}

void xNullDerefError() {
    print(kErrorFrame);
    print("\nDereferencing of NULL pointer.");
    print("\nPointer assigned new data area at address ");
    print(".\n");
    endReport(xRunningInstance());
}

// A timer set at or beyond the largest time, which the timer queue cannot hold.
void xTimerTimeError(SignalNode* timer, SdlTime t) {
    print(kErrorFrame);
    xPrintf("\nError in SDL Set: Timer %s\n  Time %d.%09d is beyond the largest time\n", timer->Name,
            static_cast<int>(t.Seconds), static_cast<int>(t.NanoSeconds));
    endReport(xRunningInstance());
}

// More initial instances than the process may have. Nothing runs yet when the
// first instances are created, so the report shows no transition context and
// leaves ErrorStop alone.
void xCreateLimitError(ProcessNode* node) {
    print(kErrorFrame);
    xPrintf("\nError in SDL Create: Process %s\n", node->Name);
    print("More static instances then maximum number of instances.\n");
}
