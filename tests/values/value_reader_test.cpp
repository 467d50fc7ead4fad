// Tests of the value reader: every sort, names, times, records and the end of a
// pushed text.
#include "runtime/values/value_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fixture_types.h"
#include "monitor/input/monitor_io.h"
#include "monitor/interpreter/monitor.h"
#include "monitor/state/state_file.h"
#include "print_capture.h"
#include "reader_fixture.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/own_data.h"
#include "runtime/values/predefined.h"
#include "runtime/values/value_writer.h"

namespace {

using testing::PrintToString;

// ---------------------------------------------------------------------------
// Sorts of the tests besides the shared fixtures.

constexpr u32 kHeap = xOF_HasHeap | xOF_GenericEqual | xOF_GenericAssign;

// The third field is the size in bytes and the name is the one shown in refusals, as in "Illegal
// ShortInt value".
const TypeInfo kShortInt = {xTC_ShortInt, 0, 2, nullptr, "ShortInt", nullptr, nullptr};
const TypeInfo kLongInt = {xTC_LongInt, 0, 4, nullptr, "LongInt", nullptr, nullptr};
const TypeInfo kUShort = {xTC_UnsignedShortInt, 0, 2, nullptr, "UnsignedShortInt", nullptr, nullptr};
const TypeInfo kUInt = {xTC_UnsignedInt, 0, 4, nullptr, "UnsignedInt", nullptr, nullptr};
const TypeInfo kULong = {xTC_UnsignedLongInt, 0, 4, nullptr, "UnsignedLongInt", nullptr, nullptr};
const TypeInfo kFloat = {xTC_Float, 0, 4, nullptr, "float", nullptr, nullptr};
const TypeInfo kEmpty = {xTC_EmptyType, 0, 4, nullptr, "Empty", nullptr, nullptr};
// The size of 4 bytes is the limit for a HEX value: five pairs of digits are refused as too long.
const TypeInfo kUserdef = {xTC_Userdef, 0, 4, nullptr, "Blob", nullptr, nullptr};
const TypeInfo kPointer = {xTC_Pointer, 0, sizeof(void*), nullptr, "Address", nullptr, nullptr};
// A bare character pointer, whose text has no prefix character in front, unlike Charstring.
const TypeInfo kPlainText = {xTC_PlainText, 0, sizeof(char*), nullptr, "text", nullptr, nullptr};

// Enumerations whose names share prefixes.
constexpr EnumLiteral kRggLiterals[] = {{0, "Red"}, {1, "Green"}, {2, "Grey"}};
// "R" fits one name, whereas "G" and "Gre" fit both Green and Grey. "Gree" is the shortest
// beginning that singles out Green.
const EnumTypeInfo kRgg = {{xTC_Enum, 0, 4, nullptr, "Shade", nullptr, nullptr}, nullptr, 3, kRggLiterals};
// "st" is a full name and also the beginning of the other two. It stands last here and first in
// the next table, so the lookup cannot depend on meeting the exact name early.
constexpr EnumLiteral kStartLiterals[] = {{0, "start"}, {1, "stop"}, {2, "st"}};
constexpr EnumLiteral kStFirstLiterals[] = {{0, "st"}, {1, "start"}, {2, "stop"}};

// A union whose tag sort has one literal more than it has components.
constexpr EnumLiteral kTagLiterals[] = {{0, "red"}, {1, "green"}, {2, "blue"}};
const EnumTypeInfo kTag = {{xTC_Enum, 0, 4, nullptr, "Color", nullptr, nullptr}, nullptr, 3, kTagLiterals};
struct TwoInts {
    u32 Tag;
    i32 Value;
};
const UnionComponent kTwoIntsComponents[] = {{&xTI_Integer, "red"}, {&xTI_Integer, "green"}};
// The tag sort has three literals but the union has two components. "blue" is therefore a readable
// tag with the value 2 and no component behind it, which the reader has to refuse.
const UnionTypeInfo kTwoInts = {{xTC_Union, 0, sizeof(TwoInts), nullptr, "Paint", nullptr, nullptr},
                                kTwoIntsComponents,
                                2,
                                offsetof(TwoInts, Value),
                                4,
                                &kTag};

// A struct with components named start, stop and st.
struct Steps {
    i32 Start;
    i32 Stop;
    i32 St;
};
const ComponentInfo kStepsComponents[] = {{&xTI_Integer, "start", offsetof(Steps, Start), nullptr},
                                          {&xTI_Integer, "stop", offsetof(Steps, Stop), nullptr},
                                          {&xTI_Integer, "st", offsetof(Steps, St), nullptr}};
// The names repeat the prefix problem of the enumerations for component names: "st" is exact,
// "sto" is unique and "s" fits all three.
const StructTypeInfo kSteps = {{xTC_Struct, 0, sizeof(Steps), nullptr, "Steps", nullptr, nullptr}, kStepsComponents, 3};

// PowerSet of 1..10, String of Integer, Array (1:3) of Integer, ComBuf of 2 Integers.
const PowerSetTypeInfo kSmallSet = {{xTC_PowerSet, 0, 4, nullptr, "Small", nullptr, nullptr}, &xTI_Integer, 10, 1};
// Link comes first, as in the other element types, so that a list pointer and an element pointer
// are the same address.
struct IntElement {
    ListElement Link;
    i32 Value;
};
const ListTypeInfo kInts = {{xTC_String, kHeap | xOF_NonZeroInit, sizeof(ListRec), nullptr, "Ints", nullptr, nullptr},
                            &xTI_Integer,
                            sizeof(IntElement),
                            offsetof(IntElement, Value)};
struct Three {
    i32 Items[3];
};
// The last field is the lower bound, so with three elements the legal indexes are 1 to 3, and
// index 4 is out of range.
const ArrayTypeInfo kThree = {
    {xTC_Array, 0, sizeof(Three), nullptr, "Three", nullptr, nullptr}, &xTI_Integer, 3, &xTI_Integer, 1};
// The value is a pointer to a separate block, hence the size of a pointer and not of two integers.
const ArrayTypeInfo kBuffer = {
    {xTC_ComBuf, 0, sizeof(void*), nullptr, "Buffer", nullptr, nullptr}, &xTI_Integer, 2, &xTI_Integer, 1};

// References: two Refs of Integer, a Ref of Integer and one of Charstring,
// two Owns of Integer.
const RefTypeInfo kTextRef = {{xTC_Ref, 0, sizeof(char**), nullptr, "TextRef", nullptr, nullptr}, &xTI_Charstring};
const RefTypeInfo kIntOwn = {{xTC_Own, kHeap, sizeof(i32*), nullptr, "IntOwn", nullptr, nullptr}, &xTI_Integer};
// Two untyped references, laid out once for the three pair sorts below, which differ in what the
// members point to.
struct Pair {
    void* First;
    void* Second;
};
const ComponentInfo kRefPairComponents[] = {{&FxIntRefTI, "first", offsetof(Pair, First), nullptr},
                                            {&FxIntRefTI, "second", offsetof(Pair, Second), nullptr}};
// Has no flags and does not own its targets, so the tests release them with xFree, and a target
// shared by both members only once.
const StructTypeInfo kRefPair = {
    {xTC_Struct, 0, sizeof(Pair), nullptr, "RefPair", nullptr, nullptr}, kRefPairComponents, 2};
const ComponentInfo kMixedPairComponents[] = {{&FxIntRefTI, "first", offsetof(Pair, First), nullptr},
                                              {&kTextRef, "second", offsetof(Pair, Second), nullptr}};
// The members refer to different sorts, Integer and Charstring, so a target made for the first
// must not be shared by the second.
const StructTypeInfo kMixedPair = {
    {xTC_Struct, 0, sizeof(Pair), nullptr, "MixedPair", nullptr, nullptr}, kMixedPairComponents, 2};
const ComponentInfo kOwnPairComponents[] = {{&kIntOwn, "first", offsetof(Pair, First), nullptr},
                                            {&kIntOwn, "second", offsetof(Pair, Second), nullptr}};
// Marked with kHeap because the pair owns its targets; TestValue frees both, which works only if
// they are separate blocks.
const StructTypeInfo kOwnPair = {
    {xTC_Struct, kHeap, sizeof(Pair), nullptr, "OwnPair", nullptr, nullptr}, kOwnPairComponents, 2};

// A sort with a read operation of its own, a Syntype of it and one of Integer.
int ReadSeven(void* value) {
    *static_cast<i32*>(value) = 7;
    // Reports success without taking anything from the line, which lets the test see that the
    // input stays unread.
    return 1;
}
// The fifth slot is the sort's own read operation.
const TypeInfoOps kSevenOps = {nullptr, nullptr, nullptr, nullptr, ReadSeven};
const TypeInfo kSevenSort = {xTC_Integer, 0, 4, &kSevenOps, "Seven", nullptr, nullptr};
// Has no operations itself, so ReadSeven can be reached only by following the parent.
const ParentTypeInfo kSevenSyntype = {{xTC_Syntype, 0, 4, nullptr, "SevenRange", nullptr, nullptr}, &kSevenSort};
const ParentTypeInfo kIntSyntype = {{xTC_Syntype, 0, 4, nullptr, "Digit", nullptr, nullptr}, &xTI_Integer};

// Turns the name of a case into the suffix of its test. The names must be unique within an
// instantiation and consist of letters, digits and underscores.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// ---------------------------------------------------------------------------
// One value read from the command line: the result, what it printed and the
// value written back in the SDL form.

struct ReadCase {
    const char* name;
    const TypeInfo* type;
    const char* input;
    const char* written;  // NULL: the read is refused
    // The complete output of the read, including prompts; an empty text demands silence.
    const char* printed;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << "{" << c.type->Name << " " << PrintToString(c.input) << " -> " << PrintToString(c.written) << ", printed "
         << PrintToString(c.printed) << "}";
}

class ReadValue : public ReaderTest, public testing::WithParamInterface<ReadCase> {};

// A successful read is judged by writing the value back, so the expected text is the writer's form
// and not the input: "+5" comes back as "5". After a refusal the value itself is not looked at.
TEST_P(ReadValue, ReadsOrRefusesWithItsMessage) {
    const ReadCase& c = GetParam();
    TestValue value(c.type);
    const ReadOutcome outcome = Read(c.input, value.get(), c.type);
    EXPECT_EQ(outcome.Printed, c.printed);
    EXPECT_EQ(outcome.Result, c.written != nullptr ? 1 : 0);
    if (c.written != nullptr) {
        EXPECT_EQ(Written(value.get(), c.type), c.written);
    }
}

// Some results need working out. The mantissa -12345 with base 10 and exponent -2 is -123.45, and
// { 5, 2, 3 } is 5 * 2 * 2 * 2 = 40. 2147483648 is one more than a 32-bit integer holds. 'A'H
// gives the four bits 1010, and the odd 'ABC'H is filled up with a zero digit to ABC0. An Integer
// takes the longest valid beginning, so "5x" gives 5 and "0x10" gives 0. In a quoted text a
// doubled quote stands for one quote.
INSTANTIATE_TEST_SUITE_P(
    Scalars, ReadValue,
    testing::Values(
        ReadCase{"IntegerMinus", &xTI_Integer, "-5", "-5", ""}, ReadCase{"IntegerPlus", &xTI_Integer, "+5", "5", ""},
        ReadCase{"IntegerLongestPrefix", &xTI_Integer, "5x", "5", ""},
        ReadCase{"IntegerLetterFirst", &xTI_Integer, "x5", nullptr, "Illegal Integer value\n"},
        ReadCase{"IntegerBeyondRange", &xTI_Integer, "2147483648", nullptr, "Illegal Integer value\n"},
        ReadCase{"IntegerDecimalStopsAtX", &xTI_Integer, "0x10", "0", ""},
        ReadCase{"IntegerSymbol", &xTI_Integer, "(", nullptr, "Illegal Integer value\n"},
        ReadCase{"NaturalNegative", &xTI_Natural, "-3", nullptr, "Illegal Natural value\n"},
        ReadCase{"NaturalZero", &xTI_Natural, "0", "0", ""},
        ReadCase{"RealAsn1Form", &xTI_Real, "{mantissa -12345, base 10, exponent -2}", "-123.4500", ""},
        ReadCase{"RealAsn1WordsLeftOut", &xTI_Real, "{ 5, 2, 3 }", "40.0000", ""},
        ReadCase{"RealAsn1BadBase", &xTI_Real, "{mantissa 1, base 16, exponent 0}", nullptr,
                 "Illegal syntax, word base or 2 or 10 expected.\n"},
        ReadCase{"RealAsn1BadMantissa", &xTI_Real, "{ x }", nullptr,
                 "Illegal syntax, word mantissa or integer value expected.\n"},
        ReadCase{"RealAsn1BadExponent", &xTI_Real, "{ 1, 10, e }", nullptr,
                 "Illegal syntax, word exponent or integer value expected.\n"},
        ReadCase{"RealDecimal", &xTI_Real, "1.5", "1.5000", ""},
        ReadCase{"RealMinus", &xTI_Real, "-2.25", "-2.2500", ""},
        ReadCase{"RealNoNumber", &xTI_Real, "abc", nullptr, "Illegal Real value\n"},
        ReadCase{"BooleanT", &xTI_Boolean, "t", "true", ""}, ReadCase{"BooleanTrue", &xTI_Boolean, "True", "true", ""},
        ReadCase{"BooleanFALSE", &xTI_Boolean, "FALSE", "false", ""},
        ReadCase{"BooleanF", &xTI_Boolean, "f", "false", ""},
        ReadCase{"BooleanYes", &xTI_Boolean, "yes", nullptr, "Illegal Boolean value\n"},
        ReadCase{"CharacterName", &xTI_Character, "a", "'a'", ""},
        ReadCase{"CharacterQuoted", &xTI_Character, "'a'", "'a'", ""},
        ReadCase{"CharacterDoubleQuoted", &xTI_Character, "\"a\"", "'a'", ""},
        ReadCase{"CharacterQuote", &xTI_Character, "''''", "''''", ""},
        ReadCase{"CharacterLF", &xTI_Character, "LF", "LF", ""},
        ReadCase{"CharacterDEL", &xTI_Character, "DEL", "DEL", ""},
        ReadCase{"CharacterE_NUL", &xTI_Character, "E_NUL", "E_NUL", ""},
        ReadCase{"CharacterE_IS1", &xTI_Character, "E_IS1", "E_IS1", ""},
        ReadCase{"CharacterLowerCaseName", &xTI_Character, "lf", nullptr, "Illegal character value\n"},
        ReadCase{"CharacterOpenBracket", &xTI_Character, "[", nullptr, "Illegal character value\n"},
        ReadCase{"CharacterCloseBracket", &xTI_Character, "]", "']'", ""},
        ReadCase{"CharstringControl", &xTI_Charstring, "'a'LF'b'", "'a'LF'b'", ""},
        ReadCase{"CharstringDoubledQuote", &xTI_Charstring, "'it''s'", "'it''s'", ""},
        ReadCase{"CharstringDoubleQuotes", &xTI_Charstring, "\"it's\"", "'it''s'", ""},
        ReadCase{"CharstringEmpty", &xTI_Charstring, "''", "''", ""},
        ReadCase{"CharstringBadControl", &xTI_Charstring, "'a'XYZ'b'", nullptr,
                 "Illegal unprintable character in charstring\n"},
        ReadCase{"CharstringNoQuote", &xTI_Charstring, "abc", nullptr, "Charstring value should start with ' or \"\n"},
        ReadCase{"BitStringBits", &xTI_Bit_string, "'1010'B", "'1010'B", ""},
        ReadCase{"BitStringHex", &xTI_Bit_string, "'A'H", "'1010'B", ""},
        ReadCase{"BitStringEmpty", &xTI_Bit_string, "''B", "''B", ""},
        ReadCase{"BitStringBadBit", &xTI_Bit_string, "'12'B", nullptr,
                 "Only 0 and 1 allowed in Bit_String value with ''B format\n"},
        ReadCase{"BitStringBadHex", &xTI_Bit_string, "'1G'H", nullptr,
                 "Only 0-9, A-F allowed in Bit_String value with ''H format\n"},
        ReadCase{"BitStringNoLetter", &xTI_Bit_string, "'101'", nullptr, "Bit_String value should end with B or H\n"},
        ReadCase{"BitStringNoQuote", &xTI_Bit_string, "101", nullptr, "Bit_String value should be enclosed in '\n"},
        ReadCase{"OctetStringOdd", &xTI_Octet_string, "'ABC'H", "'ABC0'H", ""},
        ReadCase{"OctetStringO", &xTI_Octet_string, "'0a'O", "'0A'H", ""},
        ReadCase{"OctetStringBadLetter", &xTI_Octet_string, "'AB'X", nullptr, "Octet_String value should end with H\n"},
        ReadCase{"OctetStringBadDigit", &xTI_Octet_string, "'AG'H", nullptr,
                 "Octet_String value should consist of HEX values: 0-9, A-F\n"},
        ReadCase{"OctetStringNoQuote", &xTI_Octet_string, "AB", nullptr,
                 "Octet_String value should be enclosed in '\n"},
        ReadCase{"BitLiteral", &xTI_Bit, "'1'B", "1", ""},
        ReadCase{"BitLiteralTooLong", &xTI_Bit, "'10'B", nullptr, "Bit length should be 1\n"},
        ReadCase{"BitLiteralBadBit", &xTI_Bit, "'2'B", nullptr, "Bit value should should be '0' or '1'\n"},
        ReadCase{"BitLiteralBadLetter", &xTI_Bit, "'1'X", nullptr, "Bit value should end with 'B'\n"},
        ReadCase{"BitNumber", &xTI_Bit, "0", "0", ""},
        ReadCase{"BitBadNumber", &xTI_Bit, "2", nullptr, "Bit value should be 0 or 1\n"},
        ReadCase{"OctetLiteral", &xTI_Octet, "'0A'H", "0A", ""},
        ReadCase{"OctetLiteralO", &xTI_Octet, "'0a'o", "0A", ""},
        ReadCase{"OctetLiteralTooLong", &xTI_Octet, "'0AB'H", nullptr, "Octet length should be 2\n"},
        ReadCase{"OctetLiteralBadDigit", &xTI_Octet, "'0G'H", nullptr,
                 "Octet value should consist of HEX values: 0-9, A-F\n"},
        ReadCase{"OctetLiteralBadLetter", &xTI_Octet, "'0A'X", nullptr, "Octet value should end with 'H'\n"},
        ReadCase{"OctetOneDigit", &xTI_Octet, "F", "0F", ""}, ReadCase{"OctetTwoDigits", &xTI_Octet, "ab", "AB", ""},
        ReadCase{"OctetThreeDigits", &xTI_Octet, "abc", nullptr, "Illegal Octet value. It should be two HEX values.\n"},
        ReadCase{"NullKeyword", &xTI_NULL, "NULL", "Null", ""},
        ReadCase{"NullNumber", &xTI_NULL, "0", nullptr, "Illegal Null value. Null is the only legal value.\n"},
        ReadCase{"ObjectIdentifierSdl", &xTI_Object_identifier, "(. 1, 2, 3 .)", "(. 1, 2, 3 .)", ""},
        ReadCase{"ObjectIdentifierAsn1", &xTI_Object_identifier, "{ 1 2 3 }", "(. 1, 2, 3 .)", ""},
        ReadCase{"ShortIntLowest", &kShortInt, "-32768", "-32768", ""},
        ReadCase{"ShortIntBeyond", &kShortInt, "32768", nullptr, "Illegal ShortInt value\n"},
        ReadCase{"LongIntLowest", &kLongInt, "-2147483648", "-2147483648", ""},
        ReadCase{"UnsignedShortPlus", &kUShort, "+7", "7", ""},
        ReadCase{"UnsignedShortMinus", &kUShort, "-1", nullptr, "Illegal UnsignedShortInt value\n"},
        ReadCase{"UnsignedIntHighest", &kUInt, "4294967295", "4294967295", ""},
        ReadCase{"UnsignedLongNoNumber", &kULong, "x", nullptr, "Illegal UnsignedLongInt value\n"},
        ReadCase{"Float", &kFloat, "1.5", "1.5000", ""}, ReadCase{"EmptyTypeSdl", &kEmpty, "(. .)", "(. .)", ""},
        ReadCase{"EmptyTypeAsn1", &kEmpty, "{ }", "(. .)", ""},
        ReadCase{"EmptyTypeBadStart", &kEmpty, "( )", nullptr, "Illegal EmptyType value\n"},
        ReadCase{"EmptyTypeBadEnd", &kEmpty, "{ x }", nullptr, "Illegal EmptyType value\n"},
        ReadCase{"HexTooLong", &kUserdef, "HEX(0a0b0c0d0e)", nullptr, "HEX string too long\n"},
        ReadCase{"HexBadDigit", &kUserdef, "HEX(0g)", nullptr, "Illegal character (g) in HEX string\n"},
        ReadCase{"HexOddDigits", &kUserdef, "HEX(0a0)", nullptr, "Odd number of digits in HEX string\n"},
        ReadCase{"HexNoDigits", &kUserdef, "HEX()", nullptr, "Illegal start of HEX string\n"}),
    CaseName<ReadCase>);

// Rows differ in what they accept silently. The array closed after two elements succeeds, sets the
// third to 0 and says so. An empty slot in a string gives an element 0. With others 0 and (2: 5)
// the array becomes 0, 5, 0, whereas a general array keeps the pair and its others value apart.
// Sets drop the second 3, bags count it instead. A nested failure prints two messages, first that
// of the component and then that of the construct around it.
INSTANTIATE_TEST_SUITE_P(
    Constructed, ReadValue,
    testing::Values(
        ReadCase{"EnumFullName", &kRgg, "Red", "Red", ""}, ReadCase{"EnumPrefix", &kRgg, "R", "Red", ""},
        ReadCase{"EnumAmbiguous", &kRgg, "G", nullptr, "Name was ambiguous\n"},
        ReadCase{"EnumCaseSensitive", &kRgg, "red", nullptr, "Name was not found\n"},
        ReadCase{"EnumDefault", &kRgg, "-", nullptr, "Default name not allowed\n"},
        ReadCase{"EnumHelp", &kRgg, "? ignored\nGrey", "Grey", "Red Green Grey : "},
        ReadCase{"ChoicePresentIsAnEnumeration", &FxAnswerPresentTI, "name", "name", ""},
        ReadCase{"UnionSdl", &FxItemTI, "(. Text, 'ab' .)", "(. Text, 'ab' .)", ""},
        ReadCase{"UnionAsn1", &FxItemTI, "Number : 5", "(. Number, 5 .)", ""},
        ReadCase{"UnionTagOutOfTable", &kTwoInts, "(. blue, 5 .)", nullptr, "Error: tag value out of range!\n"},
        ReadCase{"ChoiceColon", &FxAnswerTI, "name : 'x'", "name : 'x'", ""},
        ReadCase{"ChoiceBlank", &FxAnswerTI, "name 'x'", "name : 'x'", ""},
        ReadCase{"ChoiceComma", &FxAnswerTI, "flag, true", "flag : true", ""},
        ReadCase{"ChoicePrefix", &FxAnswerTI, "fl true", "flag : true", ""},
        ReadCase{"ChoiceCaseSensitive", &FxAnswerTI, "Flag true", nullptr, "Name was not found\n"},
        ReadCase{"ChoiceHelp", &FxAnswerTI, "? ignored\nflag true", "flag : true", "Present (Answerpresent) : "},
        ReadCase{"BitPowerSetMembers", &kSmallSet, "[ 1, 10 ]", "[ 1, 10 ]", ""},
        ReadCase{"BitPowerSetEmpty", &kSmallSet, "[ ]", "[  ]", ""},
        ReadCase{"BitPowerSetBelow", &kSmallSet, "[ 0 ]", nullptr, "Powerset value smaller than minimum.\n"},
        ReadCase{"BitPowerSetAbove", &kSmallSet, "[ 11 ]", nullptr, "Powerset value too large.\n"},
        ReadCase{"BitPowerSetOfLiterals", &FxColorSetTI, "[ Blue, Red ]", "[ Red, Blue ]", ""},
        ReadCase{"ListPowerSetDropsDuplicates", &FxIntSetTI, "[ 3, 1, 3 ]", "[ 3, 1 ]", ""},
        ReadCase{"StringWrongEnd", &kInts, "(. 1, 2 :)", nullptr, "Wrong end token\n"},
        ReadCase{"StringBraces", &kInts, "{ 1, 2 }", "(. 1, 2 .)", ""},
        ReadCase{"StringColons", &kInts, "(: 1, 2 :)", "(. 1, 2 .)", ""},
        ReadCase{"StringEmptyElement", &kInts, "(. 1, , 3 .)", "(. 1, 0, 3 .)", ""},
        ReadCase{"StringWithoutOpening", &kInts, "1, 2 .)", "(. 1, 2 .)", ""},
        ReadCase{"StringEmpty", &kInts, "{ }", "(.  .)", ""},
        ReadCase{"StringOfTexts", &FxWordsTI, "(. 'a', 'b' .)", "(. 'a', 'b' .)", ""},
        ReadCase{"BagCounts", &FxBagTI, "{ 5:3, 7 }", "{ 5:3, 7 }", ""},
        ReadCase{"BagRepeated", &FxBagTI, "[ 5, 5 ]", "{ 5:2 }", ""},
        ReadCase{"BagZeroCount", &FxBagTI, "{ 5:0 }", nullptr, "Illegal syntax for number of items"},
        ReadCase{"LStringFull", &FxPairTI, "(: 1, 2 :)", "(. 1, 2 .)", ""},
        ReadCase{"LStringShort", &FxPairTI, "(. 1 .)", "(. 1 .)", ""},
        ReadCase{"ArrayClosedEarly", &kThree, "(: 1, 2 :)", "(: 1, 2, 0 :)", "Rest of array is set to NULL\n"},
        ReadCase{"ArrayPositional", &kThree, "{ 1, 2, 3 }", "(: 1, 2, 3 :)", ""},
        ReadCase{"ArrayOthers", &kThree, "(: (others: 0), (2: 5) :)", "(: 0, 5, 0 :)", ""},
        ReadCase{"ArrayOthersOnly", &kThree, "(: (others: 7) :)", "(: 7, 7, 7 :)", ""},
        ReadCase{"ArrayOthersOutOfRange", &kThree, "(: (others: 0), (4: 5) :)", nullptr, "Array index out of range\n"},
        ReadCase{"ArrayOthersBadIndex", &kThree, "(: (others: 0), (x: 5) :)", nullptr,
                 "Illegal Integer value\nIllegal index value\n"},
        ReadCase{"ArrayOthersOfTexts", &FxTextsTI, "(: (others: 'a'), (2: 'b') :)", "(: 'a', 'b', 'a' :)", ""},
        ReadCase{"GArrayOthers", &FxTableTI, "(: (others: 0), (2: 5) :)", "(: (others:0), (2:5) :)", ""},
        ReadCase{"GArrayOthersOnly", &FxTableTI, "{ (others: 1) }", "(: (others:1) :)", ""},
        ReadCase{"GArrayWithoutOthers", &FxTableTI, "(: (2: 5) :)", nullptr, "others expected\n"},
        ReadCase{"GArrayBadComponent", &FxTableTI, "(: (others: x) :)", nullptr,
                 "Illegal Integer value\nIllegal component value\n"}),
    CaseName<ReadCase>);

// ---------------------------------------------------------------------------
// Name lookup.

struct LookupCase {
    const char* name;
    const EnumLiteral* literals;
    const char* word;
    // Position of the name in the table, or one of the two special indexes for an unknown and an
    // ambiguous word.
    int index;
};

void PrintTo(const LookupCase& c, std::ostream* out) {
    *out << "{" << PrintToString(c.word) << " -> " << c.index << "}";
}

class NameLookup : public testing::TestWithParam<LookupCase> {};

// The count passed is a fixed 3, so each table used by a case must have at least three literals.
TEST_P(NameLookup, ExactNameWinsElseTheOnlyNameBeginningWithTheWord) {
    const LookupCase& c = GetParam();
    EXPECT_EQ(xFindNamePrefix(c.word, c.literals, 3), c.index);
}

// The exact "st" is found at index 2 in one table and 0 in the other, although two more names
// begin with it. "s" has no exact match and three candidates, "sto" has one. Letter case counts
// here, in contrast to component names.
INSTANTIATE_TEST_SUITE_P(All, NameLookup,
                         testing::Values(LookupCase{"Full", kRggLiterals, "Red", 0},
                                         LookupCase{"Prefix", kRggLiterals, "R", 0},
                                         LookupCase{"TwoBeginWithG", kRggLiterals, "G", xNameAmbiguousIndex},
                                         LookupCase{"TwoBeginWithGre", kRggLiterals, "Gre", xNameAmbiguousIndex},
                                         LookupCase{"LongerPrefix", kRggLiterals, "Gree", 1},
                                         LookupCase{"CaseMatters", kRggLiterals, "red", xNameNotFoundIndex},
                                         LookupCase{"ExactStandsLast", kStartLiterals, "st", 2},
                                         LookupCase{"ExactStandsFirst", kStFirstLiterals, "st", 0},
                                         LookupCase{"Ambiguous", kStartLiterals, "s", xNameAmbiguousIndex},
                                         LookupCase{"Unique", kStartLiterals, "sto", 1}),
                         CaseName<LookupCase>);

struct CaseCompareCase {
    const char* name;
    const char* a;
    const char* b;
    // The greatest number of characters compared; the texts may end sooner.
    size_t n;
    int result;
};

void PrintTo(const CaseCompareCase& c, std::ostream* out) {
    *out << "{" << PrintToString(c.a) << " vs " << PrintToString(c.b) << " in " << c.n << " -> " << c.result << "}";
}

class CaseCompare : public testing::TestWithParam<CaseCompareCase> {};

// The sign is compared exactly, so the function must return -1, 0 or 1 and not just a negative or
// positive difference.
TEST_P(CaseCompare, FoldsOnlyTheLettersAToZ) {
    const CaseCompareCase& c = GetParam();
    EXPECT_EQ(xStrNCaseEqual(c.a, c.b, c.n), c.result);
}

// "[" and "{" lie 32 apart in ASCII, just like "A" and "a", so folding by that bit without testing
// for a letter would make them equal. With a limit of 8, "Ab" and "aB" are equal because both end
// after two characters. A text that ends first is the smaller one.
INSTANTIATE_TEST_SUITE_P(All, CaseCompare,
                         testing::Values(CaseCompareCase{"FoldedEqual", "abc", "ABC", 3, 0},
                                         CaseCompareCase{"PrefixOnly", "abcd", "ABCX", 3, 0},
                                         CaseCompareCase{"Greater", "abd", "ABC", 3, 1},
                                         CaseCompareCase{"Less", "abb", "abc", 3, -1},
                                         CaseCompareCase{"BracketsNotFolded", "[", "{", 1, -1},
                                         CaseCompareCase{"BothEndEarly", "Ab", "aB", 8, 0},
                                         CaseCompareCase{"ShorterText", "ab", "abc", 3, -1}),
                         CaseName<CaseCompareCase>);

// ---------------------------------------------------------------------------
// Integers in the hex and oct input modes, times, HEX.

TEST_F(ReaderTest, IntegerReadFormatIAcceptsHexAndOctalPrefixes) {
    // With "%i" the base comes from the prefix, as in scanf: 0x10 is 16, 010 is octal 8, and a
    // sign may come before the prefix. In the mode used by the table above, "0x10" stops after the
    // 0.
    WriterModes.IntegerReadFormat = "%i";
    TestValue value(&xTI_Integer);
    EXPECT_EQ(Read("0x10", value.get(), &xTI_Integer).Result, 1);
    EXPECT_EQ(value.as<i32>(), 16);
    EXPECT_EQ(Read("010", value.get(), &xTI_Integer).Result, 1);
    EXPECT_EQ(value.as<i32>(), 8);
    EXPECT_EQ(Read("-0x10", value.get(), &xTI_Integer).Result, 1);
    EXPECT_EQ(value.as<i32>(), -16);
}

struct TimeCase {
    const char* name;
    const TypeInfo* type;
    const char* input;
    int result;
    // Looked at only when result is 1; refused cases leave it empty.
    SdlTime expected;
    const char* printed;
};

void PrintTo(const TimeCase& c, std::ostream* out) {
    *out << "{" << c.type->Name << " " << PrintToString(c.input) << " -> " << c.result << " (" << c.expected.Seconds
         << ", " << c.expected.NanoSeconds << "), printed " << PrintToString(c.printed) << "}";
}

class ReadTime : public ReaderTest, public testing::WithParamInterface<TimeCase> {};

// The clock is set to 10 seconds so that "+2.5" gives 12.5 and "-2.5" gives 7.5. The value starts
// as 99, 99, which none of the cases produces, so a refused read that wrote something would show.
TEST_P(ReadTime, ASignCountsFromNowForTimesOnly) {
    const TimeCase& c = GetParam();
    MonitorRun.MonitorNow = {10, 0};
    SdlTime value = {99, 99};
    const ReadOutcome outcome = Read(c.input, &value, c.type);
    EXPECT_EQ(outcome.Result, c.result);
    EXPECT_EQ(outcome.Printed, c.printed);
    const SdlTime expected = c.result ? c.expected : SdlTime{99, 99};  // changed only on success
    EXPECT_EQ(value.Seconds, expected.Seconds);
    EXPECT_EQ(value.NanoSeconds, expected.NanoSeconds);
}

// Seconds and nanoseconds carry the same sign: -1.5 is {-1, -500000000}, and for -0.25 the sign is
// found in the nanoseconds alone. The tenth decimal of 1.1234567891 is cut off. 2147483647 fits as
// an absolute time, but counted from 10 it overflows. A sign before a Duration is just its sign
// and does not refer to the clock.
INSTANTIATE_TEST_SUITE_P(
    All, ReadTime,
    testing::Values(TimeCase{"Absolute", &xTI_Time, "2.5", 1, {2, 500000000}, ""},
                    TimeCase{"PlusFromNow", &xTI_Time, "+2.5", 1, {12, 500000000}, ""},
                    TimeCase{"MinusFromNow", &xTI_Time, "-2.5", 1, {7, 500000000}, ""},
                    TimeCase{"NineDecimals", &xTI_Time, "1.1234567891", 1, {1, 123456789}, ""},
                    TimeCase{"OnlyDecimals", &xTI_Time, "0.5", 1, {0, 500000000}, ""},
                    TimeCase{"Overflow", &xTI_Time, "2147483648", 0, {}, "Integer overflow\n"},
                    TimeCase{"LargestSeconds", &xTI_Time, "2147483647", 1, {2147483647, 0}, ""},
                    TimeCase{"RelativeBeyondLargest", &xTI_Time, "+2147483647", 0, {}, "Integer overflow\n"},
                    TimeCase{"NoDigits", &xTI_Time, "abc", 0, {}, "Illegal syntax\n"},
                    TimeCase{"NoName", &xTI_Time, "(", 0, {}, "Illegal syntax\n"},
                    TimeCase{"NegativeDuration", &xTI_Duration, "-1.5", 1, {-1, -500000000}, ""},
                    TimeCase{"NegativeFraction", &xTI_Duration, "-0.25", 1, {0, -250000000}, ""},
                    TimeCase{"PlusDuration", &xTI_Duration, "+1.5", 1, {1, 500000000}, ""}),
    CaseName<TimeCase>);

// xReadTimeLiteral takes its text straight from the command line and is given no sort, yet treats
// the sign as for a Time: 100 - 30 = 70.
TEST_F(ReaderTest, TimeLiteralOfTimeArgumentsCountsFromNow) {
    MonitorRun.MonitorNow = {100, 0};
    xSetCommandLine("-30\n");
    SdlTime t{};
    EXPECT_EQ(xReadTimeLiteral(&t), 1);
    EXPECT_EQ(t.Seconds, 70);
}

// Two pairs of digits fill bytes 0 and 1 and leave 3 and 4 behind them, so a short HEX text is
// accepted for this sort. Reading stops right after the bracket, with the blank still unread.
TEST_F(ReaderTest, HexFillsTheLeadingBytesAndKeepsTheOthers) {
    unsigned char blob[4] = {1, 2, 3, 4};
    const ReadOutcome outcome = Read("HEX(0a0b) rest", blob, &kUserdef);
    EXPECT_EQ(outcome.Result, 1);
    EXPECT_EQ(outcome.Rest, " rest");
    EXPECT_EQ(blob[0], 0x0a);
    EXPECT_EQ(blob[1], 0x0b);
    EXPECT_EQ(blob[2], 3);
    EXPECT_EQ(blob[3], 4);
}

// A reference cannot be filled in part, since one new byte among old ones would form an arbitrary
// address. The leading line break leaves the first line empty, which brings up the prompt; the
// answer is the second line.
TEST_F(ReaderTest, ReferenceInHexMustGiveTheWholeAddress) {
    void* ref = nullptr;
    const ReadOutcome outcome = Read("\nHEX(0a)", &ref, &FxIntRefTI);
    EXPECT_EQ(outcome.Result, 0);
    EXPECT_EQ(outcome.Printed, " (IntRef in HEX) : HEX string too short\n");
}

// The Syntype has no read operation, so the one of its parent is used. It gives 7 and leaves "5
// left" untouched. The second Syntype ends at Integer, and its prompt names that sort instead of
// "Digit".
TEST_F(ReaderTest, UserReadOperationWinsAlongTheSyntypeChain) {
    i32 value = 0;
    const ReadOutcome outcome = Read("5 left", &value, &kSevenSyntype);
    EXPECT_EQ(outcome.Result, 1);
    EXPECT_EQ(outcome.Rest, "5 left");
    EXPECT_EQ(value, 7);
    EXPECT_EQ(Read("\n5", &value, &kIntSyntype).Printed, " (integer) : ");
    EXPECT_EQ(value, 5);
}

// ---------------------------------------------------------------------------
// Prompts, "??" and the results of a component read.

TEST_F(ReaderTest, PromptIsShownOnlyWhenTheValueIsNotOnTheLine) {
    TestValue value(&xTI_Integer);
    EXPECT_EQ(Read("7", value.get(), &xTI_Integer).Printed, "");
    // The line break ends the command line before a value is found, so the reader asks, and 7 is
    // taken as the answer.
    const ReadOutcome outcome = Read("\n7", value.get(), &xTI_Integer);
    EXPECT_EQ(outcome.Printed, " (integer) : ");
    EXPECT_EQ(value.as<i32>(), 7);
}

TEST_F(ReaderTest, QuestionMarkShowsThePromptAgainAndDropsTheLine) {
    TestValue value(&xTI_Integer);
    // The first prompt comes from the empty line and the second from the question mark. The 5
    // behind it is dropped with its line, so the value is the 8 of the next one.
    const ReadOutcome outcome = Read("\n? 5\n8", value.get(), &xTI_Integer);
    EXPECT_EQ(outcome.Printed, " (integer) :  (integer) : ");
    EXPECT_EQ(value.as<i32>(), 8);
}

TEST_F(ReaderTest, BitLiteralIsTakenFromTheLineButNotAtThePrompt) {
    TestValue value(&xTI_Bit);
    EXPECT_EQ(Read("'1'B", value.get(), &xTI_Bit).Result, 1);
    // The same literal as before, but given as the answer to the prompt. There the reader expects
    // a plain 0 or 1.
    const ReadOutcome outcome = Read("\n'1'B", value.get(), &xTI_Bit);
    EXPECT_EQ(outcome.Result, 0);
    EXPECT_EQ(outcome.Printed, " (bit) : Bit value should be 0 or 1\n");
}

TEST_F(ReaderTest, CommandFileLineAnswersWithoutPrompt) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fputs("42\n", file);
    // The file was just written, so its position is at the end; without going back the reader
    // would find nothing.
    std::rewind(file);
    xPushIncludeFile(file, {});
    TestValue value(&xTI_Integer);
    const ReadOutcome outcome = Read("", value.get(), &xTI_Integer);
    EXPECT_EQ(outcome.Result, 1);
    EXPECT_EQ(outcome.Printed, "42\n");  // the line is echoed, no prompt
    EXPECT_EQ(value.as<i32>(), 42);
    // Drops the pushed file, so that it is not left as a source of input for later reads.
    xAbandonIncludeFiles();
}

