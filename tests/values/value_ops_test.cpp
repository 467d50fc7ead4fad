// Tests of the generic value operations on every kind of sort.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fixture_types.h"
#include "monitor/trace/trace_levels.h"
#include "print_capture.h"
#include "runtime/values/own_data.h"
#include "runtime/values/predefined.h"
#include "runtime/values/type_info.h"

namespace {

using testing::PrintToString;

// Prints the transition context of the running instance into a capture of its own and returns it.
// The test that overfills a bounded string appends this to its expected report, so the wording of
// the context is not repeated there.
std::string ContextText() {
    PrintCapture capture;
    xPrintTransitionContext(xRunningInstance());
    return capture.Text();
}

// Fixture behind the suites of value operations; the names Texts, BitStrings, Structs and so on
// are aliases that give each group its own suite name. A test that creates own data must free it
// before it ends, since TearDown fails on a non-empty OwnList.
class Values : public testing::Test {
protected:
    void SetUp() override { PrepareReports(); }
    void TearDown() override {
        // Reset before the assertion, because a failing ASSERT returns from TearDown at once and
        // would leave the setting changed for the next test.
        ErrorStop = 0;
        ASSERT_EQ(OwnList, nullptr) << "a test left own data behind";
    }
};

// ---------------------------------------------------------------------------
// Texts.

using Texts = Values;

// The two loops compare four pairs, including each form with itself. The second form is held, so
// it survives being an operand several times.
TEST_F(Texts, EmptyTextsAreEqualWhetherNullOrPrefixOnly) {
    char* forms[] = {nullptr, Held("")};
    for (char* a : forms) {
        for (char* b : forms) EXPECT_TRUE(xEqualValues(&a, &b, &xTI_Charstring));
    }
    xFreeValue(&forms[1], &xTI_Charstring);
}

// An operand whose prefix marks it temporary is freed by the comparison and its pointer set to
// null, hence the address-of arguments. The held operand stays with the test, which must free it.
TEST_F(Texts, EqualityConsumesTemporaryOperandsOnly) {
    char* temp = Temp("ab");
    char* held = Held("ab");
    EXPECT_TRUE(xEqualValues(&temp, &held, &xTI_Charstring));
    EXPECT_EQ(temp, nullptr);
    EXPECT_STREQ(xTextBody(held), "ab");
    xFreeValue(&held, &xTI_Charstring);
}

// One assignment: the source text carries sourcePrefix, and copied tells whether the destination
// must be a new block or the source's own block. destPrefix is the marking expected on the result,
// 'T' for temporary and 'V' for held.
struct TextAssignCase {
    const char* name;
    char sourcePrefix;
    int flags;
    bool copied;
    char destPrefix;
};

void PrintTo(const TextAssignCase& c, std::ostream* out) {
    *out << std::boolalpha << "{source " << PrintToString(c.sourcePrefix) << ", flags " << c.flags << ", copied "
         << c.copied << ", destination " << PrintToString(c.destPrefix) << "}";
}

class TextAssign : public Values, public testing::WithParamInterface<TextAssignCase> {};

// The source address is saved first, because the assignment receives the address of src. When the
// text was taken over, dest is the same block, so src is freed only in the copied case; freeing
// both otherwise would release one block twice.
TEST_P(TextAssign, CopiesOrTakesOverByFlagsAndMarking) {
    const TextAssignCase& c = GetParam();
    char* src = xNewText("abc", 3, c.sourcePrefix);
    char* const original = src;
    char* dest = nullptr;
    xAssignValue(&dest, &src, c.flags, &xTI_Charstring);
    EXPECT_EQ(dest != original, c.copied);
    EXPECT_EQ(dest[0], c.destPrefix);
    EXPECT_STREQ(xTextBody(dest), "abc");
    if (c.copied) {
        EXPECT_EQ(src[0], c.sourcePrefix);
        xFreeValue(&src, &xTI_Charstring);
    }
    xFreeValue(&dest, &xTI_Charstring);
}

// xAF_CopyHeld copies a 'V' source but lets a 'T' source be taken over, while xAF_DeepCopy copies
// the 'T' source too. The result's prefix follows xAF_MarkHeld and not the source: with flags 0 a
// 'V' text is taken over and becomes 'T'.
INSTANTIATE_TEST_SUITE_P(
    Flags, TextAssign,
    testing::Values(TextAssignCase{"TemporaryTakenOverAndMarkedHeld", 'T', xAF_CopyHeld | xAF_MarkHeld, false, 'V'},
                    TextAssignCase{"HeldCopiedAsTemporary", 'V', xAF_CopyHeld, true, 'T'},
                    TextAssignCase{"HeldTakenOverWithoutCopyFlags", 'V', 0, false, 'T'},
                    TextAssignCase{"TemporaryDeepCopied", 'T', xAF_DeepCopy | xAF_MarkHeld, true, 'V'}),
    [](const testing::TestParamInfo<TextAssignCase>& info) { return std::string(info.param.name); });

// Counts calls of countingFree. It is shared state, so a test sets it to 0 before it counts.
int userFrees = 0;
// Passes on to the plain Charstring sort. Using countedText here would lead back into this
// function without end.
void countingFree(void* value) {
    ++userFrees;
    xFreeValue(value, &xTI_Charstring);
}
// The third slot is the sort's own free; the null slots leave the other operations to the generic
// code.
const TypeInfoOps countingOps = {nullptr, nullptr, countingFree, nullptr, nullptr};
// A Syntype of Charstring: its values are handled as texts through the parent, except that freeing
// goes through countingOps.
const ParentTypeInfo countedText = {{xTC_Syntype, 7, sizeof(char*), &countingOps, "Counted", nullptr, nullptr},
                                    &xTI_Charstring};

// With xAF_FreeOld the old text "old" is released by the sort's own free exactly once, and the
// held source is copied, which leaves two separate blocks to free at the end.
TEST_F(Texts, FreeOldFlagFreesTheDestinationThroughTheSortsOwnFree) {
    char* dest = Held("old");
    char* src = Held("new");
    userFrees = 0;
    xAssignValue(&dest, &src, xAF_FreeOld | xAF_CopyHeld | xAF_MarkHeld, &countedText);
    EXPECT_EQ(userFrees, 1);
    EXPECT_STREQ(xTextBody(dest), "new");
    EXPECT_NE(dest, src);
    // Source and destination are one variable here. Freeing the old value first would destroy the
    // text about to be assigned, so the count must stay at 1.
    xAssignValue(&dest, &dest, xAF_FreeOld | xAF_CopyHeld | xAF_MarkHeld, &countedText);
    EXPECT_EQ(userFrees, 1);  // not for a value assigned to itself
    xFreeValue(&dest, &xTI_Charstring);
    xFreeValue(&src, &xTI_Charstring);
}

// The text is held and xAF_CopyHeld is set, which would normally make a copy. For a
// self-assignment the pointer must stay the same, as a copy would overwrite the only reference to
// the first block.
TEST_F(Texts, ValueAssignedToItselfKeepsItsText) {
    char* text = Held("same");
    char* const original = text;
    xAssignValue(&text, &text, xAF_CopyHeld | xAF_MarkHeld, &xTI_Charstring);
    EXPECT_EQ(text, original);
    EXPECT_EQ(text[0], xTextHeld);
    xFreeValue(&text, &xTI_Charstring);
}

// ---------------------------------------------------------------------------
// Bit strings.

using BitStrings = Values;

// Builds a value with one byte per bit in memory from xAlloc, so that xFreeValue can release it.
// The tests pass 8 as isAssigned for held data and 0 for temporary data.
BitStringRec Bits(std::vector<unsigned char> bits, u32 isAssigned) {
    auto* data = static_cast<unsigned char*>(xAlloc(bits.size()));
    std::memcpy(data, bits.data(), bits.size());
    return {static_cast<i32>(bits.size()), isAssigned, data};
}

// The value is marked held with 8, yet an explicit free releases it all the same; the marking
// matters to assignment and comparison. Length and pointer are both reset, so the record can be
// used again.
TEST_F(BitStrings, FreeLeavesAnEmptyValue) {
    BitStringRec b = Bits({1, 0, 1}, 8);
    xFreeValue(&b, &xTI_Bit_string);
    EXPECT_EQ(b.Length, 0);
    EXPECT_EQ(b.Data, nullptr);
}

// Runs one destination through both ways of assigning. The held source is copied, and as
// xAF_MarkHeld is not given the copy stays temporary; the comparison then empties it, so the
// second assignment overwrites no live data.
TEST_F(BitStrings, AssignCopiesHeldDataAndTakesOverTemporaryData) {
    BitStringRec held = Bits({1, 1}, 8);
    BitStringRec copy = {};
    xAssignValue(&copy, &held, xAF_CopyHeld, &xTI_Bit_string);
    EXPECT_NE(copy.Data, held.Data);
    EXPECT_EQ(copy.IsAssigned, 0u);
    EXPECT_TRUE(xEqualValues(&held, &copy, &xTI_Bit_string));  // consumes the temporary copy
    EXPECT_EQ(copy.Data, nullptr);

    BitStringRec temp = Bits({0, 1, 0}, 0);
    unsigned char* const data = temp.Data;
    // Octet strings use the same record as bit strings, so either type information fits. The
    // source is temporary, so its block moves to copy and is marked 8; temp still points to it and
    // must not be freed.
    xAssignValue(&copy, &temp, xAF_CopyHeld | xAF_MarkHeld, &xTI_Octet_string);
    EXPECT_EQ(copy.Data, data);
    EXPECT_EQ(copy.Length, 3);
    EXPECT_EQ(copy.IsAssigned, 8u);
    xFreeValue(&copy, &xTI_Bit_string);
    xFreeValue(&held, &xTI_Bit_string);
}

// ---------------------------------------------------------------------------
// Structs.

using Structs = Values;

// A null text and a flag of 0 are legal arguments, so neither can serve as an end mark. The record
// starts uninitialised, which makes each checked member a result of the make.
TEST_F(Structs, MakeCountsItsArgumentsSoEmptyTextsAndZeroFlagsDoNotEndTheList) {
    i32 number = 7, extra = 9, level = 3;
    FxRecord r;
    // Read in component order: Number, the null Text, flag 1 with Extra, then flag 1 with Level. A
    // component that is optional or has a default is preceded by its flag.
    xMakeValue(&r, &FxRecordTI, {&number, nullptr, 1, &extra, 1, &level});
    EXPECT_EQ(r.Number, 7);
    EXPECT_EQ(r.Text, nullptr);
    EXPECT_EQ(r.ExtraPresent, 1);
    EXPECT_EQ(r.Extra, 9);
    EXPECT_EQ(r.Level, 3);
}

TEST_F(Structs, MakeWithoutOptionalValuesLeavesThemAbsentOrDefault) {
    i32 number = 1;
    char* text = Temp("x");
    FxRecord r;
    // Both flags are 0 and no value follows either of them, so four arguments are enough for the
    // whole record. Extra becomes absent and Level takes its default.
    xMakeValue(&r, &FxRecordTI, {&number, text, 0, 0});
    EXPECT_EQ(r.Text, text);  // a temporary is taken over
    EXPECT_EQ(r.ExtraPresent, 0);
    EXPECT_EQ(r.Level, FxRecordLevelDefault);
    xFreeValue(&r, &FxRecordTI);
    EXPECT_EQ(r.Text, nullptr);
}

// The marking of a struct is that of its components: the held text is copied, the copy is marked,
// and xIsAssignedValue then answers 1 for the record. Since both texts are held, the comparison
// consumes neither and both records must be freed.
TEST_F(Structs, AssignCopiesHeldComponentsAndMarksThem) {
    FxRecord held = {1, Held("h"), 0, 0, 5};
    FxRecord copy = {};
    xAssignValue(&copy, &held, xAF_CopyHeld | xAF_MarkHeld, &FxRecordTI);
    EXPECT_NE(copy.Text, held.Text);
    EXPECT_EQ(copy.Text[0], xTextHeld);
    EXPECT_EQ(xIsAssignedValue(&copy, &FxRecordTI), 1u);
    EXPECT_TRUE(xEqualValues(&copy, &held, &FxRecordTI));
    xFreeValue(&copy, &FxRecordTI);
    xFreeValue(&held, &FxRecordTI);
}

TEST_F(Structs, InitialValueAssignsDefaults) {
    FxRecord r;
    // The fill makes zeros in the result come from the initialisation and not from the stack. It
    // also shows that the old contents are not freed, since Text is no usable pointer at this
    // point.
    std::memset(&r, 0xFF, sizeof r);
    xInitValue(&r, &FxRecordTI);
    EXPECT_EQ(r.Number, 0);
    EXPECT_EQ(r.Text, nullptr);
    EXPECT_EQ(r.ExtraPresent, 0);
    EXPECT_EQ(r.Extra, 0);
    EXPECT_EQ(r.Level, FxRecordLevelDefault);
}

// A struct with an optional text: Number Integer; Note Charstring OPTIONAL.
struct NoteValue {
    i32 Number;
    i32 NotePresent;
    char* Note;
};
// Ties Note to its presence flag by the flag's offset in the struct; the generic operations use it
// to tell an absent note from an empty one.
const ComponentExtra noteOptional = {offsetof(NoteValue, NotePresent), nullptr};
const ComponentInfo noteComponents[] = {
    {&xTI_Integer, "Number", offsetof(NoteValue, Number), nullptr},
    {&xTI_Charstring, "Note", offsetof(NoteValue, Note), &noteOptional},
};
// The trailing 2 is the length of noteComponents and must follow any change of that table.
const StructTypeInfo noteType = {
    {xTC_Struct, 7, sizeof(NoteValue), nullptr, "Noted", nullptr, nullptr}, noteComponents, 2};

// The presence flags differ, which settles the result, but the temporary note must still be
// released or it would leak. Two absent notes count as equal. Nothing is left to free at the end.
TEST_F(Structs, OptionalPresentInOneOperandOnlyIsUnequalAndItsTemporaryIsFreed) {
    NoteValue present = {0, 1, Temp("n")};
    NoteValue absent = {0, 0, nullptr};
    EXPECT_FALSE(xEqualValues(&present, &absent, &noteType));
    EXPECT_EQ(present.Note, nullptr);
    NoteValue alsoAbsent = {0, 0, nullptr};
    EXPECT_TRUE(xEqualValues(&absent, &alsoAbsent, &noteType));
}

// A struct with bit fields between two integers: A, F1 : 3, F2 : 5, B.
struct BitsValue {
    // Bits holds F1 in bits 0 to 2 and F2 in bits 3 to 7. F1 = 5 and F2 = 17 give 5 + 17 * 8 =
    // 141.
    i32 A;
    u32 Bits;
    i32 B;
};
i32 getF1(void* s) { return static_cast<i32>(static_cast<BitsValue*>(s)->Bits & 7u); }
// Clears the three bits before setting them and keeps the rest of the word. The value is masked as
// well, so 9 would be stored as 1 instead of spilling into F2.
void setF1(void* s, i32 v) {
    auto* b = static_cast<BitsValue*>(s);
    b->Bits = (b->Bits & ~7u) | (static_cast<u32>(v) & 7u);
}
i32 getF2(void* s) { return static_cast<i32>((static_cast<BitsValue*>(s)->Bits >> 3) & 31u); }
// Masks the value to five bits before shifting it, so it cannot reach past bit 7, and leaves F1
// and the upper bits as they were.
void setF2(void* s, i32 v) {
    auto* b = static_cast<BitsValue*>(s);
    b->Bits = (b->Bits & ~(31u << 3)) | ((static_cast<u32>(v) & 31u) << 3);
}
const BitFieldAccess f1Access = {getF1, setF1};
const BitFieldAccess f2Access = {getF2, setF2};
// A bit field has no address of its own, so F1 and F2 carry xBitFieldOffset in place of an offset
// and a pair of access functions in the last slot.
const ComponentInfo bitsComponents[] = {
    {&xTI_Integer, "A", offsetof(BitsValue, A), nullptr},
    {&xTI_Integer, "F1", xBitFieldOffset, &f1Access},
    {&xTI_Integer, "F2", xBitFieldOffset, &f2Access},
    {&xTI_Integer, "B", offsetof(BitsValue, B), nullptr},
};
const StructTypeInfo bitsType = {
    {xTC_Struct, 2, sizeof(BitsValue), nullptr, "Bits", nullptr, nullptr}, bitsComponents, 4};

// First both fields are read back, then y is made with F2 = 16, so its word differs from that of x
// by 8. The setters carry bits 8 to 31 over unchanged; a comparison of raw bytes can succeed only
// if the make gives x and y the same contents there, although both start uninitialised.
TEST_F(Structs, BitFieldsAreMadeThroughTheirSettersAndComparedAsRawBytes) {
    i32 a = 1, f1 = 5, f2 = 17, b = 2;
    BitsValue x, y;
    xMakeValue(&x, &bitsType, {&a, &f1, &f2, &b});
    EXPECT_EQ(x.A, 1);
    EXPECT_EQ(getF1(&x), 5);
    EXPECT_EQ(getF2(&x), 17);
    EXPECT_EQ(x.B, 2);
    f2 = 16;
    xMakeValue(&y, &bitsType, {&a, &f1, &f2, &b});
    EXPECT_FALSE(xEqualValues(&x, &y, &bitsType));
    setF2(&y, 17);
    EXPECT_TRUE(xEqualValues(&x, &y, &bitsType));
}

// ---------------------------------------------------------------------------
// Unions and choices.

using Unions = Values;

// The third argument of xMakeUnion is the tag: 1 selects the text and 0 the number. Unequal tags
// decide the comparison without looking at the contents, yet the temporary text must be freed, so
// the test has nothing to release.
TEST_F(Unions, DifferentTagsAreUnequalAndTheirTemporariesFreed) {
    i32 five = 5;
    FxItem text, number;
    xMakeUnion(&text, &FxItemTI, 1, Temp("t"));
    xMakeUnion(&number, &FxItemTI, 0, &five);
    EXPECT_EQ(number.Data.Number, 5);
    EXPECT_FALSE(xEqualValues(&text, &number, &FxItemTI));
    EXPECT_EQ(text.Data.Text, nullptr);
}

// The temporary name is taken over, so temp and held then share one block and only held is freed.
// Copying the held value gives copy a block of its own.
TEST_F(Unions, AssignWritesTheTagAndThePresentComponentAndFreeClearsTheValue) {
    FxAnswer temp, held = {};
    xMakeUnion(&temp, &FxAnswerTI, 1, Temp("n"));
    xAssignValue(&held, &temp, xAF_CopyHeld | xAF_MarkHeld, &FxAnswerTI);
    EXPECT_EQ(held.Data.Name, temp.Data.Name);
    EXPECT_EQ(held.Data.Name[0], xTextHeld);
    FxAnswer copy;
    // Garbage in the destination shows that tag and component are both written. As xAF_FreeOld is
    // not passed, the old bytes must not be taken for a text to free.
    std::memset(&copy, 0x5A, sizeof copy);
    xAssignValue(&copy, &held, xAF_CopyHeld | xAF_MarkHeld, &FxAnswerTI);
    EXPECT_EQ(copy.Present, 1);
    EXPECT_NE(copy.Data.Name, held.Data.Name);
    EXPECT_TRUE(xEqualValues(&copy, &held, &FxAnswerTI));
    xFreeValue(&copy, &FxAnswerTI);
    const FxAnswer zero = {};
    EXPECT_EQ(std::memcmp(&copy, &zero, sizeof copy), 0);
    xFreeValue(&held, &FxAnswerTI);
}

// An enumeration passes equality to its delegate.
int alwaysEqual(void*, void*) { return 1; }
// The second slot is the sort's own equality.
const TypeInfoOps alwaysEqualOps = {nullptr, alwaysEqual, nullptr, nullptr, nullptr};
const TypeInfo lenientInt = {xTC_Integer, 0, sizeof(i32), &alwaysEqualOps, "Lenient", nullptr, nullptr};
// Names lenientInt as its delegate and has no literals; the comparison does not need their names.
const EnumTypeInfo delegating = {
    {xTC_Enum, 2, sizeof(u32), nullptr, "Delegating", nullptr, nullptr}, &lenientInt, 0, nullptr};

// Red and blue are different values, as the second comparison without the delegate shows. The
// first can be true only through alwaysEqual.
TEST_F(Unions, EnumerationWithDelegateUsesItsEquality) {
    u32 red = FxRed, blue = FxBlue;
    EXPECT_TRUE(xEqualValues(&red, &blue, &delegating));
    EXPECT_FALSE(xEqualValues(&red, &blue, &FxColorTI));
}

// ---------------------------------------------------------------------------
// Arrays.

using Arrays = Values;

// The temporary text itself becomes the first element and the other two get copies, so each
// element can be freed on its own. z must not be freed separately.
TEST_F(Arrays, FillGivesEveryElementItsOwnCopy) {
    char* z = Temp("z");
    FxTexts a;
    xFillArray(&a, &FxTextsTI, z);
    EXPECT_EQ(a.Items[0], z);
    EXPECT_NE(a.Items[1], z);
    EXPECT_NE(a.Items[2], a.Items[1]);
    for (char* item : a.Items) EXPECT_STREQ(xTextBody(item), "z");
    xFreeValue(&a, &FxTextsTI);
    for (char* item : a.Items) EXPECT_EQ(item, nullptr);
}

// The arrays already differ at the first element. Stopping there would leave the four temporaries
// of the later pairs allocated, so the loop has to run to the end before the result is returned.
TEST_F(Arrays, EqualityComparesEveryPairAndSoConsumesEveryTemporaryElement) {
    FxTexts a = {{Temp("x"), Temp("y"), Temp("z")}};
    FxTexts b = {{Temp("-"), Temp("y"), Temp("z")}};
    EXPECT_FALSE(xEqualValues(&a, &b, &FxTextsTI));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a.Items[i], nullptr);
        EXPECT_EQ(b.Items[i], nullptr);
    }
}

