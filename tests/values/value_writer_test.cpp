// Tests of the value writer in every notation.
#include "runtime/values/value_writer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "fixture_types.h"
#include "monitor/scope/pid_text.h"
#include "monitor/state/state_file.h"
#include "monitor/trace/msc_trace.h"
#include "print_capture.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/predefined.h"

namespace {

using testing::PrintToString;

// Every test starts and ends with the settings of a fresh start.
class WriterTest : public testing::Test {
protected:
    // The reset runs before the test as well as after it, because the settings are process-wide
    // globals that other tests in the same program may have changed.
    void SetUp() override {
        PrepareReports();
        ResetSettings();
    }
    void TearDown() override { ResetSettings(); }

    // The settings live in globals, so whatever a test switches on stays on until it is cleared
    // here. A test that starts to use another global setting needs that setting added to this
    // list, or its value leaks into the tests that run later.
    static void ResetSettings() {
        WriterModes.Asn1Notation = WriterModes.ToolLinkNotation = WriterModes.RefValueNotation = WriterModes.RefNoNew =
            0;
        WriterModes.DetailedExaVar = WriterModes.DisplayArrayWithIndex = WriterModes.RawPIdNotation = 0;
        WriterModes.IntegerWriteFormat = "%d";
        MscLog.Active = 0;
        SavingStateFile = 0;
        // Numbers given to written references survive from one write to the next while
        // SavingStateFile is set. Without this call a later test could see "old 1" where it
        // expects "new".
        xClearPrintedRefs();
    }

