// The text of a Time or Duration value.
#include "runtime/values/time_text.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr int64_t kNanosPerSecond = 1000000000;
// The nanoseconds below the fourth decimal.
constexpr int64_t kBelowFourDecimals = 100000;

// A normalized time: both fields of one sign and the nanoseconds below a second.
bool normalized(SdlTime time) {
    const bool negative = time.Seconds < 0 || time.NanoSeconds < 0;
    if (negative) return time.Seconds <= 0 && time.NanoSeconds <= 0 && time.NanoSeconds > -kNanosPerSecond;
    return time.NanoSeconds < kNanosPerSecond;
}

// Writes the digits of value (not negative) so that they end at end; returns
// where they begin.
char* digitsBefore(char* end, uint32_t value) {
    do {
        *--end = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return end;
}

// Writes the lowest `count` digits of value (not negative), with leading
// zeros, so that they end at end; returns where they begin.
char* fixedDigitsBefore(char* end, uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
        *--end = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return end;
}

// Any time the two fields allow, also one not normalized: the sign is taken
// from either field and both are turned, as a printf of the fields shows them.
size_t formatAnyTime(int64_t s, int64_t ns, bool exact, char (&out)[xTimeTextRoom]) {
    size_t length = 0;
    if (s < 0 || ns < 0) {
        s = -s;
        ns = -ns;
        out[length++] = '-';
    }
    char digits[48];
    if (exact && ns % kBelowFourDecimals != 0) {
        int n = std::snprintf(digits, sizeof digits, "%" PRId64 ".%09" PRId64, s, ns);
        while (digits[n - 1] == '0') --n;
        for (int i = 0; i < n && length + 1 < xTimeTextRoom; ++i) out[length++] = digits[i];
        out[length] = '\0';
        return length;
    }
    ns += kBelowFourDecimals / 2;
    if (ns >= kNanosPerSecond) {
        ns -= kNanosPerSecond;
        s += 1;
    }
    const int n = std::snprintf(digits, sizeof digits, "%" PRId64 ".%09" PRId64, s, ns);
    for (int i = 0; i < n - 5 && length + 1 < xTimeTextRoom; ++i) out[length++] = digits[i];
    out[length] = '\0';
    return length;
}

}  // namespace

size_t xFormatTime(SdlTime time, bool exact, char (&out)[xTimeTextRoom]) {
    if (!normalized(time)) return formatAnyTime(time.Seconds, time.NanoSeconds, exact, out);
    const bool negative = time.Seconds < 0 || time.NanoSeconds < 0;
    // Both fields as magnitudes; the seconds of the most negative time and a
    // second carried into the largest one still fit.
    uint32_t s = negative ? 0u - static_cast<uint32_t>(time.Seconds) : static_cast<uint32_t>(time.Seconds);
    uint32_t ns = static_cast<uint32_t>(negative ? -time.NanoSeconds : time.NanoSeconds);
    constexpr uint32_t kSecond = kNanosPerSecond;
    constexpr uint32_t kBelowDecimals = kBelowFourDecimals;
    // Built backwards from the end of the room, then moved to its start.
    char* const end = out + xTimeTextRoom - 1;
    char* begin = nullptr;
    if (exact && ns % kBelowDecimals != 0) {
        int decimals = 9;
        while (ns % 10 == 0) {
            ns /= 10;
            --decimals;
        }
        begin = fixedDigitsBefore(end, ns, decimals);
    } else {
        ns += kBelowDecimals / 2;
        if (ns >= kSecond) {
            ns -= kSecond;
            s += 1;
        }
        begin = fixedDigitsBefore(end, ns / kBelowDecimals, 4);
    }
    *--begin = '.';
    begin = digitsBefore(begin, s);
    if (negative) *--begin = '-';
    const size_t length = static_cast<size_t>(end - begin);
    std::memmove(out, begin, length);
    out[length] = '\0';
    return length;
}
