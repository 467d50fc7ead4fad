// Operators of the set, bag, string and array sorts. Generated code of systems
// that use these sorts calls them.
//
// Operands are given by address, the sort's TypeInfo comes last before an
// optional result value. An operation that makes a new value writes it into
// the result (a temporary whose elements are held) and returns it. An operand
// that is a temporary is freed after use (consumed), except by the bit-array
// PowerSet operations, which free nothing, and the LString operations, which
// take the parts of a temporary over. Bad input is reported through
// xOperatorError and gives a neutral result; the run goes on.
#pragma once

#include "runtime/values/structured_ops.h"

// ---------------------------------------------------------------------------
// PowerSet as a bit array.
int xInPowerset(i32 v, void* set, const TypeInfo* type);
void* xInclPowerset(i32 v, void* set, const TypeInfo* type, void* result);
void* xDelPowerset(i32 v, void* set, const TypeInfo* type, void* result);
void xDelPowersetInPlace(i32 v, void* set, const TypeInfo* type);
int xLessPowerset(void* a, void* b, const TypeInfo* type);
int xLessEqualPowerset(void* a, void* b, const TypeInfo* type);
void* xAndPowerset(void* a, void* b, const TypeInfo* type, void* result);
void* xOrPowerset(void* a, void* b, const TypeInfo* type, void* result);
i32 xLengthPowerset(void* set, const TypeInfo* type);
// The smallest member; the i-th member from the smallest (from 1).
i32 xTakePowerset(void* set, const TypeInfo* type);
i32 xTakeIndexPowerset(void* set, i32 i, const TypeInfo* type);

// ---------------------------------------------------------------------------
// PowerSet as a list, and Bag (a Bag element counts how often it is held).
void* xMkStringGPowerset(void* item, const TypeInfo* type, void* result);
int xInGPowerset(void* item, void* set, const TypeInfo* type);
void* xInclGPowerset(void* item, void* set, const TypeInfo* type, void* result);
void* xDelGPowerset(void* item, void* set, const TypeInfo* type, void* result);
void xDelGPowersetInPlace(void* item, void* set, const TypeInfo* type);
int xLessGPowerset(void* a, void* b, const TypeInfo* type);
int xLessEqualGPowerset(void* a, void* b, const TypeInfo* type);
void* xAndGPowerset(void* a, void* b, const TypeInfo* type, void* result);
void* xOrGPowerset(void* a, void* b, const TypeInfo* type, void* result);
i32 xLengthGPowerset(void* set, const TypeInfo* type);
// An element's value: its address in a held set, a deep copy in result when
// the set is a temporary (which is then freed).
void* xTakeBag(void* set, const TypeInfo* type, void* result);
void* xTakeIndexBag(void* set, i32 i, const TypeInfo* type, void* result);

// ---------------------------------------------------------------------------
// String (positions from 1).
void* xMkStringString(void* item, const TypeInfo* type, void* result);
i32 xLengthString(void* s, const TypeInfo* type);
// The first or last element's value, as xTakeBag gives it.
void* xFirstString(void* s, const TypeInfo* type, void* result);
void* xLastString(void* s, const TypeInfo* type, void* result);
void* xConcatString(void* a, void* b, const TypeInfo* type, void* result);
void* xSubStringString(void* s, i32 start, i32 len, const TypeInfo* type, void* result);
// The address of element i's value for Extract! and Modify!; never fails.
void* xIndexRepairString(void* s, i32 i, const TypeInfo* type);

// ---------------------------------------------------------------------------
// LString: a String with at most MaxLength elements in fixed slots.
void* xMkStringLString(void* item, const TypeInfo* type, void* result);
void* xFirstLString(void* s, const TypeInfo* type, void* result);
void* xLastLString(void* s, const TypeInfo* type, void* result);
void* xConcatLString(void* a, void* b, const TypeInfo* type, void* result);
void* xSubStringLString(void* s, i32 start, i32 len, const TypeInfo* type, void* result);
void xAppendLString(void* s, void* item, const TypeInfo* type);
void* xIndexRepairLString(void* s, i32 i, const TypeInfo* type);

// ---------------------------------------------------------------------------
// Arrays.

// i when it is an index of the array, else Low after an index range report.
i32 xCheckArrayIndex(i32 i, const TypeInfo* arrayType);
// General arrays: the address of the value for the index, or of "others"
// when no element has that index.
void* xExtractGArray(void* array, void* index, const TypeInfo* type);
// The address to assign into; an element for the index (holding a copy of
// "others") is appended when there is none.
void* xModifyGArray(void* array, void* index, const TypeInfo* type);