// The elements move over one by one, and the null text is accepted among them. temp keeps the same
// pointers, so only held is freed.
TEST_F(Arrays, AssignMarksTakenOverElementsHeld) {
    FxTexts temp = {{Temp("a"), Temp("b"), nullptr}};
    FxTexts held = {};
    xAssignValue(&held, &temp, xAF_CopyHeld | xAF_MarkHeld, &FxTextsTI);
    EXPECT_EQ(held.Items[0], temp.Items[0]);
    EXPECT_EQ(held.Items[0][0], xTextHeld);
    EXPECT_EQ(xIsAssignedValue(&held, &FxTextsTI), 1u);
    xFreeValue(&held, &FxTextsTI);
}

// ---------------------------------------------------------------------------
// General arrays.

class GArrays : public Values {
protected:
    // Builds a table by hand, so that it can hold elements equal to the others value. isAssigned
    // is 8 for a held table and 0 for a temporary one. Link.Next is not set here, so the end of
    // the list relies on xAlloc giving zeroed memory.
    static FxTable Table(i32 others, std::vector<std::pair<i32, i32>> elements, u32 isAssigned) {
        FxTable t = {{nullptr, nullptr, isAssigned}, others};
        for (auto [index, value] : elements) {
            auto* e = static_cast<FxTableElement*>(xAlloc(sizeof(FxTableElement)));
            e->Index = index;
            e->Value = value;
            if (t.Head.Last == nullptr) {
                t.Head.First = &e->Link;
            } else {
                t.Head.Last->Next = &e->Link;
            }
            t.Head.Last = &e->Link;
        }
        return t;
    }
    // Lists index and value in list order. The cast from ListElement to FxTableElement is valid
    // only while Link is the first member.
    static std::vector<std::pair<i32, i32>> Elements(const FxTable& t) {
        std::vector<std::pair<i32, i32>> out;
        for (ListElement* e = t.Head.First; e != nullptr; e = e->Next) {
            const auto* element = reinterpret_cast<FxTableElement*>(e);
            out.emplace_back(element->Index, element->Value);
        }
        return out;
    }
    using Pairs = std::vector<std::pair<i32, i32>>;
};

