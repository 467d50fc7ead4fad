// Operators of Bit_string and Octet_string.
#include "runtime/values/string_sorts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "runtime/kernel/kernel.h"
#include "runtime/values/predefined.h"
#include "runtime/values/value_detail.h"
#include "runtime/values/value_reader.h"

using value_detail::ConsumedText;

namespace {

// The bytes in use: none without data.
size_t lengthOf(const BitStringRec* s) {
    // A zero or negative Length, or missing data, counts as empty. Testing the sign before the
    // cast matters, since a negative Length would become a huge size_t.
    return s->Length > 0 && s->Data != nullptr ? static_cast<size_t>(s->Length) : 0;
}

// Frees an operand that is a temporary.
void consume(BitStringRec* s) {
    // The Bit_string descriptor also serves Octet_string operands, as both sorts use the same
    // record.
    if (s->IsAssigned == 0) xFreeValue(s, &xTI_Bit_string);
}

// A new temporary string of n zero bytes (no data when n is 0).
BitStringRec newBits(size_t n) {
    // The conversions that set bits with |= rely on the bytes starting at zero.
    return {static_cast<i32>(n), 0, n > 0 ? static_cast<unsigned char*>(xAlloc(n)) : nullptr};
}

// The result is written last, after the operands have been read and consumed, so result may be the
// same record as a temporary operand.
BitStringRec* deliver(BitStringRec* result, const BitStringRec& value) {
    *result = value;
    return result;
}

// Any nonzero byte counts as 1, so the bit operators yield 0 or 1 even when a byte holds another
// value.
unsigned char bitOf(const BitStringRec* s, size_t k) { return s->Data[k] != 0 ? 1 : 0; }

// A binary bit operation; beyond the shorter operand every position is fill.
template <typename Op>
BitStringRec* combine(BitStringRec* a, BitStringRec* b, BitStringRec* result, Op op, unsigned char fill) {
    // Both lengths are taken before the operands are consumed. For 1100 and 10, "and" computes 1,
    // 0 from the shared positions and then fills in 0, 0, while "or" gives 1, 1 and then 1, 1.
    const size_t na = lengthOf(a);
    const size_t nb = lengthOf(b);
    BitStringRec r = newBits(std::max(na, nb));
    for (size_t k = 0; k < lengthOf(&r); ++k) {
        r.Data[k] = k < na && k < nb ? static_cast<unsigned char>(op(bitOf(a, k), bitOf(b, k))) : fill;
    }
    // No operand data may be read from here on. Each operand is consumed separately, so a and b
    // must not share the data of one temporary.
    consume(a);
    consume(b);
    return deliver(result, r);
}

constexpr const char* kBitStrMessage = "Illegal character in Charstring (not 0 or 1)->";
constexpr const char* kHexStrMessage = "Illegal character in Charstring (not digit or a-f).";

}  // namespace

unsigned char* xModifyBitString(BitStringRec* s, i32 i) {
    if (i >= 0 && static_cast<size_t>(i) < lengthOf(s)) return &s->Data[i];
    xOperatorError("Modify! in sort Bit_String/Octet_String", "Index out of bounds.");
    // Without data the assignment goes to a byte of its own instead.
    static unsigned char scratch;
    // The byte is static so that its address outlives the call; all calls share it, and clearing
    // it removes what an earlier assignment left there.
    scratch = 0;
    return s->Data != nullptr ? &s->Data[0] : &scratch;
}

// The record is passed by value but its data is not copied. Consuming a temporary here frees the
// bytes that the caller's record still points to, so the caller must not use that record again.
unsigned char xExtractBitString(BitStringRec s, i32 i) {
    unsigned char v = 0;
    if (i >= 0 && static_cast<size_t>(i) < lengthOf(&s)) {
        // The byte is returned as stored, not reduced to 0 or 1, because the same operator serves
        // octets.
        v = s.Data[i];
    } else {
        xOperatorError("Extract! in sort Bit_String/Octet_String", "Index out of bounds.");
    }
    consume(&s);
    return v;
}

