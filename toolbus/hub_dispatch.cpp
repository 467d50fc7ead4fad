// The dispatch of the messages that other tools send to the simulator, the
// poll of the bus, the wait for the front end's next command line, and the
// loss of the Relayhub.
#include "monitor/input/monitor_io.h"
#include "monitor/input/tool_queries.h"
#include "monitor/trace/msc_trace.h"
#include "runtime/kernel/kernel.h"
#include "toolbus/hub.h"
#include "toolbus/hub_bus.h"
#include "toolbus/relayhub/relayhub_client.h"

namespace {

constexpr int kWaitForever = -1;
constexpr const char* kServiceNotSupported = "2 \"Service not supported\"";
constexpr const char* kLostInPoll = "\nLost contact with the Relayhub. Running stand-alone.\n";
constexpr const char* kLostInWait = "\nLost contact with the Relayhub. Running stand alone.\n";

// A pid of the link that is set and names the sender (0 names no tool).
bool isKnown(u32 pid, u32 sender) { return pid != 0 && pid == sender; }

void toolStopped(u32 sender) {
    if (isKnown(HubLink.MscePid, sender)) {
        HubLink.MscePid = 0;
        xMscLogEditorStopped();
    }
    if (isKnown(HubLink.ViewdeckPid, sender)) {
        if (HubLink.StartedByHub) xExitSimulator();
        HubLink.ViewdeckPid = 0;
    }
    if (isKnown(HubBus.CoverageViewerPid, sender)) HubBus.CoverageViewerPid = 0;
    if (isKnown(HubBus.EditorPid, sender)) HubBus.EditorPid = 0;
}

[[noreturn]] void stopRequested(u32 sender) {
    HubSendText(sender, xHubReplyNumber(HubMsgStopRequest), "");
    xExitSimulator();
}

// A message without data holds no command line.
void queueCommandLine(const HubMessage& message) {
    const auto text = message.Text();
    if (!text) return;
    xQueueUiCommand(static_cast<i32>(message.Sender), text->c_str(), static_cast<i32>(text->size() + 1));
}

// The front end hears that its line is done when the monitor has run it;
// every other tool is answered at once.
void commandLine(const HubMessage& message) {
    queueCommandLine(message);
    if (message.Sender != HubLink.ViewdeckPid) HubSendText(message.Sender, xHubReplyNumber(message.Message), "0");
}

void editorCommand(const HubMessage& message) {
    if (isKnown(HubBus.EditorPid, message.Sender)) queueCommandLine(message);
}

void uiMessage(const HubMessage& message) {
    const char* const text = message.HasData() ? message.Data.c_str() : nullptr;
    const char* const answer =
        xHandleUiMessage(static_cast<i32>(message.Sender), text, static_cast<i32>(message.Data.size()));
    if (answer != nullptr) HubSendText(message.Sender, HubMsgUiOutput, answer);
}

void envSignal(const HubMessage& message) {
    if (const auto text = message.Text()) xEnvInput(text->c_str(), 0);
}

bool isKovaRunReply(const HubMessage& message) {
    return message.Message == xHubReplyNumber(HubMsgKovaTime) && isKnown(HubBus.KovaRunPid, message.Sender);
}

// Every request that nobody here serves is answered, so that its sender does
// not wait for ever; any other message is ignored.
void answerUnsupported(const HubMessage& message) {
    if (xHubIsRequest(message.Message)) {
        HubSendText(message.Sender, xHubReplyNumber(message.Message), kServiceNotSupported);
    }
}

bool relayhubLost() {
    const int error = HubLastError();
    return error == HubErrChannelBroken || error == HubErrNotConnected;
}

// Without the Relayhub a run that it started ends; any other run goes on
// stand-alone. The front end was reached through the Relayhub and is gone
// with it, so the text and everything after it reach the console.
void lostContact(const char* text) {
    if (HubLink.StartedByHub) xExitSimulator();
    HubLink.ViewdeckPid = 0;
    xPrintString(text);
    HubLink.Connected = 0;
}

}  // namespace

void xBusDispatch(const HubMessage& message) {
    switch (message.Message) {
        case HubMsgToolStopped: toolStopped(message.Sender); return;
        case HubMsgStopRequest: stopRequested(message.Sender);
        case HubMsgUiCommand:
        case HubMsgUiPrint: commandLine(message); return;
        case HubMsgEditorCommand: editorCommand(message); return;
        case HubMsgUiQuery: uiMessage(message); return;
        case HubMsgEnvSignal: envSignal(message); return;
        default: break;
    }
    if (isKovaRunReply(message)) {
        HubBus.KovaReplyData = message.Data;
        HubBus.KovaReplyCaptured = true;
        return;
    }
    answerUnsupported(message);
}

void xHubPoll() {
    if (!HubLink.Connected) return;
    for (HubMessage message; HubNextMessage(0, message) == 0;) xBusDispatch(message);
    if (relayhubLost()) lostContact(kLostInPoll);
    if (HubLink.KovaLinkOn && HubBus.KovaRunPid == 0) xHubKovaSchedule();
}

void xHubWaitForUiCommand() {
    while (HubLink.Connected && HubLink.ViewdeckPid != 0 && !UiCommand.Pending) {
        HubMessage message;
        if (HubNextMessage(kWaitForever, message) != 0) {
            if (relayhubLost()) lostContact(kLostInWait);
            return;
        }
        xBusDispatch(message);
    }
}