// Elements 2 and 4 hold 0, the others value, and so are redundant; 1 and 3 remain. Element 4 stood
// last, therefore Last has to move back to element 3. The loop tries a held source, which is
// copied, and a temporary one, whose nodes are then owned by dest alone.
TEST_F(GArrays, AssignKeepsNoElementHoldingTheOthersValue) {
    for (u32 sourceAssigned : {8u, 0u}) {
        FxTable src = Table(0, {{1, 5}, {2, 0}, {3, 7}, {4, 0}}, sourceAssigned);
        FxTable dest = {};
        xAssignValue(&dest, &src, xAF_CopyHeld | xAF_MarkHeld, &FxTableTI);
        EXPECT_EQ(Elements(dest), (Pairs{{1, 5}, {3, 7}}));
        EXPECT_EQ(reinterpret_cast<FxTableElement*>(dest.Head.Last)->Index, 3);
        EXPECT_EQ(dest.Head.IsAssigned, 8u);
        if (sourceAssigned != 0) {
            EXPECT_EQ(Elements(src).size(), 4u);  // a held source was copied
            xFreeValue(&src, &FxTableTI);
        } else {
            EXPECT_EQ(dest.Head.First, src.Head.First);  // a temporary source was taken over
        }
        xFreeValue(&dest, &FxTableTI);
        EXPECT_EQ(dest.Head.First, nullptr);
        EXPECT_EQ(dest.Head.Last, nullptr);
    }
}

