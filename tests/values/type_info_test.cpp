// Tests of the predefined type descriptors, the sized integers and the sort
// search.
#include "runtime/values/type_info.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "runtime/values/predefined.h"

namespace {

using testing::PrintToString;

// ---------------------------------------------------------------------------
// The predefined descriptors.

struct PredefinedCase {
    const TypeInfo* type;
    const char* name;
    // The test compares this with literal codes from the table, so renumbering a sort's class
    // fails here even if the library stays consistent with itself.
    u32 typeClass;
    u32 opFlags;
    u32 sortSize;
    // Must not be null, since the test reads through it without a check. PrintTo alone tolerates
    // null.
    const SortNode* node;
};

// GoogleTest finds this by argument-dependent lookup when it prints the parameter. PrintToString
// shows the name in quotes.
void PrintTo(const PredefinedCase& c, std::ostream* out) {
    *out << "{" << PrintToString(c.name) << ", class " << c.typeClass << ", flags " << c.opFlags << ", size "
         << c.sortSize << ", node " << (c.node != nullptr ? c.node->Name : "none") << "}";
}

class PredefinedDescriptor : public testing::TestWithParam<PredefinedCase> {};

TEST_P(PredefinedDescriptor, HasItsCodeFlagsNativeSizeAndNodes) {
    const PredefinedCase& c = GetParam();
    EXPECT_STREQ(c.type->Name, c.name);
    EXPECT_EQ(c.type->TypeClass, c.typeClass);
    EXPECT_EQ(c.type->OpFlags, c.opFlags);
    EXPECT_EQ(c.type->SortSize, c.sortSize);
    // With no operation table of its own, a predefined sort ends a search for user operations with
    // nothing found.
    EXPECT_EQ(c.type->Ops, nullptr);
    EXPECT_EQ(c.type->ScopeNode, &xPredefinedPackage);
    EXPECT_EQ(c.type->SortNode, c.node);
    // The size is stored twice, in the descriptor and in its node, so a change to one has to be
    // made in the other.
    EXPECT_EQ(c.node->SortSize, c.type->SortSize);  // node and descriptor agree
    EXPECT_EQ(c.node->TypeInfo, c.type);
}

// Class codes rise by one from 128 to 146 in row order. Flags are 7 for the string sorts, 15 for
// Object_identifier and 0 for the rest. The lambda turns the sort name into the test name, so
// names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    All, PredefinedDescriptor,
    testing::Values(PredefinedCase{&xTI_Integer, "Integer", 128, 0, 4, &xSortInteger},
                    PredefinedCase{&xTI_Real, "Real", 129, 0, 8, &xSortReal},
                    PredefinedCase{&xTI_Natural, "Natural", 130, 0, 4, &xSortNatural},
                    PredefinedCase{&xTI_Boolean, "Boolean", 131, 0, 4, &xSortBoolean},
                    PredefinedCase{&xTI_Character, "Character", 132, 0, 1, &xSortCharacter},
                    PredefinedCase{&xTI_Time, "Time", 133, 0, 8, &xSortTime},
                    PredefinedCase{&xTI_Duration, "Duration", 134, 0, 8, &xSortDuration},
                    PredefinedCase{&xTI_Pid, "Pid", 135, 0, 8, &xSortPid},
                    PredefinedCase{&xTI_Charstring, "Charstring", 136, 7, 8, &xSortCharstring},
                    PredefinedCase{&xTI_Bit, "Bit", 137, 0, 1, &xSortBit},
                    PredefinedCase{&xTI_Bit_string, "Bit_string", 138, 7, 16, &xSortBitString},
                    PredefinedCase{&xTI_Octet, "Octet", 139, 0, 1, &xSortOctet},
                    PredefinedCase{&xTI_Octet_string, "Octet_string", 140, 7, 16, &xSortOctetString},
                    PredefinedCase{&xTI_IA5String, "IA5String", 141, 7, 8, &xSortIA5String},
                    PredefinedCase{&xTI_NumericString, "NumericString", 142, 7, 8, &xSortNumericString},
                    PredefinedCase{&xTI_PrintableString, "PrintableString", 143, 7, 8, &xSortPrintableString},
                    PredefinedCase{&xTI_VisibleString, "VisibleString", 144, 7, 8, &xSortVisibleString},
                    PredefinedCase{&xTI_NULL, "NULL", 145, 0, 4, &xSortNull},
                    PredefinedCase{&xTI_Object_identifier, "Object_identifier", 146, 15, 24, &xSortObjectIdentifier}),
    [](const testing::TestParamInfo<PredefinedCase>& info) { return std::string(info.param.name); });

TEST(PredefinedDescriptor, ObjectIdentifierIsAListOfNaturals) {
    EXPECT_EQ(xTI_Object_identifier.ElementType, &xTI_Natural);
    // The element size is that of the whole list element, not of the Natural in it; the offset
    // checked next locates the value inside the element.
    EXPECT_EQ(xTI_Object_identifier.ElementSize, sizeof(OidElement));
    EXPECT_EQ(xTI_Object_identifier.ElementDataOffset, offsetof(OidElement, Value));
}

