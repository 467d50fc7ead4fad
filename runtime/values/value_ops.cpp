// Generic value operations: sort search, sized integers, texts, is-assigned,
// free and equality.
#include <cstdint>
#include <cstring>

#include "runtime/kernel/kernel.h"
#include "runtime/kernel/kernel_events.h"
#include "runtime/values/own_data.h"
#include "runtime/values/value_detail.h"
#include "runtime/values/value_events.h"
#include "runtime/values/value_writer.h"

using namespace value_detail;

// ---------------------------------------------------------------------------
// Sorts.

const TypeInfo* xBaseType(const TypeInfo* type) {
    while (isWrapper(type)) type = tail<ParentTypeInfo>(type).Parent;
    // Wrappers can be stacked, so Parent is followed until a descriptor that is no wrapper is
    // reached. A type that is not wrapped comes back unchanged.
    return type;
}

xWriteOpFn xFindWriteOp(const TypeInfo* type) { return findUserOp(type, &TypeInfoOps::write); }
// The member pointer tells findUserOp which operation to look for. xReadValue takes a null result
// to mean that there is no user operation and goes on to its generic readers.
xReadOpFn xFindReadOp(const TypeInfo* type) { return findUserOp(type, &TypeInfoOps::read); }

// Wrappers are stripped first, so a sort derived from a text or reference sort gets the same
// answer as its base.
bool xIsTextOrRefSort(const TypeInfo* type) {
    const u32 c = xBaseType(type)->TypeClass;
    return xIsCharstringClass(c) || c == xTC_Own || c == xTC_Oref || c == xTC_Ref;
}

// ---------------------------------------------------------------------------
// Sized integers.

i32 xReadSizedInt(u32 size, const void* address) {
    // One byte is read as unsigned but two bytes as signed: the byte 0xFF gives 255, while the
    // bytes 0xFF 0xFF give -1.
    if (size == 1) return *static_cast<const unsigned char*>(address);
    if (size == 2) {
        int16_t v;
        // memcpy asks for no alignment of the address, which reading through an int16_t pointer
        // would.
        std::memcpy(&v, address, sizeof v);
        return v;
    }
    // Any size other than 1 or 2 ends up here and reads sizeof(i32) bytes, so that many must be
    // readable at the address.
    i32 v;
    std::memcpy(&v, address, sizeof v);
    return v;
}

// The counterpart of xReadSizedInt. Bits that do not fit are dropped: 300 written with size 1 is
// stored as 44, and -1 written with size 1 reads back as 255.
void xWriteSizedInt(u32 size, void* address, i32 value) {
    if (size == 1) {
        *static_cast<unsigned char*>(address) = static_cast<unsigned char>(value);
    } else if (size == 2) {
        const auto v = static_cast<int16_t>(value);
        std::memcpy(address, &v, sizeof v);
    } else {
        std::memcpy(address, &value, sizeof value);
    }
}

// ---------------------------------------------------------------------------
// Texts.

char* xNewText(const char* characters, size_t length, char prefix) {
    // The two extra bytes are the prefix in front and the terminator behind: "AB" takes four
    // bytes, the prefix, A, B and the zero.
    auto* text = static_cast<char*>(xAlloc(length + 2));
    text[0] = prefix;
    // An empty text may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (length > 0) std::memcpy(text + 1, characters, length);
    text[length + 1] = '\0';
    return text;
}

// A null text reads as the empty text, so callers can pass the result straight to strcmp or
// strlen. Otherwise the result points into the text itself and must not be used after the text is
// freed.
const char* xTextBody(const char* text) { return text == nullptr ? "" : text + 1; }

namespace value_detail {

// Wrappers are removed before the tail is read, because only the base descriptor carries the
// reference part with TargetType.
void* newOwnTarget(const TypeInfo* ownType) {
    const TypeInfo* target = tail<RefTypeInfo>(xBaseType(ownType)).TargetType;
    // A target of an empty sort still gets its own address.
    void* object = xAlloc(target->SortSize > 0 ? target->SortSize : 1);
    if (xValueEvents.OwnDataTraced()) xPrintf("*     ALLOC of own data %s at address %p\n", ownType->Name, object);
    // The address is entered together with its own sort. freeOwn takes it out again with
    // RemoveOwnList before it releases the block.
    xOwnListAdd(object, ownType);
    return object;
}

// Index and value lie inside the element's block, so what they hold must be freed before the block
// is. Only the local pointer is handed to xFree: taking the element out of its chain is left to
// the caller.
void freeGArrayElement(ListElement* element, const GArrayTypeInfo& g) {
    if (hasFlag(g.IndexType, xOF_HasHeap)) xFreeValue(fieldAt(element, g.IndexOffset), g.IndexType);
    if (hasFlag(g.ValueType, xOF_HasHeap)) xFreeValue(fieldAt(element, g.ValueOffset), g.ValueType);
    xFree(&element);
}

}  // namespace value_detail

