// PId texts of the monitor and the PId value prompt.
#pragma once

#include "runtime/kernel/records.h"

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
