// The value writer and the monitor's formatted print.
#include "runtime/values/value_writer.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "runtime/kernel/kernel.h"
#include "runtime/kernel/kernel_events.h"
#include "runtime/values/value_detail.h"
#include "runtime/values/time_text.h"
#include "runtime/values/value_events.h"

using value_detail::load;

// Turns a value in memory into readable text in one of three notations (SDL, ASN.1, tool-link) by
// following the type description that goes with it. xWriteValueText derives the mode word from
// WriterModes and hands buffer and value to a Writer, whose value() either runs the sort's own
// write operator or dispatches on the type class; handlers of composite kinds call value() again
// for their parts. PrintedRefs and WriteDepth are shared by nested writes, so references are
// numbered across one outermost call or, while a state is saved, across the whole file.
// xValueToText, xPrintValue and xPrintf add reusable buffers on top.
WriterModesRec WriterModes;

// The position is the key, so entries must not be reordered: 0 to 31 are the codes 0 to 31, 32 is
// DEL (code 127), and 33 to 64 are the codes 128 to 159.
const char* const xControlNames[xNoOfControlNames] = {
    "NUL",   "SOH",   "STX",   "ETX",   "EOT",   "ENQ",   "ACK",  "BEL",   "BS",    "HT",    "LF",    "VT",    "FF",
    "CR",    "SO",    "SI",    "DLE",   "DC1",   "DC2",   "DC3",  "DC4",   "NAK",   "SYN",   "ETB",   "CAN",   "EM",
    "SUB",   "ESC",   "IS4",   "IS3",   "IS2",   "IS1",   "DEL",  "E_NUL", "E_SOH", "E_STX", "E_ETX", "E_EOT", "E_ENQ",
    "E_ACK", "E_BEL", "E_BS",  "E_HT",  "E_LF",  "E_VT",  "E_FF", "E_CR",  "E_SO",  "E_SI",  "E_DLE", "E_DC1", "E_DC2",
    "E_DC3", "E_DC4", "E_NAK", "E_SYN", "E_ETB", "E_CAN", "E_EM", "E_SUB", "E_ESC", "E_IS4", "E_IS3", "E_IS2", "E_IS1",
};

// Returns nullptr for a character that has no control name, which callers use as the test for a
// printable one. Code 133 gives index 33 + 5 = 38, "E_ENQ".
const char* xControlName(unsigned char code) {
    if (code < 32) return xControlNames[code];
    if (code == 127) return xControlNames[32];
    if (code >= 128 && code < 160) return xControlNames[33 + (code - 128)];
    return nullptr;
}

// Only these two modes are cleared; the ASN.1, reference and integer format settings keep their
// values.
void xResetWriterModes() {
    WriterModes.RawPIdNotation = 0;
    WriterModes.ToolLinkNotation = 0;
}

// Writer masks this word with 3 to get its form, so the ASN.1 and tool-link flags have to agree
// with kAsn1Form and kToolLinkForm. The address flag is inverted: it is set when RefValueNotation
// is 0.
int xWriterMode() {
    return (WriterModes.Asn1Notation ? xModeAsn1 : 0) | (WriterModes.ToolLinkNotation ? xModeToolLink : 0) |
           (WriterModes.RefValueNotation == 0 ? xModeRefAddress : 0) | (WriterModes.RefNoNew ? xModeRefNoNew : 0);
}

// Searches by the literal's value, not by its position, so the table may have gaps or any order.
// The first match wins, and the fallback is returned unchanged when nothing matches.
const char* xEnumLiteralName(u32 value, const EnumLiteral* table, u32 count, const char* fallback) {
    for (u32 i = 0; i < count; ++i) {
        if (table[i].Value == value) return table[i].Name;
    }
    return fallback;
}

// The digits are padded to 16, so the address 0x1000 becomes "0x0000000000001000" and a null
// pointer is written as sixteen zeros.
int xAppendPointer(TextBuffer buffer, const void* pointer) {
    return xBufferPrintf(buffer, "0x%016" PRIxPTR, reinterpret_cast<uintptr_t>(pointer));
}

