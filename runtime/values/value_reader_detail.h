// Helpers shared by the readers of the value notation (not an interface of
// its own): token access, prompts, number scanning and the references read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/input/command_line.h"
#include "runtime/input/lexer.h"
#include "runtime/values/type_info.h"
#include "runtime/values/value_detail.h"

namespace value_reader_detail {

using value_detail::load;
using value_detail::store;

// Tokens of the monitor's lexer.
inline MonitorTokenCode next(std::string& text) { return xMonNextToken(text); }
inline void back(MonitorTokenCode token, const std::string& text) { xMonPushBackToken(token, text); }
// The first token of a value: the prompt is shown when the line is used up,
// and again after "?" or an empty answer.
inline MonitorTokenCode promptToken(const char* prompt, std::string& text) {
    return xMonPromptToken(prompt, prompt, text);
}
// The token after it, pushed back: what comes next.
MonitorTokenCode peek();

// ".)", ":)", "]" or "}".
inline bool isClosing(MonitorTokenCode token) {
    return token == xTokRStruct || token == xTokRArray || token == xTokRBracket || token == xTokRBrace;
}

// Prompts in the middle of a value are shown only to a user at the console:
// not while a command file or a pushed text is read.
bool promptsShown();
void showPrompt(const std::string& text);
// printf-style text.
std::string textf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void say(const char* text);

// The number that a scanf integer conversion takes from the longest valid
// prefix of the text: an optional "-" and decimal digits, with autoBase also a
// "0x" hexadecimal or a "0" octal prefix. Values beyond 64 bits saturate.
// nullopt when the text begins with no number.
std::optional<int64_t> scanInteger(std::string_view text, bool autoBase);
// An address as the value writer writes pointers ("0x" and hexadecimal
// digits; the prefix may be left out); nullopt when the text is none.
std::optional<uintptr_t> scanPointer(std::string_view text);
// The refusal of an address that names no live data of the sort.
void refuseAddress(const TypeInfo* sort);

// The targets that "new" made in the texts read so far, with their sorts;
// "old n" refers to entry n from 1.
struct ReadRef {
    void* Target;
    const TypeInfo* Type;  // the target's sort, Syntype and Inherits skipped
};
void addReadRef(void* target, const TypeInfo* type);
void dropReadRef(void* target);
// Entry n from 1, or NULL.
const ReadRef* readRef(int64_t n);
// The entry of the target, or NULL.
const ReadRef* findReadRef(const void* target);

// The readers of the constructed kinds (Object_identifier and the kinds from
// xEnum on), for a sort with Syntype and Inherits skipped.
int readConstructed(void* value, const TypeInfo* type);

}  // namespace value_reader_detail
