// The environment and KOVA links' own operations: the names of the
// environment's channels and signals, the raw PId form of a signal text, and
// the list of channels whose signals go to KOVA.
#pragma once

#include "runtime/kernel/records.h"

// Equal lengths and equal characters, 'A' to 'Z' taken as 'a' to 'z'.
bool xStrEqualNoCase(const char* a, const char* b);
// The environment's outgoing path of that name, or NULL.
SymbolNode* xEnvFindChannel(const char* name);
// The first signal of that name on the environment's outgoing paths, or NULL.
SignalNode* xEnvFindSignal(const char* name);
// Reads a raw PId from the monitor's input line: two name tokens, the node
// number ("%d") and the handle ("%u"); 1 or 0.
int xHubReadPId(PId* pid);
// 1 when the channel or its reverse is in the KOVA channel list.
int xKovaChannelListed(const SymbolNode* channel);
// Adds the channel to the KOVA channel list: 1 added, 0 already listed (then
// the list is printed).
int xHubKovaAddChannel(SymbolNode* channel);
