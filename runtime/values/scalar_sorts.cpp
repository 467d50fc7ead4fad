// Operators of the predefined scalar sorts.
#include "runtime/values/scalar_sorts.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "runtime/kernel/kernel.h"
#include "runtime/values/predefined.h"
#include "runtime/values/type_info.h"
#include "runtime/values/value_detail.h"
#include "runtime/values/value_reader.h"

using value_detail::ConsumedText;

namespace {

// ---------------------------------------------------------------------------
// Texts with their prefix byte.

const char* charsOf(const char* text) { return xTextBody(text); }

// Counts the characters behind the prefix, so "Vabc" gives 3. xModifyCharstring calls it before
// testing for NULL, so it depends on xTextBody accepting NULL.
i32 lengthOf(const char* text) { return static_cast<i32>(std::strlen(charsOf(text))); }

// A new temporary text of n characters, NULL (the empty string) when n is 0.
char* newText(const char* chars, size_t n) { return n == 0 ? nullptr : xNewText(chars, n, xTextTemporary); }

// The prefix byte alone decides who owns a text. NULL has no prefix and counts as not temporary,
// so there is nothing to free.
bool isTemporary(const char* text) { return text != nullptr && text[0] == xTextTemporary; }

// The pointer is passed by value, so xFree gets the address of this copy; the caller's own pointer
// still holds the old address and must not be used again.
void freeIfTemporary(char* text) {
    if (isTemporary(text)) xFree(&text);
}

// 1 when every character of the text at the address passes the test.
template <typename Allowed>
i32 allCharacters(void* value, Allowed allowed) {
    // An empty text has no character to fail and so belongs to every one of the string sorts.
    for (const char* p = charsOf(*static_cast<char**>(value)); *p != '\0'; ++p) {
        // The tests must see bytes as 0 to 255. As a signed char, byte 200 would be -56 and would
        // pass a test such as c <= 127.
        if (!allowed(static_cast<unsigned char>(*p))) return 0;
    }
    return 1;
}

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// Fixed ASCII ranges keep the answer independent of the locale, which isalpha would not.
bool isLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// ---------------------------------------------------------------------------
// 32-bit two's complement results without signed overflow.

i32 wrap32(int64_t v) { return static_cast<i32>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Runs a check and reports a value outside the sort through the given report.
template <typename T>
T checked(T value, i32 (*test)(void*), const TypeInfo* type, void (*report)(const TypeInfo*, void*)) {
    // The test and the report both get the address of the local copy, which suits an i32 as well
    // as a char* value.
    if (!test(&value)) report(type, &value);
    // Nothing here replaces a failing value: for -1, xAssignCheckNatural reports and then passes
    // -1 on.
    return value;
}

// The scratch character handed out by Modify! when the text has no character to
// modify: the caller may write into it; it is zeroed again on every use.
char ModifyScratch[2];

}  // namespace

// ---------------------------------------------------------------------------
// Integer, Natural and Real.

double xDivReal(double a, double b) {
    // This also catches -0.0, which compares equal to 0.0. Without the test the division would
    // quietly give an infinity or NaN.
    if (b == 0.0) {
        xOperatorError("Division in sort Real", "Real division with 0");
        return 0.0;
    }
    return a / b;
}

// Truncates toward zero: 2.9 gives 2 and -2.9 gives -2. The range test must come before the cast,
// because converting a double whose truncated value has no i32 is undefined. It is written as a
// negated "inside" test because every comparison with NaN is false, so NaN ends up among the
// rejected values.
i32 xFixReal(double r) {
    // Below -2147483648 (and NaN) the truncation has no Integer either.
    if (!(r < 2147483647.0 && r > -2147483649.0)) {
        xOperatorError("Fix in sort Integer", "Integer overflow.");
        return 0;
    }
    return static_cast<i32>(std::trunc(r));
}

i32 xDivInteger(i32 a, i32 b) {
    if (b == 0) {
        xOperatorError("Division in sort Integer", "Integer division with 0");
        return 0;
    }
    // Widening a makes this a 64-bit division. In 32 bits the quotient 2147483648 would overflow,
    // which is undefined and traps on some processors.
    return wrap32(int64_t{a} / b);  // -2147483648 / -1 wraps to -2147483648
}

i32 xRemInteger(i32 a, i32 b) {
    if (b == 0) {
        xOperatorError("Rem in sort Integer", "Second operand is 0");
        return 0;
    }
    // The result takes the sign of a: -7 rem 3 is -1, where xModInteger gives 2.
    return wrap32(int64_t{a} % b);
}

i32 xModInteger(i32 a, i32 b) {
    if (b == 0) {
        xOperatorError("Mod in sort Integer", "Second operand is 0");
        return 0;
    }
    // The sign of b is dropped, so the result is never negative. For a = -7 and b = -3, m is 3, r
    // is -1 and the result is 2. b is widened before the negation because 2147483648 has no i32.
    const int64_t m = b < 0 ? -int64_t{b} : int64_t{b};
    const int64_t r = int64_t{a} % m;
    return static_cast<i32>(r < 0 ? r + m : r);  // 0 to m - 1 always fits
}

i32 xTestNatural(void* value) { return *static_cast<i32*>(value) >= 0; }

i32 xAssignCheckNatural(i32 v) { return checked(v, xTestNatural, &xTI_Natural, xAssignRangeError); }

i32 xIndexCheckNatural(i32 v) { return checked(v, xTestNatural, &xTI_Natural, xIndexRangeError); }

// ---------------------------------------------------------------------------
// Charstring.

char** xAssignCharstring(char** dest, char* text, int flags) {
    // Assigning a variable's own text to itself must not free it first.
    char** source = (flags & xAF_FreeOld) != 0 && text == *dest ? dest : &text;
    // The value of a Charstring is the pointer itself, so destination and source are both passed
    // as addresses of a char*.
    return static_cast<char**>(xAssignValue(dest, source, flags, &xTI_Charstring));
}

// Equality consumes temporaries, so a temporary passed as a or b must not be used after the call.
i32 xEqualCharstring(char* a, char* b) { return xEqualValues(&a, &b, &xTI_Charstring); }

char* xMkStringCharstring(char c) {
    // A NUL would end the text at once, so a text of length 1 could not hold it.
    if (c == '\0') {
        xOperatorError("MkString in sort Charstring", "Character NUL not allowed.");
        return nullptr;
    }
    return newText(&c, 1);
}

char* xModifyCharstring(char** text, i32 i) {
    const i32 length = lengthOf(*text);
    if (*text == nullptr || i < 1 || i > length) {
        xOperatorError("Modify! in sort Charstring", "Index out of bounds.");
        // The caller will write through the returned address, so a bad index is led to a valid
        // byte: for "Vabc" and index 9 the write lands on the first character.
        if (length > 0) return *text + 1;
        ModifyScratch[0] = ModifyScratch[1] = '\0';
        return ModifyScratch;
    }
    // Indexes start at 1 and the prefix fills byte 0, so character i sits at offset i with no
    // subtraction. The address points into the variable's text, not into a copy.
    return *text + i;
}

char xExtractCharstring(char* text, i32 i) {
    // The argument is wrapped before any check, so a temporary is released on the error path as
    // well as on the normal one.
    const ConsumedText arg(text);
    if (text == nullptr || i < 1 || i > arg.length()) {
        xOperatorError("Extract! in sort Charstring", "Index out of bounds.");
        return '\0';
    }
    return arg.chars()[i - 1];
}

char* xConcatCharstring(char* a, char* b) {
    // With one operand NULL the other is the whole result. A temporary is handed on as it is, and
    // ownership moves to the caller.
    if (a == nullptr || b == nullptr) {
        char* other = a == nullptr ? b : a;
        if (other == nullptr || isTemporary(other)) return other;
        // A text held by a variable must be copied: returned directly, it would later be changed
        // or freed along with the variable.
        return newText(charsOf(other), std::strlen(charsOf(other)));
    }
    std::string joined = charsOf(a);
    joined += charsOf(b);
    char* result = xNewText(joined.data(), joined.size(), xTextTemporary);
    // The operands are freed only after their characters have been copied. Each is freed on its
    // own, so a and b must not be the same temporary.
    freeIfTemporary(a);
    freeIfTemporary(b);
    return result;
}

char xFirstCharstring(char* text) {
    const ConsumedText arg(text);
    // Length 0 covers both NULL and a prefix-only text, and keeps the index below inside the
    // characters.
    if (arg.length() == 0) {
        xOperatorError("First in sort Charstring", "Charstring length is zero.");
        return '\0';
    }
    return arg.chars()[0];
}

char xLastCharstring(char* text) {
    const ConsumedText arg(text);
    if (arg.length() == 0) {
        xOperatorError("Last in sort Charstring", "Charstring length is zero.");
        return '\0';
    }
    return arg.chars()[arg.length() - 1];
}

i32 xLengthCharstring(char* text) { return ConsumedText(text).length(); }

char* xSubStringCharstring(char* text, i32 start, i32 len) {
    // The first failing test picks the message. Start counts from 1: with length 5, start 3 and
    // len 3 end at 3 + 3 - 1 = 5 and pass, while len 4 ends at 6 and is reported. The sum is taken
    // in 64 bits so that large arguments cannot overflow.
    const ConsumedText arg(text);
    const char* error = nullptr;
    if (arg.length() == 0) {
        error = "Charstring length is zero.";
    } else if (start < 1) {
        error = "Start is less than or equal to zero.";
    } else if (len < 0) {
        error = "SubLength is less than zero.";
    } else if (int64_t{start} + len - 1 > arg.length()) {
        error = "Start + Substring length is greater than string length.";
    }
    if (error != nullptr) {
        xOperatorError("SubString in sort Charstring", error);
        return nullptr;
    }
    // The part is copied because arg may free its source on return. A len of 0 gives NULL.
    return newText(arg.chars() + (start - 1), static_cast<size_t>(len));
}

// ---------------------------------------------------------------------------
// ASN.1 string sorts.

i32 xTestIA5String(void* value) {
    return allCharacters(value, [](unsigned char c) { return c <= 127; });
}

i32 xTestNumericString(void* value) {
    return allCharacters(value, [](unsigned char c) { return isDigit(c) || c == ' '; });
}

i32 xTestPrintableString(void* value) {
    return allCharacters(value, [](unsigned char c) {
        // strchr also finds the terminating NUL of its list, so without the c != '\0' test a zero
        // byte would count as printable.
        return isLetter(c) || isDigit(c) || (c != '\0' && std::strchr(" '()+,-./:=?", c) != nullptr);
    });
}

i32 xTestVisibleString(void* value) {
    return allCharacters(value, [](unsigned char c) { return c >= 32 && c <= 126; });
}

// For a text that passes, the check neither copies nor frees: the same pointer comes back,
// temporary or not.
char* xAssignCheckIA5String(char* text) { return checked(text, xTestIA5String, &xTI_IA5String, xAssignRangeError); }
char* xIndexCheckIA5String(char* text) { return checked(text, xTestIA5String, &xTI_IA5String, xIndexRangeError); }
char* xAssignCheckNumericString(char* text) {
    return checked(text, xTestNumericString, &xTI_NumericString, xAssignRangeError);
}
char* xIndexCheckNumericString(char* text) {
    return checked(text, xTestNumericString, &xTI_NumericString, xIndexRangeError);
}
char* xAssignCheckPrintableString(char* text) {
    return checked(text, xTestPrintableString, &xTI_PrintableString, xAssignRangeError);
}
char* xIndexCheckPrintableString(char* text) {
    return checked(text, xTestPrintableString, &xTI_PrintableString, xIndexRangeError);
}
char* xAssignCheckVisibleString(char* text) {
    return checked(text, xTestVisibleString, &xTI_VisibleString, xAssignRangeError);
}
char* xIndexCheckVisibleString(char* text) {
    return checked(text, xTestVisibleString, &xTI_VisibleString, xIndexRangeError);
}

// ---------------------------------------------------------------------------
// Octet.

unsigned char xModifyOctet(unsigned char o, i32 i) {
    if (i < 0 || i > 7) xOperatorError("Modify! in sort Octet", "Index out of bounds.");
    return o;
}

unsigned char xExtractOctet(unsigned char o, i32 i) {
    if (i < 0 || i > 7) {
        xOperatorError("Extract! in sort Octet", "Index out of bounds.");
        return 0;
    }
    // For o = 5 (binary 101), index 2 gives 1 and index 1 gives 0.
    return (o >> i) & 1u;
}

unsigned char xDivOctet(unsigned char a, unsigned char b) {
    if (b == 0) {
        xOperatorError("Division in sort Octet", "Octet division with 0");
        return 0;
    }
    return static_cast<unsigned char>(a / b);
}

unsigned char xModOctet(unsigned char a, unsigned char b) {
    if (b == 0) {
        xOperatorError("Mod operator in sort Octet", "Right operand is 0");
        return 0;
    }
    return static_cast<unsigned char>(a % b);
}

// Octets have no negative values, so rem and mod give the same number; this differs from xModOctet
// only in the operator it reports.
unsigned char xRemOctet(unsigned char a, unsigned char b) {
    if (b == 0) {
        xOperatorError("Rem operator in sort Octet", "Right operand is 0");
        return 0;
    }
    return static_cast<unsigned char>(a % b);
}

unsigned char xBitStrOctet(char* text) {
    const ConsumedText arg(text);
    // The limit keeps the shift below within one byte. Shorter texts are filled with zeros on the
    // right: "101" gives 0x80 + 0x20 = 160, and an empty text gives 0.
    if (arg.length() > 8) {
        xOperatorError("BitStr in sort Octet", "An Octet should consist of not more than 8 characters 0 or 1.");
        return 0;
    }
    unsigned value = 0;
    for (i32 i = 0; i < arg.length(); ++i) {
        const char c = arg.chars()[i];
        if (c != '0' && c != '1') {
            xOperatorError("BitStr in sort Octet", "An Octet should consist only of characters 0 or 1.");
            return 0;
        }
        if (c == '1') value |= 0x80u >> i;  // the first character is the most significant bit
    }
    return static_cast<unsigned char>(value);
}

unsigned char xHexStrOctet(char* text) {
    const ConsumedText arg(text);
    // The length is tested first, so an odd digit is never paired with the NUL.
    if (arg.length() != 2) {
        xOperatorError("HexStr in sort Octet", "An Octet should consist of 2 HEX values.");
        return 0;
    }
    const unsigned char high = xHexDigitValue(arg.chars()[0]);
    const unsigned char low = xHexDigitValue(arg.chars()[1]);
    // xHexDigitValue signals a character that is no hexadecimal digit with a value above 15. Two
    // good digits combine as in "27": 2 * 16 + 7 = 39.
    if (high > 15 || low > 15) {
        xOperatorError("HexStr in sort Octet", "Illegal character in Charstring (not digit or a-f).");
        return 0;
    }
    return static_cast<unsigned char>(high * 16 + low);
}
