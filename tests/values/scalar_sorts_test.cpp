// Tests of the operators of the scalar sorts, with their error reports and
// neutral results.
#include "runtime/values/scalar_sorts.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <string>

#include "fixture_types.h"
#include "print_capture.h"
#include "runtime/values/type_info.h"

namespace {

using testing::PrintToString;

// Checks that the printed text begins with an error report of these lines (the
// transition context follows them).
void ExpectReportStart(const std::string& printed, const std::string& lines) {
    const std::string report = kErrorFrame + lines;
    // Compares just the beginning. A text shorter than the report is compared as it is and fails.
    EXPECT_EQ(printed.substr(0, report.size()), report);
}

// Checks that exactly the given operator error (or, with a NULL operation,
// nothing at all) was printed.
void ExpectOperatorError(const std::string& printed, const char* operation, const char* message) {
    // Without an operation the message is ignored, so callers may pass one that applies to their
    // error cases alone.
    if (operation == nullptr) {
        EXPECT_EQ(printed, "");
        EXPECT_EQ(ErrorStop, 0);
        return;
    }
    // For a division by 0 this builds the line "Error in SDL Operator:", then "  Division in sort
    // Integer" and "  Integer division with 0".
    ExpectReportStart(printed, std::string("\nError in SDL Operator:\n  ") + operation + "\n  " + message + "\n");
    EXPECT_EQ(ErrorStop, 1);
}

// The whole text with its prefix ("" for NULL); frees it.
std::string Take(char* text) {
    // The copy is made before the freeing and keeps the prefix, T for a temporary and V for a held
    // text, so tests can compare both. Just the local pointer is passed to xFree: the caller's
    // pointer must not be used afterwards.
    std::string whole = text == nullptr ? "" : text;
    if (text != nullptr) xFree(&text);
    return whole;
}

// Each test begins with a clear error flag, without which its first report could stay unprinted,
// and leaves the flag clear for the next suite.
class ScalarSortsTest : public testing::Test {
protected:
    void SetUp() override { PrepareReports(); }
    void TearDown() override { ErrorStop = 0; }
};

// ---------------------------------------------------------------------------
// Integer and Real.

// A binary operator applied to two values, with its result and report.
template <typename T>
struct BinaryCase {
    // One row for an operator whose operands and result share the type T. The message is looked at
    // only if operation is set.
    const char* name;
    T (*op)(T, T);
    T a;
    T b;
    T expected;
    const char* operation;  // NULL: no report
    const char* message;
};

// The unary plus turns an unsigned char into an int, so octets are shown as numbers and not as
// characters.
template <typename T>
void PrintTo(const BinaryCase<T>& c, std::ostream* out) {
    *out << "{" << +c.a << ", " << +c.b << " -> " << +c.expected << ", report " << PrintToString(c.operation) << " "
         << PrintToString(c.message) << "}";
}

template <typename T>
void CheckBinary(const BinaryCase<T>& c) {
    PrintCapture capture;
    EXPECT_EQ(c.op(c.a, c.b), c.expected);
    // Text() ends the capture before ExpectOperatorError runs, so a failure found there reaches
    // the console and not the captured text.
    ExpectOperatorError(capture.Text(), c.operation, c.message);
}

// googletest builds the test name from this, so the names within one suite must differ and hold no
// blanks or punctuation.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

using IntegerCase = BinaryCase<i32>;

class IntegerOperatorTest : public ScalarSortsTest, public testing::WithParamInterface<IntegerCase> {};

TEST_P(IntegerOperatorTest, ResultAndReport) { CheckBinary(GetParam()); }

// Division truncates: -7 / 2 is -3.5 and gives -3. Rem keeps the sign of the first operand, so -7
// rem 3 is -1. Mod adds the size of the second operand to a negative remainder: -7 mod 3 and -7
// mod -3 are both -1 + 3 = 2, and -5 mod INT_MIN is 2147483648 - 5, which is INT_MAX - 4. INT_MIN
// / -1 does not fit into an i32, and a plain C++ division would be undefined there: INT_MIN is
// expected without a report.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntegerOperatorTest,
    testing::Values(IntegerCase{"Div", xDivInteger, 7, 2, 3, nullptr, nullptr},
                    IntegerCase{"DivTruncatesTowardZero", xDivInteger, -7, 2, -3, nullptr, nullptr},
                    IntegerCase{"DivByZero", xDivInteger, 7, 0, 0, "Division in sort Integer",
                                "Integer division with 0"},
                    IntegerCase{"DivMostNegativeByMinusOne", xDivInteger, INT_MIN, -1, INT_MIN, nullptr, nullptr},
                    IntegerCase{"RemTakesSignOfFirst", xRemInteger, -7, 3, -1, nullptr, nullptr},
                    IntegerCase{"RemByZero", xRemInteger, 7, 0, 0, "Rem in sort Integer", "Second operand is 0"},
                    IntegerCase{"RemMostNegativeByMinusOne", xRemInteger, INT_MIN, -1, 0, nullptr, nullptr},
                    IntegerCase{"ModNegativeFirst", xModInteger, -7, 3, 2, nullptr, nullptr},
                    IntegerCase{"ModBothNegative", xModInteger, -7, -3, 2, nullptr, nullptr},
                    IntegerCase{"ModByZero", xModInteger, 7, 0, 0, "Mod in sort Integer", "Second operand is 0"},
                    IntegerCase{"ModMostNegativeByMinusOne", xModInteger, INT_MIN, -1, 0, nullptr, nullptr},
                    IntegerCase{"ModByMostNegative", xModInteger, -5, INT_MIN, INT_MAX - 4, nullptr, nullptr},
                    IntegerCase{"ModMostNegativeByItself", xModInteger, INT_MIN, INT_MIN, 0, nullptr, nullptr}),
    CaseName<IntegerCase>);

