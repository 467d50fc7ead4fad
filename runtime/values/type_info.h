// Sort descriptors and the generic value operations.
//
// Every sort, predefined or generated, is described by one constant TypeInfo:
// seven common words and a tail that depends on the kind. The generic
// operations below (is-assigned, free, equal, assign, make, fill, initial and
// random value, Own allocation) walk the descriptor, so that the kernel, the
// monitor, the value writer and reader and the sort operators handle a value of
// any sort without knowing its layout. A sort's user operations (TypeInfoOps)
// win over the generic code.
//
// Values are plain memory of SortSize bytes. Some kinds keep parts on the heap
// (texts, bit strings, list elements, Own targets); such a value is either a
// temporary (made by an operator, to be freed by its consumer) or held by a
// variable. The assign flags and the IsAssigned words carry that distinction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "runtime/kernel/records.h"

// ---------------------------------------------------------------------------
// TypeClass codes (the first word of a TypeInfo).
enum TypeClassCode : u32 {
    // Predefined sorts.
    xTC_Integer = 128,            // i32
    xTC_Real = 129,               // double
    xTC_Natural = 130,            // i32, not negative
    xTC_Boolean = 131,            // u32, 0 false, else true
    xTC_Character = 132,          // u8
    xTC_Time = 133,               // SdlTime
    xTC_Duration = 134,           // SdlDuration
    xTC_Pid = 135,                // PId
    xTC_Charstring = 136,         // text, see below
    xTC_Bit = 137,                // u8, 0 or 1
    xTC_Bit_string = 138,         // BitStringRec, one byte per bit
    xTC_Octet = 139,              // u8
    xTC_Octet_string = 140,       // BitStringRec, one byte per octet
    xTC_IA5String = 141,          // as Charstring
    xTC_NumericString = 142,      // as Charstring
    xTC_PrintableString = 143,    // as Charstring
    xTC_VisibleString = 144,      // as Charstring
    xTC_NULL = 145,               // u32, 0 is the only legal value
    xTC_Object_identifier = 146,  // ListRec of Natural elements
    // Native types.
    xTC_ShortInt = 150,          // i16
    xTC_LongInt = 151,           // i32
    xTC_UnsignedShortInt = 152,  // u16
    xTC_UnsignedInt = 153,       // u32
    xTC_UnsignedLongInt = 154,   // u32
    xTC_Float = 155,             // float
    xTC_PlainText = 156,         // char*, NUL-terminated, no prefix byte
    xTC_Pointer = 157,           // one pointer
    xTC_PointerToPointer = 158,  // one pointer
    // Constructed kinds.
    xTC_Syntype = 170,        // as its Parent
    xTC_Inherits = 171,       // as its Parent
    xTC_Enum = 172,           // literal value in SortSize bytes (1, 2 or 4)
    xTC_Struct = 173,         // components at their offsets
    xTC_Union = 174,          // tag, then one component at DataOffset
    xTC_UnionC = 175,         // as xTC_Union; the generic code copies and compares bytes
    xTC_Choice = 176,         // as xTC_Union
    xTC_ChoicePresent = 177,  // like xTC_Enum: the Present enumeration of a choice
    xTC_PowerSet = 178,       // u32 words; member v is bit (v - Low) % 32 of word (v - Low) / 32
    xTC_GPowerSet = 179,      // ListRec, no duplicates
    xTC_Bag = 180,            // ListRec of BagElement records
    xTC_String = 181,         // ListRec
    xTC_LString = 182,        // LStringRec, MaxLength element slots at DataOffset
    xTC_Array = 183,          // Length elements back to back
    xTC_Carray = 184,         // as xTC_Array
    xTC_GArray = 185,         // GArrayRec with an "others" value
    xTC_Own = 186,            // pointer to the target, NULL for none
    xTC_Oref = 187,           // pointer to the target
    xTC_Ref = 188,            // pointer to the target
    xTC_Userdef = 189,        // opaque bytes
    xTC_EmptyType = 190,      // no meaningful content
    xTC_ComBuf = 191,         // pointer to a block, components xComBufDataOffset bytes in
};
// Codes 147 to 149 and 159 to 169 name no kind; such a value is opaque bytes.

