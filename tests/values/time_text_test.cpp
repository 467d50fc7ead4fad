// The time formatter: four decimals rounded as the value writer has always
// rounded them, the exact notation, negative and extreme times.
#include "runtime/values/time_text.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <random>
#include <string>

namespace {

std::string Formatted(SdlTime time, bool exact) {
    char text[xTimeTextRoom];
    const size_t length = xFormatTime(time, exact, text);
    EXPECT_EQ(length, std::char_traits<char>::length(text));
    return std::string(text, length);
}

// The writer's rule spelled with printf: the sign from either field, both
// fields turned, nine decimals, then either the fourth rounded half up or, in
// the exact notation for a time with more than four decimals, every decimal up
// to the last non-zero one.
std::string PrintfForm(SdlTime time, bool exact) {
    int64_t s = time.Seconds;
    int64_t ns = time.NanoSeconds;
    std::string sign;
    if (s < 0 || ns < 0) {
        s = -s;
        ns = -ns;
        sign = "-";
    }
    char digits[48];
    if (exact && ns % 100000 != 0) {
        int n = std::snprintf(digits, sizeof digits, "%" PRId64 ".%09" PRId64, s, ns);
        while (digits[n - 1] == '0') --n;
        return sign + std::string(digits, static_cast<size_t>(n));
    }
    ns += 50000;
    if (ns >= 1000000000) {
        ns -= 1000000000;
        s += 1;
    }
    const int n = std::snprintf(digits, sizeof digits, "%" PRId64 ".%09" PRId64, s, ns);
    return sign + std::string(digits, static_cast<size_t>(n - 5));
}

TEST(TimeText, FourDecimalsAndTheExactNotation) {
    const struct {
        SdlTime time;
        const char* rounded;
        const char* exact;
    } cases[] = {
        {{0, 0}, "0.0000", "0.0000"},
        {{60, 0}, "60.0000", "60.0000"},
        {{864000, 0}, "864000.0000", "864000.0000"},
        {{12, 500000000}, "12.5000", "12.5000"},
        {{0, 50000}, "0.0001", "0.00005"},
        {{0, 49999}, "0.0000", "0.000049999"},
        {{0, 149999}, "0.0001", "0.000149999"},
        {{0, 999950000}, "1.0000", "0.99995"},
        {{9, 999949999}, "9.9999", "9.999949999"},
        {{1, 123456789}, "1.1235", "1.123456789"},
        {{-1, -500000000}, "-1.5000", "-1.5000"},
        {{0, -50000}, "-0.0001", "-0.00005"},
        {{0, -10}, "-0.0000", "-0.00000001"},
        {{-3, -250000000}, "-3.2500", "-3.2500"},
        {{-7, 0}, "-7.0000", "-7.0000"},
        {{2147483647, 999999999}, "2147483648.0000", "2147483647.999999999"},
        {{-2147483647 - 1, 0}, "-2147483648.0000", "-2147483648.0000"},
        {{-2147483647 - 1, -999999999}, "-2147483649.0000", "-2147483648.999999999"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Formatted(c.time, false), c.rounded) << c.rounded;
        EXPECT_EQ(Formatted(c.time, true), c.exact) << c.exact;
    }
}

// Times whose fields disagree in sign or hold a second or more of nanoseconds
// are written as the writer's printf wrote them.
TEST(TimeText, FieldsOutsideTheNormalForm) {
    const SdlTime times[] = {{5, -3}, {-5, 3}, {0, 1000000000}, {1, 2147483647}, {-1, -2147483647 - 1}};
    for (const SdlTime time : times) {
        for (const bool exact : {false, true}) {
            EXPECT_EQ(Formatted(time, exact), PrintfForm(time, exact)) << time.Seconds << " " << time.NanoSeconds;
        }
    }
}

TEST(TimeText, AgreesWithThePrintfFormOnManyTimes) {
    std::mt19937 random(22);
    std::uniform_int_distribution<i32> seconds(-2000000, 2000000);
    std::uniform_int_distribution<i32> nanos(0, 999999999);
    for (int i = 0; i < 20000; ++i) {
        const i32 s = seconds(random);
        i32 ns = nanos(random);
        if (i % 3 == 0) ns -= ns % 100000;             // four decimals or fewer
        if (i % 5 == 0) ns = ns % 100000 + 999900000;  // rounds up into the next second
        if (s < 0 || (s == 0 && i % 2 == 0)) ns = -ns;
        const SdlTime time = {s, ns};
        for (const bool exact : {false, true}) {
            ASSERT_EQ(Formatted(time, exact), PrintfForm(time, exact)) << s << " " << ns;
        }
    }
}

}  // namespace
