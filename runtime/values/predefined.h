// The predefined package: its sort and literal nodes (registered at start-up)
// and the type descriptors of the predefined sorts.
#pragma once

#include "runtime/kernel/records.h"
#include "runtime/values/type_info.h"

extern PackageNode xPredefinedPackage;  // "Predefined"
extern SortNode xSortBoolean;           // "boolean"
extern LiteralNode xLiteralFalse;       // "false"
extern LiteralNode xLiteralTrue;        // "true"
extern SortNode xSortBit;               // "bit"
extern SortNode xSortBitString;         // "bit_string"
extern SortNode xSortCharacter;         // "character"
extern SortNode xSortCharstring;        // "charstring"
extern SortNode xSortDuration;          // "duration"
extern SortNode xSortIA5String;         // "IA5String"
extern SortNode xSortInteger;           // "integer"
extern SortNode xSortNatural;           // "natural"
extern SortNode xSortNull;              // "null"
extern SortNode xSortNumericString;     // "NumericString"
extern SortNode xSortObjectIdentifier;  // "object_identifier"
extern SortNode xSortOctet;             // "octet"
extern SortNode xSortOctetString;       // "octet_string"
extern SortNode xSortPid;               // "pid"
extern SortNode xSortPrintableString;   // "PrintableString"
extern SortNode xSortReal;              // "real"
extern SortNode xSortTime;              // "time"
extern SortNode xSortVisibleString;     // "VisibleString"

// Type descriptors of the 19 predefined sorts.
extern const TypeInfo xTI_Integer;
extern const TypeInfo xTI_Real;
extern const TypeInfo xTI_Natural;
extern const TypeInfo xTI_Boolean;
extern const TypeInfo xTI_Character;
extern const TypeInfo xTI_Time;
extern const TypeInfo xTI_Duration;
extern const TypeInfo xTI_Pid;
extern const TypeInfo xTI_Charstring;
extern const TypeInfo xTI_Bit;
extern const TypeInfo xTI_Bit_string;
extern const TypeInfo xTI_Octet;
extern const TypeInfo xTI_Octet_string;
extern const TypeInfo xTI_IA5String;
extern const TypeInfo xTI_NumericString;
extern const TypeInfo xTI_PrintableString;
extern const TypeInfo xTI_VisibleString;
extern const TypeInfo xTI_NULL;
extern const ListTypeInfo xTI_Object_identifier;  // a list sort: it has a tail