struct FixCase {
    const char* name;
    double r;
    i32 expected;
    bool overflow;
};

// The default of 6 digits would show 2147483646.9 and 2147483647.0 alike, hence the 15.
void PrintTo(const FixCase& c, std::ostream* out) {
    *out << std::boolalpha << std::setprecision(15) << "{" << c.r << " -> " << c.expected << ", overflow " << c.overflow
         << "}";
}

class FixRealTest : public ScalarSortsTest, public testing::WithParamInterface<FixCase> {};

TEST_P(FixRealTest, TruncatesOrReportsOverflow) {
    const FixCase& c = GetParam();
    PrintCapture capture;
    EXPECT_EQ(xFixReal(c.r), c.expected);
    // Passing the message in each case is harmless: it is ignored when no overflow is expected.
    ExpectOperatorError(capture.Text(), c.overflow ? "Fix in sort Integer" : nullptr, "Integer overflow.");
}

INSTANTIATE_TEST_SUITE_P(Cases, FixRealTest,
                         testing::Values(FixCase{"Positive", 2.9, 2, false}, FixCase{"Negative", -2.9, -2, false},
                                         FixCase{"LargestBelowLimit", 2147483646.9, 2147483646, false},
                                         FixCase{"AtLargestInteger", 2147483647.0, 0, true},
                                         FixCase{"MostNegative", -2147483648.9, INT_MIN, false},
                                         FixCase{"BelowMostNegative", -2147483649.0, 0, true},
                                         FixCase{"NotANumber", std::nan(""), 0, true}),
                         CaseName<FixCase>);

TEST_F(ScalarSortsTest, RealDivision) {
    {
        PrintCapture capture;
        // Both operands and 0.25 are exact in binary, so the doubles may be compared with ==.
        EXPECT_EQ(xDivReal(1.0, 4.0), 0.25);
        ExpectOperatorError(capture.Text(), nullptr, nullptr);
    }
    PrintCapture capture;
    // The neutral result is 0.0, where plain floating-point arithmetic would give infinity.
    EXPECT_EQ(xDivReal(1.0, 0.0), 0.0);
    ExpectOperatorError(capture.Text(), "Division in sort Real", "Real division with 0");
}

