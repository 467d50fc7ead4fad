// The commands that set, reset and list the trace levels, and the prompt for
// the MSC symbol level.
#pragma once

#include "runtime/records.h"

// The command codes of the six set and reset commands.
constexpr int xCodeSetTrace = 4;
constexpr int xCodeResetTrace = 8;
constexpr int xCodeSetGRTrace = 58;
constexpr int xCodeResetGRTrace = 61;
constexpr int xCodeSetMscTrace = 89;
constexpr int xCodeResetMscTrace = 90;

// Set-Trace, Reset-Trace, Set-GR-Trace, Reset-GR-Trace, Set-MSC-Trace and
// Reset-MSC-Trace, told apart by their command code.
void xCmdSetTrace(int code);
// Set-MSC-Trace and Reset-MSC-Trace as the interpreter runs them: refused while
// an MSC log is open.
void xCmdSetMscTrace(int code);

// List-Trace-Values, List-GR-Trace-Values and List-MSC-Trace-Values: the
// default (for the root) and every level set below the node.
void xCmdListTraceValues(SymbolNode* node);
void xCmdListGRTraceValues(SymbolNode* node);
void xCmdListMscLevels(SymbolNode* node);

// Reads the MSC symbol level of an MSC log; 1 when a level was stored.
int xReadMscSymbolLevel();
