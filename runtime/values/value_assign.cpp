// Generic assignment and the allocation of Own targets.
//
// An assignment either copies the source's heap parts or takes them over,
// by its flags and by whether the source is held by a variable; afterwards the
// destination is marked held or temporary. A value assigned to itself keeps
// its heap parts: copying them would lose the originals.
#include <cstring>

#include "runtime/kernel/kernel.h"
#include "runtime/values/value_detail.h"

using namespace value_detail;

namespace {

// The outermost xAssignValue call frees the whole old destination once, so nested calls must not
// do it again: assignStruct has by then copied the source's pointers into dest, and freeing them
// there would destroy the source's parts. Flags 26 (CopyHeld, MarkHeld, FreeOld) become 10.
constexpr int withoutFreeOld(int flags) { return flags & ~xAF_FreeOld; }
// Elements in a heap record belong to their container, so they are marked held even when the
// container itself is a temporary: flags 18 (CopyHeld, FreeOld) become 10, with MarkHeld added.
constexpr int elementFlags(int flags) { return withoutFreeOld(flags) | xAF_MarkHeld; }

// Whether the source's heap parts are copied rather than taken over.
bool copies(int flags, bool sourceHeld) {
    // With CopyHeld alone, a text starting with 'V' is duplicated and one starting with 'T'
    // changes hands; DeepCopy duplicates both.
    return (flags & xAF_DeepCopy) != 0 || ((flags & xAF_CopyHeld) != 0 && sourceHeld);
}

// Works on the pointer only. The old text in dest is not freed here, and the prefix byte is
// settled later by markDestination, so a copy may start with the source's prefix.
void assignText(void* dest, void* src, int flags) {
    char* source = *static_cast<char**>(src);
    char*& target = *static_cast<char**>(dest);
    if (source == nullptr) {
        target = nullptr;
    } else if (dest != src && copies(flags, source[0] != xTextTemporary)) {
        const size_t length = std::strlen(source + 1);
        target = xNewText(source + 1, length, source[0]);
    } else {
        target = source;
    }
}

// An empty string, or one without Data, has nothing to duplicate, so its pointer is passed on as
// it is. Data has one byte per bit or octet: a bit string of Length 12 needs 12 bytes.
void assignBitString(void* dest, void* src, int flags) {
    auto* target = static_cast<BitStringRec*>(dest);
    const auto* source = static_cast<const BitStringRec*>(src);
    if (source->Length > 0 && source->Data != nullptr && dest != src && copies(flags, source->IsAssigned != 0)) {
        const auto n = static_cast<size_t>(source->Length);
        target->Data = static_cast<unsigned char*>(xAlloc(n));
        std::memcpy(target->Data, source->Data, n);
    } else {
        target->Data = source->Data;
    }
    target->Length = source->Length;
}

void assignList(void* dest, void* src, int flags, const TypeInfo* type) {
    // The elements live in new records that no enclosing struct copy has reached. If the flag
    // stayed set, a struct element would skip its own byte copy and lose its plain components.
    flags &= ~xAF_BytesCopied;
    const auto& l = tail<ListTypeInfo>(type);
    auto* target = static_cast<ListRec*>(dest);
    auto* source = static_cast<ListRec*>(src);
    if (source->Length > 0 && dest != src && copies(flags, source->IsAssigned != 0)) {
        const bool bag = type->TypeClass == xTC_Bag;
        ListElement* from = source->First;
        target->First = nullptr;
        target->Last = nullptr;
        for (; from != nullptr; from = from->Next) {
            auto* element = static_cast<ListElement*>(xAlloc(l.ElementSize));
            xAssignValue(elementValue(element, l.ElementDataOffset), elementValue(from, l.ElementDataOffset),
                         elementFlags(flags), l.ElementType);
            if (bag) bagElement(element)->Count = bagElement(from)->Count;
            appendElement(target, element);
        }
    } else {
        target->First = source->First;
        target->Last = source->Last;
    }
    // Length is taken from the source rather than counted from the records, because in a Bag it is
    // the sum of the counts: two records with counts 2 and 3 give Length 5.
    target->Length = source->Length;
}

void assignStruct(void* dest, void* src, int flags, const TypeInfo* type) {
    const auto& s = tail<StructTypeInfo>(type);
    // The byte copy settles the plain components and bit fields at once, but leaves dest sharing
    // the source's heap pointers until the loop below assigns those components properly. For a
    // struct nested in another, the outer copy has already covered these bytes.
    if ((flags & xAF_BytesCopied) == 0) copyBytes(dest, src, type->SortSize);
    const int componentFlags = withoutFreeOld(flags) | xAF_BytesCopied;
    for (u32 i = 0; i < s.NoOfComponents; ++i) {
        const ComponentInfo& comp = s.Components[i];
        // A bit field has no address to hand to xAssignValue, and a component without
        // GenericAssign is complete after the byte copy.
        if (isBitField(comp) || !hasFlag(comp.Type, xOF_GenericAssign)) continue;
        xAssignValue(componentAt(dest, comp), componentAt(src, comp), componentFlags, comp.Type);
    }
}

void assignUnion(void* dest, void* src, int flags, const TypeInfo* type) {
    // The destination is zeroed below, which wipes out whatever an enclosing struct had copied, so
    // a struct component must copy its bytes again.
    flags &= ~xAF_BytesCopied;
    const auto& u = tail<UnionTypeInfo>(type);
    const UnionComponent* comp = presentComponent(src, u);
    if (dest != src) {
        const i32 tag = xReadSizedInt(u.TagSize, src);
        // Clearing the full SortSize leaves zeros behind a component that is smaller than the
        // largest one. The old contents are only overwritten here; their heap parts must have been
        // freed before.
        std::memset(dest, 0, type->SortSize);
        xWriteSizedInt(u.TagSize, dest, tag);
        // A tag outside the table leaves nothing to assign but the bytes.
        if (comp == nullptr) copyBytes(dest, src, type->SortSize);
    }
    if (comp != nullptr)
        xAssignValue(fieldAt(dest, u.DataOffset), fieldAt(src, u.DataOffset), withoutFreeOld(flags), comp->Type);
}

// The element slots lie inside the value itself, so BytesCopied remains valid for them and is
// passed on. The loop touches the n slots given by lstringLength, while the Length field is
// carried over unchanged.
void assignLString(void* dest, void* src, int flags, const TypeInfo* type) {
    const auto& l = tail<LStringTypeInfo>(type);
    const i32 length = static_cast<LStringRec*>(src)->Length;
    const u32 n = lstringLength(src, l);
    for (u32 i = 0; i < n; ++i) {
        const u32 offset = l.DataOffset + i * l.ElementType->SortSize;
        xAssignValue(fieldAt(dest, offset), fieldAt(src, offset), withoutFreeOld(flags), l.ElementType);
    }
    static_cast<LStringRec*>(dest)->Length = length;
}

// Elements are found by multiplication, so with 12-byte elements index 3 lies at offset 36. An
// array has no mark of its own; MarkHeld reaches the heap parts through the element calls.
void assignArray(void* dest, void* src, int flags, const TypeInfo* type) {
    const auto& a = tail<ArrayTypeInfo>(type);
    const u32 size = a.ElementType->SortSize;
    for (u32 i = 0; i < a.Length; ++i)
        xAssignValue(fieldAt(dest, i * size), fieldAt(src, i * size), withoutFreeOld(flags), a.ElementType);
}

// Removes the elements whose value equals the array's "others" value.
void dropOthersElements(GArrayRec* array, const GArrayTypeInfo& g) {
    // xEqualValues frees an operand that is a temporary, so "others" has to be marked held before
    // this loop compares it again and again.
    void* others = fieldAt(array, g.OthersOffset);
    // link addresses the pointer that leads to the current element, so removing the first element
    // needs no special case. Last is rebuilt from the survivors: values 0, 5, 0 with "others" 0
    // leave one element, which is both First and Last.
    ListElement** link = &array->First;
    array->Last = nullptr;
    while (ListElement* e = *link) {
        if (!xEqualValues(fieldAt(e, g.ValueOffset), others, g.ValueType)) {
            array->Last = e;
            link = &e->Next;
            continue;
        }
        *link = e->Next;
        freeGArrayElement(e, g);
    }
}

void assignGArray(void* dest, void* src, int flags, const TypeInfo* type) {
    flags &= ~xAF_BytesCopied;
    const auto& g = tail<GArrayTypeInfo>(type);
    auto* target = static_cast<GArrayRec*>(dest);
    auto* source = static_cast<GArrayRec*>(src);
    void* targetOthers = fieldAt(dest, g.OthersOffset);
    void* sourceOthers = fieldAt(src, g.OthersOffset);
    // This is kept apart from the test for elements because an array without any still has an
    // "others" value to assign, which the else branch handles.
    const bool copying = dest != src && copies(flags, source->IsAssigned != 0);
    if (source->First != nullptr && copying) {
        // The copies are gathered in a local list because appendElement works on a ListRec, whose
        // layout differs from GArrayRec after the two pointers.
        ListRec list = {nullptr, nullptr, 0, 0};
        for (ListElement* from = source->First; from != nullptr; from = from->Next) {
            auto* element = static_cast<ListElement*>(xAlloc(g.ElementSize));
            xAssignValue(fieldAt(element, g.IndexOffset), fieldAt(from, g.IndexOffset), elementFlags(flags),
                         g.IndexType);
            xAssignValue(fieldAt(element, g.ValueOffset), fieldAt(from, g.ValueOffset), elementFlags(flags),
                         g.ValueType);
            appendElement(&list, element);
        }
        target->First = list.First;
        target->Last = list.Last;
        // "others" is marked held like the elements: the comparisons below
        // would otherwise consume it as a temporary.
        xAssignValue(targetOthers, sourceOthers, elementFlags(flags), g.ValueType);
    } else {
        target->First = source->First;
        target->Last = source->Last;
        // The elements need no copying here, but "others" may: PassOn contains neither copy flag,
        // so its heap parts move, while CopyHeld duplicates them if they are marked held. For an
        // array assigned to itself, the equal addresses prevent a copy in either case.
        const bool takenOver = !copies(flags, source->IsAssigned != 0);
        xAssignValue(targetOthers, sourceOthers, takenOver ? xAF_PassOn | xAF_MarkHeld : xAF_CopyHeld | xAF_MarkHeld,
                     g.ValueType);
    }
    dropOthersElements(target, g);
}

void assignOwn(void* dest, void* src, int flags, const TypeInfo* type) {
    void* source = *static_cast<void**>(src);
    // CopyHeld alone does not duplicate an Own target: the pointer moves and the source becomes
    // NULL, so that one owner remains. The source is cleared before dest is written; in the
    // reverse order, assigning a variable to itself would lose its target.
    if (source == nullptr || (flags & xAF_DeepCopy) == 0 || dest == src) {
        *static_cast<void**>(src) = nullptr;
        *static_cast<void**>(dest) = source;
        return;
    }
    void* target = newOwnTarget(type);
    // DeepCopy is passed down, so Own pointers inside the target get targets of their own as well.
    xAssignValue(target, source, xAF_DeepCopy | xAF_MarkHeld, tail<RefTypeInfo>(type).TargetType);
    *static_cast<void**>(dest) = target;
}

// Structs, unions, arrays and LStrings have no mark and fall through; their parts were marked by
// the nested calls. A NULL text has no prefix byte to write.
void markDestination(void* dest, int flags, u32 typeClass) {
    const u32 held = static_cast<u32>(flags & xAF_MarkHeld);
    if (xIsCharstringClass(typeClass)) {
        char* text = *static_cast<char**>(dest);
        if (text != nullptr) text[0] = held ? xTextHeld : xTextTemporary;
    } else if (typeClass == xTC_Bit_string || typeClass == xTC_Octet_string) {
        static_cast<BitStringRec*>(dest)->IsAssigned = held;
    } else if (xIsListClass(typeClass)) {
        static_cast<ListRec*>(dest)->IsAssigned = held;
    } else if (typeClass == xTC_GArray) {
        static_cast<GArrayRec*>(dest)->IsAssigned = held;
    }
}

// Kinds not listed, such as Ref, Oref and UnionC, are plain bytes here, so a Ref copy shares its
// target with the source.
void assignByKind(void* dest, void* src, int flags, const TypeInfo* type) {
    const u32 c = type->TypeClass;
    if (xIsCharstringClass(c)) {
        assignText(dest, src, flags);
        return;
    }
    switch (c) {
        case xTC_Bit_string:
        case xTC_Octet_string: assignBitString(dest, src, flags); break;
        case xTC_Object_identifier:
        case xTC_GPowerSet:
        case xTC_Bag:
        case xTC_String: assignList(dest, src, flags, type); break;
        case xTC_Enum:
            if (const TypeInfo* delegate = tail<EnumTypeInfo>(type).Delegate)
                xAssignValue(dest, src, flags, delegate);
            else
                copyBytes(dest, src, type->SortSize);
            break;
        case xTC_Struct: assignStruct(dest, src, flags, type); break;
        case xTC_Union:
        case xTC_Choice: assignUnion(dest, src, flags, type); break;
        case xTC_LString: assignLString(dest, src, flags, type); break;
        case xTC_Array:
        case xTC_Carray: assignArray(dest, src, flags, type); break;
        case xTC_GArray: assignGArray(dest, src, flags, type); break;
        case xTC_Own: assignOwn(dest, src, flags, type); break;
        default: copyBytes(dest, src, type->SortSize); break;
    }
}

}  // namespace

