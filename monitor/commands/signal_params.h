// Reading the parameters of a signal or timer typed at the monitor.
#pragma once

#include "runtime/kernel/records.h"

// Makes a record of the signal (or timer) with the PId as receiver and sender
// and reads its parameters; 1 on success, 0 after "Error in parameter %d\n"
// (the record then exists and the caller releases it).
int xReadSignalParams(SignalNode* signal, SignalRec** record, PId pid);
