// Making values: Make! of structs and list-like sorts, union values, array
// fill, initial values and random values.
#include <cstdlib>
#include <cstring>

#include "runtime/kernel/kernel.h"
#include "runtime/values/structured_ops.h"
#include "runtime/values/value_detail.h"

using namespace value_detail;

namespace {

// Make! and fill copy held arguments and take temporaries over.
constexpr int makeFlags = xAF_CopyHeld;

// The arguments of a Make!, consumed in order.
class ArgReader {
public:
    // The reader keeps a view, not a copy, so the argument array must outlive it.
    explicit ArgReader(std::span<const xValueArg> args) : args_(args) {}
    bool empty() const { return next_ >= args_.size(); }
    // Performs no bounds check, so callers test empty() first. The argument comes back as a copy,
    // and sourceOf may then point into that copy rather than into the caller's array.
    xValueArg take() { return args_[next_++]; }

private:
    std::span<const xValueArg> args_;
    size_t next_ = 0;
};

// Assigns a value argument into place; a missing address leaves the zero value.
void assignArg(void* dest, xValueArg arg, const TypeInfo* type) {
    // For a text or reference sort this is the address of the word inside the local parameter arg,
    // valid only until this function returns.
    void* src = sourceOf(arg, type);
    if (src != nullptr) xAssignValue(dest, src, makeFlags, type);
}

// Walks components and arguments in step, but not one to one. A component with a ComponentExtra
// takes a flag argument first, and a value argument only if that flag is non-zero. With a plain
// component A and an optional B, the arguments are A, 1, B when B is given and A, 0 when it is
// not. Components after the last argument keep the zero bytes set by xMakeValue.
void makeStruct(void* result, const StructTypeInfo& s, ArgReader& args) {
    for (u32 i = 0; i < s.NoOfComponents && !args.empty(); ++i) {
        const ComponentInfo& comp = s.Components[i];
        if (isBitField(comp)) {
            const xValueArg arg = args.take();
            // A bit field has no address of its own, so its value goes in through the Set
            // accessor, read as an i32 from the address in the word.
            const auto* access = static_cast<const BitFieldAccess*>(comp.Extra);
            if (access != nullptr && arg.Word != nullptr) access->Set(result, *static_cast<const i32*>(arg.Word));
            continue;
        }
        void* dest = componentAt(result, comp);
        const ComponentExtra* extra = extraOf(comp);
        if (extra == nullptr) {
            assignArg(dest, args.take(), comp.Type);
            continue;
        }
        if (args.take().Flag != 0) {
            // A set flag with no value after it ends the Make! before the present flag is written,
            // so the component stays absent.
            if (args.empty()) break;
            if (i32* present = presentFlag(result, comp)) *present = 1;
            assignArg(dest, args.take(), comp.Type);
        } else if (extra->DefaultValue != nullptr) {
            // The component is not given, so its default is stored while the present flag stays 0.
            xAssignValue(dest, const_cast<void*>(extra->DefaultValue), makeFlags, comp.Type);
        }
    }
}

// Relies on Length being 0 on entry, which the clearing in xMakeValue ensures. Length is both the
// count so far and the index of the next free slot, and it never passes MaxLength: with MaxLength
// 3 and five arguments, the last two are reported and dropped.
void makeLString(void* result, const LStringTypeInfo& l, ArgReader& args) {
    auto* head = static_cast<LStringRec*>(result);
    while (!args.empty()) {
        xValueArg arg = args.take();
        void* item = sourceOf(arg, l.ElementType);
        if (static_cast<u32>(head->Length) >= l.MaxLength) {
            xOperatorError("Make! string sort with upper size", "String is full. Component not appended");
            if (item != nullptr) freeIfTemporary(item, l.ElementType);  // an item not placed
            continue;
        }
        // Slots lie inline after DataOffset, one element size apart. With DataOffset 4, elements
        // of 8 bytes and Length 2, the slot starts at byte 20.
        void* slot = fieldAt(result, l.DataOffset + static_cast<u32>(head->Length) * l.ElementType->SortSize);
        // A missing item still uses up a slot, which keeps its zero value, whereas makeItems skips
        // such an item.
        if (item != nullptr) xAssignValue(slot, item, makeFlags, l.ElementType);
        ++head->Length;
    }
}

// Make! of the list-like sorts other than LString: every argument is an item.
void makeItems(void* result, const TypeInfo* type, ArgReader& args) {
    // PowerSet has its own type record, so its element type must be read through that tail and not
    // through ListTypeInfo.
    const TypeInfo* elementType = type->TypeClass == xTC_PowerSet ? tail<PowerSetTypeInfo>(type).ElementType
                                                                  : tail<ListTypeInfo>(type).ElementType;
    while (!args.empty()) {
        xValueArg arg = args.take();
        void* item = sourceOf(arg, elementType);
        if (item == nullptr) continue;
        switch (type->TypeClass) {
            // A PowerSet is a bit array, so its member is passed as an integer read at the
            // element's own width. The other sorts get the address of the item.
            case xTC_PowerSet: xInclPowersetInPlace(xReadSizedInt(elementType->SortSize, item), result, type); break;
            case xTC_GPowerSet:
            case xTC_Bag: xInclGPowersetInPlace(item, result, type); break;
            default: xAppendString(result, item, type); break;
        }
    }
}

}  // namespace

