// The kernel's events: every call that the kernel and the generated system make
// upward, to the textual trace, the MSC trace, the step hook, the signal log,
// the monitor and the tool bus. The kernel declares them here and knows nothing
// of who handles them: the layers above install their handlers (xEvents) before
// the kernel starts. Until then every event does nothing, so the kernel also
// runs alone.
//
// The handlers look at their trace levels first, and the kernel sends its own
// MSC events only while MscSuppress is 0, so a run with every trace off pays
// one indirect call per event and no more.
#pragma once

#include <type_traits>

#include "runtime/kernel/records.h"
#include "runtime/values/type_info.h"

// Converts to a handler of any event that does nothing (a result is its
// type's zero value).
struct xNoEventHandler {
    template <typename R, typename... A>
    using Handler = R (*)(A...);
    template <typename R, typename... A>
    static R ignore(A...) {
        if constexpr (!std::is_void_v<R>) return R{};
    }
    template <typename R, typename... A>
    constexpr operator Handler<R, A...>() const {
        return &ignore<R, A...>;
    }
};
inline constexpr xNoEventHandler xNoEvent{};

struct KernelEvents {
    // The orderly start and end, in the order the kernel's start-up calls them.
    void (*HubStartup)(int argc, char** argv) = xNoEvent;  // the command line and the tool-bus connection
    void (*InitStepPosition)() = xNoEvent;
    void (*InitMonitorIO)() = xNoEvent;
    void (*InitMonitor)() = xNoEvent;
    void (*CloseMonitorFiles)() = xNoEvent;
    void (*HubShutdown)() = xNoEvent;

    // The scheduler's turn.
    void (*HubPoll)() = xNoEvent;
    void (*MonitorTurn)() = xNoEvent;
    SdlTime (*ProceedUntilTime)() = xNoEvent;  // the latest time the monitor lets the run reach

    // Printing: the one print routine, and the text of a PId in reports.
    void (*Print)(const char* text) = xNoEvent;
    const char* (*PIdText)(const PId* pid) = xNoEvent;

    // The step position. SymbolAt comes at the symbol that begins a transition
    // (>= 0) and with -1 just before the NEXTSTATE or STOP that ends it;
    // StepHook comes before every statement, and 1 suspends the transition.
    void (*SymbolAt)(i32 symbolNo) = xNoEvent;
    int (*StepHook)(ProcessInstance* instance, const char* cFile, i32 cLine, i32 symbolNo,
                    int isSymbolStart) = xNoEvent;
    void (*ComputeNextSymbol)() = xNoEvent;

    // Signals leaving the system: 1 when a tool link took the signal to the
    // environment (it then owns the record), 0 when the kernel keeps it.
    int (*EnvOutput)(SignalRec** signal, SymbolNode* channel) = xNoEvent;
    void (*LogSignal)(SignalRec* signal, int pathResult, SymbolNode** path, int pathLength) = xNoEvent;

    // The textual trace.
    void (*TraceOutput)(SignalRec* signal) = xNoEvent;
    void (*TraceImmediateNull)(SignalRec* signal) = xNoEvent;
    void (*TraceTimerSent)(TimerRec* timer) = xNoEvent;
    void (*TraceTimerImmediateNull)(TimerRec* timer) = xNoEvent;
    void (*TraceCreate)(SignalRec* startupSignal) = xNoEvent;
    void (*TraceCreateFailed)(ProcessNode* node) = xNoEvent;
    void (*TraceSet)(SdlTime time, TimerRec* timer) = xNoEvent;
    void (*TraceReset)(TimerRec* timer) = xNoEvent;
    void (*TraceTimerRemoved)(int mode, TimerRec* timer) = xNoEvent;
    void (*TraceNextstate)(ProcessInstance* instance, i32 stateIndex) = xNoEvent;
    void (*TraceNullTransition)(ProcessInstance* instance, SignalRec* signal) = xNoEvent;
    void (*TraceStop)(ProcessInstance* instance) = xNoEvent;
    void (*TraceTransitionStart)(ProcessInstance* instance) = xNoEvent;
    void (*TraceServiceStart)(ServiceInstance* service) = xNoEvent;
    void (*TraceProcedureStart)(ProcedureInstance* frame) = xNoEvent;
    void (*TraceProcedureReturn)(ProcedureInstance* frame) = xNoEvent;
    void (*TraceAssign)(const char* text, void* value, const TypeInfo* type) = xNoEvent;
    void (*TraceDecision)(void* value, const TypeInfo* type) = xNoEvent;

