// The commands that set, reset and list the trace levels, and the prompt for
// the MSC symbol level.
#pragma once

#include "runtime/kernel/records.h"

// Set-Trace, Reset-Trace, Set-GR-Trace, Reset-GR-Trace, Set-MSC-Trace and
// Reset-MSC-Trace, told apart by their command code (monitor/command_table.h).
void xCmdSetTrace(int code);
// Set-MSC-Trace and Reset-MSC-Trace as the interpreter runs them: refused while
// an MSC log is open.
void xCmdSetMscTrace(int code);

// List-Trace-Values, List-GR-Trace-Values and List-MSC-Trace-Values: the
// default (for the root) and every level set below the node.
void xCmdListTraceValues(SymbolNode* node);
void xCmdListGRTraceValues(SymbolNode* node);
void xCmdListMscLevels(SymbolNode* node);
