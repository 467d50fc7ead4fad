// The monitor commands on Now, the timer queue, the input port of the scope
// instance, timers set by hand and the current symbol and source position.
#pragma once

#include "runtime/kernel/records.h"

void xCmdNow();
void xCmdListTimer();
void xCmdExamineSignalInstance();
void xCmdExamineTimerInstance();
void xCmdRemoveSignalInstance();
void xCmdSetTimer();
void xCmdResetTimer();
void xCmdShowNextSymbol();
void xCmdShowPreviousSymbol();
void xCmdShowCLineNumber();
