// The commands that switch the environment and KOVA links: each refuses while
// not connected, and the two links start together only through KOVA-Channel.
#include "monitor/commands/tool_link_commands.h"

#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "runtime/kernel/kernel.h"
#include "toolbus/hub.h"
#include "toolbus/tool_links.h"

namespace {

bool connected() {
    if (HubLink.Connected) return true;
    xPrintString("No connection with the Relayhub\n");
    return false;
}

void refuseBoth() {
    xPrintString("You cannot have both KOVA communication and communicating\n");
    xPrintString("simulation at the same time\n");
}

void startEnv() {
    HubLink.EnvLinkOn = 1;
    xPrintString("Handling of SDL environment started\n");
}

void startKova() {
    HubLink.KovaLinkOn = 1;
    xPrintString("Handling of KOVA communication started\n");
}

}  // namespace

void xCmdStartEnv() {
    if (!connected()) return;
    if (HubLink.EnvLinkOn) {
        xPrintString("Handling of SDL environment already on\n");
    } else if (HubLink.KovaLinkOn) {
        refuseBoth();
    } else {
        startEnv();
    }
}

void xCmdStopEnv() {
    if (!connected()) return;
    if (!HubLink.EnvLinkOn) {
        xPrintString("Handling of SDL environment already off\n");
        return;
    }
    HubLink.EnvLinkOn = 0;
    xPrintString("Handling of SDL environment stopped\n");
}

void xCmdCallEnv() {
    if (!connected()) return;
    xPrintString("Checking for incoming signals from the Relayhub\n");
    xHubPoll();
}

void xCmdStartKovaCom() {
    if (!connected()) return;
    if (HubLink.KovaLinkOn) {
        xPrintString("Handling of KOVA communication already on\n");
    } else if (HubLink.EnvLinkOn) {
        refuseBoth();
    } else {
        startKova();
    }
}

void xCmdStopKovaCom() {
    if (!connected()) return;
    if (!HubLink.KovaLinkOn) {
        xPrintString("Handling of KOVA communication already off\n");
        return;
    }
    HubLink.KovaLinkOn = 0;
    xPrintString("Handling of KOVA communication stopped\n");
}

void xCmdKovaChannel() {
    if (!connected()) return;
    int isDefault = 0;
    SymbolNode* const channel =
        xReadEntityName("Channel name : ", xChannelMask, &xSymbolTableRoot, &isDefault, 0, EnvNode);
    if (channel == nullptr || !xHubKovaAddChannel(channel)) return;
    startKova();
    startEnv();
}
