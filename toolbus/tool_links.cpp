// The links to the environment tool and KOVA. They carry signals as texts:
// the channel's name (KOVA only), the signal's name, the receiver and sender
// in their raw form and the parameters in the value notation (KOVA's texts
// in its tool-link form).
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "monitor/input/answers.h"
#include "monitor/input/monitor_io.h"
#include "runtime/input/lexer.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/predefined.h"
#include "runtime/values/text_buffer.h"
#include "runtime/values/value_reader.h"
#include "runtime/values/value_writer.h"
#include "toolbus/hub.h"
#include "toolbus/hub_bus.h"
#include "toolbus/tool_links.h"

namespace {

constexpr u32 kKovaSignalOut = 42103;  // to KOVA: one signal of its channels
constexpr u32 kKovaSignalIn = 42102;   // to KOVA: the next signal it sends into the system

struct KovaChannelNode {
    SymbolNode* Channel;
    KovaChannelNode* Next;
};
KovaChannelNode* KovaChannels = nullptr;  // newest first; never freed

// The two notation settings a signal text changes, put back on every path.
class WriterModesSaved {
public:
    WriterModesSaved() : saved_(WriterModes) {}
    ~WriterModesSaved() { WriterModes = saved_; }
    WriterModesSaved(const WriterModesSaved&) = delete;
    WriterModesSaved& operator=(const WriterModesSaved&) = delete;

private:
    WriterModesRec saved_;
};

// The text is the monitor's input line while it is read.
class PushedText {
public:
    explicit PushedText(const char* text) { xBeginPushedText(text); }
    ~PushedText() { xEndPushedText(); }
    PushedText(const PushedText&) = delete;
    PushedText& operator=(const PushedText&) = delete;
};

// Looks KOVA up when it is not known; none switches the KOVA link off.
bool kovaFound() {
    if (HubLink.KovaPid == 0) HubLink.KovaPid = HubGetPid(HubToolKova);
    if (HubLink.KovaPid != 0) return true;
    xPrintString("\nNo contact with KOVA.\n");
    xPrintString("Continuing without KOVA communication.\n");
    HubLink.KovaLinkOn = 0;
    return false;
}

void appendParams(TextBuffer buffer, SignalRec* signal) {
    for (SymbolNode* child = signal->Node->FirstChild; child != nullptr; child = child->NextSibling) {
        if (child->Kind != xSignalParEC) continue;
        const auto* const param = static_cast<const SignalParamNode*>(child);
        xAppendChar(buffer, ' ');
        xWriteValue(buffer, xFieldAt<void>(signal, param->Offset), param->TypeInfo, xWriterMode());
    }
}

// The signal text; the channel's name first when one is given.
std::string signalText(SignalRec* signal, const SymbolNode* channel) {
    TextBuffer buffer = xNewTextBuffer(100);
    if (buffer == nullptr) return {};
    const WriterModesSaved saved;
    if (channel != nullptr) {
        xBufferPrintf(buffer, "%s ", channel->Name);
        WriterModes.ToolLinkNotation = true;
        WriterModes.Asn1Notation = false;
    }
    xBufferPrintf(buffer, "%s ", signal->Node->Name);
    WriterModes.RawPIdNotation = true;
    const PId receiver = xPIdEqual(signal->Receiver, EnvPId) ? NullPId : signal->Receiver;
    xWritePId(buffer, &receiver);
    xAppendChar(buffer, ' ');
    xWritePId(buffer, &signal->Sender);
    appendParams(buffer, signal);
    xTerminateText(buffer);
    std::string text = xTextOf(buffer);
    xFreeTextBuffer(&buffer);
    return text;
}

void sendToKova(SignalRec* signal, const SymbolNode* channel) {
    if (!kovaFound()) return;
    // A signal that reaches the environment without a channel has no text
    // that KOVA could read: it is reported like a failed send.
    std::optional<std::string> reply;
    const int result = channel == nullptr
                           ? 1
                           : HubRequest(HubLink.KovaPid, kKovaSignalOut, signalText(signal, channel).c_str(), reply);
    if (result == 0) return;
    xPrintString("Error while sending signal to KOVA.\n");
    xPrintString("Error in connection with KOVA for SDL signal ");
    xPrintString(signal->Node->Name);
    xPrintString("\n");
}

void sendToEnvironment(SignalRec* signal) {
    if (HubBroadcastText(HubMsgEnvSignal, signalText(signal, nullptr).c_str()) == 0) return;
    xPrintString("Error while sending signal via the Relayhub.\n");
    xPrintString("Error in connection with the Relayhub for signal ");
    xPrintString(signal->Node->Name);
    xPrintString("\n");
}

// The next token, when it is a name.
std::optional<std::string> nameToken() {
    std::string text;
    if (xMonNextToken(text) != xTokName) return std::nullopt;
    return text;
}

// A number that fills the whole text: decimal digits, a "-" first when signed.
std::optional<long long> wholeNumber(const std::string& text, bool isSigned) {
    if (text.empty() || text.size() > 11) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool sign = i == 0 && isSigned && text[i] == '-' && text.size() > 1;
        if (!sign && (text[i] < '0' || text[i] > '9')) return std::nullopt;
    }
    return std::strtoll(text.c_str(), nullptr, 10);
}

