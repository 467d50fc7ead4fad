// Performance-simulation delays: with performance simulation on, every executed
// statement adds the delay of its symbol to Now.
#pragma once

#include "runtime/kernel/records.h"

// Set by the Performance-Simulation command.
extern int PerformanceSimulationOn;

// Adds the delay of a symbol of the running unit to Now (-1: the symbol at which
// the first ready instance will start its transition).
void xDelaySymbol(i32 symbolNo);