// The result is treated as raw storage: its old contents are overwritten without being freed, and
// an argument must not point into it because the clearing comes first. The size comes from the
// sort as passed, the layout from its base sort. Classes without a case yield the zero value and
// leave the arguments unread.
void* xMakeValue(void* result, const TypeInfo* type, std::span<const xValueArg> args) {
    std::memset(result, 0, type->SortSize);
    type = xBaseType(type);
    ArgReader reader(args);
    switch (type->TypeClass) {
        case xTC_Struct: makeStruct(result, tail<StructTypeInfo>(type), reader); break;
        case xTC_LString: makeLString(result, tail<LStringTypeInfo>(type), reader); break;
        case xTC_Object_identifier:
        case xTC_PowerSet:
        case xTC_GPowerSet:
        case xTC_Bag:
        case xTC_String: makeItems(result, type, reader); break;
        default: break;
    }
    return result;
}

void* xMakeValue(void* result, const TypeInfo* type, std::initializer_list<xValueArg> args) {
    // The span refers to the list's own array, which lives until the caller's full expression
    // ends, long enough for this call.
    return xMakeValue(result, type, std::span<const xValueArg>(args.begin(), args.size()));
}

void* xMakeUnion(void* result, const TypeInfo* type, i32 tag, xValueArg component) {
    std::memset(result, 0, type->SortSize);
    const auto& u = tail<UnionTypeInfo>(xBaseType(type));
    // The tag must be written before presentComponent, which reads it back from the result. A tag
    // outside the table, such as 5 with three components, stays stored with zero data after it.
    xWriteSizedInt(u.TagSize, result, tag);
    if (const UnionComponent* comp = presentComponent(result, u))
        assignArg(fieldAt(result, u.DataOffset), component, comp->Type);
    return result;
}

// ---------------------------------------------------------------------------
// Array fill.

