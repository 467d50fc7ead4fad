// The step hook and the symbol position: the generated transition functions
// report where they are before every statement, and where a transition begins
// and ends.
#pragma once

#include "runtime/kernel/kernel_events.h"
#include "runtime/kernel/records.h"
#include "runtime/kernel/step_position.h"

// Start-up state: previous "", current " ", no file or line, between transitions.
void xInitStepPosition();
// The handler of the step events (see step_position.h for the inline usual
// case). Called before every statement; 1 suspends the transition at this statement
// (the instance's innermost level then resumes there).
int xStepHook(ProcessInstance* instance, const char* cFile, i32 cLine, i32 symbolNo, int isSymbolStart);
// Called at the start or input symbol that begins a transition (>= 0) and with
// -1 just before the NEXTSTATE or STOP that ends it.
void xSymbolAt(i32 symbolNo);
// Makes the symbol of the instance's running unit the current one and counts it.
void xSetCurrentSymbol(ProcessInstance* instance, i32 symbolNo);
// Sets CurrentSymbol to the symbol at which the first ready instance starts
// or resumes.
void xComputeNextSymbol();

// The effective GR trace level (0, 1 or 2) of an instance, NULL for the one that runs.
int xGRTraceLevel(ProcessInstance* instance);

// Shows the reference of a symbol of the running unit: in the project tool when
// connected, else as "KMT reference: ..." on the console.
void xShowSymbolReference(i32 symbolNo);
// Has the project tool show the current (previous) reference when it has at
// least two characters; 1 when it was shown.
int xShowCurrentSymbolInEditor();
int xShowPreviousSymbolInEditor();

// Decision prompts for generated code of informal decisions and decisions with
// ANY. The question and answer texts are Charstrings (a prefix byte first).
void xTraceInformalDecision(const char* questionText);
int xListDecisionAnswer(int n, const char* answerText, i32 symbolNo, i32 symbols[], const char* texts[]);
void xTraceAnyDecision();
void xListAnyPath(int n, i32 symbolNo, i32 symbols[]);
// Asks for the path of an informal decision (the answer texts given) or of a
// decision with ANY until one of 1 to count is chosen; "?" after a number shows
// that path's symbol, and "break" after it stops the simulation after this step.
void xAskDecisionPath(int* answer, int count, const i32 symbols[], const char* const texts[], int isInformal);
