// Operators of the set, bag, string and array sorts.
#include "runtime/values/list_sorts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "runtime/kernel/kernel.h"
#include "runtime/values/value_detail.h"

using namespace value_detail;

namespace {

// A copy of an element: a temporary source taken over, the copy held.
constexpr int kHeldCopy = xAF_CopyHeld | xAF_MarkHeld;

// ---------------------------------------------------------------------------
// PowerSet as a bit array.

const PowerSetTypeInfo& powersetOf(const TypeInfo* type) { return tail<PowerSetTypeInfo>(xBaseType(type)); }

// The word with the bits beyond the last member cleared.
u32 wordOf(const void* set, const PowerSetTypeInfo& p, size_t w) {
    u32 word = 0;
    std::memcpy(&word, static_cast<const unsigned char*>(set) + w * sizeof(u32), sizeof word);
    const size_t bitsBefore = w * 32;
    // With Length 40, word 1 has 8 bits left and is masked with 0xFF. A full last word is left
    // alone, since a shift by 32 would be undefined.
    if (p.Length - bitsBefore < 32) word &= (1u << (p.Length - bitsBefore)) - 1u;
    return word;
}

// The bit of member v, or -1 outside the set's range.
int64_t memberBit(i32 v, const PowerSetTypeInfo& p) {
    // Widened to 64 bits because v - Low can leave the 32-bit range. With Low -3, member 2 is bit
    // 5.
    const int64_t bit = int64_t{v} - p.Low;
    return bit >= 0 && bit < p.Length ? bit : -1;
}

bool hasBit(const void* set, const PowerSetTypeInfo& p, size_t bit) {
    return ((wordOf(set, p, bit / 32) >> (bit % 32)) & 1u) != 0;
}

void* copyOfSet(void* set, const PowerSetTypeInfo& p, void* result) {
    // When result is the operand itself there is nothing to copy; memmove also allows the two to
    // overlap.
    if (result != set) std::memmove(result, set, p.SortSize);
    return result;
}

// The members of the set in increasing order; visit returns true to stop.
// Returns the member it stopped at, if any.
template <typename Visit>
bool forEachMember(const void* set, const PowerSetTypeInfo& p, Visit visit, i32* member) {
    // The walk tests bit by bit, so its cost grows with the range of the set, not with the number
    // of members. member is written just when visit stops the walk.
    for (size_t bit = 0; bit < p.Length; ++bit) {
        if (!hasBit(set, p, bit)) continue;
        const auto v = static_cast<i32>(static_cast<int64_t>(p.Low) + static_cast<int64_t>(bit));
        if (visit()) {
            *member = v;
            return true;
        }
    }
    return false;
}

}  // namespace

// A value outside the set's range is simply not a member; it is not reported.
int xInPowerset(i32 v, void* set, const TypeInfo* type) {
    const PowerSetTypeInfo& p = powersetOf(type);
    const int64_t bit = memberBit(v, p);
    return bit >= 0 && hasBit(set, p, static_cast<size_t>(bit)) ? 1 : 0;
}

// The bit is set in the copy, so the operand keeps its value unless result is the same storage.
void* xInclPowerset(i32 v, void* set, const TypeInfo* type, void* result) {
    copyOfSet(set, powersetOf(type), result);
    xInclPowersetInPlace(v, result, type);
    return result;
}

void* xDelPowerset(i32 v, void* set, const TypeInfo* type, void* result) {
    copyOfSet(set, powersetOf(type), result);
    xDelPowersetInPlace(v, result, type);
    return result;
}

void xDelPowersetInPlace(i32 v, void* set, const TypeInfo* type) {
    const int64_t bit = memberBit(v, powersetOf(type));
    // Without this test a value outside the range would address a word outside the set. Deleting
    // such a value changes nothing.
    if (bit < 0) return;
    auto* words = static_cast<u32*>(set);
    words[bit / 32] &= ~(1u << (bit % 32));
}

