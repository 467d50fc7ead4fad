// The value reader: text in the value notation (the SDL and ASN.1 forms that
// the value writer produces, and some forms that are easier to type) becomes a
// value of any sort, described by its TypeInfo, stored in place.
//
// The reader takes its tokens from the monitor's lexer, so a value may stand
// on the command line, be typed after a prompt, come from a command file or a
// state file, or from a pushed text (a line of another tool, a synonym file).
// A reader that refuses its input prints its own message and returns 0; the
// value may then be partly changed. Every value read is marked held by a
// variable ('V' texts, IsAssigned 1).
#pragma once

#include <string>

#include "runtime/kernel/records.h"
#include "runtime/values/type_info.h"

// Reads one whole value; 1 when a value was read, else 0. The targets that
// "new" made while reading are forgotten when the outermost call ends, except
// while a state file is restored (xClearReadRefs ends that list).
int xReadValueEntry(void* value, const TypeInfo* type);

// The results of xPromptAssignValue.
constexpr int xPromptFailed = 0;  // the value could not be read (its message is printed)
constexpr int xPromptRead = 1;    // a value was read
constexpr int xPromptClosed = 2;  // ".)", ":)", "]" or "}" comes next; nothing was read
constexpr int xPromptEmpty = 3;   // "," or the end of the input comes next; nothing was read

// Reads one component or element: one leading "," is skipped; the prompt is
// printed when the line is used up; "??" shows the value's present contents
// (" (Name) = value : ") before the new value is read. A closing token or ","
// that comes first stays unread.
int xPromptAssignValue(const TypeInfo* type, const char* prompt, void* value);

// The reader proper, dispatching by the kind of the sort (a user read
// operation wins); 1 or 0.
int xReadValue(void* value, const TypeInfo* type);

// How a sign before a time literal is taken.
enum class xTimeSign {
    RelativeToNow,  // a Time: "+" and "-" count from the monitor's Now
    Signed,         // a Duration: "-" negates, "+" changes nothing
};
// Reads a time or duration literal (whole seconds and up to 9 decimals) from
// the next token into out; 1 or 0. Without a sign the value is absolute.
int xReadTimeLiteral(SdlTime* out, xTimeSign sign = xTimeSign::RelativeToNow);

// Readers of single kinds; 1 or 0.
int xReadCharstring(char** value);
int xReadBitString(BitStringRec* value, std::string& token);
int xReadOctetString(BitStringRec* value, std::string& token);
// The HEX form "HEX(" digits ")" that fills the SortSize bytes of the value.
int xReadHex(void* value, const TypeInfo* type, std::string& token);

// 0 to 15 for a hexadecimal digit ("a" to "f" and "A" to "F"), 255 otherwise.
unsigned char xHexDigitValue(char c);

// Forgets the targets made by "new" in the texts read so far.
void xClearReadRefs();

// Name lookup of literals, components and choice names.
//
// 0 when the first n characters of a and b are equal with the letters a to z
// taken as A to Z (the comparison stops early where both texts end); otherwise
// 1 when the first differing character of a is not below that of b (as
// unsigned bytes), else -1.
int xStrNCaseEqual(const char* a, const char* b, size_t n);
// The index of the literal that the word selects (case-sensitively): a name
// equal to the word wherever it stands, else the one name that begins with it;
// -1 when no name fits, -2 when the word is ambiguous.
constexpr int xNameNotFoundIndex = -1;
constexpr int xNameAmbiguousIndex = -2;
int xFindNamePrefix(const char* word, const EnumLiteral* literals, u32 noOfLiterals);
