// The reader of external synonyms: the values a system leaves open in its
// description, given when the simulator starts, from a synonym file (named by
// KMTEXTSYNFILE or at the console) or typed at the console.
#pragma once

#include "runtime/values/type_info.h"

// Fills the value of the synonym; returns only when a value was given (a file
// that can no longer be opened, or a value in it that cannot be read, ends the
// program).
void xReadExternalSynonym(void* value, const TypeInfo* type, const char* name);

// Forgets the source of the values: the next synonym decides it again.
void xResetExternalSynonyms();
