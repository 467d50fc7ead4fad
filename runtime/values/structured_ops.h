// In-place operations of the list, set and string sorts that the generic
// Make!, the random values and the value reader build their values with.
// Operands are given by address; the sort's TypeInfo comes last.
#pragma once

#include "runtime/values/type_info.h"

// PowerSet (bit array): makes v a member; a value outside the set's range
// changes nothing.
void xInclPowersetInPlace(i32 v, void* set, const TypeInfo* type);

// PowerSet (list) and Bag: the element whose value equals the item, or NULL.
// A temporary item is consumed.
ListElement* xFindGPowerset(void* item, void* set, const TypeInfo* type);
// Adds the item (copied; a temporary item taken over): a Bag counts an equal
// element once more, a set keeps an equal element as it is, and anything else
// becomes a new last element.
void xInclGPowersetInPlace(void* item, void* set, const TypeInfo* type);

// String and Object_identifier: appends a copy of the item (a temporary item
// taken over) as the new last element.
void xAppendString(void* string, void* item, const TypeInfo* type);
