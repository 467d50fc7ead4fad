// The state of the MSC log, which the statement writers (msc_trace.h) and the
// rules they share (msc_names.h) read.
#pragma once

#include <cstdio>

#include "runtime/kernel/records.h"
#include "runtime/values/text_buffer.h"

// How much a log shows besides the messages, as the user chooses it when the
// log starts.
enum MscSymbolLevelCode : i32 {
    xMscBasic = 0,             // "Basic MSC"
    xMscWithStates = 1,        // "MSC with states": conditions for states
    xMscWithStatesActions = 2  // "MSC with states and actions": also actions
};

// The state of the MSC log, one for the run.
struct MscLogRec {
    std::FILE* File;             // the file of a batch log
    int Active;                  // 1 while a log runs
    u32 InstanceCounter;         // the last MSC instance number given
    u32 EventCounter;            // the last event number given (outputs, timer sets)
    u32 EventCounterAtStart;     // EventCounter when the current log started
    u32 VoidNumber;              // the number of this log's "Void" instance, 0 for none
    int ExplicitReset;           // 1 while the kernel performs an explicit RESET
    i32 MscSymbolLevel;          // an MscSymbolLevelCode
    TextBuffer StatementBuffer;  // each statement is built here (made at first use)
    int EnvChannelsAsInstances;  // the environment is shown as one instance per channel
};
extern MscLogRec MscLog;
