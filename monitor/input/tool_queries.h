// The answers to the queries and command lines of other tools.
#pragma once

#include "runtime/kernel/records.h"

// A query or command line from a tool: the answer to send back at once, or NULL
// when the answer (the output of the command line) follows later.
const char* xHandleUiMessage(i32 sender, const char* text, i32 length);
