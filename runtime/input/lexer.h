// The command-line lexer: every piece of the monitor's input, commands and
// their arguments, values typed by the user, state files and texts received
// from other tools, is read token by token from the current command line (or a
// pushed text), and the next line is read when the current one is used up.
// Also the name matcher that decides full matches and abbreviations, and the
// NULL-terminated pointer arrays of the value writer and reader.
#pragma once

#include <string>

#include "runtime/kernel/records.h"

// The token codes of xMonNextToken. The token's text is kept for names,
// literals, "@", the keywords and the partial text of an error; it is empty
// for the others.
enum MonitorTokenCode : i32 {
    xTokName = 0,
    xTokQuoted = 1,           // literal in single quotes, with its quotes
    xTokDoubleQuoted = 2,     // literal in double quotes, with its quotes
    xTokSlash = 3,            // /
    xTokColon = 4,            // :
    xTokMinus = 5,            // -
    xTokPlus = 6,             // +
    xTokStar = 7,             // *
    xTokComma = 8,            // ,
    xTokSemicolon = 9,        // ;
    xTokCaret = 10,           // ^
    xTokLParen = 11,          // (
    xTokRParen = 12,          // )
    xTokLStruct = 13,         // (.
    xTokRStruct = 14,         // .)
    xTokLArray = 15,          // (:
    xTokRArray = 16,          // :)
    xTokDot = 17,             // .
    xTokLBracket = 18,        // [
    xTokRBracket = 19,        // ]
    xTokLBrace = 20,          // {
    xTokRBrace = 21,          // }
    xTokAt = 22,              // @
    xTokLQualifier = 23,      // <<
    xTokRQualifier = 24,      // >>
    xTokLess = 25,            // <
    xTokLessEqual = 26,       // <=
    xTokGreater = 27,         // >
    xTokGreaterEqual = 28,    // >=
    xTokEqual = 29,           // =
    xTokNotEqual = 30,        // /=
    xTokQuestion = 31,        // ?
    xTokDoubleQuestion = 32,  // ??
    xTokExclamation = 33,     // !
    xTokArrow = 34,           // ->
    xTokStarArrow = 35,       // *>
    xTokSystem = 36,
    xTokPackage = 37,
    xTokBlock = 38,
    xTokProcess = 39,
    xTokService = 40,
    xTokProcedure = 41,
    xTokOperator = 42,
    xTokSubstructure = 43,
    xTokChannel = 44,
    xTokSignalroute = 45,
    xTokType = 46,
    xTokNull = 47,
    xTokEnv = 48,
    xTokSelf = 49,
    xTokParent = 50,
    xTokOffspring = 51,
    xTokSender = 52,
    xTokEndOfLine = 53,
    xTokEndOfInput = 54,  // only at the end of a pushed text
    xTokError = 55,       // a literal not closed on its line, or an empty name
};

// The next character of the current text (0 to 255), or -1 at the end of a
// pushed text. Reads the next command line when the current one is used up.
int xMonGetChar();
// Reads one token; text receives its text.
MonitorTokenCode xMonNextToken(std::string& text);
// Moves the read position back over the token just read, so that the next
// xMonNextToken returns it again. Blanks and comments before it are not restored.
void xMonPushBackToken(MonitorTokenCode token, const std::string& text);
// Skips the rest of the current line; returns '\n', or -1 at the end of a pushed text.
int xMonSkipLine();
// Reads an argument token, prompting for it when it is not on the line; "?"
// (and, with a help text, an empty answer) shows the help text or the prompt.
MonitorTokenCode xMonPromptToken(const char* prompt, const char* help, std::string& text);

// 2 when the typed text is a full match of the name, 1 an abbreviation, 0 no
// match. The typed text ends at its first blank; "-" and "_" match either
// separator and each part may be shortened; only the letters A to Z are
// compared without regard to case.
int xMatchName(const char* typed, const char* name);
// The letters A to Z in lower case; every other character unchanged.
inline char xFoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// NULL-terminated pointer arrays on the heap; a NULL array is the empty one.
int xPtrListLength(void* const* list);
void xPtrListAppend(void*** list, void* item);
// The index of the first entry equal to item, or -1.
int xPtrListIndex(void* const* list, const void* item);
// Frees the array (not the items); the pointer becomes NULL.
void xPtrListFree(void*** list);