// ---------------------------------------------------------------------------
// Is-assigned.

u32 xIsAssignedValue(void* value, const TypeInfo* type) {
    // Both the class and the tail casts below need the base descriptor, not a wrapper.
    type = xBaseType(type);
    const u32 c = type->TypeClass;
    if (xIsCharstringClass(c)) {
        const char* text = *static_cast<char**>(value);
        // A null text counts as assigned; only the xTextTemporary prefix marks a text as not
        // assigned.
        return text == nullptr || text[0] != xTextTemporary;
    }
    switch (c) {
        case xTC_Bit_string:
        case xTC_Octet_string: return static_cast<BitStringRec*>(value)->IsAssigned;
        case xTC_Object_identifier:
        case xTC_GPowerSet:
        case xTC_Bag:
        case xTC_String: return static_cast<ListRec*>(value)->IsAssigned;
        case xTC_GArray: return static_cast<GArrayRec*>(value)->IsAssigned;
        case xTC_Struct: {
            const auto& s = tail<StructTypeInfo>(type);
            // A struct has no mark of its own, so its first component with heap data answers for
            // the whole value. With no such component the struct counts as assigned.
            for (u32 i = 0; i < s.NoOfComponents; ++i) {
                const ComponentInfo& comp = s.Components[i];
                if (!isBitField(comp) && hasFlag(comp.Type, xOF_HasHeap))
                    return xIsAssignedValue(componentAt(value, comp), comp.Type);
            }
            return 1;
        }
        case xTC_Union:
        case xTC_Choice: {
            const auto& u = tail<UnionTypeInfo>(type);
            const UnionComponent* comp = presentComponent(value, u);
            // Without a present component, or with one that holds no heap data, there is no mark
            // to look at and the value counts as assigned.
            if (comp == nullptr || !hasFlag(comp->Type, xOF_HasHeap)) return 1;
            return xIsAssignedValue(fieldAt(value, u.DataOffset), comp->Type);
        }
        case xTC_LString: {
            const auto& l = tail<LStringTypeInfo>(type);
            // An empty LString has no first element that could answer, so it is reported as not
            // assigned.
            if (static_cast<LStringRec*>(value)->Length == 0) return 0;
            return xIsAssignedValue(fieldAt(value, l.DataOffset), l.ElementType);
        }
        case xTC_Array:
        // The first element answers for the whole array. It lies at offset 0, so the address of
        // the array is also the address of that element.
        case xTC_Carray: return xIsAssignedValue(value, tail<ArrayTypeInfo>(type).ElementType);
        default: return 1;
    }
}

// ---------------------------------------------------------------------------
// Free.

namespace {

// Elements lie back to back, SortSize bytes apart: with a SortSize of 8, element 3 starts at byte
// 24.
void* arrayElement(void* value, const ArrayTypeInfo& a, u32 i) { return fieldAt(value, i * a.ElementType->SortSize); }

void freeList(ListRec* list, const ListTypeInfo& l) {
    const bool elementHeap = hasFlag(l.ElementType, xOF_HasHeap);
    for (ListElement* e = list->First; e != nullptr;) {
        // The link is saved first, because the element may not be read once it has been freed.
        ListElement* next = e->Next;
        if (elementHeap) xFreeValue(elementValue(e, l.ElementDataOffset), l.ElementType);
        xFree(&e);
        e = next;
    }
    // The value is left empty, so that nothing trusts a stale length.
    list->First = nullptr;
    list->Last = nullptr;
    list->Length = 0;
}

// Frees just the chained elements. The "others" value lies in the record itself and is released by
// xFreeValue.
void freeGArrayElements(GArrayRec* array, const GArrayTypeInfo& g) {
    for (ListElement* e = array->First; e != nullptr;) {
        ListElement* next = e->Next;
        freeGArrayElement(e, g);
        e = next;
    }
    // With the chain cut, a later walk over the array does not step into freed elements.
    array->First = nullptr;
    array->Last = nullptr;
}

void freeOwn(void** pointer, const TypeInfo* ownType) {
    void* target = *pointer;
    if (target == nullptr) return;
    const TypeInfo* targetType = tail<RefTypeInfo>(ownType).TargetType;
    // The target's own contents go first, while the target can still be read. An owning pointer
    // inside it releases its target in turn through the recursion.
    if (hasFlag(targetType, xOF_HasHeap)) xFreeValue(target, targetType);
    if (xValueEvents.OwnDataTraced()) xPrintf("*     FREE of own data %s at address %p\n", ownType->Name, target);
    // The entry is removed before the block is released, so the list does not name memory that is
    // already gone.
    RemoveOwnList(target);
    // The variable target is a local copy, so the caller's pointer has to be cleared separately
    // afterwards.
    xFree(&target);
    *pointer = nullptr;
}

}  // namespace

