// The monitor commands of the MSC log.
#include "monitor/commands/msc_commands.h"

#include <cstdio>

#include "monitor/input/answers.h"
#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "monitor/trace/msc_trace.h"
#include "runtime/values/value_writer.h"
#include "toolbus/hub.h"

// Starts, lists and stops the MSC log through state shared in MscLog and HubLink. Both start
// commands read the symbol level, then obtain their output, a file or an editor connection, and
// only after that set MscLog.Active and call xMscLogStart, so a failed step leaves the log
// inactive. While Active is set, a nonzero HubLink.MscePid means the interactive log and zero the
// batch log; listing and stopping choose their branch by it.
std::string MscLogName;

namespace {

bool refusedWhileActive(const char* message) {
    if (MscLog.Active == 0) return false;
    xPrintString(message);
    return true;
}

}  // namespace

int xReadMscSymbolLevel() {
    static constexpr const char* kMenu =
        "0 /* Basic MSC */\n1 /* MSC with states */\n2 /* MSC with states and actions */\n: ";
    i32 level = 0;
    std::string text;
    const MonitorTokenCode token = xMonPromptToken("MSC symbols : ", kMenu, text);
    // Level 2 passes and 3 is refused; after a refusal the level stored earlier stays in force.
    if (token != xTokName || !xLeadingInteger(text, &level) || level > 2) {
        xPrintString("Illegal value\n");
        return 0;
    }
    MscLog.MscSymbolLevel = level;
    return 1;
}

void xCmdStartBatchMscLog(std::string& token) {
    if (refusedWhileActive("MSC-Log already started\n")) return;
    if (xReadMscSymbolLevel() == 0) return;
    std::FILE* file = nullptr;
    if (xOpenFileWithPrompt(&file, 0, token, "mpr") == 0) return;
    // Copied because token is the interpreter's buffer, while xCmdListMscLog needs the name later.
    MscLogName = token;
    xPrintf("Batch-MSC-Log started on file %s\n", MscLogName.c_str());
    MscLog.File = file;
    MscLog.Active = 1;
    xMscLogStart();
}

void xCmdStartInteractiveMscLog() {
    if (MscLog.Active != 0) {
        xPrintString("MSC-Log already started\n");
        xHubMsceConnect();
        return;
    }
    // Tested before the level prompt, so nothing is asked when the editor cannot be reached.
    if (!HubLink.Connected) {
        xPrintString("No connection with the Relayhub\n");
        return;
    }
    if (xReadMscSymbolLevel() == 0) return;
    xPrintString("Starting MSC...\n");
    if (xHubMsceConnect() == 0) return;
    MscLog.Active = 1;
    xMscLogStart();
}

void xCmdListMscLog() {
    if (MscLog.Active == 0) {
        xPrintString("No MSC-Log started\n");
    } else if (HubLink.MscePid != 0) {
        xPrintString("Interactive-MSC-Log started\n");
    } else {
        xPrintf("Batch-MSC-Log on file %s\n", MscLogName.c_str());
    }
}

void xCmdStopMscLog() {
    if (MscLog.Active == 0) {
        xPrintString("No MSC-Log started\n");
        return;
    }
    if (HubLink.MscePid != 0) {
        // Zeroing this also lets a batch log started next be listed and closed as one.
        HubLink.MscePid = 0;  // the editor is only forgotten: nothing is sent
    } else {
        xMscLogClose();
    }
    MscLog.Active = 0;
}

void xCmdDefineMscTraceChannels() {
    if (refusedWhileActive("Cannot change MSC trace when MSC-Log started\n")) return;
    // Answer 1 is on and 2 is off; anything else keeps the setting and prints its current value.
    switch (xAskOnOff("MSC trace channels (on/off) : ", "On", "Off")) {
        case 1:
            xPrintString("MSC trace channels on.\n");
            xMscSetEnvChannels(1);
            break;
        case 2:
            xPrintString("MSC trace channels off.\n");
            xMscSetEnvChannels(0);
            break;
        default: xPrintf("MSC trace channels not changed (%s).\n", xMscGetEnvChannels() != 0 ? "On" : "Off"); break;
    }
}
