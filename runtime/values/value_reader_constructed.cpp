// The value reader for the constructed kinds: Object_identifier, enumerations,
// structs, unions and choices, both PowerSet forms, bags, strings, bounded
// strings, arrays (fixed, Carray and ComBuf), general arrays and references.
// Each reads its opening and closing tokens (mostly optional) and reads its
// components, elements and indices back through the reader of their sort.
#include <cstring>
#include <limits>
#include <string>

#include "runtime/input/lexer.h"
#include "runtime/kernel/kernel.h"
#include "runtime/kernel/kernel_events.h"
#include "runtime/values/list_sorts.h"
#include "runtime/values/own_data.h"
#include "runtime/values/predefined.h"
#include "runtime/values/value_detail.h"
#include "runtime/values/value_events.h"
#include "runtime/values/value_reader.h"
#include "runtime/values/value_reader_detail.h"
#include "runtime/values/value_writer.h"

using namespace value_reader_detail;
using value_detail::extraOf;
using value_detail::isBitField;
using value_detail::ScratchValue;
using value_detail::tail;

// ---------------------------------------------------------------------------
// Name lookup.

int xStrNCaseEqual(const char* a, const char* b, size_t n) {
    // Folds the ASCII letters alone and asks no locale, so a byte above 127 equals just itself.
    const auto fold = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        // Folding decides whether two characters are equal, but the sign comes from the raw bytes:
        // "a" (97) against "B" (66) gives 1, although A sorts before B. The lookup below tests the
        // result for 0 and does not use the sign.
        if (fold(ca) != fold(cb)) return ca >= cb ? 1 : -1;
        if (ca == '\0') return 0;  // both texts end here
    }
    return 0;
}

namespace {

// Literals of enumerations and names of choices are looked up Sensitive, component names of the
// named struct form Insensitive.
enum class NameCase { Sensitive, Insensitive };

// The index of the name that the word selects: a name equal to the word
// wherever it stands, else the only name that begins with it.
template <typename NameAt>
int findName(const std::string& word, u32 count, NameAt nameAt, NameCase nameCase) {
    // With the names "redder" and "red", the word "red" first counts "redder" as a beginning, then
    // returns 1 at the exact match. With "red" and "real", the word "re" counts two beginnings and
    // is ambiguous. An empty word begins every name, so a caller that can get one has to sort it
    // out first.
    int found = xNameNotFoundIndex;
    int beginning = 0;
    for (u32 i = 0; i < count; ++i) {
        const char* name = nameAt(i);
        const bool begins = nameCase == NameCase::Insensitive ? xStrNCaseEqual(word.c_str(), name, word.size()) == 0
                                                              : std::strncmp(word.c_str(), name, word.size()) == 0;
        if (!begins) continue;
        // The name agreed with the word over the word's whole length, so it has at least that many
        // characters and this index is its next character or its end. Where two names are equal,
        // the lower index wins.
        if (name[word.size()] == '\0') return static_cast<int>(i);
        ++beginning;
        found = static_cast<int>(i);
    }
    return beginning > 1 ? xNameAmbiguousIndex : found;
}

// Every name followed by a blank, then ": ", as one text.
template <typename NameAt>
void listNames(u32 count, NameAt nameAt) {
    std::string list;
    // The names "red" and "green" come out as "red green : ", which also serves as the prompt for
    // the next try.
    for (u32 i = 0; i < count; ++i) list += std::string(nameAt(i)) + " ";
    say((list + ": ").c_str());
}

// The message of a failed lookup; true when a name was found.
bool reportLookup(int index) {
    // Both failure codes are negative, so the sign alone tells a caller whether the index may be
    // used to address the name table.
    if (index == xNameNotFoundIndex) say("Name was not found\n");
    if (index == xNameAmbiguousIndex) say("Name was ambiguous\n");
    return index >= 0;
}

}  // namespace

int xFindNamePrefix(const char* word, const EnumLiteral* literals, u32 noOfLiterals) {
    return findName(
        word, noOfLiterals, [literals](u32 i) { return literals[i].Name; }, NameCase::Sensitive);
}

