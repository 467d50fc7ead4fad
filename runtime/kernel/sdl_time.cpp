// Time and Duration arithmetic.
#include "runtime/kernel/sdl_time.h"

#include <cstdint>
#include <limits>

namespace {
constexpr i32 kNanoPerSecond = 1000000000;

constexpr i32 kMaxSeconds = std::numeric_limits<i32>::max();
constexpr i32 kMinSeconds = std::numeric_limits<i32>::min();

// A normalised sum beyond the range of the seconds stays at the latest (or
// earliest) time there is: a timer set then is refused as beyond the largest
// time instead of coming back as an early time.
SdlTime saturated(int64_t seconds, int64_t nanoSeconds) {
    if (seconds > kMaxSeconds) return {kMaxSeconds, kNanoPerSecond - 1};
    if (seconds < kMinSeconds) return {kMinSeconds, -(kNanoPerSecond - 1)};
    return {static_cast<i32>(seconds), static_cast<i32>(nanoSeconds)};
}

SdlDuration fromReal(double v) {
    if (!(v < 2147483647.0)) return {0, 0};
    if (v <= -2147483648.0) return {0, 0};
    const i32 s = static_cast<i32>(v);
    const i32 ns = static_cast<i32>((v - s) * 1e9);
    return {s, ns};
}
}  // namespace

SdlTime xPlusTimeAnySign(SdlTime a, SdlTime b) {
    int64_t s = int64_t{a.Seconds} + b.Seconds;
    int64_t n = int64_t{a.NanoSeconds} + b.NanoSeconds;
    if ((s >= 0 && n >= kNanoPerSecond) || (s < 0 && n > 0)) {
        n -= kNanoPerSecond;
        s += 1;
    } else if ((s > 0 && n < 0) || (s <= 0 && n <= -kNanoPerSecond)) {
        n += kNanoPerSecond;
        s -= 1;
    }
    return saturated(s, n);
}

SdlDuration xNegDuration(SdlDuration d) { return saturated(-int64_t{d.Seconds}, -int64_t{d.NanoSeconds}); }

SdlTime xMinusTime(SdlTime a, SdlDuration b) { return xPlusTime(a, xNegDuration(b)); }

SdlDuration xMulDurationReal(SdlDuration d, double r) { return fromReal((d.Seconds + d.NanoSeconds * 1e-9) * r); }

SdlDuration xDivDurationReal(SdlDuration d, double r) { return fromReal((d.Seconds + d.NanoSeconds * 1e-9) / r); }