// The signal named after everything else of a received text is read.
bool onlyBlanksLeft() {
    std::string text;
    const MonitorTokenCode token = xMonNextToken(text);
    return token == xTokEndOfLine || token == xTokEndOfInput;
}

// The parameters with the raw PId form on, an optional "," before each but the
// first, and nothing after the last.
bool readParams(SignalRec* signal) {
    const WriterModesSaved saved;
    WriterModes.RawPIdNotation = true;
    int number = 0;
    for (SymbolNode* child = signal->Node->FirstChild; child != nullptr; child = child->NextSibling) {
        if (child->Kind != xSignalParEC) continue;
        const auto* const param = static_cast<const SignalParamNode*>(child);
        void* const slot = xFieldAt<void>(signal, param->Offset);
        if (++number > 1) xSkipOptionalToken(xTokComma);
        if (!xReadValueEntry(slot, param->TypeInfo)) return false;
    }
    return onlyBlanksLeft();
}

void reportBadParams(const std::string& name, const char* text) {
    xPrintString("\nError in signal parameter while receiving signal from the Relayhub\nSignal ");
    xPrintString(name.c_str());
    xPrintString(" discarded\n");
    xPrintString("Message was  ");
    xPrintString(text);
    xPrintString("\n");
}

// Reads the text from the monitor's input line and sends its signal.
void readAndSend(const char* text, int fromKova) {
    SymbolNode* channel = nullptr;
    std::string skipped;
    if (fromKova) {
        if (xMonNextToken(skipped) == xTokEndOfInput) return;
        const auto name = nameToken();
        if (!name || (channel = xEnvFindChannel(name->c_str())) == nullptr) return;
    }
    const auto name = nameToken();
    SignalNode* const node = name ? xEnvFindSignal(name->c_str()) : nullptr;
    if (node == nullptr) return;
    PId receiver{};
    PId sender{};
    const u32 own = xOwnProcessNumber();
    if (!xHubReadPId(&receiver) || !(xPIdIsNull(receiver) || receiver.NodeNumber == own)) return;
    if (!xHubReadPId(&sender) || sender.NodeNumber == own) return;
    if (xPIdIsNull(sender)) sender = EnvPId;
    if (receiver.Local == 0) receiver = NotDefinedPId;
    SignalRec* signal = xNewSignal(node, receiver, sender);
    if (!readParams(signal)) {
        reportBadParams(*name, text);
        xFreeSignal(&signal);
        return;
    }
    SymbolNode* via[] = {channel, nullptr};
    xOutputSignal(signal, channel != nullptr ? via : nullptr);
}

}  // namespace

bool xStrEqualNoCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (xFoldCase(*a) != xFoldCase(*b)) return false;
    }
    return *a == *b;
}

SymbolNode* xEnvFindChannel(const char* name) {
    for (SymbolNode** path = EnvNode->OutPaths; path != nullptr && *path != nullptr; ++path) {
        if ((*path)->Name != nullptr && xStrEqualNoCase((*path)->Name, name)) return *path;
    }
    return nullptr;
}

SignalNode* xEnvFindSignal(const char* name) {
    for (SymbolNode** path = EnvNode->OutPaths; path != nullptr && *path != nullptr; ++path) {
        if (!xIsPathKind((*path)->Kind)) continue;
        SymbolNode** signals = static_cast<PathNode*>(*path)->SignalList;
        for (; signals != nullptr && *signals != nullptr; ++signals) {
            if ((*signals)->Name != nullptr && xStrEqualNoCase((*signals)->Name, name)) {
                return static_cast<SignalNode*>(*signals);
            }
        }
    }
    return nullptr;
}

