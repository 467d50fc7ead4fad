// Performance-simulation delays: with performance simulation on, every executed
// statement adds the delay of its symbol kind, and the delays attached to that
// very symbol, to Now. The delay table, the symbol delays and their commands.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/kernel/records.h"
#include "runtime/kernel/symbol_kinds.h"

// Set by the Performance-Simulation command.
extern int PerformanceSimulationOn;

// Seconds per symbol kind.
extern i32 DelayTable[xSymbolKindCount];

// One delay attached to one graphical symbol.
struct AtDelayRec {
    std::string Reference;  // as the user typed it, trimmed
    SymbolNode* Owner;      // the unit whose symbol-reference function knows it
    i32 SymbolNumber;
    i32 Delay;  // seconds
};
// In definition order; several may name the same symbol.
extern std::vector<AtDelayRec> AtDelays;

// Adds the delays of a symbol of the running unit to Now (-1: the symbol at which
// the first ready instance will start its transition).
void xDelaySymbol(i32 symbolNo);

// The symbol delays as List-Delay shows them, and as command lines.
void xListGraphicalDelays();
void xSaveGraphicalDelays(std::FILE* file);

// List-Delay, Define-Delay, Save-Delay, Define-At-Delay and Remove-Delay.
void xCmdListDelay();
void xCmdDefineDelay(std::string& token);
void xCmdSaveDelay(std::string& token);
void xCmdDefineAtDelay(std::string& token);
void xCmdRemoveDelay(std::string& token);