namespace {

// Limits xWriteValueText calls nested in one another, as when a write operator calls back into the
// writer. Recursion inside one Writer is not counted.
constexpr int kMaxWriteDepth = 20;
constexpr int kSdlForm = 0;
constexpr int kAsn1Form = 1;
constexpr int kToolLinkForm = 2;

// xWriteValueText calls in progress.
int WriteDepth = 0;
// Targets already written in full in the current output; a target written again
// is referred to by its position from 1.
std::vector<const void*> PrintedRefs;

const unsigned char* bytesAt(const void* base, size_t offset) {
    return static_cast<const unsigned char*>(base) + offset;
}

// Brackets of a list-like value.
struct Brackets {
    const char* open;
    const char* close;
};
// The inner spaces belong to the brackets, so an empty list comes out with two spaces, as "(.
// .)".
constexpr Brackets kDotBrackets{"(. ", " .)"};
constexpr Brackets kColonBrackets{"(: ", " :)"};
constexpr Brackets kCurlyBrackets{"{ ", " }"};
constexpr Brackets kSquareBrackets{"[ ", " ]"};

// Writes one value; the mode word's low two bits are the notation form.
class Writer {
public:
    // The buffer is borrowed and stays with the caller. The full mode word is kept beside the form
    // because reference() tests its address and no-new bits.
    Writer(TextBuffer out, int mode) : out_(out), mode_(mode), form_(mode & 3) {}

    void value(const void* v, const TypeInfo* type);

private:
    void predefined(const void* v, const TypeInfo* type);
    void native(const void* v, const TypeInfo* type);
    void constructed(const void* v, const TypeInfo* type);
    void text(const char* s) { xAppendText(out_, s, 0); }
    void character(char c) { xAppendChar(out_, c); }
    void format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

    // The quote that encloses text is also the one that must be doubled inside it, so both uses go
    // through here.
    char quote() const { return form_ == kAsn1Form ? '"' : '\''; }
    Brackets listBrackets() const;

    void integer(i32 v);
    void real(double v);
    void asn1Real(double v);
    void seconds(SdlTime t);
    void characterValue(unsigned char c);
    void bitString(const BitStringRec& bits, bool octets);
    void charstring(const char* chars);
    void objectIdentifier(const void* v, const ListTypeInfo* type);
    void enumValue(const void* v, const EnumTypeInfo* type);
    void structValue(const void* v, const StructTypeInfo* type);
    void unionValue(const void* v, const UnionTypeInfo* type);
    void powerSet(const void* v, const PowerSetTypeInfo* type);
    void list(const void* v, const ListTypeInfo* type);
    void bag(const void* v, const ListTypeInfo* type);
    void lstring(const void* v, const LStringTypeInfo* type);
    void array(const void* elements, const ArrayTypeInfo* type, u32 count);
    void generalArray(const void* v, const GArrayTypeInfo* type);
    void reference(const void* v, const RefTypeInfo* type);
    void comBuf(const void* v, const ArrayTypeInfo* type);
    void hex(const void* v, u32 size);
    void intAs(i32 v, const TypeInfo* type);

    TextBuffer out_;
    int mode_;
    int form_;
};

void Writer::format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    xBufferVPrintf(out_, fmt, args);
    va_end(args);
}

Brackets Writer::listBrackets() const {
    if (form_ == kAsn1Form) return kCurlyBrackets;
    return form_ == kToolLinkForm ? kColonBrackets : kDotBrackets;
}

void Writer::integer(i32 v) {
    // Only the three formats of the integer output modes are used as formats.
    if (std::strcmp(WriterModes.IntegerWriteFormat, "%#x") == 0) {
        // The cast shows a negative value as its 32-bit pattern: -1 becomes "0xffffffff".
        format("%#x", static_cast<unsigned>(v));
    } else if (std::strcmp(WriterModes.IntegerWriteFormat, "%#o") == 0) {
        format("%#o", static_cast<unsigned>(v));
    } else {
        format("%d", v);
    }
}

void Writer::real(double v) {
    // Outside ASN.1 a real has four decimals, so 2.5 is "2.5000". In ASN.1 zero is handled apart
    // and is a plain "0", also for negative zero.
    if (form_ != kAsn1Form) {
        format("%.4f", v);
    } else if (v == 0.0) {
        text("0");
    } else {
        asn1Real(v);
    }
}

