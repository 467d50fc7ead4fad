// The step hook and the symbol position: the generated transition functions
// report where they are before every statement.
#pragma once

#include "runtime/records.h"

extern const char* CurrentSymbolRef;   // " " when no symbol is known
extern const char* PreviousSymbolRef;  // "" initially
extern i32 CurrentSymbolNo;
extern const char* CFile;
extern i32 CLine;
extern i32 BetweenTransitions;

// Start-up state: previous "", current " ", no file or line, between transitions.
void xInitStepPosition();
// Called before every statement; 1 suspends the transition at this statement.
int xStepHook(ProcessInstance* instance, const char* cFile, i32 cLine, i32 symbolNo,
              int isSymbolStart);
// Called at the start or input symbol that begins a transition (>= 0) and with
// -1 just before the NEXTSTATE or STOP that ends it.
void xSymbolAt(i32 symbolNo);
void xSetCurrentSymbol(ProcessInstance* instance, i32 symbolNo);
// Sets CurrentSymbolRef to the symbol at which the first ready instance starts.
void xComputeNextSymbol();
