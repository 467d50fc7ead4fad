// The running unit of a process instance: the level whose transition runs or
// will run (the active service's top procedure frame, the service, the
// instance's top frame or the instance itself), and the descriptor node whose
// transition function runs it, which owns the symbol numbers, the symbol
// references and the coverage counters.
#pragma once

#include "runtime/kernel/kernel.h"
#include "runtime/kernel/step_position.h"

// The tables that process, service and procedure nodes (and their types) share
// under different layouts.
struct UnitTables {
    xSymbolRefFn SymbolRefFn;
    u32* SymbolCounters;
    i32 MaxSymbolNo;
    StateNode** StateArray;
    SymbolNode** InputSignals;
    i32 NumberOfInputSignals;
};

// The tables of a process, service or procedure node (either kind of each);
// all empty for a node of any other kind. Inline, as the step hook reads them
// before every statement.
inline UnitTables xUnitTables(const SymbolNode* node) {
    switch (node->Kind) {
        case xProcessEC:
        case xProcessTypeEC: {
            const auto* p = static_cast<const ProcessNode*>(node);
            return {p->SymbolRefFn, p->SymbolCounters, p->MaxSymbolNo,
                    p->StateArray,  p->InputSignals,   p->NumberOfInputSignals};
        }
        case xServiceEC:
        case xServiceTypeEC: {
            const auto* s = static_cast<const ServiceNode*>(node);
            return {s->SymbolRefFn, s->SymbolCounters, s->MaxSymbolNo,
                    s->StateArray,  s->InputSignals,   s->NumberOfInputSignals};
        }
        case xProcedureEC:
        case xOperatorEC: {
            const auto* f = static_cast<const ProcedureNode*>(node);
            return {f->SymbolRefFn, f->SymbolCounters, f->MaxSymbolNo,
                    f->StateArray,  f->InputSignals,   f->NumberOfInputSignals};
        }
        default: return {nullptr, nullptr, -1, nullptr, nullptr, 0};
    }
}

struct RunningUnit {
    SymbolNode* Declared;  // the level's own node: the frame's procedure, the service or process node
    SymbolNode* Owner;     // the node in Declared's super-type chain whose transition function runs
    int SuperLevels;       // the steps from Declared up to Owner
    ServiceInstance* Service;
    ProcedureInstance* Frame;
    i32* RestartAddress;
    i32* State;
    i32* InTransition;  // of the active service, else of the instance
};

RunningUnit xRunningUnit(ProcessInstance* instance);

// The Owner of xRunningUnit.
SymbolNode* xRunningUnitOwner(ProcessInstance* instance);

// xRunsOwnProcess (runtime/kernel/step_position.h) tells an instance whose
// running unit is the instance itself, declared and owned by its process node.

// The same owner as xRunningUnitOwner.
inline SymbolNode* xRunningOwner(ProcessInstance* instance) {
    return xRunsOwnProcess(instance) ? instance->Node : xRunningUnitOwner(instance);
}

// The reference of a symbol of the owner's diagram ("" outside its range and
// without a symbol-reference function), with its kind stored through kind
// when given.
const char* xOwnerSymbolRef(const SymbolNode* owner, i32 symbolNo, i32* kind = nullptr);
// The same for the owner of the unit.
inline const char* xUnitSymbolRef(const RunningUnit& unit, i32 symbolNo, i32* kind = nullptr) {
    return xOwnerSymbolRef(unit.Owner, symbolNo, kind);
}

// The state node the unit is in (the kernel's "start state" for 0, the decision
// error state for -2), followed up its super states to the level of the owner;
// NULL for any other state below 0.
StateNode* xUnitStateNode(const RunningUnit& unit);

// The column of a signal node in a unit's input signals: its position, or the
// number of input signals when it is not listed.
i32 xSignalColumn(const UnitTables& tables, const SymbolNode* signal);

// The state node of a unit: "pWAIT_rpc" while it waits for an RPC reply, the
// decision error state for -2, "start state" for 0, else the state array's entry.
StateNode* xStateNode(ProcessInstance* instance, ProcedureInstance* frame, StateNode** stateArray, i32 stateIndex);