int xLessEqualPowerset(void* a, void* b, const TypeInfo* type) {
    const PowerSetTypeInfo& p = powersetOf(type);
    for (size_t w = 0; w < powerSetWords(p); ++w) {
        // a is contained in b when no bit of a is missing from b: 0101 against 0111 leaves 0,
        // whereas 0101 against 0110 leaves 0001.
        if ((wordOf(a, p, w) & ~wordOf(b, p, w)) != 0) return 0;
    }
    return 1;
}

// Containment is tested word by word as in xLessEqualPowerset, and one differing word is enough to
// make it proper, so equal sets give 0.
int xLessPowerset(void* a, void* b, const TypeInfo* type) {
    const PowerSetTypeInfo& p = powersetOf(type);
    bool proper = false;
    for (size_t w = 0; w < powerSetWords(p); ++w) {
        if ((wordOf(a, p, w) & ~wordOf(b, p, w)) != 0) return 0;
        if (wordOf(a, p, w) != wordOf(b, p, w)) proper = true;
    }
    return proper ? 1 : 0;
}

namespace {

template <typename Op>
void* combineSets(void* a, void* b, const TypeInfo* type, void* result, Op op) {
    const PowerSetTypeInfo& p = powersetOf(type);
    for (size_t w = 0; w < powerSetWords(p); ++w) {
        // Both words are read before the result word is written, so result may be a or b. They
        // come masked from wordOf, which keeps the bits past Length clear in the result.
        const u32 word = op(wordOf(a, p, w), wordOf(b, p, w));
        std::memcpy(static_cast<unsigned char*>(result) + w * sizeof(u32), &word, sizeof word);
    }
    return result;
}

}  // namespace

void* xAndPowerset(void* a, void* b, const TypeInfo* type, void* result) {
    return combineSets(a, b, type, result, [](u32 x, u32 y) { return x & y; });
}

void* xOrPowerset(void* a, void* b, const TypeInfo* type, void* result) {
    return combineSets(a, b, type, result, [](u32 x, u32 y) { return x | y; });
}

i32 xLengthPowerset(void* set, const TypeInfo* type) {
    i32 count = 0;
    i32 member = 0;
    // The visitor returns false each time so that the walk reaches the end; member is not used
    // here.
    forEachMember(
        set, powersetOf(type), [&count] { return ++count, false; }, &member);
    return count;
}

// Bits are walked upwards, so the first hit is the smallest member. The 0 returned for an empty
// set can also be a real member, so just the report tells the two apart.
i32 xTakePowerset(void* set, const TypeInfo* type) {
    i32 member = 0;
    if (!forEachMember(
            set, powersetOf(type), [] { return true; }, &member)) {
        xOperatorError("Operator Take", "Empty powerset");
        return 0;
    }
    return member;
}

i32 xTakeIndexPowerset(void* set, i32 i, const TypeInfo* type) {
    i32 member = 0;
    i32 seen = 0;
    // For members 2, 5 and 9, i = 2 stops at 5, while i = 4 runs out of members and is reported
    // just as i = 0 is.
    if (i < 1 || !forEachMember(
                     set, powersetOf(type), [&] { return ++seen == i; }, &member)) {
        xOperatorError("Operator Take", "Index out of range");
        return 0;
    }
    return member;
}

// ---------------------------------------------------------------------------
// Lists: PowerSet (list form), Bag and String.

