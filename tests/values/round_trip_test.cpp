// Every value the writer prints reads back as the same value: for every
// predefined sort and every constructed fixture, in the SDL and the ASN.1
// notation (references written by value).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>

#include "fixture_types.h"
#include "reader_fixture.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/list_sorts.h"
#include "runtime/values/predefined.h"
#include "runtime/values/value_writer.h"

namespace {

using testing::PrintToString;

// T is named at the call where the literal has another type than the sort: Set<u32>(v, 1) writes a
// u32, while a plain 1 would write an int.
template <typename T>
void Set(void* value, T v) {
    std::memcpy(value, &v, sizeof v);
}

// Each element takes one byte, for a bit as for an octet, so {1, 0, 1, 1} gives Length 4. The data
// comes from xAlloc because the TestValue that holds the value frees it with xFreeValue.
void SetBits(void* value, std::initializer_list<unsigned char> bytes) {
    auto* bits = static_cast<BitStringRec*>(value);
    bits->Length = static_cast<i32>(bytes.size());
    bits->Data = static_cast<unsigned char*>(xAlloc(bytes.size()));
    std::memcpy(bits->Data, bytes.begin(), bytes.size());
}

// Marks a value made by an operator as held by a variable.
void Hold(void* value, const TypeInfo* type) { xAssignValue(value, value, xAF_MarkHeld, type); }

// The items are passed as addresses or texts. The result is marked as held, as if it had been
// assigned to a variable.
void MakeItems(void* value, const TypeInfo* type, std::initializer_list<xValueArg> items) {
    xMakeValue(value, type, items);
    Hold(value, type);
}

// The make member is a plain function pointer, so the lambdas of the table cannot capture
// anything.
struct RoundTripCase {
    const char* name;
    const TypeInfo* type;
    void (*make)(void* value);
    int detailed;  // DetailedExaVar while written
};

void PrintTo(const RoundTripCase& c, std::ostream* out) {
    *out << "{" << c.type->Name << ", detailed " << c.detailed << "}";
}

// The items are passed by address, so these values are named constants and not literals.
const i32 kFive = 5;
const i32 kSeven = 7;
const i32 kOne = 1;
const i32 kTwo = 2;
const i32 kThree = 3;
const u32 kRed = FxRed;
const u32 kBlue = FxBlue;

// An absent optional field is written as 0, so both of its members agree: extraPresent 1 gives the
// pair 1 and 4, extraPresent 0 gives 0 and 0.
void MakeRecord(void* value, i32 extraPresent, i32 level) {
    auto& r = *static_cast<FxRecord*>(value);
    r = {3, Held("t"), extraPresent, extraPresent ? 4 : 0, level};
}

// Each name becomes part of a test name, so it must be unique and consist of letters, digits and
// underscores. The value handed to make is zero-filled, and TestValue frees what make puts into
// it.
const RoundTripCase kCases[] = {
    {"Integer", &xTI_Integer, [](void* v) { Set<i32>(v, -42); }, 0},
    {"Natural", &xTI_Natural, [](void* v) { Set<i32>(v, 7); }, 0},
    {"Real", &xTI_Real, [](void* v) { Set<double>(v, -123.45); }, 0},
    {"Boolean", &xTI_Boolean, [](void* v) { Set<u32>(v, 1); }, 0},
    {"Character", &xTI_Character, [](void* v) { Set<unsigned char>(v, 'q'); }, 0},
    {"CharacterControl", &xTI_Character, [](void* v) { Set<unsigned char>(v, 10); }, 0},
    {"CharacterQuote", &xTI_Character, [](void* v) { Set<unsigned char>(v, '\''); }, 0},
    {"Character255", &xTI_Character, [](void* v) { Set<unsigned char>(v, 255); }, 0},
    {"Time", &xTI_Time,
     [](void* v) {
         Set(v, SdlTime{12, 500000000});
     },
     0},
    {"NegativeDuration", &xTI_Duration,
     [](void* v) {
         // Both parts carry the sign.
         Set(v, SdlTime{-3, -250000000});
     },
     0},
    {"Pid", &xTI_Pid, [](void* v) { Set(v, FirstWorker()->Head.Self); }, 0},
    {"PidNull", &xTI_Pid, [](void* v) { Set(v, NullPId); }, 0},
    {"Charstring", &xTI_Charstring, [](void* v) { Set(v, Held("it's\nx\x7f")); }, 0},
    {"Bit", &xTI_Bit, [](void* v) { Set<unsigned char>(v, 1); }, 0},
    {"Bit_string", &xTI_Bit_string,
     [](void* v) {
         // One byte per bit, while the Octet_string case below stores a whole octet in each byte.
         SetBits(v, {1, 0, 1, 1});
         Hold(v, &xTI_Bit_string);
     },
     0},
    {"Octet", &xTI_Octet, [](void* v) { Set<unsigned char>(v, 0xAB); }, 0},
    {"Octet_string", &xTI_Octet_string,
     [](void* v) {
         SetBits(v, {0xAB, 0x01});
         Hold(v, &xTI_Octet_string);
     },
     0},
    {"IA5String", &xTI_IA5String, [](void* v) { Set(v, Held("abc")); }, 0},
    {"NumericString", &xTI_NumericString, [](void* v) { Set(v, Held("123 4")); }, 0},
    {"PrintableString", &xTI_PrintableString, [](void* v) { Set(v, Held("Hi (there)")); }, 0},
    {"VisibleString", &xTI_VisibleString, [](void* v) { Set(v, Held("x~\"")); }, 0},
    {"NULL", &xTI_NULL, [](void* v) { Set<u32>(v, 0); }, 0},
    {"Object_identifier", &xTI_Object_identifier,
     [](void* v) {
         MakeItems(v, &xTI_Object_identifier, {&kOne, &kTwo, &kThree});
     },
     0},
    {"Enum", &FxColorTI, [](void* v) { Set<u32>(v, FxBlue); }, 0},
    {"RecordAtDefault", &FxRecordTI, [](void* v) { MakeRecord(v, 1, FxRecordLevelDefault); }, 0},
    {"RecordDetailed", &FxRecordTI, [](void* v) { MakeRecord(v, 0, 7); }, 1},
    {"UnionTag", &FxItemTagTI, [](void* v) { Set<u32>(v, 1); }, 0},
    {"Union", &FxItemTI,
     [](void* v) {
         *static_cast<FxItem*>(v) = {1, {.Text = Held("ab")}};
     },
     0},
    {"ChoicePresent", &FxAnswerPresentTI, [](void* v) { Set<unsigned char>(v, 1); }, 0},
    {"Choice", &FxAnswerTI,
     [](void* v) {
         *static_cast<FxAnswer*>(v) = {0, {.Flag = 1}};
     },
     0},
    {"Array", &FxTextsTI,
     [](void* v) {
         *static_cast<FxTexts*>(v) = {{Held("a"), Held(""), Held("c")}};
     },
     0},
    {"GeneralArray", &FxTableTI,
     [](void* v) {
         auto& table = *static_cast<FxTable*>(v);
         // The array is built in place without an assignment, so the mark that it has a value is
         // set by hand.
         table.Head.IsAssigned = 1;
         i32 index = 2;
         *static_cast<i32*>(xModifyGArray(v, &index, &FxTableTI)) = 5;
     },
     0},
    {"String", &FxWordsTI,
     [](void* v) {
         MakeItems(v, &FxWordsTI, {Temp("x"), Temp("y")});
     },
     0},
    {"Bag", &FxBagTI,
     [](void* v) {
         // The duplicate 5 is intended: a bag has to keep how often an item occurs.
         MakeItems(v, &FxBagTI, {&kFive, &kFive, &kSeven});
     },
     0},
    {"ListPowerSet", &FxIntSetTI,
     [](void* v) {
         // The items come in descending order, so the case does not depend on input that is
         // already sorted.
         MakeItems(v, &FxIntSetTI, {&kThree, &kOne});
     },
     0},
    {"BitPowerSet", &FxColorSetTI,
     [](void* v) {
         MakeItems(v, &FxColorSetTI, {&kRed, &kBlue});
     },
     0},
    {"LString", &FxPairTI,
     [](void* v) {
         MakeItems(v, &FxPairTI, {&kOne, &kTwo});
     },
     0},
    {"StructWithOwn", &FxNodeTI,
     [](void* v) {
         // This inner node ends with the lambda. The value keeps the pointer that xNewOwn returns,
         // and freeing the value frees that node too.
         FxNode inner = {2, nullptr};
         *static_cast<FxNode*>(v) = {1, static_cast<FxNode*>(xNewOwn(&FxNodeOwnTI, &inner))};
     },
     0},
    {"Own", &FxNodeOwnTI,
     [](void* v) {
         FxNode target = {9, nullptr};
         Set(v, xNewOwn(&FxNodeOwnTI, &target));
     },
     0},
};

using RoundTripParam = std::tuple<RoundTripCase, int>;

class RoundTrip : public ReaderTest, public testing::WithParamInterface<RoundTripParam> {};

// Writes a value, reads the text into a second, zero-filled value and compares the two. The reader
// has to succeed, print nothing and leave nothing unread.
TEST_P(RoundTrip, WrittenValueReadsBackAsTheSameValue) {
    const auto& [c, asn1] = GetParam();
    WriterModes.Asn1Notation = asn1;
    // References are written by value, so the reader can build a target of its own.
    WriterModes.RefValueNotation = 1;
    WriterModes.DetailedExaVar = c.detailed;
    TestValue original(c.type);
    c.make(original.get());
    const std::string text = Written(original.get(), c.type);
    TestValue read(c.type);
    const ReadOutcome outcome = Read(text, read.get(), c.type);
    EXPECT_EQ(outcome.Result, 1) << text;
    EXPECT_EQ(outcome.Printed, "") << text;
    EXPECT_EQ(outcome.Rest, "") << text;
    // Compares two texts made by the same writer: whatever the notation shows must have survived
    // the reading.
    EXPECT_EQ(Written(read.get(), c.type), text);
    // The comparison of the values themselves also finds a difference that the text does not show.
    EXPECT_EQ(xEqualValues(original.get(), read.get(), c.type), 1) << text;
}

// Combine runs each case with 0 and 1 for Asn1Notation, so the Integer case gives Integer_Sdl and
// Integer_Asn1.
INSTANTIATE_TEST_SUITE_P(All, RoundTrip, testing::Combine(testing::ValuesIn(kCases), testing::Values(0, 1)),
                         [](const testing::TestParamInfo<RoundTripParam>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_Asn1" : "_Sdl");
                         });

// A Ref is compared by its target: the reader makes a new one of equal value.
TEST_F(ReaderTest, RefWrittenByValueReadsBackAsAnEqualTarget) {
    WriterModes.RefValueNotation = 1;
    i32 target = 6;
    // The writer gets the address of the reference, not of its target, hence this extra variable.
    void* original = &target;
    // The expected text is the same in both notations.
    for (int asn1 : {0, 1}) {
        WriterModes.Asn1Notation = asn1;
        const std::string text = Written(&original, &FxIntRefTI);
        EXPECT_EQ(text, "new ( 6 )");
        void* read = nullptr;
        EXPECT_EQ(Read(text, &read, &FxIntRefTI).Result, 1);
        EXPECT_EQ(xEqualRef(original, read, &FxIntRefTI), 1);
        // The target made by the reader belongs to this test and is freed here. The original
        // points to a local variable and must not be freed.
        xFree(&read);
    }
}

TEST_F(ReaderTest, RawPIdOfTheEnvironmentLinksReadsBack) {
    WriterModes.RawPIdNotation = 1;
    // Covers a live instance and the two special values, which belong to no instance.
    for (const PId pid : {FirstWorker()->Head.Self, NullPId, NotDefinedPId}) {
        const std::string text = Written(&pid, &xTI_Pid);
        PId read{};
        EXPECT_EQ(Read(text, &read, &xTI_Pid).Result, 1) << text;
        EXPECT_TRUE(xPIdEqual(read, pid)) << text;
    }
}

}  // namespace