    // The value as xWriteValueText writes it with the current settings.
    static std::string Write(const void* value, const TypeInfo* type) {
        TextBuffer buffer = xNewTextBuffer(0);
        // EXPECT is used because the ASSERT macros return void and do not compile in a function
        // that returns a string.
        EXPECT_EQ(xWriteValueText(buffer, value, type), 0);
        std::string text(xTextOf(buffer));
        // The string built from the C text ends at the first zero byte, so equal sizes show that
        // the buffer's own length agrees with its terminator and that no zero byte was written in
        // between.
        EXPECT_EQ(text.size(), xTextLength(buffer));
        xFreeTextBuffer(&buffer);
        return text;
    }
};

// ---------------------------------------------------------------------------
// One value of every kind, in the three notation forms.

struct NotationCase {
    // Becomes the last part of the test's name, so it must be unique within its suite and consist
    // of letters and digits.
    const char* name;
    const TypeInfo* type;
    // Address of the value itself. For a string or a reference, whose value is a pointer, this is
    // the address of that pointer.
    const void* value;
    const char* sdl;
    const char* asn1;
    const char* toolLink;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// NotationCase. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const NotationCase& c, std::ostream* out) {
    *out << "{" << c.type->Name << ": " << PrintToString(c.sdl) << ", " << PrintToString(c.asn1) << ", "
         << PrintToString(c.toolLink) << "}";
}

class NotationTest : public WriterTest, public testing::WithParamInterface<NotationCase> {};

// Writes the same value three times. Asn1Notation is cleared before ToolLinkNotation is set, so
// each form is checked with one notation switched on; TearDown clears the last one.
TEST_P(NotationTest, SdlAsn1AndToolLinkForms) {
    const NotationCase& c = GetParam();
    EXPECT_EQ(Write(c.value, c.type), c.sdl);
    WriterModes.Asn1Notation = 1;
    EXPECT_EQ(Write(c.value, c.type), c.asn1);
    WriterModes.Asn1Notation = 0;
    WriterModes.ToolLinkNotation = 1;
    EXPECT_EQ(Write(c.value, c.type), c.toolLink);
}

// Predefined values.
const i32 kInteger = -42;
const i32 kNatural = 7;
const double kReal = -123.45;
const double kRealZero = 0.0;
const double kRealOne = 1.0;
// In the ASN.1 form the trailing zeros are taken out of the mantissa: 0.0025 is 25 times 10 to the
// power -4, just as -123.45 is -12345 times 10 to the power -2.
const double kRealSmall = 0.0025;
const u32 kTrue = 1;
const u32 kFalse = 0;
const unsigned char kLetter = 'a';
const unsigned char kQuote = '\'';
const unsigned char kDoubleQuote = '"';
const unsigned char kLineFeed = '\n';
const unsigned char kDelete = 127;
// Lies in the upper control range 0x80 to 0x9f. It is 0x80 above ENQ (0x05) and is expected as
// E_ENQ, without quotes.
const unsigned char kHighControl = 0x85;
const unsigned char kLatinE = 0xe9;
const SdlTime kTime = {5, 0};
// Both parts carry the sign: -1 second and -500000000 nanoseconds make -1.5000.
const SdlDuration kNegativeDuration = {-1, -500000000};
const PId kNullPId = {0, 0};
char* const kNullText = nullptr;
// The first character of a stored string is a prefix and not part of the value: "Va'b" holds a'b.
// The SDL form doubles the quote inside, giving 'a''b', while the ASN.1 form leaves it single
// because its delimiter is the double quote.
char kQuoteTextChars[] = "Va'b";
char* const kQuoteText = kQuoteTextChars;
char kLineTextChars[] = "Va\nb";
char* const kLineText = kLineTextChars;
// A string with nothing after its prefix is empty and must give the same text as the null pointer
// in kNullText.
char kPrefixOnlyChars[] = "V";
char* const kPrefixOnly = kPrefixOnlyChars;
char kDigitsChars[] = "V12";
char* const kDigits = kDigitsChars;
char kWordChars[] = "VAb";
char* const kWord = kWordChars;
const unsigned char kBitOne = 1;
const unsigned char kBitZero = 0;
// Each bit takes a whole byte, so the length 3 in kBits counts bytes here as well as bits.
unsigned char kBitData[] = {1, 0, 1};
const BitStringRec kBits = {3, 1, kBitData};
const BitStringRec kNoBits = {0, 1, nullptr};
const unsigned char kOctet = 0x0a;
unsigned char kOctetData[] = {0xab, 0x01};
const BitStringRec kOctets = {2, 1, kOctetData};
const u32 kNullValue = 0;
// A value other than 0 is no legal NULL; the writer must give a message in its place.
const u32 kBadNullValue = 3;
// The elements are defined from last to first, because each one holds the address of its
// successor. The value reads 1, 2, 840.
OidElement kOid3 = {{nullptr}, 840};
OidElement kOid2 = {{&kOid3.Link}, 2};
OidElement kOid1 = {{&kOid2.Link}, 1};
const ListRec kOid = {&kOid1.Link, &kOid3.Link, 3, 1};
const ListRec kEmptyList = {nullptr, nullptr, 0, 1};

// Native types and kinds the fixture has no sort of.
const TypeInfo kShortIntTI = {xTC_ShortInt, 0, 2, nullptr, "ShortInt", nullptr, nullptr};
const TypeInfo kLongIntTI = {xTC_LongInt, 0, 4, nullptr, "LongInt", nullptr, nullptr};
const TypeInfo kUShortTI = {xTC_UnsignedShortInt, 0, 2, nullptr, "UnsignedShortInt", nullptr, nullptr};
const TypeInfo kUIntTI = {xTC_UnsignedInt, 0, 4, nullptr, "UnsignedInt", nullptr, nullptr};
const TypeInfo kULongTI = {xTC_UnsignedLongInt, 0, 4, nullptr, "UnsignedLongInt", nullptr, nullptr};
const TypeInfo kFloatTI = {xTC_Float, 0, 4, nullptr, "float", nullptr, nullptr};
const TypeInfo kPlainTextTI = {xTC_PlainText, 0, sizeof(char*), nullptr, "text", nullptr, nullptr};
const TypeInfo kPointerTI = {xTC_Pointer, 0, sizeof(void*), nullptr, "pointer", nullptr, nullptr};
const TypeInfo kEmptyTI = {xTC_EmptyType, 0, 4, nullptr, "Empty", nullptr, nullptr};
const TypeInfo kUserdefTI = {xTC_Userdef, 0, 3, nullptr, "Opaque", nullptr, nullptr};
// The code 147 belongs to no kind the writer knows, so the bytes are written in hexadecimal. The
// size decides how many: 2 bytes of kOpaque give ab01 here, while the 3 bytes of kUserdefTI give
// ab01ff.
const TypeInfo kNoKindTI = {147, 0, 2, nullptr, "NoKind", nullptr, nullptr};
// A syntype has no form of its own; the writer follows the parent type, here Integer.
const ParentTypeInfo kSmallIntTI = {{xTC_Syntype, 0, 4, nullptr, "SmallInt", nullptr, nullptr}, &xTI_Integer};
const int16_t kShort = -5;
const i32 kLong = -7;
const uint16_t kUShort = 65535;
const u32 kUInt = 4294967295u;
const u32 kULong = 7;
const float kFloat = 0.5f;
const char* const kPlain = "a'b";
const void* const kNullPointer = nullptr;
const unsigned char kOpaque[3] = {0xab, 0x01, 0xff};

// Constructed values of the fixture sorts.
const FxColor kGreen = FxGreen;
// Matches no literal of FxColor, so the out-of-range message is expected.
const u32 kNoColor = 7;
char kXChars[] = "Vx";
char kAChars[] = "Va";
char kBChars[] = "Vb";
// The third member tells whether Extra is present, and the last one, Level, holds its default. The
// SDL form keeps an empty place for both, giving (. 1, 'x', ,  .), since its components are known
// by position. The ASN.1 form names its components and leaves both out.
const FxRecord kRecordNoExtra = {1, kXChars, 0, 0, FxRecordLevelDefault};
const FxRecord kRecordWithExtra = {1, kXChars, 1, 9, FxRecordLevelDefault};
const FxItem kItemText = {1, {.Text = kXChars}};
// The tag 5 selects no component, so the writer has no type by which to read the union's contents
// and writes BADTAG instead.
const FxItem kItemBadTag = {5, {.Number = 0}};
const FxAnswer kAnswerFlag = {0, {.Flag = 1}};
const FxTexts kTexts = {{kAChars, kBChars, nullptr}};
// The table stores just the indexes whose value differs from the rest: 7 holds 1 and 2 holds 5.
// The last member of kTable, 0, is the value for all others and is written first, as (others:0).
FxTableElement kTable7 = {{nullptr}, 7, 1};
FxTableElement kTable2 = {{&kTable7.Link}, 2, 5};
const FxTable kTable = {{&kTable2.Link, &kTable7.Link, 1}, 0};
FxWordElement kWordB = {{nullptr}, kBChars};
FxWordElement kWordA = {{&kWordB.Link}, kAChars};
const ListRec kWords = {&kWordA.Link, &kWordB.Link, 2, 1};
// A bag element holds how often its item occurs, then the item. With 5 twice and 7 once the list
// length is 3, although there are two elements. The SDL form writes the count as 5:2; the other
// two forms repeat the item.
FxBagElement kBag7 = {{{nullptr}, 1}, 7};
FxBagElement kBag5 = {{{&kBag7.Head.Link}, 2}, 5};
const ListRec kBag = {&kBag5.Head.Link, &kBag7.Head.Link, 3, 1};
// The set is linked as 3, then 1, and is expected in that order, so the writer must follow the
// list and not sort it.
FxIntSetElement kSet1 = {{nullptr}, 1};
FxIntSetElement kSet3 = {{&kSet1.Link}, 3};
const ListRec kIntSet = {&kSet3.Link, &kSet1.Link, 2, 1};
// One bit stands for each literal: bits 0 and 2 are set and must come out as Red and Blue.
const FxColorSet kRedAndBlue = {{0b101}};
// The length is 1, so the 9 in the second place lies beyond the end of the value and must not be
// written.
const FxPair kPair = {{1}, {4, 9}};

std::string Name(const testing::TestParamInfo<NotationCase>& info) { return info.param.name; }

// The cases hold pointers and no copies, so every value they name is a namespace-scope object that
// lives as long as the tests. The ToolLink text differs from the SDL text here for single bits,
// octets and octet strings, and for the three string types that get a suffix N, P or V.
INSTANTIATE_TEST_SUITE_P(
    Predefined, NotationTest,
    testing::Values(
        NotationCase{"Integer", &xTI_Integer, &kInteger, "-42", "-42", "-42"},
        NotationCase{"Natural", &xTI_Natural, &kNatural, "7", "7", "7"},
        NotationCase{"Real", &xTI_Real, &kReal, "-123.4500", "{mantissa -12345, base 10, exponent -2}", "-123.4500"},
        NotationCase{"RealZero", &xTI_Real, &kRealZero, "0.0000", "0", "0.0000"},
        NotationCase{"RealOne", &xTI_Real, &kRealOne, "1.0000", "{mantissa 1, base 10, exponent 0}", "1.0000"},
        NotationCase{"RealSmall", &xTI_Real, &kRealSmall, "0.0025", "{mantissa 25, base 10, exponent -4}", "0.0025"},
        NotationCase{"BooleanTrue", &xTI_Boolean, &kTrue, "true", "TRUE", "true"},
        NotationCase{"BooleanFalse", &xTI_Boolean, &kFalse, "false", "FALSE", "false"},
        NotationCase{"Character", &xTI_Character, &kLetter, "'a'", "\"a\"", "'a'"},
        NotationCase{"CharacterQuote", &xTI_Character, &kQuote, "''''", "\"'\"", "''''"},
        NotationCase{"CharacterDoubleQuote", &xTI_Character, &kDoubleQuote, "'\"'", "\"\"\"\"", "'\"'"},
        NotationCase{"CharacterControl", &xTI_Character, &kLineFeed, "LF", "LF", "LF"},
        NotationCase{"CharacterDelete", &xTI_Character, &kDelete, "DEL", "DEL", "DEL"},
        NotationCase{"CharacterHighControl", &xTI_Character, &kHighControl, "E_ENQ", "E_ENQ", "E_ENQ"},
        NotationCase{"CharacterLatin", &xTI_Character, &kLatinE, "'\xe9'", "\"\xe9\"", "'\xe9'"},
        NotationCase{"Time", &xTI_Time, &kTime, "5.0000", "5.0000", "5.0000"},
        NotationCase{"NegativeDuration", &xTI_Duration, &kNegativeDuration, "-1.5000", "-1.5000", "-1.5000"},
        NotationCase{"PidNull", &xTI_Pid, &kNullPId, "null", "null", "null"},
        NotationCase{"CharstringNull", &xTI_Charstring, &kNullText, "''", "\"\"", "''"},
        NotationCase{"CharstringPrefixOnly", &xTI_Charstring, &kPrefixOnly, "''", "\"\"", "''"},
        NotationCase{"CharstringQuote", &xTI_Charstring, &kQuoteText, "'a''b'", "\"a'b\"", "'a''b'"},
        NotationCase{"CharstringControl", &xTI_Charstring, &kLineText, "'a'LF'b'", "\"a\"LF\"b\"", "'a'LF'b'"},
        NotationCase{"IA5String", &xTI_IA5String, &kDigits, "'12'", "\"12\"", "'12'"},
        NotationCase{"NumericString", &xTI_NumericString, &kDigits, "'12'", "\"12\"", "'12'N"},
        NotationCase{"PrintableString", &xTI_PrintableString, &kWord, "'Ab'", "\"Ab\"", "'Ab'P"},
        NotationCase{"VisibleString", &xTI_VisibleString, &kWord, "'Ab'", "\"Ab\"", "'Ab'V"},
        NotationCase{"BitOne", &xTI_Bit, &kBitOne, "1", "'1'B", "'1'B"},
        NotationCase{"BitZero", &xTI_Bit, &kBitZero, "0", "'0'B", "'0'B"},
        NotationCase{"BitString", &xTI_Bit_string, &kBits, "'101'B", "'101'B", "'101'B"},
        NotationCase{"BitStringEmpty", &xTI_Bit_string, &kNoBits, "''B", "''B", "''B"},
        NotationCase{"Octet", &xTI_Octet, &kOctet, "0A", "'0A'H", "'0A'O"},
        NotationCase{"OctetString", &xTI_Octet_string, &kOctets, "'AB01'H", "'AB01'H", "'AB01'O"},
        NotationCase{"Null", &xTI_NULL, &kNullValue, "Null", "NULL", "Null"},
        NotationCase{"IllegalNull", &xTI_NULL, &kBadNullValue, "Illegal Null value", "Illegal NULL value",
                     "Illegal Null value"},
        NotationCase{"ObjectIdentifier", &xTI_Object_identifier, &kOid, "(. 1, 2, 840 .)", "{ 1 2 840 }",
                     "(. 1, 2, 840 .)"},
        NotationCase{"ObjectIdentifierEmpty", &xTI_Object_identifier, &kEmptyList, "(.  .)", "{  }", "(.  .)"}),
    Name);

// The unsigned cases use the largest 16-bit and 32-bit values, since reading either one as signed
// would give -1.
INSTANTIATE_TEST_SUITE_P(
    Native, NotationTest,
    testing::Values(NotationCase{"ShortInt", &kShortIntTI, &kShort, "-5", "-5", "-5"},
                    NotationCase{"LongInt", &kLongIntTI, &kLong, "-7", "-7", "-7"},
                    NotationCase{"UnsignedShortInt", &kUShortTI, &kUShort, "65535", "65535", "65535"},
                    NotationCase{"UnsignedInt", &kUIntTI, &kUInt, "4294967295", "4294967295", "4294967295"},
                    NotationCase{"UnsignedLongInt", &kULongTI, &kULong, "7", "7", "7"},
                    NotationCase{"Float", &kFloatTI, &kFloat, "0.5000", "{mantissa 5, base 10, exponent -1}", "0.5000"},
                    NotationCase{"PlainText", &kPlainTextTI, &kPlain, "'a''b'", "\"a'b\"", "'a''b'"},
                    NotationCase{"Pointer", &kPointerTI, &kNullPointer, "0x0000000000000000", "0x0000000000000000",
                                 "0x0000000000000000"},
                    NotationCase{"EmptyType", &kEmptyTI, &kNullValue, "(. .)", "{ }", "(. .)"},
                    NotationCase{"Userdef", &kUserdefTI, kOpaque, "HEX(ab01ff)", "HEX(ab01ff)", "HEX(ab01ff)"},
                    NotationCase{"CodeOfNoKind", &kNoKindTI, kOpaque, "HEX(ab01)", "HEX(ab01)", "HEX(ab01)"},
                    NotationCase{"Syntype", &kSmallIntTI, &kInteger, "-42", "-42", "-42"}),
    Name);

// An empty list shows two spaces, as in (.  .), because the opening and the closing mark each
// bring their own. The String and LString cases use (. .) in SDL but (: :) in the ToolLink form,
// while arrays use (: :) in both.
INSTANTIATE_TEST_SUITE_P(
    Constructed, NotationTest,
    testing::Values(NotationCase{"Enum", &FxColorTI, &kGreen, "Green", "Green", "Green"},
                    NotationCase{"EnumOutOfRange", &FxColorTI, &kNoColor, "Enumeration type out of range",
                                 "Enumeration type out of range", "Enumeration type out of range"},
                    NotationCase{"StructAbsentOptional", &FxRecordTI, &kRecordNoExtra, "(. 1, 'x', ,  .)",
                                 "{ Number 1, Text \"x\" }", "(. 1, 'x', ,  .)"},
                    NotationCase{"StructPresentOptional", &FxRecordTI, &kRecordWithExtra, "(. 1, 'x', 9,  .)",
                                 "{ Number 1, Text \"x\", Extra 9 }", "(. 1, 'x', 9,  .)"},
                    NotationCase{"Union", &FxItemTI, &kItemText, "(. Text, 'x' .)", "Text : \"x\"", "(. Text, 'x' .)"},
                    NotationCase{"UnionBadTag", &FxItemTI, &kItemBadTag, "(. Enumeration type out of rangeBADTAG .)",
                                 "Enumeration type out of rangeBADTAG", "(. Enumeration type out of rangeBADTAG .)"},
                    NotationCase{"Choice", &FxAnswerTI, &kAnswerFlag, "flag : true", "flag : TRUE", "flag : true"},
                    NotationCase{"Array", &FxTextsTI, &kTexts, "(: 'a', 'b', '' :)", "{ \"a\", \"b\", \"\" }",
                                 "(: 'a', 'b', '' :)"},
                    NotationCase{"GeneralArray", &FxTableTI, &kTable, "(: (others:0), (2:5), (7:1) :)",
                                 "{ (others:0), (2:5), (7:1) }", "(: (others:0), (2:5), (7:1) :)"},
                    NotationCase{"String", &FxWordsTI, &kWords, "(. 'a', 'b' .)", "{ \"a\", \"b\" }", "(: 'a', 'b' :)"},
                    NotationCase{"StringEmpty", &FxWordsTI, &kEmptyList, "(.  .)", "{  }", "(:  :)"},
                    NotationCase{"Bag", &FxBagTI, &kBag, "{ 5:2, 7 }", "{ 5, 5, 7 }", "[ 5, 5, 7 ]"},
                    NotationCase{"PowerSetList", &FxIntSetTI, &kIntSet, "[ 3, 1 ]", "[ 3, 1 ]", "[ 3, 1 ]"},
                    NotationCase{"PowerSetBits", &FxColorSetTI, &kRedAndBlue, "[ Red, Blue ]", "[ Red, Blue ]",
                                 "[ Red, Blue ]"},
                    NotationCase{"LString", &FxPairTI, &kPair, "(. 4 .)", "{ 4 }", "(: 4 :)"}),
    Name);

// ---------------------------------------------------------------------------
// Settings and the texts built from several rules.

TEST_F(WriterTest, SecondsRoundAtTheFourthDecimal) {
    // Halves are rounded away from zero: 50000 ns is exactly half of 0.0001 s and gives 0.0001,
    // while 49999 ns gives 0.0000. At 999950000 ns the rounding carries into the seconds and gives
    // 1.0000. The last two cases are the ends of the 32-bit range of seconds.
    const struct {
        SdlDuration value;
        const char* text;
    } cases[] = {
        {{0, 999950000}, "1.0000"},
        {{0, 50000}, "0.0001"},
        {{0, 49999}, "0.0000"},
        {{5, 0}, "5.0000"},
        {{-1, -500000000}, "-1.5000"},
        {{0, -50000}, "-0.0001"},
        {{2147483647, 0}, "2147483647.0000"},
        {{-2147483647 - 1, 0}, "-2147483648.0000"},
    };
    for (const auto& c : cases) EXPECT_EQ(Write(&c.value, &xTI_Duration), c.text) << c.text;
}

TEST_F(WriterTest, IntegerOutputModes) {
    // -1 shows that the hexadecimal and octal formats read the 32 bits as unsigned, giving
    // 0xffffffff and 037777777777. 0 shows that the # flag adds no prefix to zero.
    const i32 values[] = {255, -1, 0, 8};
    const struct {
        const char* format;
        const char* texts[4];
    } modes[] = {
        {"%d", {"255", "-1", "0", "8"}},
        {"%#x", {"0xff", "0xffffffff", "0", "0x8"}},
        {"%#o", {"0377", "037777777777", "0", "010"}},
    };
    for (const auto& mode : modes) {
        // IntegerWriteFormat is used as a printf format for Integer values, so it must take
        // exactly one int-sized argument.
        WriterModes.IntegerWriteFormat = mode.format;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Write(&values[i], &xTI_Integer), mode.texts[i]) << mode.format;
        // The sized integers keep their own formats.
        EXPECT_EQ(Write(&values[0], &kLongIntTI), "255");
    }
}

