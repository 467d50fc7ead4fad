// Helpers shared by the generic value operations (not an interface of its own).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "runtime/kernel/kernel.h"
#include "runtime/values/type_info.h"

namespace value_detail {

inline unsigned char* bytesOf(void* value) { return static_cast<unsigned char*>(value); }
inline void* fieldAt(void* value, u32 offset) { return bytesOf(value) + offset; }

// Values of a type at an address that need not be aligned for it.
template <typename T>
T load(const void* value) {
    T v;
    std::memcpy(&v, value, sizeof v);
    return v;
}
template <typename T>
void store(void* value, T v) {
    std::memcpy(value, &v, sizeof v);
}

template <typename Tail>
const Tail& tail(const TypeInfo* type) {
    return *static_cast<const Tail*>(type);
}

inline bool isWrapper(const TypeInfo* type) {
    return type->TypeClass == xTC_Syntype || type->TypeClass == xTC_Inherits;
}

// The user operation in the slot, searched from the sort along its Syntype
// and Inherits parents. On a miss, type is left at the sort that ends the
// chain, which the generic code then handles.
template <typename Fn>
Fn findUserOp(const TypeInfo*& type, Fn TypeInfoOps::*slot) {
    for (;;) {
        if (type->Ops != nullptr && type->Ops->*slot != nullptr) return type->Ops->*slot;
        if (!isWrapper(type)) return nullptr;
        type = tail<ParentTypeInfo>(type).Parent;
    }
}

inline bool hasFlag(const TypeInfo* type, u32 flag) { return (type->OpFlags & flag) != 0; }

// Copies a value's bytes unless both are the same object.
inline void copyBytes(void* dest, const void* src, u32 size) {
    if (dest != src && size > 0) std::memmove(dest, src, size);
}

// A bit field component (its offset marks it; Extra holds its accessors).
inline bool isBitField(const ComponentInfo& c) { return c.Offset == xBitFieldOffset; }
inline const ComponentExtra* extraOf(const ComponentInfo& c) {
    return isBitField(c) ? nullptr : static_cast<const ComponentExtra*>(c.Extra);
}
inline void* componentAt(void* structValue, const ComponentInfo& c) {
    return fieldAt(structValue, static_cast<u32>(c.Offset));
}

// The i32 present flag of an optional component, or NULL when it has none.
inline i32* presentFlag(void* structValue, const ComponentInfo& c) {
    const ComponentExtra* extra = extraOf(c);
    if (extra == nullptr || extra->PresentOffset == 0) return nullptr;
    return static_cast<i32*>(fieldAt(structValue, extra->PresentOffset));
}

// The component of a union value by its tag; NULL for a tag outside the table.
inline const UnionComponent* presentComponent(const void* unionValue, const UnionTypeInfo& u) {
    const i32 tag = xReadSizedInt(u.TagSize, unionValue);
    if (tag < 0 || static_cast<u32>(tag) >= u.NoOfComponents) return nullptr;
    return &u.Components[tag];
}

// The number of element slots of an LString value that are in use.
inline u32 lstringLength(const void* value, const LStringTypeInfo& l) {
    const i32 length = static_cast<const LStringRec*>(value)->Length;
    if (length <= 0) return 0;
    return static_cast<u32>(length) < l.MaxLength ? static_cast<u32>(length) : l.MaxLength;
}

// The u32 words of a PowerSet (bit array) value that hold members.
inline size_t powerSetWords(const PowerSetTypeInfo& p) {
    return std::min<size_t>((size_t{p.Length} + 31) / 32, p.SortSize / sizeof(u32));
}

inline void* elementValue(ListElement* element, u32 dataOffset) { return fieldAt(element, dataOffset); }
inline BagElement* bagElement(ListElement* element) { return reinterpret_cast<BagElement*>(element); }

// Links an element record in as the last of a list (a ListRec or a GArrayRec).
template <typename Rec>
void appendElement(Rec* list, ListElement* element) {
    if (list->Last == nullptr) {
        list->First = element;
    } else {
        list->Last->Next = element;
    }
    list->Last = element;
}

// The source address of a value argument for the sort: the address of the
// word itself for a text or reference sort, else the address the word holds.
inline void* sourceOf(xValueArg& arg, const TypeInfo* type) {
    return xIsTextOrRefSort(type) ? static_cast<void*>(&arg.Word) : arg.Word;
}

// Frees an operand that is a temporary.
inline void freeIfTemporary(void* value, const TypeInfo* type) {
    if (xIsAssignedValue(value, type) == 0) xFreeValue(value, type);
}

// A Charstring argument that an operator takes by value: a temporary text is
// freed on every path out of the operator.
class ConsumedText {
public:
    explicit ConsumedText(char* text) : text_(text) {}
    ConsumedText(const ConsumedText&) = delete;
    ConsumedText& operator=(const ConsumedText&) = delete;
    ~ConsumedText() {
        if (text_ != nullptr && text_[0] == xTextTemporary) xFree(&text_);
    }
    const char* chars() const { return xTextBody(text_); }
    i32 length() const { return static_cast<i32>(std::strlen(chars())); }

private:
    char* text_;
};

// A zero-filled, suitably aligned scratch value of a given size.
class ScratchValue {
public:
    // The bytes are cleared explicitly: value-initialised elements need not
    // have their padding (part of the long double in max_align_t) zeroed.
    explicit ScratchValue(u32 size) : storage_((size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t) + 1) {
        std::memset(storage_.data(), 0, storage_.size() * sizeof(std::max_align_t));
    }
    void* get() { return storage_.data(); }

private:
    std::vector<std::max_align_t> storage_;
};

// Frees the index and value of a general array's element record, then the
// record itself.
void freeGArrayElement(ListElement* element, const GArrayTypeInfo& g);

// Allocates a zero-filled Own target of the Own sort and registers it, with
// the allocation note of the trace.
void* newOwnTarget(const TypeInfo* ownType);

}  // namespace value_detail