namespace {

const ListTypeInfo& listOf(const TypeInfo* type) { return tail<ListTypeInfo>(xBaseType(type)); }
ListRec* listAt(void* value) { return static_cast<ListRec*>(value); }
bool isBag(const TypeInfo* type) { return xBaseType(type)->TypeClass == xTC_Bag; }
// Outside a Bag an element stands for one occurrence, which lets sets and bags share the same
// loops.
i32 countOf(ListElement* element, bool bag) { return bag ? bagElement(element)->Count : 1; }
void* valueOf(ListElement* element, const ListTypeInfo& l) { return elementValue(element, l.ElementDataOffset); }

// A list value built aside and handed to the result at the end, so that the
// result may be one of the operands.
class ListBuilder {
public:
    // The scratch value holds the list head, and the elements hang off it. append works on it
    // without clearing it, so it has to start out as an empty list.
    explicit ListBuilder(const TypeInfo* type) : type_(type), value_(xBaseType(type)->SortSize) {}
    ListRec* list() { return listAt(value_.get()); }
    // Appends a held copy of the value n times over (one element counting n in a Bag).
    void append(void* value, i32 n) {
        xAppendString(list(), value, type_);
        if (isBag(type_)) {
            // The append has counted the element once, so n - 1 more keeps Length equal to the sum
            // of the Counts: n = 3 raises it by 3 in all.
            bagElement(list()->Last)->Count = n;
            list()->Length += n - 1;
        }
    }
    void* deliver(void* result) {
        // Copying the head hands the linked elements over to result. This must be the builder's
        // last step, since afterwards both heads point to the same elements.
        std::memcpy(result, value_.get(), xBaseType(type_)->SortSize);
        return result;
    }

private:
    const TypeInfo* type_;
    ScratchValue value_;
};

// The element at which the running count (each element's Count in a Bag)
// first reaches i, or NULL.
ListElement* elementAtCount(ListRec* list, i32 i, bool bag) {
    // With Counts 2 and 3, i = 2 gives the first element, i = 3 to 5 the second and i = 6 NULL.
    // The sum is 64-bit so that adding Counts does not overflow.
    int64_t running = 0;
    for (ListElement* e = list->First; e != nullptr; e = e->Next) {
        running += countOf(e, bag);
        if (running >= i) return e;
    }
    return nullptr;
}

// The element's value: its address when the list is held, else a deep copy in
// result and the list freed.
void* elementResult(void* list, ListElement* element, const TypeInfo* type, void* result) {
    const ListTypeInfo& l = listOf(type);
    // The address points into the held list and result stays unwritten, so callers must use the
    // returned pointer and not result.
    if (xIsAssignedValue(list, type) != 0) return valueOf(element, l);
    // The copy comes before the free, which would otherwise destroy the value being returned.
    xAssignValue(result, valueOf(element, l), xAF_DeepCopy, l.ElementType);
    xFreeValue(list, type);
    return result;
}

// The neutral result of a failed element access: a zero value.
void* zeroElement(void* list, const TypeInfo* type, void* result) {
    // The size is that of the element sort, not of the list sort, because result receives an
    // element.
    std::memset(result, 0, listOf(type).ElementType->SortSize);
    freeIfTemporary(list, type);
    return result;
}

// The element's value as elementResult gives it; without an element, the
// report and a zero value.
void* elementOrReport(void* list, ListElement* element, const TypeInfo* type, void* result, const char* operation,
                      const char* message) {
    // An empty list and a position past the end both arrive here as NULL.
    if (element == nullptr) {
        xOperatorError(operation, message);
        return zeroElement(list, type, result);
    }
    return elementResult(list, element, type, result);
}

// The predecessor is found by walking from First, so element must be in the list or the walk runs
// off its end. Length is left to the caller.
void unlinkElement(ListRec* list, ListElement* element, const ListTypeInfo& l) {
    ListElement* before = nullptr;
    for (ListElement* e = list->First; e != element; e = e->Next) before = e;
    (before == nullptr ? list->First : before->Next) = element->Next;
    // Removing the sole element leaves First and Last both NULL, as before is then NULL.
    if (list->Last == element) list->Last = before;
    // The value lies inside the element, so its heap parts are freed before the element itself.
    if (hasFlag(l.ElementType, xOF_HasHeap)) xFreeValue(valueOf(element, l), l.ElementType);
    xFree(&element);
}

// Every element of a found in b, in a Bag no more often than in b.
bool isSubset(ListRec* a, void* b, const TypeInfo* type) {
    const ListTypeInfo& l = listOf(type);
    const bool bag = isBag(type);
    for (ListElement* e = a->First; e != nullptr; e = e->Next) {
        ListElement* found = xFindGPowerset(valueOf(e, l), b, type);
        // In a Bag, x held twice in a is not covered by x held once in b, even where the Lengths
        // would allow it.
        if (found == nullptr || countOf(e, bag) > countOf(found, bag)) return false;
    }
    return true;
}

// Comparing the Lengths first spares the search when a is too long. For a proper subset, a smaller
// Length together with isSubset suffices, because b then holds something more. Temporaries are
// freed after the last look at their elements.
int compareSets(void* a, void* b, const TypeInfo* type, bool proper) {
    const i32 na = listAt(a)->Length;
    const i32 nb = listAt(b)->Length;
    const bool result = (proper ? na < nb : na <= nb) && isSubset(listAt(a), b, type);
    freeIfTemporary(a, type);
    freeIfTemporary(b, type);
    return result ? 1 : 0;
}

}  // namespace