// Level holds its default of 5 and is normally left out; DetailedExaVar makes the writer show it.
// Extra is absent rather than defaulted, so it stays empty in SDL and missing in ASN.1.
TEST_F(WriterTest, DefaultedComponentWithDetailedExamine) {
    WriterModes.DetailedExaVar = 1;
    EXPECT_EQ(Write(&kRecordNoExtra, &FxRecordTI), "(. 1, 'x', , 5 .)");
    WriterModes.Asn1Notation = 1;
    EXPECT_EQ(Write(&kRecordNoExtra, &FxRecordTI), "{ Number 1, Text \"x\", Level 5 }");
}

// Bits packs several components into one word. They have no byte offset of their own, so the
// writer cannot reach them as it reaches A.
struct Flags {
    i32 A;
    u32 Bits;
};
i32 GetLow(void* value) { return static_cast<i32>(static_cast<Flags*>(value)->Bits & 7u); }
const BitFieldAccess kLowAccess = {GetLow, nullptr};
// xBitFieldOffset in place of an offset tells the writer to fetch the value through the access
// entry. Where that entry is null, as for High, 0 is written.
const ComponentInfo kFlagsComponents[] = {
    {&xTI_Integer, "A", offsetof(Flags, A), nullptr},
    {&xTI_Integer, "Low", xBitFieldOffset, &kLowAccess},
    {&xTI_Integer, "High", xBitFieldOffset, nullptr},  // no getter
};
const StructTypeInfo kFlagsTI = {
    {xTC_Struct, 0, sizeof(Flags), nullptr, "Flags", nullptr, nullptr}, kFlagsComponents, 3};