// OpFlags bits. A constructed sort carries every bit that one of its
// components needs, because the generic code tests the outer sort first.
constexpr u32 xOF_HasHeap = 1u;        // a value may own heap parts: free must be called
constexpr u32 xOF_GenericEqual = 2u;   // equality needs the generic code (else bytes)
constexpr u32 xOF_GenericAssign = 4u;  // assignment needs the generic code (else bytes)
constexpr u32 xOF_NonZeroInit = 8u;    // the initial value is more than all zero bits

// Assign flags (the flags argument of xAssignValue).
constexpr int xAF_DeepCopy = 1;      // the destination gets its own copies of all heap parts
constexpr int xAF_CopyHeld = 2;      // copy heap parts of a held source, take over a temporary
constexpr int xAF_PassOn = 4;        // passed on to components and user operations only
constexpr int xAF_MarkHeld = 8;      // mark the result held ('V', IsAssigned); else temporary
constexpr int xAF_FreeOld = 16;      // free the old destination first (unless dest is src)
constexpr int xAF_BytesCopied = 32;  // the enclosing struct's bytes are already copied
// With neither xAF_DeepCopy nor xAF_CopyHeld the destination takes over the
// source's heap parts whatever their marking.

// ---------------------------------------------------------------------------
// User operations of a sort; a NULL slot falls back to the generic code.
using xAssignOpFn = void* (*)(void* dest, void* src, int flags);
using xEqualOpFn = int (*)(void* a, void* b);
using xFreeOpFn = void (*)(void* value);
using xWriteOpFn = const char* (*)(void* value);  // text the value writer appends
using xReadOpFn = int (*)(void* value);           // 1 when a value was read

struct TypeInfoOps {
    xAssignOpFn assign;
    xEqualOpFn equal;
    xFreeOpFn free;
    xWriteOpFn write;
    xReadOpFn read;
};

// ---------------------------------------------------------------------------
// The common words of every sort descriptor. Kind-specific descriptors derive
// from it and add their tail; code that has checked TypeClass downcasts with
// static_cast.
struct TypeInfo {
    u32 TypeClass;
    u32 OpFlags;
    u32 SortSize;               // bytes of one value
    const TypeInfoOps* Ops;     // NULL for none
    const char* Name;           // the sort's name as shown to the user
    SymbolNode* ScopeNode;      // the unit that defines the sort
    struct SortNode* SortNode;  // the sort's node (which points back)
};

// xTC_Syntype, xTC_Inherits.
struct ParentTypeInfo : TypeInfo {
    const TypeInfo* Parent;  // the sort it restricts or inherits
};

// One literal of an enumeration.
struct EnumLiteral {
    u32 Value;
    const char* Name;
};

// xTC_Enum, xTC_ChoicePresent.
struct EnumTypeInfo : TypeInfo {
    const TypeInfo* Delegate;  // xTC_Enum: equality and assignment go to it when set
    u32 NoOfLiterals;
    const EnumLiteral* Literals;
};

// The access functions of a bit-field component.
struct BitFieldAccess {
    i32 (*Get)(void* structValue);
    void (*Set)(void* structValue, i32 value);
};

// The extra words of an optional or defaulted component.
struct ComponentExtra {
    u32 PresentOffset;         // offset of the i32 "present" flag; 0 for none
    const void* DefaultValue;  // the default value; NULL for none
};

// One component of a struct.
struct ComponentInfo {
    const TypeInfo* Type;
    const char* Name;
    i32 Offset;         // byte offset in the struct; xBitFieldOffset for a bit field
    const void* Extra;  // BitFieldAccess for a bit field, else ComponentExtra or NULL
};
constexpr i32 xBitFieldOffset = -1;

// xTC_Struct.
struct StructTypeInfo : TypeInfo {
    const ComponentInfo* Components;
    u32 NoOfComponents;
};

// One component of a union or choice; its index is the tag value.
struct UnionComponent {
    const TypeInfo* Type;
    const char* Name;
};