TEST_F(ReaderTest, EndOfPushedTextIsRefusedWithoutPrompt) {
    TestValue value(&xTI_Integer);
    // A pushed text has no further line to wait for. Its end is treated as a value that cannot be
    // read, and no prompt is printed.
    const ReadOutcome outcome = ReadPushed("\n", value.get(), &xTI_Integer);
    EXPECT_EQ(outcome.Result, 0);
    EXPECT_EQ(outcome.Printed, "Illegal Integer value\n");
}

TEST_F(ReaderTest, DoubleQuestionMarkShowsThePresentContents) {
    i32 value = 7;
    xSetCommandLine("?? 8\n");
    PrintCapture capture;
    EXPECT_EQ(xPromptAssignValue(&xTI_Integer, " x (Integer) : ", &value), xPromptRead);
    // The shown text starts at the bracket, so the component name " x" of the prompt is left out,
    // and the present value 7 is put in before the colon.
    EXPECT_EQ(capture.Text(), " (Integer) = 7 : ");
    EXPECT_EQ(value, 8);
}

struct ComponentCase {
    const char* name;
    const char* input;
    // One of the xPrompt codes: a value was read, the closing token was met, or the slot was
    // empty. The caller needs the difference to decide whether to go on.
    int result;
    const char* rest;
};