// 13 is binary 1101 and its low three bits are 101, so Low is written as 5.
TEST_F(WriterTest, BitFieldsAreWrittenByTheirGetter) {
    const Flags flags = {4, 13};
    EXPECT_EQ(Write(&flags, &kFlagsTI), "(. 4, 5, 0 .)");
    WriterModes.Asn1Notation = 1;
    EXPECT_EQ(Write(&flags, &kFlagsTI), "{ A 4, Low 5, High 0 }");
}

TEST_F(WriterTest, ArrayWithIndex) {
    WriterModes.DisplayArrayWithIndex = 1;
    EXPECT_EQ(Write(&kTexts, &FxTextsTI), "(: 1: 'a', 2: 'b', 3: '' :)");
    WriterModes.Asn1Notation = 1;
    EXPECT_EQ(Write(&kTexts, &FxTextsTI), "{ 1: \"a\", 2: \"b\", 3: \"\" }");
}

TEST_F(WriterTest, MultibyteCharactersAreCopied) {
    // The name is copied into a string, because the text setlocale returns may be overwritten by
    // the next call.
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    // A failed setlocale leaves the locale as it was, so nothing has to be restored before the
    // skip.
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no UTF-8 locale";
    // In UTF-8 the bytes c3 a9 form one character and are copied together. The lone 85 starts no
    // character and is written as a control name, which closes the quotes before it and opens them
    // again after it; hence the empty '' at the end.
    char chars[] = "V\xc3\xa9\x85";  // e acute, then a lone byte 0x85
    char* text = chars;
    EXPECT_EQ(Write(&text, &xTI_Charstring), "'\xc3\xa9'E_ENQ''");
    // The locale belongs to the whole process and the fixture does not reset it. With the former
    // one set again the text must stay the same: neither c3 nor a9 lies in the upper control
    // range, so both are copied.
    std::setlocale(LC_CTYPE, previous.c_str());
    EXPECT_EQ(Write(&text, &xTI_Charstring), "'\xc3\xa9'E_ENQ''");
}