// Releases what the value holds, not the storage at value, which stays with the caller. Sorts with
// nothing to release reach the default case and are left as they are.
void xFreeValue(void* value, const TypeInfo* type) {
    // A user operation replaces the generic release completely, so it must free everything the
    // value holds.
    if (xFreeOpFn op = findUserOp(type, &TypeInfoOps::free)) {
        op(value);
        return;
    }
    const u32 c = type->TypeClass;
    if (xIsCharstringClass(c)) {
        xFree(static_cast<char**>(value));
        return;
    }
    switch (c) {
        case xTC_Bit_string:
        case xTC_Octet_string: {
            auto* bits = static_cast<BitStringRec*>(value);
            xFree(&bits->Data);
            // Without this the record would still claim bytes that have been released.
            bits->Length = 0;
            break;
        }
        case xTC_Struct: {
            const auto& s = tail<StructTypeInfo>(type);
            // Presence flags are not consulted, so an absent optional component must still hold
            // something that can be freed.
            for (u32 i = 0; i < s.NoOfComponents; ++i) {
                const ComponentInfo& comp = s.Components[i];
                if (!isBitField(comp) && hasFlag(comp.Type, xOF_HasHeap))
                    xFreeValue(componentAt(value, comp), comp.Type);
            }
            break;
        }
        case xTC_Union:
        case xTC_Choice: {
            const auto& u = tail<UnionTypeInfo>(type);
            // The component must be determined before the memset below, which wipes the tag that
            // selects it.
            const UnionComponent* comp = presentComponent(value, u);
            if (comp != nullptr && hasFlag(comp->Type, xOF_HasHeap))
                xFreeValue(fieldAt(value, u.DataOffset), comp->Type);
            // Tag and data are cleared together over the whole SortSize, so no pointer to the
            // released contents stays behind.
            std::memset(value, 0, type->SortSize);
            break;
        }
        case xTC_Array:
        case xTC_Carray: {
            const auto& a = tail<ArrayTypeInfo>(type);
            // Elements without heap data need no visit, so a long array of plain numbers costs
            // nothing here.
            if (!hasFlag(a.ElementType, xOF_HasHeap)) break;
            for (u32 i = 0; i < a.Length; ++i) xFreeValue(arrayElement(value, a, i), a.ElementType);
            break;
        }
        case xTC_Object_identifier:
        case xTC_GPowerSet:
        case xTC_Bag:
        case xTC_String: freeList(static_cast<ListRec*>(value), tail<ListTypeInfo>(type)); break;
        case xTC_LString: {
            const auto& l = tail<LStringTypeInfo>(type);
            // Just the elements in use are released. The length is zeroed after the loop, so the
            // released elements no longer count.
            const u32 n = lstringLength(value, l);
            for (u32 i = 0; i < n; ++i)
                xFreeValue(fieldAt(value, l.DataOffset + i * l.ElementType->SortSize), l.ElementType);
            static_cast<LStringRec*>(value)->Length = 0;
            break;
        }
        case xTC_GArray: {
            const auto& g = tail<GArrayTypeInfo>(type);
            freeGArrayElements(static_cast<GArrayRec*>(value), g);
            // This value sits at OthersOffset in the record, outside the chain, so
            // freeGArrayElements does not reach it.
            if (hasFlag(g.ValueType, xOF_HasHeap)) xFreeValue(fieldAt(value, g.OthersOffset), g.ValueType);
            break;
        }
        case xTC_Own: freeOwn(static_cast<void**>(value), type); break;
        default: break;
    }
}

// ---------------------------------------------------------------------------
// Equality.