void PrintTo(const ComponentCase& c, std::ostream* out) {
    *out << "{" << PrintToString(c.input) << " -> " << c.result << ", rest " << PrintToString(c.rest) << "}";
}

class ReadComponent : public ReaderTest, public testing::WithParamInterface<ComponentCase> {};

// The unread part is taken from the cursor of the command line, as the caller of the component
// read would find it for its next step.
TEST_P(ReadComponent, SkipsOneCommaAndLeavesClosingTokensUnread) {
    const ComponentCase& c = GetParam();
    i32 value = 0;
    xSetCommandLine(std::string(c.input) + "\n");
    PrintCapture capture;
    EXPECT_EQ(xPromptAssignValue(&xTI_Integer, " (Integer) : ", &value), c.result);
    EXPECT_EQ(capture.Text(), "");
    EXPECT_EQ(std::string(MonitorIo.Cursor), std::string(c.rest) + "\n");
}

// One comma in front is consumed as a separator. In ", , 3" the second comma shows that the slot
// is empty and stays for the next component. A closing token is left even after a comma, so that
// the surrounding construct can compare it with its opening one.
INSTANTIATE_TEST_SUITE_P(All, ReadComponent,
                         testing::Values(ComponentCase{"Value", ", 5 .)", xPromptRead, " .)"},
                                         ComponentCase{"Closing", " .)", xPromptClosed, ".)"},
                                         ComponentCase{"ClosingAfterComma", ", }", xPromptClosed, "}"},
                                         ComponentCase{"EmptySlot", ", , 3", xPromptEmpty, ", 3"}),
                         CaseName<ComponentCase>);

