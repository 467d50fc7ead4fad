// The commands that change the life and the queues of process instances from
// the monitor (Create, Nextstate, Stop, the two Rearrange commands) and
// Examine-PId; the signal prompt that every sending command uses; and the
// dispatch of every command that inspects or changes the simulation (these,
// the scope commands, the signals sent from the monitor and the variables).
#pragma once

#include <string>

#include "runtime/kernel/records.h"

void xCmdCreate();
void xCmdNextstate();
void xCmdStop();
void xCmdRearrangeInputPort();
void xCmdRearrangeReadyQueue();
void xCmdExaminePId(std::string& token);

// Reads "Signal name : " (timers, signals and RPC signals the filter accepts)
// and its parameters into a new record with the NULL PId as sender. On failure
// the node is NULL and no record is left.
void xReadSignalWithParams(SignalNode** signal, SignalRec** record, SymbolNode* filter);

// Moves the scope to the instance when it heads the ready queue and the user
// has not chosen a scope of their own (no scope, or the default position at
// the owner of a timer that is not yet due).
void xSetScopeToInstance(ProcessInstance* instance);
