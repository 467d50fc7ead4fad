// Operators of Bit_string and Octet_string. A value is a BitStringRec with one
// byte per bit (0 or 1) or per octet. An operation that makes a new string
// writes it into result (a temporary with its own data) and returns it; an
// operand that is a temporary (IsAssigned 0) is freed after use, and so is a
// temporary Charstring argument. Bad input is reported through xOperatorError
// and gives a neutral result; the run goes on.
#pragma once

#include "runtime/values/type_info.h"

// The address of byte i (from 0) for an assignment into the string; outside
// the string the report, and the address of byte 0 (or of a scratch byte
// when the string has no data).
unsigned char* xModifyBitString(BitStringRec* s, i32 i);
unsigned char xExtractBitString(BitStringRec s, i32 i);

BitStringRec* xNotBitString(BitStringRec* a, BitStringRec* result);
// Over the positions that both operands have; the result has the longer
// length, and each position beyond the shorter operand is 0 for "and" and 1
// for "or", "xor" and "=>".
BitStringRec* xAndBitString(BitStringRec* a, BitStringRec* b, BitStringRec* result);
BitStringRec* xOrBitString(BitStringRec* a, BitStringRec* b, BitStringRec* result);
BitStringRec* xXorBitString(BitStringRec* a, BitStringRec* b, BitStringRec* result);
BitStringRec* xImplBitString(BitStringRec* a, BitStringRec* b, BitStringRec* result);

BitStringRec* xMkStringBitString(unsigned char bit, BitStringRec* result);
i32 xLengthBitString(BitStringRec* a);
unsigned char xFirstBitString(BitStringRec* a);
unsigned char xLastBitString(BitStringRec* a);
BitStringRec* xConcatBitString(BitStringRec* a, BitStringRec* b, BitStringRec* result);
// Bytes start (from 0) to start + len - 1.
BitStringRec* xSubStringBitString(BitStringRec* a, i32 start, i32 len, BitStringRec* result);

// Conversions from Charstrings of "0"/"1" or hexadecimal digits (most
// significant first), and between the two string sorts.
BitStringRec* xBitStrBitString(char* text, BitStringRec* result);
BitStringRec* xHexStrBitString(char* text, BitStringRec* result);
BitStringRec* xBitStrOctetString(char* text, BitStringRec* result);
BitStringRec* xHexStrOctetString(char* text, BitStringRec* result);
BitStringRec* xOctetStringToBitString(BitStringRec* o, BitStringRec* result);
BitStringRec* xBitStringToOctetString(BitStringRec* b, BitStringRec* result);