namespace {

// Byte address inside a value. The offset is not checked against the size of the sort, so callers
// have to bring one that lies within it.
unsigned char* bytes(void* value, size_t offset) { return static_cast<unsigned char*>(value) + offset; }

// The token kind is tested as well as the text, so a token of another kind does not pass as the
// word. Of the results of xMatchName, 2 alone is accepted here.
bool isWord(MonitorTokenCode token, const std::string& text, const char* word) {
    return token == xTokName && xMatchName(text.c_str(), word) == 2;
}

// Reads a token; at the end of the line the prompt is shown and the next
// token read. false when a pushed text ended there.
bool tokenAfterPrompt(MonitorTokenCode& token, std::string& text, const std::string& prompt) {
    token = next(text);
    // The prompt appears once. If the next line is empty too, its end-of-line token goes back to
    // the caller with true, and the caller decides what to do; readEnum lists its names then.
    if (token != xTokEndOfLine) return true;
    // A pushed text has nobody to answer a prompt, so its end of line counts as the end of the
    // value.
    if (xReadingPushedText()) return false;
    showPrompt(prompt);
    token = next(text);
    return true;
}

// After "?" the rest of the line is dropped.
void dropLineAfterQuestion(MonitorTokenCode token) {
    // An end-of-line token has already used up its line. Skipping after it as well would throw
    // away the line that holds the answer.
    if (token == xTokQuestion) xMonSkipLine();
}

// The result of an element read that returned xPromptEmpty: an empty element
// before a ",", or the end of the input, which fails the read.
bool emptyElement(int read) { return read != xPromptEmpty || peek() == xTokComma; }

// A value of the sort holding the small integer, written in the current notation.
std::string intText(i32 v, const TypeInfo* type) {
    // The writer takes a value laid out as its sort prescribes, so the integer is first stored in
    // a cell of SortSize bytes. Without a text buffer the result is an empty string, and the
    // prompt built from it just lacks the index.
    ScratchValue cell(type->SortSize);
    xWriteSizedInt(type->SortSize, cell.get(), v);
    TextBuffer buffer = xNewTextBuffer(20);
    if (buffer == nullptr) return {};
    xWriteValueText(buffer, cell.get(), type);
    std::string text = xTextOf(buffer);
    xFreeTextBuffer(&buffer);
    return text;
}

// ---------------------------------------------------------------------------
// Object_identifier.

// The closing token of an Object_identifier or an LString: ":)", ".)" or "}".
bool closes(MonitorTokenCode token) { return token == xTokRArray || token == xTokRStruct || token == xTokRBrace; }

int readObjectIdentifier(void* value, const ListTypeInfo& type) {
    // The list starts empty, and IsAssigned is set at the very end. A read that fails halfway
    // therefore leaves the numbers read so far in a list with IsAssigned 0.
    auto* list = static_cast<ListRec*>(value);
    *list = {nullptr, nullptr, 0, 0};
    std::string text;
    MonitorTokenCode token = next(text);
    // The opening token may be missing, but the closing one may not: the loop below ends with
    // success at a closing token and nowhere else.
    if (token != xTokLArray && token != xTokLStruct && token != xTokLBrace) back(token, text);
    for (;;) {
        i32 n = 0;
        const int read = xPromptAssignValue(&xTI_Natural, " (natural) : ", &n);
        // An empty slot before a comma keeps the 0 that n was given, so "{1,,3}" appends 1, 0 and
        // 3. At the end of the input the same result code fails the read instead of appending
        // zeros without end.
        if (read == xPromptFailed || !emptyElement(read)) return 0;
        if (read == xPromptClosed) {
            // xPromptClosed is also returned for "]", which does not close an Object_identifier
            // and is refused here.
            if (!closes(next(text))) return 0;
            break;
        }
        xAppendString(list, &n, &type);
        token = next(text);
        if (closes(token)) break;
        // The token is most often the comma, which the next xPromptAssignValue skips as its one
        // leading comma.
        back(token, text);
    }
    list->IsAssigned = 1;
    return 1;
}

// ---------------------------------------------------------------------------
// Enumerations.

int readEnum(void* value, const EnumTypeInfo& type) {
    const auto nameAt = [&type](u32 i) { return type.Literals[i].Name; };
    std::string text;
    MonitorTokenCode token = xTokError;
    // A false result means a pushed text ended before any name came.
    if (!tokenAfterPrompt(token, text, textf(" (%s) : ", type.Name))) return 0;
    // Runs until something that can be looked up arrives. "?" and an empty line list the names and
    // read again; "-", the end of the input and the end of a pushed text give up.
    for (;;) {
        if (token == xTokMinus) {
            say("Default name not allowed\n");
            return 0;
        }
        if (token == xTokEndOfInput || (token == xTokEndOfLine && xReadingPushedText())) return 0;
        if (token != xTokQuestion && token != xTokEndOfLine) break;
        listNames(type.NoOfLiterals, nameAt);
        dropLineAfterQuestion(token);
        token = next(text);
    }
    const int index = xFindNamePrefix(text.c_str(), type.Literals, type.NoOfLiterals);
    if (!reportLookup(index)) return 0;
    // The stored number is the literal's Value and not its place in the table: a literal at index
    // 1 with Value 5 is stored as 5. The width is that of the sort.
    xWriteSizedInt(type.SortSize, value, static_cast<i32>(type.Literals[index].Value));
    return 1;
}

// ---------------------------------------------------------------------------
// Structs.

// Reads one component into its place (a bit field through its setter).
int readComponent(void* value, const ComponentInfo& c) {
    // A bit field has no address that a reader could write to, so it is read into this local
    // integer and handed to its setter afterwards.
    i32 bitField = 0;
    void* place = isBitField(c) ? static_cast<void*>(&bitField) : bytes(value, static_cast<size_t>(c.Offset));
    const std::string prompt = textf(" %s (%s) : ", c.Name, c.Type->Name);
    const int read = xPromptAssignValue(c.Type, prompt.c_str(), place);
    // An empty slot or a closing token returns here, before the presence flag is touched, so an
    // optional component that was not given stays marked absent.
    if (read != xPromptRead) return read;
    if (isBitField(c)) {
        const auto* access = static_cast<const BitFieldAccess*>(c.Extra);
        if (access != nullptr && access->Set != nullptr) access->Set(value, bitField);
    } else if (const ComponentExtra* extra = extraOf(c); extra != nullptr && extra->PresentOffset != 0) {
        // A PresentOffset of 0 means that the component has no presence flag. Otherwise the flag
        // is an i32 at that offset in the struct, and it is set after the component has been read
        // in full.
        store<i32>(bytes(value, extra->PresentOffset), 1);
    }
    return xPromptRead;
}

// A component that has a default gets it (its old contents freed).
void assignDefault(void* value, const ComponentInfo& c) {
    const ComponentExtra* extra = extraOf(c);
    // Components without a default are left untouched, so they keep what the struct held before
    // the read.
    if (extra == nullptr || extra->DefaultValue == nullptr) return;
    // The old contents are released by this assignment, so the component must hold a proper value
    // of its sort, or zeros, before the struct is read.
    xAssignValue(bytes(value, static_cast<size_t>(c.Offset)), const_cast<void*>(extra->DefaultValue),
                 xAF_DeepCopy | xAF_MarkHeld | xAF_FreeOld, c.Type);
}

// The positional form: every component in order; an empty slot, a closing
// token or the end of the input leaves a component unread (with its default).
int readStructSdl(void* value, const StructTypeInfo& type) {
    // The loop does not stop at a closing token. The token stays unread, so each remaining
    // component gets xPromptClosed at once, and passing through the loop is what gives it its
    // default.
    for (u32 i = 0; i < type.NoOfComponents; ++i) {
        const ComponentInfo& c = type.Components[i];
        assignDefault(value, c);
        // xPromptAssignValue skips one leading comma, which from the second component on is the
        // separator. The first has none before it: in "(. , 5 .)" it would swallow the comma and
        // take the 5. Skipping it here leaves the comma for the second component, which then reads
        // 5.
        if (i == 0 && peek() == xTokComma) continue;
        if (readComponent(value, c) == xPromptFailed) return 0;
    }
    std::string text;
    const MonitorTokenCode token = next(text);
    // The closing token is optional in this form; anything else is left for whoever reads next.
    if (token != xTokRStruct) back(token, text);
    return 1;
}

// The named form: components in any order, names case-insensitive.
// Components not named keep their contents; those with a default get it.
int readStructAsn1(void* value, const StructTypeInfo& type) {
    const auto nameAt = [&type](u32 i) { return type.Components[i].Name; };
    // The defaults go in before any name is read, since it is not known yet which components the
    // text will mention. A component that is named then overwrites its default.
    for (u32 i = 0; i < type.NoOfComponents; ++i) assignDefault(value, type.Components[i]);
    std::string text;
    MonitorTokenCode token = next(text);
    // An empty rest of the line is answered with a short prompt once. Later empty lines inside the
    // loop list the component names instead.
    if (token == xTokEndOfLine) {
        if (xReadingPushedText()) return 0;
        showPrompt("Component : ");
    } else {
        back(token, text);
    }
    for (;;) {
        token = next(text);
        // Commas are passed over wherever a name may stand, so doubled or trailing ones do no
        // harm.
        if (token == xTokComma) continue;
        if (token == xTokMinus) {
            say("Default name not allowed\n");
            return 0;
        }
        // This is the one successful way out, so the named form has to end with "}" even when its
        // "{" was left out.
        if (token == xTokRBrace) return 1;
        if (token == xTokEndOfInput || (token == xTokEndOfLine && xReadingPushedText())) return 0;
        if (token == xTokQuestion || token == xTokEndOfLine) {
            listNames(type.NoOfComponents, nameAt);
            dropLineAfterQuestion(token);
            continue;
        }
        const int index = findName(text, type.NoOfComponents, nameAt, NameCase::Insensitive);
        if (!reportLookup(index)) return 0;
        // Stricter than the positional form: once a component is named, a value has to follow, so
        // "}" straight after a name fails the read. A component named twice is read twice, and the
        // later value stays.
        if (readComponent(value, type.Components[index]) != xPromptRead) return 0;
    }
}

int readStruct(void* value, const StructTypeInfo& type) {
    // The flags are cleared before either form is read, so afterwards they tell which optional
    // components this text gave and nothing of the earlier contents.
    for (u32 i = 0; i < type.NoOfComponents; ++i) {
        const ComponentExtra* extra = extraOf(type.Components[i]);
        if (extra != nullptr && extra->PresentOffset != 0) store<i32>(bytes(value, extra->PresentOffset), 0);
    }
    std::string text;
    const MonitorTokenCode token = next(text);
    if (token == xTokLStruct) return readStructSdl(value, type);
    if (token == xTokLBrace) return readStructAsn1(value, type);
    back(token, text);
    // Without an opening token the text does not show its form, so the notation set for the writer
    // decides.
    return WriterModes.Asn1Notation ? readStructAsn1(value, type) : readStructSdl(value, type);
}

// ---------------------------------------------------------------------------
// Unions and choices.

// The component after its tag or name, after an optional ":" or ",".
int readUnionComponent(void* value, const UnionTypeInfo& type, u32 tag) {
    std::string text;
    const MonitorTokenCode token = next(text);
    // The separator may be missing altogether, so "name : 5", "name , 5" and "name 5" are read
    // alike.
    if (token != xTokColon && token != xTokComma) back(token, text);
    const UnionComponent& c = type.Components[tag];
    const std::string prompt = textf(" %s (%s) : ", c.Name, c.Type->Name);
    // Just a failed read counts as an error. An empty slot or a closing token leaves the data area
    // as it was and still succeeds.
    return xPromptAssignValue(c.Type, prompt.c_str(), bytes(value, type.DataOffset)) == xPromptFailed ? 0 : 1;
}

// The tag lies at the start of the value and is read in place by its own sort, then the component
// that it selects. The tag is therefore already changed when the component fails, unlike in
// readChoice.
int readUnion(void* value, const UnionTypeInfo& type) {
    std::string text;
    MonitorTokenCode token = next(text);
    const bool opened = token == xTokLStruct || token == xTokLBrace;
    if (!opened) back(token, text);
    const std::string prompt = textf("Present (%s)", type.TagType->Name);
    if (xPromptAssignValue(type.TagType, prompt.c_str(), value) == xPromptFailed) return 0;
    const i32 tag = xReadSizedInt(type.TagSize, value);
    // The sort of the tag can have values for which there is no component, and the tag indexes the
    // table next. With two components, the tags 0 and 1 pass and 2 is refused. If no tag was
    // given, the one that the value already held is tested and used.
    if (tag < 0 || static_cast<u32>(tag) >= type.NoOfComponents) {
        say("Error: tag value out of range!\n");
        return 0;
    }
    if (!readUnionComponent(value, type, static_cast<u32>(tag))) return 0;
    // A closing token is taken just when this value had an opening one; otherwise it belongs to
    // the value around it.
    if (opened) {
        token = next(text);
        if (token != xTokRStruct && token != xTokRBrace) back(token, text);
    }
    return 1;
}

// Reads "name : value". The name is looked up among the components, the component is read into the
// data area, and the tag is written last, so a component that fails leaves the old tag in place.
int readChoice(void* value, const UnionTypeInfo& type) {
    const auto nameAt = [&type](u32 i) { return type.Components[i].Name; };
    const std::string present = textf("Present (%spresent) : ", type.Name);
    std::string text;
    MonitorTokenCode token = next(text);
    // One leading comma is passed, as it may still stand between this value and the one before.
    if (token == xTokComma) token = next(text);
    if (token == xTokEndOfInput) return 0;
    if (token == xTokEndOfLine) {
        if (xReadingPushedText()) return 0;
        showPrompt(present);
        token = next(text);
    }
    // The first "?" repeats the prompt; an empty line after it brings the list of names in the
    // loop below. A "?" gets to that second loop just after such an empty line.
    while (token == xTokQuestion) {
        say(present.c_str());
        xMonSkipLine();
        token = next(text);
    }
    while (token == xTokEndOfLine || token == xTokQuestion) {
        if (token == xTokEndOfLine && xReadingPushedText()) return 0;
        // While a command file is being read the list is not printed, but reading goes on with the
        // next line.
        if (!xCommandLineSource.ReadingCommandFile()) listNames(type.NoOfComponents, nameAt);
        dropLineAfterQuestion(token);
        token = next(text);
    }
    if (token == xTokEndOfInput) return 0;
    // An empty text begins every name and would select the component of a choice that has a single
    // one, so it is reported as not found.
    const int index =
        text.empty() ? xNameNotFoundIndex : findName(text, type.NoOfComponents, nameAt, NameCase::Sensitive);
    if (!reportLookup(index)) return 0;
    if (!readUnionComponent(value, type, static_cast<u32>(index))) return 0;
    // For a choice the tag is the index of the component itself, whereas an enumeration stores the
    // Value of its literal.
    xWriteSizedInt(type.TagSize, value, index);
    return 1;
}

// ---------------------------------------------------------------------------
// PowerSets, bags and strings.

int readBitPowerSet(void* value, const PowerSetTypeInfo& type) {
    const TypeInfo* element = xBaseType(type.ElementType);
    // The set has one bit for each possible member, and clearing the words makes it empty. Members
    // are added as they are read, so a later failure leaves the ones before it in the set.
    std::memset(value, 0, value_detail::powerSetWords(type) * sizeof(u32));
    std::string text;
    MonitorTokenCode token = next(text);
    if (token != xTokLBracket) back(token, text);
    for (;;) {
        token = next(text);
        // "]" is required, though "[" is not: the end of the input before it fails the read.
        if (token == xTokRBracket) return 1;
        if (token == xTokEndOfInput) return 0;
        if (token != xTokComma) back(token, text);
        ScratchValue member(element->SortSize);
        if (!xReadValue(member.get(), element)) return 0;
        // The subtraction is done in 64 bits, since a large member less a negative Low would not
        // fit in 32. With Low 10 and Length 5, the member 12 gives bit 2; 9 gives -1 and 15 gives
        // 5, and both are refused below.
        const int64_t bit = int64_t{xReadSizedInt(element->SortSize, member.get())} - type.Low;
        if (bit < 0) {
            say("Powerset value smaller than minimum.\n");
            return 0;
        }
        if (bit >= type.Length) {
            say("Powerset value too large.\n");
            return 0;
        }
        // The function takes the member and not its bit number, so Low is added back.
        xInclPowersetInPlace(static_cast<i32>(bit + type.Low), value, &type);
    }
}

// Reads one element of a list into the item, zeroed first; false (the item
// freed) when the read failed or the input ended.
bool readElement(void* item, const TypeInfo* element, const std::string& prompt, int& read) {
    // The same item serves for one element after another and still has the bytes of the last one,
    // which was freed. Zeroing it keeps stale pointers out of the read and gives an empty slot a
    // zero value.
    std::memset(item, 0, element->SortSize);
    read = xPromptAssignValue(element, prompt.c_str(), item);
    if (read != xPromptFailed && emptyElement(read)) return true;
    // A failed read may have filled part of the item, so that part is released here. After a true
    // result, the caller frees the item once it is in the list.
    xFreeValue(item, element);
    return false;
}

// The end token of a String for its opening token (pushed back when it opens nothing).
MonitorTokenCode stringEnd(MonitorTokenCode opening) {
    switch (opening) {
        case xTokLBrace: return xTokRBrace;
        case xTokLArray: return xTokRArray;
        // Covers "(." and also a String without an opening token, which has to end with ".)".
        default: return xTokRStruct;
    }
}

// A PowerSet (list form) or a String: elements until the end token.
int readList(void* value, const ListTypeInfo& type) {
    // Both list forms share this loop and differ in their brackets and in how an element enters
    // the list. As in the other list readers, IsAssigned stays 0 until the closing token has been
    // seen.
    auto* list = static_cast<ListRec*>(value);
    *list = {nullptr, nullptr, 0, 0};
    const bool set = type.TypeClass == xTC_GPowerSet;
    std::string text;
    MonitorTokenCode token = next(text);
    MonitorTokenCode end = xTokRBracket;
    if (set) {
        if (token != xTokLBracket) back(token, text);
    } else {
        end = stringEnd(token);
        if (token != xTokLBrace && token != xTokLStruct && token != xTokLArray) back(token, text);
    }
    const std::string prompt = textf(" (%s) : ", type.Name);
    const TypeInfo* element = type.ElementType;
    ScratchValue item(element->SortSize);
    for (;;) {
        int read = xPromptFailed;
        if (!readElement(item.get(), element, prompt, read)) return 0;
        if (read == xPromptClosed) {
            // The end token has to match the opening one. In "(. 1, 2 :)" the ":)" after 2 is not
            // the expected ".)", so it is pushed back, the next element read reports it as
            // closing, and the message follows.
            if (next(text) == end) break;
            say("Wrong end token\n");
            return 0;
        }
        if (set) {
            xInclGPowersetInPlace(item.get(), list, &type);
        } else {
            xAppendString(list, item.get(), &type);
        }
        // The item is freed as soon as it has been added, so this relies on both calls having put
        // a copy into the list.
        xFreeValue(item.get(), element);
        token = next(text);
        if (token == end) break;
        back(token, text);
    }
    list->IsAssigned = 1;
    return 1;
}

// Either bracket ends a Bag whatever opened it; the pairing that readList insists on is not
// checked.
bool closesBag(MonitorTokenCode token) { return token == xTokRBracket || token == xTokRBrace; }

// After an element of a Bag, ":" and a count of 1 or more adds it count - 1
// more times; the token after it is returned. xTokError after a bad count.
MonitorTokenCode readBagCount(void* item, ListRec* bag, const ListTypeInfo& type, std::string& text) {
    // The item has already been included once when this runs, which is why everything below works
    // with count - 1. With "7 : 3" in an empty bag, the include brings one 7 and this adds two.
    MonitorTokenCode token = next(text);
    if (token != xTokColon) return token;
    token = next(text);
    const std::optional<int64_t> count = token == xTokName ? scanInteger(text, false) : std::nullopt;
    // Length is an i32 and must not overflow, so the room left is worked out in 64 bits. With
    // Length 1 the largest count accepted is 2147483647, which brings Length exactly to the limit.
    if (!count || *count < 1 || *count - 1 > std::numeric_limits<i32>::max() - int64_t{bag->Length}) {
        say("Illegal syntax for number of items");
        return xTokError;
    }
    if (*count > 1) {
        // The element is found again by its value, which may be one that was in the bag before.
        // Its Count and the Length of the bag have to grow by the same amount.
        ListElement* element = xFindGPowerset(item, bag, &type);
        value_detail::bagElement(element)->Count += static_cast<i32>(*count - 1);
        bag->Length += static_cast<i32>(*count - 1);
    }
    return next(text);
}

// Each turn includes one element, reads its optional count and frees the item. A missing opening
// token is accepted, a missing closing one is not.
int readBag(void* value, const ListTypeInfo& type) {
    auto* bag = static_cast<ListRec*>(value);
    *bag = {nullptr, nullptr, 0, 0};
    std::string text;
    MonitorTokenCode token = next(text);
    if (token != xTokLBracket && token != xTokLBrace) back(token, text);
    const std::string prompt = textf(" (%s) : ", type.Name);
    const TypeInfo* element = type.ElementType;
    ScratchValue item(element->SortSize);
    for (;;) {
        int read = xPromptFailed;
        if (!readElement(item.get(), element, prompt, read)) return 0;
        if (read == xPromptClosed) {
            if (!closesBag(next(text))) return 0;
            break;
        }
        xInclGPowersetInPlace(item.get(), bag, &type);
        // The count has to be read before the item is freed, because readBagCount searches the bag
        // with it.
        token = readBagCount(item.get(), bag, type, text);
        xFreeValue(item.get(), element);
        if (token == xTokError) return 0;
        if (closesBag(token)) break;
        back(token, text);
    }
    bag->IsAssigned = 1;
    return 1;
}

// The elements lie inside the value itself and are read straight into their places. Length is
// written at the end, so a failed read keeps the old length although elements may have changed.
int readLString(void* value, const LStringTypeInfo& type) {
    std::string text;
    MonitorTokenCode token = next(text);
    if (token != xTokLArray && token != xTokLStruct && token != xTokLBrace) back(token, text);
    const TypeInfo* element = type.ElementType;
    const std::string prompt = textf(" (%s) : ", element->Name);
    i32 count = 0;
    // Once MaxLength elements have been read, the loop ends without asking for a closing token,
    // and any further token stays unread.
    while (static_cast<u32>(count) < type.MaxLength) {
        // With DataOffset 4 and elements of 2 bytes, the element with count 3 lies at offset 10.
        void* place = bytes(value, type.DataOffset + size_t{element->SortSize} * static_cast<size_t>(count));
        std::memset(place, 0, element->SortSize);
        const int read = xPromptAssignValue(element, prompt.c_str(), place);
        if (read == xPromptFailed) return 0;
        if (read == xPromptClosed) {
            if (!closes(next(text))) return 0;
            break;
        }
        // An empty slot counts too and leaves a zeroed element: "(: 1, , 3 :)" has length 3.
        ++count;
        token = next(text);
        if (closes(token)) break;
        back(token, text);
    }
    static_cast<LStringRec*>(value)->Length = count;
    return 1;
}

// ---------------------------------------------------------------------------
// Arrays.

void* arrayElement(void* elements, const ArrayTypeInfo& type, i32 index) {
    // The index is one of the index sort and not a position. With Low -2 and elements of 4 bytes,
    // index 1 is the fourth element, at offset 12. Callers have to keep the index within the
    // array.
    return bytes(elements, size_t{type.ElementType->SortSize} * static_cast<size_t>(int64_t{index} - type.Low));
}

// Low plus Length is formed in 64 bits, as it may pass the largest i32. Low 5 and Length 3 admit
// 5, 6 and 7.
bool inArray(int64_t index, const ArrayTypeInfo& type) {
    return index >= type.Low && index < int64_t{type.Low} + type.Length;
}

// The value of an entry of the others form, after an optional ":".
int readOthersEntryValue(void* elements, const ArrayTypeInfo& type, i32 index, bool first) {
    std::string text;
    MonitorTokenCode token = next(text);
    if (token == xTokColon) token = next(text);
    if (token == xTokEndOfLine || token == xTokQuestion) {
        dropLineAfterQuestion(token);
        // The flag first changes the wording of the prompt and nothing else. The token is not
        // pushed back here: it stood for the missing value, which the reader now takes from the
        // next input.
        showPrompt(textf(first ? "Others component (%s) : " : "Component (%s) : ", type.ElementType->Name));
    } else {
        back(token, text);
    }
    return xReadValue(arrayElement(elements, type, index), type.ElementType);
}

// (: (others: v), (i: v) ... :) — every element gets the others value, then
// the indexed ones their own.
int readArrayOthers(void* elements, const ArrayTypeInfo& type) {
    // The others value is read into the first element, and an array without elements has no place
    // for it.
    if (type.Length == 0) return 0;
    // For an array from 1 to 4, "(: (others: 0), (3: 7) :)" puts 0 into element 1, copies it to 2,
    // 3 and 4, then reads 7 into element 3.
    if (!readOthersEntryValue(elements, type, type.Low, true)) return 0;
    for (u32 i = 1; i < type.Length; ++i) {
        // The source is the first element, which the loop leaves alone by starting at 1. Copying
        // gives each element contents of its own, so a later entry can replace one without
        // touching the rest.
        xAssignValue(arrayElement(elements, type, static_cast<i32>(int64_t{type.Low} + i)), elements,
                     xAF_CopyHeld | xAF_MarkHeld | xAF_FreeOld, type.ElementType);
    }
    std::string text;
    MonitorTokenCode token = next(text);
    if (token != xTokRParen) back(token, text);
    const TypeInfo* indexType = xBaseType(type.IndexType);
    for (;;) {
        token = next(text);
        if (token == xTokComma) token = next(text);
        // The comma and the parentheses around an entry are optional, so "3: 7" is read like "(3:
        // 7)".
        if (token == xTokLParen) token = next(text);
        if (token == xTokEndOfLine || token == xTokQuestion) {
            dropLineAfterQuestion(token);
            showPrompt("Index (Integer) : ");
            token = next(text);
        }
        if (token == xTokRArray || token == xTokRBrace) return 1;
        if (token == xTokEndOfInput) return 0;
        back(token, text);
        // The index is read by its base sort, and the bounds of the array are then checked here
        // with a message of their own.
        ScratchValue index(indexType->SortSize);
        if (!xReadValue(index.get(), indexType)) {
            say("Illegal index value\n");
            return 0;
        }
        const i32 i = xReadSizedInt(indexType->SortSize, index.get());
        if (!inArray(i, type)) {
            say("Array index out of range\n");
            return 0;
        }
        // The element already holds its copy of the others value and is read over in place. When
        // an index is given twice, the later entry stays.
        if (!readOthersEntryValue(elements, type, i, false)) return 0;
        token = next(text);
        if (token != xTokRParen) back(token, text);
    }
}

// (: v, v, ... :) — an early closing token sets the rest to zero.
int readArrayPositional(void* elements, const ArrayTypeInfo& type, MonitorTokenCode token, std::string& text) {
    const u32 size = type.ElementType->SortSize;
    for (u32 k = 0; k < type.Length; ++k) {
        const i32 index = static_cast<i32>(int64_t{type.Low} + k);
        // The caller had to read one token to tell the two array forms apart and passes it in, so
        // the first turn must not read another.
        if (k > 0) token = next(text);
        if (token == xTokComma) token = next(text);
        if (token == xTokEndOfLine) {
            showPrompt(" Index=" + intText(index, type.IndexType) + " : ");
            token = next(text);
        }
        if (token == xTokRArray || token == xTokRBrace) {
            say("Rest of array is set to NULL\n");
            // A closing token before element k clears everything from k on. With 5 elements of 4
            // bytes, "(: 1, 2 :)" stops at k = 2 and zeroes 12 bytes.
            std::memset(arrayElement(elements, type, index), 0, size_t{size} * (type.Length - k));
            return 1;
        }
        // The token was read just to look for a comma or an end. It begins the element's value, so
        // it goes back before the reader of the element sort starts.
        back(token, text);
        if (!xReadValue(arrayElement(elements, type, index), type.ElementType)) return 0;
    }
    token = next(text);
    // After the last element the closing token may be missing, and what stands there instead is
    // left unread.
    if (token != xTokRArray && token != xTokRBrace) back(token, text);
    return 1;
}

// Tells the two forms apart by the word "others", with or without "(" before it. The argument is
// the address of the first element, so the same code serves arrays stored in the value and the
// block of a ComBuf.
int readArray(void* elements, const ArrayTypeInfo& type) {
    std::string text;
    MonitorTokenCode token = next(text);
    if (token == xTokLArray || token == xTokLBrace) token = next(text);
    if (token == xTokLParen) {
        std::string after;
        const MonitorTokenCode word = next(after);
        if (isWord(word, after, "others")) {
            token = word;
            text = after;
        } else {
            // The "(" may also begin an ordinary element. The word goes back first and the "("
            // later, in readArrayPositional, so the lexer has to return pushed-back tokens last
            // in, first out.
            back(word, after);
        }
    }
    if (isWord(token, text, "others")) return readArrayOthers(elements, type);
    return readArrayPositional(elements, type, token, text);
}

// The value is a pointer to a block whose elements start at xComBufDataOffset. NULL gives an empty
// pointer; anything else is read as an array into the block.
int readComBuf(void* value, const ArrayTypeInfo& type) {
    std::string text;
    const MonitorTokenCode token = next(text);
    if (token == xTokNull) {
        store<void*>(value, nullptr);
        return 1;
    }
    back(token, text);
    auto* block = load<unsigned char*>(value);
    // A block that the value already has is read over in place. A new one is stored in the value
    // before its elements are read, so the value refers to it even when they fail.
    if (block == nullptr) {
        block =
            static_cast<unsigned char*>(xAlloc(xComBufDataOffset + size_t{type.ElementType->SortSize} * type.Length));
        store<i32>(block, 1);
        store(value, block);
    }
    return readArray(block + xComBufDataOffset, type);
}

// The value of a general array entry after an optional ":"; 0 after its message.
int readGArrayComponent(void* component, const GArrayTypeInfo& type, bool first) {
    std::string text;
    const MonitorTokenCode token = next(text);
    if (token != xTokColon) back(token, text);
    const TypeInfo* valueType = type.ValueType;
    // The component cell is shared by all entries of one array. Zeroing it gives an empty slot a
    // zero value and lets the callers free the cell whether or not the read succeeded.
    std::memset(component, 0, valueType->SortSize);
    const std::string prompt = textf(first ? " Others component (%s) : " : " Component (%s) : ", valueType->Name);
    const int read = xPromptAssignValue(valueType, prompt.c_str(), component);
    if (read == xPromptFailed) {
        say("Illegal component value\n");
        return 0;
    }
    // An empty slot is accepted before a comma; at the end of the input it fails without a further
    // message.
    return emptyElement(read) ? 1 : 0;
}

// The first entry: (others: v).
int readGArrayOthers(void* value, const GArrayTypeInfo& type, void* component) {
    std::string text;
    MonitorTokenCode token = next(text);
    if (token == xTokLParen) token = next(text);
    // When the line is used up, the prompt supplies the word, so the others value itself is
    // expected next.
    if (token == xTokEndOfLine || token == xTokQuestion) {
        dropLineAfterQuestion(token);
        showPrompt(" others");
    } else if (!isWord(token, text, "others")) {
        say("others expected\n");
        return 0;
    }
    if (!readGArrayComponent(component, type, true)) return 0;
    // Texts and references are handed over as the pointer that the cell holds, other sorts as the
    // address of the cell.
    const bool byValue = xIsTextOrRefSort(type.ValueType) != 0;
    xFillArray(value, &type, byValue ? xValueArg(load<void*>(component)) : xValueArg(component));
    // Assigning the array to itself gives it copies of its own, as the caller frees the component
    // cell next. The old contents must not be freed here, because target and source are the same
    // record.
    xAssignValue(value, value, xAF_CopyHeld | xAF_MarkHeld, &type);
    return 1;
}

// After an entry of a general array: ")" and "," are passed; true when a
// closing token ends the value.
bool endOfGArrayEntry() {
    std::string text;
    MonitorTokenCode token = next(text);
    // At most one ")" and one "," are taken, in that order. Any other token goes back and begins
    // the next entry.
    if (token == xTokRParen) token = next(text);
    if (token == xTokComma) token = next(text);
    if (token == xTokRArray || token == xTokRBrace) return true;
    back(token, text);
    return false;
}

// One entry (i: v) after the others value; 0 at a failure.
int readGArrayEntry(void* value, const GArrayTypeInfo& type, void* index, void* component) {
    const TypeInfo* indexType = type.IndexType;
    std::memset(index, 0, indexType->SortSize);
    if (!xReadValue(index, indexType)) {
        // The index may be partly filled after a failure. The component cell has not been used in
        // this entry yet, so the index alone is freed.
        xFreeValue(index, indexType);
        say("Illegal index value\n");
        return 0;
    }
    const int read = readGArrayComponent(component, type, false);
    if (read) {
        // xModifyGArray gives the place that belongs to the index, and the component is copied
        // into it. Index and component are then freed below on success and failure alike.
        xAssignValue(xModifyGArray(value, index, &type), component, xAF_CopyHeld | xAF_MarkHeld | xAF_FreeOld,
                     type.ValueType);
    }
    xFreeValue(index, indexType);
    xFreeValue(component, type.ValueType);
    return read;
}

// The entries after the others value, up to the closing token.
int readGArrayEntries(void* value, const GArrayTypeInfo& type, void* component) {
    const TypeInfo* indexType = type.IndexType;
    ScratchValue index(indexType->SortSize);
    std::string text;
    for (;;) {
        MonitorTokenCode token = next(text);
        if (token == xTokLParen) token = next(text);
        // Asked once for each entry; an empty line after the prompt is passed on to the reader of
        // the index.
        if (token == xTokEndOfLine || token == xTokQuestion) {
            dropLineAfterQuestion(token);
            showPrompt(textf(" Index (%s) : ", indexType->Name));
            token = next(text);
        }
        if (token == xTokRArray || token == xTokRBrace) return 1;
        if (token == xTokEndOfInput) return 0;
        back(token, text);
        if (!readGArrayEntry(value, type, index.get(), component)) return 0;
        if (endOfGArrayEntry()) return 1;
    }
}

// The others value has to come first and fills the array, then the entries replace single
// components. One component cell is lent to both steps and freed after each use.
int readGArray(void* value, const GArrayTypeInfo& type) {
    std::string text;
    const MonitorTokenCode token = next(text);
    if (token != xTokLArray && token != xTokLBrace) back(token, text);
    ScratchValue component(type.ValueType->SortSize);
    const bool others = readGArrayOthers(value, type, component.get()) != 0;
    xFreeValue(component.get(), type.ValueType);
    if (!others) return 0;
    // The order matters: endOfGArrayEntry takes the separator or closing token after the others
    // value, and the entries are read just when no closing token was there.
    if (!endOfGArrayEntry() && !readGArrayEntries(value, type, component.get())) return 0;
    static_cast<GArrayRec*>(value)->IsAssigned = 1;
    return 1;
}

// ---------------------------------------------------------------------------
// References.

// 1 when a variable of the unit (or its super types) of the target's sort
// lies in the record at the address.
bool variableAt(SymbolNode* unit, const void* record, const void* address, const TypeInfo* target) {
    for (; unit != nullptr; unit = xSuperTypeOf(unit)) {
        for (SymbolNode* child = unit->FirstChild; child != nullptr; child = child->NextSibling) {
            if (child->Kind != xVariableEC && child->Kind != xFormalParEC) continue;
            const auto* variable = static_cast<const VariableNode*>(child);
            if ((variable->Flags & xVarByAddress) != 0 || variable->TypeInfo == nullptr) continue;
            // Base sorts are compared, so a variable declared with a sort derived from the
            // target's still matches. The address has to be the very start of the variable; one
            // pointing at a component inside it is found only if the sorts and offsets agree.
            if (xBaseType(variable->TypeInfo) == target &&
                static_cast<const unsigned char*>(record) + variable->Offset == address) {
                return true;
            }
        }
    }
    return false;
}

// Follows the chain of callers from the innermost procedure outwards. Each frame is itself the
// record that holds the variables described by its own node.
bool variableInFrames(ProcedureInstance* frame, const void* address, const TypeInfo* target) {
    for (; frame != nullptr; frame = frame->Caller) {
        if (variableAt(frame->Node, frame, address, target)) return true;
    }
    return false;
}

// Covers the places where an instance can have variables: its own record, its active procedures,
// its services and the active procedures of those. The first hit ends the search.
bool variableOfInstance(ProcessInstance* instance, const void* address, const TypeInfo* target) {
    if (variableAt(instance->Node, instance, address, target)) return true;
    if (variableInFrames(instance->ProcedureStack, address, target)) return true;
    for (ServiceInstance* service = instance->Services; service != nullptr; service = service->Next) {
        if (variableAt(service->ServiceNode, service, address, target)) return true;
        if (variableInFrames(service->ProcedureStack, address, target)) return true;
    }
    return false;
}

// 1 when a variable of the target's sort of a live instance below the unit
// lies at the address.
bool liveVariableAt(SymbolNode* unit, const void* address, const TypeInfo* target) {
    for (SymbolNode* child = unit->FirstChild; child != nullptr; child = child->NextSibling) {
        if (child->Kind == xProcessEC) {
            auto* process = static_cast<ProcessNode*>(child);
            for (ProcessInstance* i = process->ActiveListHead != nullptr ? *process->ActiveListHead : nullptr;
                 i != nullptr; i = i->NextAlive) {
                if (variableOfInstance(i, address, target)) return true;
            }
        }
        // Descends into every child, processes included, so instances at any depth below the unit
        // are reached.
        if (liveVariableAt(child, address, target)) return true;
    }
    return false;
}

// Reduces the target type to its base sort, so that references to derived sorts can be compared by
// pointer.
const TypeInfo* targetSort(const RefTypeInfo& type) { return xBaseType(type.TargetType); }

// A registered Own target of the same target sort.
bool isOwnTargetOf(const void* address, const TypeInfo* target) {
    const OwnRec* rec = xFindOwnRecord(address);
    // The record keeps the type of the Own value and not that of its target, so the target sort is
    // worked out from it.
    return rec != nullptr && targetSort(tail<RefTypeInfo>(xBaseType(rec->Type))) == target;
}

// An Own value takes the target: registered for it, or, when another Own value
// owns the target already, a deep copy of it, so that no target has two owners.
void ownTarget(void* value, void* target, const RefTypeInfo& type) {
    // A target that nobody owns yet is registered and stored as it is; otherwise the value gets a
    // new target, and the address it holds afterwards differs from the one that was read.
    if (!xIsOwnObject(target)) {
        xOwnListAdd(target, &type);
        store(value, target);
        return;
    }
    const TypeInfo* targetType = type.TargetType;
    const xValueArg source = xIsTextOrRefSort(targetType) ? xValueArg(load<void*>(target)) : xValueArg(target);
    store(value, xCopyToOwn(source, &type));
}

// Stores a reference read as an address when the address names live data of
// the target's sort (or is NULL, or what the value already holds).
int acceptAddress(void* value, void* address, const RefTypeInfo& type) {
    const TypeInfo* target = targetSort(type);
    // NULL and the present address need no search, and an Own value given its own address back is
    // not registered or copied again.
    if (address == nullptr || address == load<void*>(value)) {
        store(value, address);
        return 1;
    }
    const ReadRef* made = findReadRef(address);
    const bool madeHere = made != nullptr && made->Type == target;
    if (type.TypeClass == xTC_Own) {
        // For an Own value the variables of live instances are not searched, since their storage
        // belongs to the instance. Targets made by "new" in this text and targets already owned
        // are the two kinds accepted.
        if (!madeHere && !isOwnTargetOf(address, target)) {
            refuseAddress(type.TargetType);
            return 0;
        }
        ownTarget(value, address, type);
        return 1;
    }
    // Ordered from the cheap lookups to the walk over all live instances, which runs just when the
    // first two find nothing.
    if (!madeHere && !isOwnTargetOf(address, target) && !liveVariableAt(&xSymbolTableRoot, address, target)) {
        refuseAddress(type.TargetType);
        return 0;
    }
    store(value, address);
    return 1;
}

// A new target read from the text ("new ( v )", or the value alone with
// RefNoNew); the "(" has been passed.
int readNewTarget(void* value, const RefTypeInfo& type) {
    const TypeInfo* targetType = type.TargetType;
    // A sort of size 0 still gets one byte, so that the target has an address.
    void* target = xAlloc(targetType->SortSize > 0 ? targetType->SortSize : 1);
    // Listed before its value is read, so an outer target comes ahead of those made inside it in
    // the numbering of "old n", and its own text can already refer to it.
    addReadRef(target, targetType);
    if (!xReadValue(target, targetType)) {
        say("Illegal value\n");
        // The entry has to leave the list before the memory is released, or a later "old n" or
        // address check could find a target that is gone. Contents are freed before the block that
        // holds them.
        dropReadRef(target);
        xFreeValue(target, targetType);
        xFree(&target);
        return 0;
    }
    store(value, target);
    // Registered as owned after the value was read, so the failure path above has no ownership to
    // undo.
    if (type.TypeClass == xTC_Own) xOwnListAdd(target, &type);
    std::string text;
    const MonitorTokenCode token = next(text);
    if (token != xTokRParen) back(token, text);
    return 1;
}

// Takes one "(" if it is there, which makes the parentheses after "new" and "old" optional.
void skipOpeningParen() {
    std::string text;
    const MonitorTokenCode token = next(text);
    if (token != xTokLParen) back(token, text);
}

// "old n": the n-th target made by "new" in the text read so far.
int readOldTarget(void* value, const RefTypeInfo& type) {
    skipOpeningParen();
    i32 n = 0;
    const ReadRef* ref = xReadValue(&n, &xTI_Integer) ? readRef(n) : nullptr;
    // Besides the number, the sort has to fit: a target made for one sort cannot be picked up by a
    // reference to another.
    if (ref == nullptr || ref->Type != targetSort(type)) {
        say("Illegal value\n");
        return 0;
    }
    if (type.TypeClass == xTC_Own) {
        // The listed target may have an owner already, in which case ownTarget stores a copy. A
        // plain reference shares the target instead.
        ownTarget(value, ref->Target, type);
    } else {
        store(value, ref->Target);
    }
    std::string text;
    const MonitorTokenCode token = next(text);
    if (token != xTokRParen) back(token, text);
    return 1;
}

// The forms are tried in a fixed order: "new", "old", "Ref" while a state file is restored, NULL,
// then either a bare target value or an address, as RefNoNew says. The words are matched in the
// three spellings shown; "nEw" would go on to be tried as an address or a value.
int readReference(void* value, const RefTypeInfo& type) {
    std::string text;
    const MonitorTokenCode token = next(text);
    if (token == xTokName && (text == "new" || text == "New" || text == "NEW")) {
        skipOpeningParen();
        return readNewTarget(value, type);
    }
    if (token == xTokName && (text == "old" || text == "Old" || text == "OLD")) return readOldTarget(value, type);
    if (token == xTokName && text == "Ref" && (RestoringStateFile != 0)) {
        store(value, xValueEvents.ReadEntityAddress(text));
        return 1;
    }
    if (token == xTokNull) {
        store<void*>(value, nullptr);
        return 1;
    }
    // In this mode whatever is left is taken as the value of a new target, so the address forms
    // below are not reached.
    if (WriterModes.RefNoNew) {
        if (token != xTokLParen) back(token, text);
        return readNewTarget(value, type);
    }
    if (token == xTokName) {
        const std::optional<uintptr_t> address = scanPointer(text);
        return address ? acceptAddress(value, reinterpret_cast<void*>(*address), type) : 0;
    }
    back(token, text);
    // The HEX form fills this local pointer first, and the value changes once acceptAddress has
    // agreed. The bytes written are those of the reference sort's SortSize.
    void* address = nullptr;
    if (!xReadHex(&address, &type, text)) return 0;
    return acceptAddress(value, address, type);
}

}  // namespace

