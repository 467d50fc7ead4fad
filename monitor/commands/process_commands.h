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
