// Small helpers shared by the generated transition and symbol-reference
// functions of the Wakeminder processes.
#pragma once

#include <cstddef>

#include "model/wakeminder.h"
#include "runtime/kernel/kernel.h"
#include "runtime/kernel/kernel_events.h"
#include "runtime/kernel/step_position.h"
#include "runtime/values/predefined.h"
#include "runtime/kernel/symbol_kinds.h"

// The start of every KMT reference into a diagram of the system.
#define WAKEMINDER_KMT(file) "#KMTREF(SDL," WAKEMINDER_DIAGRAM_DIR file

// The process diagrams; a symbol's reference continues with its page, id,
// position, line and column.
#define TIME_UPDATER_REF WAKEMINDER_KMT("TimeUpdater.spr")
#define INPUT_MAN_REF WAKEMINDER_KMT("InputMan.spr")
#define ALARM_MAN_REF WAKEMINDER_KMT("AlarmMan.spr")
#define ACTUAL_ALARM_REF WAKEMINDER_KMT("ActualAlarm.spr")

// One symbol of a process diagram: its kind and its KMT reference.
struct xSymbolEntry {
    i32 Kind;
    const char* Reference;
};

// The reference of symbol symbolNo of a diagram table, with its kind stored
// through symbolKind; "" and xNoSymbol for a number outside the table.
template <std::size_t N>
const char* xLookupSymbol(const xSymbolEntry (&table)[N], i32 symbolNo, i32* symbolKind) {
    if (symbolNo < 0 || static_cast<std::size_t>(symbolNo) >= N) {
        *symbolKind = xNoSymbol;
        return "";
    }
    *symbolKind = table[symbolNo].Kind;
    return table[symbolNo].Reference;
}

// Traces an assignment after the new value has been stored.
inline void xAssigned(ProcessInstance* instance, const char* text, void* variable, const TypeInfo* type) {
    if (!TraceObserved) return;
    xEvents.TraceAssign(text, variable, type);
    xEvents.MscActionTask(instance, text, variable, type);
}

// Traces the answer of a decision and gives it back.
inline bool xDecided(ProcessInstance* instance, bool question) {
    i32 answer = question ? 1 : 0;
    if (TraceObserved) {
        xEvents.TraceDecision(&answer, &xTI_Boolean);
        xEvents.MscDecision(instance, &answer, &xTI_Boolean);
    }
    return answer != 0;
}

// The receiver of an output to a process: its newest live instance, or the
// NULL PId when it has none.
inline PId xNewestInstance(const ProcessNode& node) {
    const ProcessInstance* newest = *node.ActiveListHead;
    return newest != nullptr ? newest->Self : NullPId;
}

// A new signal record sent by instance, seen through its parameter layout.
template <typename Record = SignalRec>
Record* xNewOutput(SignalNode& node, PId receiver, const ProcessInstance* instance) {
    return reinterpret_cast<Record*>(xNewSignal(&node, receiver, instance->Self));
}

// SDL integer addition and subtraction, in 32-bit two's complement.
constexpr i32 xAddInteger(i32 a, i32 b) {
    return static_cast<i32>(static_cast<u32>(a) + static_cast<u32>(b));
}
constexpr i32 xSubInteger(i32 a, i32 b) {
    return static_cast<i32>(static_cast<u32>(a) - static_cast<u32>(b));
}