void* xFillArray(void* result, const TypeInfo* type, xValueArg value) {
    // A general array is cleared and given only its Others value, so it has no element records.
    // For a fixed array without elements or without a source, the result is returned as it came,
    // not cleared.
    type = xBaseType(type);
    if (type->TypeClass == xTC_GArray) {
        const auto& g = tail<GArrayTypeInfo>(type);
        std::memset(result, 0, type->SortSize);
        assignArg(fieldAt(result, g.OthersOffset), value, g.ValueType);
        return result;
    }
    if (type->TypeClass != xTC_Array && type->TypeClass != xTC_Carray) return result;
    const auto& a = tail<ArrayTypeInfo>(type);
    const u32 size = a.ElementType->SortSize;
    void* src = sourceOf(value, a.ElementType);
    if (a.Length == 0 || src == nullptr) return result;
    // Four-byte elements of an array not flagged for generic assignment are copied as plain bytes.
    // The flag is tested on the array sort, not on the element sort.
    if (size == 4 && !hasFlag(type, xOF_GenericAssign)) {
        for (u32 i = 0; i < a.Length; ++i) std::memcpy(fieldAt(result, i * size), src, size);
        return result;
    }
    // The first element takes the value, every later one gets its own copy.
    xAssignValue(result, src, makeFlags, a.ElementType);
    // The copies come from element 0 and not from src, because a temporary source was taken over
    // by the first assignment. The deep copy keeps elements from sharing data.
    for (u32 i = 1; i < a.Length; ++i) xAssignValue(fieldAt(result, i * size), result, xAF_DeepCopy, a.ElementType);
    return result;
}

// ---------------------------------------------------------------------------
// Initial values.

void xInitValue(void* value, const TypeInfo* type) {
    // Zero bytes are the initial value of most parts, so the code below visits only what differs:
    // IsAssigned marks, component defaults and parts whose sort carries xOF_NonZeroInit. Old
    // contents are overwritten, not freed.
    std::memset(value, 0, type->SortSize);
    type = xBaseType(type);
    switch (type->TypeClass) {
        case xTC_Object_identifier:
        case xTC_GPowerSet:
        case xTC_Bag:
        // The list starts empty but with IsAssigned 1, so clearing alone would not give its
        // initial value.
        case xTC_String: static_cast<ListRec*>(value)->IsAssigned = 1; break;
        case xTC_GArray: {
            const auto& g = tail<GArrayTypeInfo>(type);
            static_cast<GArrayRec*>(value)->IsAssigned = 1;
            if (hasFlag(g.ValueType, xOF_NonZeroInit)) xInitValue(fieldAt(value, g.OthersOffset), g.ValueType);
            break;
        }
        case xTC_Struct: {
            const auto& s = tail<StructTypeInfo>(type);
            for (u32 i = 0; i < s.NoOfComponents; ++i) {
                const ComponentInfo& comp = s.Components[i];
                // The offset of a bit field is only a marker, so componentAt must not be used on
                // it; the field stays zero.
                if (isBitField(comp)) continue;
                const ComponentExtra* extra = extraOf(comp);
                if (extra != nullptr && extra->DefaultValue != nullptr) {
                    // Unlike in makeStruct, the copy is also marked as held, since it becomes part
                    // of an initialised value.
                    xAssignValue(componentAt(value, comp), const_cast<void*>(extra->DefaultValue),
                                 xAF_CopyHeld | xAF_MarkHeld, comp.Type);
                } else if (hasFlag(comp.Type, xOF_NonZeroInit)) {
                    xInitValue(componentAt(value, comp), comp.Type);
                }
            }
            break;
        }
        case xTC_Union:
        case xTC_Choice: {
            const auto& u = tail<UnionTypeInfo>(type);
            // The cleared tag is 0 and selects the first component, so only that one may need more
            // than zeros.
            if (u.NoOfComponents > 0 && hasFlag(u.Components[0].Type, xOF_NonZeroInit))
                xInitValue(fieldAt(value, u.DataOffset), u.Components[0].Type);
            break;
        }
        case xTC_Array:
        case xTC_Carray: {
            const auto& a = tail<ArrayTypeInfo>(type);
            // The elements share one sort, so a single test spares the whole loop when zeros are
            // enough.
            if (!hasFlag(a.ElementType, xOF_NonZeroInit)) break;
            for (u32 i = 0; i < a.Length; ++i) xInitValue(fieldAt(value, i * a.ElementType->SortSize), a.ElementType);
            break;
        }
        default: break;
    }
}

// ---------------------------------------------------------------------------
// Random values.