TEST_F(ReaderTest, ComponentAtTheEndOfAPushedTextIsEmpty) {
    // The end of the pushed text counts as an empty slot and not as a closing token.
    // xEndPushedText must follow, so that later reads use the command line again.
    i32 value = 0;
    xBeginPushedText("\n");
    EXPECT_EQ(xPromptAssignValue(&xTI_Integer, " (Integer) : ", &value), xPromptEmpty);
    xEndPushedText();
}

// ---------------------------------------------------------------------------
// Structs.

struct RecordCase {
    const char* name;
    // Sets the notation that decides how a text without an opening bracket is read: positional for
    // SDL, by name for ASN.1. With a bracket or brace in the input, the bracket decides.
    int asn1;
    const char* input;
    i32 number;
    const char* text;
    i32 extraPresent;
    i32 extra;
    i32 level;
};

void PrintTo(const RecordCase& c, std::ostream* out) {
    *out << "{" << (c.asn1 ? "ASN.1 " : "SDL ") << PrintToString(c.input) << " -> number " << c.number << ", text "
         << PrintToString(c.text) << ", extra present " << c.extraPresent << ", extra " << c.extra << ", level "
         << c.level << "}";
}

class ReadRecord : public ReaderTest, public testing::WithParamInterface<RecordCase> {};

