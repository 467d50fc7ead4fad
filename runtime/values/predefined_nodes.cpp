// The nodes of the predefined package: the package "Predefined", its sorts and
// the literals of boolean. xInitPredefinedNodes registers them in the order of
// the table below, which is the order every listing of the package shows.
#include <clocale>

#include "runtime/kernel/kernel.h"
#include "runtime/values/predefined.h"
#include "runtime/values/scalar_sorts.h"

namespace {

// SortClass of a syntype of a predefined sort, and of a list sort.
constexpr u32 kSyntypeClass = 16;
constexpr u32 kListClass = 10;

// Charstring and its syntypes are stored as a pointer to the text, so their size is that of the
// pointer, whatever the length of the text.
constexpr u32 kTextSize = sizeof(char*);

// Fills a node with the package as parent and its links empty. Being constexpr with constant
// arguments, it lets the nodes be initialized before any code runs, so they may point at each
// other regardless of definition order.
constexpr SortNode sortNode(const char* name, u32 size, const TypeInfo* type, u32 highestLiteral = 0, u32 sortClass = 0,
                            SortNode* baseSort = nullptr, xSyntypeTestFn test = nullptr) {
    // The values are positional and must follow the field order of SortNode; a field inserted
    // there shifts the ones after it.
    return SortNode{{xSortEC, nullptr, nullptr, &xPredefinedPackage, name},
                    0,
                    test,
                    size,
                    sortClass,
                    baseSort,
                    0,
                    0,
                    highestLiteral,
                    0,
                    0,
                    type};
}

}  // namespace

PackageNode xPredefinedPackage = {{xPackageEC, nullptr, nullptr, &xSymbolTableRoot, "Predefined"}, 0};

// The highest literal is 1, matching the values 0 and 1 of the two literal nodes below.
SortNode xSortBoolean = sortNode("boolean", sizeof(u32), &xTI_Boolean, 1);
LiteralNode xLiteralFalse = {{xLiteralEC, nullptr, nullptr, &xSortBoolean, "false"}, 0};
LiteralNode xLiteralTrue = {{xLiteralEC, nullptr, nullptr, &xSortBoolean, "true"}, 1};
SortNode xSortBit = sortNode("bit", 1, &xTI_Bit);
SortNode xSortBitString = sortNode("bit_string", sizeof(BitStringRec), &xTI_Bit_string);
SortNode xSortCharacter = sortNode("character", 1, &xTI_Character, 255);
SortNode xSortCharstring = sortNode("charstring", kTextSize, &xTI_Charstring);
SortNode xSortDuration = sortNode("duration", sizeof(SdlDuration), &xTI_Duration);
// A syntype shares size and representation with its base sort; what sets it apart is the test
// function, which is NULL for sorts without one.
SortNode xSortIA5String =
    sortNode("IA5String", kTextSize, &xTI_IA5String, 0, kSyntypeClass, &xSortCharstring, xTestIA5String);
SortNode xSortInteger = sortNode("integer", sizeof(i32), &xTI_Integer);
SortNode xSortNatural = sortNode("natural", sizeof(i32), &xTI_Natural, 0, kSyntypeClass, &xSortInteger, xTestNatural);
SortNode xSortNull = sortNode("null", sizeof(u32), &xTI_NULL);
SortNode xSortNumericString =
    sortNode("NumericString", kTextSize, &xTI_NumericString, 0, kSyntypeClass, &xSortCharstring, xTestNumericString);
// The base sort slot of this list sort holds natural, and the size is that of the ListRec,
// independent of the number of elements.
SortNode xSortObjectIdentifier =
    sortNode("object_identifier", sizeof(ListRec), &xTI_Object_identifier, 0, kListClass, &xSortNatural);
SortNode xSortOctet = sortNode("octet", 1, &xTI_Octet, 255);
SortNode xSortOctetString = sortNode("octet_string", sizeof(BitStringRec), &xTI_Octet_string);
SortNode xSortPid = sortNode("pid", sizeof(PId), &xTI_Pid);
SortNode xSortPrintableString = sortNode("PrintableString", kTextSize, &xTI_PrintableString, 0, kSyntypeClass,
                                         &xSortCharstring, xTestPrintableString);
SortNode xSortReal = sortNode("real", sizeof(double), &xTI_Real);
SortNode xSortTime = sortNode("time", sizeof(SdlTime), &xTI_Time);
SortNode xSortVisibleString =
    sortNode("VisibleString", kTextSize, &xTI_VisibleString, 0, kSyntypeClass, &xSortCharstring, xTestVisibleString);

// A new predefined node has to be entered here as well as defined above, or it is never
// registered.
void xInitPredefinedNodes() {
    SymbolNode* const nodes[] = {
        &xPredefinedPackage, &xSortBoolean,       &xLiteralFalse,   &xLiteralTrue,         &xSortBit,
        &xSortBitString,     &xSortCharacter,     &xSortCharstring, &xSortDuration,        &xSortIA5String,
        &xSortInteger,       &xSortNatural,       &xSortNull,       &xSortNumericString,   &xSortObjectIdentifier,
        &xSortOctet,         &xSortOctetString,   &xSortPid,        &xSortPrintableString, &xSortReal,
        &xSortTime,          &xSortVisibleString,
    };
    // Parents come before their children in the table: the package first, and boolean ahead of its
    // literals, with false before true.
    for (SymbolNode* node : nodes) xAddSymbolNode(node);
    // Only character classification follows the user's locale; numbers are
    // always written and read in the C locale.
    std::setlocale(LC_CTYPE, "");
}
