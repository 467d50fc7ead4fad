// Window messaging on one thread, after the model of a windowing system:
// window classes with their procedures, hidden windows in the registry of
// platform/window_registry.h, WM_COPYDATA sent to a window of any process and
// answered, messages posted to this thread's queue, a message pump and timers.
//
// A message sent to a window of this process calls its procedure at once. A
// message sent from another process is taken in whenever this thread looks at
// its messages: in GetMessage and PeekMessage, in ServeSentMessages, and while
// a SendCopyData of its own waits for its answer, so that two processes that
// send to each other at the same time do not wait for each other for ever.
//
// Everything here belongs to the one thread of the program; nothing is locked.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/window_registry.h"

namespace platform {

constexpr std::uint32_t kWmCopyData = 0x004A;
constexpr std::uint32_t kWmTimer = 0x0113;
constexpr std::uint32_t kWmUser = 0x0400;

// The lParam of a WM_COPYDATA: dwData and the block (empty: no block).
struct CopyDataView {
    std::uint64_t DwData = 0;
    std::span<const std::uint8_t> Block;
};

struct WindowMessage {
    WindowHandle Window = 0;
    std::uint32_t Message = 0;
    std::uint64_t WParam = 0;
    std::any LParam;  // what the poster put there; a CopyDataView for WM_COPYDATA
};

using WindowProcedure = std::function<std::intptr_t(const WindowMessage&)>;

// A class names the procedure of its windows. Registering a class that exists fails.
bool RegisterWindowClass(const std::string& className, WindowProcedure procedure);
void UnregisterWindowClass(const std::string& className);

// A hidden top-level window of a registered class; 0 when it cannot be made.
WindowHandle CreateHiddenWindow(const std::string& className, const std::string& title);
// Destroys a window of this process, with its timers.
void DestroyWindow(WindowHandle window);

// True while the window exists and its owner runs.
bool IsWindow(WindowHandle window);
// Every top-level window, of every process.
std::vector<WindowInfo> EnumWindows();
// The first window of that class and title.
std::optional<WindowHandle> FindWindow(const std::string& className, const std::string& title);

// Sends WM_COPYDATA and returns the receiver's answer once it has taken the
// block; 0 when the receiver refused it, is gone, or went away without answering.
std::intptr_t SendCopyData(WindowHandle to, std::uint64_t wParam, const CopyDataView& copyData);

// Appends a message to this thread's queue.
void PostMessage(WindowMessage message);
// Takes in sent messages, then removes and gives the first queued message for
// that window with that number; false when there is none.
bool PeekMessage(WindowMessage& message, WindowHandle window, std::uint32_t messageNumber);
// The next message of this thread, waiting as long as it takes: sent messages
// are taken in first, then queued messages in order, then a due timer.
WindowMessage GetMessage();
// Calls the procedure of the message's window; 0 for a window of no class here.
std::intptr_t DispatchMessage(const WindowMessage& message);

// A timer that puts WM_TIMER (wParam: the id) for the window every ms
// milliseconds while nothing else is queued. Setting an id again restarts it.
void SetTimer(WindowHandle window, std::uint64_t id, unsigned ms);
void KillTimer(WindowHandle window, std::uint64_t id);

// For a program with a poll loop of its own: the sockets that become readable
// when a message is sent to one of its windows, and the serving of everything
// that waits there now.
std::vector<int> SentMessageSockets();
void ServeSentMessages();

}  // namespace platform
