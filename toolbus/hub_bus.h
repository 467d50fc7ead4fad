// The simulator's messages on the tool bus: their numbering, the tools it
// talks to, sending and requests that wait for their replies, the list of
// messages kept back while a request waits, the finding and starting of tools
// through the Relayhub, and the dispatch of every message that arrives. The
// links to the other tools build on these; the monitor reaches the bus only
// through toolbus/hub.h.
#pragma once

#include <deque>
#include <optional>
#include <set>
#include <string>

#include "runtime/kernel/records.h"

// A message number is group * 1000 + kind * 100 + operation (0 to 99). Kind 1
// is a request, kind 2 its reply (the request's number + 100), any other kind
// a notice.
enum HubMessageNumber : u32 {
    HubMsgStartTool = 1101,       // to the Relayhub: start a tool ("%d", or "%d simulator %s %d")
    HubMsgToolRunning = 1103,     // to the Relayhub: does this pid belong to a running tool
    HubMsgFindTool = 1104,        // to the Relayhub: the pid of a running instance of a tool
    HubMsgToolStopped = 3003,     // notice: the sender has stopped
    HubMsgStopRequest = 3101,     // a tool is asked to stop
    HubMsgUiCommand = 18101,      // a command line from a tool
    HubMsgUiPrompt = 18102,       // to the front end: the monitor is ready
    HubMsgUiPrint = 18103,        // to the front end: monitor output; from a tool: a command line
    HubMsgUiQuery = 18107,        // a query or command line from a user interface
    HubMsgUiCommandDone = 18201,  // to the front end: the last command is done
    HubMsgUiOutput = 18207,       // the collected output that answers an 18107
    HubMsgEnvSignal = 26001,      // a signal text from the environment tool
    HubMsgEditorCommand = 26002,  // a command line from the SDL editor's menu
    HubMsgKovaTime = 42101,       // to KOVA: time scheduling
};

// The tools the simulator finds or starts through the Relayhub.
enum HubToolNumber : int {
    HubToolRelayhub = 1000,   // the Relayhub's own process (its installation directory)
    HubToolProject = 5000,    // shows symbols, gives the source directory
    HubToolEditor = 6000,     // the SDL editor: breakpoint menu, graphical breakpoints
    HubToolMsce = 7000,       // the MSC editor
    HubToolCoverage = 11000,  // the coverage viewer
    HubToolViewdeck = 18000,  // the front end that drives the monitor
    HubToolSimulator = 26000,
    HubToolEnvUi = 27000,  // the environment tool's user interface
    HubToolKova = 42000,   // the test tool
};

constexpr u32 xHubMessageGroup(u32 message) { return message / 1000; }
constexpr u32 xHubMessageKind(u32 message) { return message / 100 % 10; }
constexpr u32 xHubMessageOperation(u32 message) { return message % 100; }
constexpr bool xHubIsRequest(u32 message) { return xHubMessageKind(message) == 1; }
constexpr u32 xHubReplyNumber(u32 request) { return request + 100; }

// One message as it was received.
struct HubMessage {
    u32 Sender = 0;
    u32 Message = 0;
    std::string Data;  // exactly the bytes that came; empty when the message carried none

    bool HasData() const { return !Data.empty(); }
    // The text the data holds: its bytes up to the first zero byte, all of them
    // when no zero byte ends it; none when the message carried no data.
    std::optional<std::string> Text() const;
};

// A message kept back while a request waits is held as it was received.
using HubDeferredNode = HubMessage;

// The reply rule: kind 2 with the group and operation of the request, from the
// request's receiver or from the Relayhub (sender 0), which answers for itself.
bool xHubIsReplyTo(u32 request, u32 receiver, const HubMessage& message);

// What the bus keeps beside the link state (HubLink, toolbus/hub.h).
struct HubBusState {
    // Messages that arrived while a request waited for its reply, in their
    // order; xHubPoll and xHubWaitForUiCommand dispatch them first.
    std::deque<HubDeferredNode> DeferredMessages;
    u32 KovaRunPid = 0;              // KOVA, while a monitor run that it asked for is in progress
    bool KovaReplyCaptured = false;  // KOVA's reply came during that run
    std::string KovaReplyData;       // its data, exactly as it came
    u32 CoverageViewerPid = 0;
    u32 EditorPid = 0;
    // The path conversion of symbol references: both set, or neither.
    std::optional<std::string> GrConvFrom;
    std::optional<std::string> GrConvTo;
    bool ShowSymbolFailed = false;  // a show request failed once; never cleared
    std::optional<bool> MscePopup;  // KMTMSCTRACEPOPUP is set; read at the first statement drawn
    // The tools whose end (3003) came and which have sent nothing since: a
    // request to one of them is never answered, so none waits for it.
    std::set<u32> EndedTools;
};
extern HubBusState HubBus;

// The results of a request besides a tool's own status (0 is success).
constexpr int kHubNoReply = 10;        // no reply, a reply without data, or one without a leading number
constexpr int kHubSendFailed = 11;     // the request was not sent
constexpr int kHubLostAfterData = 12;  // the receive failed after a message with data came

// Sends the text with its zero byte (no text: no data) to the receiver, or to
// the Relayhub when the receiver is 0: 0 sent, 1 failed (also when not connected).
int HubSendText(u32 receiver, u32 message, const char* text);
int HubBroadcastText(u32 message, const char* text);
// Sends a request and waits, without a time limit, for its reply; every other
// message is kept in DeferredMessages meanwhile. While the KOVA time
// scheduling (42101) waits, every other message is dispatched at once and a
// command line runs the monitor inside the wait. The result is 0, a tool's
// status (the reply's leading number) or one of the results above; the reply
// text is set when a reply with data came.
int HubRequest(u32 receiver, u32 message, const char* text, std::optional<std::string>& reply);

// Through the Relayhub: the pid of a started tool, 0 when it was not started.
u32 HubStartTool(int tool);
// The same with the simulated system's name and this simulator's id as the
// tool's arguments.
u32 HubStartToolWithArgs(int tool);
// Not 0 while the pid belongs to a running tool.
u32 HubGetTool(u32 pid);
// The pid of a running instance of the tool, 0 when there is none.
u32 HubGetPid(int tool);
// Asks the tool to stop; its reply is waited for and ignored.
void HubStopTool(u32 pid);

// The next message from the Relayhub within the wait (milliseconds, -1 without
// limit): 0, or -1 with HubLastError() telling why.
int HubReceiveCopy(int wait, HubMessage& message);
// The first kept-back message when there is one, else the next one from the
// Relayhub (a wait of 0 waits 1 ms).
int HubNextMessage(int wait, HubMessage& message);

// Handles one message that arrived.
void xBusDispatch(const HubMessage& message);

// The environment link: a signal text that arrived from the environment tool,
// with or without its channel name first.
void xEnvInput(const char* text, int withChannel);
// The KOVA time scheduling of one bus poll.
void xHubKovaSchedule();