// {mantissa M, base 10, exponent E}: the digits of the "%e" text without the
// point and without trailing zeros, and the exponent corrected for both.
void Writer::asn1Real(double v) {
    // Infinity and NaN have no digits to split into mantissa and exponent, so the library's own
    // word for them is written.
    if (!std::isfinite(v)) {
        format("%e", v);
        return;
    }
    char e[64];
    // For 1250.0 the text is "1.250000e+03": the mantissa collects 1250000 with correction -6,
    // four trailing zeros are dropped, and the exponent is 3 + 4 - 6 = 1, giving {mantissa 125,
    // base 10, exponent 1}. "%e" has six decimals, so at most seven significant digits survive.
    std::snprintf(e, sizeof e, "%e", v);
    std::string mantissa;
    const char* p = e;
    if (*p == '-') mantissa += *p++;
    mantissa += *p++;  // the digit before the point
    int correction = 0;
    if (*p == '.') {
        for (++p; *p >= '0' && *p <= '9'; ++p) {
            mantissa += *p;
            --correction;
        }
    }
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    int zeros = 0;
    // Stops while at least one digit is left, with or without a sign before it; each zero removed
    // is made up for by raising the exponent by one.
    while (mantissa.size() > 1 && mantissa.back() == '0' && mantissa[mantissa.size() - 2] != '-') {
        mantissa.pop_back();
        ++zeros;
    }
    format("{mantissa %s, base 10, exponent %d}", mantissa.c_str(), exponent + zeros + correction);
}

void Writer::seconds(SdlTime t) {
    char digits[xTimeTextRoom];
    const size_t length = xFormatTime(t, WriterModes.ExactTimeNotation, digits);
    xAppendText(out_, digits, static_cast<u32>(length));
}

// A control character is its bare name without quotes. A character equal to the quote is doubled,
// so an apostrophe in the SDL form is written as four apostrophes.
void Writer::characterValue(unsigned char c) {
    if (const char* name = xControlName(c)) {
        text(name);
        return;
    }
    character(quote());
    character(static_cast<char>(c));
    if (static_cast<char>(c) == quote()) character(quote());
    character(quote());
}

// The quoted text: a control character closes the quotes, is written by its
// name and opens them again; a multibyte character of the locale is copied.
void Writer::charstring(const char* chars) {
    const char q = quote();
    character(q);
    std::mbstate_t state{};
    const char* end = chars + std::strlen(chars);
    for (const char* p = chars; p < end;) {
        const size_t n = std::mbrlen(p, static_cast<size_t>(end - p), &state);
        // A multibyte character is copied whole because its later bytes may lie in 128 to 159 and
        // would otherwise be taken for control characters: in UTF-8 the second byte of C3 84 would
        // turn into "E_EOT".
        if (n != static_cast<size_t>(-1) && n != static_cast<size_t>(-2) && n > 1) {
            xAppendText(out_, p, static_cast<u32>(n));
            p += n;
            continue;
        }
        // After an invalid or cut-off sequence the conversion state can't be used further, so it
        // is reset and just this one byte is handled as a single character.
        if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2)) state = std::mbstate_t{};
        const unsigned char c = static_cast<unsigned char>(*p++);
        // A line feed between a and b gives 'a'LF'b': the quote closes, the name follows, and a
        // new quoted part opens.
        if (const char* name = xControlName(c)) {
            character(q);
            text(name);
            character(q);
        } else {
            character(static_cast<char>(c));
            if (static_cast<char>(c) == q) character(q);
        }
    }
    character(q);
}

// Bits as "'101'B" in every form; octets as "'AB01'H", or "'AB01'O" in the
// tool-link form.
void Writer::bitString(const BitStringRec& bits, bool octets) {
    text("'");
    // Each byte of Data holds one bit or one octet. Null Data or a Length of zero or less leaves
    // the quotes empty.
    for (i32 i = 0; i < bits.Length && bits.Data != nullptr; ++i) {
        if (octets) {
            format("%02X", bits.Data[i]);
        } else {
            text(bits.Data[i] != 0 ? "1" : "0");
        }
    }
    if (!octets) {
        text("'B");
    } else {
        text(form_ == kToolLinkForm ? "'O" : "'H");
    }
}

// A small integer (a tag, an index, a member) written as a value of its sort.
void Writer::intAs(i32 v, const TypeInfo* type) {
    // The number is stored in a zeroed scratch cell in the width of its sort and then written
    // through value(), so an enumerated tag or index appears by its literal name. Without a sort,
    // or with one wider than the cell, it is written as a plain decimal.
    alignas(8) unsigned char cell[16] = {};
    if (type == nullptr || type->SortSize > sizeof cell) {
        format("%d", v);
        return;
    }
    xWriteSizedInt(type->SortSize, cell, v);
    value(cell, type);
}

