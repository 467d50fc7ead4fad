// The window transport: every message is a block sent with WM_COPYDATA to the
// Relayhub's window; messages to this client arrive the same way at a hidden
// client window, whose procedure queues them on this thread for the receive.
#include <any>
#include <cctype>
#include <memory>
#include <new>

#include "platform/platform.h"
#include "platform/window_messages.h"
#include "toolbus/relayhub/relayhub_state.h"

namespace {

// Finds the broker by its window's title, exchanges blocks with it and brings arrivals to the
// receive in two queue stages. A block taken in is posted as kRecordPosted; dispatching that makes
// PassRecord either hold it back during the handshake or post it again as kRecordReady, which is
// what the receive delivers from. HubState links the steps: HubFindBrokerPid supplies the number
// HubFindBrokerWindow needs, and a send needs both the broker's window and the client window.
// Posted records advance only while messages are dispatched, as the loop in HubWindowReceive does.
constexpr const char* kBrokerClass = "KMT3-KMT3";
constexpr const char* kClientClass = "KMT3-Client";
constexpr const char* kOldBrokerTitle = "KMT Relayhub";
constexpr std::uint32_t kRecordPosted = platform::kWmUser + 5;  // a block taken in, on its way to the receive
constexpr std::uint32_t kRecordReady = platform::kWmUser + 6;   // a message the receive may deliver
constexpr std::uint64_t kReceiveTimer = 11111;
constexpr std::size_t kLongestWindowText = 100;
constexpr std::size_t kMostBrokerPids = 1000;

using RecordPointer = std::shared_ptr<HubMessageRec>;

std::string WindowText(const std::string& text) { return text.substr(0, kLongestWindowText); }

bool OldBrokerExists() { return platform::FindWindow(kBrokerClass, kOldBrokerTitle).has_value(); }

// A title that is a decimal number as a whole.
std::optional<long> TitleNumber(const std::string& title) {
    std::size_t pos = 0;
    const auto number = HubScanDecimal(title, pos);
    // The scan skips leading blanks, so " 42" passes the length test and is caught by the test of
    // its first character; "42 " stops at position 2 of 3 and fails. An empty title already fails
    // the scan, so front() is not reached for it.
    if (!number || pos != title.size() || std::isspace(static_cast<unsigned char>(title.front()))) return std::nullopt;
    return *number;
}

// A block sent to the client window: copied into a record and queued.
std::intptr_t TakeBlock(const platform::WindowMessage& message) {
    const auto* copyData = std::any_cast<platform::CopyDataView>(&message.LParam);
    if (copyData == nullptr || copyData->Block.empty()) return 0;
    // A block shorter than its header, or whose length field reaches past its
    // end, is refused rather than read beyond what arrived.
    const auto block = HubUnpackBlock(copyData->Block);
    if (!block) return 0;
    // The unpacked block is only a view of bytes that last no longer than this call, so the record
    // takes its own copy.
    RecordPointer record;
    try {
        record = std::make_shared<HubMessageRec>(HubMessageRec{block->Header.Message,
                                                               {block->Data.begin(), block->Data.end()},
                                                               block->Header.Length,
                                                               block->Header.Sender,
                                                               block->Header.Stamp,
                                                               block->Header.Receiver});
    } catch (const std::bad_alloc&) {
        HubFail(HubErrNoMemory);
        return 0;
    }
    platform::PostMessage({message.Window, kRecordPosted, 0, record});
    // The result is the answer to the sending side: 1 for a block queued, 0 for one refused.
    return 1;
}

// While the handshake waits, only its reply may go on to the receive. Every
// other record is held back in a list of its own: sent round the queue again
// it would change places with the records behind it whenever the reply comes
// in mid-round, and the wait would spin on it.
std::intptr_t PassRecord(const platform::WindowMessage& message) {
    const auto* record = std::any_cast<RecordPointer>(&message.LParam);
    if (record == nullptr || !*record) return 0;
    if (HubState.HandshakeWaiting && (*record)->Message != kHubMsgConnectReply) {
        HubState.HeldRecords.push_back(*record);
        return 0;
    }
    // Posting under a second number lets the receive pick out deliverable records by message
    // number alone. The shared pointer is passed on, so the data is not copied again.
    platform::PostMessage({message.Window, kRecordReady, message.WParam, message.LParam});
    return 0;
}

// The receive timer and ready records fall to the default case, because HubWindowReceive acts on
// them itself after dispatching them.
std::intptr_t HubWindowProc(const platform::WindowMessage& message) {
    switch (message.Message) {
        case platform::kWmCopyData: return TakeBlock(message);
        case kRecordPosted: return PassRecord(message);
        default: return 0;
    }
}

void HubEnumBrokerWindow(const platform::WindowInfo& window) {
    const std::string className = WindowText(window.ClassName);
    const std::string title = WindowText(window.Title);
    if (className.empty() || title.empty() || className != kBrokerClass) return;
    const auto pid = TitleNumber(title);
    // The number is taken from the title, not from the window's owner. Windows beyond the
    // thousandth are ignored, which does not change the outcome: two entries already make the
    // search fail.
    if (pid && *pid != 0 && HubState.BrokerPids.size() < kMostBrokerPids) HubState.BrokerPids.push_back(*pid);
}

int TakeRecord(HubReceiveState& state, const platform::WindowMessage& message) {
    const auto* record = std::any_cast<RecordPointer>(&message.LParam);
    // The record has left the queue by now, so one refused here is not offered again.
    if (record == nullptr || !*record) return HubFail(HubErrNoMessage);
    const HubMessageRec& taken = **record;
    if (taken.Length > 0 && taken.Data.size() < taken.Length) return HubFail(HubErrNoMessage);
    // The data is copied first, so that when memory runs out the message number, length, sender
    // and stamp in the state still hold their earlier values.
    try {
        state.Data.assign(taken.Data.begin(), taken.Data.begin() + taken.Length);
    } catch (const std::bad_alloc&) {
        return HubFail(HubErrNoMemory);
    }
    state.Message = taken.Message;
    state.Length = taken.Length;
    state.Sender = taken.Sender;
    state.Stamp = taken.Stamp;
    return 0;
}

bool IsReceiveTimer(const platform::WindowMessage& message) {
    return message.Window == HubState.ClientWindow && message.Message == platform::kWmTimer &&
           message.WParam == kReceiveTimer;
}

bool IsReadyRecord(const platform::WindowMessage& message) {
    return message.Window == HubState.ClientWindow && message.Message == kRecordReady;
}

}  // namespace

