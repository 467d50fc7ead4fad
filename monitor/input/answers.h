// Answer readers that many commands share: yes or no, one of two words, one of
// a list of words, an optional count, a prompted name and an optional token.
#pragma once

#include <functional>
#include <string>

#include "runtime/input/lexer.h"

// 1 when the answer begins with "y" or "Y".
int xAskYesNo(const char* prompt);
// 0 unchanged, 1 the first word, 2 the second word.
int xAskOnOff(const char* prompt, const char* first, const char* second);
// The results of xAskChoice besides the index of the word chosen.
constexpr int xChoiceDefault = -1;  // "-"
constexpr int xChoiceNone = -2;     // no valid choice
constexpr int xChoiceAbandon = -3;  // "["
// The index of the word chosen in the NULL-terminated list, or one of the above.
int xAskChoice(const char* prompt, const char* const* words);
// An optional count argument, 1 by default.
int xReadCount();

// Reads a name token as the name prompts do: the prompt when the line is used
// up; "-", and an empty answer where a default is allowed, set isDefault ("-"
// without a default prints "Default name not allowed\n"); "?", and an empty
// answer where no default is allowed, list the candidates with ": " and read
// again. Returns the token read.
MonitorTokenCode xReadPromptedName(const char* prompt, std::string& name, int* isDefault, int allowDefault,
                                   const std::function<void()>& listCandidates);
// Consumes the next token when it is the one wanted; true when it was.
bool xSkipOptionalToken(MonitorTokenCode wanted);
// The decimal integer at the start of a name ("5abc" gives 5); false when the
// name does not begin with one or it is beyond the largest integer.
bool xLeadingInteger(const std::string& text, i32* value);
