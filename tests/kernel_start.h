// Test programs bring the kernel up as the program does with "-nokmt".
#pragma once

#include "monitor/interpreter/monitor.h"
#include "runtime/kernel/kernel.h"
#include "toolbus/hub.h"

namespace wmtest {

// Runs the program's start-up as `wakeminder -nokmt` would: the monitor and the
// tool bus handle the kernel's events, then xInitKernel.
inline void InitKernelStandAlone() {
    static char program[] = "wakeminder";
    static char option[] = "-nokmt";
    static char* argv[] = {program, option, nullptr};
    xInstallMonitorEvents();
    xInstallHubEvents();
    xInitKernel(2, argv);
}

}  // namespace wmtest
