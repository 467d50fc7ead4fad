// PId texts of the monitor.
#pragma once

#include "runtime/records.h"

// The PId as the value writer shows it ("TimeUpdater:1", "null"); the text is
// valid until the next call.
const char* xPIdToText(const PId* pid);
