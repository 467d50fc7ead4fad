// Start-up options, the link state, the orderly leave at the end, and the
// tool bus's handlers of the kernel's events.
#include "toolbus/hub.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/kernel/kernel.h"
#include "runtime/kernel/kernel_events.h"
#include "toolbus/hub_bus.h"
#include "toolbus/relayhub/relayhub_client.h"

HubLinkState HubLink = {};

namespace {

void say(const char* text) { std::fputs(text, stdout); }

// "%d" of the Viewdeck front end's pid: leading blanks and a sign, then digits.
bool readPid(const char* text, u32& pid) {
    int value = 0;
    if (std::sscanf(text, "%d", &value) != 1) return false;
    pid = static_cast<u32>(value);
    return true;
}

// Joins the Relayhub as this simulator; false when no Relayhub answers.
bool join(const char* programPath) {
    const long id = HubConnect(HubToolSimulator, programPath);
    if (id < 0) return false;
    HubLink.OwnId = static_cast<u32>(id);
    HubLink.Connected = 1;
    return true;
}

void startConnected(const char* programPath) {
    if (!join(programPath)) {
        say("No connection with the Relayhub. Running stand-alone.\n");
        return;
    }
    say("Connected with the Relayhub.\n");
}

void startByHub(int argc, char** argv) {
    if (!join(argv[0])) {
        say("No connection with the Relayhub. Aborting ...\n");
        xExitSimulator();
    }
    HubLink.StartedByHub = 1;
    if (argc > 2 && !readPid(argv[2], HubLink.ViewdeckPid)) {
        xEvents.Print("Incorrect parameters when started using relayhub.\n");
        xExitSimulator();
    }
}

}  // namespace

void xHubStartup(int argc, char** argv) {
    HubLink = {};
    HubBus = {};
    const char* programPath = argc > 0 ? argv[0] : "";
    if (argc < 2) {
        startConnected(programPath);
        return;
    }
    const char* option = argv[1];
    if (std::strcmp(option, "-version") == 0) {
        say(xHubLibraryVersion);
        say("\n");
        std::fflush(stdout);
        std::exit(0);
    }
    if (std::strcmp(option, "-nokmt") == 0) {
        say("Running stand alone.\n");
        return;
    }
    if (std::strcmp(option, "-hub") == 0) {
        startByHub(argc, argv);
        return;
    }
    say("Incorrect program parameters. Aborting ...\n");
    xExitSimulator();
}

// The editor quietly, a known coverage viewer asked to stop, the end told to
// every tool, and the Relayhub left.
void xHubShutdown() {
    if (!HubLink.Connected) return;
    xHubEditorDisconnect(1);
    if (HubBus.CoverageViewerPid != 0) HubStopTool(HubBus.CoverageViewerPid);
    HubBroadcastText(HubMsgToolStopped, nullptr);
    HubDisconnect();
    HubLink.Connected = 0;
}

namespace {

// A signal to the environment goes to a tool while the environment or the
// KOVA link is on.
int envOutput(SignalRec** signal, SymbolNode* channel) {
    if (HubLink.EnvLinkOn == 0 && HubLink.KovaLinkOn == 0) return 0;
    xHubEnvOutput(signal, channel);
    return 1;
}

}  // namespace

void xInstallHubEvents() {
    xEvents.HubStartup = xHubStartup;
    xEvents.HubShutdown = xHubShutdown;
    xEvents.HubPoll = xHubPoll;
    xEvents.EnvOutput = envOutput;
}