BitStringRec* xNotBitString(BitStringRec* a, BitStringRec* result) {
    BitStringRec r = newBits(lengthOf(a));
    for (size_t k = 0; k < lengthOf(&r); ++k) r.Data[k] = bitOf(a, k) ^ 1u;
    consume(a);
    return deliver(result, r);
}

BitStringRec* xAndBitString(BitStringRec* a, BitStringRec* b, BitStringRec* result) {
    return combine(
        a, b, result, [](unsigned x, unsigned y) { return x & y; }, 0);
}

BitStringRec* xOrBitString(BitStringRec* a, BitStringRec* b, BitStringRec* result) {
    return combine(
        a, b, result, [](unsigned x, unsigned y) { return x | y; }, 1);
}

BitStringRec* xXorBitString(BitStringRec* a, BitStringRec* b, BitStringRec* result) {
    return combine(
        a, b, result, [](unsigned x, unsigned y) { return x ^ y; }, 1);
}

BitStringRec* xImplBitString(BitStringRec* a, BitStringRec* b, BitStringRec* result) {
    // Implication is 0 only for 1 => 0. bitOf has already reduced both sides to 0 or 1, so
    // comparing with exactly 1 is enough.
    return combine(
        a, b, result, [](unsigned x, unsigned y) { return x == 1 && y == 0 ? 0u : 1u; }, 1);
}

BitStringRec* xMkStringBitString(unsigned char bit, BitStringRec* result) {
    BitStringRec r = newBits(1);
    // The byte is stored as given, so an octet such as 200 keeps its value.
    r.Data[0] = bit;
    return deliver(result, r);
}

i32 xLengthBitString(BitStringRec* a) {
    // The length is read before the operand is consumed, since freeing it may change the record.
    const auto n = static_cast<i32>(lengthOf(a));
    consume(a);
    return n;
}

namespace {

unsigned char endByte(BitStringRec* a, bool first) {
    const size_t n = lengthOf(a);
    unsigned char v = 0;
    // Zero must be excluded before n - 1 is formed: n is unsigned and would wrap to a huge index.
    if (n == 0) {
        xOperatorError(first ? "First in sort Bit_String" : "Last in sort Bit_String", "Bit_String length is zero.");
    } else {
        v = a->Data[first ? 0 : n - 1];
    }
    consume(a);
    return v;
}

}  // namespace

unsigned char xFirstBitString(BitStringRec* a) { return endByte(a, true); }

unsigned char xLastBitString(BitStringRec* a) { return endByte(a, false); }

BitStringRec* xConcatBitString(BitStringRec* a, BitStringRec* b, BitStringRec* result) {
    const size_t na = lengthOf(a);
    const size_t nb = lengthOf(b);
    BitStringRec r = newBits(na + nb);
    // An empty operand may have a null data pointer, which memcpy must not be given even for 0
    // bytes.
    if (na > 0) std::memcpy(r.Data, a->Data, na);
    if (nb > 0) std::memcpy(r.Data + na, b->Data, nb);
    consume(a);
    consume(b);
    return deliver(result, r);
}

BitStringRec* xSubStringBitString(BitStringRec* a, i32 start, i32 len, BitStringRec* result) {
    // Start counts from 0 here, unlike in xSubStringCharstring. With 5 bytes, start 2 and len 3
    // reach 5 and pass, len 4 is reported, and start 5 with len 0 gives an empty string.
    const size_t n = lengthOf(a);
    const char* error = nullptr;
    if (n == 0) {
        error = "Bit_String length is zero.";
    } else if (start < 0) {
        error = "Substring start too small.";
    } else if (len < 0) {
        error = "SubLength is less than zero.";
    } else if (int64_t{start} + len > static_cast<int64_t>(n)) {
        error = "Start + Substring length is greater than string length.";
    }
    if (error != nullptr) xOperatorError("SubString in sort Bit_String/Octet_String", error);
    // An error leads to an empty result rather than an early return, so the operand is still
    // consumed and result is still written.
    BitStringRec r = newBits(error == nullptr ? static_cast<size_t>(len) : 0);
    if (lengthOf(&r) > 0) std::memcpy(r.Data, a->Data + start, lengthOf(&r));
    consume(a);
    return deliver(result, r);
}