TEST_P(ReadRecord, UnreadComponentsKeepTheirDefaultOrAreAbsent) {
    const RecordCase& c = GetParam();
    WriterModes.Asn1Notation = c.asn1;
    TestValue value(&FxRecordTI);
    auto& record = value.as<FxRecord>();
    // Set beforehand to show that the read clears the flag when Extra is not given, instead of
    // merely leaving it.
    record.ExtraPresent = 1;
    const ReadOutcome outcome = Read(c.input, &record, &FxRecordTI);
    EXPECT_EQ(outcome.Result, 1);
    EXPECT_EQ(outcome.Printed, "");
    EXPECT_EQ(record.Number, c.number);
    EXPECT_STREQ(xTextBody(record.Text), c.text);
    EXPECT_EQ(record.ExtraPresent, c.extraPresent);
    // An absent component has no defined contents to compare.
    if (c.extraPresent) {
        EXPECT_EQ(record.Extra, c.extra);
    }
    EXPECT_EQ(record.Level, c.level);
}

// In "(. 1, , , 3 .)" the second and third slots are empty, so Text is empty, Extra is absent and
// 3 goes to Level. After "(. 1 .)" Level has its default 5. The forms with braces go by name, so
// the order is free and "NUMBER" finds Number; an optional component becomes present by being
// named.
INSTANTIATE_TEST_SUITE_P(All, ReadRecord,
                         testing::Values(RecordCase{"SdlAll", 0, "(. 1, 'x', 2, 3 .)", 1, "x", 1, 2, 3},
                                         RecordCase{"SdlEmptySlots", 0, "(. 1, , , 3 .)", 1, "", 0, 0, 3},
                                         RecordCase{"SdlFirstSlotEmpty", 0, "(. , 'x' .)", 0, "x", 0, 0, 5},
                                         RecordCase{"SdlClosedEarly", 0, "(. 1 .)", 1, "", 0, 0, 5},
                                         RecordCase{"SdlWithoutBrackets", 0, "1, 'x', 2, 3", 1, "x", 1, 2, 3},
                                         RecordCase{"Asn1AnyOrderAnyCase", 0, "{ level 3, NUMBER 1 }", 1, "", 0, 0, 3},
                                         RecordCase{"Asn1OptionalNamed", 0, "{ extra 4 }", 0, "", 1, 4, 5},
                                         RecordCase{"Asn1WithoutBrace", 1, "Text 'y' }", 0, "y", 0, 0, 5}),
                         CaseName<RecordCase>);

