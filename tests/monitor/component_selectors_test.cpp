// Component selectors on values of constructed sorts: elements, ranges,
// components, alternatives and reference targets, shown and assigned.
#include "monitor/commands/component_selectors.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "input_fixture.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/predefined.h"

namespace {

// ---------------------------------------------------------------------------
// The sorts.

constexpr u32 kHeapFlags = xOF_HasHeap | xOF_GenericEqual | xOF_GenericAssign;

// Five elements indexed from 1, so 1 to 5 are the valid indexes and the cases with (0) and (6)
// must be refused. The byte size in the header has to stay in step with the element count.
const ArrayTypeInfo kIntArray{
    {xTC_Array, 0, 5 * sizeof(i32), nullptr, "IntArray", nullptr, nullptr}, &xTI_Integer, 5, &xTI_Integer, 1};

// YPresent is not listed as a component of its own: it is the presence flag behind Y. Bits is
// reached through functions instead of an offset.
struct Point {
    i32 X;
    i32 Y;
    i32 YPresent;
    i32 Bits;
};
// Bits is a whole i32 here, but its descriptor names only this pair of functions, which is how a
// real bit field must be reached since it has no address.
i32 GetBits(void* value) { return static_cast<Point*>(value)->Bits; }
void SetBits(void* value, i32 bits) { static_cast<Point*>(value)->Bits = bits; }
const BitFieldAccess kBitsAccess{GetBits, SetBits};
// Ties y to its presence flag. Assigning y through the selector has to set the i32 at this offset.
const ComponentExtra kYOptional{offsetof(Point, YPresent), nullptr};
// The order shows in the output: answering "?" lists the names as "x y bits". The count given in
// kPoint must equal the number of entries. xBitFieldOffset takes the place of an offset and marks
// bits as a component that cannot be selected.
const ComponentInfo kPointComponents[] = {
    {&xTI_Integer, "x", offsetof(Point, X), nullptr},
    {&xTI_Integer, "y", offsetof(Point, Y), &kYOptional},
    {&xTI_Integer, "bits", xBitFieldOffset, &kBitsAccess},
};
const StructTypeInfo kPoint{{xTC_Struct, 0, sizeof(Point), nullptr, "Point", nullptr, nullptr}, kPointComponents, 3};

// Tag picks the alternative by its position, 0 for a and 1 for b, and both alternatives live in
// Data. With Tag 0 and Data 5, "!a" shows 5 while "!b" is refused as not active.
struct Either {
    i32 Tag;
    i32 Data;
};
// The values must match those of Tag, because Tag 0 is what prints as "a" when Present is shown.
const EnumLiteral kEitherLiterals[] = {{0, "a"}, {1, "b"}};
const EnumTypeInfo kEitherPresent{
    {xTC_ChoicePresent, 0, sizeof(i32), nullptr, "EitherPresent", nullptr, nullptr}, nullptr, 2, kEitherLiterals};
const UnionComponent kEitherComponents[] = {{&xTI_Integer, "a"}, {&xTI_Boolean, "b"}};
const UnionTypeInfo kChoice{{xTC_Choice, 0, sizeof(Either), nullptr, "Either", nullptr, nullptr},
                            kEitherComponents,
                            2,
                            offsetof(Either, Data),
                            sizeof(i32),
                            &kEitherPresent};
// Same components and layout as kChoice. The sort kind decides how the tag is selected: as Present
// in a choice, as Tag in a union.
const UnionTypeInfo kUnion{{xTC_Union, 0, sizeof(Either), nullptr, "EitherTagged", nullptr, nullptr},
                           kEitherComponents,
                           2,
                           offsetof(Either, Data),
                           sizeof(i32),
                           &kEitherPresent};

const RefTypeInfo kIntRef{{xTC_Ref, 0, sizeof(void*), nullptr, "IntRef", nullptr, nullptr}, &xTI_Integer};

// Link comes first so that a pointer to it is also a pointer to the element. The list stores the
// address of Link, while kIntString gives the offset of Value from the start of the element.
struct IntElement {
    ListElement Link;
    i32 Value;
};
const ListTypeInfo kIntString{{xTC_String, kHeapFlags, sizeof(ListRec), nullptr, "IntString", nullptr, nullptr},
                              &xTI_Integer,
                              sizeof(IntElement),
                              offsetof(IntElement, Value)};

struct MapElement {
    ListElement Link;
    i32 Index;
    i32 Value;
};
// Others is the value shown for an index that has no element. With only index 5 stored, g(8) shows
// Others, which is 0.
struct IntMap {
    GArrayRec Elements;
    i32 Others;
};
const GArrayTypeInfo kIntMap{{xTC_GArray, kHeapFlags, sizeof(IntMap), nullptr, "IntMap", nullptr, nullptr},
                             &xTI_Integer,
                             &xTI_Integer,
                             sizeof(MapElement),
                             offsetof(MapElement, Index),
                             offsetof(MapElement, Value),
                             offsetof(IntMap, Others)};
// Differs from kIntMap in its name and index sort. A Boolean index is refused, so the case can
// borrow the Map value although its stored index is an integer.
const GArrayTypeInfo kFlagMap{{xTC_GArray, kHeapFlags, sizeof(IntMap), nullptr, "FlagMap", nullptr, nullptr},
                              &xTI_Boolean,
                              &xTI_Integer,
                              sizeof(MapElement),
                              offsetof(MapElement, Index),
                              offsetof(MapElement, Value),
                              offsetof(IntMap, Others)};

// ---------------------------------------------------------------------------
// The values, made anew for each test.

enum class Sort { Array, Struct, Choice, Union, NullRef, Ref, String, Map, FlagMap };

struct Values {
    i32 Array[5] = {10, 20, 30, 40, 50};
    // Y holds 2 but is marked absent, so a test can see an assignment turn YPresent from 0 to 1.
    Point Struct{1, 2, 0, 3};
    Either Choice{0, 5};
    i32 Target = 42;
    void* NullRef = nullptr;
    void* Ref = &Target;
    ListRec String{};
    IntMap Map{};