// The components 1, 3, 6 become "{ 1 3 6 }" in ASN.1 and "(. 1, 3, 6 .)" otherwise. They are
// formatted directly and not by integer(), so the hexadecimal and octal output modes don't apply
// to them.
void Writer::objectIdentifier(const void* v, const ListTypeInfo* type) {
    const bool asn1 = form_ == kAsn1Form;
    text(asn1 ? "{ " : "(. ");
    const char* separator = "";
    for (const ListElement* e = load<ListRec>(v).First; e != nullptr; e = e->Next) {
        format("%s%d", separator, load<i32>(bytesAt(e, type->ElementDataOffset)));
        separator = asn1 ? " " : ", ";
    }
    text(asn1 ? " }" : " .)");
}

void Writer::enumValue(const void* v, const EnumTypeInfo* type) {
    // The stored width varies with the sort, so SortSize decides how many bytes are read.
    const i32 literal = xReadSizedInt(type->SortSize, v);
    text(xEnumLiteralName(static_cast<u32>(literal), type->Literals, type->NoOfLiterals,
                          "Enumeration type out of range"));
}

// Writes the components in declaration order; ASN.1 names each one, the other forms identify them
// by position alone.
void Writer::structValue(const void* v, const StructTypeInfo* type) {
    const bool asn1 = form_ == kAsn1Form;
    text(asn1 ? "{ " : "(. ");
    bool first = true;
    for (u32 i = 0; i < type->NoOfComponents; ++i) {
        const ComponentInfo& component = type->Components[i];
        bool present = true;
        i32 bitField = 0;
        // A bit field has no byte offset of its own; its value comes from the Get function in
        // Extra, and 0 is written when there is none.
        if (component.Offset == xBitFieldOffset) {
            const auto* access = static_cast<const BitFieldAccess*>(component.Extra);
            if (access != nullptr && access->Get != nullptr) bitField = access->Get(const_cast<void*>(v));
        } else if (const auto* extra = static_cast<const ComponentExtra*>(component.Extra)) {
            // A component with an Extra record counts as present when its presence flag is
            // nonzero, or when DetailedExaVar is on and it has a default value. Without Extra it
            // is present in every case.
            present = (WriterModes.DetailedExaVar && extra->DefaultValue != nullptr) ||
                      (extra->PresentOffset != 0 && load<i32>(bytesAt(v, extra->PresentOffset)) != 0);
        }
        // This test has to come before the separator, or an omitted ASN.1 component would leave a
        // stray comma. The other forms keep the empty slot so that later positions still match: 1,
        // absent, 3 gives "(. 1, , 3 .)".
        if (asn1 && !present) continue;
        if (!first) text(", ");
        first = false;
        if (!present) continue;  // an empty slot
        if (asn1) format("%s ", component.Name);
        if (component.Offset == xBitFieldOffset) {
            format("%d", bitField);
        } else {
            value(bytesAt(v, static_cast<size_t>(component.Offset)), component.Type);
        }
    }
    text(asn1 ? " }" : " .)");
}

// Writes the tag as a value of its sort, then the component it selects: "(. tag, value .)" for a
// union in the SDL and tool-link forms, "tag : value" for a choice or in ASN.1.
void Writer::unionValue(const void* v, const UnionTypeInfo* type) {
    const bool bracketed = type->TypeClass == xTC_Union && form_ != kAsn1Form;
    if (bracketed) text("(. ");
    const i32 tag = xReadSizedInt(type->TagSize, v);
    intAs(tag, type->TagType);
    // The tag is the index into Components, so it is checked first; with a tag outside the range
    // no component type is known, and the data is left unread.
    if (tag >= 0 && static_cast<u32>(tag) < type->NoOfComponents) {
        text(type->TypeClass == xTC_Choice || form_ == kAsn1Form ? " : " : ", ");
        value(bytesAt(v, type->DataOffset), type->Components[tag].Type);
    } else {
        text("BADTAG");
    }
    if (bracketed) text(" .)");
}

