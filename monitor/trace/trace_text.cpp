// The text of one trace event.
#include "monitor/trace/trace_text.h"

#include <charconv>

#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "runtime/values/time_text.h"
#include "runtime/values/value_writer.h"

namespace {

constexpr u32 kInitialRoom = 1000;
// A buffer that one event made larger than this is not kept for the next.
constexpr u32 kKeepLimit = 5000;

// The buffer kept from one event to the next; an event built while another is
// (a print from inside a print) gets a buffer of its own.
TextBuffer KeptBuffer = nullptr;
bool KeptBufferBusy = false;

}  // namespace

TraceText::TraceText() {
    if (!KeptBufferBusy) {
        if (KeptBuffer == nullptr) KeptBuffer = xNewTextBuffer(kInitialRoom);
        if (KeptBuffer != nullptr) {
            buffer_ = KeptBuffer;
            kept_ = true;
            KeptBufferBusy = true;
            xClearText(buffer_);
            return;
        }
    }
    buffer_ = xNewTextBuffer(kInitialRoom);
}

TraceText::~TraceText() {
    if (!kept_) {
        if (buffer_ != nullptr) xFreeTextBuffer(&buffer_);
        return;
    }
    if (xTextCapacity(KeptBuffer) > kKeepLimit) xFreeTextBuffer(&KeptBuffer);
    KeptBufferBusy = false;
}

TraceText& TraceText::add(std::string_view text) {
    if (buffer_ != nullptr && !text.empty()) xAppendText(buffer_, text.data(), static_cast<u32>(text.size()));
    return *this;
}

TraceText& TraceText::add(const char* text) { return add(std::string_view(text != nullptr ? text : "(null)")); }

TraceText& TraceText::add(char c) {
    if (buffer_ != nullptr) xAppendChar(buffer_, c);
    return *this;
}

TraceText& TraceText::number(i32 n) {
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, n);
    return add(std::string_view(digits, static_cast<size_t>(result.ptr - digits)));
}

TraceText& TraceText::pid(PId pid) { return add(std::string_view(xPIdText(pid))); }

TraceText& TraceText::time(SdlTime time) {
    char text[xTimeTextRoom];
    return add(std::string_view(text, xFormatTime(time, WriterModes.ExactTimeNotation, text)));
}

TraceText& TraceText::name(const SymbolNode* node) { return add(xQualifiedName(node)); }

TraceText& TraceText::value(const void* value, const TypeInfo* type) {
    if (buffer_ != nullptr) xWriteValueText(buffer_, value, type);
    return *this;
}

bool TraceText::empty() const { return buffer_ == nullptr || xTextLength(buffer_) == 0; }

void TraceText::print() {
    if (empty()) return;
    xPrintText(std::string_view(xTextOf(buffer_), xTextLength(buffer_)));
    xClearText(buffer_);
}
