// The monitor commands on Now, the timer queue, the input port of the scope
// instance, timers set by hand and the current symbol and source position.
#pragma once

#include "runtime/kernel/records.h"

// Runs one of these commands (Now, List-Timer, Examine-Signal-Instance,
// Examine-Timer-Instance, Remove-Signal-Instance, Set-Timer, Reset-Timer,
// Show-Next-Symbol, Show-Previous-Symbol, Show-C-Line-Number); false for any
// other code.
bool xExecuteQueueCommand(i32 code);