namespace {

// Size 0 is answered before memcmp is called, since the pointers may then be null.
bool sameBytes(const void* a, const void* b, size_t size) { return size == 0 || std::memcmp(a, b, size) == 0; }

int equalTexts(void* a, void* b, const TypeInfo* type) {
    char*& ta = *static_cast<char**>(a);
    char*& tb = *static_cast<char**>(b);
    // The bodies are compared without their prefixes, so a held and a temporary text with the same
    // characters are equal, and a null text equals an empty one.
    const int equal = std::strcmp(xTextBody(ta), xTextBody(tb)) == 0;
    // The result is settled before this point because the compared bodies point into the texts.
    // Comparing uses up temporary operands: the caller must not use them afterwards.
    if (ta != nullptr && ta[0] == xTextTemporary) xFreeValue(a, type);
    if (tb != nullptr && tb[0] == xTextTemporary) xFreeValue(b, type);
    return equal;
}

int equalBitStrings(void* a, void* b, const TypeInfo* type) {
    auto* ba = static_cast<BitStringRec*>(a);
    auto* bb = static_cast<BitStringRec*>(b);
    bool equal = ba->Length == bb->Length;
    if (equal && ba->Length > 0) {
        // When a side has a length but no data, the pointers themselves are compared, so the two
        // are equal only if both are null.
        equal = (ba->Data != nullptr && bb->Data != nullptr)
                    ? sameBytes(ba->Data, bb->Data, static_cast<size_t>(ba->Length))
                    : ba->Data == bb->Data;
    }
    freeIfTemporary(a, type);
    freeIfTemporary(b, type);
    return equal;
}

// Elements are compared pairwise in chain order, so the same values in another order are not
// equal.
bool equalSequences(ListRec* a, ListRec* b, const ListTypeInfo& l) {
    if (a->Length != b->Length) return false;
    ListElement* ea = a->First;
    ListElement* eb = b->First;
    for (; ea != nullptr && eb != nullptr; ea = ea->Next, eb = eb->Next) {
        if (!xEqualValues(elementValue(ea, l.ElementDataOffset), elementValue(eb, l.ElementDataOffset), l.ElementType))
            return false;
    }
    // True only when both chains ended together, which guards against a chain that does not match
    // its Length.
    return ea == eb;
}

// A linear search that uses the element sort's own equality, so a user equality operation also
// decides membership. The first match is returned, or null if there is none.
ListElement* findEqualElement(void* item, ListRec* set, const ListTypeInfo& l) {
    for (ListElement* e = set->First; e != nullptr; e = e->Next) {
        if (xEqualValues(item, elementValue(e, l.ElementDataOffset), l.ElementType)) return e;
    }
    return nullptr;
}

// Order plays no part: {1, 2} equals {2, 1}, since both have length 2 and both values are found.
// Searching in one direction suffices as long as neither chain holds the same value in two
// elements. The cost grows with the product of the lengths.
bool equalSets(ListRec* a, ListRec* b, const ListTypeInfo& l, bool bag) {
    if (a->Length != b->Length) return false;
    for (ListElement* ea = a->First; ea != nullptr; ea = ea->Next) {
        ListElement* eb = findEqualElement(elementValue(ea, l.ElementDataOffset), b, l);
        if (eb == nullptr) return false;
        // A bag element carries how often its value occurs, so 5 held twice differs from 5 held
        // once.
        if (bag && bagElement(ea)->Count != bagElement(eb)->Count) return false;
    }
    return true;
}

int equalLists(void* a, void* b, const TypeInfo* type) {
    const auto& l = tail<ListTypeInfo>(type);
    auto* la = static_cast<ListRec*>(a);
    auto* lb = static_cast<ListRec*>(b);
    const bool equal = (type->TypeClass == xTC_GPowerSet || type->TypeClass == xTC_Bag)
                           ? equalSets(la, lb, l, type->TypeClass == xTC_Bag)
                           : equalSequences(la, lb, l);
    // Both operands are released here, after the result is known, so the early returns in the
    // helpers above cannot skip it.
    freeIfTemporary(a, type);
    freeIfTemporary(b, type);
    return equal;
}

int equalLStrings(void* a, void* b, const TypeInfo* type) {
    const auto& l = tail<LStringTypeInfo>(type);
    const u32 size = l.ElementType->SortSize;
    bool equal = static_cast<LStringRec*>(a)->Length == static_cast<LStringRec*>(b)->Length;
    // The count is taken from a alone. The loop runs only if the lengths agree, so the offsets
    // suit b as well.
    const u32 n = lstringLength(a, l);
    for (u32 i = 0; equal && i < n; ++i) {
        const u32 offset = l.DataOffset + i * size;
        equal = xEqualValues(fieldAt(a, offset), fieldAt(b, offset), l.ElementType) != 0;
    }
    freeIfTemporary(a, type);
    freeIfTemporary(b, type);
    return equal;
}

int equalArrays(void* a, void* b, const TypeInfo* type) {
    const auto& arr = tail<ArrayTypeInfo>(type);
    int equal = 1;
    // Every pair is compared, so that every temporary element is consumed.
    for (u32 i = 0; i < arr.Length; ++i) {
        if (!xEqualValues(arrayElement(a, arr, i), arrayElement(b, arr, i), arr.ElementType)) equal = 0;
    }
    return equal;
}

// Returns the element stored for an index, or null, which garrayCovered takes as the sign to use
// "others" instead.
ListElement* findIndex(void* index, GArrayRec* array, const GArrayTypeInfo& g) {
    for (ListElement* e = array->First; e != nullptr; e = e->Next) {
        if (xEqualValues(index, fieldAt(e, g.IndexOffset), g.IndexType)) return e;
    }
    return nullptr;
}

// Every element of a equals the element of b with an equal index, or b's
// "others" when b has none.
bool garrayCovered(GArrayRec* a, void* b, const GArrayTypeInfo& g) {
    for (ListElement* ea = a->First; ea != nullptr; ea = ea->Next) {
        ListElement* eb = findIndex(fieldAt(ea, g.IndexOffset), static_cast<GArrayRec*>(b), g);
        void* other = eb != nullptr ? fieldAt(eb, g.ValueOffset) : fieldAt(b, g.OthersOffset);
        if (!xEqualValues(fieldAt(ea, g.ValueOffset), other, g.ValueType)) return false;
    }
    return true;
}

int equalGArrays(void* a, void* b, const TypeInfo* type) {
    const auto& g = tail<GArrayTypeInfo>(type);
    // Coverage is checked both ways because either side may have indexes the other lacks. If a
    // holds 1:5 and b holds 1:5 and 2:7, both with "others" 0, then a is covered by b, but b's 7
    // at index 2 meets a's 0 and the arrays differ.
    const bool equal = xEqualValues(fieldAt(a, g.OthersOffset), fieldAt(b, g.OthersOffset), g.ValueType) &&
                       garrayCovered(static_cast<GArrayRec*>(a), b, g) &&
                       garrayCovered(static_cast<GArrayRec*>(b), a, g);
    freeIfTemporary(a, type);
    freeIfTemporary(b, type);
    return equal;
}

int equalUnions(void* a, void* b, const TypeInfo* type) {
    const auto& u = tail<UnionTypeInfo>(type);
    // The tag lies at the start of the value and is TagSize bytes wide.
    const i32 tagA = xReadSizedInt(u.TagSize, a);
    const i32 tagB = xReadSizedInt(u.TagSize, b);
    const UnionComponent* ca = presentComponent(a, u);
    const UnionComponent* cb = presentComponent(b, u);
    void* da = fieldAt(a, u.DataOffset);
    void* db = fieldAt(b, u.DataOffset);
    // Different tags settle the result, but no comparison will then consume temporary data, so it
    // is released here for both sides.
    if (tagA != tagB) {
        if (ca != nullptr && hasFlag(ca->Type, xOF_HasHeap)) freeIfTemporary(da, ca->Type);
        if (cb != nullptr && hasFlag(cb->Type, xOF_HasHeap)) freeIfTemporary(db, cb->Type);
        return 0;
    }
    // An equal tag that selects no component leaves only the raw bytes of the whole value to
    // compare.
    if (ca == nullptr) return sameBytes(a, b, type->SortSize);
    return xEqualValues(da, db, ca->Type);
}

// A run of bit fields from component first up to (not including) component
// end, compared as the raw bytes between its neighbours.
bool equalBitFieldRun(void* a, void* b, const StructTypeInfo& s, u32 first, u32 end) {
    // The range starts at byte 0 or just behind the component before the run. If that one has
    // offset 4 and size 4 and the next ordinary component has offset 12, bytes 8 to 11 are
    // compared, including any unused bits in them.
    u32 from = 0;
    if (first > 0) {
        const ComponentInfo& before = s.Components[first - 1];
        from = static_cast<u32>(before.Offset) + before.Type->SortSize;
    }
    const u32 to = end < s.NoOfComponents ? static_cast<u32>(s.Components[end].Offset) : s.SortSize;
    return to <= from || sameBytes(fieldAt(a, from), fieldAt(b, from), to - from);
}

int equalStructs(void* a, void* b, const TypeInfo* type) {
    const auto& s = tail<StructTypeInfo>(type);
    // Once this is 0 it stays 0, but the loop still goes on, because later components may hold
    // temporary data that has to be released.
    int result = 1;
    for (u32 i = 0; i < s.NoOfComponents;) {
        if (isBitField(s.Components[i])) {
            u32 end = i;
            while (end < s.NoOfComponents && isBitField(s.Components[end])) ++end;
            if (result == 1 && !equalBitFieldRun(a, b, s, i, end)) result = 0;
            i = end;
            continue;
        }
        const ComponentInfo& comp = s.Components[i++];
        const i32* flagA = presentFlag(a, comp);
        // A component without a presence flag counts as present in both values. The flag found for
        // a decides this for b too, since both have the same type.
        const bool presentA = flagA == nullptr || *flagA != 0;
        const bool presentB = flagA == nullptr || *presentFlag(b, comp) != 0;
        void* ca = componentAt(a, comp);
        void* cb = componentAt(b, comp);
        // xEqualValues consumes temporary data itself, so the release code below must be skipped
        // after it.
        if (presentA && presentB && result == 1) {
            result = xEqualValues(ca, cb, comp.Type);
            continue;
        }
        // A component absent on both sides is no difference, and its data is not looked at.
        if (presentA != presentB) result = 0;
        if (hasFlag(comp.Type, xOF_HasHeap)) {
            if (presentA) freeIfTemporary(ca, comp.Type);
            if (presentB) freeIfTemporary(cb, comp.Type);
        }
    }
    return result;
}

}  // namespace