int HubFindBrokerPid() {
    HubState.BrokerPids.clear();
    const long self = platform::ProcessId();
    for (const platform::WindowInfo& window : platform::EnumWindows()) {
        if (window.OwnerPid != self) HubEnumBrokerWindow(window);
    }
    if (HubState.BrokerPids.size() > 1) return HubFail(HubErrSeveralRelayhubs);
    // The old broker's title is looked up only when no numbered window was found, and only to
    // choose the error.
    if (HubState.BrokerPids.empty()) return HubFail(OldBrokerExists() ? HubErrOldRelayhub : HubErrNoRelayhub);
    HubState.BrokerPid = HubState.BrokerPids.front();
    return 0;
}

// HubFindBrokerPid must have succeeded before this call, since BrokerPid is read here without a
// test.
int HubFindBrokerWindow() {
    const auto window = platform::FindWindow(kBrokerClass, std::to_string(*HubState.BrokerPid));
    if (!window) return HubFail(OldBrokerExists() ? HubErrOldRelayhub : HubErrNoRelayhub);
    HubState.BrokerWindow = *window;
    return 0;
}

int HubCreateClientWindow() {
    if (!platform::RegisterWindowClass(kClientClass, HubWindowProc)) return HubFail(HubErrChannelBroken);
    HubState.ClientWindow = platform::CreateHiddenWindow(kClientClass, std::to_string(HubState.OwnId));
    if (HubState.ClientWindow == 0) {
        // The class is withdrawn so that a later attempt can register it anew.
        platform::UnregisterWindowClass(kClientClass);
        return HubFail(HubErrChannelBroken);
    }
    return 0;
}

