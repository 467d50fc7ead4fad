// The running unit of a process instance: the level whose transition runs or
// will run (the active service's top procedure frame, the service, the
// instance's top frame or the instance itself), and the descriptor node whose
// transition function runs it, which owns the symbol numbers, the symbol
// references and the coverage counters.
#pragma once

#include "runtime/kernel.h"

// The first instance of the ready queue (the one that runs), NULL when empty.
inline ProcessInstance* xFirstReady() {
    if (xQueues.ReadyQueue == nullptr) return nullptr;  // before start-up made the queues
    xLink* const head = &xQueues.ReadyQueue->Link;
    return head->Suc == head ? nullptr : xInstanceOf(head->Suc);
}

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
// all empty for a node of any other kind.
UnitTables xUnitTables(const SymbolNode* node);
// The super type of a process, service or procedure node, NULL for none.
SymbolNode* xUnitSuperType(const SymbolNode* node);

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

// The Owner of xRunningUnit. An instance without services and procedure frames
// that runs its own process's transition function is its own unit's owner: the
// step hook, which asks before every statement, then needs no full unit.
inline SymbolNode* xRunningOwner(ProcessInstance* instance) {
    if (instance->ActiveSrv == nullptr && instance->ProcedureStack == nullptr &&
        instance->RestartPAD == instance->Node->PAD) {
        return instance->Node;
    }
    return xRunningUnit(instance).Owner;
}

// The reference of a symbol of the unit ("" outside its range), with its kind
// stored through kind when given.
const char* xUnitSymbolRef(const RunningUnit& unit, i32 symbolNo, i32* kind = nullptr);

// The state node the unit is in (the kernel's "start state" for 0, the decision
// error state for -2), followed up its super states to the level of the owner;
// NULL for any other state below 0.
StateNode* xUnitStateNode(const RunningUnit& unit);

// The column of a signal node in a unit's input signals: its position, or the
// number of input signals when it is not listed.
i32 xSignalColumn(const UnitTables& tables, const SymbolNode* signal);
