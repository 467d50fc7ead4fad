// The monitor's run state: how the run goes on after the monitor's turn, how
// far the monitor has come, and the settings of the run commands. One record,
// read by the traces, the step control, the commands and the state files. The
// step counters and the Proceed-Until limit are the step control's
// (monitor/trace/step_control.h); the flags the kernel reads are its own
// (runtime/kernel/kernel_events.h).
#pragma once

#include <string>

#include "runtime/kernel/records.h"

// The Proceed commands that run.
enum class ProceedModeCode : i32 { None = 0, Until = 1, ToTimer = 2 };

// How far the monitor has come: the welcome is printed at the first stop, the
// front end is told at the first prompt read outside command files.
enum class MonitorEntryState : i32 { BeforeFirstStop = 0, Welcomed = 1, Prompted = 2 };

struct MonitorRunRec {
    bool StopRequested = false;   // enter the monitor for commands at its next entry
    bool InMonitor = false;       // true while commands are read and executed
    SdlTime MonitorNow = {0, 0};  // Now as it was when the monitor stopped
    bool Interrupt = false;       // the user-interrupt latch
    ProceedModeCode ProceedMode = ProceedModeCode::None;
    bool GoForever = false;    // true while Go-Forever runs
    bool NextVisible = false;  // true while Next-Visible-Transition runs
    MonitorEntryState EntryState = MonitorEntryState::BeforeFirstStop;
    SymbolNode* CommandTableRoot = nullptr;  // the root "CommandTable", NULL before the table is built
    bool KeyPolling = true;                  // true while user interrupts are looked for ("@" toggles it)
    bool ContinueMode = false;               // the setting of Define-Continue-Mode
    bool ContinueResume = false;             // after an interrupt in Continue-Mode: one command, then the run goes on
    bool DecisionBreak = false;              // the interrupt was raised at a decision prompt
    std::string SystemName;                  // the simulated system's name, kept at the first stop
};
extern MonitorRunRec MonitorRun;