void HubDestroyClientWindow() {
    if (HubState.ClientWindow == 0) return;
    // The window goes before its class, which cannot be unregistered while a window of it exists.
    // The handle set to 0 makes a second call do nothing.
    platform::DestroyWindow(HubState.ClientWindow);
    platform::UnregisterWindowClass(kClientClass);
    HubState.ClientWindow = 0;
}

int HubWindowSend(std::uint32_t message, const void* data, int length, std::uint32_t receiver, std::uint32_t stamp) {
    HubState.LastError = 0;
    if (!HubState.Connected) return HubFail(HubErrNotConnected);
    // A negative length must be stopped before the cast below, which would turn -1 into
    // 4294967295.
    if (length < 0 || (length > 0 && data == nullptr)) return HubFail(HubErrHandshake);
    const HubWireHeader header{message, static_cast<std::uint32_t>(length), HubState.OwnId, receiver, stamp};
    std::vector<std::uint8_t> block;
    if (!HubPackBlock(header, data, block)) return HubFail(HubErrNoMemory);
    if (!platform::IsWindow(HubState.BrokerWindow) || !platform::IsWindow(HubState.ClientWindow)) {
        return HubFail(HubErrChannelBroken);
    }
    const platform::CopyDataView copyData{0, block};
    // The send returns only after the receiving procedure has answered, so the local block
    // outlives its use.
    if (platform::SendCopyData(HubState.BrokerWindow, HubState.ClientWindow, copyData) == 0) {
        return HubFail(HubErrChannelBroken);
    }
    return 0;
}

void HubReleaseHeldRecords() {
    // Held records are older than those still queued as posted. Both are gathered, held ones
    // first, before any is posted: with A held and B queued, posting A at once would put it behind
    // B. HandshakeWaiting must be off when they are dispatched, or PassRecord holds them back
    // again.
    std::vector<RecordPointer> records = std::move(HubState.HeldRecords);
    HubState.HeldRecords.clear();
    // Without a client window there is no queue to post to, and the held records are dropped.
    if (HubState.ClientWindow == 0) return;
    platform::WindowMessage queued;
    while (platform::PeekMessage(queued, HubState.ClientWindow, kRecordPosted)) {
        if (const auto* record = std::any_cast<RecordPointer>(&queued.LParam)) records.push_back(*record);
    }
    for (RecordPointer& record : records) {
        platform::PostMessage({HubState.ClientWindow, kRecordPosted, 0, std::move(record)});
    }
}

int HubWindowReceive(HubReceiveState& state, int wait) {
    if (!HubState.Connected) return HubFail(HubErrNotConnected);
    platform::WindowMessage message;
    // A ready record is delivered whatever the wait; with a wait of 0 the call ends here, without
    // entering the dispatch loop.
    if (platform::PeekMessage(message, HubState.ClientWindow, kRecordReady)) return TakeRecord(state, message);
    if (wait == 0) return HubFail(HubErrNoMessage);
    const bool timed = wait > 0;
    // A negative wait sets no timer, so the timeout exit below is not armed for it.
    if (timed) platform::SetTimer(HubState.ClientWindow, kReceiveTimer, static_cast<unsigned>(wait));
    for (;;) {
        message = platform::GetMessage();
        // Dispatching drives the arrival: a posted record becomes ready during this call and is
        // fetched on a later turn, so one message can take several turns.
        platform::DispatchMessage(message);
        if (IsReceiveTimer(message)) {
            platform::KillTimer(HubState.ClientWindow, kReceiveTimer);
            return HubFail(HubErrNoMessage);
        }
        if (IsReadyRecord(message)) break;
    }
    // A window timer repeats until it is killed, so both ways out of the loop must stop it.
    if (timed) platform::KillTimer(HubState.ClientWindow, kReceiveTimer);
    return TakeRecord(state, message);
}
