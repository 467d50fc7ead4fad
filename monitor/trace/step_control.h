// Step control: the stop test before each statement, the step counters of
// the stepping commands, the Proceed-Until limit and the time prompt. The
// breakpoints that the stop test consults are in monitor/breakpoints.h.
#pragma once

#include "runtime/kernel/records.h"

// The Proceed-Until limit of the current run, MaxTime when there is none.
extern SdlTime ProceedUntil;

// The Proceed-Until limit, MaxTime when there is none.
SdlTime xGetProceedUntilTime();

// The step counters of Step-Symbol, Step-Statement, Next-Symbol, Next-Statement
// and Finish (0: inactive), armed by the run commands and cleared each time the
// monitor stops for commands.
extern i32 StepSymbolCount;
extern i32 StepStatementCount;
extern i32 NextSymbolCount;
extern i32 NextStatementCount;
extern i32 FinishPending;
extern i32 StepDepth;  // procedure depth recorded by Next-Symbol, Next-Statement and Finish
// Calls of the stop test since the last poll of the Relayhub.
extern i32 BusPollCount;

// Clears the step counters and FinishPending and StepDepth.
void xClearStepCounters();

// The stop test of the step hook, before each statement of the running
// transition (the head of the ready queue); 1 suspends the transition there.
int xMonitorShouldStop(i32 symbolNumber, int isSymbolStart);
// The number of procedure frames on the own stack of the instance that runs.
i32 xProcedureDepthOfRunning();

// Reads a time with the prompt (help " time value >= Now : "); a time with a
// sign is relative to the monitor's Now. 1 when a time was read; the reader
// has printed its message otherwise.
int xReadTimeValue(const char* prompt, SdlTime* time);

