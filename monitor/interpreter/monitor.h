// The monitor turn: its start-up, the installation of its event handlers and
// the turn itself. Its run state is in run_state.h.
#pragma once

#include <string>

#include "monitor/interpreter/run_state.h"
#include "runtime/kernel/kernel_events.h"
#include "runtime/kernel/records.h"

void xInitMonitor();
// Puts the monitor's handlers of the kernel's events in place (before the
// kernel starts).
void xInstallMonitorEvents();
// The monitor turn: decides whether to stop and read commands; returns when the
// simulation is to go on.
void xMonitor();