void* xAssignValue(void* dest, void* src, int flags, const TypeInfo* type) {
    const TypeInfo* given = type;
    // A user operation replaces everything below, including freeing the old value and marking the
    // result, so it receives the flags unchanged.
    if (xAssignOpFn op = findUserOp(type, &TypeInfoOps::assign)) return op(dest, src, flags);
    if (!hasFlag(type, xOF_GenericAssign)) {
        copyBytes(dest, src, type->SortSize);
        return dest;
    }
    // The old value goes before the source is read, so src must not lie in a heap part of dest.
    // Assigning a value to itself with FreeOld skips both steps and only updates the mark.
    if ((flags & xAF_FreeOld) != 0 && dest != src) xFreeValue(dest, given);
    if (dest != src || (flags & xAF_FreeOld) == 0) assignByKind(dest, src, flags, type);
    markDestination(dest, flags, type->TypeClass);
    return dest;
}

// A sort wider than one pointer leaves dest unchanged.
void* xAssignValueVa(void* dest, void* sourceWord, int flags, const TypeInfo* type) {
    // Only one-word sorts (texts, pointers) are passed this way.
    if (xBaseType(type)->SortSize > sizeof(void*)) return dest;
    // The source is this local variable, so a move of an Own clears only the local and not the
    // caller's pointer. Its address never equals dest, so a word read from dest does not count as
    // self-assignment.
    void* word = sourceWord;
    return xAssignValue(dest, &word, flags, type);
}

