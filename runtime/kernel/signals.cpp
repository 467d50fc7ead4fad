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

RecordClass recordClassOf(const SignalNode* node) {
    switch (node->Kind) {
        case xSignalEC:
        case xRPCSignalEC:
            if (node->RecordSize <= xSignalHeaderSize) return {&sharedSignalFree, xSignalHeaderSize};
            return {node->FreeListHead, node->RecordSize};
        case xTimerEC:
            if (node->RecordSize <= xTimerHeaderSize) return {&sharedTimerFree, xTimerHeaderSize};
            return {node->FreeListHead, node->RecordSize};
        default: return {node->FreeListHead, std::max<size_t>(node->RecordSize, xSignalHeaderSize)};
    }
}

// Clears the parameters of a reused record: a few words are stored one by
// one, anything else is left to memset.
void clearParameters(unsigned char* parameters, size_t size) {
    constexpr size_t kWord = sizeof(std::uint64_t);
    if (size % kWord != 0 || size > 4 * kWord) {
        std::memset(parameters, 0, size);
        return;
    }
    constexpr std::uint64_t kZero = 0;
    switch (size / kWord) {
        case 4: std::memcpy(parameters + 3 * kWord, &kZero, kWord); [[fallthrough]];
        case 3: std::memcpy(parameters + 2 * kWord, &kZero, kWord); [[fallthrough]];
        case 2: std::memcpy(parameters + kWord, &kZero, kWord); [[fallthrough]];
        case 1: std::memcpy(parameters, &kZero, kWord); break;
        default: break;
    }
}

// Clears a record taken from a free list.
void clearReused(SignalRec* record, const SignalNode* node, size_t size) {
    if (node->Kind == xTimerEC && size >= xTimerHeaderSize) {
        *xTimerOf(record) = TimerRec{};
        clearParameters(reinterpret_cast<unsigned char*>(record) + xTimerHeaderSize, size - xTimerHeaderSize);
        return;
    }
    *record = SignalRec{};
    clearParameters(reinterpret_cast<unsigned char*>(record) + xSignalHeaderSize, size - xSignalHeaderSize);
}

// Puts a record out of any list onto its free list, or back to the allocator.
inline void release(SignalRec* signal) {
    xUnlink(&signal->Link);
    SignalRec** const freeList = recordClassOf(signal->Node).FreeList;
    if (freeList == nullptr) {
        xFree(&signal);
        return;
    }
    signal->Link.Suc = *freeList != nullptr ? &(*freeList)->Link : nullptr;
    *freeList = signal;
}

}  // namespace

void xEmptySharedFreeLists() {
    sharedSignalFree = nullptr;
    sharedTimerFree = nullptr;
}

SignalRec* xNewSignal(SignalNode* node, PId receiver, PId sender) {
    const RecordClass kind = recordClassOf(node);
    SignalRec* record = nullptr;
    if (kind.FreeList != nullptr && *kind.FreeList != nullptr) {
        record = *kind.FreeList;
        *kind.FreeList = xSignalOf(record->Link.Suc);
        clearReused(record, node, kind.Size);
    } else {
        record = static_cast<SignalRec*>(xAlloc(kind.Size));
    }
    record->Receiver = receiver;
    record->Sender = sender;
    record->Node = node;
    return record;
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
    if (xParamFreeFn paramFree = signal->Node->ParamFreeFn; paramFree != nullptr) paramFree(signal);
    *record = nullptr;
    release(signal);
}
