// The run commands, which end the reading of commands with a condition for the
// monitor to stop again, and the monitor settings: interrupt polling,
// Continue-Mode, performance simulation and the value notation.
#pragma once

#include "monitor/command_table.h"
#include "runtime/kernel/records.h"

// 0 "dec", 1 "hex", 2 "oct": the form in which integers are written and read.
extern int IntegerOutputMode;

// Runs one of the run commands or settings; false for any other code.
bool xExecuteRunCommand(i32 code, CommandOutcome* outcome);
