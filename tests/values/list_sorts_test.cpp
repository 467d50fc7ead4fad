// The operators of the bit-string, set, bag, string and array sorts: results,
// error reports, and (under the sanitizers) that temporaries are consumed.
#include "runtime/values/list_sorts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fixture_types.h"
#include "print_capture.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/predefined.h"
#include "runtime/values/string_sorts.h"
#include "runtime/values/value_writer.h"

namespace {

using testing::PrintToString;

// What the action reported; each action starts and ends with the error flag
// clear, so that no report is held back in a later action or test.
std::string Reported(const std::function<void()>& action) {
    PrepareReports();
    // The capture has to exist before the action runs, and its text is copied into the returned
    // string before it goes out of scope.
    PrintCapture capture;
    action();
    // An action that provokes an error may leave the flag set, so it is cleared here, after the
    // action and before the text goes back to the caller.
    ErrorStop = 0;
    return capture.Text();
}

// The operator error with these texts (NULL operation: nothing reported).
void ExpectError(const std::string& printed, const char* operation, const char* message) {
    // Callers pass a null operation when they expect silence, and the message is then ignored.
    // With an operation given, the message must not be null, because it is appended to a
    // std::string below.
    if (operation == nullptr) {
        EXPECT_EQ(printed, "");
        return;
    }
    const std::string report = kErrorFrame + "\nError in SDL Operator:\n  " + operation + "\n  " + message + "\n";
    // Just the start of the output is compared, so further text after the message does not matter.
    // Output shorter than the report is compared whole and fails; substr from position 0 cannot
    // throw, even on an empty string.
    EXPECT_EQ(printed.substr(0, report.size()), report);
}

// Names the instances of each parameterized suite after the name field of its case struct.
// GoogleTest needs these names to be unique within a suite and made of letters and digits, so a
// new case must follow that.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// Gives the text form of a value without freeing the value, so a test can look at it and go on
// using it. The text is copied into a std::string before the buffer that holds it is released.
std::string Written(const void* value, const TypeInfo* type) {
    TextBuffer buffer = xNewTextBuffer(0);
    xWriteValueText(buffer, value, type);
    std::string text = xTextOf(buffer);
    xFreeTextBuffer(&buffer);
    return text;
}

// ---------------------------------------------------------------------------
// Bit_string and Octet_string. Strings are given as "1011" (bits) or as hex
// digit pairs (octets) and are temporaries unless said otherwise.

BitStringRec Bits(const std::string& bits, u32 held = 0) {
    // Each bit takes a whole byte holding 0 or 1, so "1011" becomes Length 4 with the bytes 1, 0,
    // 1, 1. With held left at 0 the value is a temporary, which the operator under test is
    // expected to consume; with 1 the test must free it itself.
    BitStringRec s{static_cast<i32>(bits.size()), held, nullptr};
    // An empty string keeps a null Data pointer and allocates nothing, so there is no block to
    // free if an operator leaves the record alone.
    if (!bits.empty()) s.Data = static_cast<unsigned char*>(xAlloc(bits.size()));
    for (size_t k = 0; k < bits.size(); ++k) s.Data[k] = bits[k] == '1' ? 1 : 0;
    return s;
}

// Two digits make one octet, so "A5" gives Length 1 and the byte 0xA5. The result is a temporary.
// Digits have to come in pairs: an odd last one is left out by the division, and std::stoi throws
// on a pair that does not start with a hex digit.
BitStringRec Octets(const std::string& hex) {
    BitStringRec s{static_cast<i32>(hex.size() / 2), 0, nullptr};
    if (!hex.empty()) s.Data = static_cast<unsigned char*>(xAlloc(hex.size() / 2));
    for (size_t k = 0; k < hex.size() / 2; ++k)
        s.Data[k] = static_cast<unsigned char>(std::stoi(hex.substr(2 * k, 2), nullptr, 16));
    return s;
}

// The bits of a result ("1011"), or its octets in hex; frees it.
std::string TakeBits(BitStringRec& s) {
    // Any nonzero byte is shown as '1', so this form does not tell a byte of 1 from another
    // nonzero value. The text is built before the free, and a Length of 0 never touches Data,
    // which may be null then.
    std::string text;
    for (i32 k = 0; k < s.Length; ++k) text += s.Data[k] ? '1' : '0';
    xFreeValue(&s, &xTI_Bit_string);
    return text;
}

std::string TakeOctets(BitStringRec& s) {
    std::string text;
    // Room for two hex digits and the terminating null.
    char digits[3];
    for (i32 k = 0; k < s.Length; ++k) {
        std::snprintf(digits, sizeof digits, "%02X", s.Data[k]);
        text += digits;
    }
    // Octet strings use the same record as bit strings, so the Bit_string descriptor serves to
    // free them too.
    xFreeValue(&s, &xTI_Bit_string);
    return text;
}

using BinaryBitOp = BitStringRec* (*)(BitStringRec*, BitStringRec*, BitStringRec*);

// One operator call: both operands and the expected result are written as bits, in the form that
// Bits reads and TakeBits returns.
struct BitBinaryCase {
    const char* name;
    BinaryBitOp op;
    const char* a;
    const char* b;
    const char* expected;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to show the parameter of
// a failing case; without it the struct would be printed as raw bytes. The other case structs have
// such an overload for the same reason.
void PrintTo(const BitBinaryCase& c, std::ostream* out) {
    *out << "{" << PrintToString(c.a) << ", " << PrintToString(c.b) << " -> " << PrintToString(c.expected) << "}";
}

class BitStringBinary : public testing::TestWithParam<BitBinaryCase> {};

// Both operands are temporaries that the test does not free, so an operator that failed to consume
// one would leave its Data set here and leak it. The operator also has to return the address of
// the result record it was given.
TEST_P(BitStringBinary, WorksOverBothOperandsAndFillsBeyondTheShorter) {
    const BitBinaryCase& c = GetParam();
    BitStringRec a = Bits(c.a);
    BitStringRec b = Bits(c.b);
    BitStringRec result{};
    EXPECT_EQ(c.op(&a, &b, &result), &result);
    // The result is itself a temporary and belongs to the caller; TakeBits releases it.
    EXPECT_EQ(result.IsAssigned, 0u);
    EXPECT_EQ(TakeBits(result), c.expected);
    EXPECT_EQ(a.Data, nullptr);  // the temporaries are consumed
    EXPECT_EQ(b.Data, nullptr);
}

// Beyond the shorter operand Or and Xor give 1 and And gives 0, whatever the longer one holds
// there: "1" or "000" is 111, and "111" and "1" is 100. ImplAllPairs runs through the four bit
// pairs at once: 1 implies 0 is the one that gives 0, hence 1011.
INSTANTIATE_TEST_SUITE_P(All, BitStringBinary,
                         testing::Values(BitBinaryCase{"OrShortFirst", xOrBitString, "1", "000", "111"},
                                         BitBinaryCase{"AndShortSecond", xAndBitString, "111", "1", "100"},
                                         BitBinaryCase{"XorBeyondIsOne", xXorBitString, "0", "00", "01"},
                                         BitBinaryCase{"ImplAllPairs", xImplBitString, "1100", "1010", "1011"},
                                         BitBinaryCase{"AndSameLength", xAndBitString, "1100", "1010", "1000"},
                                         BitBinaryCase{"Concat", xConcatBitString, "10", "011", "10011"},
                                         BitBinaryCase{"ConcatEmpty", xConcatBitString, "", "01", "01"}),
                         CaseName<BitBinaryCase>);

// The operand is marked held, so Not must build its result in a separate block. Reading the
// operand after the result has been freed would show up if the two shared their bytes, and the
// second TakeBits frees what the operator left alone.
TEST(BitString, HeldOperandsStayAsTheyAre) {
    BitStringRec a = Bits("10", 1);
    BitStringRec result{};
    xNotBitString(&a, &result);
    EXPECT_EQ(TakeBits(result), "01");
    EXPECT_EQ(TakeBits(a), "10");
}

// Positions count from 0 here, unlike in the list strings further down. A null message means that
// the call must report nothing.
struct SubStringCase {
    const char* name;
    const char* bits;
    i32 start;
    i32 len;
    const char* expected;
    const char* message;
};

void PrintTo(const SubStringCase& c, std::ostream* out) {
    *out << "{" << PrintToString(c.bits) << " from " << c.start << " length " << c.len << " -> "
         << PrintToString(c.expected) << ", report " << PrintToString(c.message) << "}";
}

class BitSubString : public testing::TestWithParam<SubStringCase> {};

// The operand is a temporary that the test never frees, so the operator has to consume it on the
// failing paths as well as on the good one.
TEST_P(BitSubString, ChecksInOrderAndGivesTheEmptyStringOnError) {
    const SubStringCase& c = GetParam();
    BitStringRec a = Bits(c.bits);
    BitStringRec result{};
    const std::string printed = Reported([&] { xSubStringBitString(&a, c.start, c.len, &result); });
    ExpectError(printed, c.message != nullptr ? "SubString in sort Bit_String/Octet_String" : nullptr, c.message);
    // An empty result must not carry an allocation, whether it comes from an error or from a legal
    // length of 0.
    if (c.message != nullptr || c.len == 0) {
        EXPECT_EQ(result.Data, nullptr);
    }
    EXPECT_EQ(TakeBits(result), c.expected);
}

// The cases pin down the order of the checks. Taking 1 bit at 0 from "" also runs past the end,
// yet the zero length is what gets reported. For "101", start 2 with length 2 reaches 4 and is
// refused, while start 0 with length 3 reaches exactly 3 and is accepted.
INSTANTIATE_TEST_SUITE_P(
    All, BitSubString,
    testing::Values(SubStringCase{"FromZero", "10110", 1, 3, "011", nullptr},
                    SubStringCase{"Empty", "", 0, 1, "", "Bit_String length is zero."},
                    SubStringCase{"StartBelowZero", "101", -1, 1, "", "Substring start too small."},
                    SubStringCase{"NegativeLength", "101", 0, -1, "", "SubLength is less than zero."},
                    SubStringCase{"BeyondTheEnd", "101", 2, 2, "",
                                  "Start + Substring length is greater than string length."},
                    SubStringCase{"LengthZero", "101", 1, 0, "", nullptr},
                    SubStringCase{"FromTheFirstBitToTheLast", "101", 0, 3, "101", nullptr}),
    CaseName<SubStringCase>);

TEST(BitString, SingleBytesAndTheirErrors) {
    // Held, because the same value goes through several operators below; as a temporary it could
    // be consumed by the first one that reads it.
    BitStringRec s = Bits("101", 1);
    // The 9 is neither 0 nor 1, so the check after the first call proves that v was really
    // assigned.
    unsigned char v = 9;
    ExpectError(Reported([&] { v = xExtractBitString(s, 2); }), nullptr, nullptr);
    EXPECT_EQ(v, 1);
    ExpectError(Reported([&] { v = xExtractBitString(s, 3); }), "Extract! in sort Bit_String/Octet_String",
                "Index out of bounds.");
    // An Extract outside the string yields 0 after its report. Index 3 is the first one out of
    // range, since positions of "101" run from 0 to 2.
    EXPECT_EQ(v, 0);
    unsigned char* place = nullptr;
    ExpectError(Reported([&] { place = xModifyBitString(&s, 1); }), nullptr, nullptr);
    EXPECT_EQ(place, &s.Data[1]);
    ExpectError(Reported([&] { place = xModifyBitString(&s, -1); }), "Modify! in sort Bit_String/Octet_String",
                "Index out of bounds.");
    // After the report a bad index falls back to the first byte, so the caller still gets an
    // address that belongs to the string.
    EXPECT_EQ(place, &s.Data[0]);
    EXPECT_EQ(xLastBitString(&s), 1);
    BitStringRec empty{};
    // An empty string has no first byte to fall back to, yet the returned address must still be
    // writable. The assignment through it is the real check, as a null pointer would crash here.
    ExpectError(Reported([&] { *xModifyBitString(&empty, 0) = 1; }), "Modify! in sort Bit_String/Octet_String",
                "Index out of bounds.");
    ExpectError(Reported([&] { v = xFirstBitString(&empty); }), "First in sort Bit_String",
                "Bit_String length is zero.");
    ExpectError(Reported([&] { v = xLastBitString(&empty); }), "Last in sort Bit_String", "Bit_String length is zero.");
    EXPECT_EQ(v, 0);
    // Length gives a plain number but still consumes a temporary operand, so Data must be null
    // afterwards.
    BitStringRec temporary = Bits("0110");
    EXPECT_EQ(xLengthBitString(&temporary), 4);
    EXPECT_EQ(temporary.Data, nullptr);
    BitStringRec one{};
    xMkStringBitString(1, &one);
    EXPECT_EQ(TakeBits(one), "1");
    // The held string still has its first value: the Modify calls on it handed out addresses, but
    // nothing was written through them. This also frees it.
    EXPECT_EQ(TakeBits(s), "101");
}

// Conversions from Charstrings.
using TextConversion = BitStringRec* (*)(char*, BitStringRec*);

// The octets flag tells which form expected is written in, hex digits or bits, and so which Take
// function reads the result. The operation and message are both null for input without illegal
// characters.
struct ConversionCase {
    const char* name;
    TextConversion op;
    bool octets;
    const char* text;
    const char* expected;
    const char* operation;
    const char* message;
};

void PrintTo(const ConversionCase& c, std::ostream* out) {
    *out << std::boolalpha << "{" << PrintToString(c.text) << (c.octets ? " to octets" : " to bits") << " -> "
         << PrintToString(c.expected) << ", report " << PrintToString(c.operation) << " " << PrintToString(c.message)
         << "}";
}

class BitStringFromText : public testing::TestWithParam<ConversionCase> {};

TEST_P(BitStringFromText, ConvertsAndReportsIllegalCharacters) {
    const ConversionCase& c = GetParam();
    BitStringRec result{};
    // The text is made as a temporary Charstring and handed over to the conversion; the test keeps
    // no pointer to it and does not free it.
    const std::string printed = Reported([&] { c.op(Temp(c.text), &result); });
    ExpectError(printed, c.operation, c.message);
    // The result is compared after an error too, because a conversion does not stop at an illegal
    // character: it puts a fixed value in its place and goes on.
    EXPECT_EQ(c.octets ? TakeOctets(result) : TakeBits(result), c.expected);
}

// The same message is expected from the hex conversions to bits and to octets; the operation text
// tells them apart.
constexpr const char* kNotHex = "Illegal character in Charstring (not digit or a-f).";

// The value put in for an illegal character differs: "1x0" to bits gives 110, so x counts as 1,
// while "12" to octets gives 80, so the 2 counts as 0. Illegal hex digits count as 0, as "gA"
// shows with 00001010. Incomplete octets are filled with zeros at the low end: "101" becomes
// 10100000, which is A0, and "ABC" becomes AB and C0.
INSTANTIATE_TEST_SUITE_P(
    All, BitStringFromText,
    testing::Values(ConversionCase{"BitStr", xBitStrBitString, false, "1001", "1001", nullptr, nullptr},
                    ConversionCase{"BitStrIllegalIsOne", xBitStrBitString, false, "1x0", "110",
                                   "BitStr in sort Bit_String", "Illegal character in Charstring (not 0 or 1)->"},
                    ConversionCase{"HexStr", xHexStrBitString, false, "1f", "00011111", nullptr, nullptr},
                    ConversionCase{"HexStrIllegalIsZero", xHexStrBitString, false, "gA", "00001010",
                                   "HexStr in sort Bit_String", kNotHex},
                    ConversionCase{"OctetBitStrPartial", xBitStrOctetString, true, "101", "A0", nullptr, nullptr},
                    ConversionCase{"OctetBitStrTwo", xBitStrOctetString, true, "1000000011", "80C0", nullptr, nullptr},
                    ConversionCase{"OctetBitStrIllegal", xBitStrOctetString, true, "12", "80",
                                   "BitStr in sort Octet_String", "An Octet_String should consist of 0 and 1."},
                    ConversionCase{"OctetHexStrOdd", xHexStrOctetString, true, "ABC", "ABC0", nullptr, nullptr},
                    ConversionCase{"OctetHexStrBadHigh", xHexStrOctetString, true, "gA", "0A",
                                   "HexStr in sort Octet_String", kNotHex},
                    ConversionCase{"OctetHexStrBadLow", xHexStrOctetString, true, "Ag", "A0",
                                   "HexStr in sort Octet_String", kNotHex}),
    CaseName<ConversionCase>);

// One octet expands to eight bits with the highest first, so A5 becomes 10100101. The way back
// pads to a full octet, so three bits 101 give A0 rather than 05.
TEST(BitString, ConversionsBetweenBitsAndOctets) {
    BitStringRec octets = Octets("A5");
    BitStringRec bits{};
    xOctetStringToBitString(&octets, &bits);
    EXPECT_EQ(octets.Data, nullptr);
    EXPECT_EQ(TakeBits(bits), "10100101");
    BitStringRec three = Bits("101");
    BitStringRec back{};
    xBitStringToOctetString(&three, &back);
    EXPECT_EQ(TakeOctets(back), "A0");
}

// ---------------------------------------------------------------------------
// PowerSet as a bit array: 1..10 of Integer.

const PowerSetTypeInfo kSmallSet = {{xTC_PowerSet, 0, 4, nullptr, "Small", nullptr, nullptr}, &xTI_Integer, 10, 1};

// The ten possible members fit in one 32-bit word, so whole sets can be compared as numbers. The
// set is built with the inclusion operator itself, which keeps the tests free of assumptions about
// which bit stands for which member.
u32 Members(std::initializer_list<i32> members) {
    u32 set = 0;
    for (i32 m : members) xInclPowersetInPlace(m, &set, &kSmallSet);
    return set;
}

TEST(BitPowerSet, MembershipAndItsCopies) {
    u32 set = Members({2, 10});
    EXPECT_EQ(xInPowerset(2, &set, &kSmallSet), 1);
    EXPECT_EQ(xInPowerset(3, &set, &kSmallSet), 0);
    // A value outside 1..10 is simply not a member; no bit may be looked up for it.
    EXPECT_EQ(xInPowerset(11, &set, &kSmallSet), 0);
    u32 result = 0;
    xInclPowerset(3, &set, &kSmallSet, &result);
    EXPECT_EQ(result, Members({2, 3, 10}));
    EXPECT_EQ(set, Members({2, 10}));
    // Before this call result still holds 2, 3 and 10. Finding it equal to set afterwards shows
    // that an inclusion outside the range adds nothing but still copies the set over the old
    // result.
    xInclPowerset(11, &set, &kSmallSet, &result);
    EXPECT_EQ(result, set);
    xDelPowerset(10, &set, &kSmallSet, &result);
    EXPECT_EQ(result, Members({2}));
    xDelPowersetInPlace(2, &set, &kSmallSet);
    EXPECT_EQ(set, Members({10}));
}

// Less means a proper subset, so a set is not less than itself but is less than or equal to
// itself. The Or of {1, 2} and {2, 7} has the 2 just once, which gives length 3.
TEST(BitPowerSet, SubsetsIntersectionUnionAndLength) {
    u32 a = Members({1, 2});
    u32 b = Members({1, 2, 3});
    EXPECT_EQ(xLessPowerset(&a, &b, &kSmallSet), 1);
    EXPECT_EQ(xLessPowerset(&a, &a, &kSmallSet), 0);
    EXPECT_EQ(xLessEqualPowerset(&a, &a, &kSmallSet), 1);
    EXPECT_EQ(xLessEqualPowerset(&b, &a, &kSmallSet), 0);
    u32 c = Members({2, 7});
    u32 result = 0;
    xAndPowerset(&b, &c, &kSmallSet, &result);
    EXPECT_EQ(result, Members({2}));
    xOrPowerset(&a, &c, &kSmallSet, &result);
    EXPECT_EQ(result, Members({1, 2, 7}));
    EXPECT_EQ(xLengthPowerset(&result, &kSmallSet), 3);
}

// Take reads a member without removing it: 9 is still the second one after 4 has been taken.
// Indexes count from 1 in ascending order of the members, so with two members both 0 and 3 are out
// of range, and an error yields 0.
TEST(BitPowerSet, TakeGivesMembersInOrder) {
    u32 set = Members({4, 9});
    u32 empty = 0;
    i32 member = -1;
    ExpectError(Reported([&] { member = xTakePowerset(&set, &kSmallSet); }), nullptr, nullptr);
    EXPECT_EQ(member, 4);
    EXPECT_EQ(xTakeIndexPowerset(&set, 2, &kSmallSet), 9);
    ExpectError(Reported([&] { member = xTakePowerset(&empty, &kSmallSet); }), "Operator Take", "Empty powerset");
    EXPECT_EQ(member, 0);
    ExpectError(Reported([&] { member = xTakeIndexPowerset(&set, 3, &kSmallSet); }), "Operator Take",
                "Index out of range");
    ExpectError(Reported([&] { member = xTakeIndexPowerset(&set, 0, &kSmallSet); }), "Operator Take",
                "Index out of range");
    EXPECT_EQ(member, 0);
}

// ---------------------------------------------------------------------------
// PowerSet as a list and Bag (of Integer): values are made from item lists and
// shown in the SDL form.

class ListTest : public testing::Test {
protected:
    // Tests of this fixture also call operators outside Reported, so reporting has to be set up
    // before each of them.
    void SetUp() override { PrepareReports(); }

