// The monitor turn and the run state that the kernel and the traces read.
#pragma once

#include "runtime/records.h"

extern int StopRequested;   // enter the monitor for commands at its next entry
extern int InMonitor;       // 1 while commands are read and executed
extern int ErrorStop;       // set by every runtime error report
extern int CreateOverride;  // create ignores MaxInstances (monitor's Create)
extern int MonitorSend;     // output takes the path to the receiver as found
extern SdlTime MonitorNow;  // Now as it was when the monitor stopped

void xInitMonitor();
// The monitor turn: decides whether to stop and read commands; returns when the
// simulation is to go on.
void xMonitor();