// a equals b because index 2 is not listed in a and its others value 0 matches. c has 4 at index 2
// against 0 in a, tried in both orders because the extra element must be found from either side. d
// differs in the others value alone. The tables are held, so they can be compared repeatedly.
TEST_F(GArrays, EqualityLooksEveryIndexUpInTheOtherOrItsOthersValue) {
    FxTable a = Table(0, {{1, 5}}, 8);
    FxTable b = Table(0, {{2, 0}, {1, 5}}, 8);
    FxTable c = Table(0, {{1, 5}, {2, 4}}, 8);
    FxTable d = Table(1, {{1, 5}}, 8);
    EXPECT_TRUE(xEqualValues(&a, &b, &FxTableTI));
    EXPECT_FALSE(xEqualValues(&a, &c, &FxTableTI));
    EXPECT_FALSE(xEqualValues(&c, &a, &FxTableTI));
    EXPECT_FALSE(xEqualValues(&a, &d, &FxTableTI));
    for (FxTable* t : {&a, &b, &c, &d}) xFreeValue(t, &FxTableTI);
}

// A filled table has no elements: index by index it answers 9 through Others. The garbage
// beforehand shows that First is really cleared.
TEST_F(GArrays, FillSetsOnlyTheOthersValue) {
    FxTable t;
    std::memset(&t, 0x5A, sizeof t);
    i32 nine = 9;
    xFillArray(&t, &FxTableTI, &nine);
    EXPECT_EQ(t.Others, 9);
    EXPECT_EQ(t.Head.First, nullptr);
}

