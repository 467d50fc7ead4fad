// The value reader: entry points, dispatch by kind, and the readers of every
// sort that is not a constructed kind.
#include "runtime/values/value_reader.h"

#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "runtime/kernel/kernel.h"
#include "runtime/kernel/kernel_events.h"
#include "runtime/kernel/sdl_time.h"
#include "runtime/values/predefined.h"
#include "runtime/values/value_events.h"
#include "runtime/values/value_reader_detail.h"
#include "runtime/values/value_writer.h"

using namespace value_reader_detail;

namespace {

// xReadValueEntry calls in progress.
int ReadDepth = 0;
// Targets in the order they were added; readRef numbers them from 1. Entries move when the vector
// grows or an entry is erased, so a ReadRef pointer must not be kept across a change of the list.
std::vector<ReadRef> ReadRefs;

}  // namespace

// ---------------------------------------------------------------------------
// Shared helpers.

namespace value_reader_detail {

// Takes a token and gives it straight back with its text, so the next reader still finds it.
MonitorTokenCode peek() {
    std::string text;
    const MonitorTokenCode token = next(text);
    back(token, text);
    return token;
}

// Prompts are meant for typed input; input from a command file or from pushed text is read without
// them.
bool promptsShown() { return !xCommandLineSource.ReadingCommandFile() && !xReadingPushedText(); }

void showPrompt(const std::string& text) {
    if (promptsShown()) xEvents.Print(text.c_str());
}

// Formats twice: once without a buffer to learn the length, then into a string of exactly that
// size. The copied argument list is needed because the first pass uses up the list it is given.
std::string textf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A negative count reports a formatting error and yields an empty text.
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    // The extra byte is for the terminator, which falls on the string's own closing zero.
    if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return text;
}

// Unlike showPrompt this does not ask promptsShown, so messages also appear while a command file
// is read.
void say(const char* text) { xEvents.Print(text); }

// Converts the leading digits and ignores what follows them: "12ab" gives 12. It fails only if
// there is no digit at all. A number too large is clamped to the nearest end of int64_t, so the
// range checks of the 32-bit readers still refuse it.
std::optional<int64_t> scanInteger(std::string_view text, bool autoBase) {
    size_t at = 0;
    const bool negative = at < text.size() && text[at] == '-';
    if (negative) ++at;
    int base = 10;
    // A leading 0 means octal, and 0x means hexadecimal only if a hex digit follows. So "017"
    // gives 15 and "0x1F" gives 31, while "0xg" is read as octal 0 and the rest is ignored.
    if (autoBase && at < text.size() && text[at] == '0') {
        base = 8;
        const bool hexPrefix =
            at + 2 < text.size() && (text[at + 1] == 'x' || text[at + 1] == 'X') && xHexDigitValue(text[at + 2]) < 16;
        if (hexPrefix) {
            base = 16;
            at += 2;
        }
    }
    // A character that is no digit yields 255, beyond any base used here, so one test refuses
    // letters as well as digits too large for the base, such as 8 in octal.
    const auto digit = [base](char c) -> int {
        const unsigned char v = xHexDigitValue(c);
        return v < base ? v : -1;
    };
    if (at >= text.size() || digit(text[at]) < 0) return std::nullopt;
    // 2^63 is the magnitude of the smallest int64_t and one more than the largest.
    constexpr uint64_t kLimit = uint64_t{1} << 63;
    uint64_t magnitude = 0;
    for (; at < text.size() && digit(text[at]) >= 0; ++at) {
        const auto d = static_cast<uint64_t>(digit(text[at]));
        // The test comes before the multiplication, so the product cannot wrap. Once the magnitude
        // has reached kLimit it stays there however many digits follow.
        magnitude = magnitude > (kLimit - d) / static_cast<uint64_t>(base) ? kLimit : magnitude * base + d;
    }
    // The magnitude kLimit does not fit into int64_t, so the smallest value is returned directly
    // instead of being negated.
    if (negative) return magnitude >= kLimit ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
    return magnitude >= kLimit ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(magnitude);
}

// Reads hexadecimal digits with or without 0x and ignores what follows them. A number too large is
// refused rather than clamped, because a clamped number would be a different address.
std::optional<uintptr_t> scanPointer(std::string_view text) {
    size_t at = 0;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) at = 2;
    if (at >= text.size() || xHexDigitValue(text[at]) > 15) return std::nullopt;
    uintptr_t pointer = 0;
    for (; at < text.size() && xHexDigitValue(text[at]) < 16; ++at) {
        // If one of the top four bits is set, the shift for the next digit would lose it.
        if (pointer > std::numeric_limits<uintptr_t>::max() >> 4) return std::nullopt;
        pointer = pointer << 4 | xHexDigitValue(text[at]);
    }
    return pointer;
}

void refuseAddress(const TypeInfo* sort) {
    xEvents.Print(textf("No live data of sort %s at this address\n", sort->Name).c_str());
}

// The base type is stored, so wrapped and plain forms of a sort are entered alike.
void addReadRef(void* target, const TypeInfo* type) { ReadRefs.push_back({target, xBaseType(type)}); }