// A buffer of components that start a header's width into the block.
struct ComBufBlock {
    i32 First;
    i32 Pad;
    i32 Items[4];
};
// The writer finds the components at this fixed distance from the start of the block. If the
// header changes its width, the build stops here instead of the test reading the wrong numbers.
static_assert(offsetof(ComBufBlock, Items) == xComBufDataOffset);
const ArrayTypeInfo kComBufTI = {
    {xTC_ComBuf, 0, sizeof(void*), nullptr, "Buffer", nullptr, nullptr}, &xTI_Integer, 4, &xTI_Integer, 0};

// The value is a pointer to the block, so the writer is given the address of that pointer and has
// to follow it; a null pointer gives NULL.
TEST_F(WriterTest, ComBuf) {
    ComBufBlock block = {1, 0, {1, 2, 3, 4}};
    const ComBufBlock* none = nullptr;
    const ComBufBlock* some = &block;
    EXPECT_EQ(Write(&none, &kComBufTI), "NULL");
    EXPECT_EQ(Write(&some, &kComBufTI), "(: 1, 2, 3, 4 :)");
    // With the trace active the writer stops after three components, so the 4 is missing.
    MscLog.Active = 1;
    EXPECT_EQ(Write(&some, &kComBufTI), "(: 1, 2, 3 :)");
}