TEST_F(ScalarSortsTest, OnlyTheFirstOperatorErrorIsReported) {
    PrintCapture capture;
    xDivInteger(1, 0);
    // The first error has set ErrorStop, so this second one is expected to print nothing.
    xModInteger(1, 0);
    const std::string printed = capture.Text();
    EXPECT_EQ(printed.find("Mod in sort Integer"), std::string::npos);
    EXPECT_NE(printed.find("Division in sort Integer"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Natural and the ASN.1 string sorts.

TEST_F(ScalarSortsTest, NaturalChecks) {
    i32 v = 0;
    // Zero is still a Natural. The test functions take the address of the value, while the check
    // functions below take the value itself.
    EXPECT_EQ(xTestNatural(&v), 1);
    v = -1;
    EXPECT_EQ(xTestNatural(&v), 0);
    {
        PrintCapture capture;
        EXPECT_EQ(xAssignCheckNatural(4), 4);
        EXPECT_EQ(capture.Text(), "");
    }
    {
        PrintCapture capture;
        // A check reports but does not correct: the value -1 comes back unchanged.
        EXPECT_EQ(xAssignCheckNatural(-1), -1);
        ExpectReportStart(capture.Text(), "\nError in assignment in sort Natural:\n  -1 out of range\n");
    }
    // The assignment report has set the flag, and without this the report of the index check would
    // stay unprinted.
    ErrorStop = 0;
    PrintCapture capture;
    EXPECT_EQ(xIndexCheckNatural(-3), -3);
    ExpectReportStart(capture.Text(), "\nError in SDL array index in sort Natural:\n  -3 out of range\n");
}

// The test function gets the address of a char* variable, not the text itself.
struct CharacterSetCase {
    const char* name;
    i32 (*test)(void*);
    const char* chars;  // NULL for the NULL text
    i32 expected;
};

void PrintTo(const CharacterSetCase& c, std::ostream* out) {
    *out << "{" << PrintToString(c.chars) << " -> " << c.expected << "}";
}

class CharacterSetTest : public testing::TestWithParam<CharacterSetCase> {};

TEST_P(CharacterSetTest, Membership) {
    const CharacterSetCase& c = GetParam();
    // Held cannot stand for the missing text, so the null case is passed on as a null pointer.
    char* text = c.chars == nullptr ? nullptr : Held(c.chars);
    // The prefix is no part of the content: "12 90" is held with a V in front and still counts as
    // a NumericString.
    EXPECT_EQ(c.test(&text), c.expected);
    Take(text);
}

// A null text and an empty one belong to the sort. IA5String accepts codes up to 0x7f and rejects
// 0x80. VisibleString runs from the blank to the tilde, so both the tab below it and 0x7f above it
// are refused. PrintableString takes letters, digits and a fixed set of symbols, without the star.
// The codes from 0x80 up also guard against a signed char being compared as a negative number.
INSTANTIATE_TEST_SUITE_P(Cases, CharacterSetTest,
                         testing::Values(CharacterSetCase{"IA5Null", xTestIA5String, nullptr, 1},
                                         CharacterSetCase{"IA5Empty", xTestIA5String, "", 1},
                                         CharacterSetCase{"IA5Control", xTestIA5String, "a\x01\x7f", 1},
                                         CharacterSetCase{"IA5High", xTestIA5String, "a\x80", 0},
                                         CharacterSetCase{"NumericDigitsAndSpace", xTestNumericString, "12 90", 1},
                                         CharacterSetCase{"NumericLetter", xTestNumericString, "12a", 0},
                                         CharacterSetCase{"NumericNull", xTestNumericString, nullptr, 1},
                                         CharacterSetCase{"PrintableAllSymbols", xTestPrintableString,
                                                          "Az09 '()+,-./:=?", 1},
                                         CharacterSetCase{"PrintableStar", xTestPrintableString, "a*b", 0},
                                         CharacterSetCase{"PrintableHigh", xTestPrintableString, "\xe9", 0},
                                         CharacterSetCase{"VisibleRange", xTestVisibleString, " ~", 1},
                                         CharacterSetCase{"VisibleDel", xTestVisibleString, "a\x7f", 0},
                                         CharacterSetCase{"VisibleTab", xTestVisibleString, "\t", 0}),
                         CaseName<CharacterSetCase>);

// The check functions have the shape used in an assignment: they take the text and give it back.
struct RangeCheckCase {
    const char* name;
    char* (*check)(char*);
    const char* chars;
    const char* report;  // after the frame line; NULL: no report
};

void PrintTo(const RangeCheckCase& c, std::ostream* out) {
    *out << "{" << PrintToString(c.chars) << ", report " << PrintToString(c.report) << "}";
}

class RangeCheckTest : public ScalarSortsTest, public testing::WithParamInterface<RangeCheckCase> {};

TEST_P(RangeCheckTest, ReportsWithItsOwnSort) {
    const RangeCheckCase& c = GetParam();
    char* text = Held(c.chars);
    PrintCapture capture;
    // The same pointer is expected with and without a report, so a check neither copies nor frees
    // its argument.
    EXPECT_EQ(c.check(text), text);
    // The output is fetched before the text is freed, and both before the comparison.
    const std::string printed = capture.Text();
    Take(text);
    if (c.report == nullptr) {
        EXPECT_EQ(printed, "");
    } else {
        ExpectReportStart(printed, c.report);
    }
}

// Each report has to name its own sort and its own kind of use, assignment or array index,
// although the sorts all hold text. Characters that cannot be printed appear by name between the
// quoted pieces: "a\tb" becomes 'a'HT'b', and the code 0x80 becomes E_NUL after 'a'. The last row
// is a valid text and prints nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, RangeCheckTest,
    testing::Values(RangeCheckCase{"AssignNumeric", xAssignCheckNumericString, "1a",
                                   "\nError in assignment in sort NumericString:\n  '1a' out of range\n"},
                    RangeCheckCase{"IndexNumeric", xIndexCheckNumericString, "1a",
                                   "\nError in SDL array index in sort NumericString:\n  '1a' out of range\n"},
                    RangeCheckCase{"AssignPrintable", xAssignCheckPrintableString, "a*",
                                   "\nError in assignment in sort PrintableString:\n  'a*' out of range\n"},
                    RangeCheckCase{"IndexPrintable", xIndexCheckPrintableString, "a*",
                                   "\nError in SDL array index in sort PrintableString:\n  'a*' out of range\n"},
                    RangeCheckCase{"AssignIA5", xAssignCheckIA5String, "a\x80",
                                   "\nError in assignment in sort IA5String:\n  'a'E_NUL'' out of range\n"},
                    RangeCheckCase{"IndexIA5", xIndexCheckIA5String, "a\x80",
                                   "\nError in SDL array index in sort IA5String:\n  'a'E_NUL'' out of range\n"},
                    RangeCheckCase{"AssignVisible", xAssignCheckVisibleString, "a\tb",
                                   "\nError in assignment in sort VisibleString:\n  'a'HT'b' out of range\n"},
                    RangeCheckCase{"IndexVisible", xIndexCheckVisibleString, "a\tb",
                                   "\nError in SDL array index in sort VisibleString:\n  'a'HT'b' out of range\n"},
                    RangeCheckCase{"ValidText", xAssignCheckVisibleString, "ab", nullptr}),
    CaseName<RangeCheckCase>);

// ---------------------------------------------------------------------------
// Charstring.

TEST_F(ScalarSortsTest, LengthFreesATemporary) {
    // A null pointer is an empty text of length 0.
    EXPECT_EQ(xLengthCharstring(nullptr), 0);
    // This text consists of its prefix alone, which is not counted.
    EXPECT_EQ(xLengthCharstring(Temp("")), 0);
    EXPECT_EQ(xLengthCharstring(Temp("abc")), 3);  // freed: the leak checker would see it
}

// A null chars member stands for the null text, and an error row expects the character NUL as its
// result.
struct ExtractCase {
    const char* name;
    const char* chars;
    i32 index;
    char expected;
    bool error;
};

void PrintTo(const ExtractCase& c, std::ostream* out) {
    *out << std::boolalpha << "{" << PrintToString(c.chars) << " at " << c.index << " -> " << PrintToString(c.expected)
         << ", error " << c.error << "}";
}

class ExtractTest : public ScalarSortsTest, public testing::WithParamInterface<ExtractCase> {};

TEST_P(ExtractTest, CharacterOrReport) {
    const ExtractCase& c = GetParam();
    PrintCapture capture;
    // The test keeps no pointer to the temporary, so xExtractCharstring has to free it, also when
    // the index is wrong.
    EXPECT_EQ(xExtractCharstring(c.chars == nullptr ? nullptr : Temp(c.chars), c.index), c.expected);
    ExpectOperatorError(capture.Text(), c.error ? "Extract! in sort Charstring" : nullptr, "Index out of bounds.");
}

// Indexes count from 1. Because of the prefix they match the C offsets: index 1 of "Tabc" is a and
// index 3 is c. 0 and 4 lie just outside, and a null text has no valid index at all.
INSTANTIATE_TEST_SUITE_P(Cases, ExtractTest,
                         testing::Values(ExtractCase{"First", "abc", 1, 'a', false},
                                         ExtractCase{"Last", "abc", 3, 'c', false},
                                         ExtractCase{"Zero", "abc", 0, '\0', true},
                                         ExtractCase{"BeyondLast", "abc", 4, '\0', true},
                                         ExtractCase{"NullText", nullptr, 1, '\0', true}),
                         CaseName<ExtractCase>);

TEST_F(ScalarSortsTest, ModifyGivesTheCharacterToAssign) {
    char* text = Held("abc");
    *xModifyCharstring(&text, 2) = 'X';
    EXPECT_STREQ(text, "VaXc");
    {
        PrintCapture capture;
        // After the report the result points to the first character, text + 1, so an assignment
        // through it would still write inside the text.
        EXPECT_EQ(xModifyCharstring(&text, 4), text + 1);
        ExpectOperatorError(capture.Text(), "Modify! in sort Charstring", "Index out of bounds.");
    }
    Take(text);
    // The report above has set the flag, and the next report would not be printed without this.
    ErrorStop = 0;
    char* none = nullptr;
    PrintCapture capture;
    // A null text has no character to point to, so the result is separate scratch storage of at
    // least two characters. An assignment through it has a place to go, and the variable stays
    // null.
    char* scratch = xModifyCharstring(&none, 1);
    ExpectOperatorError(capture.Text(), "Modify! in sort Charstring", "Index out of bounds.");
    EXPECT_EQ(scratch[0], '\0');
    EXPECT_EQ(scratch[1], '\0');
    EXPECT_EQ(none, nullptr);
}

TEST_F(ScalarSortsTest, FirstAndLast) {
    EXPECT_EQ(xFirstCharstring(Temp("abc")), 'a');
    EXPECT_EQ(xLastCharstring(Temp("abc")), 'c');
    {
        PrintCapture capture;
        // An empty text and, further below, a null text are the same error: neither has a first or
        // last character.
        EXPECT_EQ(xFirstCharstring(Temp("")), '\0');
        ExpectOperatorError(capture.Text(), "First in sort Charstring", "Charstring length is zero.");
    }
    // Cleared between the two errors, so that the one from xLastCharstring is printed as well.
    ErrorStop = 0;
    PrintCapture capture;
    EXPECT_EQ(xLastCharstring(nullptr), '\0');
    ExpectOperatorError(capture.Text(), "Last in sort Charstring", "Charstring length is zero.");
}

TEST_F(ScalarSortsTest, MkString) {
    // The result is a new temporary, as its prefix T shows, and Take frees it.
    EXPECT_EQ(Take(xMkStringCharstring('x')), "Tx");
    PrintCapture capture;
    // NUL ends a C string and so cannot be part of the content. The result is the null text.
    EXPECT_EQ(xMkStringCharstring('\0'), nullptr);
    ExpectOperatorError(capture.Text(), "MkString in sort Charstring", "Character NUL not allowed.");
}

struct SubStringCase {
    const char* name;
    const char* chars;
    i32 start;
    i32 len;
    const char* expected;  // whole result text with its prefix; "" for NULL
    const char* message;   // NULL: no report
};

void PrintTo(const SubStringCase& c, std::ostream* out) {
    *out << "{" << PrintToString(c.chars) << " from " << c.start << " length " << c.len << " -> "
         << PrintToString(c.expected) << ", report " << PrintToString(c.message) << "}";
}

class SubStringTest : public ScalarSortsTest, public testing::WithParamInterface<SubStringCase> {};

TEST_P(SubStringTest, ResultOrReport) {
    const SubStringCase& c = GetParam();
    PrintCapture capture;
    // Expecting "" means a null result: an empty text with storage would come back from Take as
    // "T".
    EXPECT_EQ(Take(xSubStringCharstring(Temp(c.chars), c.start, c.len)), c.expected);
    // The operation is the same in each error row, so the row stores just the message, and a null
    // message stands for no report.
    ExpectOperatorError(capture.Text(), c.message == nullptr ? nullptr : "SubString in sort Charstring", c.message);
}

// Start counts from 1: from 2 with length 2, "abc" gives bc. From 3 with length 2 the fourth
// character would be needed, which is reported. Length 0 is no error and gives the null text. The
// last row adds INT_MAX to start 2, a sum too large for an i32. If it wrapped to a negative number
// it would pass a simple comparison with the length, so the report is expected instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, SubStringTest,
    testing::Values(SubStringCase{"Middle", "abc", 2, 2, "Tbc", nullptr},
                    SubStringCase{"Whole", "abc", 1, 3, "Tabc", nullptr},
                    SubStringCase{"LengthZeroIsEmpty", "abc", 2, 0, "", nullptr},
                    SubStringCase{"BeyondEnd", "abc", 3, 2, "",
                                  "Start + Substring length is greater than string length."},
                    SubStringCase{"EmptyText", "", 1, 0, "", "Charstring length is zero."},
                    SubStringCase{"StartZero", "abc", 0, 1, "", "Start is less than or equal to zero."},
                    SubStringCase{"NegativeLength", "abc", 1, -1, "", "SubLength is less than zero."},
                    SubStringCase{"HugeLengthDoesNotWrap", "abc", 2, INT_MAX, "",
                                  "Start + Substring length is greater than string length."}),
    CaseName<SubStringCase>);

TEST_F(ScalarSortsTest, ConcatTakesOverOrCopies) {
    EXPECT_EQ(xConcatCharstring(nullptr, nullptr), nullptr);
    char* temporary = Temp("ab");
    // With a null partner a temporary is handed through without a copy, so the same pointer can be
    // used again on the next line.
    EXPECT_EQ(xConcatCharstring(nullptr, temporary), temporary);
    EXPECT_EQ(xConcatCharstring(temporary, nullptr), temporary);
    char* held = Held("cd");
    // A held text still belongs to its variable, so even with a null partner the result has to be
    // a copy.
    char* copy = xConcatCharstring(held, nullptr);
    EXPECT_NE(copy, held);
    EXPECT_EQ(Take(copy), "Tcd");
    EXPECT_EQ(Take(xConcatCharstring(temporary, held)), "Tabcd");  // frees the temporary only
    // The held operand is unchanged after both calls and is freed here by its owner.
    EXPECT_EQ(Take(held), "Vcd");
}

TEST_F(ScalarSortsTest, AssignAndEqual) {
    char* variable = nullptr;
    // The variable takes the text and its prefix turns from T to V. The flag for freeing the old
    // text is left out here, as the variable holds none yet.
    xAssignCharstring(&variable, Temp("abc"), xAF_CopyHeld | xAF_MarkHeld);
    EXPECT_STREQ(variable, "Vabc");
    // Assigning the variable's own text with the free flag keeps it alive.
    xAssignCharstring(&variable, variable, xAF_CopyHeld | xAF_MarkHeld | xAF_FreeOld);
    EXPECT_STREQ(variable, "Vabc");
    // The comparison ignores the prefixes, V on the left and T on the right.
    EXPECT_EQ(xEqualCharstring(variable, Temp("abc")), 1);
    // Null and empty texts are equal, in line with the length 0 of both.
    EXPECT_EQ(xEqualCharstring(nullptr, Temp("")), 1);
    EXPECT_EQ(xEqualCharstring(variable, nullptr), 0);
    Take(variable);
}

// ---------------------------------------------------------------------------
// Octet.

using OctetCase = BinaryCase<unsigned char>;

class OctetOperatorTest : public ScalarSortsTest, public testing::WithParamInterface<OctetCase> {};

TEST_P(OctetOperatorTest, ResultAndReport) { CheckBinary(GetParam()); }

// These two wrappers give the operators the signature that BinaryCase needs, with an unsigned char
// for the index. The operators themselves also accept an index below zero.
unsigned char Extract(unsigned char o, unsigned char i) { return xExtractOctet(o, i); }
unsigned char Modify(unsigned char o, unsigned char i) { return xModifyOctet(o, i); }

// 200 = 28 * 7 + 4 gives the results of Div, Mod and Rem. The last two agree because octets have
// no sign. Bit 0 is the lowest bit: it is set in 1, and bit 7 is set in 0x80 but clear in 0x7f.
// Index 8 is the first one outside. Extract then gives 0, while Modify gives the octet back
// unchanged, as it does for a valid index.
INSTANTIATE_TEST_SUITE_P(
    Cases, OctetOperatorTest,
    testing::Values(OctetCase{"Div", xDivOctet, 200, 7, 28, nullptr, nullptr},
                    OctetCase{"DivByZero", xDivOctet, 200, 0, 0, "Division in sort Octet", "Octet division with 0"},
                    OctetCase{"Mod", xModOctet, 200, 7, 4, nullptr, nullptr},
                    OctetCase{"ModByZero", xModOctet, 200, 0, 0, "Mod operator in sort Octet", "Right operand is 0"},
                    OctetCase{"Rem", xRemOctet, 200, 7, 4, nullptr, nullptr},
                    OctetCase{"RemByZero", xRemOctet, 200, 0, 0, "Rem operator in sort Octet", "Right operand is 0"},
                    OctetCase{"ExtractBit0", Extract, 1, 0, 1, nullptr, nullptr},
                    OctetCase{"ExtractBit7", Extract, 0x80, 7, 1, nullptr, nullptr},
                    OctetCase{"ExtractClearBit", Extract, 0x7f, 7, 0, nullptr, nullptr},
                    OctetCase{"ExtractBit8", Extract, 0xff, 8, 0, "Extract! in sort Octet", "Index out of bounds."},
                    OctetCase{"ModifyKeepsOctet", Modify, 0x5a, 3, 0x5a, nullptr, nullptr},
                    OctetCase{"ModifyBit8", Modify, 0x5a, 8, 0x5a, "Modify! in sort Octet", "Index out of bounds."}),
    CaseName<OctetCase>);

// This case cannot be a row of the table above, whose operands are unsigned char: -1 would arrive
// as 255.
TEST_F(ScalarSortsTest, OctetIndexBelowZero) {
    PrintCapture capture;
    EXPECT_EQ(xExtractOctet(0xff, -1), 0);
    ExpectOperatorError(capture.Text(), "Extract! in sort Octet", "Index out of bounds.");
}

// One row for an operator that turns a text into an octet. Each error row expects 0 as its result.
struct OctetTextCase {
    const char* name;
    unsigned char (*op)(char*);
    const char* chars;
    unsigned char expected;
    const char* operation;
    const char* message;
};

void PrintTo(const OctetTextCase& c, std::ostream* out) {
    *out << "{" << PrintToString(c.chars) << " -> " << +c.expected << ", report " << PrintToString(c.operation) << " "
         << PrintToString(c.message) << "}";
}

class OctetTextTest : public ScalarSortsTest, public testing::WithParamInterface<OctetTextCase> {};

// The argument is a temporary: it is freed on every path (the leak checker sees
// any that is not).
TEST_P(OctetTextTest, ResultAndReport) {
    const OctetTextCase& c = GetParam();
    PrintCapture capture;
    EXPECT_EQ(c.op(Temp(c.chars)), c.expected);
    // Kept in a variable because two checks use it, and the captured text can be fetched once.
    const std::string printed = capture.Text();
    ExpectOperatorError(printed, c.operation, c.message);
    // ExpectOperatorError compares just the beginning of a report. This check covers the rest too
    // and finds a string terminator that was written out as if it were a character.
    EXPECT_EQ(printed.find('\0'), std::string::npos);
}

// The operator names and messages that several rows share.
constexpr const char* kBitStr = "BitStr in sort Octet";
constexpr const char* kHexStr = "HexStr in sort Octet";
constexpr const char* kTwoHex = "An Octet should consist of 2 HEX values.";
constexpr const char* kBadHex = "Illegal character in Charstring (not digit or a-f).";

// Bits fill the octet from the top and missing ones count as 0: "101" is read as 10100000, which
// is 128 + 32 = 160, and "1" gives 128. No bits at all give 0 without a report, and nine are too
// many. Hexadecimal text needs exactly two digits of either case, so the empty text is an error
// here. The two bad digits stand once in the high and once in the low place, so both are tested.
INSTANTIATE_TEST_SUITE_P(Cases, OctetTextTest,
                         testing::Values(OctetTextCase{"BitsAreHighBitsFirst", xBitStrOctet, "101", 160, nullptr,
                                                       nullptr},
                                         OctetTextCase{"OneBit", xBitStrOctet, "1", 128, nullptr, nullptr},
                                         OctetTextCase{"EightBits", xBitStrOctet, "00000011", 3, nullptr, nullptr},
                                         OctetTextCase{"NoBits", xBitStrOctet, "", 0, nullptr, nullptr},
                                         OctetTextCase{"NineBits", xBitStrOctet, "000000001", 0, kBitStr,
                                                       "An Octet should consist of not more than 8 characters 0 or 1."},
                                         OctetTextCase{"NotABit", xBitStrOctet, "012", 0, kBitStr,
                                                       "An Octet should consist only of characters 0 or 1."},
                                         OctetTextCase{"HexMixedCase", xHexStrOctet, "fF", 255, nullptr, nullptr},
                                         OctetTextCase{"HexDigits", xHexStrOctet, "0a", 10, nullptr, nullptr},
                                         OctetTextCase{"HexEmpty", xHexStrOctet, "", 0, kHexStr, kTwoHex},
                                         OctetTextCase{"HexOneDigit", xHexStrOctet, "A", 0, kHexStr, kTwoHex},
                                         OctetTextCase{"HexThreeDigits", xHexStrOctet, "ABC", 0, kHexStr, kTwoHex},
                                         OctetTextCase{"HexBadHigh", xHexStrOctet, "g0", 0, kHexStr, kBadHex},
                                         OctetTextCase{"HexBadLow", xHexStrOctet, "0g", 0, kHexStr, kBadHex}),
                         CaseName<OctetTextCase>);

}  // namespace