// xTC_Union, xTC_UnionC, xTC_Choice.
struct UnionTypeInfo : TypeInfo {
    const UnionComponent* Components;
    u32 NoOfComponents;
    u32 DataOffset;           // where the component lies in the value
    u32 TagSize;              // 1, 2 or 4 bytes, the tag at offset 0
    const TypeInfo* TagType;  // an enumeration
};

// xTC_PowerSet (bit array).
struct PowerSetTypeInfo : TypeInfo {
    const TypeInfo* ElementType;
    u32 Length;  // number of possible members
    i32 Low;     // value of the first member
};

// xTC_Object_identifier, xTC_GPowerSet, xTC_Bag, xTC_String.
struct ListTypeInfo : TypeInfo {
    const TypeInfo* ElementType;
    u32 ElementSize;        // bytes of one element record
    u32 ElementDataOffset;  // where the element's value lies in it
};

// xTC_LString.
struct LStringTypeInfo : TypeInfo {
    const TypeInfo* ElementType;
    u32 MaxLength;
    u32 DataOffset;  // where the element array lies in the value
};

// xTC_Array, xTC_Carray, xTC_ComBuf.
struct ArrayTypeInfo : TypeInfo {
    const TypeInfo* ElementType;
    u32 Length;
    const TypeInfo* IndexType;
    i32 Low;  // value of the first index
};

// xTC_GArray (general array).
struct GArrayTypeInfo : TypeInfo {
    const TypeInfo* IndexType;
    const TypeInfo* ValueType;
    u32 ElementSize;   // bytes of one element record
    u32 IndexOffset;   // of the index value in an element record
    u32 ValueOffset;   // of the component value in an element record
    u32 OthersOffset;  // of the "others" value in the array value
};

// xTC_Own, xTC_Oref, xTC_Ref.
struct RefTypeInfo : TypeInfo {
    const TypeInfo* TargetType;
};

// ---------------------------------------------------------------------------
// Heap layouts of the values.

// Charstring-like values (136, 141 to 144) are a char*: NULL, or a heap text
// whose first byte is the prefix, followed by the characters and a NUL. NULL
// and a text holding only the prefix both mean the empty string.
constexpr char xTextTemporary = 'T';
constexpr char xTextHeld = 'V';

// Bit_string and Octet_string.
struct BitStringRec {
    i32 Length;           // bits or octets
    u32 IsAssigned;       // non-zero when held by a variable
    unsigned char* Data;  // Length bytes (each 0 or 1 for a bit string); NULL when empty
};

// The head of every list element record (ElementSize bytes, zero-filled when
// made). Element record types are standard-layout structs whose first member
// is a ListElement, or a BagElement for a Bag.
struct ListElement {
    ListElement* Next;
};

// The head of a Bag element record.
struct BagElement {
    ListElement Link;
    i32 Count;
};

// Object_identifier, PowerSet (list), Bag, String.
struct ListRec {
    ListElement* First;
    ListElement* Last;
    i32 Length;  // a Bag: the sum of the counts
    u32 IsAssigned;
};

// The element record of Object_identifier.
struct OidElement {
    ListElement Link;
    u32 Value;
};

// LString: the length, then MaxLength element slots at DataOffset.
struct LStringRec {
    i32 Length;
};

// General array: element records of ElementSize bytes (a ListElement head, the
// index at IndexOffset, the value at ValueOffset); the "others" value lies at
// OthersOffset. No element holds a value equal to "others".
struct GArrayRec {
    ListElement* First;
    ListElement* Last;
    u32 IsAssigned;
};

// ComBuf: the components start this many bytes into the block (after its
// first word, padded so that every element type stays aligned).
constexpr u32 xComBufDataOffset = 8;

// ---------------------------------------------------------------------------
// One value argument: the value itself for a sort that xIsTextOrRefSort
// accepts (a text or a pointer), else the address of the value; in the
// argument list of a struct Make! also the "present" flag of an optional or
// defaulted component. A NULL word or a 0 flag is an ordinary argument.
struct xValueArg {
    void* Word;
    i32 Flag;
    constexpr xValueArg(const void* word) : Word(const_cast<void*>(word)), Flag(word != nullptr) {}
    constexpr xValueArg(std::nullptr_t) : Word(nullptr), Flag(0) {}
    constexpr xValueArg(int flag) : Word(nullptr), Flag(flag) {}
};

