// Growable texts. A TextBuffer is a handle: a pointer to a cell that holds the
// pointer to the block, so the handle stays valid when the block moves as it
// grows. The text is not terminated while it is built; xTerminateText writes a
// NUL after it without changing the length. New room is always zero-filled.
//
// Every operation that may grow the block returns 0 on success and 1 when memory
// is exhausted; the text is then left as it was.
#pragma once

#include <cstdarg>

#include "runtime/kernel/records.h"

struct TextBlock {
    u32 Capacity;  // characters of room for text
    u32 Length;    // characters in use
    // followed by Capacity characters
};
static_assert(sizeof(TextBlock) == 8);

using TextBuffer = TextBlock**;

// Bytes taken by a block with room for n characters (header included), or 0 when
// no block that large can be described.
u32 xTextBlockSize(u32 n);

// A new empty buffer with room for at least n characters, or NULL.
TextBuffer xNewTextBuffer(u32 n);
// Frees the block and the cell; the handle variable becomes NULL.
void xFreeTextBuffer(TextBuffer* handle);
// Room for at least the larger of Length + 1 and n characters. Never shrinks.
int xGrowTextBuffer(TextBuffer handle, u32 n);

int xAppendChar(TextBuffer handle, char c);
// Appends len characters; len 0 appends the whole zero-terminated text.
int xAppendText(TextBuffer handle, const char* text, u32 len);
int xAppendBuffer(TextBuffer handle, TextBuffer other);
// Formats at most maxLen characters at the end of the text; a formatting failure
// or a longer result returns 1 and leaves the text unchanged.
int xAppendFormat(TextBuffer handle, u32 maxLen, const char* format, ...) __attribute__((format(printf, 3, 4)));
int xTerminateText(TextBuffer handle);
// Appends printf-style text, always in full, and terminates the text.
int xBufferPrintf(TextBuffer handle, const char* format, ...) __attribute__((format(printf, 2, 3)));
int xBufferVPrintf(TextBuffer handle, const char* format, va_list args);

// Access to the block.
inline char* xTextOf(TextBuffer handle) { return reinterpret_cast<char*>(*handle + 1); }
inline u32 xTextLength(TextBuffer handle) { return (*handle)->Length; }
inline u32 xTextCapacity(TextBuffer handle) { return (*handle)->Capacity; }
// Empties the text (the room stays).
inline void xClearText(TextBuffer handle) { (*handle)->Length = 0; }