namespace {

// A draw of the pseudo-random generator, 0 to 32767.
int randomDraw() { return std::rand() & 0x7FFF; }

// A temporary text of 1 to 10 characters, each made by the function from
// fresh draws.
template <typename CharFn>
char* newRandomText(CharFn character) {
    // The length is 1 to 10, so it fits body: a draw of 29 gives 9 + 1 = 10. No terminator is
    // written, which is why the length is passed on to xNewText.
    const int n = randomDraw() % 10 + 1;
    char body[10];
    for (int i = 0; i < n; ++i) body[i] = static_cast<char>(character());
    return xNewText(body, static_cast<size_t>(n), xTextTemporary);
}

char printableCharacter() {
    // The 62 values split into 26 capitals, 26 small letters and 10 digits: 30 gives 'e' and 55
    // gives '3'.
    const int k = randomDraw() % 62;
    if (k < 26) return static_cast<char>('A' + k);
    if (k < 52) return static_cast<char>('a' + k - 26);
    return static_cast<char>('0' + k - 52);
}

// Each bit or octet takes one byte of Data, with range 2 for bits and 256 for octets. The loop
// fills the whole allocation.
void randomBits(void* value, int length, int range) {
    auto* bits = static_cast<BitStringRec*>(value);
    bits->Length = length;
    bits->Data = static_cast<unsigned char*>(xAlloc(static_cast<size_t>(length)));
    for (int i = 0; i < length; ++i) bits->Data[i] = static_cast<unsigned char>(randomDraw() % range);
}

// A random time or duration: the nanoseconds first, then the seconds.
void randomTime(void* value) {
    SdlTime t;
    t.NanoSeconds = randomDraw() % 1000000000;
    t.Seconds = randomDraw();
    store(value, t);
}

// k - 1 random elements for k = 1 to 5, inserted or appended.
void randomList(void* value, const TypeInfo* type) {
    const TypeInfo* elementType = tail<ListTypeInfo>(type).ElementType;
    // A draw of 7 gives k = 3 and so two elements; k = 1 leaves the list empty.
    const int k = randomDraw() % 5 + 1;
    for (int i = 1; i < k; ++i) {
        // ScratchValue releases only its own bytes, not data the item points to. A new one is made
        // for each element.
        ScratchValue item(elementType->SortSize);
        xRandomValue(item.get(), elementType);
        if (type->TypeClass == xTC_GPowerSet || type->TypeClass == xTC_Bag)
            xInclGPowersetInPlace(item.get(), value, type);
        else
            xAppendString(value, item.get(), type);
    }
}

// Returns false without touching the value when the class is not a scalar, which lets xRandomValue
// try the next helper. The type given to store fixes the width written, so it must match the sort:
// a Boolean takes four bytes, a Bit one.
bool randomScalar(void* value, u32 typeClass) {
    switch (typeClass) {
        case xTC_Integer:
        // Shifts the draw to the range -16383 to 16384.
        case xTC_LongInt: store<i32>(value, randomDraw() - 16383); return true;
        case xTC_Real: store<double>(value, randomDraw() - 16383); return true;
        case xTC_Float: store<float>(value, static_cast<float>(randomDraw() - 16383)); return true;
        case xTC_Natural:
        case xTC_UnsignedInt:
        case xTC_UnsignedLongInt: store<i32>(value, randomDraw()); return true;
        case xTC_Boolean: store<u32>(value, static_cast<u32>(randomDraw() % 2)); return true;
        case xTC_Bit: store<unsigned char>(value, static_cast<unsigned char>(randomDraw() % 2)); return true;
        case xTC_Character:
        case xTC_Octet: store<unsigned char>(value, static_cast<unsigned char>(randomDraw() % 256)); return true;
        case xTC_Time:
        case xTC_Duration: randomTime(value); return true;
        case xTC_ShortInt: store<int16_t>(value, static_cast<int16_t>(randomDraw() % 65536 - 32768)); return true;
        case xTC_UnsignedShortInt: store<uint16_t>(value, static_cast<uint16_t>(randomDraw() % 65536)); return true;
        default: return false;
    }
}

// Stores a new temporary text in the value, which must be a char pointer holding nothing that
// needs freeing. Like randomScalar, it returns false for classes it does not handle.
bool randomText(void* value, u32 typeClass) {
    char** text = static_cast<char**>(value);
    switch (typeClass) {
        case xTC_Charstring:
        case xTC_IA5String: *text = newRandomText([] { return randomDraw() % 96 + 32; }); return true;
        case xTC_VisibleString:
            // Its characters are 32 to 126.
            *text = newRandomText([] { return randomDraw() % 95 + 32; });
            return true;
        case xTC_NumericString: *text = newRandomText([] { return randomDraw() % 9 + '0'; }); return true;
        case xTC_PrintableString: *text = newRandomText(printableCharacter); return true;
        default: return false;
    }
}

void randomUnion(void* value, const TypeInfo* type) {
    const auto& u = tail<UnionTypeInfo>(type);
    // Also keeps the modulo below from dividing by zero.
    if (u.NoOfComponents == 0) return;
    const auto tag = static_cast<u32>(randomDraw()) % u.NoOfComponents;
    // This class is written without a tag: the component starts at the value's first byte, and
    // nothing records which one was drawn.
    if (type->TypeClass == xTC_UnionC) {
        xRandomValue(value, u.Components[tag].Type);
        return;
    }
    xWriteSizedInt(u.TagSize, value, static_cast<i32>(tag));
    // The nested call clears only the component's own size from DataOffset on, so the tag written
    // before it survives.
    xRandomValue(fieldAt(value, u.DataOffset), u.Components[tag].Type);
}

void randomConstructed(void* value, const TypeInfo* type) {
    switch (type->TypeClass) {
        case xTC_Bit_string: randomBits(value, randomDraw() % 10 + 1, 2); break;
        // Gives an even count of 2 to 10 octets: a draw of 8 yields 3 * 2 + 2 = 8.
        case xTC_Octet_string: randomBits(value, (randomDraw() % 5) * 2 + 2, 256); break;
        case xTC_Struct: {
            const auto& s = tail<StructTypeInfo>(type);
            for (u32 i = 0; i < s.NoOfComponents; ++i) {
                const ComponentInfo& comp = s.Components[i];
                if (!isBitField(comp)) xRandomValue(componentAt(value, comp), comp.Type);
            }
            break;
        }
        case xTC_Union:
        case xTC_UnionC:
        case xTC_Choice: randomUnion(value, type); break;
        case xTC_PowerSet: {
            const auto& p = tail<PowerSetTypeInfo>(type);
            auto* words = static_cast<u32*>(value);
            for (u32 bit = 0; bit < p.Length; ++bit) {
                // Each member is included on an odd draw. Member 37 is bit 5 of word 1. The OR
                // relies on the words having been cleared by xRandomValue.
                if (randomDraw() % 2 == 1) words[bit / 32] |= 1u << (bit % 32);
            }
            break;
        }
        case xTC_Object_identifier:
        case xTC_GPowerSet:
        case xTC_Bag:
        case xTC_String: randomList(value, type); break;
        case xTC_Array:
        case xTC_Carray: {
            const auto& a = tail<ArrayTypeInfo>(type);
            for (u32 i = 0; i < a.Length; ++i) xRandomValue(fieldAt(value, i * a.ElementType->SortSize), a.ElementType);
            break;
        }
        case xTC_GArray: {
            const auto& g = tail<GArrayTypeInfo>(type);
            // Only the Others value is drawn; the element list stays empty.
            xRandomValue(fieldAt(value, g.OthersOffset), g.ValueType);
            break;
        }
        default: break;
    }
}

}  // namespace

// Clears the result without freeing old contents, then tries the scalar, text and constructed
// helpers in turn. The constructed helper calls back here for components and elements, and a class
// that none of them handles stays zero.
void* xRandomValue(void* result, const TypeInfo* type) {
    std::memset(result, 0, type->SortSize);
    type = xBaseType(type);
    if (!randomScalar(result, type->TypeClass) && !randomText(result, type->TypeClass)) randomConstructed(result, type);
    return result;
}
