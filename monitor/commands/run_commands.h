// The run commands, which end the reading of commands with a condition for the
// monitor to stop again, and the monitor settings: interrupt polling,
// Continue-Mode, performance simulation and the value notation.
#pragma once

#include "monitor/interpreter/command_codes.h"

// 0 dec, 1 hex, 2 oct: the mode of Define-Integer-Output-Mode.
extern int IntegerOutputMode;

CommandOutcome xCmdGo();
CommandOutcome xCmdGoForever();
CommandOutcome xCmdNextTransition();
CommandOutcome xCmdNextVisibleTransition();
CommandOutcome xCmdProceedUntil();
CommandOutcome xCmdProceedToTimer();
// The stepping commands read a count (1 by default).
CommandOutcome xCmdNextSymbol();
CommandOutcome xCmdNextStatement();
CommandOutcome xCmdStepSymbol();
CommandOutcome xCmdStepStatement();
CommandOutcome xCmdFinish();

void xCmdDefineContinueMode();
void xCmdPerformanceSimulation();
void xCmdDisplayArrayWithIndex();
void xCmdKeyPolling();
void xCmdAsn1ValueNotation();
void xCmdSdlValueNotation();
void xCmdRefAddressNotation();
void xCmdRefValueNotation();
void xCmdRefDerefValueNotation();
void xCmdDetailedExaVar();
void xCmdDefineIntegerOutputMode();