// A NULL pointer leaves dest as it was. Otherwise the old contents of dest are not freed, and
// without MarkHeld the result is a temporary.
void* xAssignFromRef(void** pointer, void* dest, const TypeInfo* type) {
    if (*pointer == nullptr) return dest;
    return xAssignValue(dest, *pointer, xAF_CopyHeld, type);
}

// ---------------------------------------------------------------------------
// Own allocation.

namespace {

// The target is new, so callers pass no FreeOld. sourceOf turns the argument, a word or an address
// depending on the sort, into the address xAssignValue expects.
void* ownFromValue(const TypeInfo* ownType, xValueArg value, int flags) {
    const TypeInfo* targetType = tail<RefTypeInfo>(xBaseType(ownType)).TargetType;
    void* target = newOwnTarget(ownType);
    xAssignValue(target, sourceOf(value, targetType), flags, targetType);
    return target;
}

}  // namespace

void* xNewOwn(const TypeInfo* ownType, xValueArg value) {
    // A temporary's heap parts move into the target and a held value's are copied; either way the
    // target then holds them.
    return ownFromValue(ownType, value, xAF_CopyHeld | xAF_MarkHeld);
}

void* xCopyToOwn(xValueArg value, const TypeInfo* ownType) {
    // This also applies to a NULL text, so an empty string given as NULL yields no target at all,
    // whereas xNewOwn has no such test and allocates one.
    if (value.Word == nullptr) return nullptr;
    // The copy is held by the target, as in the deep copy of an Own assignment.
    return ownFromValue(ownType, value, xAF_DeepCopy | xAF_MarkHeld);
}