// A user operation comes first, then a plain byte comparison for sorts without xOF_GenericEqual,
// then the comparison for the class. Nonzero means equal. Text, string, list and array comparisons
// release temporary operands, so an operand of such a sort may be gone after the call.
int xEqualValues(void* a, void* b, const TypeInfo* type) {
    if (xEqualOpFn op = findUserOp(type, &TypeInfoOps::equal)) return op(a, b);
    if (!hasFlag(type, xOF_GenericEqual)) return sameBytes(a, b, type->SortSize);
    const u32 c = type->TypeClass;
    if (xIsCharstringClass(c)) return equalTexts(a, b, type);
    switch (c) {
        case xTC_Bit_string:
        case xTC_Octet_string: return equalBitStrings(a, b, type);
        case xTC_Object_identifier:
        case xTC_GPowerSet:
        case xTC_Bag:
        case xTC_String: return equalLists(a, b, type);
        case xTC_LString: return equalLStrings(a, b, type);
        case xTC_Array:
        case xTC_Carray: return equalArrays(a, b, type);
        case xTC_GArray: return equalGArrays(a, b, type);
        case xTC_Enum: {
            const TypeInfo* delegate = tail<EnumTypeInfo>(type).Delegate;
            // An enum with a delegate is compared by the rules of that sort, otherwise by its
            // bytes.
            return delegate != nullptr ? xEqualValues(a, b, delegate) : sameBytes(a, b, type->SortSize);
        }
        case xTC_Union:
        case xTC_Choice: return equalUnions(a, b, type);
        case xTC_Struct: return equalStructs(a, b, type);
        // Two owning pointers are equal when their targets have equal values, even at different
        // addresses.
        case xTC_Own: return xEqualRef(*static_cast<void**>(a), *static_cast<void**>(b), type);
        default: return sameBytes(a, b, type->SortSize);
    }
}

// ---------------------------------------------------------------------------
// References.

int xEqualRef(void* p, void* q, const TypeInfo* refType) {
    // Null equals only null, and a null pointer is not followed.
    if (p == nullptr || q == nullptr) return p == q;
    return xEqualValues(p, q, tail<RefTypeInfo>(xBaseType(refType)).TargetType);
}

// Moves the reference out of its slot. The slot is left null, so freeing it later does not release
// the target, for which the caller is now responsible.
void* xTakeRef(void** pointer) {
    void* target = *pointer;
    *pointer = nullptr;
    return target;
}
