// The event handlers in force before a layer above installs its own, and the
// monitor's settings that the kernel reads.
#include "runtime/kernel/kernel_events.h"

#include <cstdio>

#include "runtime/kernel/kernel.h"

namespace {

void printToStandardOutput(const char* text) { std::fputs(text, stdout); }

const char* noPIdText(const PId*) { return ""; }

SdlTime noTimeLimit() { return MaxTime; }

}  // namespace

KernelEvents xEvents = {
    .ProceedUntilTime = noTimeLimit,
    .Print = printToStandardOutput,
    .PIdText = noPIdText,
};

int ErrorStop = 0;
int TraceSuppress = 0;
int CreateOverride = 0;
int MonitorSend = 0;
const char* CurrentSymbolRef = " ";
i32 CurrentSymbolNo = 0;