// Removes the first entry for the target and does nothing if there is none. The entries behind it
// move down, so their numbers for readRef drop by one.
void dropReadRef(void* target) {
    for (auto it = ReadRefs.begin(); it != ReadRefs.end(); ++it) {
        if (it->Target == target) {
            ReadRefs.erase(it);
            return;
        }
    }
}

// Numbers count from 1. Zero, negative numbers and numbers past the end give null, so a typed
// number can be passed in unchecked.
const ReadRef* readRef(int64_t n) {
    if (n < 1 || n > static_cast<int64_t>(ReadRefs.size())) return nullptr;
    return &ReadRefs[static_cast<size_t>(n - 1)];
}

const ReadRef* findReadRef(const void* target) {
    for (const ReadRef& ref : ReadRefs) {
        if (ref.Target == target) return &ref;
    }
    return nullptr;
}

}  // namespace value_reader_detail

// 255 marks a character that is no hex digit. It lies above all digit values, so callers can test
// for less than 16 or greater than 15.
unsigned char xHexDigitValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned char>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<unsigned char>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<unsigned char>(c - 'a' + 10);
    return 255;
}

void xClearReadRefs() { ReadRefs.clear(); }

// ---------------------------------------------------------------------------
// Integers.

namespace {

// How one integer kind is read.
struct IntegerKind {
    const char* Prompt;
    const char* Message;
    // Both limits are inclusive. They are 64 bits wide so that the upper limit of the unsigned
    // 32-bit sorts fits.
    int64_t Low;
    int64_t High;
    bool ReadFormat;  // converted with IntegerReadFormat ("%d" or "%i"), else as decimal
};

// LongInt and UnsignedLongInt have 32-bit limits on all platforms, in step with the 32-bit stores
// in readIntegerKind.
const IntegerKind* integerKind(u32 typeClass) {
    constexpr int64_t i32Min = std::numeric_limits<i32>::min();
    constexpr int64_t i32Max = std::numeric_limits<i32>::max();
    constexpr int64_t u32Max = std::numeric_limits<u32>::max();
    static const IntegerKind kInteger{" (integer) : ", "Illegal Integer value\n", i32Min, i32Max, true};
    static const IntegerKind kNatural{" (natural) : ", "Illegal Natural value\n", 0, i32Max, true};
    static const IntegerKind kShort{" (ShortInt) : ", "Illegal ShortInt value\n", -32768, 32767, false};
    static const IntegerKind kLong{" (LongInt) : ", "Illegal LongInt value\n", i32Min, i32Max, false};
    static const IntegerKind kUShort{" (UnsignedShortInt) : ", "Illegal UnsignedShortInt value\n", 0, 65535, false};
    static const IntegerKind kUInt{" (UnsignedInt) : ", "Illegal UnsignedInt value\n", 0, u32Max, false};
    static const IntegerKind kULong{" (UnsignedLongInt) : ", "Illegal UnsignedLongInt value\n", 0, u32Max, false};
    switch (typeClass) {
        case xTC_Integer: return &kInteger;
        case xTC_Natural: return &kNatural;
        case xTC_ShortInt: return &kShort;
        case xTC_LongInt: return &kLong;
        case xTC_UnsignedShortInt: return &kUShort;
        case xTC_UnsignedInt: return &kUInt;
        // UnsignedLongInt is handled here, so a class added to the integer cases of xReadValue
        // without a case here would be read as one.
        default: return &kULong;
    }
}

bool isUnsignedClass(u32 typeClass) {
    return typeClass == xTC_UnsignedShortInt || typeClass == xTC_UnsignedInt || typeClass == xTC_UnsignedLongInt;
}

// The first token of a number: a "+" is dropped, a "-" is put before the
// next token's text (unless the sort takes no sign).
MonitorTokenCode readSignedName(const char* prompt, std::string& text, bool minusAllowed) {
    MonitorTokenCode token = promptToken(prompt, text);
    // No second sign is handled after a plus: a minus that follows is returned as it is, and the
    // caller refuses it because it is not a name.
    if (token == xTokPlus) return next(text);
    if (token != xTokMinus || !minusAllowed) return token;
    token = next(text);
    // The sign and the digits are separate tokens, but scanInteger expects the sign in the text,
    // so "-" followed by "5" becomes "-5".
    if (token == xTokName) text.insert(text.begin(), '-');
    return token;
}

int readIntegerKind(void* value, u32 typeClass) {
    const IntegerKind& kind = *integerKind(typeClass);
    std::string text;
    // For unsigned sorts the minus token itself comes back, which is not a name and so leads to
    // the message.
    if (readSignedName(kind.Prompt, text, !isUnsignedClass(typeClass)) != xTokName) {
        say(kind.Message);
        return 0;
    }
    const bool autoBase = kind.ReadFormat && std::strcmp(WriterModes.IntegerReadFormat, "%i") == 0;
    const std::optional<int64_t> number = scanInteger(text, autoBase);
    // The check comes before any store, so a refused number leaves the value as it was.
    if (!number || *number < kind.Low || *number > kind.High) {
        say(kind.Message);
        return 0;
    }
    // The class decides how many bytes are written. A wider store for a short sort would overwrite
    // what lies behind the value.
    switch (typeClass) {
        case xTC_ShortInt: store(value, static_cast<int16_t>(*number)); break;
        case xTC_UnsignedShortInt: store(value, static_cast<uint16_t>(*number)); break;
        case xTC_UnsignedInt:
        case xTC_UnsignedLongInt: store(value, static_cast<u32>(*number)); break;
        default: store(value, static_cast<i32>(*number)); break;
    }
    return 1;
}

// A "%d" number of the i32 range.
std::optional<i32> scanInt32(const std::string& text) {
    const std::optional<int64_t> number = scanInteger(text, false);
    // Numbers that scanInteger clamped lie outside these limits too, so they are refused and not
    // mistaken for the largest i32.
    if (!number || *number < std::numeric_limits<i32>::min() || *number > std::numeric_limits<i32>::max())
        return std::nullopt;
    return static_cast<i32>(*number);
}

// ---------------------------------------------------------------------------
// Real.

// A name after an optional "-" token, converted with "%d".
std::optional<i32> readSignedInt32(MonitorTokenCode token, std::string& text) {
    // The caller has already taken the first token and passes it in. Its text is replaced here if
    // that token was a minus.
    if (token == xTokMinus) {
        token = next(text);
        if (token == xTokName) text.insert(text.begin(), '-');
    }
    if (token != xTokName) return std::nullopt;
    return scanInt32(text);
}

// Skips an optional word (compared exactly); returns the token after it.
MonitorTokenCode skipWord(MonitorTokenCode token, std::string& text, const char* word) {
    // If the word is absent, the token and its text stay as they were, so the calls can be nested
    // for a sequence of optional parts.
    return token == xTokName && text == word ? next(text) : token;
}

MonitorTokenCode skipComma(MonitorTokenCode token, std::string& text) {
    return token == xTokComma ? next(text) : token;
}

// {mantissa M, base B, exponent E}, the words and commas optional; the "{"
// has been read.
int readAsn1Real(double* value) {
    std::string text;
    // Since words and commas may be left out, {mantissa 5, base 10, exponent -2} and {5 10 -2}
    // both give 0.05.
    MonitorTokenCode token = skipWord(next(text), text, "mantissa");
    const std::optional<i32> mantissa = readSignedInt32(token, text);
    if (!mantissa) {
        say("Illegal syntax, word mantissa or integer value expected.\n");
        return 0;
    }
    token = skipWord(skipComma(next(text), text), text, "base");
    const std::optional<i32> base = token == xTokName ? scanInt32(text) : std::nullopt;
    if (!base || (*base != 2 && *base != 10)) {
        say("Illegal syntax, word base or 2 or 10 expected.\n");
        return 0;
    }
    token = skipWord(skipComma(next(text), text), text, "exponent");
    const std::optional<i32> exponent = readSignedInt32(token, text);
    if (!exponent) {
        say("Illegal syntax, word exponent or integer value expected.\n");
        return 0;
    }
    token = next(text);
    // The closing brace may be missing; any other token is given back for the next reader.
    if (token != xTokRBrace) back(token, text);
    // Repeated multiplication or division; once the factor is 0 or infinite
    // further steps change nothing.
    double factor = 1.0;
    // The exponent is widened before it is negated, because the negative of the smallest i32 does
    // not fit into an i32.
    const int64_t steps = *exponent < 0 ? -int64_t{*exponent} : *exponent;
    for (int64_t i = 0; i < steps && factor != 0.0 && std::isfinite(factor); ++i) {
        // A negative exponent divides: mantissa 5 with base 2 and exponent -1 gives the factor 0.5
        // and the value 2.5.
        factor = *exponent < 0 ? factor / *base : factor * *base;
    }
    store(value, *mantissa * factor);
    return 1;
}

int readReal(void* value) {
    std::string text;
    MonitorTokenCode token = promptToken(" (real) : ", text);
    if (token == xTokLBrace) return readAsn1Real(static_cast<double*>(value));
    if (token == xTokPlus) {
        // After a sign the number must follow as a name. A minus is joined to its text because
        // strtod reads the sign from there.
        token = next(text);
    } else if (token == xTokMinus) {
        token = next(text);
        if (token == xTokName) text.insert(text.begin(), '-');
    }
    if (token != xTokName) {
        say("Illegal Real value\n");
        return 0;
    }
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    // If end has not moved, no number was found. Characters behind a valid number are ignored.
    if (end == text.c_str()) {
        say("Illegal Real value\n");
        return 0;
    }
    store(value, number);
    return 1;
}

int readFloat(void* value) {
    double number = 0.0;
    // Reading through xReadValue accepts the same notations as a Real, including the form in
    // braces. The number goes to a local first, so a failure leaves the float unchanged.
    if (xReadValue(&number, &xTI_Real) != 1) return 0;
    // Beyond the range of a float the value is an infinity.
    float f = 0.0f;
    // Converting a double outside the range of float is undefined in C++, so both ends are handled
    // before the cast.
    if (number > FLT_MAX) {
        f = std::numeric_limits<float>::infinity();
    } else if (number < -FLT_MAX) {
        f = -std::numeric_limits<float>::infinity();
    } else {
        f = static_cast<float>(number);
    }
    store(value, f);
    return 1;
}

// ---------------------------------------------------------------------------
// Boolean, Character, NULL.

int readBoolean(void* value) {
    std::string text;
    // The token code is not looked at, since the text alone decides whether the answer is valid.
    promptToken(" (boolean) : ", text);
    // Upper-casing the ASCII letters makes the answer independent of case, so "true", "True" and
    // "t" are all accepted.
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if (text == "TRUE" || text == "T") {
        // A Boolean takes up a whole u32, so all of its bytes are written, not just the lowest.
        store<u32>(value, 1);
    } else if (text == "FALSE" || text == "F") {
        store<u32>(value, 0);
    } else {
        say("Illegal Boolean value\n");
        return 0;
    }
    return 1;
}

// The code of a control-character name (case-sensitive), or -1.
int controlCode(std::string_view name) {
    for (int p = 0; p < xNoOfControlNames; ++p) {
        // The table position is not the code throughout: positions 0 to 31 stand for themselves,
        // 32 is code 127, and from 33 on 95 is added, so position 33 is code 128.
        if (name == xControlNames[p]) return p < 32 ? p : (p == 32 ? 127 : p + 95);
    }
    return -1;
}

// The character of a symbol token that a Character may be typed as, or -1.
int symbolCharacter(MonitorTokenCode token) {
    switch (token) {
        case xTokSlash: return '/';
        case xTokColon: return ':';
        case xTokMinus: return '-';
        case xTokPlus: return '+';
        case xTokStar: return '*';
        case xTokComma: return ',';
        case xTokSemicolon: return ';';
        case xTokCaret: return '^';
        case xTokLParen: return '(';
        case xTokRParen: return ')';
        case xTokDot: return '.';
        case xTokRBracket: return ']';
        case xTokLBrace: return '{';
        case xTokRBrace: return '}';
        case xTokAt: return '@';
        case xTokQuestion: return '?';
        case xTokExclamation: return '!';
        default: return -1;
    }
}

// The character of a quoted literal 'x' (or '''' for the quote itself), or -1.
int quotedCharacter(const std::string& text) {
    const char q = text[0];
    // The text includes its quotes, so a single character makes a text of size 3.
    if (text.size() == 3) return static_cast<unsigned char>(text[1]);
    if (text.size() == 4 && text[1] == q && text[2] == q) return static_cast<unsigned char>(q);
    return -1;
}

int readCharacter(void* value) {
    std::string text;
    const MonitorTokenCode token = promptToken(" (character) : ", text);
    int c = -1;
    if (token == xTokName) {
        // A single character stands for itself, while a longer name must be a control-character
        // name. The cast to unsigned char keeps characters above 127 from becoming negative and
        // being taken for a failure.
        c = text.size() == 1 ? static_cast<unsigned char>(text[0]) : controlCode(text);
    } else if (token == xTokQuoted || token == xTokDoubleQuoted) {
        c = quotedCharacter(text);
    } else {
        c = symbolCharacter(token);
    }
    if (c < 0) {
        say("Illegal character value\n");
        return 0;
    }
    store(value, static_cast<unsigned char>(c));
    return 1;
}

int readNull(void* value) {
    std::string text;
    if (promptToken(" (null) : ", text) != xTokNull) {
        say("Illegal Null value. Null is the only legal value.\n");
        return 0;
    }
    store<u32>(value, 0);
    return 1;
}

// ---------------------------------------------------------------------------
// Time and Duration.

constexpr int64_t kNanoPerSecond = 1000000000;

int readTime(void* value, u32 typeClass) {
    std::string text;
    const MonitorTokenCode token = promptToken(typeClass == xTC_Time ? " (time) : " : " (duration) : ", text);
    // The token was taken only to get the prompt shown. It goes back because xReadTimeLiteral
    // reads the sign and the number itself.
    back(token, text);
    SdlTime t{};
    // A sign means different things: "+5" as a Time is five seconds from now, as a Duration simply
    // five seconds. The result goes to a local, so a refused literal leaves the value unchanged.
    if (!xReadTimeLiteral(&t, typeClass == xTC_Time ? xTimeSign::RelativeToNow : xTimeSign::Signed)) return 0;
    store(value, t);
    return 1;
}

// ---------------------------------------------------------------------------
// PIds.

// The raw two-number form of the environment links: the node number ("%d")
// and the handle of the local record ("%u"). The handle is looked up whenever
// the PId is used, so an unknown one is a PId of no live instance.
int readRawPId(void* value) {
    std::string text;
    MonitorTokenCode token = next(text);
    // The node number may carry a minus as a separate token. The cast below then stores it as
    // unsigned, so -1 becomes the largest u32.
    const std::optional<i32> node = readSignedInt32(token, text);
    if (!node) return 0;
    token = next(text);
    const std::optional<int64_t> local = token == xTokName ? scanInteger(text, false) : std::nullopt;
    // Only the handle's range is checked; whether it names a live instance is not asked here.
    if (!local || *local < 0 || *local > std::numeric_limits<u32>::max()) return 0;
    store(value, PId{static_cast<u32>(*node), static_cast<u32>(*local)});
    return 1;
}

int readPId(void* value) {
    if (WriterModes.RawPIdNotation) return readRawPId(value);
    ProcessNode* node = nullptr;
    ProcessInstance* const instance = xValueEvents.ReadPId(" (PId) : ", &node, nullptr);
    // The null node is tested before the instance, so an answer of Null is stored as NullPId and
    // not taken for a failure.
    if (node == &xNullProcessNode) {
        store(value, NullPId);
        return 1;
    }
    if (instance == nullptr) return 0;
    store(value, instance->Self);
    return 1;
}

// ---------------------------------------------------------------------------
// Texts.

// The Charstring family: after NumericString, PrintableString and
// VisibleString their letter of the tool-link form may follow.
int readCharstringKind(void* value, u32 typeClass) {
    if (!xReadCharstring(static_cast<char**>(value))) return 0;
    // Classes without a letter of their own get null here and finish without looking at another
    // token.
    const char* letter = typeClass == xTC_NumericString     ? "N"
                         : typeClass == xTC_PrintableString ? "P"
                         : typeClass == xTC_VisibleString   ? "V"
                                                            : nullptr;
    if (letter == nullptr) return 1;
    std::string text;
    const MonitorTokenCode token = next(text);
    // The letter is optional and must match exactly. Anything else belongs to the next reader and
    // is given back.
    if (token != xTokName || text != letter) back(token, text);
    return 1;
}

// The text is read as a Charstring into a local and its body is then copied to a block of its own,
// because a plain text has no prefix character in front.
int readPlainText(void* value) {
    char* local = nullptr;
    const int read = xReadValue(&local, &xTI_Charstring);
    if (read == 1) {
        const char* body = xTextBody(local);
        const size_t length = std::strlen(body);
        // One byte more than the characters, so that the terminator is copied along with them.
        auto* plain = static_cast<char*>(xAlloc(length + 1));
        std::memcpy(plain, body, length + 1);
        store(value, plain);
    }
    // This is needed after a failure as well: xReadCharstring can return 0 and still leave a new
    // text in the local.
    xFreeValue(&local, &xTI_Charstring);
    return read == 1 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Bit and Octet.

// The one-letter name after a literal, or 0.
char letterAfterLiteral() {
    std::string text;
    const MonitorTokenCode token = next(text);
    // The token is not given back when it does not fit, because the callers then refuse the whole
    // literal.
    return token == xTokName && text.size() == 1 ? text[0] : '\0';
}

int readBit(void* value) {
    std::string text;
    // The first token is looked at before any prompt, because the quoted form '1'B is handled
    // separately. Any other token goes back and is read again through the prompt as a plain 0 or
    // 1.
    MonitorTokenCode token = next(text);
    if (token == xTokQuoted) {
        // The size includes both quotes, so 3 means exactly one character between them.
        if (text.size() != 3) {
            say("Bit length should be 1\n");
            return 0;
        }
        const char bit = text[1];
        if (bit != '0' && bit != '1') {
            say("Bit value should should be '0' or '1'\n");
            return 0;
        }
        const char letter = letterAfterLiteral();
        if (letter != 'b' && letter != 'B') {
            say("Bit value should end with 'B'\n");
            return 0;
        }
        store(value, static_cast<unsigned char>(bit - '0'));
        return 1;
    }
    back(token, text);
    token = promptToken(" (bit) : ", text);
    const std::optional<i32> bit = token == xTokName ? scanInt32(text) : std::nullopt;
    if (!bit || (*bit != 0 && *bit != 1)) {
        say("Bit value should be 0 or 1\n");
        return 0;
    }
    store(value, static_cast<unsigned char>(*bit));
    return 1;
}

bool isOctetLetter(char c) { return c == 'h' || c == 'H' || c == 'o' || c == 'O'; }

int readOctet(void* value) {
    std::string text;
    MonitorTokenCode token = next(text);
    if (token == xTokQuoted) {
        // Two digits and two quotes make a size of 4.
        if (text.size() != 4) {
            say("Octet length should be 2\n");
            return 0;
        }
        const unsigned char high = xHexDigitValue(text[1]);
        const unsigned char low = xHexDigitValue(text[2]);
        if (high > 15 || low > 15) {
            say("Octet value should consist of HEX values: 0-9, A-F\n");
            return 0;
        }
        if (!isOctetLetter(letterAfterLiteral())) {
            say("Octet value should end with 'H'\n");
            return 0;
        }
        // The first digit is the high half: '2F'H gives 2 * 16 + 15 = 47.
        store(value, static_cast<unsigned char>(high * 16 + low));
        return 1;
    }
    back(token, text);
    token = promptToken(" (octet) : ", text);
    unsigned octet = 256;
    if (token == xTokName && text.size() == 1) {
        octet = xHexDigitValue(text[0]);
    } else if (token == xTokName && text.size() == 2 && xHexDigitValue(text[0]) < 16 && xHexDigitValue(text[1]) < 16) {
        octet = xHexDigitValue(text[0]) * 16u + xHexDigitValue(text[1]);
    }
    if (octet > 255) {
        say("Illegal Octet value. It should be two HEX values.\n");
        return 0;
    }
    store(value, static_cast<unsigned char>(octet));
    return 1;
}

// A new data block of n bytes for a bit or octet string (none when n is 0).
void newBitStringData(BitStringRec* value, size_t n) {
    // For a bit string n counts bits, because each bit takes a byte of its own.
    value->Length = static_cast<i32>(n);
    value->IsAssigned = 1;
    value->Data = n > 0 ? static_cast<unsigned char*>(xAlloc(n)) : nullptr;
}

// The characters between the quotes of a literal.
std::string literalBody(const std::string& literal) { return literal.substr(1, literal.size() - 2); }

// ---------------------------------------------------------------------------
// Pointers and the empty type.

// A pointer typed as a number cannot be checked against a sort: only NULL
// and the pointer the value already holds are taken.
int readPointer(void* value, const TypeInfo* type) {
    std::string text;
    if (next(text) != xTokName) return 0;
    const std::optional<uintptr_t> address = scanPointer(text);
    if (!address) return 0;
    void* const pointer = reinterpret_cast<void*>(*address);
    // The address is compared with the pointer already held, so entering the current value again
    // works, while any other address is refused and the old pointer stays.
    if (pointer != nullptr && pointer != load<void*>(value)) {
        refuseAddress(type);
        return 0;
    }
    store(value, pointer);
    return 1;
}

int readEmptyType() {
    std::string text;
    MonitorTokenCode token = next(text);
    // The opening bracket determines which closing one must follow. xTokError serves here as the
    // sign that there was no opening bracket.
    const MonitorTokenCode end = token == xTokLBrace ? xTokRBrace : token == xTokLStruct ? xTokRStruct : xTokError;
    if (end == xTokError) {
        say("Illegal EmptyType value\n");
        return 0;
    }
    // The two brackets may stand on different lines, so line ends between them are passed over.
    do {
        token = next(text);
    } while (token == xTokEndOfLine);
    if (token != end) {
        say("Illegal EmptyType value\n");
        return 0;
    }
    return 1;
}

bool isReferenceClass(u32 typeClass) { return typeClass == xTC_Own || typeClass == xTC_Oref || typeClass == xTC_Ref; }

}  // namespace

// ---------------------------------------------------------------------------
// Entry points.

int xReadValueEntry(void* value, const TypeInfo* type) {
    // Readers may come back to this function for parts of a value. The depth shows when the
    // outermost call ends, so the list of targets lasts for the whole value.
    ++ReadDepth;
    const int read = xReadValue(value, type);
    --ReadDepth;
    // A state file refers to targets made by earlier lines; its last line
    // empties the list.
    if (ReadDepth == 0 && !(RestoringStateFile != 0)) ReadRefs.clear();
    return read;
}

int xPromptAssignValue(const TypeInfo* type, const char* prompt, void* value) {
    std::string text;
    MonitorTokenCode token = next(text);
    // A comma left over from the preceding value is dropped; any other token goes back and is the
    // first one seen below.
    if (token != xTokComma) back(token, text);
    token = xMonPromptToken(prompt, nullptr, text);
    // A double question mark asks for the current value, which is printed as part of a new prompt
    // before the reading goes on. The token itself is used up.
    if (token == xTokDoubleQuestion) {
        TextBuffer shown = xNewTextBuffer(100);
        // Without a buffer the current value is not shown, but the new one is still read.
        if (shown != nullptr) {
            xAppendText(shown, " (", 0);
            xAppendText(shown, type->Name, 0);
            xAppendText(shown, ") = ", 0);
            xWriteValueText(shown, value, type);
            xAppendText(shown, " : ", 0);
            xTerminateText(shown);
            xEvents.Print(xTextOf(shown));
            xFreeTextBuffer(&shown);
        }
    } else {
        // The token goes back before it is examined, so a closing bracket, a comma or the end of
        // input is still there for the caller, and an ordinary value can be read from its first
        // token.
        back(token, text);
        if (isClosing(token)) return xPromptClosed;
        if (token == xTokComma || token == xTokEndOfInput) return xPromptEmpty;
    }
    return xReadValueEntry(value, type) == 1 ? xPromptRead : xPromptFailed;
}

int xReadValue(void* value, const TypeInfo* type) {
    // The search uses the type as given, before wrappers are stripped. A user operation takes over
    // the reading completely, and its result is returned unchanged.
    if (const xReadOpFn read = xFindReadOp(type)) return read(value);
    type = xBaseType(type);
    const u32 c = type->TypeClass;
    if (xIsCharstringClass(c)) return readCharstringKind(value, c);
    // Scratch text for the string and HEX readers, which demand one from their caller; its content
    // is not used here.
    std::string token;
    switch (c) {
        case xTC_Integer:
        case xTC_Natural:
        case xTC_ShortInt:
        case xTC_LongInt:
        case xTC_UnsignedShortInt:
        case xTC_UnsignedInt:
        case xTC_UnsignedLongInt: return readIntegerKind(value, c);
        case xTC_Real: return readReal(value);
        case xTC_Float: return readFloat(value);
        case xTC_Boolean: return readBoolean(value);
        case xTC_Character: return readCharacter(value);
        case xTC_Time:
        case xTC_Duration: return readTime(value, c);
        case xTC_Pid: return readPId(value);
        case xTC_Bit: return readBit(value);
        case xTC_Octet: return readOctet(value);
        case xTC_NULL: return readNull(value);
        case xTC_Bit_string: return xReadBitString(static_cast<BitStringRec*>(value), token);
        case xTC_Octet_string: return xReadOctetString(static_cast<BitStringRec*>(value), token);
        case xTC_PlainText: return readPlainText(value);
        case xTC_Pointer:
        case xTC_PointerToPointer: return readPointer(value, type);
        case xTC_EmptyType: return readEmptyType();
        case xTC_Object_identifier:
        case xTC_Enum:
        case xTC_Struct:
        case xTC_Union:
        case xTC_Choice:
        case xTC_ChoicePresent:
        case xTC_PowerSet:
        case xTC_GPowerSet:
        case xTC_Bag:
        case xTC_String:
        case xTC_LString:
        case xTC_Array:
        case xTC_Carray:
        case xTC_GArray:
        case xTC_Own:
        case xTC_Oref:
        case xTC_Ref:
        case xTC_ComBuf: return readConstructed(value, type);
        // A class without a case above is entered as the raw bytes of the value in HEX.
        default: return xReadHex(value, type, token);
    }
}

// ---------------------------------------------------------------------------
// Time literals.

int xReadTimeLiteral(SdlTime* out, xTimeSign sign) {
    *out = {0, 0};
    // The output has been zeroed by now, so it is 0 seconds whenever the literal is refused.
    std::string text;
    MonitorTokenCode token = next(text);
    // The presence of a sign is kept apart from its direction, because for a Time "+5" is relative
    // to now while "5" is the time itself.
    const bool signedLiteral = token == xTokPlus || token == xTokMinus;
    const bool negated = token == xTokMinus;
    if (signedLiteral) token = next(text);
    if (token != xTokName) {
        say("Illegal syntax\n");
        return 0;
    }
    const auto isDigit = [&](size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
    size_t at = 0;
    bool digits = false;
    i32 seconds = 0;
    for (; isDigit(at); ++at, digits = true) {
        const i32 d = text[at] - '0';
        // Tested before the multiplication, so the seconds cannot overflow. The first condition
        // also keeps the product in the second one within range.
        if (seconds > MaxInteger / 10 || seconds * 10 > MaxInteger - d) {
            say("Integer overflow\n");
            return 0;
        }
        seconds = seconds * 10 + d;
    }
    i32 nanoSeconds = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        // The loop runs nine times whatever the number of digits, so the fraction is padded to
        // nanoseconds: ".25" gives 250000000. Digits after the ninth are ignored, not rounded.
        for (int decimal = 0; decimal < 9; ++decimal) {
            nanoSeconds *= 10;
            if (isDigit(at)) {
                nanoSeconds += text[at++] - '0';
                digits = true;
            }
        }
    }
    // At least one digit is needed on either side of the point: "5." and ".5" are accepted, "."
    // alone is not.
    if (!digits) {
        say("Illegal syntax\n");
        return 0;
    }
    SdlTime value{seconds, nanoSeconds};
    // The sign is applied to seconds and nanoseconds together, once both are complete.
    if (negated) value = xNegDuration(value);
    if (signedLiteral && sign == xTimeSign::RelativeToNow) {
        // A time beyond the range of the seconds is refused, not wrapped.
        const SdlTime now = xValueEvents.MonitorNow();
        // The sum is formed in nanoseconds and in 64 bits, so it cannot overflow and a carry
        // counts: 0.6 s plus 0.6 s adds a whole second that could exceed the range.
        const int64_t total =
            (int64_t{now.Seconds} + value.Seconds) * kNanoPerSecond + now.NanoSeconds + value.NanoSeconds;
        if (total / kNanoPerSecond > std::numeric_limits<i32>::max() ||
            total / kNanoPerSecond < std::numeric_limits<i32>::min()) {
            say("Integer overflow\n");
            return 0;
        }
        value = xPlusTime(now, value);
    }
    *out = value;
    return 1;
}

// ---------------------------------------------------------------------------
// Charstring literals.

int xReadCharstring(char** value) {
    std::string literal;
    const MonitorTokenCode token = promptToken(" (charstring) : ", literal);
    if (token != xTokQuoted && token != xTokDoubleQuoted) {
        say("Charstring value should start with ' or \"\n");
        return 0;
    }
    // The old text is freed only once a literal has been found, so a wrong token leaves the value
    // unchanged. From here on each path gives the value a new text.
    xFreeValue(value, &xTI_Charstring);
    const char q = literal[0];
    // The loop stops before the closing quote, so looking one character ahead stays inside the
    // literal.
    const size_t last = literal.size() - 1;  // the closing quote
    std::string body;
    int read = 1;
    for (size_t i = 1; i < last;) {
        const char c = literal[i];
        if (c != q) {
            body += c;
            // A doubled quote stands for one quote character, so 'it''s' gives it's.
            ++i;
        } else if (literal[i + 1] == q) {
            body += q;
            i += 2;
        } else {
            // A control-character name of at most 5 characters up to the next quote.
            size_t end = i + 1;
            while (end < last && end - (i + 1) < 5 && literal[end] != q) ++end;
            // A single quote ends the run of plain characters and starts a name: in 'A'N'B', where
            // N is a control-character name, the result is A, that control character and B.
            const int code = controlCode(std::string_view(literal).substr(i + 1, end - (i + 1)));
            if (code < 0) {
                say("Illegal unprintable character in charstring\n");
                // Reading stops here, but the characters gathered so far still become the new
                // text, although the result reports a failure.
                read = 0;
                break;
            }
            body += static_cast<char>(code);
            // The quote that ends the name is skipped. If the name ended at the length limit or at
            // the literal's closing quote, there is none to skip.
            i = end < last && literal[end] == q ? end + 1 : end;
        }
    }
    *value = xNewText(body.data(), body.size(), xTextHeld);
    return read;
}

// ---------------------------------------------------------------------------
// Bit_string and Octet_string.

int xReadBitString(BitStringRec* value, std::string& token) {
    if (promptToken(" (bit_string) : ", token) != xTokQuoted) {
        say("Bit_String value should be enclosed in '\n");
        return 0;
    }
    // The quotes are removed now, while token still holds the literal. The letter behind the
    // literal is read into a text of its own.
    const std::string digits = literalBody(token);
    const char letter = letterAfterLiteral();
    const bool bits = letter == 'b' || letter == 'B';
    if (!bits && letter != 'h' && letter != 'H') {
        say("Bit_String value should end with B or H\n");
        return 0;
    }
    // A hex digit stands for four bits, so 'A'H gets the length 4, just as '1010'B does.
    newBitStringData(value, bits ? digits.size() : 4 * digits.size());
    for (size_t i = 0; i < digits.size(); ++i) {
        if (bits) {
            if (digits[i] != '0' && digits[i] != '1') {
                say("Only 0 and 1 allowed in Bit_String value with ''B format\n");
                return 0;
            }
            value->Data[i] = static_cast<unsigned char>(digits[i] - '0');
            continue;
        }
        const unsigned char v = xHexDigitValue(digits[i]);
        if (v > 15) {
            say("Only 0-9, A-F allowed in Bit_String value with ''H format\n");
            return 0;
        }
        // The highest bit goes first: A is 10, so the four bytes become 1, 0, 1, 0.
        for (int b = 0; b < 4; ++b) value->Data[4 * i + b] = (v >> (3 - b)) & 1u;
    }
    return 1;
}

int xReadOctetString(BitStringRec* value, std::string& token) {
    if (promptToken(" (octet_string) : ", token) != xTokQuoted) {
        say("Octet_String value should be enclosed in '\n");
        return 0;
    }
    std::string digits = literalBody(token);
    if (!isOctetLetter(letterAfterLiteral())) {
        say("Octet_String value should end with H\n");
        return 0;
    }
    // An odd number of digits is filled up with a zero at the end, not at the front: '123'H
    // becomes the octets 12 and 30.
    if (digits.size() % 2 != 0) digits += '0';
    newBitStringData(value, digits.size() / 2);
    for (size_t i = 0; i < digits.size(); i += 2) {
        const unsigned char high = xHexDigitValue(digits[i]);
        const unsigned char low = xHexDigitValue(digits[i + 1]);
        if (high > 15 || low > 15) {
            say("Octet_String value should consist of HEX values: 0-9, A-F\n");
            return 0;
        }
        // Two digits make one octet, so the digit index is halved: digits 4 and 5 go to octet 2.
        value->Data[i / 2] = static_cast<unsigned char>(high * 16 + low);
    }
    return 1;
}

// ---------------------------------------------------------------------------
// HEX.

int xReadHex(void* value, const TypeInfo* type, std::string& token) {
    const std::string prompt = textf(" (%s in HEX) : ", type->Name);
    MonitorTokenCode t = promptToken(prompt.c_str(), token);
    // The digits may stand alone, after the word HEX, or after HEX and an opening parenthesis.
    if (t == xTokName && token == "HEX") {
        t = next(token);
        if (t == xTokLParen) t = next(token);
    }
    if (t != xTokName) {
        say("Illegal start of HEX string\n");
        return 0;
    }
    // Bytes are filled in memory order, the first pair at the lowest address. On a little-endian
    // machine, "0100" for a two-byte integer therefore gives 1.
    auto* const bytes = static_cast<unsigned char*>(value);
    const std::string digits = token;
    // Counts whole bytes written. For a sort that is no reference, a string shorter than SortSize
    // is accepted and the remaining bytes keep what they held.
    u32 filled = 0;
    for (size_t i = 0; i < digits.size(); i += 2, ++filled) {
        // The room is checked before each pair is written, so no more than SortSize bytes of the
        // value are touched.
        if (filled == type->SortSize) {
            say("HEX string too long\n");
            return 0;
        }
        // The second bound matters for an odd number of digits, where the last pair has only one
        // character.
        for (size_t k = i; k < i + 2 && k < digits.size(); ++k) {
            if (xHexDigitValue(digits[k]) > 15) {
                say(textf("Illegal character (%c) in HEX string\n", digits[k]).c_str());
                return 0;
            }
        }
        // This is found only at the last digit, when the pairs before it have already been stored
        // in the value.
        if (i + 1 == digits.size()) {
            say("Odd number of digits in HEX string\n");
            return 0;
        }
        bytes[filled] = static_cast<unsigned char>(xHexDigitValue(digits[i]) * 16 + xHexDigitValue(digits[i + 1]));
    }
    // An address must be given whole.
    if (filled < type->SortSize && isReferenceClass(xBaseType(type)->TypeClass)) {
        say("HEX string too short\n");
        return 0;
    }
    t = next(token);
    // A closing parenthesis is dropped if there is one, whether or not one was opened. Any other
    // token is given back.
    if (t != xTokRParen) back(t, token);
    return 1;
}
