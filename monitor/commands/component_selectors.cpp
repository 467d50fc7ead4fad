// Selectors that narrow a variable of a structured sort to one of its parts on
// the command line of Examine-Variable and Assign-Value.
#include "monitor/commands/component_selectors.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "monitor/commands/value_prompts.h"
#include "monitor/input/answers.h"
#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "runtime/input/lexer.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/predefined.h"
#include "runtime/values/value_reader.h"
#include "runtime/values/value_writer.h"

namespace {

// How one selection step ended: done, refused with a message (Assign-Value then
// says the value was not assigned), or ended by a value entry that has said so
// itself.
enum class Step { Done, Failed, NotAssigned };

// The part selected so far.
struct Part {
    // The text shown in front of the value. It grows with each step, for example from V to V(3) to
    // V(3)!Count.
    std::string Path;
    // The sort as declared, possibly a syntype. select looks at its base type to choose the next
    // step but keeps this one for display and value entry.
    const TypeInfo* Type;
    // Points into the variable itself, not to a copy, so an assignment through it changes the
    // variable directly.
    void* Value;
};

// The names under which a choice or union shows its tag.
constexpr const char* kChoiceTagName = "Present";
constexpr const char* kUnionTagName = "Tag";

// A zero-filled value of a sort, freed with its heap parts at the end.
class TempValue {
public:
    // A sort of size 0 still gets a block of one byte, so Get has something to point to.
    explicit TempValue(const TypeInfo* type) : type_(type), block_(xAlloc(std::max<u32>(type->SortSize, 1))) {}
    ~TempValue() {
        // The parts hanging on the value are freed first, since they can only be reached through
        // the block.
        xFreeValue(block_, type_);
        xFree(&block_);
    }
    // A copy would free the same block a second time in its destructor, so copying is ruled out.
    TempValue(const TempValue&) = delete;
    TempValue& operator=(const TempValue&) = delete;
    void* Get() const { return block_; }

private:
    const TypeInfo* type_;
    void* block_;
};

unsigned char* bytes(void* value, size_t offset) { return static_cast<unsigned char*>(value) + offset; }

// Sorts without a node in the symbol table have no qualified name and fall back to the plain name
// in their type information.
const char* sortName(const TypeInfo* type) {
    return type->SortNode != nullptr ? xQualifiedName(type->SortNode) : type->Name;
}

// Prints the prompt when the line holds nothing more; the answer is then read
// from the next line.
void promptAtLineEnd(const char* prompt) {
    std::string text;
    const MonitorTokenCode token = xMonNextToken(text);
    // The line end is consumed here, so that the value entry that follows reads the next line.
    // When reading pushed text it goes back instead and no prompt appears. In an include file it
    // is consumed silently.
    if (token == xTokEndOfLine && !xReadingPushedText()) {
        if (!xReadingIncludeFile()) xPrintString(prompt);
        return;
    }
    xMonPushBackToken(token, text);
}

// Looks ahead by one token only; the token is put back whatever it is, so readRangeElements has to
// consume the line end itself.
bool lineEnds() {
    std::string text;
    const MonitorTokenCode token = xMonNextToken(text);
    xMonPushBackToken(token, text);
    return token == xTokEndOfLine;
}

// A name followed by ":" is a choice value "alternative : value".
bool colonFollows() {
    // Looks at the raw line without consuming anything. It has to be called right after the name
    // token was read, while the cursor stands behind that name.
    const char* at = MonitorIo.Cursor;
    while (*at == ' ' || *at == '\t') ++at;
    return *at == ':';
}

bool isIndexed(u32 typeClass) {
    return typeClass == xTC_Array || typeClass == xTC_Carray || typeClass == xTC_String || typeClass == xTC_GArray ||
           typeClass == xTC_ComBuf;
}

bool isComposite(u32 typeClass) {
    return typeClass == xTC_Struct || typeClass == xTC_Choice || typeClass == xTC_Union || typeClass == xTC_UnionC;
}

bool isReference(u32 typeClass) { return typeClass == xTC_Ref || typeClass == xTC_Own || typeClass == xTC_Oref; }

// Tokens that end the selection: the line end, or one that begins a value for the part itself
// instead of naming a component of it. NULL counts only for a ComBuf.
bool isWholePart(MonitorTokenCode token, u32 typeClass) {
    return token == xTokEndOfLine || token == xTokLStruct || token == xTokLArray || token == xTokLBracket ||
           token == xTokLBrace || (token == xTokNull && typeClass == xTC_ComBuf);
}

// For the path V!Count of sort Integer the text in front of the value is "V!Count (Integer) = ".
void printPartLine(const Part& part) {
    xPrintValueLine((part.Path + " (" + sortName(part.Type) + ") = ").c_str(), part.Value, part.Type);
}

// The part itself: shown, in assign mode after its new value is read.
Step wholePart(int examine, const Part& part) {
    // The line printed below shows what the part holds after the entry, so an assignment ends with
    // the stored value on screen. An entry that did not give a value prints no line.
    if (!examine && !xAssignVariableValue(part.Type, part.Value)) return Step::NotAssigned;
    printPartLine(part);
    return Step::Done;
}

// Declared ahead because the selection is recursive: each step narrows the part by one level and
// hands it back to select, which reads the next token.
Step select(int examine, Part part);

void refuseComBuf() {
    xPrintString("Not allowed to assign or examine component in \n");
    xPrintString("a not allocated communication buffer variable. \n");
}

// ---------------------------------------------------------------------------
// Elements by index.

Step stringElement(int examine, Part part, i32 position, const ListTypeInfo* type) {
    const auto* const list = static_cast<const ListRec*>(part.Value);
    if (position < 1) {
        xPrintString("String index must be >= 1\n");
        return Step::Failed;
    }
    // Strings count from 1 and are linked lists, so the element is found by walking. Position 3 of
    // a string of length 5 starts at First and follows Next twice. A position beyond Length gives
    // NULL at once.
    ListElement* element = position <= list->Length ? list->First : nullptr;
    for (i32 i = 1; i < position && element != nullptr; ++i) element = element->Next;
    if (element == nullptr) {
        xPrintString("String index too large\n");
        return Step::Failed;
    }
    // The value lies behind the list header of the element. The path already ends with the index,
    // which indexSelection appended.
    return select(examine, {part.Path, type->ElementType, bytes(element, type->ElementDataOffset)});
}

// The element of a general array whose index equals the one read; in assign
// mode a missing one is appended.
Step generalArrayElement(int examine, Part part, void* index, const GArrayTypeInfo* type) {
    if (!xIsIndexSortForGeneralArray(type->IndexType)) {
        xPrintString("Components to general arrays can only be handled for index types\n");
        xPrintString("Integer, Character, Charstring, PId, and syntypes of these types.\n");
        return Step::Failed;
    }
    const SortNode* const indexSort = type->IndexType->SortNode;
    // A syntype can restrict its base sort, so the value read is tested against that restriction
    // before the search.
    if (indexSort != nullptr && indexSort->SyntypeTestFn != nullptr && !indexSort->SyntypeTestFn(index)) {
        xPrintString("Array index out of range\n");
        return Step::Failed;
    }
    auto* const array = static_cast<GArrayRec*>(part.Value);
    ListElement* element = array->First;
    // The elements are compared one by one, because a general array holds an element only for
    // indexes that were stored.
    while (element != nullptr && !xEqualValues(bytes(element, type->IndexOffset), index, type->IndexType)) {
        element = element->Next;
    }
    // Examining must not change the array. An index without an element shows the value held for
    // all others, under the path with the index typed.
    if (element == nullptr && examine) {
        return select(examine, {part.Path, type->ValueType, bytes(part.Value, type->OthersOffset)});
    }
    if (element == nullptr) {
        element = static_cast<ListElement*>(xAlloc(type->ElementSize));
        // An empty array gets the new element as its first; otherwise it is linked behind the old
        // last one. Last may be moved only after that link is set, or the old tail would be lost.
        if (array->First == nullptr) {
            array->First = element;
        } else {
            array->Last->Next = element;
        }
        array->Last = element;
        // The index belongs to a temporary value that indexSelection frees on return, so the
        // element is given its index through xAssignValue and not by a plain copy of the bytes.
        xAssignValue(bytes(element, type->IndexOffset), index, xAF_CopyHeld | xAF_MarkHeld, type->IndexType);
    }
    return select(examine, {part.Path, type->ValueType, bytes(element, type->ValueOffset)});
}

// The element of an array, Carray or ComBuf at the position (checked).
Step arrayElement(int examine, Part part, i32 position, const ArrayTypeInfo* type, u32 typeClass) {
    void* data = part.Value;
    if (typeClass == xTC_ComBuf) {
        // A ComBuf variable holds a pointer to its block, and the elements start at a fixed offset
        // inside that block. Arrays hold their elements directly in the variable.
        void* const block = *static_cast<void**>(part.Value);
        if (block == nullptr) {
            refuseComBuf();
            return Step::Failed;
        }
        data = bytes(block, xComBufDataOffset);
    }
    // Position counts from 0 whatever the lower bound of the array is. Position 3 with elements of
    // 4 bytes gives offset 12.
    const size_t offset = static_cast<size_t>(position) * type->ElementType->SortSize;
    return select(examine, {part.Path, type->ElementType, bytes(data, offset)});
}

Step indexSelection(int examine, Part part, MonitorTokenCode token, const std::string& text, const TypeInfo* base) {
    const u32 typeClass = base->TypeClass;
    // Cast for every indexed class, but its members may be read only for Array, Carray and ComBuf.
    // Strings and general arrays have other type information, which is why the lines below choose
    // by class first.
    const auto* const array = static_cast<const ArrayTypeInfo*>(base);
    const TypeInfo* const indexType = typeClass == xTC_String   ? &xTI_Integer
                                      : typeClass == xTC_GArray ? static_cast<const GArrayTypeInfo*>(base)->IndexType
                                                                : array->IndexType;
    // The lower bound is subtracted to get a position from 0: index 5 in an array starting at 2 is
    // position 3. For a string the position stays the index as typed.
    const i32 low = typeClass == xTC_String || typeClass == xTC_GArray ? 0 : array->Low;
    // A parenthesis or comma only introduces the index and is dropped. Any other token is the
    // beginning of the index value and has to be read again.
    if (token != xTokLParen && token != xTokComma) xMonPushBackToken(token, text);
    const std::string prompt = std::string("Index (") + indexType->Name + ") : ";
    promptAtLineEnd(prompt.c_str());
    const TempValue index(indexType);
    // When no index could be read, the part selected so far is taken as a whole.
    if (!xReadValueEntry(index.Get(), indexType)) return wholePart(examine, part);
    const i32 position = xReadSizedInt(indexType->SortSize, index.Get()) - low;
    const bool bounded = typeClass == xTC_Array || typeClass == xTC_Carray || typeClass == xTC_ComBuf;
    // With lower bound 1 and length 4, index 4 is position 3 and passes, while index 5 is position
    // 4 and is refused. The negative test has to come first, because the cast to unsigned would
    // turn a negative position into a large one.
    if (bounded && (position < 0 || static_cast<u32>(position) >= array->Length)) {
        xPrintString("Array index out of range\n");
        return Step::Failed;
    }
    // A colon after the first index makes it a range. The range reads its own upper index and
    // prints its own line, so no further selection follows it.
    if ((typeClass == xTC_Array || typeClass == xTC_Carray) && xSkipOptionalToken(xTokColon)) {
        return xDisplayArrayRange(examine, part.Path.c_str(), part.Value, array, index.Get(), position) ? Step::Done
                                                                                                        : Step::Failed;
    }
    if (typeClass == xTC_ComBuf && xSkipOptionalToken(xTokColon)) {
        // The range works on the data inside the block, so the block must exist before its address
        // is taken.
        void* const block = *static_cast<void**>(part.Value);
        if (block == nullptr) {
            refuseComBuf();
            return Step::Failed;
        }
        return xDisplayArrayRange(examine, part.Path.c_str(), bytes(block, xComBufDataOffset), array, index.Get(),
                                  position)
                   ? Step::Done
                   : Step::Failed;
    }
    // Optional, so that several indexes can share one pair of parentheses. For V(1,2) the comma is
    // left for select, which starts the next index with it, and the path becomes V(1)(2).
    xSkipOptionalToken(xTokRParen);
    // The index is written back as value text of its sort, not as the user typed it.
    part.Path.append(1, '(').append(xValueText(index.Get(), indexType)).append(1, ')');
    if (typeClass == xTC_String) {
        return stringElement(examine, part, position, static_cast<const ListTypeInfo*>(base));
    }
    if (typeClass == xTC_GArray) {
        // General arrays are searched by the index value itself; the position computed above is
        // not used for them.
        return generalArrayElement(examine, part, index.Get(), static_cast<const GArrayTypeInfo*>(base));
    }
    return arrayElement(examine, part, position, array, typeClass);
}

// ---------------------------------------------------------------------------
// Components by name.

// One component that can be named: a struct component, or the tag or an
// alternative of a choice or union.
struct Component {
    const char* Name;
    // The declared sort of the component, which becomes the sort of the part once the component is
    // selected.
    const TypeInfo* Type;
    i32 Offset;                   // xBitFieldOffset for a bit field
    const ComponentExtra* Extra;  // the present flag of an optional component
    i32 Alternative;              // -1 for the tag and struct components
};

std::vector<Component> componentsOf(const TypeInfo* base) {
    std::vector<Component> components;
    if (base->TypeClass == xTC_Struct) {
        const auto* const type = static_cast<const StructTypeInfo*>(base);
        for (u32 i = 0; i < type->NoOfComponents; ++i) {
            const ComponentInfo& c = type->Components[i];
            // For a bit field Extra is not used as a ComponentExtra, so it must not be read as
            // one.
            const auto* extra = c.Offset == xBitFieldOffset ? nullptr : static_cast<const ComponentExtra*>(c.Extra);
            components.push_back({c.Name, c.Type, c.Offset, extra, -1});
        }
        return components;
    }
    // The other composite classes share one layout: the tag at offset 0, then one data area at
    // DataOffset in which all alternatives lie. The number i of an alternative is the tag value
    // under which it is active.
    const auto* const type = static_cast<const UnionTypeInfo*>(base);
    components.push_back(
        {base->TypeClass == xTC_Choice ? kChoiceTagName : kUnionTagName, type->TagType, 0, nullptr, -1});
    for (u32 i = 0; i < type->NoOfComponents; ++i) {
        components.push_back({type->Components[i].Name, type->Components[i].Type, static_cast<i32>(type->DataOffset),
                              nullptr, static_cast<i32>(i)});
    }
    return components;
}

// The component the typed name denotes: a full match, else the only
// abbreviation; NULL after a message.
const Component* matchComponent(const std::string& typed, const std::vector<Component>& components) {
    const Component* found = nullptr;
    int abbreviations = 0;
    for (const Component& c : components) {
        const int match = xMatchName(typed.c_str(), c.Name);
        // A full match wins at once, even after abbreviations were counted. With components
        // CountMax and Count, typing Count selects the second, while Cou fits both and is
        // ambiguous. The pointer returned leads into the vector, which has to outlive it.
        if (match == 2) return &c;
        if (match == 1 && abbreviations++ == 0) found = &c;
    }
    if (abbreviations == 1) return found;
    xPrintf(abbreviations == 0 ? "Name was not found: %s\n" : "Name was ambiguous: %s\n", typed.c_str());
    return nullptr;
}

// Reads the component name ("Component : "); isDefault is set for the default
// where one is allowed. NULL after a message.
const Component* readComponent(const std::vector<Component>& components, bool allowDefault, bool* isDefault) {
    std::string text;
    int defaulted = 0;
    // The function passed along prints the component names on request of the name prompt.
    const MonitorTokenCode token = xReadPromptedName("Component : ", text, &defaulted, allowDefault ? 1 : 0, [&] {
        for (const Component& c : components) xPrintf("%s ", c.Name);
    });
    *isDefault = defaulted != 0;
    // NULL here comes without a message from this function. The caller tells the accepted default
    // from a refusal by isDefault, so it must test that flag before the pointer.
    if (*isDefault || token == xTokMinus) return nullptr;
    if (token != xTokName) {
        xPrintString("No name found\n");
        return nullptr;
    }
    return matchComponent(text, components);
}

// A choice or union shows only its active alternative, and its tag cannot be
// changed alone.
bool alternativeAllowed(int examine, const Component& component, const Part& part, const UnionTypeInfo* type) {
    const bool choice = type->TypeClass == xTC_Choice;
    if (component.Alternative < 0) {
        if (examine) return true;
        xPrintString(choice ? "It is not allowed to change the value of only the Present component\n"
                            : "It is not allowed to change the value of only the tag component\n");
        return false;
    }
    // The tag lies at the start of the value and is read in its own size. Reading another
    // alternative would interpret the shared data area as the wrong sort.
    if (xReadSizedInt(type->TagSize, part.Value) == component.Alternative) return true;
    xPrintf("Selected component (%s) is not active\n", component.Name);
    return false;
}

Step componentSelection(int examine, Part part, MonitorTokenCode token, const std::string& text, const TypeInfo* base) {
    // An exclamation mark or arrow asks for a component, so a name must follow it. Without one the
    // token may already be the name; it goes back, and the default answer is allowed.
    const bool marked = token == xTokExclamation || token == xTokArrow;
    if (!marked) xMonPushBackToken(token, text);
    const std::vector<Component> components = componentsOf(base);
    bool isDefault = false;
    const Component* const component = readComponent(components, !marked, &isDefault);
    // The default ends the selection here without showing or assigning a part.
    if (isDefault) return Step::Done;
    if (component == nullptr) return Step::Failed;
    if (base->TypeClass != xTC_Struct &&
        !alternativeAllowed(examine, *component, part, static_cast<const UnionTypeInfo*>(base))) {
        return Step::Failed;
    }
    // The path keeps the separator that was typed if it was an arrow; in all other cases, also
    // without any, it gets an exclamation mark.
    part.Path += (token == xTokArrow ? "->" : "!") + std::string(component->Name);
    // A bit field has no byte address that could be passed on as a part.
    if (component->Offset == xBitFieldOffset) {
        xPrintString("A bitfield component cannot be selected for read or write\n");
        return Step::Failed;
    }
    const Step result =
        select(examine, {part.Path, component->Type, bytes(part.Value, static_cast<size_t>(component->Offset))});
    // An optional component counts as present once it, or something inside it, was assigned. The
    // flag is set after the recursion returns, so a refused or abandoned entry leaves it alone,
    // while a successful one marks each optional level on its way out. An offset of 0 means there
    // is no flag.
    if (result == Step::Done && !examine && component->Extra != nullptr && component->Extra->PresentOffset != 0) {
        *reinterpret_cast<i32*>(bytes(part.Value, component->Extra->PresentOffset)) = 1;
    }
    return result;
}

// ---------------------------------------------------------------------------

Step select(int examine, Part part) {
    std::string text;
    const MonitorTokenCode token = xMonNextToken(text);
    const TypeInfo* const base = xBaseType(part.Type);
    const u32 typeClass = base->TypeClass;
    // For a choice or union a name can be a component or the start of a new value. Only a colon
    // behind it decides, so "V A" selects component A, while "V A : 5" is taken as a whole value.
    const bool choiceValue = (typeClass == xTC_Choice || typeClass == xTC_Union) && token == xTokName && colonFollows();
    if (isWholePart(token, typeClass) || choiceValue) {
        xMonPushBackToken(token, text);
        return wholePart(examine, part);
    }
    if (isIndexed(typeClass)) return indexSelection(examine, part, token, text, base);
    if (isComposite(typeClass)) return componentSelection(examine, part, token, text, base);
    if (isReference(typeClass) && (token == xTokStarArrow || token == xTokArrow)) {
        // The two arrows differ. "*>" is consumed and selects the target as a whole. "->" goes
        // back, so that componentSelection on the target reads it, adds it to the path and demands
        // a component name.
        if (token == xTokStarArrow) {
            part.Path += "*>";
        } else {
            xMonPushBackToken(token, text);
        }
        // The pointer is followed only after the test for NULL; the target then takes the place of
        // the reference as the selected part.
        void* const target = *static_cast<void**>(part.Value);
        if (target == nullptr) {
            xPrintString("Access through a NULL pointer\n");
            return Step::Failed;
        }
        return select(examine, {part.Path, static_cast<const RefTypeInfo*>(base)->TargetType, target});
    }
    // Nothing here can be narrowed by this token, so it goes back and is left to the value entry
    // or to whoever reads the line next.
    xMonPushBackToken(token, text);
    return wholePart(examine, part);
}

// The label of one element prompt of a range: its index in the index sort's form.
void printIndexLabel(const TypeInfo* indexType, i32 index) {
    // index is the real index, with the lower bound already added, not the position. Syntypes are
    // labelled like their base sort, and classes not listed get no label.
    const TypeInfo* const base = xBaseType(indexType);
    switch (base->TypeClass) {
        case xTC_Character: xPrintf(" Index=%c", static_cast<char>(index)); break;
        // Two hexadecimal digits, so index 10 appears as 0A.
        case xTC_Octet: xPrintf(" Index=%.2X", static_cast<unsigned>(index)); break;
        case xTC_Integer: xPrintf(" Index=%ld", static_cast<long>(index)); break;
        case xTC_Boolean: xPrintString(index == 0 ? " Index=false" : " Index=true"); break;
        case xTC_Enum: {
            const auto* const type = static_cast<const EnumTypeInfo*>(base);
            xPrintf(" Index=%s", xEnumLiteralName(static_cast<u32>(index), type->Literals, type->NoOfLiterals, ""));
            break;
        }
        default: break;
    }
}

// Reads one element into its place; the old value is replaced only by a value read.
bool readElement(void* element, const TypeInfo* type) {
    // The value is read into a temporary first, so a refused entry leaves the element as it was.
    const TempValue value(type);
    if (!xReadValueEntry(value.Get(), type)) return false;
    // The old parts have to be freed before the copy overwrites the only pointers to them. The
    // copy takes over the parts of the temporary, which is why it is cleared afterwards; its
    // destructor would otherwise free what the element now uses.
    xFreeValue(element, type);
    std::memcpy(element, value.Get(), type->SortSize);
    std::memset(value.Get(), 0, type->SortSize);  // the element holds its parts now
    return true;
}

bool readRangeElements(void* value, const ArrayTypeInfo* type, int lower, int upper) {
    // The opening token is optional, and so are the commas between the elements, so the values can
    // simply be typed one after the other.
    xSkipOptionalToken(xTokLArray);
    const u32 size = type->ElementType->SortSize;
    for (int position = lower; position <= upper; ++position) {
        xSkipOptionalToken(xTokComma);
        // Values may go on over several lines. Each time the line is used up, its end is consumed
        // and the next element is asked for by its index: position 0 of an array starting at 5
        // prompts with 5.
        if (lineEnds()) {
            std::string text;
            xMonNextToken(text);
            if (!xReadingIncludeFile()) {
                printIndexLabel(type->IndexType, type->Low + position);
                xPrintf(" (%s) : ", type->ElementType->Name);
            }
        }
        // Elements read before a refused one keep their new values; only the rest of the range is
        // untouched.
        if (!readElement(bytes(value, static_cast<size_t>(position) * size), type->ElementType)) {
            xPrintString("Illegal component value\n");
            return false;
        }
    }
    std::string text;
    MonitorTokenCode token = xMonNextToken(text);
    // The values ended with the line, so the closing token may still come on the next one and is
    // asked for. Another empty line will do as well and is put back.
    if (token == xTokEndOfLine) {
        if (!xReadingIncludeFile()) xPrintString(" End of array range : ");
        token = xMonNextToken(text);
        if (token == xTokEndOfLine) xMonPushBackToken(token, text);
    } else if (token != xTokRArray) {
        // The closing token was left out on the same line, so what stands there belongs to the
        // next reader.
        xMonPushBackToken(token, text);
    }
    return true;
}

}  // namespace

