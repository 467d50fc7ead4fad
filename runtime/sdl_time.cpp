/*
 * Adds, negates and scales time pairs. Sums are formed in 64 bits, carried once, then cut to 32
 * bits; subtraction negates and adds. Scaling goes through a double and back by fromReal.
 */
#include "runtime/sdl_time.h"

#include <cstdint>

namespace {
constexpr i32 kNanoPerSecond = 1000000000;

i32 wrap32(int64_t v) { return static_cast<i32>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

SdlDuration fromReal(double v) {
    // Negated so that NaN, as from 0/0, also gives zero.
    if (!(v < 2147483647.0)) return {0, 0};
    if (v <= -2147483648.0) return {0, 0};
    const i32 s = static_cast<i32>(v);
    const i32 ns = static_cast<i32>((v - s) * 1e9);
    return {s, ns};
}
}  // namespace

SdlTime xPlusTime(SdlTime a, SdlTime b) {
    int64_t s = int64_t{a.Seconds} + b.Seconds;
    int64_t n = int64_t{a.NanoSeconds} + b.NanoSeconds;
    // Gives both words one sign: -2 s plus 500000000 ns becomes -1 s and -500000000 ns.
    if ((s >= 0 && n >= kNanoPerSecond) || (s < 0 && n > 0)) {
        n -= kNanoPerSecond;
        s += 1;
    } else if ((s > 0 && n < 0) || (s <= 0 && n <= -kNanoPerSecond)) {
        n += kNanoPerSecond;
        s -= 1;
    }
    return {wrap32(s), static_cast<i32>(n)};
}

SdlDuration xNegDuration(SdlDuration d) {
    return {wrap32(-int64_t{d.Seconds}), wrap32(-int64_t{d.NanoSeconds})};
}

SdlTime xMinusTime(SdlTime a, SdlDuration b) { return xPlusTime(a, xNegDuration(b)); }

SdlDuration xMulDurationReal(SdlDuration d, double r) {
    return fromReal((d.Seconds + d.NanoSeconds * 1e-9) * r);
}

SdlDuration xDivDurationReal(SdlDuration d, double r) {
    return fromReal((d.Seconds + d.NanoSeconds * 1e-9) / r);
}
