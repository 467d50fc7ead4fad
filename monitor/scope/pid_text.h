// PId texts of the monitor, the PId value prompt, and the naming of a
// reference by the data area it points into (how a state file keeps
// references into instances, signals and procedure frames).
#pragma once

#include <cstdint>
#include <string>

#include "runtime/kernel/records.h"
#include "runtime/values/text_buffer.h"

// The PId as the value writer shows it ("TimeUpdater:1", "null"); the text is
// valid until the next call.
const char* xPIdToText(const PId* pid);

// The list form of a PId: "TimeUpdater:1", "TimeUpdater:1+" once its instance
// has stopped, "null", or the node number and handle of another simulator's
// PId. Valid until the next call.
const char* xPIdName(const PId* pid);

// Reads a PId value (" (PId) : "): "null" or a live instance; 1 on success.
// While the environment links exchange raw PIds, their two-number form.
i32 xReadPIdValue(PId* pid);

// true when the area of size bytes from start (NULL for none) holds the
// address; offset then receives the address's place in it.
bool xAreaHolds(const void* start, size_t size, const void* address, std::uintptr_t* offset);

// Appends the naming of the live data area (instance, signal or procedure frame
// below the unit) that holds the address and returns 1; returns 0 and leaves the
// buffer untouched when no such area holds it.
i32 xNameRefAddress(TextBuffer buffer, void* address, SymbolNode* unit);

// Reads such a naming (the word "Ref" has been read) and returns the address
// it denotes; NULL when it names no area or an offset outside the area.
void* xReadEntityAddress(std::string& token);