void* xMkStringGPowerset(void* item, const TypeInfo* type, void* result) {
    // A zeroed head is an empty set, ready for the item to be included.
    std::memset(result, 0, xBaseType(type)->SortSize);
    xInclGPowersetInPlace(item, result, type);
    return result;
}

int xInGPowerset(void* item, void* set, const TypeInfo* type) {
    // The answer is kept as a bool because the element found goes away with a temporary set.
    const bool found = xFindGPowerset(item, set, type) != nullptr;
    freeIfTemporary(set, type);
    return found ? 1 : 0;
}

void* xInclGPowerset(void* item, void* set, const TypeInfo* type, void* result) {
    // A held set is copied and a temporary one taken over, so the change below does not reach a
    // held operand.
    xAssignValue(result, set, xAF_CopyHeld, type);
    xInclGPowersetInPlace(item, result, type);
    return result;
}

// Works on result in the way of xInclGPowerset; an item that is not in the set leaves result with
// the members of set.
void* xDelGPowerset(void* item, void* set, const TypeInfo* type, void* result) {
    xAssignValue(result, set, xAF_CopyHeld, type);
    xDelGPowersetInPlace(item, result, type);
    return result;
}

void xDelGPowersetInPlace(void* item, void* set, const TypeInfo* type) {
    ListElement* found = xFindGPowerset(item, set, type);
    if (found == nullptr) return;
    ListRec* list = listAt(set);
    // One occurrence goes in either case. An element with Count 3 stays with Count 2, while one
    // with Count 1 is unlinked.
    --list->Length;
    if (isBag(type) && bagElement(found)->Count > 1) {
        --bagElement(found)->Count;
        return;
    }
    unlinkElement(list, found, listOf(type));
}

int xLessGPowerset(void* a, void* b, const TypeInfo* type) { return compareSets(a, b, type, true); }

int xLessEqualGPowerset(void* a, void* b, const TypeInfo* type) { return compareSets(a, b, type, false); }

// Walks a and looks each value up in b, so the result follows the order of a. In a Bag the smaller
// Count is kept: 3 in a and 2 in b give 2.
void* xAndGPowerset(void* a, void* b, const TypeInfo* type, void* result) {
    const ListTypeInfo& l = listOf(type);
    const bool bag = isBag(type);
    ListBuilder out(type);
    for (ListElement* e = listAt(a)->First; e != nullptr; e = e->Next) {
        ListElement* found = xFindGPowerset(valueOf(e, l), b, type);
        if (found != nullptr) out.append(valueOf(e, l), std::min(countOf(e, bag), countOf(found, bag)));
    }
    // The builder holds copies of its own, so the operands can go now, but not before the walk is
    // over.
    freeIfTemporary(a, type);
    freeIfTemporary(b, type);
    return out.deliver(result);
}

