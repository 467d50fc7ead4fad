// Step control: the stop test before each statement, the step counters of
// the stepping commands, the Proceed-Until limit and the time prompt. The
// breakpoints that the stop test consults are in monitor/breakpoints.h.
#pragma once

#include "runtime/kernel/records.h"
#include "runtime/kernel/step_position.h"

// The step control of the current run: the Proceed-Until limit and the step
// counters of Step-Symbol, Step-Statement, Next-Symbol, Next-Statement and
// Finish (0: inactive), armed by the run commands and cleared each time the
// monitor stops for commands.
struct StepControlRec {
    SdlTime ProceedUntil = {2147483647, 0};  // MaxTime when there is none
    i32 StepSymbolCount = 0;
    i32 StepStatementCount = 0;
    i32 NextSymbolCount = 0;
    i32 NextStatementCount = 0;
    bool FinishPending = false;
    i32 StepDepth = 0;     // procedure depth recorded by Next-Symbol, Next-Statement and Finish
    i32 BusPollCount = 0;  // calls of the stop test since the last poll of the Relayhub
};
extern StepControlRec StepControl;

// The watch of the run (RunWatch) is in runtime/kernel/step_position.h.

// Recomputes the watch, and whether the kernel's trace events are observed
// (TraceObserved); called wherever one of their conditions may have been
// armed (each time the monitor lets the run go on, at a decision break).
void xRefreshRunWatch();

// The Proceed-Until limit, MaxTime when there is none.
SdlTime xGetProceedUntilTime();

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
