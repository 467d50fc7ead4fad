// Sort descriptors of one of each constructed kind, laid out as a code
// generator would write them, with the value layouts they describe.
#include "fixture_types.h"

#include "runtime/values/predefined.h"

namespace {

// Defines the constant descriptors that tell the value runtime how the fixture layouts lie in
// memory. Each starts with a common part giving kind, flags, size and name, followed by what its
// kind needs, such as a component table, an element type or offsets. The literal and component
// tables come first and the descriptors point to them. Offsets and most sizes follow the structs
// in the header, but the table counts are written by hand and must change with the tables.
constexpr u32 heap = xOF_HasHeap | xOF_GenericEqual | xOF_GenericAssign;
// For values whose initial state is not all zero bytes; in the record, for one, Level defaults to
// 5.
constexpr u32 heapInit = heap | xOF_NonZeroInit;

constexpr EnumLiteral colorLiterals[] = {{FxRed, "Red"}, {FxGreen, "Green"}, {FxBlue, "Blue"}};

// An optional component names the field that tells whether it is present and has no default.
const ComponentExtra extraOptional = {offsetof(FxRecord, ExtraPresent), nullptr};
// The constexpr default has internal linkage, so this points to this file's own copy; compare the
// value and not the address.
const ComponentExtra levelDefault = {0, &FxRecordLevelDefault};
// A null last field marks a component with neither a presence field nor a default. FxRecordTI
// repeats the number of entries.
const ComponentInfo recordComponents[] = {
    {&xTI_Integer, "Number", offsetof(FxRecord, Number), nullptr},
    {&xTI_Charstring, "Text", offsetof(FxRecord, Text), nullptr},
    {&xTI_Integer, "Extra", offsetof(FxRecord, Extra), &extraOptional},
    {&xTI_Integer, "Level", offsetof(FxRecord, Level), &levelDefault},
};

constexpr EnumLiteral itemTagLiterals[] = {{0, "Number"}, {1, "Text"}};
// The tag serves as the index here, so the order must match itemTagLiterals: tag 1 is Text in
// both.
const UnionComponent itemComponents[] = {{&xTI_Integer, "Number"}, {&xTI_Charstring, "Text"}};

constexpr EnumLiteral answerPresentLiterals[] = {{0, "flag"}, {1, "name"}};
const UnionComponent answerComponents[] = {{&xTI_Boolean, "flag"}, {&xTI_Charstring, "name"}};

// Node and NodeOwn refer to each other. Taking the address needs just the declaration in the
// header, so the later definition does no harm.
const ComponentInfo nodeComponents[] = {
    {&xTI_Integer, "Value", offsetof(FxNode, Value), nullptr},
    {&FxNodeOwnTI, "Next", offsetof(FxNode, Next), nullptr},
};

}  // namespace

const EnumTypeInfo FxColorTI = {
    {xTC_Enum, 0, sizeof(FxColor), nullptr, "Color", nullptr, nullptr}, nullptr, 3, colorLiterals};

const StructTypeInfo FxRecordTI = {
    {xTC_Struct, heapInit, sizeof(FxRecord), nullptr, "Record", nullptr, nullptr}, recordComponents, 4};

const EnumTypeInfo FxItemTagTI = {
    {xTC_Enum, 0, sizeof(u32), nullptr, "ItemTag", nullptr, nullptr}, nullptr, 2, itemTagLiterals};

// The offset of Data is given apart from the tag size because alignment can leave a gap: with
// 8-byte pointers the 4-byte tag is followed by Data at offset 8.
const UnionTypeInfo FxItemTI = {{xTC_Union, heap, sizeof(FxItem), nullptr, "Item", nullptr, nullptr},
                                itemComponents,
                                2,
                                offsetof(FxItem, Data),
                                sizeof(u32),
                                &FxItemTagTI};

const EnumTypeInfo FxAnswerPresentTI = {
    {xTC_ChoicePresent, 0, 1, nullptr, "AnswerPresent", nullptr, nullptr}, nullptr, 2, answerPresentLiterals};

// The tag is one byte here, matching Present, although Data starts further on.
const UnionTypeInfo FxAnswerTI = {{xTC_Choice, heap, sizeof(FxAnswer), nullptr, "Answer", nullptr, nullptr},
                                  answerComponents,
                                  2,
                                  offsetof(FxAnswer, Data),
                                  1,
                                  &FxAnswerPresentTI};

// Three items with indexes from 1, so index 1 is Items[0] and index 3 is Items[2].
const ArrayTypeInfo FxTextsTI = {
    {xTC_Array, heap, sizeof(FxTexts), nullptr, "Texts", nullptr, nullptr}, &xTI_Charstring, 3, &xTI_Integer, 1};

// Index and Value are found inside a linked element, while Others lies in the table itself, so its
// offset is taken from FxTable.
const GArrayTypeInfo FxTableTI = {{xTC_GArray, heap, sizeof(FxTable), nullptr, "Table", nullptr, nullptr},
                                  &xTI_Integer,
                                  &xTI_Integer,
                                  sizeof(FxTableElement),
                                  offsetof(FxTableElement, Index),
                                  offsetof(FxTableElement, Value),
                                  offsetof(FxTable, Others)};

// The size in the common part is that of the list head a variable holds; the size of one element
// is given separately.
const ListTypeInfo FxWordsTI = {{xTC_String, heapInit, sizeof(ListRec), nullptr, "Words", nullptr, nullptr},
                                &xTI_Charstring,
                                sizeof(FxWordElement),
                                offsetof(FxWordElement, Text)};

// Bag elements begin with a BagElement instead of a ListElement, so the offset of Value must come
// from this element type.
const ListTypeInfo FxBagTI = {{xTC_Bag, heapInit, sizeof(ListRec), nullptr, "IntBag", nullptr, nullptr},
                              &xTI_Integer,
                              sizeof(FxBagElement),
                              offsetof(FxBagElement, Value)};

const ListTypeInfo FxIntSetTI = {{xTC_GPowerSet, heapInit, sizeof(ListRec), nullptr, "IntSet", nullptr, nullptr},
                                 &xTI_Integer,
                                 sizeof(FxIntSetElement),
                                 offsetof(FxIntSetElement, Value)};

// The set is a bit array held in place, so it has no heap flags; one 32-bit word has room for the
// three colors.
const PowerSetTypeInfo FxColorSetTI = {
    {xTC_PowerSet, 0, sizeof(FxColorSet), nullptr, "ColorSet", nullptr, nullptr}, &FxColorTI, 3, 0};

// The items lie in the value itself and are plain integers, so the heap flag is left out. The
// maximum of 2 must match the size of Items.
const LStringTypeInfo FxPairTI = {
    {xTC_LString, xOF_GenericEqual | xOF_GenericAssign, sizeof(FxPair), nullptr, "Pair", nullptr, nullptr},
    &xTI_Integer,
    2,
    offsetof(FxPair, Items)};

const StructTypeInfo FxNodeTI = {
    {xTC_Struct, heap, sizeof(FxNode), nullptr, "Node", nullptr, nullptr}, nodeComponents, 2};

// The size is that of the pointer and not of the node. Unlike the Ref below, an Own carries the
// heap flags.
const RefTypeInfo FxNodeOwnTI = {{xTC_Own, heap, sizeof(FxNode*), nullptr, "NodeOwn", nullptr, nullptr}, &FxNodeTI};

const RefTypeInfo FxIntRefTI = {{xTC_Ref, 0, sizeof(i32*), nullptr, "IntRef", nullptr, nullptr}, &xTI_Integer};