// Starts from b and adds what a has. In a Bag the Counts add up, 3 and 2 giving 5; in a set a
// value already present is skipped.
void* xOrGPowerset(void* a, void* b, const TypeInfo* type, void* result) {
    const ListTypeInfo& l = listOf(type);
    const bool bag = isBag(type);
    ListBuilder out(type);
    // This takes a temporary b over, which is why just a is freed at the end.
    xAssignValue(out.list(), b, xAF_CopyHeld, type);
    for (ListElement* e = listAt(a)->First; e != nullptr; e = e->Next) {
        ListElement* found = xFindGPowerset(valueOf(e, l), out.list(), type);
        if (found == nullptr) {
            out.append(valueOf(e, l), countOf(e, bag));
        } else if (bag) {
            bagElement(found)->Count += countOf(e, bag);
            out.list()->Length += countOf(e, bag);
        }
    }
    freeIfTemporary(a, type);
    return out.deliver(result);
}

i32 xLengthGPowerset(void* set, const TypeInfo* type) {
    // Read before the set is freed. For a Bag it counts occurrences, not distinct values.
    const i32 length = listAt(set)->Length;
    freeIfTemporary(set, type);
    return length;
}

void* xTakeBag(void* set, const TypeInfo* type, void* result) {
    return elementOrReport(set, listAt(set)->First, type, result, "Operator Take", "Empty Bag");
}

void* xTakeIndexBag(void* set, i32 i, const TypeInfo* type, void* result) {
    // An i below 1 has to be caught here, because elementAtCount would answer it with the first
    // element. In a Bag each occurrence is a position of its own.
    ListElement* element = i < 1 ? nullptr : elementAtCount(listAt(set), i, isBag(type));
    return elementOrReport(set, element, type, result, "Operator Take", "Index out of range");
}

// ---------------------------------------------------------------------------
// String.

void* xMkStringString(void* item, const TypeInfo* type, void* result) {
    std::memset(result, 0, xBaseType(type)->SortSize);
    xAppendString(result, item, type);
    return result;
}

// Strings keep their Length in the same list head as sets, so the set routine serves, including
// the freeing of a temporary.
i32 xLengthString(void* s, const TypeInfo* type) { return xLengthGPowerset(s, type); }

void* xFirstString(void* s, const TypeInfo* type, void* result) {
    return elementOrReport(s, listAt(s)->First, type, result, "Operator First", "Length is zero");
}

void* xLastString(void* s, const TypeInfo* type, void* result) {
    return elementOrReport(s, listAt(s)->Last, type, result, "Operator Last", "Length is zero");
}

void* xConcatString(void* a, void* b, const TypeInfo* type, void* result) {
    const ListTypeInfo& l = listOf(type);
    ListBuilder out(type);
    // An empty a has no Last element to link to, so b alone becomes the result.
    if (listAt(a)->First == nullptr) {
        freeIfTemporary(a, type);
        xAssignValue(out.list(), b, xAF_CopyHeld, type);
        return out.deliver(result);
    }
    xAssignValue(out.list(), a, xAF_CopyHeld, type);
    ListRec* tail = listAt(b);
    // A held b keeps its elements, so they are copied one by one.
    if (xIsAssignedValue(b, type) != 0) {
        for (ListElement* e = tail->First; e != nullptr; e = e->Next) out.append(valueOf(e, l), 1);
    } else if (tail->First != nullptr) {
        // A temporary's elements are linked in as they are.
        out.list()->Last->Next = tail->First;
        // Last moves after its Next has been set; the other way round, the end of b would be
        // linked to the start of b. Clearing b afterwards leaves the elements with one owner.
        out.list()->Last = tail->Last;
        out.list()->Length += tail->Length;
        *tail = {nullptr, nullptr, 0, 0};
    }
    return out.deliver(result);
}

namespace {

// The message of a SubString whose operands do not fit, or NULL.
const char* subStringError(i32 length, i32 start, i32 len) {
    // The first test that fails decides the message, so an empty string is reported as such
    // whatever start and len are.
    if (length < 1) return "Length is zero";
    if (start < 1) return "Start is less than or equal to zero";
    if (len < 0) return "SubLength is less than zero";
    // The sum is 64-bit because start + len can overflow. For length 5 and start 4, len 2 fits and
    // len 3 does not; start 6 with len 0 passes and selects nothing.
    if (int64_t{start} + len - 1 > length) return "Start+Substring-1 length is greater than string length";
    return nullptr;
}

}  // namespace

