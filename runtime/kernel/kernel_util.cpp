// Small kernel services: the orderly end of the program, zero-filled
// allocation, the own node number and the timed wait for a key.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/platform.h"
#include "runtime/kernel/kernel.h"
#include "runtime/kernel/kernel_events.h"

void xExitSimulator() {
    xEvents.CloseMonitorFiles();
    xEvents.HubShutdown();
    std::fflush(stdout);
    std::exit(0);
}

void* xAlloc(size_t n) {
    if (n == 0) return nullptr;
    void* block = std::calloc(1, n);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void xFree(void** block) {
    std::free(*block);
    *block = nullptr;
}

void* xRealloc(void** block, size_t n) {
    if (n == 0) {
        // A block of no bytes is no block: release it rather than leave the
        // result of a zero-size reallocation to the C library.
        xFree(block);
        return nullptr;
    }
    void* grown = std::realloc(*block, n);
    if (grown == nullptr) throw std::bad_alloc();
    return grown;
}

u32 xOwnNodeNumber = 0;

u32 xTakeOwnProcessNumber() {
    xOwnNodeNumber = static_cast<u32>(std::labs(platform::ProcessId()));
    return xOwnNodeNumber;
}

namespace {
// Any value of SIMULATOR_BATCH_MODE, even an empty one, turns the waits off.
bool batchMode() { return std::getenv("SIMULATOR_BATCH_MODE") != nullptr; }
}  // namespace

int xWaitOrKey(long ticks) {
    const bool terminal = platform::ConsoleIsTerminal();
    if (ticks <= 0) return terminal && platform::ConsoleInputWaiting(0) ? 1 : 0;
    if (batchMode()) return 1;
    // Input from a pipe or a file is command lines, never a key press: the
    // reader may go on at once.
    if (!terminal) return 1;
    const int64_t deadline = platform::MonotonicMillis() + ticks / 10000;
    for (;;) {
        const int64_t left = std::clamp<int64_t>(deadline - platform::MonotonicMillis(), 0, INT32_MAX);
        if (platform::ConsoleInputWaiting(static_cast<int>(left))) return 1;
        if (left <= 0) return 0;
    }
}