TEST_F(ReaderTest, StructRefusesUnknownAndDefaultNames) {
    // The failing reads use one record after another without setting it up again, as only their
    // messages are compared.
    TestValue value(&FxRecordTI);
    EXPECT_EQ(Read("{ d 1 }", value.get(), &FxRecordTI).Printed, "Name was not found\n");
    EXPECT_EQ(Read("{ - }", value.get(), &FxRecordTI).Printed, "Default name not allowed\n");
    Steps steps{};
    EXPECT_EQ(Read("{ s 1 }", &steps, &kSteps).Printed, "Name was ambiguous\n");
    // "st" is the exact name of a component although start and stop begin with it. "STO" fits stop
    // alone, because component names ignore case and may be shortened.
    EXPECT_EQ(Read("{ st 1, STO 2 }", &steps, &kSteps).Result, 1);
    EXPECT_EQ(steps.St, 1);
    EXPECT_EQ(steps.Stop, 2);
}

TEST_F(ReaderTest, StructListsItsComponentNamesAtTheQuestionMark) {
    Steps steps{};
    // The question mark prints the names and drops the rest of its line. Reading goes on inside
    // the same brace with the next line, so the value ends normally.
    const ReadOutcome outcome = Read("{ ? ignored\nstart 4 }", &steps, &kSteps);
    EXPECT_EQ(outcome.Printed, "start stop st : ");
    EXPECT_EQ(steps.Start, 4);
}

// The text ends after the second of four components and without a closing token. For the
// positional form this is a success in which Level keeps its default 5, unlike the lists further
// down, which fail at such an end.
TEST_F(ReaderTest, StructInASignalTextEndsAtItsLastComponent) {
    TestValue value(&FxRecordTI);
    const ReadOutcome outcome = ReadPushed("(. 1, 'x'", value.get(), &FxRecordTI);
    EXPECT_EQ(outcome.Result, 1);
    EXPECT_EQ(value.as<FxRecord>().Level, 5);
}

// ---------------------------------------------------------------------------
// Lists and arrays: what is left unread, the end of a pushed text.