void Writer::powerSet(const void* v, const PowerSetTypeInfo* type) {
    text("[ ");
    const char* separator = "";
    // Bit n stands for the element Low + n and sits in word n / 32 at position n % 32. With Low 10
    // and a first word of binary 101 the result is "[ 10, 12 ]".
    for (u32 bit = 0; bit < type->Length; ++bit) {
        const u32 word = load<u32>(bytesAt(v, (bit / 32) * sizeof(u32)));
        if ((word >> (bit % 32) & 1u) == 0) continue;
        text(separator);
        // The sum is made in unsigned arithmetic because a signed overflow would be undefined.
        intAs(static_cast<i32>(static_cast<uint32_t>(type->Low) + bit), type->ElementType);
        separator = ", ";
    }
    text(" ]");
}

void Writer::list(const void* v, const ListTypeInfo* type) {
    // A set has square brackets in every notation; a string takes the brackets of the current
    // form.
    const Brackets brackets = type->TypeClass == xTC_GPowerSet ? kSquareBrackets : listBrackets();
    text(brackets.open);
    const char* separator = "";
    for (const ListElement* e = load<ListRec>(v).First; e != nullptr; e = e->Next) {
        text(separator);
        value(bytesAt(e, type->ElementDataOffset), type->ElementType);
        separator = ", ";
    }
    text(brackets.close);
}

// An element held more than once: "5:2" in the SDL form, repeated otherwise.
void Writer::bag(const void* v, const ListTypeInfo* type) {
    const Brackets brackets = form_ == kToolLinkForm ? kSquareBrackets : kCurlyBrackets;
    text(brackets.open);
    const char* separator = "";
    for (const ListElement* e = load<ListRec>(v).First; e != nullptr; e = e->Next) {
        // The list links are of type ListElement, but the nodes of a bag are BagElement records,
        // so this cast holds for bag sorts only.
        const i32 count = reinterpret_cast<const BagElement*>(e)->Count;
        // The element 5 held twice is "{ 5:2 }" in the SDL form, "{ 5, 5 }" in ASN.1 and "[ 5, 5
        // ]" in the tool-link form. A count below 1 still writes the element once.
        const i32 copies = form_ == kSdlForm ? 1 : std::max(count, 1);
        for (i32 i = 0; i < copies; ++i) {
            text(separator);
            value(bytesAt(e, type->ElementDataOffset), type->ElementType);
            separator = ", ";
        }
        if (form_ == kSdlForm && count > 1) format(":%d", count);
    }
    text(brackets.close);
}

void Writer::lstring(const void* v, const LStringTypeInfo* type) {
    const Brackets brackets = listBrackets();
    text(brackets.open);
    // A length outside 0 to MaxLength would read beyond the value.
    const i32 length = static_cast<i32>(std::clamp<int64_t>(load<LStringRec>(v).Length, 0, type->MaxLength));
    const u32 size = type->ElementType->SortSize;
    for (i32 i = 0; i < length; ++i) {
        if (i > 0) text(", ");
        // The elements lie inside the value itself, one after another from DataOffset, each
        // SortSize bytes apart.
        value(bytesAt(v, type->DataOffset + size_t{size} * static_cast<size_t>(i)), type->ElementType);
    }
    text(brackets.close);
}

// The count is passed separately from type->Length because comBuf() may ask for fewer elements
// than the sort has.
void Writer::array(const void* elements, const ArrayTypeInfo* type, u32 count) {
    const Brackets brackets = form_ == kAsn1Form ? kCurlyBrackets : kColonBrackets;
    text(brackets.open);
    const u32 size = type->ElementType->SortSize;
    for (u32 i = 0; i < count; ++i) {
        if (i > 0) text(", ");
        // With Low 1 and the elements 7 and 8, the indexed output is "(: 1: 7, 2: 8 :)"; without
        // indexes it is "(: 7, 8 :)".
        if (WriterModes.DisplayArrayWithIndex) {
            intAs(static_cast<i32>(static_cast<uint32_t>(type->Low) + i), type->IndexType);
            text(": ");
        }
        value(bytesAt(elements, size_t{size} * i), type->ElementType);
    }
    text(brackets.close);
}

// The value for all indexes without an entry comes first, then one pair for each stored entry: "(:
// (others:0), (3:7) :)".
void Writer::generalArray(const void* v, const GArrayTypeInfo* type) {
    const Brackets brackets = form_ == kAsn1Form ? kCurlyBrackets : kColonBrackets;
    text(brackets.open);
    text("(others:");
    value(bytesAt(v, type->OthersOffset), type->ValueType);
    text(")");
    for (const ListElement* e = load<GArrayRec>(v).First; e != nullptr; e = e->Next) {
        text(", (");
        value(bytesAt(e, type->IndexOffset), type->IndexType);
        text(":");
        value(bytesAt(e, type->ValueOffset), type->ValueType);
        text(")");
    }
    text(brackets.close);
}