// ---------------------------------------------------------------------------
// Strings, sets and bags.

class Lists : public Values {
protected:
    // Collects one member of each element by walking Next. The cast needs the ListElement to be at
    // the start of Element.
    template <typename Element, typename Value>
    static std::vector<Value> Items(const ListRec& l, Value Element::*member) {
        std::vector<Value> out;
        for (ListElement* e = l.First; e != nullptr; e = e->Next) out.push_back(reinterpret_cast<Element*>(e)->*member);
        return out;
    }
    // A null text is shown as "<null>", which keeps it apart from a text that has a prefix and no
    // characters.
    static std::vector<std::string> Words(const ListRec& l) {
        std::vector<std::string> out;
        for (char* t : Items(l, &FxWordElement::Text)) out.emplace_back(t == nullptr ? "<null>" : xTextBody(t));
        return out;
    }
    static std::vector<i32> BagCounts(const ListRec& l) {
        std::vector<i32> out;
        for (ListElement* e = l.First; e != nullptr; e = e->Next)
            out.push_back(reinterpret_cast<BagElement*>(e)->Count);
        return out;
    }
};

// The null in the middle is an item, not the end of the arguments, and counts towards Length.
TEST_F(Lists, MakeKeepsEmptyTextItems) {
    ListRec s;
    xMakeValue(&s, &FxWordsTI, {Temp("a"), nullptr, Temp("c")});
    EXPECT_EQ(s.Length, 3);
    EXPECT_EQ(Words(s), (std::vector<std::string>{"a", "<null>", "c"}));
    EXPECT_EQ(s.IsAssigned, 0u);
    xFreeValue(&s, &FxWordsTI);
}