// ---------------------------------------------------------------------------

namespace value_reader_detail {

// The class of the type decides which extended record follows the common part, so each case has to
// pair its class with the matching tail type. Classes not listed are taken for references: a new
// constructed kind needs a case of its own here, or its type record would be read as a
// RefTypeInfo.
int readConstructed(void* value, const TypeInfo* type) {
    switch (type->TypeClass) {
        case xTC_Object_identifier: return readObjectIdentifier(value, tail<ListTypeInfo>(type));
        case xTC_Enum:
        case xTC_ChoicePresent: return readEnum(value, tail<EnumTypeInfo>(type));
        case xTC_Struct: return readStruct(value, tail<StructTypeInfo>(type));
        case xTC_Union: return readUnion(value, tail<UnionTypeInfo>(type));
        case xTC_Choice: return readChoice(value, tail<UnionTypeInfo>(type));
        case xTC_PowerSet: return readBitPowerSet(value, tail<PowerSetTypeInfo>(type));
        case xTC_GPowerSet:
        case xTC_String: return readList(value, tail<ListTypeInfo>(type));
        case xTC_Bag: return readBag(value, tail<ListTypeInfo>(type));
        case xTC_LString: return readLString(value, tail<LStringTypeInfo>(type));
        case xTC_Array:
        case xTC_Carray: return readArray(value, tail<ArrayTypeInfo>(type));
        case xTC_ComBuf: return readComBuf(value, tail<ArrayTypeInfo>(type));
        case xTC_GArray: return readGArray(value, tail<GArrayTypeInfo>(type));
        default: return readReference(value, tail<RefTypeInfo>(type));
    }
}

}  // namespace value_reader_detail
