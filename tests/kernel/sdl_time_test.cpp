// Tests of the Time and Duration arithmetic and comparisons.
#include <gtest/gtest.h>

#include <iomanip>
#include <limits>
#include <utility>

#include "runtime/kernel/sdl_time.h"

namespace {

// Table-driven checks of time and duration arithmetic at the edges of a 32-bit seconds field. Each
// case struct holds operands and expected results; an instantiated value list feeds them one at a
// time to a parameterised test body, which calls the kernel function. Time results are flattened
// to pairs first, so that gtest can compare and print both fields. Cases share no mutable state
// and may run in any order.
constexpr i32 kMaxSeconds = std::numeric_limits<i32>::max();
// Its magnitude is one more than that of kMaxSeconds, so its negation does not fit in an i32.
constexpr i32 kMinSeconds = std::numeric_limits<i32>::min();

// (Seconds, NanoSeconds), compared and printed as a pair.
std::pair<i32, i32> parts(SdlTime t) { return {t.Seconds, t.NanoSeconds}; }

// Expected sums are in normal form: the nanoseconds stay within 999999999 either way, and the two
// fields never have opposite signs.
struct PlusCase {
    SdlTime a, b, sum;
};

// gtest finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// PlusCase; otherwise a failure would show the case as raw bytes.
void PrintTo(const PlusCase& c, std::ostream* out) {
    *out << "(" << c.a.Seconds << ", " << c.a.NanoSeconds << ") + (" << c.b.Seconds << ", " << c.b.NanoSeconds
         << ") = (" << c.sum.Seconds << ", " << c.sum.NanoSeconds << ")";
}

class PlusTime : public testing::TestWithParam<PlusCase> {};

TEST_P(PlusTime, NormalisesTheSum) {
    const PlusCase& c = GetParam();
    EXPECT_EQ(parts(xPlusTime(c.a, c.b)), parts(c.sum));
}

// Carry: 1 s + 0 s with 500000000 ns twice gives 1000000000 ns, which becomes one more second, (2,
// 0). Mixed signs: (2, 0) + (-1, -500000000) adds up to 1 and -500000000, so a second is borrowed
// to give (0, 500000000).
INSTANTIATE_TEST_SUITE_P(TimeArithmetic, PlusTime,
                         testing::Values(PlusCase{{1, 500000000}, {0, 500000000}, {2, 0}},
                                         PlusCase{{0, 500000000}, {-1, 0}, {0, -500000000}},
                                         PlusCase{{1, 999999999}, {0, 1}, {2, 0}},
                                         PlusCase{{2, 0}, {-1, -500000000}, {0, 500000000}},
                                         PlusCase{{-1, -500000000}, {-1, -500000000}, {-3, 0}},
                                         // Zero seconds go with nanoseconds of either sign.
                                         PlusCase{{0, -300000000}, {0, 500000000}, {0, 200000000}},
                                         PlusCase{{0, 300000000}, {0, -500000000}, {0, -200000000}},
                                         PlusCase{{-1, 0}, {0, -500000000}, {-1, -500000000}},
                                         PlusCase{{0, 0}, {0, 0}, {0, 0}},
                                         // The largest time plus a fraction stays later than it.
                                         PlusCase{{kMaxSeconds, 0}, {0, 500000000}, {kMaxSeconds, 500000000}},
                                         // Beyond the range of the seconds the sum stays at the
                                         // latest or earliest time instead of wrapping.
                                         PlusCase{{kMaxSeconds, 999999999}, {0, 1}, {kMaxSeconds, 999999999}},
                                         PlusCase{{60, 0}, {kMaxSeconds, 0}, {kMaxSeconds, 999999999}},
                                         PlusCase{{kMaxSeconds - 1, 999999999}, {0, 1}, {kMaxSeconds, 0}},
                                         PlusCase{{kMinSeconds, 0}, {-1, 0}, {kMinSeconds, -999999999}},
                                         PlusCase{{kMinSeconds, 0}, {0, -999999999}, {kMinSeconds, -999999999}}));

TEST(TimeArithmetic, SubtractionAddsTheNegatedDuration) {
    EXPECT_EQ(parts(xNegDuration({1, 500000000})), parts({-1, -500000000}));
    // Adding (-1, -500000000) to (3, 0) gives 2 and -500000000 field by field, normalised to (1,
    // 500000000).
    EXPECT_EQ(parts(xMinusTime({3, 0}, {1, 500000000})), parts({1, 500000000}));
    // 2147483648 seconds cannot be held, so the result is the latest time, including its full
    // fraction.
    EXPECT_EQ(parts(xNegDuration({kMinSeconds, 0})), parts({kMaxSeconds, 999999999}));
    // -kMaxSeconds is kMinSeconds + 1, so this negation is exact and needs no limit.
    EXPECT_EQ(parts(xNegDuration({kMaxSeconds, 999999999})), parts({-kMaxSeconds, -999999999}));
}

struct CompareCase {
    SdlTime a, b;
    // Expected return values, compared as numbers: true has to be 1, not merely nonzero.
    int less, lessEqual, equal;
};

void PrintTo(const CompareCase& c, std::ostream* out) {
    *out << "(" << c.a.Seconds << ", " << c.a.NanoSeconds << ") vs (" << c.b.Seconds << ", " << c.b.NanoSeconds
         << "): less " << c.less << ", less or equal " << c.lessEqual << ", equal " << c.equal;
}

class CompareTime : public testing::TestWithParam<CompareCase> {};

TEST_P(CompareTime, OrdersBySecondsThenNanoseconds) {
    const CompareCase& c = GetParam();
    EXPECT_EQ(xLessTime(c.a, c.b), c.less);
    EXPECT_EQ(xLessEqualTime(c.a, c.b), c.lessEqual);
    EXPECT_EQ(xEqualTime(c.a, c.b), c.equal);
}

// Comparing seconds first also works below zero because the fraction carries the same sign: (-1,
// -500000000) is -1.5 s and so precedes (-1, 0). With zero seconds the nanoseconds alone hold the
// sign.
INSTANTIATE_TEST_SUITE_P(TimeArithmetic, CompareTime,
                         testing::Values(CompareCase{{1, 0}, {2, 0}, 1, 1, 0},
                                         CompareCase{{2, 0}, {1, 999999999}, 0, 0, 0},
                                         CompareCase{{1, 5}, {1, 6}, 1, 1, 0}, CompareCase{{1, 6}, {1, 5}, 0, 0, 0},
                                         CompareCase{{1, 5}, {1, 5}, 0, 1, 1},
                                         CompareCase{{-1, -500000000}, {-1, 0}, 1, 1, 0},
                                         CompareCase{{-1, -500000000}, {-1, -500000000}, 0, 1, 1},
                                         CompareCase{{0, -500000000}, {0, 0}, 1, 1, 0},
                                         CompareCase{{kMaxSeconds, 0}, {kMaxSeconds, 0}, 0, 1, 1}));

struct RealCase {
    SdlDuration d;
    double r;
    // Selects the operation: r is the divisor when true, the factor when false.
    bool divide;
    SdlDuration result;
};

// The default precision of six digits would print 2147483647.0 as 2.14748e+09 and hide how close a
// case is to the limit.
void PrintTo(const RealCase& c, std::ostream* out) {
    *out << "(" << c.d.Seconds << ", " << c.d.NanoSeconds << ") " << (c.divide ? "/ " : "* ") << std::setprecision(15)
         << c.r << " = (" << c.result.Seconds << ", " << c.result.NanoSeconds << ")";
}

class DurationByReal : public testing::TestWithParam<RealCase> {};

// Unlike sums, which stop at the latest or earliest time, results out of range are expected to
// become (0, 0).
TEST_P(DurationByReal, TruncatesOrGivesZeroOnOverflow) {
    const RealCase& c = GetParam();
    EXPECT_EQ(parts(c.divide ? xDivDurationReal(c.d, c.r) : xMulDurationReal(c.d, c.r)), parts(c.result));
}

constexpr double kInf = std::numeric_limits<double>::infinity();
// Every ordered comparison with NaN is false, so a range check that only looks for values too
// large or too small would let it through.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The upper limit is exclusive: (kMaxSeconds, 0) times 1.0 gives (0, 0) although the product would
// fit. 1 / 1e-10 is 10000000000 s, far above it, and kMinSeconds * 2 is -4294967296 s, below the
// range.
INSTANTIATE_TEST_SUITE_P(
    TimeArithmetic, DurationByReal,
    testing::Values(RealCase{{60, 0}, 0.5, false, {30, 0}}, RealCase{{1, 500000000}, 2.0, false, {3, 0}},
                    RealCase{{-1, -500000000}, 1.0, false, {-1, -500000000}}, RealCase{{60, 0}, 4.0, true, {15, 0}},
                    // 2147483647 seconds or more: (0, 0), silently.
                    RealCase{{1, 0}, 2147483647.0, false, {0, 0}}, RealCase{{kMaxSeconds, 0}, 1.0, false, {0, 0}},
                    RealCase{{1, 0}, 1e-10, true, {0, 0}}, RealCase{{1, 0}, 0.0, true, {0, 0}},
                    RealCase{{1, 0}, kInf, false, {0, 0}},
                    // Below the smallest second and not a number: also (0, 0).
                    RealCase{{-1, 0}, 0.0, true, {0, 0}}, RealCase{{kMinSeconds, 0}, 2.0, false, {0, 0}},
                    RealCase{{1, 0}, kNaN, false, {0, 0}}));

}  // namespace