    // The elements come from xAlloc because the destructor hands them to xFreeValue. Next of the
    // last element is not written here, so both lists rely on xAlloc returning memory in which it
    // is null.
    Values() {
        for (i32 v : {11, 22}) {
            auto* element = static_cast<IntElement*>(xAlloc(sizeof(IntElement)));
            element->Value = v;
            // Appends at the tail, so 11 becomes t(1) and 22 becomes t(2). Length ends at 2, which
            // makes (3) the first index that is too large.
            if (String.First == nullptr) {
                String.First = &element->Link;
            } else {
                String.Last->Next = &element->Link;
            }
            String.Last = &element->Link;
            ++String.Length;
        }
        auto* element = static_cast<MapElement*>(xAlloc(sizeof(MapElement)));
        element->Index = 5;
        element->Value = 50;
        Map.Elements.First = Map.Elements.Last = &element->Link;
    }
    // The lists are freed as they stand at the end of the test, including an element that a
    // selector appended. Map is released once, as kIntMap, even when the test used it as FlagMap.
    ~Values() {
        xFreeValue(&String, &kIntString);
        xFreeValue(&Map, &kIntMap);
    }
    // A copy would free the same list elements a second time, and its Ref would still point to the
    // Target of the original.
    Values(const Values&) = delete;
    Values& operator=(const Values&) = delete;