void Writer::reference(const void* v, const RefTypeInfo* type) {
    const void* target = load<const void*>(v);
    // In address mode the target is never followed, and a null reference is written as a zero
    // address instead of "Null".
    if ((mode_ & xModeRefAddress) != 0) {
        xAppendPointer(out_, target);
        return;
    }
    if (target == nullptr) {
        text("Null");
        return;
    }
    // Targets are compared by address, so two equal values at different places are both written in
    // full. The first target written is "old 1" when it is met again.
    for (size_t i = 0; i < PrintedRefs.size(); ++i) {
        if (PrintedRefs[i] == target) {
            format("old %zu", i + 1);
            return;
        }
    }
    // While a state is saved the event may write a name for the address; a nonzero result means
    // the text is done, and such a target takes no number in PrintedRefs.
    if (SavingStateFile != 0 && xValueEvents.NameRefAddress(out_, const_cast<void*>(target), &xSymbolTableRoot) != 0) {
        return;
    }
    // The target is recorded before its contents are written. In a cyclic structure the inner
    // reference then finds it and becomes "old n"; recorded afterwards, the recursion would not
    // end. An outer target therefore has a lower number than those inside it.
    PrintedRefs.push_back(target);
    const bool withNew = (mode_ & xModeRefNoNew) == 0;
    if (withNew) text("new ( ");
    value(target, type->TargetType);
    if (withNew) text(" )");
}

// While an MSC log is active a buffer of 4 or more components shows its first 3.
void Writer::comBuf(const void* v, const ArrayTypeInfo* type) {
    // The value holds only a pointer to the block, and the components start xComBufDataOffset
    // bytes into it.
    const void* block = load<const void*>(v);
    if (block == nullptr) {
        text("NULL");
        return;
    }
    // During such logging a length of 10 gives 3 components, while a length of 3 or less is shown
    // in full.
    const u32 count = xValueEvents.MscLogActive() && type->Length >= 4 ? 3 : type->Length;
    array(bytesAt(block, xComBufDataOffset), type, count);
}

void Writer::hex(const void* v, u32 size) {
    text("HEX(");
    for (u32 i = 0; i < size; ++i) format("%02x", *bytesAt(v, i));
    text(")");
}

void Writer::value(const void* v, const TypeInfo* type) {
    // The operator is looked up before xBaseType replaces the type, so one that belongs to a
    // derived sort is found. Its result is final: a null return writes nothing and doesn't fall
    // back to the standard notation.
    if (const xWriteOpFn write = xFindWriteOp(type)) {
        const char* written = write(const_cast<void*>(v));
        if (written != nullptr) text(written);
        return;
    }
    type = xBaseType(type);
    // The dispatch relies on the numeric order of the type class codes. A new code placed inside
    // either range also needs a case in predefined() or native(), as their default branches read
    // the value as a pointer.
    if (type->TypeClass >= xTC_Integer && type->TypeClass <= xTC_Object_identifier) {
        predefined(v, type);
    } else if (type->TypeClass >= xTC_ShortInt && type->TypeClass <= xTC_PointerToPointer) {
        native(v, type);
    } else {
        constructed(v, type);
    }
}

