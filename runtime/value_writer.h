// The value writer and the monitor's formatted print.
#pragma once

#include "runtime/records.h"

// Formats like printf and prints the text through the monitor's print routine.
void xPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes a value in the current notation and prints it.
void xPrintValue(void* value, const TypeInfo* type);
