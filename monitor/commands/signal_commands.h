// Signals sent from the monitor: from the environment (Output-To, Output-Via,
// Output-From-Env), between instances as if one had sent it, timers included
// (Output-Internal), and the pseudo signal of a spontaneous transition
// (Output-None).
#pragma once

#include <string>

#include "runtime/kernel/records.h"

// Output-To and Output-Internal, told apart by the command code.
void xCmdOutputTo(i32 code);
void xCmdOutputVia();
void xCmdOutputNone();
void xCmdOutputFromEnv(std::string& token);

// The pairs of signal and receiver that the environment can send now, below
// the node: counted into count when it is given, else each printed as
// "signal  receiver" followed by the end character.
void xListEnvSignals(SymbolNode* node, char endChar, int* count);
