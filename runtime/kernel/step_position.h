// The step position: where the running transition is. The generated
// transition functions keep it before every statement (xStep) and at the
// symbols that begin and end a transition (xTransitionSymbol).
//
// The usual statement, of an instance that runs its own process's transition
// function while nothing watches the run, only moves the position and counts
// the symbol for coverage; that is done here, inline. Every other statement
// goes to the step hook's handler (xEvents.StepHook, xEvents.SymbolAt), which
// does the same and then whatever the watch asks for.
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/kernel/kernel.h"
#include "runtime/kernel/kernel_events.h"
#include "runtime/kernel/sdl_time.h"

// The rest of the step position (CurrentSymbol and CurrentSymbolNo are in
// kernel_events.h). The references are the static texts of the generated
// symbol-reference functions.
extern xSymbolPosition PreviousSymbol;  // "" initially
inline const char* xPreviousSymbolRef() { return xSymbolText(PreviousSymbol); }
// The generated file and line of the last statement, kept side by side so
// that a statement stores its line and the flag in one word.
struct xStatementLineRec {
    const char* CFile = nullptr;  // NULL before any statement
    i32 CLine = 0;
    i32 BetweenTransitions = 1;  // 1 initially and after the end of each transition
};
extern xStatementLineRec StatementLine;

// The watch of the run, kept by the monitor (xRefreshRunWatch). Armed while
// anything could stop or observe the run at a statement or at a scheduler
// turn: an interrupt, the tool-bus link, key polling at a terminal, a
// breakpoint, a step counter, Finish, Next-Visible, performance delays, or a
// run mode other than Proceed-Until and Go-Forever. Until is the Now from
// which the turn must look again: the Proceed-Until limit. While the watch is
// clear and Now is before Until, the step hook has nothing to do but keep the
// position, and the scheduler leaves out the tool-bus poll and the monitor
// turn (xRunWatchesTurn); both test ErrorStop themselves, as the kernel sets
// it during the run. A stop request arms the watch: the refresh counts it,
// and whatever requests a stop during an unwatched run arms it as well.
// Armed from the start, so that nothing is missed before the first refresh
// (and a kernel without a monitor leaves every statement and every turn to
// the handlers).
struct RunWatchRec {
    int Armed = 1;
    SdlTime Until = {0, 0};
};
extern RunWatchRec RunWatch;

// Whether a scheduler turn polls the tool bus and runs the monitor turn.
inline bool xRunWatchesTurn() { return (ErrorStop | RunWatch.Armed) != 0 || !xLessTime(xQueues.Now, RunWatch.Until); }

// An instance without services and procedure frames that runs its own
// process's transition function: its running unit is the instance itself,
// declared and owned by its process node. The step hook, the coverage count
// and the next symbol then need no full unit.
inline bool xRunsOwnProcess(const ProcessInstance* instance) {
    return instance->ActiveSrv == nullptr && instance->ProcedureStack == nullptr &&
           instance->RestartPAD == instance->Node->PAD;
}

// Makes a symbol of the instance's own process the current one and counts it
// in the coverage counters of the process's diagram.
[[gnu::always_inline]] inline void xSetOwnSymbol(const ProcessInstance* instance, i32 symbolNo) {
    const ProcessNode* const process = instance->Node;
    CurrentSymbol = {process, symbolNo, nullptr};
    CurrentSymbolNo = symbolNo;
    u32* const counters = process->SymbolCounters;
    if (counters != nullptr && symbolNo >= 0 && symbolNo <= process->MaxSymbolNo) ++counters[symbolNo];
}

