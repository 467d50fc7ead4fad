// Time and Duration arithmetic: the kernel and the generated transitions use it
// for Now and for timers. Values are (Seconds, NanoSeconds) pairs, normalised so
// that both words have the same sign and |NanoSeconds| < 1e9.
#pragma once

#include "runtime/records.h"

// Normalised a + b. Seconds wrap in 32-bit two's complement instead of
// overflowing; callers that must not wrap test against MaxTime first.
SdlTime xPlusTime(SdlTime a, SdlTime b);
SdlDuration xNegDuration(SdlDuration d);
// a - b, as addition of the negated duration.
SdlTime xMinusTime(SdlTime a, SdlDuration b);
SdlDuration xMulDurationReal(SdlDuration d, double r);
SdlDuration xDivDurationReal(SdlDuration d, double r);
int xLessTime(SdlTime a, SdlTime b);
int xLessEqualTime(SdlTime a, SdlTime b);
int xEqualTime(SdlTime a, SdlTime b);
// The pair exactly as passed, not normalised.
SdlDuration xMakeDuration(i32 seconds, i32 nanoSeconds);