BitStringRec* xBitStrBitString(char* text, BitStringRec* result) {
    const ConsumedText arg(text);
    BitStringRec r = newBits(arg.length());
    for (size_t k = 0; k < lengthOf(&r); ++k) {
        const char c = arg.chars()[k];
        // Conversion goes on after a report, so each illegal character is reported separately and
        // the result keeps the length of the text.
        if (c != '0' && c != '1') xOperatorError("BitStr in sort Bit_String", kBitStrMessage);
        r.Data[k] = c == '0' ? 0 : 1;
    }
    return deliver(result, r);
}

BitStringRec* xHexStrBitString(char* text, BitStringRec* result) {
    const ConsumedText arg(text);
    const size_t n = arg.length();
    BitStringRec r = newBits(4 * n);
    for (size_t k = 0; k < n; ++k) {
        unsigned char v = xHexDigitValue(arg.chars()[k]);
        if (v > 15) {
            xOperatorError("HexStr in sort Bit_String", kHexStrMessage);
            v = 0;
        }
        // Each digit becomes four bytes, highest bit first: 6 is 0110 and gives 0, 1, 1, 0.
        for (size_t b = 0; b < 4; ++b) r.Data[4 * k + b] = (v >> (3 - b)) & 1u;
    }
    return deliver(result, r);
}

BitStringRec* xBitStrOctetString(char* text, BitStringRec* result) {
    const ConsumedText arg(text);
    const size_t n = arg.length();
    // Rounds up to whole octets, so 10 characters need (10 + 7) / 8 = 2. The unused low bits of
    // the last octet stay 0: "1111111101" gives 0xFF and 0x40.
    BitStringRec r = newBits((n + 7) / 8);
    for (size_t k = 0; k < n; ++k) {
        const char c = arg.chars()[k];
        if (c != '0' && c != '1')
            xOperatorError("BitStr in sort Octet_String", "An Octet_String should consist of 0 and 1.");
        if (c == '1') r.Data[k / 8] |= static_cast<unsigned char>(0x80u >> (k % 8));
    }
    return deliver(result, r);
}

BitStringRec* xHexStrOctetString(char* text, BitStringRec* result) {
    const ConsumedText arg(text);
    const size_t n = arg.length();
    // An odd number of digits leaves the low half of the last octet at 0: "123" gives 0x12 and
    // 0x30.
    BitStringRec r = newBits((n + 1) / 2);
    for (size_t k = 0; k < n; ++k) {
        const unsigned char v = xHexDigitValue(arg.chars()[k]);
        if (v > 15) {
            xOperatorError("HexStr in sort Octet_String", kHexStrMessage);
            continue;  // an illegal high digit counts as 0; an illegal low one adds nothing
        }
        r.Data[k / 2] |= static_cast<unsigned char>(k % 2 == 0 ? v << 4 : v);
    }
    return deliver(result, r);
}

BitStringRec* xOctetStringToBitString(BitStringRec* o, BitStringRec* result) {
    const size_t n = lengthOf(o);
    BitStringRec r = newBits(8 * n);
    // Bit k comes from octet k / 8, highest bit first: for the octet 5, k = 5 shifts by 2 and
    // gives 1.
    for (size_t k = 0; k < 8 * n; ++k) r.Data[k] = (o->Data[k / 8] >> (7 - k % 8)) & 1u;
    consume(o);
    return deliver(result, r);
}

BitStringRec* xBitStringToOctetString(BitStringRec* b, BitStringRec* result) {
    const size_t n = lengthOf(b);
    // Whole octets are made here too, so 10 bits turned into octets and back come out as 16, the
    // last six being 0. Only lengths divisible by 8 survive the round trip.
    BitStringRec r = newBits((n + 7) / 8);
    for (size_t k = 0; k < n; ++k) {
        if (bitOf(b, k) != 0) r.Data[k / 8] |= static_cast<unsigned char>(0x80u >> (k % 8));
    }
    consume(b);
    return deliver(result, r);
}