void* xSubStringString(void* s, i32 start, i32 len, const TypeInfo* type, void* result) {
    const ListTypeInfo& l = listOf(type);
    ListBuilder out(type);
    if (const char* error = subStringError(listAt(s)->Length, start, len)) {
        xOperatorError("Operator SubString", error);
    } else {
        ListElement* e = listAt(s)->First;
        // When start is one past the end, e is NULL after this loop, but len is then 0 and the
        // next loop does not touch it.
        for (i32 k = 1; k < start; ++k) e = e->Next;
        for (i32 k = 0; k < len; ++k, e = e->Next) out.append(valueOf(e, l), 1);
    }
    // The elements were copied, so s can go on both paths. After an error the builder is delivered
    // without an element.
    freeIfTemporary(s, type);
    return out.deliver(result);
}

void* xIndexRepairString(void* s, i32 i, const TypeInfo* type) {
    const ListTypeInfo& l = listOf(type);
    ListRec* list = listAt(s);
    const char* message = nullptr;
    // The empty case comes first because the fallback returns the value of First, which must exist
    // by then; the zero component added here becomes it.
    if (list->First == nullptr) {
        message = "String is empty. One component added, Index set to 1";
        ScratchValue zero(l.ElementType->SortSize);
        xAppendString(list, zero.get(), type);
    } else if (i > list->Length) {
        message = "Index > string length. Index set to 1";
    } else if (i < 1) {
        message = "Index <= 0. Index set to 1";
    }
    if (message != nullptr) {
        xOperatorError("Extract/Modify of string sort", message);
        return valueOf(list->First, l);
    }
    ListElement* e = list->First;
    // i is within 1 to Length here, so i - 1 steps from First end on an element.
    for (i32 k = 1; k < i; ++k) e = e->Next;
    return valueOf(e, l);
}

// ---------------------------------------------------------------------------
// LString.

namespace {

const LStringTypeInfo& lstringOf(const TypeInfo* type) { return tail<LStringTypeInfo>(xBaseType(type)); }

// Slot k (from 0).
void* slot(void* value, const LStringTypeInfo& l, i32 k) {
    // Slots lie side by side from DataOffset: with 4-byte elements, slot 3 is at DataOffset + 12.
    return fieldAt(value, l.DataOffset + l.ElementType->SortSize * static_cast<u32>(k));
}

i32 lengthOf(void* value, const LStringTypeInfo& l) { return static_cast<i32>(lstringLength(value, l)); }

// Copies count slots from one value to another (a temporary's parts taken over).
void copySlots(void* dest, i32 to, void* src, i32 from, i32 count, const LStringTypeInfo& l) {
    // Nothing is bounded here and Length is not updated: callers check that both ranges fit and
    // set the length themselves.
    for (i32 k = 0; k < count; ++k)
        xAssignValue(slot(dest, l, to + k), slot(src, l, from + k), xAF_CopyHeld, l.ElementType);
}

void* lstringEnd(void* s, const TypeInfo* type, void* result, bool first) {
    const LStringTypeInfo& l = lstringOf(type);
    const i32 length = lengthOf(s, l);
    if (length == 0) xOperatorError(first ? "Operator First" : "Operator Last", "Length is zero");
    // An empty string falls back to slot 0, since length - 1 would address slot -1.
    return xAssignValue(result, slot(s, l, first || length == 0 ? 0 : length - 1), xAF_CopyHeld, l.ElementType);
}

// An LString value built aside and handed to the result at the end.
class LStringBuilder {
public:
    explicit LStringBuilder(const TypeInfo* type) : l_(lstringOf(type)), value_(l_.SortSize) {}
    void* value() { return value_.get(); }
    // Must be called once the slots are filled, because copySlots leaves Length as it was.
    void setLength(i32 length) { static_cast<LStringRec*>(value_.get())->Length = length; }
    void* deliver(void* result) {
        // The whole value is copied, slots included, so whatever the slots own passes to result.
        std::memcpy(result, value_.get(), l_.SortSize);
        return result;
    }

private:
    const LStringTypeInfo& l_;
    ScratchValue value_;
};

}  // namespace

