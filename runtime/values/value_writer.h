// The value writer and the monitor's formatted print.
//
// The writer turns a value of any sort, given with its TypeInfo, into its text
// in the value notation: the SDL form, the ASN.1 form or the tool-link form, with
// the display modes for references and integers that monitor commands set.
#pragma once

#include <string>

#include "runtime/kernel/records.h"
#include "runtime/values/text_buffer.h"
#include "runtime/values/type_info.h"

// ---------------------------------------------------------------------------
// Value-notation settings (process-wide, all off at start).
struct WriterModesRec {
    bool Asn1Notation = false;              // ASN.1 form, else the SDL form
    bool ToolLinkNotation = false;          // while the test-tool link writes a signal
    bool RefValueNotation = false;          // references as their values, else as addresses
    bool RefNoNew = false;                  // a dereferenced value without "new ( ... )"
    bool DetailedExaVar = false;            // defaulted struct components are written
    bool DisplayArrayWithIndex = false;     // array elements are preceded by their index
    const char* IntegerWriteFormat = "%d";  // "%d", "%#x" or "%#o"
    const char* IntegerReadFormat = "%d";   // "%d", or "%i" with hex and oct output
    bool RawPIdNotation = false;            // while the environment links exchange raw PIds
    bool ExactTimeNotation = false;         // Time and Duration keep every decimal four would round away
};
extern WriterModesRec WriterModes;

// Start-up: the raw-PId and tool-link modes of the writer are off.
void xResetWriterModes();

// The mode word given to xWriteValue; its low two bits are the notation form.
constexpr int xModeAsn1 = 1;
constexpr int xModeToolLink = 2;
constexpr int xModeRefAddress = 4;
constexpr int xModeRefNoNew = 8;
// The mode word of the current settings.
int xWriterMode();

// ---------------------------------------------------------------------------
// Values.

// Appends the value in the current notation and terminates the text; returns
// the result of xTerminateText.
int xWriteValueText(TextBuffer buffer, const void* value, const TypeInfo* type);
// The writer proper, for a given mode word.
void xWriteValue(TextBuffer buffer, const void* value, const TypeInfo* type, int mode);
// The value written with the sort node's TypeInfo; the text stays valid until
// the next call at the same nesting level.
const char* xValueToText(const void* value, const SortNode* sortNode);
// Writes the value in the current notation and prints it.
void xPrintValue(const void* value, const TypeInfo* type);
// Appends the PId form.
void xWritePId(TextBuffer buffer, const PId* pid);
// The PId form: "null", "TimeUpdater:1" (with its path qualifier where the
// process name is ambiguous, and "+" once its instance has stopped), or the
// node number and handle of another simulator's PId; the node number and handle
// of every PId in the raw notation. The texts of this simulator's PIds are kept
// from one call to the next while no instance is made or stops and no restore
// releases records. Valid until the next call.
const std::string& xPIdText(const PId& pid);
// The name of the first literal whose value matches, else the fallback.
const char* xEnumLiteralName(u32 value, const EnumLiteral* table, u32 count, const char* fallback);
// Forgets the references written in full so far.
void xClearPrintedRefs();

// Pointers as numbers: "0x" and 16 lower-case hexadecimal digits.
int xAppendPointer(TextBuffer buffer, const void* pointer);

// Control names of the character codes 0 to 31, 127 and 128 to 159, in the order
// NUL ... IS1, DEL, E_NUL ... E_IS1. xControlName returns NULL for a code that
// has none.
constexpr int xNoOfControlNames = 65;
extern const char* const xControlNames[xNoOfControlNames];
const char* xControlName(unsigned char code);

// ---------------------------------------------------------------------------
// Formatted print: formats like printf and prints the text through the
// monitor's print routine.
void xPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
