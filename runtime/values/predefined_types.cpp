// The type descriptors of the 19 predefined sorts. Their sizes are those of
// our representation of the values; the predefined sort nodes carry the same.
#include "runtime/values/predefined.h"

namespace {

// Sorts held as a text pointer or as a string record take these flags; the number-like sorts pass
// 0.
constexpr u32 textFlags = xOF_HasHeap | xOF_GenericEqual | xOF_GenericAssign;
constexpr u32 listFlags = textFlags | xOF_NonZeroInit;

// Being constexpr with constant arguments, it lets the descriptors below be initialized before any
// code runs, so static initializers elsewhere can use them in any order.
constexpr TypeInfo predefined(u32 typeClass, u32 opFlags, u32 sortSize, const char* name, SortNode* node) {
    return {typeClass, opFlags, sortSize, nullptr, name, &xPredefinedPackage, node};
}

}  // namespace

const TypeInfo xTI_Integer = predefined(xTC_Integer, 0, sizeof(i32), "Integer", &xSortInteger);
const TypeInfo xTI_Real = predefined(xTC_Real, 0, sizeof(double), "Real", &xSortReal);
const TypeInfo xTI_Natural = predefined(xTC_Natural, 0, sizeof(i32), "Natural", &xSortNatural);
const TypeInfo xTI_Boolean = predefined(xTC_Boolean, 0, sizeof(u32), "Boolean", &xSortBoolean);
const TypeInfo xTI_Character = predefined(xTC_Character, 0, sizeof(char), "Character", &xSortCharacter);
const TypeInfo xTI_Time = predefined(xTC_Time, 0, sizeof(SdlTime), "Time", &xSortTime);
const TypeInfo xTI_Duration = predefined(xTC_Duration, 0, sizeof(SdlDuration), "Duration", &xSortDuration);
const TypeInfo xTI_Pid = predefined(xTC_Pid, 0, sizeof(PId), "Pid", &xSortPid);
// The size is that of the pointer, not of the text. Generic functions therefore get the address of
// a char*, as in xEqualCharstring.
const TypeInfo xTI_Charstring = predefined(xTC_Charstring, textFlags, sizeof(char*), "Charstring", &xSortCharstring);
const TypeInfo xTI_Bit = predefined(xTC_Bit, 0, sizeof(unsigned char), "Bit", &xSortBit);
// Bit_string and Octet_string share one record type and the same flags, which lets
// string_sorts.cpp free values of either sort through xTI_Bit_string.
const TypeInfo xTI_Bit_string =
    predefined(xTC_Bit_string, textFlags, sizeof(BitStringRec), "Bit_string", &xSortBitString);
const TypeInfo xTI_Octet = predefined(xTC_Octet, 0, sizeof(unsigned char), "Octet", &xSortOctet);
const TypeInfo xTI_Octet_string =
    predefined(xTC_Octet_string, textFlags, sizeof(BitStringRec), "Octet_string", &xSortOctetString);
const TypeInfo xTI_IA5String = predefined(xTC_IA5String, textFlags, sizeof(char*), "IA5String", &xSortIA5String);
const TypeInfo xTI_NumericString =
    predefined(xTC_NumericString, textFlags, sizeof(char*), "NumericString", &xSortNumericString);
const TypeInfo xTI_PrintableString =
    predefined(xTC_PrintableString, textFlags, sizeof(char*), "PrintableString", &xSortPrintableString);
const TypeInfo xTI_VisibleString =
    predefined(xTC_VisibleString, textFlags, sizeof(char*), "VisibleString", &xSortVisibleString);
const TypeInfo xTI_NULL = predefined(xTC_NULL, 0, sizeof(u32), "NULL", &xSortNull);
// A list sort also describes its elements: the item sort, the bytes to allocate for an element and
// the offset of the item inside it. newElement in structured_ops.cpp allocates and fills elements
// from these three values alone, so they must match OidElement.
const ListTypeInfo xTI_Object_identifier = {
    predefined(xTC_Object_identifier, listFlags, sizeof(ListRec), "Object_identifier", &xSortObjectIdentifier),
    &xTI_Natural, sizeof(OidElement), offsetof(OidElement, Value)};

// These sizes hold with 8-byte pointers; a build with 4-byte pointers, or a changed record, stops
// here.
static_assert(sizeof(BitStringRec) == 16 && sizeof(ListRec) == 24 && sizeof(OidElement) == 16);
static_assert(offsetof(BagElement, Count) == sizeof(ListElement*));