int xSelectComponent(int examine, const char* path, const TypeInfo* type, void* value) {
    // NotAssigned gives 1 like Done, since the value entry has already told the user. Only a
    // refused selection gives 0.
    return select(examine, {path, type, value}) == Step::Failed ? 0 : 1;
}

int xDisplayArrayRange(int examine, const char* path, void* value, const ArrayTypeInfo* type, const void* lower,
                       int lowerPosition) {
    const std::string prompt = std::string("Upper index (") + type->IndexType->Name + ") : ";
    promptAtLineEnd(prompt.c_str());
    const TempValue upper(type->IndexType);
    // Without an upper index the command ends with nothing shown or assigned, and this does not
    // count as a refusal.
    if (!xReadValueEntry(upper.Get(), type->IndexType)) return 1;
    // lowerPosition comes in with the lower bound already subtracted and range-checked by the
    // caller. The upper index is brought to the same form here, so the two can be compared.
    const i32 upperPosition = xReadSizedInt(type->IndexType->SortSize, upper.Get()) - type->Low;
    if (upperPosition < 0 || static_cast<u32>(upperPosition) >= type->Length) {
        xPrintString("Array index out of range\n");
        return 0;
    }
    // Equal indexes are allowed and give a range of one element.
    if (upperPosition < lowerPosition) {
        xPrintString("Higher index less than lower index\n");
        return 0;
    }
    xSkipOptionalToken(xTokRParen);
    // In assign mode the elements are read before the line is built, so it shows the new values. A
    // failed entry prints no line.
    if (!examine && !readRangeElements(value, type, lowerPosition, upperPosition)) return 0;
    // lower is needed as a value besides its position, because the line shows indexes in the form
    // of their sort. A range of three integers reads like V(2:4) = (: 10, 20, 30 :).
    std::string line = std::string(path) + "(" + xValueText(lower, type->IndexType) + ":" +
                       xValueText(upper.Get(), type->IndexType) + ") = (: ";
    const u32 size = type->ElementType->SortSize;
    for (int position = lowerPosition; position <= upperPosition; ++position) {
        if (position > lowerPosition) line += ", ";
        line += xValueText(bytes(value, static_cast<size_t>(position) * size), type->ElementType);
    }
    line += " :)\n";
    xPrintString(line.c_str());
    return 1;
}

bool xIsIndexSortForGeneralArray(const TypeInfo* type) {
    // Syntypes are judged by their base sort, so a restricted Integer is accepted like Integer
    // itself.
    const u32 typeClass = xBaseType(type)->TypeClass;
    switch (typeClass) {
        case xTC_Integer:
        case xTC_Natural:
        case xTC_Character:
        case xTC_Charstring:
        case xTC_IA5String:
        case xTC_NumericString:
        case xTC_PrintableString:
        case xTC_VisibleString:
        case xTC_Pid: return true;
        // The sized integer classes are accepted as one block, which relies on their constants
        // being numbered without a foreign class between the two ends.
        default: return typeClass >= xTC_ShortInt && typeClass <= xTC_UnsignedLongInt;
    }
}