const char* WriteCustom(void*) { return "custom"; }
const TypeInfoOps kCustomOps = {nullptr, nullptr, nullptr, WriteCustom, nullptr};
// The kind is Integer, so without the write operation the value would come out as -42. The syntype
// below has no operations of its own and must take over those of its parent.
const TypeInfo kCustomTI = {xTC_Integer, 0, 4, &kCustomOps, "Custom", nullptr, nullptr};
const ParentTypeInfo kCustomSyntypeTI = {{xTC_Syntype, 0, 4, nullptr, "SubCustom", nullptr, nullptr}, &kCustomTI};

TEST_F(WriterTest, UserWriteOperationWins) {
    EXPECT_EQ(Write(&kInteger, &kCustomTI), "custom");
    EXPECT_EQ(Write(&kInteger, &kCustomSyntypeTI), "custom");
}

// ---------------------------------------------------------------------------
// References.

struct TwoRefs {
    i32* First;
    i32* Second;
};
const ComponentInfo kTwoRefsComponents[] = {
    {&FxIntRefTI, "First", offsetof(TwoRefs, First), nullptr},
    {&FxIntRefTI, "Second", offsetof(TwoRefs, Second), nullptr},
};
const StructTypeInfo kTwoRefsTI = {
    {xTC_Struct, 0, sizeof(TwoRefs), nullptr, "TwoRefs", nullptr, nullptr}, kTwoRefsComponents, 2};

// References are numbered in the order they are first written. Both components point to the same
// target, so the first is written in full as number 1 and the second as old 1. RefNoNew drops the
// words around the value but keeps the old form for repeats.
TEST_F(WriterTest, ReferencesWrittenOnceThenByNumber) {
    i32 target = 7;
    const TwoRefs both = {&target, &target};
    WriterModes.RefValueNotation = 1;
    EXPECT_EQ(Write(&both, &kTwoRefsTI), "(. new ( 7 ), old 1 .)");
    // Two separate values are each written in full.
    EXPECT_EQ(Write(&both.First, &FxIntRefTI), "new ( 7 )");
    // This is the same target again, yet it is written in full, because the numbers are forgotten
    // between two writes outside a state file.
    EXPECT_EQ(Write(&both.Second, &FxIntRefTI), "new ( 7 )");
    WriterModes.RefNoNew = 1;
    EXPECT_EQ(Write(&both, &kTwoRefsTI), "(. 7, old 1 .)");
    const TwoRefs none = {nullptr, nullptr};
    EXPECT_EQ(Write(&none, &kTwoRefsTI), "(. Null, Null .)");
}

