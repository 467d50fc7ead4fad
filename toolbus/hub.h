// The simulator's side of the tool bus as the kernel and the monitor reach
// it: start-up options, the link state, polling, the front end that drives the
// monitor, the links to the other tools, and shut-down. The messages
// themselves are in toolbus/hub_bus.h.
#pragma once

#include <string>

#include "runtime/kernel/records.h"

// The link to the Relayhub that the rest of the program tests. Every bus
// operation does nothing while Connected is 0.
struct HubLinkState {
    int Connected;     // 1 while connected to the Relayhub
    u32 OwnId;         // this simulator's client id
    int StartedByHub;  // started with -hub: the loss of the Relayhub or of the front end ends the program
    int KovaLinkOn;
    u32 KovaPid;
    int EnvLinkOn;
    u32 EnvUiPid;     // the environment tool's user interface
    u32 ViewdeckPid;  // the front end that drives the monitor; 0 when none
    u32 MscePid;      // the MSC editor and the diagram the trace is drawn in
    u32 MsceDiagram;
};
extern HubLinkState HubLink;

// The library's name and version, as the -version option and Show-Versions
// print them.
constexpr const char* xHubLibraryVersion = "DUR Ezuvuzere library, version 5.0.0";

// Reads the command-line options; connects when it should. An option that ends
// the program ends it here.
void xHubStartup(int argc, char** argv);
// Puts the tool bus's handlers of the kernel's events in place: start-up and
// shut-down, the poll of each scheduler turn and signals to the environment.
void xInstallHubEvents();
// Leaves the Relayhub at the end of the program.
void xHubShutdown();
// Dispatches what has arrived; notices the loss of the Relayhub.
void xHubPoll();
// Sends one signal to the environment tool and consumes the record.
void xHubEnvOutput(SignalRec** signal, SymbolNode* channel);
// Asks the project tool to show a KMT reference; nothing while not connected.
void xHubShowSymbol(const char* reference);
// Draws one MSC/PR statement in the connected MSC editor.
void xHubMsceDrawStatement(const char* statement);

// The Viewdeck front end that drives the monitor (all to ViewdeckPid).
// Prints monitor output in the front end.
void xHubViewdeckPrint(const char* text);
// Tells the front end that the monitor is ready for the next command.
void xHubViewdeckPrompt();
// Tells the front end that the last command is done: 0 sent, 1 failed.
int xHubViewdeckCommandDone();
// Sends the captured monitor output to the tool whose command line it answers:
// 0 sent, 1 failed.
int xHubSendOutputReply(i32 receiver, const char* text);
// Blocks on the bus until a command line is pending in the monitor's command
// buffer; returns earlier when the Relayhub or the front end is gone.
void xHubWaitForUiCommand();
// The links to the tools that show the model (nothing while not connected,
// except the path conversion, which works stand-alone).
// The SDL editor: its pid, or 0 after a message.
u32 xHubEditorConnect();
// Leaves the SDL editor; quiet 1 prints nothing.
void xHubEditorDisconnect(int quiet);
// Sends every graphical breakpoint to the SDL editor; quiet 1 prints nothing.
void xHubSendGrBreakpoints(int quiet);
// The source directory the project tool reports, with a final '/'; empty when
// none (asked only while a front end drives the monitor).
std::string xHubGetSourceDirectory();
// The Relayhub's installation directory; empty when none.
std::string xHubGetInstallDirectory();
// Takes the path conversion of symbol references from the environment.
void xHubGrConvInit();
// With set 1 the conversion becomes from -> to (an empty from removes it);
// then the conversion is listed.
void xHubGrConvSet(int set, const std::string& from, const std::string& to);
// Applies the path conversion to a symbol reference: direction 0 towards the
// tools, 1 from the editor; only the first occurrence is replaced. Without a
// conversion the text is unchanged.
std::string xHubGrConvApply(int direction, const std::string& text);
// A backslash before every double quote and every backslash.
std::string xEscapeQuotes(const std::string& text);
// Starts the Viewdeck front end or the environment tool's user interface:
// the new pid, 0 when it did not start.
u32 xHubStartViewdeck();
u32 xHubStartEnvUi();
// Shows the coverage file in the coverage viewer, started when none runs:
// the viewer's pid, or 0.
u32 xHubShowCoverageViewer(const std::string& fileName);
// The MSC editor with a new diagram for the log (while a log runs, only its
// window is raised): 1, or 0 after a message.
int xHubMsceConnect();
