// Signal and timer records with their free lists.
//
// Released records are kept for reuse, never returned to the allocator: plain
// and RPC signals without parameters share one list, timers without parameters
// another, every other record goes to its node's own list. A released record
// is linked through Suc; its Pre is NULL, so it counts as in no list.
#include <algorithm>
#include <cstring>

#include "runtime/kernel/kernel.h"

namespace {

SignalRec* sharedSignalFree = nullptr;
SignalRec* sharedTimerFree = nullptr;

SignalRec** freeListOf(const SignalNode* node) {
    switch (node->Kind) {
        case xSignalEC:
        case xRPCSignalEC:
            if (node->RecordSize <= xSignalHeaderSize) return &sharedSignalFree;
            break;
        case xTimerEC:
            if (node->RecordSize <= xTimerHeaderSize) return &sharedTimerFree;
            break;
        default: break;
    }
    return node->FreeListHead;
}

size_t recordSizeOf(const SignalNode* node) {
    const size_t header = node->Kind == xTimerEC ? xTimerHeaderSize : xSignalHeaderSize;
    return std::max<size_t>(node->RecordSize, header);
}

}  // namespace

void xEmptySharedFreeLists() {
    sharedSignalFree = nullptr;
    sharedTimerFree = nullptr;
}

SignalRec* xNewSignal(SignalNode* node, PId receiver, PId sender) {
    const size_t size = recordSizeOf(node);
    SignalRec** freeList = freeListOf(node);
    SignalRec* record = nullptr;
    if (freeList != nullptr && *freeList != nullptr) {
        record = *freeList;
        *freeList = xSignalOf(record->Link.Suc);
        // The records of the shared lists are headers only: cleared as such.
        if (size == xTimerHeaderSize && node->Kind == xTimerEC) {
            *xTimerOf(record) = TimerRec{};
        } else if (size == xSignalHeaderSize) {
            *record = SignalRec{};
        } else {
            std::memset(static_cast<void*>(record), 0, size);
        }
    } else {
        record = static_cast<SignalRec*>(xAlloc(size));
    }
    record->Receiver = receiver;
    record->Sender = sender;
    record->Node = node;
    return record;
}

void xDisposeSignal(SignalRec** record) {
    SignalRec* signal = *record;
    if (signal == nullptr) return;
    *record = nullptr;
    // A record still in a list leaves it first: its Suc becomes the free-list link.
    xUnlink(&signal->Link);
    SignalRec** freeList = freeListOf(signal->Node);
    if (freeList == nullptr) {
        xFree(&signal);
        return;
    }
    signal->Link.Suc = *freeList != nullptr ? &(*freeList)->Link : nullptr;
    *freeList = signal;
}

void xFreeSignal(SignalRec** record) {
    if (*record == nullptr) return;
    if (xParamFreeFn paramFree = (*record)->Node->ParamFreeFn; paramFree != nullptr) paramFree(*record);
    xDisposeSignal(record);
}
