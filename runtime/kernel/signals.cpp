// Signal and timer records with their free lists.
//
// Released records are kept for reuse, never returned to the allocator: plain
// and RPC signals without parameters share one list, timers without parameters
// another, every other record goes to its node's own list. A released record
// is linked through Suc; its Pre is NULL, so it counts as in no list.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "runtime/kernel/kernel.h"

namespace {

SignalRec* sharedSignalFree = nullptr;
SignalRec* sharedTimerFree = nullptr;

// Where a node's released records go, and the size of its records.
struct RecordClass {
    SignalRec** FreeList;
    size_t Size;
};

inline RecordClass recordClassOf(const SignalNode* node) {
    const u32 kind = node->Kind;
    const size_t size = node->RecordSize;
    if (kind == xSignalEC || kind == xRPCSignalEC) {
        return size <= xSignalHeaderSize ? RecordClass{&sharedSignalFree, xSignalHeaderSize}
                                         : RecordClass{node->FreeListHead, size};
    }
    if (kind == xTimerEC) {
        return size <= xTimerHeaderSize ? RecordClass{&sharedTimerFree, xTimerHeaderSize}
                                        : RecordClass{node->FreeListHead, size};
    }
    return {node->FreeListHead, std::max<size_t>(size, xSignalHeaderSize)};
}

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

// A record of no free list goes back to the allocator.
[[gnu::noinline]] void freeToAllocator(SignalRec* signal) { xFree(&signal); }

// Puts a record out of any list onto its free list, or back to the allocator.
inline void release(SignalRec* signal) {
    xUnlink(&signal->Link);
    SignalRec** const freeList = recordClassOf(signal->Node).FreeList;
    if (freeList == nullptr) {
        freeToAllocator(signal);
        return;
    }
    signal->Link.Suc = *freeList != nullptr ? &(*freeList)->Link : nullptr;
    *freeList = signal;
}

// Releases a record whose parameters hold storage of their own: that is
// freed first.
[[gnu::noinline]] void releaseWithParameters(SignalRec** record, xParamFreeFn paramFree) {
    SignalRec* const signal = *record;
    paramFree(signal);
    *record = nullptr;
    release(signal);
}

}  // namespace

void xEmptySharedFreeLists() {
    sharedSignalFree = nullptr;
    sharedTimerFree = nullptr;
}

// A record taken from its free list gets a cleared header with its node and
// PIds first, then its parameters are cleared.
SignalRec* xNewSignal(SignalNode* node, PId receiver, PId sender) {
    const RecordClass kind = recordClassOf(node);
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

void xDisposeSignal(SignalRec** record) {
    SignalRec* const signal = *record;
    if (signal == nullptr) return;
    // A record still in a list leaves it first: its Suc becomes the free-list link.
    *record = nullptr;
    release(signal);
}

void xFreeSignal(SignalRec** record) {
    SignalRec* const signal = *record;
    if (signal == nullptr) return;
    if (xParamFreeFn paramFree = signal->Node->ParamFreeFn; paramFree != nullptr) {
        releaseWithParameters(record, paramFree);
        return;
    }
    *record = nullptr;
    release(signal);
}
