// Sending, requests that wait for their replies, the messages kept back
// meanwhile, and the tools found and started through the Relayhub.
#include <cctype>
#include <charconv>
#include <cstring>
#include <new>
#include <vector>

#include "monitor/interpreter/run_state.h"
#include "runtime/kernel/kernel_events.h"
#include "toolbus/hub.h"
#include "toolbus/hub_bus.h"
#include "toolbus/relayhub/relayhub_client.h"

HubBusState HubBus;

namespace {

constexpr int kWaitForever = -1;
constexpr int kShortestPoll = 1;

// The services of the Relayhub itself, the only requests addressed to 0.
bool isRelayhubService(u32 message) {
    return message == HubMsgStartTool || message == HubMsgToolRunning || message == HubMsgFindTool;
}

// "%d": blanks, a sign and digits at the start of the text.
std::optional<int> leadingNumber(const std::string& text, size_t& pos) {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    if (pos + 1 < text.size() && text[pos] == '+' && std::isdigit(static_cast<unsigned char>(text[pos + 1]))) ++pos;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data() + pos, text.data() + text.size(), value);
    if (error != std::errc()) return std::nullopt;
    pos = static_cast<size_t>(end - text.data());
    return value;
}

// The first numbers of a reply text, as many as it has up to count.
std::vector<int> replyNumbers(const std::string& text, size_t count) {
    std::vector<int> numbers;
    size_t pos = 0;
    while (numbers.size() < count) {
        const auto number = leadingNumber(text, pos);
        if (!number) break;
        numbers.push_back(*number);
    }
    return numbers;
}

void defer(HubMessage message) {
    try {
        HubBus.DeferredMessages.push_back(std::move(message));
    } catch (const std::bad_alloc&) {
        xEvents.Print("Cannot allocate more memory, losing message.\n");
    }
}

// The first kept-back message that is the reply, taken out of the list.
std::optional<HubMessage> takeDeferredReply(u32 request, u32 receiver) {
    auto& deferred = HubBus.DeferredMessages;
    for (auto it = deferred.begin(); it != deferred.end(); ++it) {
        if (!xHubIsReplyTo(request, receiver, *it)) continue;
        HubMessage reply = std::move(*it);
        deferred.erase(it);
        return reply;
    }
    return std::nullopt;
}

// A reply without data, or whose text does not begin with a number, is no answer.
int replyStatus(const HubMessage& message, std::optional<std::string>& reply) {
    reply = message.Text();
    if (!reply) return kHubNoReply;
    size_t pos = 0;
    return leadingNumber(*reply, pos).value_or(kHubNoReply);
}

bool endsWait(const HubMessage& message, u32 receiver) {
    return receiver != 0 && message.Message == HubMsgToolStopped && message.Sender == receiver;
}

// While KOVA's time scheduling waits, a command line that arrives runs the
// monitor for KOVA; a reply that KOVA sent during that run ends the wait.
std::optional<HubMessage> dispatchDuringKovaWait(const HubMessage& message, u32 kova) {
    xBusDispatch(message);
    if (message.Message == HubMsgUiCommand) {
        HubBus.KovaRunPid = kova;
        xEvents.MonitorTurn();
        HubBus.KovaRunPid = 0;
        if (HubBus.KovaReplyCaptured) {
            HubBus.KovaReplyCaptured = false;
            HubMessage captured{kova, xHubReplyNumber(HubMsgKovaTime), std::move(HubBus.KovaReplyData)};
            HubBus.KovaReplyData.clear();
            return captured;
        }
    }
    return takeDeferredReply(HubMsgKovaTime, kova);
}

// The result of a request that cannot be answered, given at once: nobody to
// address, or a tool that has announced its end.
std::optional<int> unanswerable(u32 receiver, u32 message) {
    if (receiver == 0 && !isRelayhubService(message)) return kHubSendFailed;
    if (receiver != 0 && HubBus.EndedTools.count(receiver) != 0) return kHubNoReply;
    return std::nullopt;
}