void Writer::predefined(const void* v, const TypeInfo* type) {
    switch (type->TypeClass) {
        case xTC_Integer:
        case xTC_Natural: integer(load<i32>(v)); break;
        case xTC_Real: real(load<double>(v)); break;
        case xTC_Boolean: {
            // Any nonzero word counts as true.
            const bool b = load<u32>(v) != 0;
            if (form_ == kAsn1Form) {
                text(b ? "TRUE" : "FALSE");
            } else {
                text(b ? "true" : "false");
            }
            break;
        }
        case xTC_Character: characterValue(load<unsigned char>(v)); break;
        case xTC_Time:
        case xTC_Duration: seconds(load<SdlTime>(v)); break;
        case xTC_Pid: {
            const PId pid = load<PId>(v);
            xWritePId(out_, &pid);
            break;
        }
        case xTC_Bit: {
            const bool one = load<unsigned char>(v) != 0;
            if (form_ == kSdlForm) {
                text(one ? "1" : "0");
            } else {
                text(one ? "'1'B" : "'0'B");
            }
            break;
        }
        case xTC_Bit_string:
        case xTC_Octet_string: bitString(load<BitStringRec>(v), type->TypeClass == xTC_Octet_string); break;
        case xTC_Octet: {
            const unsigned octet = load<unsigned char>(v);
            if (form_ == kSdlForm) {
                format("%02X", octet);
            } else {
                format("'%02X'%s", octet, form_ == kToolLinkForm ? "O" : "H");
            }
            break;
        }
        case xTC_NULL:
            if (load<u32>(v) == 0) {
                text(form_ == kAsn1Form ? "NULL" : "Null");
            } else {
                text(form_ == kAsn1Form ? "Illegal NULL value" : "Illegal Null value");
            }
            break;
        case xTC_Object_identifier: objectIdentifier(v, static_cast<const ListTypeInfo*>(type)); break;
        default:  // the Charstring family
            charstring(xTextBody(load<const char*>(v)));
            // The tool-link form marks the kind of string by a letter after the closing quote, as
            // in 'abc'P for a PrintableString; the remaining kinds get no letter.
            if (form_ == kToolLinkForm) {
                if (type->TypeClass == xTC_NumericString) text("N");
                if (type->TypeClass == xTC_PrintableString) text("P");
                if (type->TypeClass == xTC_VisibleString) text("V");
            }
            break;
    }
}

void Writer::native(const void* v, const TypeInfo* type) {
    switch (type->TypeClass) {
        case xTC_ShortInt: format("%hd", load<int16_t>(v)); break;
        // The stored value is 32 bits wide even where the platform's long has 64; it is widened
        // only to match the format.
        case xTC_LongInt: format("%ld", static_cast<long>(load<i32>(v))); break;
        case xTC_UnsignedShortInt: format("%hu", load<uint16_t>(v)); break;
        case xTC_UnsignedInt: format("%u", load<u32>(v)); break;
        case xTC_UnsignedLongInt: format("%lu", static_cast<unsigned long>(load<u32>(v))); break;
        case xTC_Float: real(load<float>(v)); break;
        case xTC_PlainText: {
            const char* plain = load<const char*>(v);
            // A null pointer is written as empty quoted text, so it can't be told apart from an
            // empty string.
            charstring(plain == nullptr ? "" : plain);
            break;
        }
        default:  // the two pointer kinds
            xAppendPointer(out_, load<const void*>(v));
            break;
    }
}

// TypeClass alone decides which record the description is cast to, so a description must be
// declared as the record that belongs to its class.
void Writer::constructed(const void* v, const TypeInfo* type) {
    switch (type->TypeClass) {
        case xTC_Enum:
        case xTC_ChoicePresent: enumValue(v, static_cast<const EnumTypeInfo*>(type)); break;
        case xTC_Struct: structValue(v, static_cast<const StructTypeInfo*>(type)); break;
        case xTC_Union:
        case xTC_Choice: unionValue(v, static_cast<const UnionTypeInfo*>(type)); break;
        case xTC_PowerSet: powerSet(v, static_cast<const PowerSetTypeInfo*>(type)); break;
        case xTC_GPowerSet:
        case xTC_String: list(v, static_cast<const ListTypeInfo*>(type)); break;
        case xTC_Bag: bag(v, static_cast<const ListTypeInfo*>(type)); break;
        case xTC_LString: lstring(v, static_cast<const LStringTypeInfo*>(type)); break;
        case xTC_Array:
        case xTC_Carray: {
            const auto* arrayType = static_cast<const ArrayTypeInfo*>(type);
            array(v, arrayType, arrayType->Length);
            break;
        }
        case xTC_GArray: generalArray(v, static_cast<const GArrayTypeInfo*>(type)); break;
        case xTC_Own:
        case xTC_Oref:
        case xTC_Ref: reference(v, static_cast<const RefTypeInfo*>(type)); break;
        case xTC_EmptyType: text(form_ == kAsn1Form ? "{ }" : "(. .)"); break;
        case xTC_ComBuf: comBuf(v, static_cast<const ArrayTypeInfo*>(type)); break;
        default:  // xUserdef, xUnionC and the codes that name no kind
            // The bytes are written in memory order, so a multi-byte number appears as the
            // platform stores it.
            hex(v, type->SortSize);
            break;
    }
}

