// The SymbolTable printer on nodes that Wakeminder does not have: the line of
// each class of sort, components and synthesized variables of sorts, a state
// that prints no line, and the kinds without a line of their own.
#include <gtest/gtest.h>

#include <string>

#include "monitor/commands/symbol_printers.h"
#include "monitor_fixture.h"
#include "runtime/values/type_info.h"

namespace {

using wmtest::Printed;

// The class and the name are the only parts that vary between the sorts below.
constexpr TypeInfo Named(u32 typeClass, const char* name) { return {typeClass, 0, 4, nullptr, name, nullptr, nullptr}; }

// The component sorts have different one-letter names, so an expected line such as "Array (I, E)"
// also shows that index and element are not exchanged.
const TypeInfo kIndex = Named(xTC_Integer, "I");
const TypeInfo kElement = Named(xTC_Integer, "E");
const TypeInfo kValue = Named(xTC_Integer, "V");

std::string SortLine(const TypeInfo& type) {
    // The node's own name differs from that of its sort. The expected lines begin with "Sort S",
    // which shows that the name comes from the type information.
    SortNode node{};
    node.Kind = xSortEC;
    node.Name = "node";
    node.TypeInfo = &type;
    return Printed([&node] { xPrintSymbolTable(&node, 0); });
}

struct SortCase {
    // Points to the common first part of a possibly larger record. The type class tells the
    // printer which record it is, so each constant below must pair its class with the matching
    // record type.
    const TypeInfo* Type;
    const char* Line;
};

void PrintTo(const SortCase& c, std::ostream* out) { *out << c.Line; }

class SortLineTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortLineTest, ShowsTheClassOfTheSort) { EXPECT_EQ(SortLine(*GetParam().Type), GetParam().Line); }

const TypeInfo kPredef = Named(xTC_Object_identifier, "Object_identifier");
const TypeInfo kUserdef = Named(xTC_Userdef, "S");
const TypeInfo kEnum = Named(xTC_Enum, "S");
const TypeInfo kEmpty = Named(xTC_EmptyType, "S");
const TypeInfo kPresent = Named(xTC_ChoicePresent, "S");
const TypeInfo kStruct = Named(xTC_Struct, "S");
const TypeInfo kChoice = Named(xTC_Choice, "S");
const TypeInfo kUnion = Named(xTC_Union, "S");
const TypeInfo kUnionC = Named(xTC_UnionC, "S");
// The length 3 does not appear in the line of an Array, while the Carray below shows its 4 in
// place of the index sort.
const ArrayTypeInfo kArray{Named(xTC_Array, "S"), &kElement, 3, &kIndex, 0};
const ArrayTypeInfo kCarray{Named(xTC_Carray, "S"), &kElement, 4, &kIndex, 0};
// Has no index sort. Only the 16 is printed, so neither the null pointer nor the element sort
// shows up in the line.
const ArrayTypeInfo kComBuf{Named(xTC_ComBuf, "S"), &kElement, 16, nullptr, 0};
const GArrayTypeInfo kGArray{Named(xTC_GArray, "S"), &kIndex, &kValue, 0, 0, 0, 0};
const ListTypeInfo kString{Named(xTC_String, "S"), &kElement, 0, 0};
const LStringTypeInfo kLString{Named(xTC_LString, "S"), &kElement, 8, 0};
// The 10 is not printed: this sort and the GPowerSet after it use different records but give the
// same line.
const PowerSetTypeInfo kPowerSet{Named(xTC_PowerSet, "S"), &kElement, 10, 0};
const ListTypeInfo kGPowerSet{Named(xTC_GPowerSet, "S"), &kElement, 0, 0};
const ListTypeInfo kBag{Named(xTC_Bag, "S"), &kElement, 0, 0};
const RefTypeInfo kRef{Named(xTC_Ref, "S"), &kElement};
const RefTypeInfo kOwn{Named(xTC_Own, "S"), &kElement};
const RefTypeInfo kOref{Named(xTC_Oref, "S"), &kElement};
const ParentTypeInfo kInherits{Named(xTC_Inherits, "S"), &kValue};
const ParentTypeInfo kSyntype{Named(xTC_Syntype, "S"), &kValue};
// A class for which the printer adds nothing after the name.
const TypeInfo kNative = Named(xTC_ShortInt, "S");