TEST_F(ReaderTest, LStringStopsAtItsMaximumLength) {
    // With two elements the string is full, so the reader stops without looking for the closing
    // token. The comma, the 3 and the bracket remain for the caller, and the read counts as a
    // success.
    TestValue value(&FxPairTI);
    const ReadOutcome outcome = Read("(. 1, 2, 3 .)", value.get(), &FxPairTI);
    EXPECT_EQ(outcome.Result, 1);
    EXPECT_EQ(outcome.Rest, ", 3 .)");
    EXPECT_EQ(Written(value.get(), &FxPairTI), "(. 1, 2 .)");
}

// The letter N directly after the quote belongs to the literal and is consumed. In the second text
// the blank is skipped and the M is kept, since it may be the next word of a command.
TEST_F(ReaderTest, NumericStringTakesItsToolLinkLetter) {
    TestValue value(&xTI_NumericString);
    EXPECT_EQ(Read("'123'N", value.get(), &xTI_NumericString).Rest, "");
    EXPECT_EQ(Read("'123' M", value.get(), &xTI_NumericString).Rest, "M");  // left for the caller
}

// A value broken off by the end of its text. There is no expected message, since the case is only
// about refusing.
struct PushedEndCase {
    const char* name;
    const TypeInfo* type;
    const char* text;
};

void PrintTo(const PushedEndCase& c, std::ostream* out) {
    *out << "{" << c.type->Name << " " << PrintToString(c.text) << "}";
}

class PushedTextEnd : public ReaderTest, public testing::WithParamInterface<PushedEndCase> {};

// No more input can arrive for a pushed text, so a loop that waited for another element or asked
// again would never end. Each of these reads has to give up with 0.
TEST_P(PushedTextEnd, ElementLoopsFailWithoutWaiting) {
    const PushedEndCase& c = GetParam();
    TestValue value(c.type);
    EXPECT_EQ(ReadPushed(c.text, value.get(), c.type).Result, 0);
}

// The texts break off at different points: after an element, after a comma, inside an index pair,
// or before anything was read. The struct by name fails here, since without its brace it is not
// known to be complete.
INSTANTIATE_TEST_SUITE_P(
    All, PushedTextEnd,
    testing::Values(PushedEndCase{"String", &kInts, "(. 1, 2\n"}, PushedEndCase{"StringAfterComma", &kInts, "(. 1,\n"},
                    PushedEndCase{"ObjectIdentifier", &xTI_Object_identifier, "(. 1, 2"},
                    PushedEndCase{"Bag", &FxBagTI, "{ 5"}, PushedEndCase{"ListPowerSet", &FxIntSetTI, "[ 1"},
                    PushedEndCase{"BitPowerSet", &kSmallSet, "[ 1,"},
                    PushedEndCase{"ArrayOthers", &kThree, "(: (others: 1),"},
                    PushedEndCase{"GArray", &FxTableTI, "(: (others: 1), (2:"},
                    PushedEndCase{"Enumeration", &kRgg, "\n"}, PushedEndCase{"Choice", &FxAnswerTI, ""},
                    PushedEndCase{"StructNamed", &FxRecordTI, "{ Number 1,"}),
    CaseName<PushedEndCase>);

TEST_F(ReaderTest, NoFixedBufferLimitsATextOrAToken) {
    // Long enough to overrun a buffer of usual line length, both for the token and for the
    // finished text; the quotes add two characters to the input.
    const std::string body(20000, 'x');
    const std::string literal = "'" + body + "'";
    TestValue value(&xTI_Charstring);
    EXPECT_EQ(ReadPushed(literal, value.get(), &xTI_Charstring).Result, 1);
    EXPECT_EQ(xTextBody(value.as<char*>()), body);
}

// "null" succeeds and leaves the pointer null; a list of elements makes a new block, which the
// test has to free itself.
TEST_F(ReaderTest, ComBufGetsANewBlockOrStaysNull) {
    void* buffer = nullptr;
    EXPECT_EQ(Read("null", &buffer, &kBuffer).Result, 1);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(Read("(: 1, 2 :)", &buffer, &kBuffer).Result, 1);
    ASSERT_NE(buffer, nullptr);
    // Room for the two elements and for the integers that precede them in the block. The contents
    // are copied out first, so the block can be looked at as integers from its start, with the
    // elements beginning at xComBufDataOffset.
    i32 words[2 + xComBufDataOffset / sizeof(i32)] = {};
    std::memcpy(words, buffer, sizeof words);
    EXPECT_EQ(words[0], 1);
    EXPECT_EQ(words[xComBufDataOffset / sizeof(i32)], 1);
    EXPECT_EQ(words[xComBufDataOffset / sizeof(i32) + 1], 2);
    xFree(&buffer);
}

// The text must start with its first character, where a Charstring would have its prefix. It is a
// bare block and is released with xFree.
TEST_F(ReaderTest, PlainTextIsCopiedWithoutItsPrefix) {
    char* text = nullptr;
    EXPECT_EQ(Read("'abc'", &text, &kPlainText).Result, 1);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "abc");
    xFree(&text);
}

// ---------------------------------------------------------------------------
// References.

TEST_F(ReaderTest, NewMakesATargetAndOldSharesIt) {
    // "old 1" names the first target made by "new" in this value, counted from 1. Both members
    // then hold one address, so a single xFree releases it.
    Pair pair{};
    EXPECT_EQ(Read("(. new ( 5 ), old 1 .)", &pair, &kRefPair).Result, 1);
    ASSERT_NE(pair.First, nullptr);
    EXPECT_EQ(pair.Second, pair.First);
    EXPECT_EQ(*static_cast<i32*>(pair.First), 5);
    xFree(&pair.First);
}

// Only one target was made, so number 2 does not exist. The refusal leaves the first member
// filled, and the test has to release that target.
TEST_F(ReaderTest, OldBeyondTheTargetsReadIsRefused) {
    Pair pair{};
    const ReadOutcome outcome = Read("(. new ( 5 ), old 2 .)", &pair, &kRefPair);
    EXPECT_EQ(outcome.Result, 0);
    EXPECT_EQ(outcome.Printed, "Illegal value\n");
    xFree(&pair.First);
}

// The number 1 is valid, but its target is an Integer while the second member refers to a
// Charstring. Sharing it would let a number be read as a text pointer, so the member stays null.
TEST_F(ReaderTest, OldOfATargetOfAnotherSortIsRefused) {
    Pair pair{};
    const ReadOutcome outcome = Read("(. new ( 5 ), old 1 .)", &pair, &kMixedPair);
    EXPECT_EQ(outcome.Result, 0);
    EXPECT_EQ(outcome.Printed, "Illegal value\n");
    EXPECT_EQ(pair.Second, nullptr);
    xFree(&pair.First);
}

// The block for the target exists before its value is read, so it has to be given back when the
// value is refused. Both levels report: the Integer first, then the reference.
TEST_F(ReaderTest, FailedTargetIsReleased) {
    void* ref = nullptr;
    const ReadOutcome outcome = Read("new ( x )", &ref, &FxIntRefTI);
    EXPECT_EQ(outcome.Result, 0);
    EXPECT_EQ(outcome.Printed, "Illegal Integer value\nIllegal value\n");
    EXPECT_EQ(ref, nullptr);
}

TEST_F(ReaderTest, NullAndTheValueAloneWithRefNoNew) {
    // Starts with a non-null address, so that the null found afterwards must have been written by
    // the read.
    void* ref = &ref;
    EXPECT_EQ(Read("null", &ref, &FxIntRefTI).Result, 1);
    EXPECT_EQ(ref, nullptr);
    // With this mode the value in brackets stands alone, without the word "new", and still makes a
    // new target.
    WriterModes.RefNoNew = 1;
    EXPECT_EQ(Read("( 5 )", &ref, &FxIntRefTI).Result, 1);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(*static_cast<i32*>(ref), 5);
    xFree(&ref);
}

