// The text of one trace event.
#include "monitor/trace/trace_text.h"

#include <charconv>

#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "runtime/kernel/sdl_time.h"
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

TraceText& TraceText::addGrowing(std::string_view text) {
    if (buffer_ != nullptr && !text.empty()) xAppendText(buffer_, text.data(), static_cast<u32>(text.size()));
    return *this;
}

TraceText& TraceText::number(i32 n) {
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, n);
    return add(std::string_view(digits, static_cast<size_t>(result.ptr - digits)));
}

TraceText& TraceText::pid(PId pid) { return add(std::string_view(xPIdText(pid))); }

namespace {

// The texts of the last two times written: a trace shows each time several
// times over (the timer that expires now, the transitions it starts, the next
// SET), alternating with one other.
class RecentTimes {
public:
    std::string_view text(SdlTime time, bool exact) {
        for (Entry& entry : entries_) {
            if (entry.Length != 0 && entry.Exact == exact && xEqualTime(entry.Time, time)) {
                entry.Used = ++uses_;
                return {entry.Text, entry.Length};
            }
        }
        Entry& oldest = entries_[0].Used <= entries_[1].Used ? entries_[0] : entries_[1];
        oldest.Time = time;
        oldest.Exact = exact;
        oldest.Length = xFormatTime(time, exact, oldest.Text);
        oldest.Used = ++uses_;
        return {oldest.Text, oldest.Length};
    }

private:
    struct Entry {
        SdlTime Time{};
        bool Exact = false;
        size_t Length = 0;  // 0: empty
        uint64_t Used = 0;
        char Text[xTimeTextRoom];
    };
    Entry entries_[2];
    uint64_t uses_ = 0;
};

RecentTimes Times;

}  // namespace

TraceText& TraceText::time(SdlTime time) { return add(Times.text(time, WriterModes.ExactTimeNotation)); }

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
