// The unit prompt of the trace level commands and the signal logs: the whole
// system, a system, block or process (a channel or signal route where allowed),
// or one process instance written "Process:n".
#pragma once

#include "runtime/kernel/records.h"

// Reads a unit; 1 when one was read, with *node the unit's node (the root
// SymbolTableRoot for the whole system) and *instance the instance named, or
// NULL. "-" and a name that begins with a digit give the root; such a name is
// left on the line for the caller. Prints its own messages on failure.
int xReadUnitForLog(int withChannels, SymbolNode** node, ProcessInstance** instance);
