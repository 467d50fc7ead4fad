// Save-State and Restore-State. Save-State writes the whole simulation state as
// a monitor command file; Restore-State stops every instance, resets the
// numbering and replays such a file as an include file. The lines that no
// ordinary command can express are "xSet" commands, which the interpreter
// accepts only during a replay. The two flags below are read by the print
// routine, the readers and the commands that behave differently meanwhile.
#pragma once

#include <string>

#include "runtime/kernel/records.h"
#include "runtime/values/value_events.h"

// The flags SavingStateFile and RestoringStateFile (value_events.h) are set
// while a state file is written or replayed.

// Save-State and Restore-State; token is the interpreter's token buffer, which
// receives the file name.
void xCmdSaveState(std::string& token);
void xCmdRestoreState(std::string& token);
// The hidden command "xSet" of a replay (the interpreter runs it only while
// RestoringStateFile is set).
void xCmdXSet(std::string& token);

// Reads the formal parameters of a new instance of the process by name into
// its start-up record (the super types' parameters first); 1 on success.
int xReadStartupParamsByName(ProcessNode* process, SignalRec* startup);

// 1 when the process or one of its super types has a formal parameter.
bool xHasFormalParams(const ProcessNode* process);
// 1 for a formal parameter passed by reference as an Own value.
bool xIsOwnParameter(const VariableNode* parameter);
// Takes a timer signal out of its owner's timer slot (or the owner's list of
// active timers of that timer); other signals are left alone.
void xUnlinkTimerSignal(SignalRec* signal);

// The variable lines of a unit (its variables, then those of its super types)
// for the data area of one instance, service instance or frame.
void xWriteInstanceState(SymbolNode* unit, void* data);
