// Signal and timer records with their free lists (kernel.h describes the
// lists and releases records inline).
#include <cstdint>
#include <cstring>

#include "runtime/kernel/kernel.h"

SignalRec* xSharedSignalFree = nullptr;
SignalRec* xSharedTimerFree = nullptr;

namespace {

// Clears the parameters of a reused record, which has more than a few words
// of them; returns the record.
[[gnu::noinline]] SignalRec* clearedLongParameters(SignalRec* record, size_t header, size_t size) {
    std::memset(reinterpret_cast<unsigned char*>(record) + header, 0, size - header);
    return record;
}

// Clears the parameters of a reused record: a few words are stored one by
// one, anything else is left to memset; returns the record.
inline SignalRec* clearedParameters(SignalRec* record, size_t header, size_t size) {
    constexpr size_t kWord = sizeof(std::uint64_t);
    const size_t length = size - header;
    if (length % kWord != 0 || length > 4 * kWord) return clearedLongParameters(record, header, size);
    unsigned char* const parameters = reinterpret_cast<unsigned char*>(record) + header;
    constexpr std::uint64_t kZero = 0;
    if (length == kWord) {  // the usual single parameter
        std::memcpy(parameters, &kZero, kWord);
        return record;
    }
    switch (length / kWord) {
        case 4: std::memcpy(parameters + 3 * kWord, &kZero, kWord); [[fallthrough]];
        case 3: std::memcpy(parameters + 2 * kWord, &kZero, kWord); [[fallthrough]];
        case 2: std::memcpy(parameters + kWord, &kZero, kWord); [[fallthrough]];
        case 1: std::memcpy(parameters, &kZero, kWord); break;
        default: break;
    }
    return record;
}

// A new record of the given size from the allocator (which clears it), as
// its free list is empty.
[[gnu::noinline]] SignalRec* allocated(SignalNode* node, size_t size, PId receiver, PId sender) {
    auto* const record = static_cast<SignalRec*>(xAlloc(size));
    record->Receiver = receiver;
    record->Sender = sender;
    record->Node = node;
    return record;
}

}  // namespace

void xEmptySharedFreeLists() {
    xSharedSignalFree = nullptr;
    xSharedTimerFree = nullptr;
}

void xReleaseToAllocator(SignalRec* signal) { xFree(&signal); }

void xReleaseWithParameters(SignalRec** record, xParamFreeFn paramFree) {
    SignalRec* const signal = *record;
    paramFree(signal);
    *record = nullptr;
    xReleaseRecord(signal);
}

// A record taken from its free list gets a cleared header with its node and
// PIds first, then its parameters are cleared.
SignalRec* xNewSignal(SignalNode* node, PId receiver, PId sender) {
    const xRecordClass kind = xRecordClassOf(node);
    SignalRec* const record = kind.FreeList != nullptr ? *kind.FreeList : nullptr;
    if (record == nullptr) return allocated(node, kind.Size, receiver, sender);
    *kind.FreeList = xSignalOf(record->Link.Suc);
    *record = SignalRec{};
    record->Receiver = receiver;
    record->Sender = sender;
    record->Node = node;
    size_t header = xSignalHeaderSize;
    if (node->Kind == xTimerEC && kind.Size >= xTimerHeaderSize) {
        TimerRec* const timer = xTimerOf(record);
        timer->Expiry = SdlTime{};
        timer->NextActive = nullptr;
        header = xTimerHeaderSize;
    }
    return kind.Size > header ? clearedParameters(record, header, kind.Size) : record;
}
