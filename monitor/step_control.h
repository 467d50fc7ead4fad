// Step control and breakpoints.
#pragma once

#include "runtime/records.h"

// The Proceed-Until limit, MaxTime when there is none.
SdlTime xGetProceedUntilTime();
