/*
 * Holds the symbol position in globals and answers the step hook with 0, so no statement is
 * suspended; of the reported positions only the symbol number is stored.
 */
#include "monitor/step_hook.h"

const char* CurrentSymbolRef = " ";
const char* PreviousSymbolRef = "";
i32 CurrentSymbolNo = 0;
const char* CFile = nullptr;
i32 CLine = 0;
i32 BetweenTransitions = 1;

void xInitStepPosition() {
    PreviousSymbolRef = "";
    CurrentSymbolRef = " ";
    CFile = nullptr;
    CLine = 0;
    BetweenTransitions = 1;
}

int xStepHook(ProcessInstance*, const char*, i32, i32, int) { return 0; }

void xSymbolAt(i32) {}

void xSetCurrentSymbol(ProcessInstance*, i32 symbolNo) { CurrentSymbolNo = symbolNo; }

void xComputeNextSymbol() {}
