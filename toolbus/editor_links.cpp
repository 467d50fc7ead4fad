// The links to the tools that show the model: the project tool shows symbols
// and knows the source directory, the SDL editor carries the breakpoint menu
// and the graphical breakpoints, the MSC editor draws the MSC log statement by
// statement, the coverage viewer shows the coverage file; and the starts of
// the environment tool's user interface and of the Viewdeck front end. Every
// operation is a request that waits for its reply; a reply that is not used
// is dropped unread. Texts are built in strings of their own length, so a
// long reference or statement goes out whole.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "monitor/input/monitor_io.h"
#include "monitor/trace/breakpoints.h"
#include "monitor/trace/msc_log.h"
#include "runtime/values/value_writer.h"
#include "toolbus/hub.h"
#include "toolbus/hub_bus.h"

namespace {

constexpr u32 kMenuAdd = 3151;
constexpr u32 kMenuRemove = 3152;
constexpr u32 kMenuItem = 3154;
constexpr u32 kRaiseWindow = 3160;
constexpr u32 kMsceShowDiagram = 4105;
constexpr u32 kMsceDraw = 4106;
constexpr u32 kMsceShowObject = 4111;
constexpr u32 kShowSymbol = 5104;
constexpr u32 kSourceDirectory = 5118;
constexpr u32 kGrBreakpoints = 6112;
constexpr u32 kMsceNewDiagram = 7103;
constexpr u32 kCoverageFile = 11101;
constexpr u32 kCoverageKind = 11102;
constexpr u32 kCoverageShow = 11103;
constexpr u32 kInstallDirectory = 1112;

constexpr const char* kMenu = "\"&Breakpoints\"";
constexpr int kTowardsTools = 0;

struct MenuItem {
    const char* Label;
    const char* Help;
    int Flag;
    const char* Command;  // "%g" is the editor's: it puts the selected symbol's reference there
};

constexpr MenuItem kMenuItems[] = {
    {"\"&Set Breakpoint...\"", "\"Set a breakpoint with a command\"", 1, "\"Breakpoint-At %g\""},
    {"\"Set &Breakpoint\"", "\"Set a breakpoint\"", 1, "\"Breakpoint-At %g -\""},
    {"\"&Remove Breakpoint\"", "\"Remove breakpoints at symbol\"", 1, "\"Remove-At %g\""},
    {"\"S&ave Breakpoints\"", "\"Save all breakpoints on a file\"", 0, "\"Save-Breakpoints breakpoints.com\""},
    {"\"R&estore Breakpoints\"", "\"Restore all breakpoints from a file\"", 0, "\"Include-File breakpoints.com\""},
};

// A request that was not answered at all (a reply that carries a tool's
// status other than 0 is still an answer).
bool unanswered(int result, const std::optional<std::string>& reply) { return result != 0 && !reply; }

// A request whose reply is not read.
int tell(u32 receiver, u32 message, const char* text) {
    std::optional<std::string> ignored;
    return HubRequest(receiver, message, text, ignored);
}

int tell(u32 receiver, u32 message, const std::string& text) { return tell(receiver, message, text.c_str()); }

// The two numbers that begin a reply ("%d %d").
bool twoNumbers(const std::optional<std::string>& reply, int& first, int& second) {
    return reply && std::sscanf(reply->c_str(), "%d %d", &first, &second) == 2;
}

// The word after the status of a reply ("%d %s"), taken whole.
std::optional<std::string> wordAfterStatus(const std::optional<std::string>& reply) {
    if (!reply) return std::nullopt;
    int status = 0;
    int consumed = 0;
    if (std::sscanf(reply->c_str(), "%d%n", &status, &consumed) != 1) return std::nullopt;
    const std::string& text = *reply;
    size_t begin = static_cast<size_t>(consumed);
    while (begin < text.size() && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    size_t end = begin;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    if (end == begin) return std::nullopt;
    return text.substr(begin, end - begin);
}

// A reference as the tools see it: converted and escaped.
std::string forTools(const std::string& reference) { return xEscapeQuotes(xHubGrConvApply(kTowardsTools, reference)); }

std::string menuItemText(const MenuItem& item) {
    return std::string(kMenu) + " " + item.Label + " 0 " + item.Help + " 0 0 " + std::to_string(item.Flag) +
           " \"\" 0 " + std::to_string(HubMsgEditorCommand) + " " + item.Command;
}

bool msceRunning() { return HubLink.MscePid != 0 && HubGetTool(HubLink.MscePid) != 0; }

// The MSC editor that is running, found or started; false when there is none.
bool msceFound() {
    if (msceRunning()) return true;
    HubLink.MscePid = HubGetPid(HubToolMsce);
    if (HubLink.MscePid == 0) {
        HubLink.MscePid = HubStartTool(HubToolMsce);
        HubLink.MsceDiagram = 0;
    }
    return HubLink.MscePid != 0;
}

}  // namespace

std::string xEscapeQuotes(const std::string& text) {
    if (text.find_first_of("\"\\") == std::string::npos) return text;
    std::string escaped;
    escaped.reserve(text.size() + 8);
    for (const char c : text) {
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// ---------------------------------------------------------------------------
// The SDL editor.

u32 xHubEditorConnect() {
    if (!HubLink.Connected) return 0;
    if (HubBus.EditorPid != 0) {
        xPrintString("Editor already connected\n");
        return 0;
    }
    HubBus.EditorPid = HubStartTool(HubToolEditor);
    if (HubBus.EditorPid == 0) {
        xPrintString("Editor could not be connected\n");
        return 0;
    }
    tell(HubBus.EditorPid, kMenuRemove, kMenu);
    tell(HubBus.EditorPid, kMenuAdd, kMenu);
    for (const MenuItem& item : kMenuItems) tell(HubBus.EditorPid, kMenuItem, menuItemText(item));
    xHubSendGrBreakpoints(1);
    return HubBus.EditorPid;
}

void xHubEditorDisconnect(int quiet) {
    if (!HubLink.Connected) return;
    if (HubBus.EditorPid == 0) {
        if (!quiet) xPrintString("Editor not connected\n");
        return;
    }
    std::optional<std::string> reply;
    int status = 0;
    int removeMenu = 0;
    if (HubRequest(HubBus.EditorPid, kGrBreakpoints, "0 1", reply) != 0 || !twoNumbers(reply, status, removeMenu)) {
        xPrintString("\nError sending VIVADOBREAKPOINTREF.\n");
        removeMenu = 0;
    }
    if (removeMenu != 0) tell(HubBus.EditorPid, kMenuRemove, kMenu);
    if (!quiet) xPrintString("Editor disconnected\n");
    HubBus.EditorPid = 0;
}

void xHubSendGrBreakpoints(int quiet) {
    if (!HubLink.Connected) return;
    if (HubBus.EditorPid == 0) {
        if (!quiet) xPrintString("Editor not connected\n");
        return;
    }
    const auto& breakpoints = BreakpointLists.AtBreakpoints;
    if (breakpoints.empty()) {
        tell(HubBus.EditorPid, kGrBreakpoints, "0 0");
        if (!quiet) xPrintString("No graphical breakpoint defined\n");
        return;
    }
    std::string text = std::to_string(breakpoints.size());
    for (const AtBreakpointRec& breakpoint : breakpoints) text += " \"" + forTools(breakpoint.Reference) + "\"";
    text += " 0";
    tell(HubBus.EditorPid, kGrBreakpoints, text);
}

// ---------------------------------------------------------------------------
// The project tool.

void xHubShowSymbol(const char* reference) {
    if (!HubLink.Connected || reference == nullptr || reference[0] == '\0' || reference[1] == '\0') return;
    const u32 project = HubGetPid(HubToolProject);
    if (project == 0) return;
    const std::string converted = xHubGrConvApply(kTowardsTools, reference);
    const std::string text = "\"" + xEscapeQuotes(converted) + "\" 0";
    if (tell(project, kShowSymbol, text) == 0 || HubBus.ShowSymbolFailed) return;
    xPrintf("Could not show %s.\nThis message is only given once.\n", converted.c_str());
    HubBus.ShowSymbolFailed = true;
}

// A project tool that is not running is not asked: its request would go to
// every tool and wait for a reply that none gives. Only a reply of success
// names the directory.
std::string xHubGetSourceDirectory() {
    if (!HubLink.Connected || HubLink.ViewdeckPid == 0) return {};
    const u32 project = HubGetPid(HubToolProject);
    if (project == 0) return {};
    std::optional<std::string> reply;
    if (HubRequest(project, kSourceDirectory, "0", reply) != 0) return {};
    std::optional<std::string> directory = wordAfterStatus(reply);
    if (!directory) return {};
    if (directory->back() != '/') *directory += '/';
    return *directory;
}

std::string xHubGetInstallDirectory() {
    if (!HubLink.Connected) return {};
    const u32 relayhub = HubGetPid(HubToolRelayhub);
    if (relayhub == 0) return {};
    std::optional<std::string> reply;
    if (HubRequest(relayhub, kInstallDirectory, "", reply) != 0) return {};
    return wordAfterStatus(reply).value_or("");
}

// ---------------------------------------------------------------------------
// The path conversion inside symbol references.

void xHubGrConvInit() {
    const char* const from = std::getenv("KMTGRCONVFROMDIR");
    const char* const to = std::getenv("KMTGRCONVTODIR");
    if (from == nullptr || from[0] == '\0' || to == nullptr) return;
    HubBus.GrConvFrom = from;
    HubBus.GrConvTo = to;
}

void xHubGrConvSet(int set, const std::string& from, const std::string& to) {
    if (set) {
        HubBus.GrConvFrom = from;
        HubBus.GrConvTo = to;
        if (from.empty()) {
            HubBus.GrConvFrom.reset();
            HubBus.GrConvTo.reset();
            xPrintString("Removed conversion\n");
        }
    }
    if (HubBus.GrConvFrom) {
        xPrintf("\"%s\" = \"%s\"\n", HubBus.GrConvFrom->c_str(), HubBus.GrConvTo->c_str());
    } else {
        xPrintString("No conversion\n");
    }
}

std::string xHubGrConvApply(int direction, const std::string& text) {
    if (!HubBus.GrConvFrom) return text;
    const std::string& found = direction == kTowardsTools ? *HubBus.GrConvFrom : *HubBus.GrConvTo;
    const std::string& put = direction == kTowardsTools ? *HubBus.GrConvTo : *HubBus.GrConvFrom;
    const size_t at = text.find(found);
    if (at == std::string::npos) return text;
    return text.substr(0, at) + put + text.substr(at + found.size());
}

// ---------------------------------------------------------------------------
// Tools that are started.

u32 xHubStartViewdeck() {
    if (!HubLink.Connected) return 0;
    HubLink.ViewdeckPid = HubStartToolWithArgs(HubToolViewdeck);
    return HubLink.ViewdeckPid;
}

u32 xHubStartEnvUi() {
    if (!HubLink.Connected) return 0;
    HubLink.EnvUiPid = HubStartTool(HubToolEnvUi);
    return HubLink.EnvUiPid;
}

u32 xHubShowCoverageViewer(const std::string& fileName) {
    if (!HubLink.Connected) return 0;
    if (HubBus.CoverageViewerPid == 0 || HubGetTool(HubBus.CoverageViewerPid) == 0) {
        HubBus.CoverageViewerPid = HubStartTool(HubToolCoverage);
        if (HubBus.CoverageViewerPid == 0) return 0;
    }
    tell(HubBus.CoverageViewerPid, kCoverageFile, fileName);
    tell(HubBus.CoverageViewerPid, kCoverageKind, "SYMBOL");
    tell(HubBus.CoverageViewerPid, kCoverageShow, "0 1");
    tell(HubBus.CoverageViewerPid, kRaiseWindow, nullptr);
    return HubBus.CoverageViewerPid;
}

// ---------------------------------------------------------------------------
// The MSC editor.

int xHubMsceConnect() {
    if (MscLog.Active != 0) {
        if (HubLink.MscePid != 0) tell(HubLink.MscePid, kRaiseWindow, nullptr);
        return 1;
    }
    if (!msceFound()) {
        xPrintString("\nCould not start MSC editor.\n");
        return 0;
    }
    std::optional<std::string> reply;
    int status = 0;
    int diagram = 0;
    HubRequest(HubLink.MscePid, kMsceNewDiagram, "16 SimulatorTrace \"\"", reply);
    if (!twoNumbers(reply, status, diagram)) {
        xPrintString("\nCould not create an MSC diagram.\n");
        HubLink.MscePid = 0;
        return 0;
    }
    HubLink.MsceDiagram = static_cast<u32>(diagram);
    tell(HubLink.MscePid, kMsceShowDiagram, std::to_string(HubLink.MsceDiagram) + " \"\"");
    return 1;
}

void xHubMsceDrawStatement(const char* statement) {
    if (!HubBus.MscePopup) HubBus.MscePopup = std::getenv("KMTMSCTRACEPOPUP") != nullptr;
    const std::string diagram = std::to_string(HubLink.MsceDiagram);
    std::optional<std::string> reply;
    const std::string text = diagram + " 0 \"" + xEscapeQuotes(statement) + "\"";
    if (unanswered(HubRequest(HubLink.MscePid, kMsceDraw, text.c_str(), reply), reply)) {
        xPrintString("Error while drawing MSC event\n");
        return;
    }
    int status = 0;
    int object = 0;
    if (!twoNumbers(reply, status, object)) return;
    const std::string show = diagram + " " + std::to_string(object) + (*HubBus.MscePopup ? "" : " 0 0");
    std::optional<std::string> shown;
    if (unanswered(HubRequest(HubLink.MscePid, kMsceShowObject, show.c_str(), shown), shown)) {
        xPrintString("Error while showing MSC event\n");
    }
}