// ---------------------------------------------------------------------------
// Generic value operations. Value arguments are addresses of values of the
// sort the TypeInfo describes.

// Non-zero when the value is held by a variable, 0 when it is a temporary.
u32 xIsAssignedValue(void* value, const TypeInfo* type);
// Frees the value's heap parts; the value is left empty and consistent.
void xFreeValue(void* value, const TypeInfo* type);
// 1 when equal, else 0; frees the heap parts of an operand that is a temporary.
int xEqualValues(void* a, void* b, const TypeInfo* type);
// Assigns src to dest by the assign flags; returns dest.
void* xAssignValue(void* dest, void* src, int flags, const TypeInfo* type);
// xAssignValue from a one-word value (a text or a pointer) given by value.
void* xAssignValueVa(void* dest, void* sourceWord, int flags, const TypeInfo* type);
// Make! of a struct or a list-like sort (Object_identifier, both PowerSet
// forms, Bag, String, LString). The arguments, as many as given: for a struct
// the components in order (an optional or defaulted one preceded by its
// present flag, its value only when the flag is non-zero; a bit field by the
// address of an i32); for the list-like sorts the items. Returns result.
void* xMakeValue(void* result, const TypeInfo* type, std::span<const xValueArg> args);
void* xMakeValue(void* result, const TypeInfo* type, std::initializer_list<xValueArg> args);
// A union or choice value with the tag and that component; returns result.
void* xMakeUnion(void* result, const TypeInfo* type, i32 tag, xValueArg component);
// 1 for the Charstring-like sorts and Own, Oref and Ref (after Syntype and
// Inherits); their values are passed by value in xValueArg.
bool xIsTextOrRefSort(const TypeInfo* type);
// A new registered Own target initialised from the value; returns the target.
void* xNewOwn(const TypeInfo* ownType, xValueArg value);
// A new registered Own target holding a deep copy of the value; NULL for a
// NULL value.
void* xCopyToOwn(xValueArg value, const TypeInfo* ownType);
// Every element of an array (or the "others" value of a general array) set to
// the value; returns result.
void* xFillArray(void* result, const TypeInfo* type, xValueArg value);
// The initial value of a variable.
void xInitValue(void* value, const TypeInfo* type);
// A random value; returns result.
void* xRandomValue(void* result, const TypeInfo* type);
// Equality of two targets of a reference sort: both NULL equal, one NULL unequal.
int xEqualRef(void* p, void* q, const TypeInfo* refType);
// Hands the target over to the caller: returns the pointer and sets it NULL.
void* xTakeRef(void** pointer);
// xAssignValue (dest, target, xAF_CopyHeld, type); returns dest.
void* xAssignFromRef(void** pointer, void* dest, const TypeInfo* type);
// A 1-byte unsigned, 2-byte signed or otherwise 4-byte integer (tags,
// enumeration values, index values).
i32 xReadSizedInt(u32 size, const void* address);
void xWriteSizedInt(u32 size, void* address, i32 value);

// The sort a Syntype or Inherits chain ends at.
const TypeInfo* xBaseType(const TypeInfo* type);
// The user write or read operation of the sort, searched from the sort along
// its Syntype and Inherits parents; NULL when there is none.
xWriteOpFn xFindWriteOp(const TypeInfo* type);
xReadOpFn xFindReadOp(const TypeInfo* type);

// 1 for the Charstring-like TypeClass codes (136, 141 to 144).
constexpr bool xIsCharstringClass(u32 typeClass) {
    return typeClass == xTC_Charstring || (typeClass >= xTC_IA5String && typeClass <= xTC_VisibleString);
}
// 1 for the list record kinds (146, 179, 180, 181).
constexpr bool xIsListClass(u32 typeClass) {
    return typeClass == xTC_Object_identifier || (typeClass >= xTC_GPowerSet && typeClass <= xTC_String);
}

// Texts: a new heap text of the characters with the prefix byte; the
// characters after a text's prefix ("" for NULL).
char* xNewText(const char* characters, size_t length, char prefix);
const char* xTextBody(const char* text);

// type_info.h: complete
