// Operators of the predefined scalar sorts: Integer, Natural and Real division
// and conversion, the Charstring operators, the character-set tests of the ASN.1
// string sorts with their range checks, and the Octet operators. (Time and
// Duration arithmetic is in runtime/sdl_time.h.)
//
// An operator never stops the run: on bad input it reports through
// xOperatorError (or the range reports) and returns a neutral result.
//
// Charstring-like values are heap texts whose first byte is a prefix, 'T' for a
// temporary and 'V' for a text held by a variable, followed by the characters and
// a NUL; NULL and a prefix-only text are the empty string. Every operator that
// takes a text by value frees it when it is a temporary; every text returned is
// new or reused and marked temporary.
#pragma once

#include "runtime/kernel/records.h"

// Syntype tests of the predefined sort nodes: 1 when the value at the address
// belongs to the sort.
i32 xTestNatural(void* value);
i32 xTestIA5String(void* value);
i32 xTestNumericString(void* value);
i32 xTestPrintableString(void* value);
i32 xTestVisibleString(void* value);

// Integer, Natural and Real.
double xDivReal(double a, double b);
i32 xFixReal(double r);
i32 xDivInteger(i32 a, i32 b);
i32 xRemInteger(i32 a, i32 b);
i32 xModInteger(i32 a, i32 b);
i32 xAssignCheckNatural(i32 v);
i32 xIndexCheckNatural(i32 v);

// Charstring.
char** xAssignCharstring(char** dest, char* text, int flags);
i32 xEqualCharstring(char* a, char* b);
char* xMkStringCharstring(char c);
// Address of character i of the variable's own text, for an assignment into it.
char* xModifyCharstring(char** text, i32 i);
char xExtractCharstring(char* text, i32 i);
char* xConcatCharstring(char* a, char* b);
char xFirstCharstring(char* text);
char xLastCharstring(char* text);
i32 xLengthCharstring(char* text);
char* xSubStringCharstring(char* text, i32 start, i32 len);

// Assignment and index checks of the ASN.1 string sorts; each returns its argument.
char* xAssignCheckIA5String(char* text);
char* xIndexCheckIA5String(char* text);
char* xAssignCheckNumericString(char* text);
char* xIndexCheckNumericString(char* text);
char* xAssignCheckPrintableString(char* text);
char* xIndexCheckPrintableString(char* text);
char* xAssignCheckVisibleString(char* text);
char* xIndexCheckVisibleString(char* text);

// Octet (bits numbered 0 to 7 from the least significant).
unsigned char xModifyOctet(unsigned char o, i32 i);
unsigned char xExtractOctet(unsigned char o, i32 i);
unsigned char xDivOctet(unsigned char a, unsigned char b);
unsigned char xModOctet(unsigned char a, unsigned char b);
unsigned char xRemOctet(unsigned char a, unsigned char b);
unsigned char xBitStrOctet(char* text);
unsigned char xHexStrOctet(char* text);
