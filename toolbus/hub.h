// The simulator's side of the tool bus: start-up options, polling, the
// environment link and shut-down.
#pragma once

#include "runtime/records.h"

struct HubLinkState {
    int Connected;
    u32 OwnId;
    int StartedByHub;
    int KovaLinkOn;
    u32 KovaPid;
    int EnvLinkOn;
    u32 EnvUiPid;
    u32 ViewdeckPid;
    u32 MscePid;
    u32 MsceDiagram;
};
extern HubLinkState HubLink;

// Reads the command-line options; connects when it should. An option that ends
// the program ends it here.
void xHubStartup(int argc, char** argv);
void xHubShutdown();
void xHubPoll();
// Sends one signal to the environment tool and consumes the record.
void xHubEnvOutput(SignalRec** signal, SymbolNode* channel);