// A buffer kept from call to call for the monitor's prints: made with room for
// 1000 characters, emptied on each use and freed after a print that made it
// larger than 5000, so that the next print starts small again. A print made
// while the buffer is in use (from inside the print routine) gets its own.
class KeptBuffer {
public:
    // Runs fill on an empty buffer and passes the resulting text to the print event. If no buffer
    // can be made, nothing is printed and fill isn't called.
    template <typename Fill>
    void print(Fill fill) {
        if (busy_) {
            TextBuffer own = xNewTextBuffer(kInitialRoom);
            if (own == nullptr) return;
            fill(own);
            xEvents.Print(xTextOf(own));
            xFreeTextBuffer(&own);
            return;
        }
        if (buffer_ == nullptr && (buffer_ = xNewTextBuffer(kInitialRoom)) == nullptr) return;
        // Stays set until the print event has returned, since the event reads text that lies in
        // this buffer. A print started inside fill, for example by a write operator, is also sent
        // to a buffer of its own.
        busy_ = true;
        xClearText(buffer_);
        fill(buffer_);
        xEvents.Print(xTextOf(buffer_));
        if (xTextLength(buffer_) > kKeepLimit) xFreeTextBuffer(&buffer_);
        busy_ = false;
    }

private:
    static constexpr u32 kInitialRoom = 1000;
    static constexpr u32 kKeepLimit = 5000;
    TextBuffer buffer_ = nullptr;
    bool busy_ = false;
};

// Two separate buffers let an xPrintf made while a value is being printed still use its own kept
// buffer.
KeptBuffer PrintfBuffer;
KeptBuffer PrintValueBuffer;

// The conversion buffers of xValueToText, one per nesting level.
constexpr int kConversionLevels = 20;
// Made on first use and then kept. With one for each level, a conversion started by a write
// operator doesn't overwrite the text that the outer conversion is building.
TextBuffer ConversionBuffers[kConversionLevels];
int ConversionLevel = 0;

}  // namespace

// Writes without counting depth, ending the text or emptying PrintedRefs, so reference numbers
// continue from whatever has been written before.
void xWriteValue(TextBuffer buffer, const void* value, const TypeInfo* type, int mode) {
    Writer(buffer, mode).value(value, type);
}

int xWriteValueText(TextBuffer buffer, const void* value, const TypeInfo* type) {
    if (WriteDepth >= kMaxWriteDepth) {
        xAppendText(buffer, "...", 0);
    } else {
        ++WriteDepth;
        // The mode is taken from WriterModes again on each call, so a nested call follows the
        // global settings and not the mode of the Writer around it.
        xWriteValue(buffer, value, type, xWriterMode());
        --WriteDepth;
    }
    // A state file refers to targets written earlier in the file; it empties the
    // list itself after its last line.
    if (WriteDepth == 0 && SavingStateFile == 0) PrintedRefs.clear();
    return xTerminateText(buffer);
}

// Starts a new numbering, needed after a saved state because xWriteValueText leaves the list alone
// while SavingStateFile is set.
void xClearPrintedRefs() { PrintedRefs.clear(); }

// The result lies in a buffer owned by this file: the caller must not free it, and the next
// conversion at the same level overwrites it. Beyond 20 levels the answer is "...", and if no
// buffer can be made it is an empty text, with a new attempt on the next call.
const char* xValueToText(const void* value, const SortNode* sortNode) {
    if (ConversionLevel >= kConversionLevels) return "...";
    TextBuffer& buffer = ConversionBuffers[ConversionLevel];
    if (buffer == nullptr) {
        buffer = xNewTextBuffer(2000);
        if (buffer == nullptr) return "";
    }
    xClearText(buffer);
    // Raised only during the write, so that nested conversions take the next buffer; successive
    // calls from outside all use the first one.
    ++ConversionLevel;
    xWriteValueText(buffer, value, sortNode->TypeInfo);
    --ConversionLevel;
    return xTextOf(buffer);
}

void xPrintValue(const void* value, const TypeInfo* type) {
    PrintValueBuffer.print([&](TextBuffer buffer) { xWriteValueText(buffer, value, type); });
}

void xPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    PrintfBuffer.print([&](TextBuffer buffer) {
        // Formatting uses up the list it is given, so it works on a copy and args remains intact
        // for the va_end that matches va_start in this function.
        va_list copy;
        va_copy(copy, args);
        xBufferVPrintf(buffer, format, copy);
        va_end(copy);
    });
    va_end(args);
}

