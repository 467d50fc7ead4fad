// Trace levels and the trace gate. Every system, block, process node and process
// instance stores a textual, a GR and an MSC trace level (-1: not set here, the
// level is inherited from further out); the defaults stand behind them all.
#pragma once

#include "runtime/kernel/kernel_events.h"
#include "runtime/kernel/records.h"

// While TraceSuppress (kernel_events.h) is above 0 the textual trace prints
// nothing; the kernel raises it around its own internal work and the monitor
// around the kernel operations of its commands.

// 1 when no textual and no GR level above 0 is stored anywhere; recomputed only
// by the trace level commands. While set, every trace event costs one test.
extern int AllTraceOff;

// The defaults (never -1): textual 4, GR 0, MSC 1 at start.
extern i32 DefaultTraceLevel;
extern i32 DefaultGRTraceLevel;
extern i32 DefaultMscTraceLevel;

// The events of the textual trace; each is printed from its threshold level on.
enum TraceEventCode : int {
    xEvOutput = 0,
    xEvOutputNull = 1,
    xEvOutputParams = 2,
    xEvAssign = 3,
    xEvAssignValue = 4,
    xEvDecision = 5,
    xEvProcedureStart = 6,
    xEvProcedureReturn = 7,
    xEvProcedureParams = 8,
    xEvCreate = 9,
    xEvCreateParams = 10,
    xEvSet = 11,
    xEvSetBeforeNow = 12,
    xEvSetParams = 13,
    xEvSetRemoved = 14,
    xEvReset = 15,
    xEvResetRemoved = 16,
    xEvResetParams = 17,
    xEvTimerSent = 18,
    xEvTimerNull = 19,
    xEvTimerParams = 20,
    xEvNextstate = 21,
    xEvNullTransition = 22,
    xEvNullTransitionParams = 23,
    xEvStop = 24,
    xEvStopDiscarded = 25,
    xEvStopDiscardedParams = 26,
    xEvStopTimers = 27,
    xEvStopTimerParams = 28,
    xEvTransitionStart = 29,
    xEvTransitionParams = 30,
    xEvExport = 31,
    xEvVisible = 32,  // no text: whether the instance is traced at all
    xEvOwnData = 42,  // own-data and delay notes
    xTraceEventCount = 43,
};

// The three kinds of trace level.
enum class TraceKind { Text, GR, Msc };

// The lowest textual level at which each event is printed.
extern const i32 TraceThresholds[xTraceEventCount];

// The full gate behind xTraceOn, for AllTraceOff clear.
int xTraceGate(int event, ProcessInstance* instance);

// The textual trace gate: 1 when the event (a TraceEventCode) is to be printed
// for the instance (NULL: the instance that runs).
inline int xTraceOn(int event, ProcessInstance* instance) {
    if (AllTraceOff) return 0;
    return xTraceGate(event, instance);
}

// The textual level in force for an instance (NULL: the instance that runs, the
// default with an empty ready queue).
i32 xTextTraceLevel(ProcessInstance* instance);

// The gate of xTraceOn for several events of one instance, as one printer asks
// it: the level is found once.
class TraceGateOf {
public:
    explicit TraceGateOf(ProcessInstance* instance)
        : level_(AllTraceOff || TraceSuppress > 0 ? -1 : xTextTraceLevel(instance)) {}
    bool on(int event) const { return event >= 0 && event < xTraceEventCount && TraceThresholds[event] <= level_; }

private:
    i32 level_;
};

// The level of the kind stored nearest above the process node: the nearest
// block's that is set, else the first system's (a GR level only from 1 on);
// -1 for none. The walk ends at the first system, and at the root, under
// which the environment hangs.
i32 xEnclosingTraceLevel(const ProcessNode* process, TraceKind kind);

// The value for AllTraceOff: 1 when no textual or GR level above 0 is stored in
// the subtree of the node (and, for the root, in the two defaults), else 0.
int xEffectiveTraceLevel(SymbolNode* node);

// The name listed after a level (" = No trace", ...), "" for a level without one.
const char* xTraceLevelName(TraceKind kind, i32 level);
// The menu line of a level ("0 /* No trace */\n", ...), "" for a level without one.
const char* xTraceLevelMenuLine(TraceKind kind, i32 level);
// The highest level with a name: 6, 2 or 3.
i32 xTraceLevelHighest(TraceKind kind);

// The stored level of the kind at a node (system, block or process) or an
// instance; NULL for a node of any other kind.
i32* xNodeTraceLevel(SymbolNode* node, TraceKind kind);
i32* xInstanceTraceLevel(ProcessInstance* instance, TraceKind kind);
i32* xDefaultTraceLevel(TraceKind kind);
