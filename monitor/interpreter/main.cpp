// The simulator program: standard output is set up, the monitor and the tool
// bus put their handlers of the kernel's events in place, then the kernel
// starts and runs the scheduler.
#include "monitor/interpreter/monitor.h"
#include "platform/platform.h"
#include "runtime/kernel/kernel.h"
#include "toolbus/hub.h"

int main(int argc, char** argv) {
    platform::ConsoleOutputInBlocks();
    xInstallMonitorEvents();
    xInstallHubEvents();
    xInitKernel(argc, argv);
    xRunScheduler();
}
