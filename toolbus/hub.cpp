// Start-up options, the link state and the bus operations that the kernel calls.
#include "toolbus/hub.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/kernel/kernel.h"
#include "runtime/kernel/kernel_events.h"

HubLinkState HubLink = {};

namespace {

constexpr int kSimulatorTool = 26000;

// Opens the connection to the Relayhub as this tool; the client id, or -1 when
// no Relayhub answers. This build carries no Relayhub client, so no Relayhub is
// ever found.
long connectToRelayhub(int /*toolNumber*/, const char* /*programPath*/) { return -1; }

void say(const char* text) { std::fputs(text, stdout); }

// "%d" of the Viewdeck front end's pid: leading blanks and a sign, then digits.
bool readPid(const char* text, u32& pid) {
    int value = 0;
    if (std::sscanf(text, "%d", &value) != 1) return false;
    pid = static_cast<u32>(value);
    return true;
}

void startConnected(const char* programPath) {
    const long id = connectToRelayhub(kSimulatorTool, programPath);
    if (id < 0) {
        say("No connection with the Relayhub. Running stand-alone.\n");
        return;
    }
    say("Connected with the Relayhub.\n");
    HubLink.OwnId = static_cast<u32>(id);
    HubLink.Connected = 1;
}

void startByHub(int argc, char** argv) {
    const long id = connectToRelayhub(kSimulatorTool, argv[0]);
    if (id < 0) {
        say("No connection with the Relayhub. Aborting ...\n");
        xExitSimulator();
    }
    HubLink.OwnId = static_cast<u32>(id);
    HubLink.Connected = 1;
    HubLink.StartedByHub = 1;
    if (argc > 2 && !readPid(argv[2], HubLink.ViewdeckPid)) {
        xEvents.Print("Incorrect parameters when started using relayhub.\n");
        xExitSimulator();
    }
}

}  // namespace

void xHubStartup(int argc, char** argv) {
    HubLink = {};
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

// Without a link there is nothing to leave, poll or send.
void xHubShutdown() { HubLink.Connected = 0; }

void xHubPoll() {}

void xHubEnvOutput(SignalRec** signal, SymbolNode* /*channel*/) { xFreeSignal(signal); }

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

void xHubShowSymbol(const char*) {}

void xHubMsceDrawStatement(const char*) {}
