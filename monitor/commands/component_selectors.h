// Selectors that narrow a variable of a structured sort to one of its parts
// on the command line of Examine-Variable and Assign-Value: an element by
// index "(i)", a range of array elements "(i:j)", a component "!c", "->c" or
// " c", and the target of a reference "*>". They may be chained; each step
// allows the selectors of the part selected so far.
#pragma once

#include "runtime/values/type_info.h"

// Reads the selectors that follow on the line and shows the part (examine 1)
// or reads its new value and then shows it (examine 0). path labels the output
// line. 1 when done, 0 after a message.
int xSelectComponent(int examine, const char* path, const TypeInfo* type, void* value);

// The range of an array from the lower index (already read, at position
// lowerPosition) to an upper index read from the line; in assign mode the
// elements are read first. 1 when done, 0 after a message.
int xDisplayArrayRange(int examine, const char* path, void* value, const ArrayTypeInfo* type, const void* lower,
                       int lowerPosition);

// 1 for the index sorts of a general array whose elements can be selected:
// Integer, Natural, Character, the Charstring sorts, Pid and the native
// integer types (also as syntypes).
bool xIsIndexSortForGeneralArray(const TypeInfo* type);
