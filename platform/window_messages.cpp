// Window messaging on one thread, after the model of a windowing system.
#include "platform/window_messages.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <map>

#include "platform/platform.h"

namespace platform {

namespace {

// A window of this process. It owns the endpoint, so erasing the entry from the map also closes
// the socket and removes the registry files.
struct OwnWindow {
    WindowEndpoint Endpoint;
    std::string ClassName;
};

struct Timer {
    WindowHandle Window = 0;
    std::uint64_t Id = 0;
    unsigned IntervalMs = 0;
    std::int64_t DueMs = 0;
};

struct ThreadWindows {
    std::map<std::string, WindowProcedure> Classes;
    std::map<WindowHandle, OwnWindow> Windows;
    std::deque<WindowMessage> Posted;
    std::vector<Timer> Timers;
};

ThreadWindows& Thread() {
    static ThreadWindows thread;
    return thread;
}

std::intptr_t CallProcedure(const WindowMessage& message) {
    ThreadWindows& thread = Thread();
    const auto window = thread.Windows.find(message.Window);
    if (window == thread.Windows.end()) return 0;
    const auto windowClass = thread.Classes.find(window->second.ClassName);
    if (windowClass == thread.Classes.end()) return 0;
    const WindowProcedure procedure = windowClass->second;  // the call may unregister the class
    return procedure(message);
}

void Serve(WindowHandle window, IncomingCopyData& incoming) {
    // A packet that did not arrive whole skips the procedure but is still answered with 0, because
    // AnswerCopyData is also what closes the connection.
    std::intptr_t answer = 0;
    if (incoming.Complete) {
        // The view points into the received packet, so a procedure that needs the block after it
        // returns has to copy it.
        const CopyDataView view{incoming.Packet.DwData, incoming.Packet.Block};
        answer = CallProcedure({window, kWmCopyData, incoming.Packet.WParam, view});
    }
    AnswerCopyData(incoming, answer);
}

// Waits until a message is sent to a window of this process, or the time is up
// (-1: no limit); 'also' is one more socket to wait for. True when 'also' is readable.
bool WaitForSent(int timeoutMs, int also = -1) {
    std::vector<pollfd> sockets;
    for (int socket : SentMessageSockets()) sockets.push_back({socket, POLLIN, 0});
    if (also >= 0) sockets.push_back({also, POLLIN, 0});
    const int result = poll(sockets.data(), sockets.size(), timeoutMs);
    // 'also' was added last, so back() is its entry. A time-out or an interrupted poll gives false
    // as well, and both callers then go round their loops again.
    return result > 0 && also >= 0 && sockets.back().revents != 0;
}

std::optional<WindowMessage> TakeDueTimer() {
    const std::int64_t now = MonotonicMillis();
    std::vector<Timer>& timers = Thread().Timers;
    const auto due = std::min_element(timers.begin(), timers.end(),
                                      [](const Timer& a, const Timer& b) { return a.DueMs < b.DueMs; });
    if (due == timers.end() || due->DueMs > now) return std::nullopt;
    // The next due time counts from now, so missed periods merge into one message: with an
    // interval of 100 and a due time of 1000, a call at 1350 gives one message and sets 1450.
    due->DueMs = now + due->IntervalMs;
    return WindowMessage{due->Window, kWmTimer, due->Id, {}};
}

int MillisUntilNextTimer() {
    const std::vector<Timer>& timers = Thread().Timers;
    if (timers.empty()) return -1;
    std::int64_t next = timers.front().DueMs;
    for (const Timer& timer : timers) next = std::min(next, timer.DueMs);
    // An overdue timer gives 0, not a negative number that poll would take as no limit. The upper
    // bound keeps the value within int; GetMessage simply waits again after it.
    return static_cast<int>(std::clamp<std::int64_t>(next - MonotonicMillis(), 0, 1 << 30));
}

}  // namespace

bool RegisterWindowClass(const std::string& className, WindowProcedure procedure) {
    return Thread().Classes.emplace(className, std::move(procedure)).second;
}

void UnregisterWindowClass(const std::string& className) { Thread().Classes.erase(className); }

WindowHandle CreateHiddenWindow(const std::string& className, const std::string& title) {
    ThreadWindows& thread = Thread();
    if (thread.Classes.count(className) == 0) return 0;
    auto endpoint = WindowEndpoint::Create(className, title);
    if (!endpoint) return 0;
    // The handle is read before the move, which sets the one in the source to 0.
    const WindowHandle handle = endpoint->Handle();
    thread.Windows.emplace(handle, OwnWindow{std::move(*endpoint), className});
    return handle;
}

void DestroyWindow(WindowHandle window) {
    ThreadWindows& thread = Thread();
    thread.Windows.erase(window);
    std::erase_if(thread.Timers, [window](const Timer& timer) { return timer.Window == window; });
}

bool IsWindow(WindowHandle window) { return Thread().Windows.count(window) != 0 || WindowEntry(window).has_value(); }

std::vector<WindowInfo> EnumWindows() { return ListWindowEntries(); }

std::optional<WindowHandle> FindWindow(const std::string& className, const std::string& title) {
    // ListWindowEntries sorts by handle, so the lowest matching handle wins.
    for (const WindowInfo& window : EnumWindows()) {
        if (window.ClassName == className && window.Title == title) return window.Handle;
    }
    return std::nullopt;
}

std::intptr_t SendCopyData(WindowHandle to, std::uint64_t wParam, const CopyDataView& copyData) {
    // An own window is called directly: its procedure runs inside this call, without a socket or a
    // copy of the block.
    if (Thread().Windows.count(to) != 0) return CallProcedure({to, kWmCopyData, wParam, copyData});
    const CopyDataPacket packet{wParam, copyData.DwData, {copyData.Block.begin(), copyData.Block.end()}};
    // From here the receiver may itself be sending to this process, so the loop below serves
    // incoming messages while it waits; window procedures can therefore run inside this call.
    const int answer = BeginCopyDataSend(to, packet);
    if (answer < 0) return 0;
    while (!WaitForSent(-1, answer)) ServeSentMessages();
    return FinishCopyDataSend(answer);
}

void PostMessage(WindowMessage message) { Thread().Posted.push_back(std::move(message)); }

bool PeekMessage(WindowMessage& message, WindowHandle window, std::uint32_t messageNumber) {
    ServeSentMessages();
    // Served procedures may post messages, so the queue is searched only after them. Messages that
    // do not match keep their order.
    std::deque<WindowMessage>& posted = Thread().Posted;
    const auto found = std::find_if(posted.begin(), posted.end(), [&](const WindowMessage& queued) {
        return queued.Window == window && queued.Message == messageNumber;
    });
    if (found == posted.end()) return false;
    message = std::move(*found);
    posted.erase(found);
    return true;
}

WindowMessage GetMessage() {
    for (;;) {
        ServeSentMessages();
        std::deque<WindowMessage>& posted = Thread().Posted;
        if (!posted.empty()) {
            WindowMessage message = std::move(posted.front());
            posted.pop_front();
            return message;
        }
        if (auto timer = TakeDueTimer()) return *timer;
        WaitForSent(MillisUntilNextTimer());
    }
}

std::intptr_t DispatchMessage(const WindowMessage& message) { return CallProcedure(message); }

void SetTimer(WindowHandle window, std::uint64_t id, unsigned ms) {
    // Dropping the old entry first keeps one timer for each pair of window and id.
    KillTimer(window, id);
    Thread().Timers.push_back({window, id, ms, MonotonicMillis() + ms});
}

void KillTimer(WindowHandle window, std::uint64_t id) {
    std::erase_if(Thread().Timers, [&](const Timer& timer) { return timer.Window == window && timer.Id == id; });
}

std::vector<int> SentMessageSockets() {
    std::vector<int> sockets;
    for (const auto& [handle, window] : Thread().Windows) sockets.push_back(window.Endpoint.Socket());
    return sockets;
}

void ServeSentMessages() {
    // A procedure called here may create or destroy windows, so the loop runs over a copy of the
    // handles and looks each window up again before each accept. A window created meanwhile is
    // served by the next call.
    std::vector<WindowHandle> handles;
    for (const auto& [handle, window] : Thread().Windows) handles.push_back(handle);
    for (WindowHandle handle : handles) {
        for (;;) {
            const auto window = Thread().Windows.find(handle);
            if (window == Thread().Windows.end()) break;
            auto incoming = AcceptCopyData(window->second.Endpoint.Socket());
            if (!incoming) break;
            Serve(handle, *incoming);
        }
    }
}

}  // namespace platform
