// In-place operations of the list, set and string sorts that the generic Make!,
// the random values and the value reader build their values with.
#include "runtime/values/structured_ops.h"

#include <cstdint>

#include "runtime/kernel/kernel.h"
#include "runtime/values/value_detail.h"

using namespace value_detail;

namespace {

// Copies of items are held by the list that receives them.
constexpr int itemFlags = xAF_CopyHeld | xAF_MarkHeld;

ListElement* newElement(const ListTypeInfo& l, void* item, int flags) {
    auto* element = static_cast<ListElement*>(xAlloc(l.ElementSize));
    xAssignValue(elementValue(element, l.ElementDataOffset), item, flags, l.ElementType);
    return element;
}

ListElement* findHeld(void* item, ListRec* set, const ListTypeInfo& l) {
    for (ListElement* e = set->First; e != nullptr; e = e->Next) {
        if (xEqualValues(elementValue(e, l.ElementDataOffset), item, l.ElementType)) return e;
    }
    return nullptr;
}

}  // namespace

void xInclPowersetInPlace(i32 v, void* set, const TypeInfo* type) {
    const auto& p = tail<PowerSetTypeInfo>(xBaseType(type));
    const int64_t bit = static_cast<int64_t>(v) - p.Low;
    if (bit < 0 || bit >= static_cast<int64_t>(p.Length)) return;
    auto* words = static_cast<u32*>(set);
    words[bit / 32] |= 1u << (bit % 32);
}

ListElement* xFindGPowerset(void* item, void* set, const TypeInfo* type) {
    const auto& l = tail<ListTypeInfo>(xBaseType(type));
    auto* list = static_cast<ListRec*>(set);
    if (xIsAssignedValue(item, l.ElementType) != 0) return findHeld(item, list, l);
    // Equality consumes temporaries: search with a held copy that takes the
    // item over, then free the copy.
    ScratchValue copy(l.ElementType->SortSize);
    xAssignValue(copy.get(), item, xAF_MarkHeld, l.ElementType);
    ListElement* found = findHeld(copy.get(), list, l);
    xFreeValue(copy.get(), l.ElementType);
    return found;
}

void xInclGPowersetInPlace(void* item, void* set, const TypeInfo* type) {
    type = xBaseType(type);
    const auto& l = tail<ListTypeInfo>(type);
    auto* list = static_cast<ListRec*>(set);
    ScratchValue copy(l.ElementType->SortSize);
    xAssignValue(copy.get(), item, itemFlags, l.ElementType);
    if (ListElement* found = findHeld(copy.get(), list, l)) {
        xFreeValue(copy.get(), l.ElementType);
        if (type->TypeClass != xTC_Bag) return;
        ++bagElement(found)->Count;
        ++list->Length;
        return;
    }
    ListElement* element = newElement(l, copy.get(), xAF_MarkHeld);  // takes the copy over
    if (type->TypeClass == xTC_Bag) bagElement(element)->Count = 1;
    appendElement(list, element);
    ++list->Length;
}

void xAppendString(void* string, void* item, const TypeInfo* type) {
    const auto& l = tail<ListTypeInfo>(xBaseType(type));
    auto* list = static_cast<ListRec*>(string);
    appendElement(list, newElement(l, item, itemFlags));
    ++list->Length;
}