// For Ref the same input shares the target. An own target has one owner, so "old 1" has to copy
// it, and both copies are registered as own objects.
TEST_F(ReaderTest, OldOfAnOwnTargetGivesTheSecondOwnerACopy) {
    TestValue value(&kOwnPair);
    auto& pair = value.as<Pair>();
    EXPECT_EQ(Read("(. new ( 5 ), old 1 .)", &pair, &kOwnPair).Result, 1);
    ASSERT_NE(pair.First, nullptr);
    ASSERT_NE(pair.Second, nullptr);
    EXPECT_NE(pair.Second, pair.First);
    EXPECT_EQ(*static_cast<i32*>(pair.Second), 5);
    EXPECT_TRUE(xIsOwnObject(pair.First));
    EXPECT_TRUE(xIsOwnObject(pair.Second));
}  // both targets are freed once each

// Normally the numbering of targets starts afresh with each value read. During a restore it must
// outlast single reads, because one line can refer to a target made by an earlier line;
// xClearReadRefs ends that.
TEST_F(ReaderTest, ReferencesReadSurviveTheLinesOfARestore) {
    RestoringStateFile = 1;
    void* first = nullptr;
    void* second = nullptr;
    EXPECT_EQ(Read("new ( 5 )", &first, &FxIntRefTI).Result, 1);
    EXPECT_EQ(Read("old 1", &second, &FxIntRefTI).Result, 1);
    EXPECT_EQ(second, first);
    xClearReadRefs();
    // The list was just emptied, so the number that worked before is refused.
    EXPECT_EQ(Read("old 1", &second, &FxIntRefTI).Result, 0);
    RestoringStateFile = 0;
    // No longer restoring: this read makes target 1, but the next one starts with an empty list
    // and cannot name it. second now holds a block of its own, so two targets are released at the
    // end.
    EXPECT_EQ(Read("new ( 6 )", &second, &FxIntRefTI).Result, 1);
    EXPECT_EQ(Read("old 1", &second, &FxIntRefTI).Printed, "Illegal value\n");
    xFree(&first);
    void* made = second;
    xFree(&made);
}

// The text names an instance and a hexadecimal offset into its data. Adding the offset of Count to
// the start of the instance must give the address of that variable.
TEST_F(ReaderTest, RefOfARestoreNamesADataArea) {
    WorkerInst* worker = FirstWorker();
    RestoringStateFile = 1;
    void* ref = nullptr;
    char line[64];
    std::snprintf(line, sizeof line, "Ref Process Worker:1 %zx", offsetof(WorkerInst, Count));
    EXPECT_EQ(Read(line, &ref, &FxIntRefTI).Result, 1);
    EXPECT_EQ(ref, &worker->Count);
}

// ---------------------------------------------------------------------------
// Addresses and raw PIds from outside are checked before they are taken.

std::string AddressText(const void* address) {
    // The prefix and sixteen digits take 18 characters and the closing zero. Leading zeros are
    // kept, so the text has the full width of an address.
    char text[32];
    std::snprintf(text, sizeof text, "0x%016zx", reinterpret_cast<size_t>(address));
    return text;
}

// An address from the input is compared with known live data before it is stored. The second read
// gives the same address as bytes, lowest first: 34 12 and six zero bytes are 0x1234. Full length
// alone is therefore not enough.
TEST_F(ReaderTest, AddressOfNoLiveDataIsRefused) {
    void* ref = nullptr;
    ReadOutcome outcome = Read("0x1234", &ref, &FxIntRefTI);
    EXPECT_EQ(outcome.Result, 0);
    EXPECT_EQ(outcome.Printed, "No live data of sort Integer at this address\n");
    EXPECT_EQ(ref, nullptr);
    outcome = Read("\nHEX(3412000000000000)", &ref, &FxIntRefTI);
    EXPECT_EQ(outcome.Result, 0);
    EXPECT_EQ(outcome.Printed, " (IntRef in HEX) : No live data of sort Integer at this address\n");
}

// Variables of both instances are accepted, so the search is not limited to the first one. The
// address of Name is live too, but its sort does not match the reference. Zero is no address to
// look up and gives null.
TEST_F(ReaderTest, AddressOfAVariableOfTheSortIsTaken) {
    WorkerInst* worker = FirstWorker();
    void* ref = nullptr;
    EXPECT_EQ(Read(AddressText(&worker->Count), &ref, &FxIntRefTI).Result, 1);
    EXPECT_EQ(ref, &worker->Count);
    EXPECT_EQ(Read(AddressText(&SecondWorker()->Count), &ref, &FxIntRefTI).Result, 1);
    EXPECT_EQ(ref, &SecondWorker()->Count);
    const ReadOutcome outcome = Read(AddressText(&worker->Name), &ref, &FxIntRefTI);
    EXPECT_EQ(outcome.Printed, "No live data of sort Integer at this address\n");
    EXPECT_EQ(Read("0x0", &ref, &FxIntRefTI).Result, 1);
    EXPECT_EQ(ref, nullptr);
}

// target is a local variable and not among the data of any instance. Its address is accepted
// because the value already holds it, which lets an unchanged value be written out and read in
// again.
TEST_F(ReaderTest, AddressWrittenBackIntoTheSameValueIsKept) {
    i32 target = 3;
    void* ref = &target;
    EXPECT_EQ(Read(Written(&ref, &FxIntRefTI), &ref, &FxIntRefTI).Result, 1);
    EXPECT_EQ(ref, &target);
    void* pointer = &target;
    EXPECT_EQ(Read(Written(&pointer, &kPointer), &pointer, &kPointer).Result, 1);
    // The refusal must leave the old address in place.
    EXPECT_EQ(Read("0x1234", &pointer, &kPointer).Printed, "No live data of sort Address at this address\n");
    EXPECT_EQ(pointer, &target);
}

// Storing the address itself would give one target two owners, and both TestValues would free it.
// The target is therefore recognised and copied, so other holds a 9 at a different address.
TEST_F(ReaderTest, AddressOfAnOwnTargetGivesACopyNotASecondOwner) {
    TestValue owner(&kIntOwn);
    TestValue other(&kIntOwn);
    EXPECT_EQ(Read("new ( 9 )", owner.get(), &kIntOwn).Result, 1);
    void* const target = owner.as<void*>();
    EXPECT_EQ(Read(AddressText(target), other.get(), &kIntOwn).Result, 1);
    EXPECT_NE(other.as<void*>(), target);
    EXPECT_EQ(*static_cast<i32*>(other.as<void*>()), 9);
    // A live variable, but not a target made for an own value, so there is nothing to copy and the
    // read is refused.
    i32 local = 0;
    EXPECT_EQ(Read(AddressText(&local), other.get(), &kIntOwn).Printed,
              "No live data of sort Integer at this address\n");
}

// In the raw form a PId is two numbers, the node and the local handle. A handle that belongs to no
// instance is still a readable value, but looking it up must give null instead of a made-up
// instance. "-1 0" reads as the undefined PId. A first part that is no number is refused without a
// message.
TEST_F(ReaderTest, RawPIdWithAnUnknownHandleNamesNoInstance) {
    WriterModes.RawPIdNotation = 1;
    PId pid{};
    const std::string own = std::to_string(xOwnProcessNumber());
    EXPECT_EQ(Read(own + " 99999", &pid, &xTI_Pid).Result, 1);
    EXPECT_EQ(pid.NodeNumber, xOwnProcessNumber());
    EXPECT_EQ(pid.Local, 99999u);
    EXPECT_EQ(xPIdInstance(pid), nullptr);
    EXPECT_EQ(Read("-1 0", &pid, &xTI_Pid).Result, 1);
    EXPECT_TRUE(xPIdEqual(pid, NotDefinedPId));
    const ReadOutcome outcome = Read("x 1", &pid, &xTI_Pid);
    EXPECT_EQ(outcome.Result, 0);
    EXPECT_EQ(outcome.Printed, "");
}

// "Worker:1" is resolved through the instance number and gives the Self of that instance. Number 7
// does not exist and is refused, whereas "null" is a proper value and succeeds.
TEST_F(ReaderTest, PIdByNameIsTheInstancesSelf) {
    WorkerInst* worker = FirstWorker();
    PId pid{};
    EXPECT_EQ(Read("Worker:1", &pid, &xTI_Pid).Result, 1);
    EXPECT_TRUE(xPIdEqual(pid, worker->Head.Self));
    EXPECT_EQ(Read("null", &pid, &xTI_Pid).Result, 1);
    EXPECT_TRUE(xPIdIsNull(pid));
    EXPECT_EQ(Read("Worker:7", &pid, &xTI_Pid).Result, 0);
}

}  // namespace