    // The path, sort and value of each sort's variable.
    struct Variable {
        // The start of the printed name. The selector is appended to it, so "a" and "(3)" print as
        // "a(3)".
        const char* Path;
        const TypeInfo* Type;
        void* Value;
    };
    // The returned pointers lead into this object, so a Variable must not outlive its Values.
    // Choice and Union share one member, as do Map and FlagMap; only the path and the type handed
    // along differ.
    Variable Of(Sort sort) {
        switch (sort) {
            case Sort::Array: return {"a", &kIntArray, Array};
            case Sort::Struct: return {"s", &kPoint, &Struct};
            case Sort::Choice: return {"c", &kChoice, &Choice};
            case Sort::Union: return {"u", &kUnion, &Choice};
            case Sort::NullRef: return {"n", &kIntRef, &NullRef};
            case Sort::Ref: return {"r", &kIntRef, &Ref};
            case Sort::String: return {"t", &kIntString, &String};
            case Sort::Map: return {"g", &kIntMap, &Map};
            case Sort::FlagMap: return {"f", &kFlagMap, &Map};
        }
        // The switch has no default, which lets a compiler warn about a sort without a case. This
        // return covers values outside the enumerators.
        return {"", nullptr, nullptr};
    }
};

// Counts by following the links, so it tests the chain itself and not a stored length.
int MapLength(const IntMap& map) {
    int length = 0;
    for (const ListElement* e = map.Elements.First; e != nullptr; e = e->Next) ++length;
    return length;
}

// ---------------------------------------------------------------------------

struct SelectCase {
    // Becomes the last part of the test's name, so it must be unique in the list and made of
    // characters that GoogleTest accepts there.
    const char* Name;
    Sort Of;
    bool Examine;
    // The rest of the command line after the variable. Text behind the first newline answers
    // prompts: "(\n3)\n" is asked for the index before it gets its 3.
    const char* Input;
    const char* Printed;
    // 1 when the part was shown or assigned, 0 when the selection was refused.
    int Result;
};

// GoogleTest calls this when it reports a parameter. kSorts is indexed by the enumerator, so it
// must keep the order of Sort: Map has the value 7 and takes the eighth name.
void PrintTo(const SelectCase& c, std::ostream* out) {
    static const char* const kSorts[] = {"Array", "Struct", "Choice", "Union",  "NullRef",
                                         "Ref",   "String", "Map",    "FlagMap"};
    *out << std::boolalpha << "{" << kSorts[static_cast<int>(c.Of)] << ", examine " << c.Examine << ", "
         << ::testing::PrintToString(c.Input) << " -> " << c.Result << ", printed "
         << ::testing::PrintToString(c.Printed) << "}";
}

// InputTest already brings in the test base class, so the parameter is added through
// WithParamInterface; TestWithParam would add that base a second time.
class SelectTest : public InputTest, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(SelectTest, SelectsThePart) {
    const SelectCase& c = GetParam();
    Values values;
    const Values::Variable variable = values.Of(c.Of);
    Feed(c.Input);
    // Neither of the two expected results, so a call that never stored its result cannot pass.
    int result = -1;
    EXPECT_EQ(wmtest::Printed(
                  [&] { result = xSelectComponent(c.Examine ? 1 : 0, variable.Path, variable.Type, variable.Value); }),
              c.Printed);
    EXPECT_EQ(result, c.Result);
}

constexpr bool kExamine = true;
constexpr bool kAssign = false;

// Refused cases check the message as well as the result 0. Ranges include both ends: (2:4) gives
// 20, 30, 40. An assignment takes its value from the same line when there is one; otherwise each
// index is prompted for, and ":)" answers the prompt for the end of the range.
INSTANTIATE_TEST_SUITE_P(
    Selections, SelectTest,
    ::testing::Values(
        SelectCase{"Element", Sort::Array, kExamine, "(3)\n", "a(3) (integer) = 30\n", 1},
        SelectCase{"ElementPrompted", Sort::Array, kExamine, "(\n3)\n", "Index (Integer) : a(3) (integer) = 30\n", 1},
        SelectCase{"BelowTheBounds", Sort::Array, kExamine, "(0)\n", "Array index out of range\n", 0},
        SelectCase{"BeyondTheBounds", Sort::Array, kExamine, "(6)\n", "Array index out of range\n", 0},
        SelectCase{"Range", Sort::Array, kExamine, "(2:4)\n", "a(2:4) = (: 20, 30, 40 :)\n", 1},
        SelectCase{"RangeReversed", Sort::Array, kExamine, "(4:2)\n", "Higher index less than lower index\n", 0},
        SelectCase{"RangeBeyond", Sort::Array, kExamine, "(2:9)\n", "Array index out of range\n", 0},
        SelectCase{"AssignElement", Sort::Array, kAssign, "(3) 99\n", "Value assigned\na(3) (integer) = 99\n", 1},
        SelectCase{"AssignRangeOnTheLine", Sort::Array, kAssign, "(2:3) (: 7, 8 :)\n", "a(2:3) = (: 7, 8 :)\n", 1},
        SelectCase{"AssignRangePrompted", Sort::Array, kAssign, "(2:3)\n7\n8\n:)\n",
                   " Index=2 (Integer) :  Index=3 (Integer) :  End of array range : a(2:3) = (: 7, 8 :)\n", 1},
        SelectCase{"Component", Sort::Struct, kExamine, "!x\n", "s!x (integer) = 1\n", 1},
        SelectCase{"ComponentArrow", Sort::Struct, kExamine, "->x\n", "s->x (integer) = 1\n", 1},
        SelectCase{"ComponentByName", Sort::Struct, kExamine, " x\n", "s!x (integer) = 1\n", 1},
        SelectCase{"ComponentListed", Sort::Struct, kExamine, "! ?\nx\n", "x y bits : s!x (integer) = 1\n", 1},
        SelectCase{"ComponentUnknown", Sort::Struct, kExamine, "!z\n", "Name was not found: z\n", 0},
        SelectCase{"BitField", Sort::Struct, kExamine, "!bits\n",
                   "A bitfield component cannot be selected for read or write\n", 0},
        SelectCase{"AssignComponent", Sort::Struct, kAssign, "!y 5\n", "Value assigned\ns!y (integer) = 5\n", 1},
        SelectCase{"ActiveAlternative", Sort::Choice, kExamine, "!a\n", "c!a (integer) = 5\n", 1},
        SelectCase{"InactiveAlternative", Sort::Choice, kExamine, "!b\n", "Selected component (b) is not active\n", 0},
        SelectCase{"PresentShown", Sort::Choice, kExamine, "!Present\n", "c!Present (EitherPresent) = a\n", 1},
        SelectCase{"PresentNotAssigned", Sort::Choice, kAssign, "!Present b\n",
                   "It is not allowed to change the value of only the Present component\n", 0},
        SelectCase{"TagNotAssigned", Sort::Union, kAssign, "!Tag 1\n",
                   "It is not allowed to change the value of only the tag component\n", 0},
        SelectCase{"NullReference", Sort::NullRef, kExamine, "*>\n", "Access through a NULL pointer\n", 0},
        SelectCase{"ReferenceTarget", Sort::Ref, kExamine, "*>\n", "r*> (integer) = 42\n", 1},
        SelectCase{"StringElement", Sort::String, kExamine, "(2)\n", "t(2) (integer) = 22\n", 1},
        SelectCase{"StringBelowOne", Sort::String, kExamine, "(0)\n", "String index must be >= 1\n", 0},
        SelectCase{"StringOneBeyond", Sort::String, kExamine, "(3)\n", "String index too large\n", 0},
        SelectCase{"StringFarBeyond", Sort::String, kExamine, "(7)\n", "String index too large\n", 0},
        SelectCase{"MapElement", Sort::Map, kExamine, "(5)\n", "g(5) (integer) = 50\n", 1},
        SelectCase{"MapOthers", Sort::Map, kExamine, "(8)\n", "g(8) (integer) = 0\n", 1},
        SelectCase{"MapIndexSort", Sort::FlagMap, kExamine, "(true)\n",
                   "Components to general arrays can only be handled for index types\n"
                   "Integer, Character, Charstring, PId, and syntypes of these types.\n",
                   0}),
    [](const ::testing::TestParamInfo<SelectCase>& info) { return std::string(info.param.Name); });

TEST_F(InputTest, AssigningAnOptionalComponentMakesItPresent) {
    Values values;
    Feed("!y 5\n");
    // The output is captured only to keep it off the console; the two checks below look at the
    // storage.
    wmtest::Printed([&] { xSelectComponent(0, "s", &kPoint, &values.Struct); });
    EXPECT_EQ(values.Struct.Y, 5);
    EXPECT_EQ(values.Struct.YPresent, 1);
}

TEST_F(InputTest, AssigningAMissingIndexOfAGeneralArrayAppendsIt) {
    Values values;
    Feed("(8)\n");
    wmtest::Printed([&] { xSelectComponent(1, "g", &kIntMap, &values.Map); });
    EXPECT_EQ(MapLength(values.Map), 1);  // examining adds nothing
    Feed("(8) 80\n");
    // Index 8 is still missing, so assigning has to create its element, whereas examining it just
    // answered with Others.
    EXPECT_EQ(wmtest::Printed([&] { xSelectComponent(0, "g", &kIntMap, &values.Map); }),
              "Value assigned\ng(8) (integer) = 80\n");
    // Must hold before Last is inspected, since otherwise Last would still be the element with
    // index 5.
    ASSERT_EQ(MapLength(values.Map), 2);
    // The cast relies on Link being the first member of MapElement. The new element is expected at
    // the tail.
    const auto* const added = reinterpret_cast<const MapElement*>(values.Map.Elements.Last);
    EXPECT_EQ(added->Index, 8);
    EXPECT_EQ(added->Value, 80);
}

TEST_F(InputTest, GeneralArraysAreIndexedByIntegersCharactersTextsAndPIds) {
    // A syntype is judged by its parent, so Month is accepted because it is based on Integer.
    const ParentTypeInfo month{{xTC_Syntype, 0, sizeof(i32), nullptr, "Month", nullptr, nullptr}, &xTI_Integer};
    // The cast gives the entries of the braced list one common type, without which the loop could
    // not deduce it.
    for (const TypeInfo* type : {&xTI_Integer, &xTI_Natural, &xTI_Character, &xTI_Charstring, &xTI_IA5String, &xTI_Pid,
                                 static_cast<const TypeInfo*>(&month)}) {
        EXPECT_EQ(xIsIndexSortForGeneralArray(type), 1) << type->Name;
    }
    for (const TypeInfo* type : {&xTI_Boolean, &xTI_Real, &xTI_Time, &xTI_Octet}) {
        EXPECT_EQ(xIsIndexSortForGeneralArray(type), 0) << type->Name;
    }
}

}  // namespace