INSTANTIATE_TEST_SUITE_P(
    Classes, SortLineTest,
    ::testing::Values(SortCase{&kPredef, "Sort Object_identifier xPredef\n"}, SortCase{&kUserdef, "Sort S xUserdef\n"},
                      SortCase{&kEnum, "Sort S xEnum\n"}, SortCase{&kEmpty, "Sort S xEmptyType\n"},
                      SortCase{&kPresent, "Sort S xChoicePresent\n"}, SortCase{&kStruct, "Sort S xStruct\n"},
                      SortCase{&kChoice, "Sort S xChoice\n"}, SortCase{&kUnion, "Sort S xUnion\n"},
                      SortCase{&kUnionC, "Sort S xUnionC\n"}, SortCase{&kArray, "Sort S Array (I, E)\n"},
                      SortCase{&kCarray, "Sort S Carray (4, E)\n"}, SortCase{&kComBuf, "Sort S ComBuf (16)\n"},
                      SortCase{&kGArray, "Sort S Array (I, V)\n"}, SortCase{&kString, "Sort S String (E, ...)\n"},
                      SortCase{&kLString, "Sort S LString (E, ...) size=8\n"},
                      SortCase{&kPowerSet, "Sort S PowerSet (E)\n"}, SortCase{&kGPowerSet, "Sort S PowerSet (E)\n"},
                      SortCase{&kBag, "Sort S Bag (E)\n"}, SortCase{&kRef, "Sort S Ref (E)\n"},
                      SortCase{&kOwn, "Sort S Own (E)\n"}, SortCase{&kOref, "Sort S Oref (E)\n"},
                      SortCase{&kInherits, "Sort S Inherits V\n"}, SortCase{&kSyntype, "Sort S Syntype = V\n"},
                      SortCase{&kNative, "Sort S\n"}));

// Links the nodes as the children of parent, in order.
void Adopt(SymbolNode& parent, std::initializer_list<SymbolNode*> children) {
    // Holds the address of the pointer to fill next: first the parent's FirstChild, then the
    // NextSibling of the child just linked. This way the first child needs no special case.
    SymbolNode** link = &parent.FirstChild;
    for (SymbolNode* child : children) {
        child->Parent = &parent;
        *link = child;
        // The last child's NextSibling is never written, so it must already be null to end the
        // list. The nodes are linked, not copied, and have to outlive the printing.
        link = &child->NextSibling;
    }
}

TEST(SymbolTablePrinterTest, PrintsTheNodesOfEachKind) {
    ProcessNode process{};
    process.Kind = xProcessEC;
    process.Name = "P";
    StateNode hidden{};
    hidden.Kind = xStateEC;
    hidden.Name = "hidden";
    // The number -1 suppresses the state's line but not its children. The timer below it is still
    // printed, indented as if the state's line were there.
    hidden.StateNumber = -1;
    SignalNode timer{};
    timer.Kind = xTimerEC;
    timer.Name = "t";
    SymbolNode compound{xCompoundStmtEC, nullptr, nullptr, nullptr, nullptr};
    VariableNode synthesized{};
    synthesized.Kind = xSyntVariableEC;
    synthesized.Name = "yy";
    synthesized.TypeInfo = &kValue;
    SortNode structSort{};
    structSort.Kind = xSortEC;
    structSort.TypeInfo = &kStruct;
    VariableNode bits{};
    bits.Kind = xVariableEC;
    bits.Name = "b";
    bits.TypeInfo = &kElement;
    // This offset is what makes the component print as a bitfield; the field f, with offset 0,
    // prints as a plain component.
    bits.Offset = 65535;
    VariableNode field{};
    field.Kind = xVariableEC;
    field.Name = "f";
    field.TypeInfo = &kElement;
    // A separate copy, because a node has room for one parent and one next sibling. It is taken
    // before Adopt fills in those links.
    VariableNode structSynt = synthesized;
    SortNode enumSort{};
    enumSort.Kind = xSortEC;
    enumSort.TypeInfo = &kEnum;
    // The same variable gives three results by its parent: "Synt variable" under the process,
    // "Synt component" under the struct sort, and no line under the enum sort.
    VariableNode enumSynt = synthesized;
    // This kind has no wording of its own, so the name of the kind is printed with the node's
    // name. The command node after it gives only "QUE?".
    SymbolNode syntype{xSyntypeEC, nullptr, nullptr, nullptr, "st"};
    SymbolNode command{xMonitorCommandEC, nullptr, nullptr, nullptr, "c"};
    Adopt(process, {&hidden, &compound, &synthesized, &structSort, &enumSort, &syntype, &command});
    Adopt(hidden, {&timer});
    Adopt(structSort, {&bits, &field, &structSynt});
    Adopt(enumSort, {&enumSynt});
    // Level 1 indents the process by two spaces and each level below by two more, so the process's
    // children start at four and the timer, two levels down, at six.
    EXPECT_EQ(Printed([&process] { xPrintSymbolTable(&process, 1); }),
              "  Process P\n"
              "      Timer t\n"
              "    Compound statement\n"
              "    Synt variable yy V\n"
              "    Sort S xStruct\n"
              "      Bitfield Component b E\n"
              "      Component f E\n"
              "      Synt component yy V\n"
              "    Sort S xEnum\n"
              "    xSyntypeEC - st\n"
              "    QUE?\n");
}

}  // namespace