int xHubReadPId(PId* pid) {
    const auto node = nameToken();
    const auto nodeNumber = node ? wholeNumber(*node, true) : std::nullopt;
    if (!nodeNumber || *nodeNumber < std::numeric_limits<i32>::min() || *nodeNumber > std::numeric_limits<i32>::max()) {
        return 0;
    }
    const auto local = nameToken();
    const auto handle = local ? wholeNumber(*local, false) : std::nullopt;
    if (!handle || *handle > std::numeric_limits<u32>::max()) return 0;
    *pid = PId{static_cast<u32>(static_cast<i32>(*nodeNumber)), static_cast<u32>(*handle)};
    return 1;
}

int xKovaChannelListed(const SymbolNode* channel) {
    if (channel == nullptr) return 0;
    const SymbolNode* const reverse =
        xIsPathKind(channel->Kind) ? static_cast<const PathNode*>(channel)->Reverse : nullptr;
    for (const KovaChannelNode* node = KovaChannels; node != nullptr; node = node->Next) {
        if (node->Channel == channel || (reverse != nullptr && node->Channel == reverse)) return 1;
    }
    return 0;
}

int xHubKovaAddChannel(SymbolNode* channel) {
    if (!xKovaChannelListed(channel)) {
        KovaChannels = new KovaChannelNode{channel, KovaChannels};
        return 1;
    }
    xPrintString("Channel already in list:");
    for (const KovaChannelNode* node = KovaChannels; node != nullptr; node = node->Next) {
        xPrintf(" %s", node->Channel->Name);
    }
    xPrintString("\n");
    return 0;
}

void xHubEnvOutput(SignalRec** signal, SymbolNode* channel) {
    if (HubLink.Connected) {
        const bool toKova = HubLink.KovaLinkOn && (!HubLink.EnvLinkOn || xKovaChannelListed(channel));
        if (toKova) {
            sendToKova(*signal, channel);
        } else {
            sendToEnvironment(*signal);
        }
    }
    xFreeSignal(signal);
}

void xEnvInput(const char* text, int fromKova) {
    if (text == nullptr) return;
    const PushedText pushed(text);
    readAndSend(text, fromKova);
}

namespace {

// The time that KOVA is offered: Now, or, with nothing to run and no
// environment tool, the next timer's expiry (MaxTime without one).
SdlTime offeredTime() {
    if (HubLink.EnvLinkOn || !xReadyQueueEmpty()) return xQueues.Now;
    const TimerRec* const first = xFirstTimer();
    return first != nullptr ? first->Expiry : MaxTime;
}

std::string timeText(const SdlTime& time) {
    TextBuffer buffer = xNewTextBuffer(32);
    if (buffer == nullptr) return {};
    xWriteValueText(buffer, &time, &xTI_Time);
    std::string text = xTextOf(buffer);
    xFreeTextBuffer(&buffer);
    return text;
}

// The status, the new Now and the number of signals KOVA has for the system.
bool readSchedule(const std::string& reply, SdlTime& now, i32& count) {
    const PushedText pushed(reply.c_str());
    i32 status = 0;
    return xReadValueEntry(&status, &xTI_Integer) && xReadValueEntry(&now, &xTI_Time) &&
           xReadValueEntry(&count, &xTI_Integer);
}

}  // namespace

void xHubKovaSchedule() {
    const std::string time = timeText(offeredTime());
    if (!kovaFound()) return;
    std::optional<std::string> reply;
    SdlTime now{};
    i32 count = 0;
    if (HubRequest(HubLink.KovaPid, HubMsgKovaTime, time.c_str(), reply) != 0 || !reply ||
        !readSchedule(*reply, now, count)) {
        xPrintString("Error in KOVA communication while scheduling\n");
        return;
    }
    xQueues.Now = now;
    for (i32 i = 0; i < count; ++i) {
        std::optional<std::string> signal;
        if (HubRequest(HubLink.KovaPid, kKovaSignalIn, nullptr, signal) != 0 || !signal) {
            xPrintString("Error in KOVA communication while receiving signals\n");
            return;
        }
        xEnvInput(signal->c_str(), 1);
    }
}
