// The Viewdeck front end that drives the monitor: the monitor's output, its
// prompt and the end of each command go to it, and the collected output of a
// tool's command line goes back to that tool.
#include <optional>
#include <string>

#include "toolbus/hub.h"
#include "toolbus/hub_bus.h"

namespace {

// A request to the front end whose reply only says that it was taken.
void tellViewdeck(u32 message, const char* text) {
    std::optional<std::string> ignored;
    HubRequest(HubLink.ViewdeckPid, message, text, ignored);
}

}  // namespace

void xHubViewdeckPrint(const char* text) { tellViewdeck(HubMsgUiPrint, text); }

void xHubViewdeckPrompt() { tellViewdeck(HubMsgUiPrompt, "0"); }

int xHubViewdeckCommandDone() { return HubSendText(HubLink.ViewdeckPid, HubMsgUiCommandDone, "0"); }

int xHubSendOutputReply(i32 receiver, const char* text) {
    return HubSendText(static_cast<u32>(receiver), HubMsgUiOutput, text);
}
