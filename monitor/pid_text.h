// PId texts of the monitor.
#pragma once

#include "runtime/records.h"
#include "runtime/text_buffer.h"

// The PId as the value writer shows it ("TimeUpdater:1", "null"); the text is
// valid until the next call.
const char* xPIdToText(const PId* pid);

// Appends the naming of the live data area (instance, signal or procedure frame
// below the unit) that holds the address and returns 1; returns 0 and leaves the
// buffer untouched when no such area holds it.
i32 xNameRefAddress(TextBuffer buffer, void* address, SymbolNode* unit);
