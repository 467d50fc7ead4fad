// The event handlers in force before a layer above installs its own, and the
// monitor's settings that the kernel reads.
#include "runtime/kernel/kernel_events.h"

#include <cstdio>

#include "runtime/kernel/kernel.h"
#include "runtime/kernel/step_position.h"

namespace {

void printToStandardOutput(const char* text) { std::fputs(text, stdout); }

// Returns a valid pointer where xNoEvent would return null, so a report can print the result
// unchecked.
const char* noPIdText(const PId*) { return ""; }

// xNoEvent would return a zero time here, which as a limit would hold the run back; MaxTime leaves
// it unbounded.
SdlTime noTimeLimit() { return MaxTime; }

}  // namespace

// Events not named here keep xNoEvent from their member initializers.
KernelEvents xEvents = {
    .ProceedUntilTime = noTimeLimit,
    .Print = printToStandardOutput,
    .PIdText = noPIdText,
};

int ErrorStop = 0;
int TraceSuppress = 0;
int CreateOverride = 0;
int MonitorSend = 0;
int TraceObserved = 1;
xSymbolPosition CurrentSymbol;
i32 CurrentSymbolNo = 0;
xSymbolPosition PreviousSymbol = xFixedSymbol("");
xStatementLineRec StatementLine;
RunWatchRec RunWatch;
const ProcessInstance* xInlineStepInstance = nullptr;

int xStepByHandler(ProcessInstance* instance, const char* cFile, i32 cLine, i32 symbolNo, int isSymbolStart) {
    // Cleared before the hook runs, not after, so a value the hook stores here is still there on
    // return.
    xInlineStepInstance = nullptr;
    return xEvents.StepHook(instance, cFile, cLine, symbolNo, isSymbolStart);
}

const char* xSymbolText(const xSymbolPosition& position) {
    const SymbolNode* const owner = position.Owner;
    // Owner must be tested first: output.cpp stores positions with an owner and a null Text.
    if (owner == nullptr) return position.Text;
    xSymbolRefFn fn = nullptr;
    // Kind decides which downcast is valid; an owner of any other kind leaves fn null.
    if (xIsProcessKind(owner->Kind)) {
        fn = static_cast<const ProcessNode*>(owner)->SymbolRefFn;
    } else if (xIsServiceKind(owner->Kind)) {
        fn = static_cast<const ServiceNode*>(owner)->SymbolRefFn;
    } else if (xIsProcedureKind(owner->Kind)) {
        fn = static_cast<const ProcedureNode*>(owner)->SymbolRefFn;
    }
    if (fn == nullptr) return "";
    // The function's signature demands this out-parameter; its value is dropped.
    i32 kind = 0;
    return fn(position.Number, &kind);
}
