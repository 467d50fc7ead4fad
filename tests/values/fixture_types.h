// Sort descriptors of one of each constructed kind, laid out as a code
// generator would write them, with the value layouts they describe. The value
// tests and the value writer tests share them.
#pragma once

#include <cstring>

#include "runtime/values/type_info.h"

// Charstring values of the characters: a new temporary text, or one held by a
// variable.
inline char* Temp(const char* chars) { return xNewText(chars, std::strlen(chars), xTextTemporary); }
inline char* Held(const char* chars) { return xNewText(chars, std::strlen(chars), xTextHeld); }

// Enumeration Color: Red, Green, Blue (values 0, 1, 2), four bytes.
enum FxColor : u32 { FxRed = 0, FxGreen = 1, FxBlue = 2 };
extern const EnumTypeInfo FxColorTI;

// Struct Record: Number Integer; Text Charstring; Extra Integer OPTIONAL;
// Level Integer DEFAULT 5.
struct FxRecord {
    i32 Number;
    char* Text;
    i32 ExtraPresent;
    i32 Extra;
    i32 Level;
};
extern const StructTypeInfo FxRecordTI;
constexpr i32 FxRecordLevelDefault = 5;

// Union Item: tag 0 Number Integer, tag 1 Text Charstring; a 4-byte tag of the
// enumeration ItemTag (Number, Text).
struct FxItem {
    u32 Tag;
    union {
        i32 Number;
        char* Text;
    } Data;
};
extern const EnumTypeInfo FxItemTagTI;
extern const UnionTypeInfo FxItemTI;

// Choice Answer: tag 0 flag Boolean, tag 1 name Charstring; a 1-byte tag of
// the Present enumeration AnswerPresent (flag, name).
struct FxAnswer {
    unsigned char Present;
    union {
        u32 Flag;
        char* Name;
    } Data;
};
extern const EnumTypeInfo FxAnswerPresentTI;
extern const UnionTypeInfo FxAnswerTI;

// Array (1:3) of Charstring.
struct FxTexts {
    char* Items[3];
};
extern const ArrayTypeInfo FxTextsTI;

// General array Integer -> Integer with an "others" value.
struct FxTableElement {
    ListElement Link;
    i32 Index;
    i32 Value;
};
struct FxTable {
    GArrayRec Head;
    i32 Others;
};
extern const GArrayTypeInfo FxTableTI;

// String of Charstring.
struct FxWordElement {
    ListElement Link;
    char* Text;
};
extern const ListTypeInfo FxWordsTI;  // value: ListRec

// Bag of Integer.
struct FxBagElement {
    BagElement Head;
    i32 Value;
};
extern const ListTypeInfo FxBagTI;  // value: ListRec

// PowerSet of Integer (list form).
struct FxIntSetElement {
    ListElement Link;
    i32 Value;
};
extern const ListTypeInfo FxIntSetTI;  // value: ListRec

// PowerSet of Color (bit array).
struct FxColorSet {
    u32 Words[1];
};
extern const PowerSetTypeInfo FxColorSetTI;

// LString of Integer with at most 2 elements.
struct FxPair {
    LStringRec Head;
    i32 Items[2];
};
extern const LStringTypeInfo FxPairTI;

// Struct Node: Value Integer; Next Own(Node), and the Own sort NodeOwn.
struct FxNode {
    i32 Value;
    FxNode* Next;
};
extern const StructTypeInfo FxNodeTI;
extern const RefTypeInfo FxNodeOwnTI;

// Ref of Integer.
extern const RefTypeInfo FxIntRefTI;