// A request to the Relayhub whose reply's numbers are read: the number at
// index, or 0 when the request failed or the reply is short.
u32 relayhubAnswer(u32 message, const std::string& text, size_t index) {
    std::optional<std::string> reply;
    if (HubRequest(0, message, text.c_str(), reply) != 0 || !reply) return 0;
    const std::vector<int> numbers = replyNumbers(*reply, index + 1);
    return numbers.size() > index ? static_cast<u32>(numbers[index]) : 0;
}

}  // namespace

std::optional<std::string> HubMessage::Text() const {
    if (Data.empty()) return std::nullopt;
    return std::string(Data.c_str());
}

bool xHubIsReplyTo(u32 request, u32 receiver, const HubMessage& message) {
    return xHubMessageKind(message.Message) == 2 && xHubMessageGroup(message.Message) == xHubMessageGroup(request) &&
           xHubMessageOperation(message.Message) == xHubMessageOperation(request) &&
           (message.Sender == receiver || message.Sender == 0);
}

int HubSendText(u32 receiver, u32 message, const char* text) {
    if (!HubLink.Connected) return 1;
    const int length = text != nullptr ? static_cast<int>(std::strlen(text) + 1) : 0;
    const int sent = receiver == 0 ? HubBroadcast(message, text, length)
                                   : HubSend(static_cast<std::int32_t>(receiver), message, text, length);
    return sent == 0 ? 0 : 1;
}

int HubBroadcastText(u32 message, const char* text) { return HubSendText(0, message, text); }

int HubRequest(u32 receiver, u32 message, const char* text, std::optional<std::string>& reply) {
    reply.reset();
    if (const auto refused = unanswerable(receiver, message)) return *refused;
    if (HubSendText(receiver, message, text) != 0) return kHubSendFailed;
    const bool kovaTime = message == HubMsgKovaTime;
    bool lastHadData = false;
    for (;;) {
        HubMessage received;
        if (HubReceiveCopy(kWaitForever, received) != 0) return lastHadData ? kHubLostAfterData : kHubNoReply;
        lastHadData = received.HasData();
        if (xHubIsReplyTo(message, receiver, received)) return replyStatus(received, reply);
        // The tool that was to answer has gone: no reply will come.
        const bool ended = endsWait(received, receiver);
        if (!kovaTime) {
            defer(std::move(received));
            if (ended) return kHubNoReply;
            continue;
        }
        if (ended) {
            xBusDispatch(received);
            return kHubNoReply;
        }
        if (auto kovaReply = dispatchDuringKovaWait(received, receiver)) return replyStatus(*kovaReply, reply);
    }
}

int HubReceiveCopy(int wait, HubMessage& message) {
    std::uint32_t length = 0;
    if (HubReceive(wait, message.Sender, message.Message, message.Data, length) != 0) return -1;
    if (message.Message == HubMsgToolStopped) {
        if (message.Sender != 0) HubBus.EndedTools.insert(message.Sender);
    } else {
        HubBus.EndedTools.erase(message.Sender);
    }
    return 0;
}

int HubNextMessage(int wait, HubMessage& message) {
    auto& deferred = HubBus.DeferredMessages;
    if (!deferred.empty()) {
        message = std::move(deferred.front());
        deferred.pop_front();
        return 0;
    }
    return HubReceiveCopy(wait == 0 ? kShortestPoll : wait, message);
}

u32 HubStartTool(int tool) { return relayhubAnswer(HubMsgStartTool, std::to_string(tool), 1); }

u32 HubStartToolWithArgs(int tool) {
    const std::string text =
        std::to_string(tool) + " simulator " + MonitorRun.SystemName + " " + std::to_string(HubLink.OwnId);
    return relayhubAnswer(HubMsgStartTool, text, 1);
}

u32 HubGetTool(u32 pid) { return relayhubAnswer(HubMsgToolRunning, std::to_string(pid), 1); }

u32 HubGetPid(int tool) { return relayhubAnswer(HubMsgFindTool, std::to_string(tool), 2); }

void HubStopTool(u32 pid) {
    std::optional<std::string> ignored;
    HubRequest(pid, HubMsgStopRequest, "1", ignored);
}
