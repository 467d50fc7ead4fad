// The naming of a reference by the data area it points into: how a state file
// keeps references into instances, signals and procedure frames.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/kernel/records.h"
#include "runtime/values/text_buffer.h"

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