TEST_F(Lists, FreeLeavesAnEmptyConsistentList) {
    ListRec s;
    xMakeValue(&s, &FxWordsTI, {Temp("a"), Temp("b")});
    xFreeValue(&s, &FxWordsTI);
    EXPECT_EQ(s.First, nullptr);
    EXPECT_EQ(s.Last, nullptr);
    EXPECT_EQ(s.Length, 0);
}

// The first assignment moves the nodes, so temp must not be used or freed afterwards. The second
// copies nodes and texts; that Last equals First->Next for two items shows that Last points into
// the copy and not back into held.
TEST_F(Lists, AssignOfAHeldStringCopiesEveryElement) {
    ListRec temp, held = {}, copy = {};
    xMakeValue(&temp, &FxWordsTI, {Temp("a"), Temp("b")});
    xAssignValue(&held, &temp, xAF_CopyHeld | xAF_MarkHeld, &FxWordsTI);  // takes the temporary over
    EXPECT_EQ(held.First, temp.First);
    xAssignValue(&copy, &held, xAF_CopyHeld | xAF_MarkHeld, &FxWordsTI);
    EXPECT_NE(copy.First, held.First);
    EXPECT_NE(Items(copy, &FxWordElement::Text)[0], Items(held, &FxWordElement::Text)[0]);
    EXPECT_EQ(Words(copy), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(copy.Last, copy.First->Next);
    EXPECT_TRUE(xEqualValues(&copy, &held, &FxWordsTI));
    xFreeValue(&copy, &FxWordsTI);
    xFreeValue(&held, &FxWordsTI);
}

// The items are passed by address and keep their order. An initialised value has IsAssigned 1,
// unlike the string made in the test above, which starts as temporary with 0.
TEST_F(Lists, ObjectIdentifierIsMadeInOrderAndStartsHeld) {
    u32 one = 1, two = 2, three = 3;
    ListRec oid;
    xMakeValue(&oid, &xTI_Object_identifier, {&one, &two, &three});
    EXPECT_EQ(Items(oid, &OidElement::Value), (std::vector<u32>{1, 2, 3}));
    EXPECT_EQ(oid.Length, 3);
    xFreeValue(&oid, &xTI_Object_identifier);
    xInitValue(&oid, &xTI_Object_identifier);
    EXPECT_EQ(oid.IsAssigned, 1u);
    EXPECT_EQ(oid.First, nullptr);
}

// Two fives share one element with count 2, while Length counts items: 2 + 1 = 3. c has the same
// length and the same members as a, so only the counts 1 and 2 tell them apart.
TEST_F(Lists, BagCountsEqualItemsAndComparesCounts) {
    i32 five = 5, seven = 7;
    ListRec a, b, c;
    xMakeValue(&a, &FxBagTI, {&five, &five, &seven});
    xMakeValue(&b, &FxBagTI, {&seven, &five, &five});
    xMakeValue(&c, &FxBagTI, {&five, &seven, &seven});
    EXPECT_EQ(Items(a, &FxBagElement::Value), (std::vector<i32>{5, 7}));
    EXPECT_EQ(BagCounts(a), (std::vector<i32>{2, 1}));
    EXPECT_EQ(a.Length, 3);
    EXPECT_TRUE(xEqualValues(&a, &b, &FxBagTI));  // temporaries: both consumed
    EXPECT_EQ(a.First, nullptr);
    // The comparison before has consumed a, so it is made anew.
    xMakeValue(&a, &FxBagTI, {&five, &five, &seven});
    EXPECT_FALSE(xEqualValues(&a, &c, &FxBagTI));
}

// The second assignment leaves out xAF_MarkHeld, so the copy is temporary. The counts must be
// copied with the elements; with a count of 1 each, Length 3 would no longer fit.
TEST_F(Lists, CopyOfAHeldBagKeepsTheCounts) {
    i32 five = 5, seven = 7;
    ListRec temp, held = {}, copy = {};
    xMakeValue(&temp, &FxBagTI, {&five, &seven, &five});
    xAssignValue(&held, &temp, xAF_CopyHeld | xAF_MarkHeld, &FxBagTI);
    xAssignValue(&copy, &held, xAF_CopyHeld, &FxBagTI);
    EXPECT_NE(copy.First, held.First);
    EXPECT_EQ(BagCounts(copy), (std::vector<i32>{2, 1}));
    EXPECT_EQ(copy.Length, 3);
    EXPECT_EQ(copy.IsAssigned, 0u);
    xFreeValue(&copy, &FxBagTI);
    xFreeValue(&held, &FxBagTI);
}

// The second 3 is dropped and the order of first appearance is kept, but it has no part in
// equality: 3, 4 equals 4, 3.
TEST_F(Lists, PowerSetKeepsEachMemberOnceInAnyOrder) {
    i32 three = 3, four = 4;
    ListRec a, b;
    xMakeValue(&a, &FxIntSetTI, {&three, &three, &four});
    xMakeValue(&b, &FxIntSetTI, {&four, &three});
    EXPECT_EQ(a.Length, 2);
    EXPECT_EQ(Items(a, &FxIntSetElement::Value), (std::vector<i32>{3, 4}));
    EXPECT_TRUE(xEqualValues(&a, &b, &FxIntSetTI));
}

// A member is stored as the bit at its distance from the lower bound: red is bit 0 and blue is bit
// 2, which gives binary 101.
TEST_F(Lists, BitPowerSetSetsMembersAndIgnoresValuesOutsideItsRange) {
    u32 red = FxRed, blue = FxBlue;
    FxColorSet set;
    xMakeValue(&set, &FxColorSetTI, {&red, &blue});
    EXPECT_EQ(set.Words[0], 0b101u);

    // Far outside a range with a negative lower bound: no overflow, no member.
    const PowerSetTypeInfo wide = {
        {xTC_PowerSet, 0, sizeof(u32), nullptr, "Wide", nullptr, nullptr}, &xTI_Integer, 10, -5};
    // The bit number is the value minus -5. For INT_MAX this does not fit in 32 bits, so the range
    // must be tested without that subtraction overflowing. -5 itself is bit 0, hence the word 1.
    i32 high = INT_MAX, low = INT_MIN, minusFive = -5;
    u32 words = 0;
    xMakeValue(&words, &wide, {&high, &low, &minusFive});
    EXPECT_EQ(words, 1u);
}

// The string has room for two items, so the third is reported and dropped while the first two stay
// in place.
TEST_F(Lists, LStringMakeBeyondItsMaximumKeepsTheFirstItemsAndReports) {
    i32 one = 1, two = 2, three = 3;
    FxPair p;
    PrintCapture capture;
    xMakeValue(&p, &FxPairTI, {&one, &two, &three});
    // Taken before ContextText opens a second capture further down.
    const std::string text = capture.Text();
    EXPECT_EQ(text, kErrorFrame +
                        "\nError in SDL Operator:\n"
                        "  Make! string sort with upper size\n"
                        "  String is full. Component not appended\n" +
                        ContextText());
    EXPECT_EQ(p.Head.Length, 2);
    EXPECT_EQ(p.Items[0], 1);
    EXPECT_EQ(p.Items[1], 2);
}

// Length is 1 in both values, so the differing second items 8 and 9 are leftovers. Raising one
// length to 2 makes the lengths differ.
TEST_F(Lists, LStringEqualityLooksOnlyAtTheUsedElements) {
    FxPair a = {{1}, {4, 8}};
    FxPair b = {{1}, {4, 9}};
    EXPECT_TRUE(xEqualValues(&a, &b, &FxPairTI));
    b.Head.Length = 2;
    EXPECT_FALSE(xEqualValues(&a, &b, &FxPairTI));
}

// ---------------------------------------------------------------------------
// Own and Ref.

using Owns = Values;

// An own value has one owner, so the source is set to null instead of keeping the pointer as a
// text does. xAF_CopyHeld alone does not cause a copy here; only xAF_DeepCopy does.
TEST_F(Owns, AssignWithoutDeepCopyMovesTheTarget) {
    FxNode value = {4, nullptr};
    FxNode* src = static_cast<FxNode*>(xNewOwn(&FxNodeOwnTI, &value));
    FxNode* const target = src;
    FxNode* dest = nullptr;
    xAssignValue(&dest, &src, xAF_CopyHeld | xAF_MarkHeld, &FxNodeOwnTI);
    EXPECT_EQ(dest, target);
    EXPECT_EQ(src, nullptr);
    xFreeValue(&dest, &FxNodeOwnTI);
}

// The copy is a second registered target, and the comparison looks at the contents and not at the
// addresses. A null own differs from one with a target.
TEST_F(Owns, DeepCopyMakesANewRegisteredTargetAndFreeUnregistersIt) {
    FxNode value = {4, nullptr};
    FxNode* src = static_cast<FxNode*>(xNewOwn(&FxNodeOwnTI, &value));
    FxNode* dest = nullptr;
    xAssignValue(&dest, &src, xAF_DeepCopy | xAF_MarkHeld, &FxNodeOwnTI);
    ASSERT_NE(dest, src);
    EXPECT_EQ(dest->Value, 4);
    EXPECT_TRUE(xIsOwnObject(dest));
    EXPECT_TRUE(xEqualValues(&dest, &src, &FxNodeOwnTI));
    // Kept because the free sets dest to null. The address is only looked up afterwards, never
    // followed.
    const void* const freed = dest;
    xFreeValue(&dest, &FxNodeOwnTI);
    EXPECT_EQ(dest, nullptr);
    EXPECT_FALSE(xIsOwnObject(freed));
    FxNode* none = nullptr;
    EXPECT_FALSE(xEqualValues(&src, &none, &FxNodeOwnTI));
    xFreeValue(&src, &FxNodeOwnTI);
}

// outer lives on the stack and owns a target, so the deep copy has to duplicate two levels.
// Freeing own releases both of its nodes; the inner target of outer remains and is freed by
// itself.
TEST_F(Owns, FreeReleasesOwnDataReachableFromTheTarget) {
    FxNode inner = {2, nullptr};
    FxNode outer = {1, static_cast<FxNode*>(xNewOwn(&FxNodeOwnTI, &inner))};
    FxNode* own = static_cast<FxNode*>(xCopyToOwn(&outer, &FxNodeOwnTI));
    ASSERT_NE(own->Next, outer.Next);  // the deep copy has its own inner target
    EXPECT_EQ(own->Next->Value, 2);
    xFreeValue(&own, &FxNodeOwnTI);
    xFreeValue(&outer.Next, &FxNodeOwnTI);
    EXPECT_EQ(xCopyToOwn(nullptr, &FxNodeOwnTI), nullptr);
}

// The copied texts must be marked held: a temporary one would be consumed by the comparison and
// leave its own target without a text. The source text is not taken over and is freed last.
TEST_F(Owns, CopiedTextTargetIsHeldAndSurvivesComparison) {
    const RefTypeInfo textOwn = {{xTC_Own, 7, sizeof(char*), nullptr, "TextOwn", nullptr, nullptr}, &xTI_Charstring};
    char* text = Held("abc");
    char** a = static_cast<char**>(xCopyToOwn(text, &textOwn));
    char** b = static_cast<char**>(xCopyToOwn(text, &textOwn));
    EXPECT_TRUE(xEqualValues(&a, &b, &textOwn));
    EXPECT_STREQ(xTextBody(*a), "abc");
    EXPECT_STREQ(xTextBody(*b), "abc");
    xFreeValue(&a, &textOwn);
    xFreeValue(&b, &textOwn);
    xFreeValue(&text, &xTI_Charstring);
}

// The level and the switch are global, so both are saved and put back before the comparison of the
// text. The same address must appear in both notes.
TEST_F(Owns, AllocationAndReleaseAreNotedAtTraceLevelTen) {
    const i32 savedLevel = DefaultTraceLevel;
    const int savedOff = AllTraceOff;
    DefaultTraceLevel = 10;
    AllTraceOff = 0;
    FxNode value = {};
    PrintCapture capture;
    FxNode* own = static_cast<FxNode*>(xNewOwn(&FxNodeOwnTI, &value));
    void* const target = own;
    xFreeValue(&own, &FxNodeOwnTI);
    const std::string text = capture.Text();
    DefaultTraceLevel = savedLevel;
    AllTraceOff = savedOff;
    char expected[200];
    std::snprintf(expected, sizeof expected,
                  "*     ALLOC of own data NodeOwn at address %p\n*     FREE of own data NodeOwn at address %p\n",
                  target, target);
    EXPECT_EQ(text, expected);
}

// References are equal when both are null or when their targets are, as for a and b, which are
// different variables holding 3. Assigning from a reference leaves it in place; xTakeRef then
// returns it and sets it to null.
TEST_F(Owns, ReferenceOperations) {
    i32 a = 3, b = 3, c = 4;
    EXPECT_TRUE(xEqualRef(nullptr, nullptr, &FxIntRefTI));
    EXPECT_FALSE(xEqualRef(&a, nullptr, &FxIntRefTI));
    EXPECT_TRUE(xEqualRef(&a, &b, &FxIntRefTI));
    EXPECT_FALSE(xEqualRef(&a, &c, &FxIntRefTI));
    void* ref = &c;
    i32 dest = 0;
    xAssignFromRef(&ref, &dest, &xTI_Integer);
    EXPECT_EQ(dest, 4);
    EXPECT_EQ(xTakeRef(&ref), &c);
    EXPECT_EQ(ref, nullptr);
}

// ---------------------------------------------------------------------------
// Random values.

using Random = Values;

TEST_F(Random, TextsHaveOneToTenCharactersOfTheirSort) {
    // A fixed seed makes a failure repeatable.
    std::srand(1);
    for (int i = 0; i < 300; ++i) {
        char* visible = nullptr;
        xRandomValue(&visible, &xTI_VisibleString);
        ASSERT_EQ(visible[0], xTextTemporary);
        const std::string body = xTextBody(visible);
        EXPECT_GE(body.size(), 1u);
        EXPECT_LE(body.size(), 10u);
        for (unsigned char ch : body) {
            EXPECT_GE(ch, 32);
            EXPECT_LE(ch, 126);
        }
        xFreeValue(&visible, &xTI_VisibleString);
    }
}

// Equal random items fall together in one element, so the number of elements can be smaller than
// Length. The sum of the counts must still give Length.
TEST_F(Random, BagLengthIsTheSumOfItsCounts) {
    std::srand(7);
    for (int i = 0; i < 50; ++i) {
        ListRec bag;
        xRandomValue(&bag, &FxBagTI);
        i32 sum = 0;
        int elements = 0;
        for (ListElement* e = bag.First; e != nullptr; e = e->Next, ++elements)
            sum += reinterpret_cast<BagElement*>(e)->Count;
        EXPECT_EQ(bag.Length, sum);
        EXPECT_LE(elements, 4);
        xFreeValue(&bag, &FxBagTI);
    }
}

}  // namespace