void* xMkStringLString(void* item, const TypeInfo* type, void* result) {
    const LStringTypeInfo& l = lstringOf(type);
    std::memset(result, 0, l.SortSize);
    xAssignValue(slot(result, l, 0), item, xAF_CopyHeld, l.ElementType);
    static_cast<LStringRec*>(result)->Length = 1;
    return result;
}

void* xFirstLString(void* s, const TypeInfo* type, void* result) { return lstringEnd(s, type, result, true); }

void* xLastLString(void* s, const TypeInfo* type, void* result) { return lstringEnd(s, type, result, false); }

void* xConcatLString(void* a, void* b, const TypeInfo* type, void* result) {
    const LStringTypeInfo& l = lstringOf(type);
    const i32 na = lengthOf(a, l);
    const i32 nb = lengthOf(b, l);
    i32 taken = nb;
    // Added in 64 bits to avoid overflow. With MaxLength 10 and lengths 7 and 5, taken becomes 3
    // and the last two elements of b are dropped.
    if (int64_t{na} + nb > l.MaxLength) {
        xOperatorError("Operator Concat in String", "Result length > size. Result stripped");
        taken = static_cast<i32>(l.MaxLength) - na;
    }
    const bool temporary = xIsAssignedValue(b, type) == 0;
    LStringBuilder out(type);
    copySlots(out.value(), 0, a, 0, na, l);
    copySlots(out.value(), na, b, 0, taken, l);
    // Slots of a temporary that did not fit are not taken over: they are freed.
    for (i32 k = taken; temporary && k < nb; ++k) xFreeValue(slot(b, l, k), l.ElementType);
    out.setLength(na + taken);
    return out.deliver(result);
}

void* xSubStringLString(void* s, i32 start, i32 len, const TypeInfo* type, void* result) {
    const LStringTypeInfo& l = lstringOf(type);
    LStringBuilder out(type);
    if (const char* error = subStringError(lengthOf(s, l), start, len)) {
        xOperatorError("Operator SubString", error);
    } else {
        // Position start is slot start - 1; subStringError has already made sure that the range
        // lies within s.
        copySlots(out.value(), 0, s, start - 1, len, l);
        out.setLength(len);
    }
    return out.deliver(result);
}

void xAppendLString(void* s, void* item, const TypeInfo* type) {
    const LStringTypeInfo& l = lstringOf(type);
    auto* head = static_cast<LStringRec*>(s);
    if (lengthOf(s, l) >= static_cast<i32>(l.MaxLength)) {
        xOperatorError("Append to string sort with upper size", "String is full. Component not appended");
        // A temporary item that is refused would have no owner left, so it is freed here.
        freeIfTemporary(item, l.ElementType);
        return;
    }
    // The length before the append is also the number of the first free slot, so it is raised
    // after the value is in place.
    xAssignValue(slot(s, l, lengthOf(s, l)), item, kHeldCopy, l.ElementType);
    head->Length = lengthOf(s, l) + 1;
}

void* xIndexRepairLString(void* s, i32 i, const TypeInfo* type) {
    const LStringTypeInfo& l = lstringOf(type);
    const i32 length = lengthOf(s, l);
    const char* message = nullptr;
    if (length == 0) {
        message = "String is empty. Index set to 1";
    } else if (i > length) {
        message = "Index > string length. Index set to 1";
    } else if (i < 1) {
        message = "Index <= 0. Index set to 1";
    }
    // Positions count from 1 and slots from 0.
    if (message == nullptr) return slot(s, l, i - 1);
    xOperatorError("Extract/Modify of string sort", message);
    return slot(s, l, 0);
}

