// Growable texts.
#include "runtime/values/text_buffer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "runtime/kernel/kernel.h"

namespace {

constexpr uint64_t kHeaderBytes = sizeof(TextBlock);
// The block's size is S - 8 bytes for a rule size S, and holds S - 16 characters.
constexpr uint64_t kRuleOverhead = 16;

// The rule size S for n characters: with m = n + 16 and P the largest power of
// two not above m (at least 32), S is m when m = P, 2P when m >= 1.5P, else 1.5P;
// S is 64 for m below 32. Sizes round to a power of two or one and a half times
// one, so that repeated appends reallocate rarely.
uint64_t ruleSize(uint64_t n) {
    const uint64_t m = n + kRuleOverhead;
    if (m < 32) return 64;
    uint64_t p = 32;
    while (p * 2 <= m) p *= 2;
    if (m == p) return m;
    return (m & (p / 2)) != 0 ? 2 * p : p + p / 2;
}

TextBlock* newBlock(uint64_t n) {
    const uint64_t capacity = ruleSize(n) - kRuleOverhead;
    if (capacity > UINT32_MAX) return nullptr;
    TextBlock* block = nullptr;
    try {
        block = static_cast<TextBlock*>(xAlloc(static_cast<size_t>(kHeaderBytes + capacity)));
    } catch (const std::bad_alloc&) {
        return nullptr;  // reported to the caller as memory exhausted
    }
    block->Capacity = static_cast<u32>(capacity);
    return block;
}

char* textOf(TextBlock* block) { return reinterpret_cast<char*>(block) + kHeaderBytes; }

// Room for n characters; the 64-bit count keeps a huge request from wrapping.
int growTo(TextBuffer handle, uint64_t n) {
    TextBlock* old = *handle;
    n = std::max<uint64_t>(n, uint64_t{old->Length} + 1);
    if (old->Capacity >= ruleSize(n) - kRuleOverhead) return 0;
    TextBlock* block = newBlock(n);
    if (block == nullptr) return 1;
    block->Length = old->Length;
    std::memcpy(textOf(block), textOf(old), old->Length);
    xFree(&old);
    *handle = block;
    return 0;
}

// Makes room so that `extra` more characters fit after the text with `margin`
// characters to spare: the growth test "Length + extra + margin reaches Capacity".
int ensureRoom(TextBuffer handle, uint64_t extra, uint64_t margin) {
    const uint64_t needed = uint64_t{xTextLength(handle)} + extra + margin;
    if (needed < xTextCapacity(handle)) return 0;
    return growTo(handle, needed);
}

}  // namespace

u32 xTextBlockSize(u32 n) {
    const uint64_t capacity = ruleSize(n) - kRuleOverhead;
    return capacity > UINT32_MAX - kHeaderBytes ? 0 : static_cast<u32>(capacity + kHeaderBytes);
}

TextBuffer xNewTextBuffer(u32 n) {
    TextBlock* block = newBlock(n);
    if (block == nullptr) return nullptr;
    TextBuffer handle = nullptr;
    try {
        handle = static_cast<TextBuffer>(xAlloc(sizeof(TextBlock*)));
    } catch (const std::bad_alloc&) {
        xFree(&block);
        return nullptr;
    }
    *handle = block;
    return handle;
}

void xFreeTextBuffer(TextBuffer* handle) {
    if (*handle == nullptr) return;
    xFree(*handle);
    xFree(handle);
}

int xGrowTextBuffer(TextBuffer handle, u32 n) { return growTo(handle, n); }

int xAppendChar(TextBuffer handle, char c) {
    if (xTextLength(handle) >= xTextCapacity(handle) && growTo(handle, uint64_t{xTextCapacity(handle)} + 64) != 0) {
        return 1;
    }
    textOf(*handle)[(*handle)->Length++] = c;
    return 0;
}

int xAppendText(TextBuffer handle, const char* text, u32 len) {
    if (len == 0) {
        const size_t whole = std::strlen(text);
        if (whole > UINT32_MAX) return 1;
        len = static_cast<u32>(whole);
    }
    if (ensureRoom(handle, len, 1) != 0) return 1;
    std::memcpy(textOf(*handle) + xTextLength(handle), text, len);
    (*handle)->Length += len;
    return 0;
}

int xAppendBuffer(TextBuffer handle, TextBuffer other) {
    const u32 len = xTextLength(other);
    if (ensureRoom(handle, len, 1) != 0) return 1;
    // The other buffer's block is read after the growth, so appending a buffer to
    // itself copies from the live block.
    std::memmove(textOf(*handle) + xTextLength(handle), xTextOf(other), len);
    (*handle)->Length += len;
    return 0;
}

int xAppendFormat(TextBuffer handle, u32 maxLen, const char* format, ...) {
    if (ensureRoom(handle, maxLen, 2) != 0) return 1;
    va_list args;
    va_start(args, format);
    char* end = textOf(*handle) + xTextLength(handle);
    const int n = std::vsnprintf(end, size_t{maxLen} + 1, format, args);
    va_end(args);
    if (n < 0 || static_cast<unsigned>(n) > maxLen) return 1;
    (*handle)->Length += static_cast<u32>(n);
    return 0;
}

int xTerminateText(TextBuffer handle) {
    if (ensureRoom(handle, 0, 2) != 0) return 1;
    textOf(*handle)[xTextLength(handle)] = '\0';
    return 0;
}

int xBufferVPrintf(TextBuffer handle, const char* format, va_list args) {
    // The text is formatted into the room there is; only when it does not fit
    // the room the growth rule asks for (ensureRoom with margin 1), the block
    // grows to the size the result gave and the text is formatted again.
    char* const end = textOf(*handle) + xTextLength(handle);
    const size_t room = xTextCapacity(handle) - xTextLength(handle);
    va_list first;
    va_copy(first, args);
    const int n = std::vsnprintf(end, room, format, first);
    va_end(first);
    if (n < 0) {
        std::memset(end, 0, room);  // a failed format leaves no text behind
    } else if (n > 0) {
        if (uint64_t{xTextLength(handle)} + static_cast<uint64_t>(n) + 1 >= xTextCapacity(handle)) {
            // The old block, with the cut text in its room, is dropped by the growth.
            if (ensureRoom(handle, static_cast<uint64_t>(n), 1) != 0) return 1;
            std::vsnprintf(textOf(*handle) + xTextLength(handle), static_cast<size_t>(n) + 1, format, args);
        }
        (*handle)->Length += static_cast<u32>(n);
    }
    return xTerminateText(handle);
}

int xBufferPrintf(TextBuffer handle, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = xBufferVPrintf(handle, format, args);
    va_end(args);
    return result;
}