    // The MSC trace (only while MscSuppress is 0).
    void (*MscInstanceHead)(PId pid, SignalRec* startSignal) = xNoEvent;
    void (*MscOutput)(SignalRec* signal, int pathFound, SymbolNode** path, int depth) = xNoEvent;
    void (*MscInputLost)(SignalRec* signal) = xNoEvent;
    void (*MscInputNow)(SignalRec* signal) = xNoEvent;
    void (*MscOnTimerSent)(TimerRec* timer) = xNoEvent;
    void (*MscLostTimeout)(TimerRec* timer) = xNoEvent;
    void (*MscSetTimer)(SdlTime expiry, TimerRec* timer) = xNoEvent;
    void (*MscResetTimer)(TimerRec* timer, int explicitReset) = xNoEvent;
    void (*MscCondition)(ProcessInstance* instance, i32 stateIndex) = xNoEvent;
    void (*MscDiscardLost)(ProcessInstance* instance, SignalRec* signal) = xNoEvent;
    void (*MscStop)(ProcessInstance* instance) = xNoEvent;
    void (*MscProcedureStart)(ProcessInstance* instance, ProcedureInstance* frame) = xNoEvent;
    void (*MscProcedureReturn)(ProcessInstance* instance, ProcedureInstance* frame) = xNoEvent;
    void (*MscCreateFailed)(ProcessNode* node, PId creator) = xNoEvent;
    void (*MscDecision)(ProcessInstance* instance, void* value, const TypeInfo* type) = xNoEvent;
    void (*MscActionTask)(ProcessInstance* instance, const char* text, void* value, const TypeInfo* type) = xNoEvent;
    int (*MscEnvChannels)() = xNoEvent;  // 1 when the MSC trace shows the environment's channels as instances
};

// The handlers in force; every one does nothing until a layer above installs its own.
extern KernelEvents xEvents;

// Set by every runtime error report: the monitor stops the run at its next
// statement or turn.
extern int ErrorStop;

// What the monitor sets and the kernel reads.
extern int TraceSuppress;   // > 0: kernel actions done on the monitor's behalf are not traced
extern int CreateOverride;  // 1: Create from the monitor ignores the process's instance limit
extern int MonitorSend;     // 1 while the monitor sends a signal: the path check is its own
// 1 while anything may observe the trace events (a textual or GR trace, the
// MSC log, a signal log, an output breakpoint, Next-Visible, the tool bus).
// While 0 the kernel and the generated code leave out the events that only
// these observe: assignments, decisions, outputs, timer sets and resets,
// timer sends, nextstates. 1 until the monitor has looked.
extern int TraceObserved;
extern int MscSuppress;  // kernel.h
// Whether the MSC events of the kernel are sent.
inline bool xMscEventsOn() { return MscSuppress == 0 && TraceObserved != 0; }
// A symbol position: a symbol number in the diagram of its owner (a process,
// service or procedure node, or a type of one), or a fixed text where no
// symbol is known. The position is kept as the pair and turned into its
// reference text only when someone reads it.
struct xSymbolPosition {
    const SymbolNode* Owner = nullptr;
    i32 Number = 0;
    const char* Text = " ";  // the reference when there is no owner (not read while there is one)
};
// The reference of a position: the owner's symbol-reference text ("" when the
// owner has no symbol-reference function), else the fixed text.
const char* xSymbolText(const xSymbolPosition& position);
inline xSymbolPosition xFixedSymbol(const char* text) { return {nullptr, 0, text}; }

// The step position that the step hook keeps: the current symbol (" " when
// none is known) and its number. Reports and procedure calls read it.
extern xSymbolPosition CurrentSymbol;
extern i32 CurrentSymbolNo;
inline const char* xCurrentSymbolRef() { return xSymbolText(CurrentSymbol); }

// Raises a suppression counter (TraceSuppress, MscSuppress), or two, for its
// lifetime: the work done meanwhile is not traced.
class SuppressGuard {
public:
    explicit SuppressGuard(int& counter) : first_(&counter) { ++*first_; }
    SuppressGuard(int& first, int& second) : first_(&first), second_(&second) {
        ++*first_;
        ++*second_;
    }
    ~SuppressGuard() {
        --*first_;
        if (second_ != nullptr) --*second_;
    }
    SuppressGuard(const SuppressGuard&) = delete;
    SuppressGuard& operator=(const SuppressGuard&) = delete;

private:
    int* first_;
    int* second_ = nullptr;
};