// The instance whose statements step inline: the one whose transition
// function the scheduler calls, while that function is its own process's
// (xRunsOwnProcess), the process is no subtype and has no services, and its
// diagram has coverage counters. Nothing such a transition does on its own
// makes the instance run another unit, so the test holds for the whole call;
// the scheduler clears it when the call returns, and a statement that goes to
// the step hook's handler (which may run the monitor) clears it for the rest
// of the call. NULL at any other time.
extern const ProcessInstance* xInlineStepInstance;
inline bool xNodeStepsInline(const ProcessNode* process) {
    return process->SuperType == nullptr && process->SymbolCounters != nullptr;
}
inline bool xStepsInline(const ProcessInstance* instance) {
    return xRunsOwnProcess(instance) && instance->Services == nullptr && xNodeStepsInline(instance->Node);
}
// xStepsInline with the node's part remembered beside the node
// (ProcessNode::InlineStepPAD) until the symbol table changes: an instance
// that runs its process's transition function with neither an active
// service, a procedure frame nor services. The node's part is derived again
// when the remembered one does not hold.
bool xStepsInlineSlow(ProcessInstance* instance);
[[gnu::always_inline]] inline bool xStepsInlineCached(const ProcessInstance* instance) {
    const ProcessNode* const process = instance->Node;
    const auto perInstance = reinterpret_cast<std::uintptr_t>(instance->ActiveSrv) |
                             reinterpret_cast<std::uintptr_t>(instance->ProcedureStack) |
                             reinterpret_cast<std::uintptr_t>(instance->Services);
    return perInstance == 0 && instance->RestartPAD == process->InlineStepPAD &&
           process->InlineStepVersion == xSymbolTableVersion();
}

// xSetOwnSymbol for the inline stepper: the generated code steps only at
// symbols of its own diagram, numbered within the process's bounds, and the
// counters are there. The text of a position with an owner is not read, so
// it stays as it is.
[[gnu::always_inline]] inline void xSetInlineSymbol(const ProcessInstance* instance, i32 symbolNo) {
    const ProcessNode* const process = instance->Node;
    assert(symbolNo >= 0 && symbolNo <= process->MaxSymbolNo);
    CurrentSymbol.Owner = process;
    CurrentSymbol.Number = symbolNo;
    CurrentSymbolNo = symbolNo;
    ++process->SymbolCounters[symbolNo];
}

// A statement that takes the step hook's handler.
int xStepByHandler(ProcessInstance* instance, const char* cFile, i32 cLine, i32 symbolNo, int isSymbolStart);

// The generated file and line of the statement that runs, within a transition.
// Line and flag go in one store: the line in the low half of the word, a
// clear flag in the high half.
inline void xSetStatementLine(const char* cFile, i32 cLine) {
    static_assert(offsetof(xStatementLineRec, BetweenTransitions) == offsetof(xStatementLineRec, CLine) + sizeof(i32) &&
                  std::endian::native == std::endian::little);
    StatementLine.CFile = cFile;
    const std::uint64_t lineWord = static_cast<u32>(cLine);
    std::memcpy(reinterpret_cast<char*>(&StatementLine) + offsetof(xStatementLineRec, CLine), &lineWord,
                sizeof lineWord);
}

// The position of a statement of the instance's own process: its symbol, the
// one before it, and the generated file and line.
[[gnu::always_inline]] inline void xKeepOwnStatement(const ProcessInstance* instance, const char* cFile, i32 cLine,
                                                     i32 symbolNo) {
    PreviousSymbol = CurrentSymbol;
    xSetOwnSymbol(instance, symbolNo);
    xSetStatementLine(cFile, cLine);
}

// Before every statement of a transition; 1 suspends the transition at this
// statement (the instance's innermost level then resumes there).
[[gnu::always_inline]] inline int xStep(ProcessInstance* instance, const char* cFile, i32 cLine, i32 symbolNo,
                                        int isSymbolStart) {
    if ((ErrorStop | RunWatch.Armed) != 0 || instance != xInlineStepInstance) [[unlikely]] {
        return xStepByHandler(instance, cFile, cLine, symbolNo, isSymbolStart);
    }
    PreviousSymbol = CurrentSymbol;
    xSetInlineSymbol(instance, symbolNo);
    xSetStatementLine(cFile, cLine);
    return 0;
}

// At the start or input symbol that begins a transition of the instance (>= 0)
// and with -1 just before the NEXTSTATE or STOP that ends it. While the trace
// events are observed (the MSC log shows the input) the handler does it all.
[[gnu::always_inline]] inline void xTransitionSymbol(ProcessInstance* instance, i32 symbolNo) {
    if (TraceObserved != 0) [[unlikely]] {
        xEvents.SymbolAt(symbolNo);
        return;
    }
    if (symbolNo < 0) {
        PreviousSymbol = CurrentSymbol;
        CurrentSymbol = xFixedSymbol(" ");
        StatementLine.BetweenTransitions = 1;
        return;
    }
    if (instance != xInlineStepInstance) [[unlikely]] {
        xEvents.SymbolAt(symbolNo);
        return;
    }
    PreviousSymbol = CurrentSymbol;
    xSetInlineSymbol(instance, symbolNo);
}
