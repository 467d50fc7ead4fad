// The commands of the links to other tools: the environment and KOVA links,
// which start together only through KOVA-Channel, the starts of the user
// interface and the front end, and the SDL editor. Each refuses while not
// connected. GR-Conversion, the path conversion of symbol references, works
// stand-alone too.
#include "monitor/commands/tool_link_commands.h"

#include <optional>
#include <string>

#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "runtime/input/lexer.h"
#include "runtime/kernel/kernel.h"
#include "toolbus/hub.h"
#include "toolbus/tool_links.h"

namespace {

// Prints the refusal itself, so a command only has to return when this is false.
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
    // The other link is not looked at here: the start commands test it first, and KOVA-Channel
    // relies on the missing test to have both on.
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
    // The link's own flag is tested first. After KOVA-Channel both are on, and the answer is then
    // "already on" and not the refusal.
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
    // Only this link goes off; a KOVA link started along with it stays on.
    HubLink.EnvLinkOn = 0;
    xPrintString("Handling of SDL environment stopped\n");
}

void xCmdCallEnv() {
    if (!connected()) return;
    xPrintString("Checking for incoming signals from the Relayhub\n");
    // The poll does not depend on EnvLinkOn, so it can be asked for while the link is off.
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
    // Leaves EnvLinkOn as it is, so the environment link can go on alone.
    HubLink.KovaLinkOn = 0;
    xPrintString("Handling of KOVA communication stopped\n");
}

void xCmdKovaChannel() {
    if (!connected()) return;
    int isDefault = 0;
    SymbolNode* const channel =
        xReadEntityName("Channel name : ", xChannelMask, &xSymbolTableRoot, &isDefault, 0, EnvNode);
    // The links are touched only once a channel has been read and accepted; otherwise both flags
    // keep their values.
    if (channel == nullptr || !xHubKovaAddChannel(channel)) return;
    // Called without the check for the other link, so both flags end up as 1 whatever they were,
    // and both messages appear.
    startKova();
    startEnv();
}

void xCmdStartUI() {
    if (!connected()) return;
    xPrintString("Starting UI...\n");
    // Here, as for the front end and the editor below, a nonzero result means success.
    xPrintString(xHubStartEnvUi() != 0 ? "UI is started\n" : "Error during start up of UI\n");
}

void xCmdStartViewdeck() {
    if (!connected()) return;
    // A nonzero process id means that the front end was started before, so no second one is
    // launched.
    if (HubLink.ViewdeckPid != 0) {
        xPrintString("Viewdeck already started\n");
    } else if (xHubStartViewdeck() != 0) {
        xHubViewdeckPrompt();
        xPrintString("Viewdeck started\n");
    } else {
        xPrintString("Viewdeck could not be started\n");
    }
}

void xCmdConnectToEditor() {
    if (!connected()) return;
    // A failed connection gets no message from this command.
    if (xHubEditorConnect() != 0) xPrintString("Editor connected\n");
}

void xCmdDisconnectEditor() {
    if (!connected()) return;
    xHubEditorDisconnect(0);
}

namespace {

// One text of GR-Conversion: a name or env as written, a literal without its
// quotes; none for anything else ("[" without a message).
std::optional<std::string> conversionText(MonitorTokenCode token, const std::string& text) {
    switch (token) {
        case xTokName:
        case xTokEnv: return text;
        case xTokQuoted:
        // Takes off the first and last character: 'abc' with its 5 characters gives the 3 of abc.
        // A text shorter than 2 has no pair of quotes to remove and gives an empty string.
        case xTokDoubleQuoted: return text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
        case xTokLBracket: return std::nullopt;
        default: xPrintString("Conversion value should start with ' or \"\n"); return std::nullopt;
    }
}

}  // namespace

void xCmdGRConversion() {
    std::string text;
    MonitorTokenCode token = xMonPromptToken("From string : ", nullptr, text);
    // A lone "-" is a complete answer, so no second text is asked for.
    if (token == xTokMinus) {
        xHubGrConvSet(0, "", "");
        return;
    }
    const std::optional<std::string> from = conversionText(token, text);
    // A refused first text ends the command before the hub is called, so the current setting
    // stays.
    if (!from) return;
    token = xMonPromptToken("To string : ", nullptr, text);
    const std::optional<std::string> to = conversionText(token, text);
    if (to) {
        xHubGrConvSet(1, *from, *to);
    } else {
        // A refused second text has the same effect as answering "-" to the first prompt, not that
        // of keeping the setting.
        xHubGrConvSet(0, "", "");
    }
}
