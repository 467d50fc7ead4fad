// The coverage table: the profiling section and the coverage details written
// from the counters that the scheduler and the step hook keep, the sums and the
// symbol coverage over a tree of the symbol table, and their clearing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "runtime/kernel/records.h"

// The system's totals, summed whenever the profiling section is written; its
// percentages are taken of them.
struct ProfilingTotalsRec {
    int64_t Transitions;
    int64_t Symbols;
};
extern ProfilingTotalsRec ProfilingTotals;

// Whether a symbol of this kind is listed, summed and counted for coverage.
bool xIsCountableSymbolKind(i32 kind);

// Writes one section (mode 1 profiling, mode 2 coverage details) for the node
// and its children, depth + 1 a level.
void xWriteCoverageTable(std::FILE* file, SymbolNode* node, int depth, int mode);
// Adds the transitions and the executed statements of a unit and everything
// below it.
void xCountTransitionsAndSymbols(const SymbolNode* node, int64_t& transitions, int64_t& symbols);
// Adds the countable symbols and those executed at least once below the node.
void xCountSymbolCoverage(const SymbolNode* node, int64_t& executed, int64_t& total);
// The symbol coverage line, "\nSymbol coverage : %6.2f\n"; 0.00 when nothing is
// countable.
std::string xSymbolCoverageLine(int64_t executed, int64_t total);
// Sets every counter the table shows below the node to 0 (the longest input
// ports stay).
void xClearCoverageTable(SymbolNode* node);