// RefValueNotation is off here, so a reference is written as its address, padded to 16 hexadecimal
// digits. Null is then a row of zeros and not the word Null.
TEST_F(WriterTest, ReferencesAsAddresses) {
    i32 target = 7;
    const TwoRefs both = {&target, nullptr};
    char address[32];
    std::snprintf(address, sizeof address, "0x%016llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&target)));
    EXPECT_EQ(Write(&both, &kTwoRefsTI), std::string("(. ") + address + ", 0x0000000000000000 .)");
}

// A state file is put together from many writes, so a target written in one of them must be known
// in the next. The numbers last until xClearPrintedRefs is called, after which the same target is
// new again.
TEST_F(WriterTest, StateFileKeepsTheReferencesWritten) {
    i32 target = 7;
    i32* ref = &target;
    WriterModes.RefValueNotation = 1;
    SavingStateFile = 1;
    EXPECT_EQ(Write(&ref, &FxIntRefTI), "new ( 7 )");
    EXPECT_EQ(Write(&ref, &FxIntRefTI), "old 1");
    xClearPrintedRefs();
    EXPECT_EQ(Write(&ref, &FxIntRefTI), "new ( 7 )");
}

// The writer follows each reference into the next node and ends at the null one, so the text is
// nested as deeply as the chain is long.
TEST_F(WriterTest, OwnChain) {
    FxNode second = {2, nullptr};
    FxNode first = {1, &second};
    const FxNode* own = &first;
    WriterModes.RefValueNotation = 1;
    EXPECT_EQ(Write(&own, &FxNodeOwnTI), "new ( (. 1, new ( (. 2, Null .) ) .) )");
    WriterModes.Asn1Notation = 1;
    EXPECT_EQ(Write(&own, &FxNodeOwnTI), "new ( { Value 1, Next new ( { Value 2, Next Null } ) } )");
}

// ---------------------------------------------------------------------------
// Nesting limits: a user write operation that writes its own value again.

SortNode NestedSort;
// Current depth of the calls; it picks the slot in NestedTexts for each level and must be back at
// 0 when the outermost call returns.
int NestedDepth = 0;
// Every level needs a string of its own, since the text it returns must stay valid until the level
// above has copied it. The 32 slots leave room above the expected 20 levels; a higher limit in the
// writer needs more slots here.
std::string NestedTexts[32];

// xValueToText meets the write operation of the same type and calls this function again. The
// recursion has no end of its own: it stops when the writer puts "..." in place of a further call.
const char* WriteNestedByConversion(void* value) {
    const int level = NestedDepth++;
    NestedTexts[level] = std::string("<") + xValueToText(value, &NestedSort) + ">";
    --NestedDepth;
    return NestedTexts[level].c_str();
}

// Declared ahead because the function needs its type info, which needs the operations table, which
// in turn needs the function.
const char* WriteNestedByBuffer(void* value);
const TypeInfoOps kNestedByConversionOps = {nullptr, nullptr, nullptr, WriteNestedByConversion, nullptr};
const TypeInfoOps kNestedByBufferOps = {nullptr, nullptr, nullptr, WriteNestedByBuffer, nullptr};
const TypeInfo kNestedByConversionTI = {xTC_Integer, 0, 4, &kNestedByConversionOps, "Nested", nullptr, nullptr};
const TypeInfo kNestedByBufferTI = {xTC_Integer, 0, 4, &kNestedByBufferOps, "Nested", nullptr, nullptr};

// Does the same as WriteNestedByConversion but with a new buffer at each level, so the limit has
// to hold across separate buffers too.
const char* WriteNestedByBuffer(void* value) {
    const int level = NestedDepth++;
    TextBuffer buffer = xNewTextBuffer(0);
    xWriteValueText(buffer, value, &kNestedByBufferTI);
    NestedTexts[level] = std::string("<") + xTextOf(buffer) + ">";
    xFreeTextBuffer(&buffer);
    --NestedDepth;
    return NestedTexts[level].c_str();
}

// Each level adds one pair of angle brackets around the text of the next, so 20 levels give 20
// opening brackets, the three dots and 20 closing ones. The second check also shows that the first
// run left no nesting count behind.
TEST_F(WriterTest, NestingStopsAtTwentyLevels) {
    const std::string expected = std::string(20, '<') + "..." + std::string(20, '>');
    NestedSort.TypeInfo = &kNestedByConversionTI;
    EXPECT_EQ(xValueToText(&kInteger, &NestedSort), expected);
    EXPECT_EQ(Write(&kInteger, &kNestedByBufferTI), expected);
}

// ---------------------------------------------------------------------------
// PIds.

// A process node outside the symbol table; its released records stay on its
// free list.
ProcessInstance* ClockFreeList = nullptr;
// Filled in by a function so that the members can be set by name and the others stay zero.
ProcessNode ClockNode = [] {
    ProcessNode node{};
    node.Kind = xProcessEC;
    node.Name = "Clock";
    node.FreeListHead = &ClockFreeList;
    return node;
}();

TEST_F(WriterTest, PIdForms) {
    ClockNode.NextInstanceNo = 1;  // numbered from 1 in every run
    PId clock = xNewProcessInstance(&ClockNode, NullPId);
    EXPECT_EQ(Write(&clock, &xTI_Pid), "Clock:1");
    EXPECT_STREQ(xPIdToText(&clock), "Clock:1");
    WriterModes.RawPIdNotation = 1;
    EXPECT_EQ(Write(&clock, &xTI_Pid), std::to_string(xOwnProcessNumber()) + " " + std::to_string(clock.Local));
    EXPECT_EQ(Write(&NullPId, &xTI_Pid), "0 0");
    WriterModes.RawPIdNotation = 0;
    // The process number 12345 is meant to differ from the test's own. Such a PId has no local
    // record to take a name from, so its two numbers are written even with RawPIdNotation off.
    const PId foreign = {12345, 7};
    EXPECT_EQ(Write(&foreign, &xTI_Pid), "12345 7");
    // The copy keeps the PId as it was, because xDisposeProcessInstance is given the address of
    // clock. The plus sign in the text marks a PId whose instance has stopped.
    PId stale = clock;
    xDisposeProcessInstance(&clock);
    EXPECT_EQ(Write(&stale, &xTI_Pid), "Clock:1+");
}

// The texts of PIds are kept from one write to the next; a stop, the reuse of
// the stopped instance's record and the release of a record by a restore each
// show in the next text of every PId they concern.
TEST_F(WriterTest, KeptPIdTextsFollowStopReuseAndRelease) {
    ClockNode.NextInstanceNo = 1;
    PId first = xNewProcessInstance(&ClockNode, NullPId);
    const PId held = first;
    EXPECT_EQ(Write(&held, &xTI_Pid), "Clock:1");
    // The second write of an unchanged PId may be served from the kept text and must give the same
    // result as the first.
    EXPECT_EQ(Write(&held, &xTI_Pid), "Clock:1");

    xDisposeProcessInstance(&first);
    EXPECT_EQ(Write(&held, &xTI_Pid), "Clock:1+");
    // The stopped record's new Self, which its next instance takes over.
    ProcessInstance* const stopped = xLocalRec(held)->Instance;
    const PId fresh = stopped->Self;
    // The free record has no instance number yet, so its coming PId is written with 0.
    EXPECT_EQ(Write(&fresh, &xTI_Pid), "Clock:0");

    PId second = xNewProcessInstance(&ClockNode, NullPId);
    // The checks that follow mean something only if the new instance sits in the old record, so
    // the test ends here if it does not.
    ASSERT_EQ(xPIdInstance(second), stopped) << "the stopped record is reused";
    ASSERT_TRUE(xPIdEqual(second, fresh));
    // The PId is the same as in the write that gave Clock:0, but the record now has a running
    // instance. A text kept from before the start would show the wrong number.
    EXPECT_EQ(Write(&fresh, &xTI_Pid), "Clock:2");
    EXPECT_STREQ(xPIdToText(&second), "Clock:2");
    EXPECT_EQ(Write(&held, &xTI_Pid), "Clock:1+");

    // A restore stops the instance and releases the record its PIds named:
    // they keep their name, stale; a state file names them null.
    const PId released = second;
    xDisposeProcessInstance(&second);
    xReleaseLocalRec(released);
    EXPECT_EQ(Write(&released, &xTI_Pid), "Clock:2+");
    // Saving changes the text of a released PId without any change to its record. The write after
    // the flag is cleared shows that "null" was not kept as the PId's text.
    SavingStateFile = 1;
    EXPECT_EQ(Write(&released, &xTI_Pid), "null");
    SavingStateFile = 0;
    EXPECT_EQ(Write(&released, &xTI_Pid), "Clock:2+");
}

// A process of a block instance set is named with its path.
BlockNode BoxNode = [] {
    BlockNode node{};
    node.Kind = xBlockEC;
    node.Name = "Box";
    node.Parent = &xSymbolTableRoot;
    return node;
}();
ProcessInstance* LampFreeList = nullptr;
// BlockInstanceSetTag together with the parent block makes the writer put the path in front of the
// name.
ProcessNode LampNode = [] {
    ProcessNode node{};
    node.Kind = xProcessEC;
    node.Name = "Lamp";
    node.Parent = &BoxNode;
    node.FreeListHead = &LampFreeList;
    node.BlockInstanceSetTag = 1;
    return node;
}();

// The path names the enclosing block but not the root above it.
TEST_F(WriterTest, QualifiedPId) {
    LampNode.NextInstanceNo = 3;  // numbered from 3 in every run
    PId lamp = xNewProcessInstance(&LampNode, NullPId);
    EXPECT_EQ(Write(&lamp, &xTI_Pid), "<<Block Box>> Lamp:3");
    xDisposeProcessInstance(&lamp);
}

// ---------------------------------------------------------------------------
// The monitor's prints.

TEST_F(WriterTest, PrintfPrintsTheWholeText) {
    const std::string long_text(6000, 'p');
    PrintCapture capture;
    // The star takes the width 21 from the arguments, and the minus sign pads on the right: the 11
    // characters of the name are followed by 10 spaces.
    xPrintf("%-*s|%d%%|%s\n", 21, "Signal name", 42, "x");
    xPrintf("%s", long_text.c_str());  // longer than the kept buffer keeps
    // The nearest double to 1e30 is 1000000000000000019884624838656, and %f prints all of its
    // digits, so a single number can take far more room than its format suggests.
    xPrintf("%.4f|%c", 1e30, 'z');
    EXPECT_EQ(capture.Text(), "Signal name          |42%|x\n" + long_text + "1000000000000000019884624838656.0000|z");
}

// xPrintValue adds neither a line end nor a separator, so the two texts follow each other
// directly.
TEST_F(WriterTest, PrintValue) {
    PrintCapture capture;
    xPrintValue(&kRecordWithExtra, &FxRecordTI);
    xPrintValue(&kTime, &xTI_Time);
    EXPECT_EQ(capture.Text(), "(. 1, 'x', 9,  .)5.0000");
}

// The table is searched from the front: the value 3 occurs twice and the first entry wins, and a
// value that is not found gives the last argument.
TEST_F(WriterTest, EnumLiteralName) {
    const EnumLiteral table[] = {{3, "three"}, {5, "five"}, {3, "again"}};
    EXPECT_STREQ(xEnumLiteralName(3, table, 3, "none"), "three");
    EXPECT_STREQ(xEnumLiteralName(5, table, 3, "none"), "five");
    EXPECT_STREQ(xEnumLiteralName(4, table, 3, "none"), "none");
}

TEST_F(WriterTest, ModeWord) {
    // With all settings cleared the word is not zero: references are written as addresses, and
    // that has a bit of its own.
    EXPECT_EQ(xWriterMode(), xModeRefAddress);
    WriterModes.Asn1Notation = 1;
    WriterModes.RefValueNotation = 1;
    WriterModes.RefNoNew = 1;
    // RefValueNotation has no bit here; it shows in the absence of xModeRefAddress.
    EXPECT_EQ(xWriterMode(), xModeAsn1 | xModeRefNoNew);
    WriterModes.RawPIdNotation = WriterModes.ToolLinkNotation = 1;
    // This resets part of the settings only: the raw PId and ToolLink forms go off while the ASN.1
    // form stays on, so it cannot stand in for the fixture's ResetSettings.
    xResetWriterModes();
    EXPECT_EQ(WriterModes.RawPIdNotation, 0);
    EXPECT_EQ(WriterModes.ToolLinkNotation, 0);
    EXPECT_EQ(WriterModes.Asn1Notation, 1);
}

}  // namespace
