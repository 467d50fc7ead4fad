// Values typed at the monitor and shown by it: the value prompt of the
// assignments, the text of a value, and which sorts have parts to select.
#pragma once

#include <string>

#include "runtime/values/type_info.h"

// Reads a value of the sort ("Value (sort) : ") and stores it at the address;
// 1 when it was assigned ("Value assigned\n" printed).
int xAssignVariableValue(const TypeInfo* type, void* address);
// The value in the current notation, as xWriteValueText writes it.
std::string xValueText(const void* value, const TypeInfo* type);
// The answer to "??" at a value prompt: " (sort) = value : ".
void xShowCurrentValue(const char* sortName, const void* value, const TypeInfo* type);
// 1 for the sorts whose values have parts a selection can name.
bool xIsStructuredSort(const TypeInfo* type);
