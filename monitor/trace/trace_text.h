// The text of one trace event, built in one buffer and printed with one call:
// an event then costs about its bytes, not a formatted print per line. The
// pieces are written as the formatted prints wrote them.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "runtime/kernel/records.h"
#include "runtime/values/text_buffer.h"
#include "runtime/values/type_info.h"

class TraceText {
public:
    TraceText();
    ~TraceText();
    TraceText(const TraceText&) = delete;
    TraceText& operator=(const TraceText&) = delete;

    TraceText& add(std::string_view text) {
        if (buffer_ != nullptr && fits(text.size())) {
            std::memcpy(xTextOf(buffer_) + xTextLength(buffer_), text.data(), text.size());
            (*buffer_)->Length += static_cast<u32>(text.size());
            return *this;
        }
        return addGrowing(text);
    }
    // A NULL text is written "(null)", as a formatted print writes it.
    TraceText& add(const char* text) { return add(std::string_view(text != nullptr ? text : "(null)")); }
    TraceText& add(char c) { return add(std::string_view(&c, 1)); }
    TraceText& number(i32 n);
    TraceText& pid(PId pid);
    TraceText& time(SdlTime time);
    // The name of a node as the monitor shows it, qualified where it is ambiguous.
    TraceText& name(const SymbolNode* node);
    // The value in the current notation.
    TraceText& value(const void* value, const TypeInfo* type);

    bool empty() const;
    // Prints the text built so far through the monitor's print routine and
    // empties it; prints nothing for an empty text.
    void print();

private:
    // The text buffer's own growth rule: room for the text and one character more.
    bool fits(size_t length) const { return uint64_t{xTextLength(buffer_)} + length + 1 < xTextCapacity(buffer_); }
    TraceText& addGrowing(std::string_view text);

    TextBuffer buffer_ = nullptr;
    bool kept_ = false;  // the buffer is the one kept from event to event
};
