// No symbol delays are defined, so a symbol adds nothing to Now.
#include "monitor/trace/delays.h"

int PerformanceSimulationOn = 0;

void xDelaySymbol(i32) {}
