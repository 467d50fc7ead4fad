// The report of a timer set at or beyond the largest time, which the timer
// queue cannot hold.
#include "monitor/monitor.h"
#include "monitor/monitor_io.h"
#include "runtime/kernel.h"
#include "runtime/value_writer.h"

void xTimerTimeError(SignalNode* timer, SdlTime t) {
    xPrintString("\n*************************** ERROR **************************");
    xPrintf("\nError in SDL Set: Timer %s\n  Time %d.%09d is beyond the largest time\n", timer->Name,
            static_cast<int>(t.Seconds), static_cast<int>(t.NanoSeconds));
    xPrintTransitionContext(xRunningInstance());
    ErrorStop = 1;
}
