// Time and Duration arithmetic: the kernel and the generated transitions use it
// for Now and for timers. Values are (Seconds, NanoSeconds) pairs, normalised so
// that both words have the same sign and |NanoSeconds| < 1e9.
#pragma once

#include "runtime/kernel/records.h"

// Normalised a + b. A result beyond the range of the seconds never wraps: it
// stays at the latest time there is (later than MaxTime), or the earliest.
SdlTime xPlusTimeAnySign(SdlTime a, SdlTime b);
// The same, inline for the usual sum (Now plus a timer's duration): both
// non-negative and normalised, and no overflow of the seconds.
inline SdlTime xPlusTime(SdlTime a, SdlTime b) {
    constexpr i32 nanoPerSecond = 1000000000;
    const bool usual = a.Seconds >= 0 && b.Seconds >= 0 && a.NanoSeconds >= 0 && b.NanoSeconds >= 0 &&
                       a.NanoSeconds < nanoPerSecond && b.NanoSeconds < nanoPerSecond;
    i32 seconds = 0;
    if (!usual || __builtin_add_overflow(a.Seconds, b.Seconds, &seconds)) [[unlikely]] {
        return xPlusTimeAnySign(a, b);
    }
    const i32 nanoSeconds = a.NanoSeconds + b.NanoSeconds;
    if (nanoSeconds < nanoPerSecond) return {seconds, nanoSeconds};
    if (seconds == 2147483647) [[unlikely]] return xPlusTimeAnySign(a, b);
    return {seconds + 1, nanoSeconds - nanoPerSecond};
}
SdlDuration xNegDuration(SdlDuration d);
// a - b, as addition of the negated duration.
SdlTime xMinusTime(SdlTime a, SdlDuration b);
SdlDuration xMulDurationReal(SdlDuration d, double r);
SdlDuration xDivDurationReal(SdlDuration d, double r);
// The comparisons are inline: the scheduler and the timer queue compare times
// on every turn.
inline int xLessTime(SdlTime a, SdlTime b) {
    return a.Seconds < b.Seconds || (a.Seconds == b.Seconds && a.NanoSeconds < b.NanoSeconds);
}
inline int xLessEqualTime(SdlTime a, SdlTime b) {
    return a.Seconds < b.Seconds || (a.Seconds == b.Seconds && a.NanoSeconds <= b.NanoSeconds);
}
inline int xEqualTime(SdlTime a, SdlTime b) { return a.Seconds == b.Seconds && a.NanoSeconds == b.NanoSeconds; }
// The pair exactly as passed, not normalised.
inline SdlDuration xMakeDuration(i32 seconds, i32 nanoSeconds) { return {seconds, nanoSeconds}; }
