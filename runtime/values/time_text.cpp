// The text of a Time or Duration value.
#include "runtime/values/time_text.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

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

// Writes the digits of value (not negative) at out; returns the end.
char* writeDigits(char* out, int64_t value) {
    char reversed[20];
    int n = 0;
    do {
        reversed[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0) *out++ = reversed[--n];
    return out;
}

// Writes the lowest `count` digits of value (not negative), with leading zeros.
char* writeFixedDigits(char* out, int64_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + count;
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
    int64_t s = time.Seconds;
    int64_t ns = time.NanoSeconds;
    char* end = out;
    if (s < 0 || ns < 0) {
        s = -s;
        ns = -ns;
        *end++ = '-';
    }
    if (exact && ns % kBelowFourDecimals != 0) {
        end = writeDigits(end, s);
        *end++ = '.';
        end = writeFixedDigits(end, ns, 9);
        while (end[-1] == '0') --end;
    } else {
        ns += kBelowFourDecimals / 2;
        if (ns >= kNanosPerSecond) {
            ns -= kNanosPerSecond;
            s += 1;
        }
        end = writeDigits(end, s);
        *end++ = '.';
        end = writeFixedDigits(end, ns / kBelowFourDecimals, 4);
    }
    *end = '\0';
    return static_cast<size_t>(end - out);
}