// ---------------------------------------------------------------------------
// Sized integers: 1 byte unsigned, 2 bytes signed, otherwise 4 bytes.

struct SizedCase {
    u32 size;
    i32 written;
    // Differs from the written value when that does not fit the size or its signedness.
    i32 read;
};

void PrintTo(const SizedCase& c, std::ostream* out) {
    *out << "{" << c.size << " bytes, " << c.written << " reads back as " << c.read << "}";
}

class SizedInt : public testing::TestWithParam<SizedCase> {};

// The array is prefilled with 0xAA so that a write past the size shows up. Only sizes 1 and 2
// leave a byte to check: size 3 takes the four-byte path, and for size 4 the index would lie
// outside the array.
TEST_P(SizedInt, RoundTripsWithinItsSize) {
    const SizedCase& c = GetParam();
    unsigned char bytes[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    xWriteSizedInt(c.size, bytes, c.written);
    EXPECT_EQ(xReadSizedInt(c.size, bytes), c.read);
    if (c.size <= 2) {
        EXPECT_EQ(bytes[c.size], 0xAA);  // nothing written beyond the size
    }
}

// One byte keeps 200 as 200, while -1 is stored as 0xFF and reads back as 255. Two bytes turn
// 40000 into 40000 - 65536 = -25536.
INSTANTIATE_TEST_SUITE_P(Sizes, SizedInt,
                         testing::Values(SizedCase{1, 200, 200}, SizedCase{1, -1, 255}, SizedCase{2, -2, -2},
                                         SizedCase{2, 40000, 40000 - 65536}, SizedCase{4, INT_MIN, INT_MIN},
                                         SizedCase{3, 70000, 70000}));

// ---------------------------------------------------------------------------
// Syntype and Inherits wrappers and the user operations.

const char* writeAsStars(void*) { return "***"; }
int readNothing(void*) { return 0; }

// The fourth slot is the write operation and the fifth the read operation; each table fills just
// one of them.
const TypeInfoOps starOps = {nullptr, nullptr, nullptr, writeAsStars, nullptr};
const TypeInfoOps readOps = {nullptr, nullptr, nullptr, nullptr, readNothing};
// The inner braces fill the common descriptor part and the last value names the parent, giving the
// chain derived, starText, xTI_Charstring.
const ParentTypeInfo starText = {{xTC_Syntype, 7, sizeof(char*), &starOps, "Stars", nullptr, nullptr}, &xTI_Charstring};
const ParentTypeInfo derived = {{xTC_Inherits, 7, sizeof(char*), &readOps, "Derived", nullptr, nullptr}, &starText};

TEST(SortSearch, FollowsWrappersToTheBaseSort) {
    EXPECT_EQ(xBaseType(&derived), &xTI_Charstring);
    EXPECT_EQ(xBaseType(&xTI_Integer), &xTI_Integer);
}

TEST(SortSearch, FindsTheNearestUserOperation) {
    // The sort has an operation table, but its write slot is null, so the search must go on to the
    // parent rather than stop at the first table.
    EXPECT_EQ(xFindWriteOp(&derived), &writeAsStars);  // on the parent
    EXPECT_EQ(xFindReadOp(&derived), &readNothing);    // on the sort itself
    // The search runs only towards the parent, so the read operation of derived is not seen from
    // here.
    EXPECT_EQ(xFindReadOp(&starText), nullptr);
    EXPECT_EQ(xFindWriteOp(&xTI_Charstring), nullptr);
}

// The flags do not decide the answer: own has 7 and ref has 0, yet both count, while Bit_string
// also has 7 and does not.
TEST(SortSearch, TextAndReferenceSortsArePassedByValue) {
    const RefTypeInfo own = {{xTC_Own, 7, sizeof(void*), nullptr, "O", nullptr, nullptr}, &xTI_Integer};
    const RefTypeInfo ref = {{xTC_Ref, 0, sizeof(void*), nullptr, "R", nullptr, nullptr}, &xTI_Integer};
    const ParentTypeInfo ownSyntype = {{xTC_Syntype, 7, sizeof(void*), nullptr, "S", nullptr, nullptr}, &own};
    EXPECT_TRUE(xIsTextOrRefSort(&derived));
    EXPECT_TRUE(xIsTextOrRefSort(&xTI_VisibleString));
    // The wrapper has to be followed first, because its own class is xTC_Syntype and only its
    // parent is a reference sort.
    EXPECT_TRUE(xIsTextOrRefSort(&ownSyntype));
    EXPECT_TRUE(xIsTextOrRefSort(&ref));
    EXPECT_FALSE(xIsTextOrRefSort(&xTI_Bit_string));
    EXPECT_FALSE(xIsTextOrRefSort(&xTI_Integer));
}

}  // namespace
