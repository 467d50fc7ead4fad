// The monitor turn and the run state that the kernel and the traces read.
#pragma once

#include <string>

#include "runtime/kernel/kernel_events.h"
#include "runtime/kernel/records.h"

// The monitor's run state. The step counters and the Proceed-Until limit are
// kept with the step control (monitor/step_control.h).
extern int StopRequested;   // enter the monitor for commands at its next entry
extern int InMonitor;       // 1 while commands are read and executed
extern SdlTime MonitorNow;  // Now as it was when the monitor stopped
extern int Interrupt;       // the user-interrupt latch

// The Proceed commands that run.
enum class ProceedModeCode : i32 { None = 0, Until = 1, ToTimer = 2 };
extern ProceedModeCode ProceedMode;
extern int GoForever;    // 1 while Go-Forever runs
extern int NextVisible;  // 1 while Next-Visible-Transition runs

// How far the monitor has come: the welcome is printed at the first stop, the
// front end is told at the first prompt read outside command files.
enum class MonitorEntryState : i32 { BeforeFirstStop = 0, Welcomed = 1, Prompted = 2 };
extern MonitorEntryState EntryState;

extern SymbolNode* CommandTableRoot;  // the root "CommandTable", NULL before the table is built
extern int KeyPolling;      // 1 while user interrupts are looked for ("@" toggles it)
extern int ContinueMode;    // the setting of Define-Continue-Mode
extern int ContinueResume;  // 1 after an interrupt in Continue-Mode: one command, then the run goes on
extern int DecisionBreak;   // 1 when the interrupt was raised at a decision prompt
extern std::string SystemName;  // the simulated system's name, kept at the first stop

void xInitMonitor();
// Puts the monitor's handlers of the kernel's events in place (before the
// kernel starts).
void xInstallMonitorEvents();
// The monitor turn: decides whether to stop and read commands; returns when the
// simulation is to go on.
void xMonitor();