// ---------------------------------------------------------------------------
// Arrays.

i32 xCheckArrayIndex(i32 i, const TypeInfo* arrayType) {
    const auto& a = tail<ArrayTypeInfo>(xBaseType(arrayType));
    // Low + Length is formed in 64 bits as it can pass the 32-bit range. With Low -2 and Length 5,
    // the indexes -2 to 2 pass.
    if (i >= a.Low && int64_t{i} < int64_t{a.Low} + a.Length) return i;
    // The report takes the index by address in the width of its own sort, so i is first written
    // out in that size.
    ScratchValue index(a.IndexType->SortSize);
    xWriteSizedInt(a.IndexType->SortSize, index.get(), i);
    xIndexRangeError(a.IndexType, index.get());
    return a.Low;
}

namespace {

const GArrayTypeInfo& garrayOf(const TypeInfo* type) { return tail<GArrayTypeInfo>(xBaseType(type)); }

// The element whose index equals the held index, or NULL.
ListElement* findIndex(void* array, void* heldIndex, const GArrayTypeInfo& g) {
    // A linear search in the order of insertion. xModifyGArray appends just after a failed search,
    // so an index it adds is not already there.
    for (ListElement* e = static_cast<GArrayRec*>(array)->First; e != nullptr; e = e->Next) {
        if (xEqualValues(fieldAt(e, g.IndexOffset), heldIndex, g.IndexType)) return e;
    }
    return nullptr;
}

// A held copy of an index argument (a temporary one is taken over), freed
// when it goes.
class HeldIndex {
public:
    // Holding the index for a whole operation lets it be compared with many elements and then
    // freed once, on each way out.
    HeldIndex(void* index, const GArrayTypeInfo& g) : type_(g.IndexType), copy_(g.IndexType->SortSize) {
        xAssignValue(copy_.get(), index, kHeldCopy, type_);
    }
    // A copied object would free the same index a second time.
    HeldIndex(const HeldIndex&) = delete;
    HeldIndex& operator=(const HeldIndex&) = delete;
    // The index's parts are freed here while copy_ still exists, since members are destroyed after
    // this body.
    ~HeldIndex() { xFreeValue(copy_.get(), type_); }
    void* get() { return copy_.get(); }

private:
    const TypeInfo* type_;
    ScratchValue copy_;
};

}  // namespace

void* xExtractGArray(void* array, void* index, const TypeInfo* type) {
    const GArrayTypeInfo& g = garrayOf(type);
    HeldIndex held(index, g);
    ListElement* element = findIndex(array, held.get(), g);
    // Both addresses lie in the array, so they outlive held. The "others" value is shared by the
    // indexes without an element, so assignments go through xModifyGArray instead.
    return element != nullptr ? fieldAt(element, g.ValueOffset) : fieldAt(array, g.OthersOffset);
}

void* xModifyGArray(void* array, void* index, const TypeInfo* type) {
    const GArrayTypeInfo& g = garrayOf(type);
    HeldIndex held(index, g);
    if (ListElement* element = findIndex(array, held.get(), g)) return fieldAt(element, g.ValueOffset);
    auto* element = static_cast<ListElement*>(xAlloc(g.ElementSize));
    // held is freed on return, so the element needs a deep copy of the index.
    xAssignValue(fieldAt(element, g.IndexOffset), held.get(), xAF_DeepCopy | xAF_MarkHeld, g.IndexType);
    // The value starts from "others" because the caller may go on to change just a part of it; the
    // deep copy keeps such a change out of "others".
    xAssignValue(fieldAt(element, g.ValueOffset), fieldAt(array, g.OthersOffset), xAF_DeepCopy | xAF_MarkHeld,
                 g.ValueType);
    appendElement(static_cast<GArrayRec*>(array), element);
    return fieldAt(element, g.ValueOffset);
}