    // A value of the sort holding the items; held unless temporary.
    static ListRec Make(const TypeInfo* type, const std::vector<i32>& items, bool temporary = false) {
        // The items go in one by one through the inclusion operator, so the type decides about
        // duplicates: {5, 5} becomes one element with count 2 in a bag, while a set would keep a
        // single 5.
        ListRec list{};
        for (const i32& item : items) {
            // The operator takes the address of a non-const item, so it gets a local copy instead
            // of the caller's vector element.
            i32 copy = item;
            xInclGPowersetInPlace(&copy, &list, type);
        }
        // The flag is set last, once the list is complete. A held value has to be freed by the
        // test; a temporary one is left to the operator that receives it.
        list.IsAssigned = temporary ? 0 : 1;
        return list;
    }
    // Builds a String value by appending, so order and duplicates stay as given. Otherwise it
    // follows the same rules as Make.
    static ListRec MakeString(const TypeInfo* type, const std::vector<i32>& items, bool temporary = false) {
        ListRec list{};
        for (const i32& item : items) {
            i32 copy = item;
            xAppendString(&list, &copy, type);
        }
        list.IsAssigned = temporary ? 0 : 1;
        return list;
    }
    // The value in the SDL form and its Length; frees it.
    static std::string Take(ListRec& list, const TypeInfo* type) {
        // Both the text and Length are read before the value is freed. Length counts the members
        // of a bag with their multiplicity, so two fives read "{ 5:2 } #2". Tests pass the freed
        // record on as the result of their next call.
        const std::string text = Written(&list, type) + " #" + std::to_string(list.Length);
        xFreeValue(&list, type);
        return text;
    }
};

using SetBinaryOp = void* (*)(void*, void*, const TypeInfo*, void*);

// The same operators serve sets and bags; the type descriptor passed along decides how members are
// counted.
struct SetBinaryCase {
    const char* name;
    SetBinaryOp op;
    const TypeInfo* type;
    std::vector<i32> a;
    std::vector<i32> b;
    const char* expected;
};

void PrintTo(const SetBinaryCase& c, std::ostream* out) {
    *out << "{" << c.type->Name << " " << PrintToString(c.a) << ", " << PrintToString(c.b) << " -> "
         << PrintToString(c.expected) << "}";
}

// Joins the helpers of ListTest with a test parameter. TestWithParam could not be used as a second
// base, since it derives from testing::Test as ListTest does.
class SetBinary : public ListTest, public testing::WithParamInterface<SetBinaryCase> {};

// Neither operand is freed here, so the operator has to reuse or release the elements of both.
// Take then frees the result, which must be a temporary too.
TEST_P(SetBinary, CombinesTemporariesIntoANewTemporary) {
    const SetBinaryCase& c = GetParam();
    ListRec a = Make(c.type, c.a, true);
    ListRec b = Make(c.type, c.b, true);
    ListRec result{};
    c.op(&a, &b, c.type, &result);
    EXPECT_EQ(result.IsAssigned, 0u);
    EXPECT_EQ(Take(result, c.type), c.expected);
}

// Values are compared as text, so the order of elements counts. Or starts from the second operand
// and adds what is left of the first, giving 2, 3, 1; And keeps the order of the first. In a bag
// Or adds counts, 2 + 1 for the fives, and the total is 3 + 1 + 1 = 5. And takes the smaller
// count, here 2 of 2 and 3.
INSTANTIATE_TEST_SUITE_P(
    All, SetBinary,
    testing::Values(SetBinaryCase{"OrSet", xOrGPowerset, &FxIntSetTI, {1, 2}, {2, 3}, "[ 2, 3, 1 ] #3"},
                    SetBinaryCase{"AndSet", xAndGPowerset, &FxIntSetTI, {1, 2, 3}, {3, 1}, "[ 1, 3 ] #2"},
                    SetBinaryCase{"OrBag", xOrGPowerset, &FxBagTI, {5, 5, 7}, {5, 8}, "{ 5:3, 8, 7 } #5"},
                    SetBinaryCase{"AndBagSmallerCount", xAndGPowerset, &FxBagTI, {5, 5, 7}, {5, 5, 5}, "{ 5:2 } #2"},
                    SetBinaryCase{"AndDisjoint", xAndGPowerset, &FxIntSetTI, {1}, {2}, "[  ] #0"}),
    CaseName<SetBinaryCase>);

// The results are written as the operators return them, 1 for true and 0 for false.
struct SetCompareCase {
    const char* name;
    const TypeInfo* type;
    std::vector<i32> a;
    std::vector<i32> b;
    int less;
    int lessEqual;
};

void PrintTo(const SetCompareCase& c, std::ostream* out) {
    *out << "{" << c.type->Name << " " << PrintToString(c.a) << " vs " << PrintToString(c.b) << ": less " << c.less
         << ", less or equal " << c.lessEqual << "}";
}

class SetCompare : public ListTest, public testing::WithParamInterface<SetCompareCase> {};

// The two operators get the same members with different ownership: Less receives temporaries and
// must free them, LessEqual receives held values that must survive and are freed by the test.
TEST_P(SetCompare, SubsetsByLengthAndMembers) {
    const SetCompareCase& c = GetParam();
    ListRec a = Make(c.type, c.a, true);
    ListRec b = Make(c.type, c.b, true);
    EXPECT_EQ(xLessGPowerset(&a, &b, c.type), c.less);  // consumes both
    ListRec a2 = Make(c.type, c.a);
    ListRec b2 = Make(c.type, c.b);
    EXPECT_EQ(xLessEqualGPowerset(&a2, &b2, c.type), c.lessEqual);
    xFreeValue(&a2, c.type);
    xFreeValue(&b2, c.type);
}

// The order of members plays no part, so {1, 2} and {2, 1} are equal sets. In a bag the counts
// have to fit as well: two fives are not contained in {5, 7}, although 5 occurs there and the
// lengths are the same.
INSTANTIATE_TEST_SUITE_P(All, SetCompare,
                         testing::Values(SetCompareCase{"ProperSubset", &FxIntSetTI, {1}, {1, 2}, 1, 1},
                                         SetCompareCase{"SameMembers", &FxIntSetTI, {1, 2}, {2, 1}, 0, 1},
                                         SetCompareCase{"ShorterNotSubset", &FxIntSetTI, {3}, {1, 2}, 0, 0},
                                         SetCompareCase{"BagCountTooHigh", &FxBagTI, {5, 5}, {5, 7}, 0, 0},
                                         SetCompareCase{"BagCountFits", &FxBagTI, {5}, {5, 5}, 1, 1}),
                         CaseName<SetCompareCase>);

// The set is held, so each inclusion works on a copy and the original still reads 1, 2 at the end.
// Including a 2 that is already there changes nothing, while a second 5 in the bag raises its
// count to 2.
TEST_F(ListTest, InclusionOfAMemberChangesASetButCountsInABag) {
    ListRec set = Make(&FxIntSetTI, {1, 2});
    ListRec result{};
    i32 two = 2;
    xInclGPowerset(&two, &set, &FxIntSetTI, &result);
    EXPECT_EQ(Take(result, &FxIntSetTI), "[ 1, 2 ] #2");
    i32 three = 3;
    xInclGPowerset(&three, &set, &FxIntSetTI, &result);
    EXPECT_EQ(Take(result, &FxIntSetTI), "[ 1, 2, 3 ] #3");
    EXPECT_EQ(Take(set, &FxIntSetTI), "[ 1, 2 ] #2");
    ListRec bag = Make(&FxBagTI, {5}, true);
    i32 five = 5;
    xInclGPowerset(&five, &bag, &FxBagTI, &result);  // the temporary bag is taken over
    EXPECT_EQ(Take(result, &FxBagTI), "{ 5:2 } #2");
}

TEST_F(ListTest, DeletionCountsDownAndUnlinksAtOne) {
    ListRec bag = Make(&FxBagTI, {5, 5});
    i32 five = 5;
    xDelGPowersetInPlace(&five, &bag, &FxBagTI);
    // Written is used instead of Take because the bag is needed again. A count of 1 is not shown,
    // so "{ 5 }" means that one of the two fives is gone while the element itself stayed.
    EXPECT_EQ(Written(&bag, &FxBagTI), "{ 5 }");
    EXPECT_EQ(bag.Length, 1);
    xDelGPowersetInPlace(&five, &bag, &FxBagTI);
    EXPECT_EQ(Take(bag, &FxBagTI), "{  } #0");
    ListRec set = Make(&FxIntSetTI, {1, 2});
    ListRec result{};
    i32 two = 2;
    // This removes the last element of the list, the case in which the list's reference to its end
    // has to move back. The inclusion that follows appends at the end and would lose the 4 if that
    // reference were stale.
    xDelGPowerset(&two, &set, &FxIntSetTI, &result);
    i32 four = 4;
    xInclGPowersetInPlace(&four, &result, &FxIntSetTI);  // the last element was kept right
    EXPECT_EQ(Take(result, &FxIntSetTI), "[ 1, 4 ] #2");
    i32 nine = 9;
    // Deleting a value that is not a member leaves the set as it was and is no error.
    xDelGPowersetInPlace(&nine, &set, &FxIntSetTI);
    EXPECT_EQ(Take(set, &FxIntSetTI), "[ 1, 2 ] #2");
}

TEST_F(ListTest, MembershipLengthAndMkString) {
    ListRec set = Make(&FxIntSetTI, {1, 2});
    i32 two = 2;
    i32 nine = 9;
    EXPECT_EQ(xInGPowerset(&two, &set, &FxIntSetTI), 1);
    EXPECT_EQ(xInGPowerset(&nine, &set, &FxIntSetTI), 0);
    ListRec temporary = Make(&FxBagTI, {5, 5, 7}, true);
    // The two equal fives count separately, so the length is 3 although the list has two elements.
    // The call also consumes the temporary bag.
    EXPECT_EQ(xLengthGPowerset(&temporary, &FxBagTI), 3);
    ListRec one{};
    i32 four = 4;
    xMkStringGPowerset(&four, &FxBagTI, &one);
    EXPECT_EQ(Take(one, &FxBagTI), "{ 4 } #1");
    xFreeValue(&set, &FxIntSetTI);
}

TEST_F(ListTest, FindConsumesATemporaryItem) {
    ListRec words{};
    // The first element is a null text, so the search below has to compare past it before it
    // reaches the "a".
    char* none = nullptr;
    xAppendString(&words, &none, &FxWordsTI);
    char* held = xNewText("a", 1, xTextHeld);
    xInclGPowersetInPlace(&held, &words, &FxWordsTI);
    char* item = Temp("a");
    EXPECT_NE(xFindGPowerset(&item, &words, &FxWordsTI), nullptr);  // the item is freed
    // The held text must be unaffected by freeing the item. It is freed separately from the list,
    // so the element in the list has to be a copy of its own; a shared text would be freed twice.
    EXPECT_STREQ(xTextBody(held), "a");
    xFree(&held);
    xFreeValue(&words, &FxWordsTI);
}

struct TakeCase {
    const char* name;
    i32 index;  // 0 for xTakeBag
    std::vector<i32> items;
    i32 expected;
    const char* message;
};

void PrintTo(const TakeCase& c, std::ostream* out) {
    *out << "{index " << c.index << " of " << PrintToString(c.items) << " -> " << c.expected << ", report "
         << PrintToString(c.message) << "}";
}

class BagTake : public ListTest, public testing::WithParamInterface<TakeCase> {};

// Each case runs once with a held bag and once with a temporary one. The value must be the same,
// but the returned address differs, as does the duty to free the bag.
TEST_P(BagTake, GivesTheElementWhereTheCountReachesTheIndex) {
    const TakeCase& c = GetParam();
    for (const bool temporary : {false, true}) {
        ListRec bag = Make(&FxBagTI, c.items, temporary);
        // The start value -1 occurs in no expected result, so a call that returned the address of
        // result without filling it would be noticed.
        i32 result = -1;
        i32* taken = nullptr;
        const std::string printed = Reported([&] {
            taken = static_cast<i32*>(c.index == 0 ? xTakeBag(&bag, &FxBagTI, &result)
                                                   : xTakeIndexBag(&bag, c.index, &FxBagTI, &result));
        });
        ExpectError(printed, c.message != nullptr ? "Operator Take" : nullptr, c.message);
        // The element is read before the bag is freed, because with a held bag the pointer leads
        // into the bag itself.
        EXPECT_EQ(*taken, c.expected);
        // A held bag hands out its own element; a temporary a copy, and is freed.
        EXPECT_EQ(taken == &result, temporary || c.message != nullptr);
        if (!temporary) xFreeValue(&bag, &FxBagTI);
    }
}

// In {5, 5, 7} the counts add up to 2 for the five and 3 with the seven, so index 2 still gives 5,
// index 3 gives 7 and index 4 is out of range. Since index 0 selects the operator without an
// index, the case below one uses -1.
INSTANTIATE_TEST_SUITE_P(All, BagTake,
                         testing::Values(TakeCase{"First", 0, {5, 5, 7}, 5, nullptr},
                                         TakeCase{"Empty", 0, {}, 0, "Empty Bag"},
                                         TakeCase{"WithinACount", 2, {5, 5, 7}, 5, nullptr},
                                         TakeCase{"IndexIsTheLength", 3, {5, 5, 7}, 7, nullptr},
                                         TakeCase{"BeyondTheLength", 4, {5, 5, 7}, 0, "Index out of range"},
                                         TakeCase{"BelowOne", 0 - 1, {5}, 0, "Index out of range"}),
                         CaseName<TakeCase>);

// ---------------------------------------------------------------------------
// String of Integer.

struct IntElement {
    // The list link comes ahead of the value; the descriptor below passes the size of the whole
    // element and the offset of Value to the operators, which know nothing else of this struct.
    ListElement Link;
    i32 Value;
};
// The last two entries have to match IntElement: its size is what one element takes, and the
// offset tells where the integer lies in it. Taking both from the struct keeps them right if it
// changes.
const ListTypeInfo kInts = {{xTC_String, xOF_HasHeap | xOF_GenericEqual | xOF_GenericAssign | xOF_NonZeroInit,
                             sizeof(ListRec), nullptr, "Ints", nullptr, nullptr},
                            &xTI_Integer,
                            sizeof(IntElement),
                            offsetof(IntElement, Value)};

// First and Last give the address of a value, which for a temporary string must be the caller's
// result buffer, since the string no longer exists when the call returns. On an empty string they
// report and leave 0 in the buffer.
TEST_F(ListTest, StringEndsAndLength) {
    ListRec s = MakeString(&kInts, {1, 2, 3});
    i32 result = -1;
    EXPECT_EQ(*static_cast<i32*>(xFirstString(&s, &kInts, &result)), 1);
    EXPECT_EQ(*static_cast<i32*>(xLastString(&s, &kInts, &result)), 3);
    EXPECT_EQ(xLengthString(&s, &kInts), 3);
    ListRec temporary = MakeString(&kInts, {4, 5}, true);
    EXPECT_EQ(xLastString(&temporary, &kInts, &result), &result);  // a copy; the string is freed
    EXPECT_EQ(result, 5);
    ListRec empty{};
    ExpectError(Reported([&] { xFirstString(&empty, &kInts, &result); }), "Operator First", "Length is zero");
    EXPECT_EQ(result, 0);
    ExpectError(Reported([&] { xLastString(&empty, &kInts, &result); }), "Operator Last", "Length is zero");
    ListRec one{};
    i32 four = 4;
    xMkStringString(&four, &kInts, &one);
    EXPECT_EQ(Take(one, &kInts), "(. 4 .) #1");
    xFreeValue(&s, &kInts);
}

// The operands differ in ownership: elements of a held string are copied and the string stays
// usable, those of a temporary are moved into the result. So the test frees a and held but neither
// b nor tail.
TEST_F(ListTest, ConcatCopiesHeldAndLinksInTemporaryElements) {
    ListRec a = MakeString(&kInts, {1, 2});
    ListRec b = MakeString(&kInts, {3}, true);
    ListRec result{};
    xConcatString(&a, &b, &kInts, &result);
    EXPECT_EQ(Take(result, &kInts), "(. 1, 2, 3 .) #3");
    EXPECT_EQ(Written(&a, &kInts), "(. 1, 2 .)");
    ListRec empty{};
    ListRec held = MakeString(&kInts, {7});
    // With nothing in the first operand the result comes from the second alone, and it must still
    // be a copy, since held is freed separately below.
    xConcatString(&empty, &held, &kInts, &result);
    EXPECT_EQ(Take(result, &kInts), "(. 7 .) #1");
    ListRec first = MakeString(&kInts, {6}, true);
    ListRec tail = MakeString(&kInts, {8}, true);
    xConcatString(&first, &tail, &kInts, &first);  // into the first operand itself
    EXPECT_EQ(Take(first, &kInts), "(. 6, 8 .) #2");
    xFreeValue(&a, &kInts);
    xFreeValue(&held, &kInts);
}

// Positions count from 1 here, so start 2 with length 2 takes the second and third element.
struct ListSubStringCase {
    const char* name;
    i32 start;
    i32 len;
    const char* expected;
    const char* message;
};

void PrintTo(const ListSubStringCase& c, std::ostream* out) {
    *out << "{from " << c.start << " length " << c.len << " -> " << PrintToString(c.expected) << ", report "
         << PrintToString(c.message) << "}";
}

class StringSubString : public ListTest, public testing::WithParamInterface<ListSubStringCase> {};

TEST_P(StringSubString, ChecksInOrderForStringAndLString) {
    const ListSubStringCase& c = GetParam();
    // The case has no field for its items, so the expected message decides whether the string is
    // empty. If that text changes in the table, it has to change here as well, or the case would
    // run on four elements.
    const bool empty = c.message != nullptr && std::strcmp(c.message, "Length is zero") == 0;
    ListRec s = empty ? ListRec{} : MakeString(&kInts, {1, 2, 3, 4}, true);
    ListRec result{};
    const std::string printed = Reported([&] { xSubStringString(&s, c.start, c.len, &kInts, &result); });
    ExpectError(printed, c.message != nullptr ? "Operator SubString" : nullptr, c.message);
    EXPECT_EQ(Take(result, &kInts), c.expected);
}

// The last position is start + length - 1: from 3 with length 3 that is 5, beyond the 4 elements.
// The empty string comes first in the order of checks, as its request for one element would run
// past the end too. A length of 0 is legal and gives an empty string without a report.
INSTANTIATE_TEST_SUITE_P(
    All, StringSubString,
    testing::Values(ListSubStringCase{"Middle", 2, 2, "(. 2, 3 .) #2", nullptr},
                    ListSubStringCase{"Empty", 1, 1, "(.  .) #0", "Length is zero"},
                    ListSubStringCase{"StartZero", 0, 1, "(.  .) #0", "Start is less than or equal to zero"},
                    ListSubStringCase{"NegativeLength", 1, -1, "(.  .) #0", "SubLength is less than zero"},
                    ListSubStringCase{"BeyondTheEnd", 3, 3, "(.  .) #0",
                                      "Start+Substring-1 length is greater than string length"},
                    ListSubStringCase{"LengthZero", 2, 0, "(.  .) #0", nullptr}),
    CaseName<ListSubStringCase>);

struct RepairCase {
    const char* name;
    std::vector<i32> items;
    i32 index;
    i32 expected;
    const char* message;
};

void PrintTo(const RepairCase& c, std::ostream* out) {
    *out << "{index " << c.index << " of " << PrintToString(c.items) << " -> " << c.expected << ", report "
         << PrintToString(c.message) << "}";
}

class StringIndexRepair : public ListTest, public testing::WithParamInterface<RepairCase> {};

// The operator has to return a usable element for any index, so the pointer is read without a null
// check. A bad index is reported and led to element 1.
TEST_P(StringIndexRepair, ExtractAndModifyNeverFail) {
    const RepairCase& c = GetParam();
    ListRec s = MakeString(&kInts, c.items);
    i32* element = nullptr;
    const std::string printed = Reported([&] { element = static_cast<i32*>(xIndexRepairString(&s, c.index, &kInts)); });
    ExpectError(printed, c.message != nullptr ? "Extract/Modify of string sort" : nullptr, c.message);
    EXPECT_EQ(*element, c.expected);
    // Repairing an empty string changes it: one component is added, so its length becomes 1. In
    // the other cases the length must stay as it was.
    EXPECT_EQ(s.Length, c.items.size() == 0 ? 1 : static_cast<i32>(c.items.size()));
    xFreeValue(&s, &kInts);
}

// Indexes run from 1 to the length. In {1, 2} both 0 and 3 end at the first element, whose value
// is 1. The empty string ignores the 5 and gives its new component, which holds 0.
INSTANTIATE_TEST_SUITE_P(
    All, StringIndexRepair,
    testing::Values(RepairCase{"Within", {1, 2}, 2, 2, nullptr},
                    RepairCase{"EmptyGetsAComponent", {}, 5, 0, "String is empty. One component added, Index set to 1"},
                    RepairCase{"BeyondTheLength", {1, 2}, 3, 1, "Index > string length. Index set to 1"},
                    RepairCase{"BelowOne", {1, 2}, 0, 1, "Index <= 0. Index set to 1"}),
    CaseName<RepairCase>);

// The elements own texts of their own here, so moving them must neither copy nor free those texts.
// Neither operand is freed by the test; the result owns both words, and Take releases them.
TEST_F(ListTest, ConcatOfTemporaryTextStringsTakesTheirElementsOver) {
    ListRec a{};
    ListRec b{};
    for (const char* word : {"x", "y"}) {
        char* text = Temp(word);
        xAppendString(word[0] == 'x' ? &a : &b, &text, &FxWordsTI);
    }
    ListRec result{};
    xConcatString(&a, &b, &FxWordsTI, &result);
    EXPECT_EQ(Take(result, &FxWordsTI), "(. 'x', 'y' .) #2");
}

// ---------------------------------------------------------------------------
// LString of Integer with at most 2 elements.

FxPair Pair(std::initializer_list<i32> items) {
    // The post-increment fills the next slot and raises the length in one step, so {1, 2} ends
    // with Length 2. There is no check against the size, so at most two items may be passed.
    FxPair p{};
    for (i32 item : items) p.Items[p.Head.Length++] = item;
    return p;
}

// An FxPair keeps its items inside the struct, so nothing has to be freed after writing it.
std::string Slots(const FxPair& p) { return Written(&p, &FxPairTI); }

TEST(LString, MkStringFirstAndLast) {
    // This is a plain TEST without the ListTest fixture, and it calls operators outside Reported,
    // so reporting is set up by hand.
    PrepareReports();
    FxPair result{};
    i32 seven = 7;
    xMkStringLString(&seven, &FxPairTI, &result);
    EXPECT_EQ(Slots(result), "(. 7 .)");
    FxPair p = Pair({1, 2});
    i32 end = 0;
    xLastLString(&p, &FxPairTI, &end);
    EXPECT_EQ(end, 2);
    FxPair empty{};
    // The slot gets a value while the length stays 0, so the test can see whether First still
    // reads it after its report.
    empty.Items[0] = 9;
    ExpectError(Reported([&] { xFirstLString(&empty, &FxPairTI, &end); }), "Operator First", "Length is zero");
    EXPECT_EQ(end, 9);  // slot 1 all the same
    ExpectError(Reported([&] { xLastLString(&empty, &FxPairTI, &end); }), "Operator Last", "Length is zero");
}

// The elements of the first operand have precedence and the second fills what room is left: {1, 2}
// with {3, 4} stays 1, 2, while {1} with {3, 4} gives 1, 3. Exactly two elements fit without a
// report. The same result record is used each time, so each call has to replace what the last one
// left.
TEST(LString, ConcatBeyondTheSizeIsStripped) {
    FxPair a = Pair({1, 2});
    FxPair b = Pair({3, 4});
    FxPair result{};
    ExpectError(Reported([&] { xConcatLString(&a, &b, &FxPairTI, &result); }), "Operator Concat in String",
                "Result length > size. Result stripped");
    EXPECT_EQ(Slots(result), "(. 1, 2 .)");
    FxPair one = Pair({1});
    FxPair two = Pair({3, 4});
    ExpectError(Reported([&] { xConcatLString(&one, &two, &FxPairTI, &result); }), "Operator Concat in String",
                "Result length > size. Result stripped");
    EXPECT_EQ(Slots(result), "(. 1, 3 .)");
    FxPair fits = Pair({5});
    ExpectError(Reported([&] { xConcatLString(&one, &fits, &FxPairTI, &result); }), nullptr, nullptr);
    EXPECT_EQ(Slots(result), "(. 1, 5 .)");
}

TEST(LString, SubStringAppendAndIndexRepair) {
    FxPair p = Pair({1, 2});
    FxPair result{};
    ExpectError(Reported([&] { xSubStringLString(&p, 2, 1, &FxPairTI, &result); }), nullptr, nullptr);
    EXPECT_EQ(Slots(result), "(. 2 .)");
    // Start 2 with length 2 would end at position 3 of a string with 2 elements, so the result is
    // emptied, although it held one element from the call before.
    ExpectError(Reported([&] { xSubStringLString(&p, 2, 2, &FxPairTI, &result); }), "Operator SubString",
                "Start+Substring-1 length is greater than string length");
    EXPECT_EQ(result.Head.Length, 0);
    i32 three = 3;
    // Appending to a full string is reported and leaves it unchanged, since there is no slot for a
    // third item. The same append to q below succeeds with one slot free.
    ExpectError(Reported([&] { xAppendLString(&p, &three, &FxPairTI); }), "Append to string sort with upper size",
                "String is full. Component not appended");
    EXPECT_EQ(Slots(p), "(. 1, 2 .)");
    FxPair q = Pair({1});
    xAppendLString(&q, &three, &FxPairTI);
    EXPECT_EQ(Slots(q), "(. 1, 3 .)");
    i32* slot = nullptr;
    ExpectError(Reported([&] { slot = static_cast<i32*>(xIndexRepairLString(&q, 2, &FxPairTI)); }), nullptr, nullptr);
    // The address must be that of the slot inside q, so that writing through it changes the string
    // itself.
    EXPECT_EQ(slot, &q.Items[1]);
    ExpectError(Reported([&] { slot = static_cast<i32*>(xIndexRepairLString(&q, 3, &FxPairTI)); }),
                "Extract/Modify of string sort", "Index > string length. Index set to 1");
    ExpectError(Reported([&] { slot = static_cast<i32*>(xIndexRepairLString(&q, 0, &FxPairTI)); }),
                "Extract/Modify of string sort", "Index <= 0. Index set to 1");
    EXPECT_EQ(slot, &q.Items[0]);
    FxPair empty{};
    // Unlike the linked String, an empty LString gets no new component: slot 1 exists in the
    // struct anyway, so its address can be handed out while the length stays 0.
    ExpectError(Reported([&] { slot = static_cast<i32*>(xIndexRepairLString(&empty, 1, &FxPairTI)); }),
                "Extract/Modify of string sort", "String is empty. Index set to 1");
    EXPECT_EQ(slot, &empty.Items[0]);
    EXPECT_EQ(empty.Head.Length, 0);  // nothing is added
}

// ---------------------------------------------------------------------------
// Arrays.

const ArrayTypeInfo kThree = {{xTC_Array, 0, 12, nullptr, "Three", nullptr, nullptr}, &xTI_Integer, 3, &xTI_Integer, 1};

TEST(Array, IndexOutsideTheArrayIsReportedAndGoesToTheFirst) {
    i32 index = 0;
    ExpectError(Reported([&] { index = xCheckArrayIndex(3, &kThree); }), nullptr, nullptr);
    EXPECT_EQ(index, 3);
    // The frame is built here because this report has a heading of its own and does not fit
    // ExpectError. It names the sort Integer rather than the array type "Three", and the bad index
    // 4 is replaced by 1, the lower bound.
    const std::string printed = Reported([&] { index = xCheckArrayIndex(4, &kThree); });
    const std::string report = kErrorFrame + "\nError in SDL array index in sort Integer:\n  4 out of range\n";
    EXPECT_EQ(printed.substr(0, report.size()), report);
    EXPECT_EQ(index, 1);
}

TEST(GeneralArray, ExtractGivesOthersAndModifyAppendsAnElement) {
    FxTable table{};
    table.Others = 9;
    // The table is marked held, so the repeated Extract and Modify calls below leave it in place
    // and the test frees it at the end.
    table.Head.IsAssigned = 1;
    i32 two = 2;
    // Extract of an index without an element gives the address of Others itself and adds nothing
    // to the table.
    EXPECT_EQ(xExtractGArray(&table, &two, &FxTableTI), &table.Others);
    auto* value = static_cast<i32*>(xModifyGArray(&table, &two, &FxTableTI));
    EXPECT_EQ(*value, 9);  // a copy of "others"
    *value = 5;
    // A second Modify with the same index must find the element added before instead of appending
    // another one, so the address stays the same, and Extract now gives it too.
    EXPECT_EQ(xModifyGArray(&table, &two, &FxTableTI), value);
    EXPECT_EQ(xExtractGArray(&table, &two, &FxTableTI), value);
    // Others still reads 9 although 5 was written through the pointer, which shows that the new
    // element had a value of its own.
    EXPECT_EQ(Written(&table, &FxTableTI), "(: (others:9), (2:5) :)");
    xFreeValue(&table, &FxTableTI);
}

}  // namespace
