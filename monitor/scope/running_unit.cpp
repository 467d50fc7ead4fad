// The running unit of a process instance.
#include "monitor/scope/running_unit.h"

#include "runtime/kernel/kernel.h"

namespace {

// The transition function of a process or service node (PAD) or a procedure (PRD).
xTransitionFn transitionFn(const SymbolNode* node) {
    // The kind is tested before each cast because the three node layouts keep their function in
    // different members. Any other kind yields NULL.
    if (xIsProcessKind(node->Kind)) return static_cast<const ProcessNode*>(node)->PAD;
    if (xIsServiceKind(node->Kind)) return static_cast<const ServiceNode*>(node)->PAD;
    if (xIsProcedureKind(node->Kind)) return static_cast<const ProcedureNode*>(node)->PRD;
    return nullptr;
}

// Fills the owner of the unit: the node of the declared node's super-type chain
// whose transition function is the one the level will call; the declared node
// itself when none is.
void findOwner(RunningUnit& unit, xTransitionFn restart) {
    // The defaults stand when the walk finds no match, so Owner equals Declared with 0 levels. If
    // the matching function belongs to the super type of the super type, the walk ends with
    // SuperLevels 2.
    unit.Owner = unit.Declared;
    unit.SuperLevels = 0;
    int levels = 0;
    for (SymbolNode* node = unit.Declared; node != nullptr; node = xSuperTypeOf(node), ++levels) {
        if (transitionFn(node) == restart) {
            unit.Owner = node;
            unit.SuperLevels = levels;
            return;
        }
    }
}

}  // namespace

RunningUnit xRunningUnit(ProcessInstance* instance) {
    RunningUnit unit{};
    ServiceInstance* const service = instance->ActiveSrv;
    // An active service hides the instance's own procedure stack: with a service set, only the
    // service's stack decides whether a frame is the running level.
    ProcedureInstance* const frame = service != nullptr ? service->ProcedureStack : instance->ProcedureStack;
    unit.Service = service;
    unit.Frame = frame;
    // A frame has no flag of its own here; it shares that of the service or instance that carries
    // it. This and the two pointers below refer to the live records, so writes through them change
    // the level itself, and they last only as long as those records.
    unit.InTransition = service != nullptr ? &service->InTransition : &instance->InTransition;
    if (frame != nullptr) {
        unit.Declared = frame->Node;
        unit.RestartAddress = &frame->RestartAddress;
        unit.State = &frame->State;
        findOwner(unit, frame->RestartPRD);
    } else if (service != nullptr) {
        unit.Declared = service->ServiceNode;
        unit.RestartAddress = &service->RestartAddress;
        unit.State = &service->State;
        findOwner(unit, service->RestartPAD);
    } else {
        unit.Declared = instance->Node;
        unit.RestartAddress = &instance->RestartAddress;
        unit.State = &instance->State;
        findOwner(unit, instance->RestartPAD);
    }
    return unit;
}

SymbolNode* xRunningUnitOwner(ProcessInstance* instance) { return xRunningUnit(instance).Owner; }

const char* xOwnerSymbolRef(const SymbolNode* owner, i32 symbolNo, i32* kind) {
    i32 ignored = 0;
    // The symbol-reference function gets a place to store the kind even when the caller passes
    // none.
    i32* const kindOut = kind != nullptr ? kind : &ignored;
    const xSymbolRefFn fn = xUnitTables(owner).SymbolRefFn;
    if (fn == nullptr) {
        *kindOut = 36;  // no symbol
        return "";
    }
    return fn(symbolNo, kindOut);
}

StateNode* xUnitStateNode(const RunningUnit& unit) {
    const i32 state = *unit.State;
    if (state == 0) return &xStartStateNode;
    // This test has to come before the general one for negative values, which would otherwise turn
    // -2 into NULL.
    if (state == -2) return xQueues.DecisionErrorState;
    if (state < 0) return nullptr;
    // The state number indexes the array of the declared node, not the owner's. The loop below
    // then climbs one super state per level: with state 3 and SuperLevels 2 it takes entry 3 and
    // follows SuperState twice, stopping early at a state that has none.
    StateNode** const states = xUnitTables(unit.Declared).StateArray;
    if (states == nullptr) return nullptr;
    StateNode* node = states[state];
    for (int level = 0; level < unit.SuperLevels && node != nullptr && node->SuperState != nullptr; ++level) {
        node = node->SuperState;
    }
    return node;
}

i32 xSignalColumn(const UnitTables& tables, const SymbolNode* signal) {
    if (tables.InputSignals == nullptr) return tables.NumberOfInputSignals;
    // A NULL entry ends the list before the count does. With a count of 4, a hit gives 0 to 3 and
    // a miss gives 4, so callers must compare the result with the count before using it as an
    // index.
    for (i32 column = 0; column < tables.NumberOfInputSignals && tables.InputSignals[column] != nullptr; ++column) {
        if (tables.InputSignals[column] == signal) return column;
    }
    return tables.NumberOfInputSignals;
}

StateNode* xStateNode(ProcessInstance* instance, ProcedureInstance* frame, StateNode** stateArray, i32 stateIndex) {
    ServiceInstance* const service = instance->ActiveSrv;
    const SignalNode* const awaited = service != nullptr ? service->pREPLY_Waited_For : instance->pREPLY_Waited_For;
    ProcedureInstance* const current = service != nullptr ? service->ProcedureStack : instance->ProcedureStack;
    // Only the innermost level is shown as waiting for the reply. A NULL frame stands for the
    // service or process level and matches only while the procedure stack is empty; outer frames
    // fall through to their own state.
    if (awaited != nullptr && frame == current) return &xRpcWaitStateNode;
    if (stateIndex == -2) return xQueues.DecisionErrorState;
    if (stateIndex == -3) return &xRpcWaitStateNode;
    // Unlike xUnitStateNode, which gives NULL, negative values other than -2 and -3 end up as the
    // start state, as does a missing array.
    if (stateIndex <= 0 || stateArray == nullptr) return &xStartStateNode;
    return stateArray[stateIndex];
}
