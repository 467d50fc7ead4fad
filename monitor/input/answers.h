// Answer readers that many commands share: yes or no, one of two words, one of
// a list of words, and an optional count.
#pragma once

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
