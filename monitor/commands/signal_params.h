// Signals and timers typed at the monitor: reading a signal with its
// parameters, and what tells signals apart.
#pragma once

#include "runtime/kernel/records.h"

// Makes a record of the signal (or timer) with the PId as receiver and sender
// and reads its parameters; 1 on success, 0 after "Error in parameter %d\n"
// (the record then exists and the caller releases it).
int xReadSignalParams(SignalNode* signal, SignalRec** record, PId pid);

// Reads "Signal name : " (timers, signals and RPC signals the filter accepts)
// and its parameters into a new record with the NULL PId as sender. On failure
// the node is NULL and no record is left.
void xReadSignalWithParams(SignalNode** signal, SignalRec** record, SymbolNode* filter);

// True when the signal or timer has parameters.
bool xHasSignalParams(const SymbolNode* signal);
// True when the node is declared in a service or service type.
bool xDeclaredInService(const SymbolNode* node);
