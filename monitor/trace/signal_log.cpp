// Signal logs: the commands that define, close and list them, and the test
// whether a signal lies in a log's unit. A log on one instance keeps the
// instance's PId, so it ends with that instance and never follows a later
// instance that takes over the same record.
#include "monitor/trace/signal_log.h"

#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "monitor/input/unit_reader.h"
#include "monitor/interpreter/run_state.h"
#include "monitor/scope/pid_text.h"
#include "monitor/trace/text_trace.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/text_buffer.h"
#include "runtime/values/value_writer.h"

namespace {

// Holds the open signal logs as a chain in which each record owns the next, in the order of their
// definition. A log's position in the chain is the entry number that the list and close commands
// use. For each signal passed to xLogSignal the chain is walked, and every log whose unit and
// instance match gets its own line in its own file.
std::unique_ptr<SignalLogRec> firstLog;

// The process node behind a PId of this simulator, also of an instance that is
// gone; NULL for another simulator's PId.
SymbolNode* processNodeOf(PId pid) {
    const LocalPIdRec* const record = xNamingRec(pid);
    return record != nullptr && record->Instance != nullptr ? record->Instance->Node : nullptr;
}

bool isAncestor(const SymbolNode* unit, const SymbolNode* node) {
    // The walk starts with the node itself, so a unit counts as its own ancestor. A null node,
    // such as the end of a signal in another simulator, gives false.
    for (; node != nullptr; node = node->Parent) {
        if (node == unit) return true;
    }
    return false;
}

bool onPath(const SymbolNode* unit, SymbolNode** path, int length) {
    const SymbolNode* const reverse = static_cast<const PathNode*>(unit)->Reverse;
    // Entry 0 is not compared: with a length of 3, entries 1 and 2 are. A match with the reverse
    // path counts too, so a log on a channel catches both directions.
    for (int i = 1; i < length; ++i) {
        if (path[i] == unit || path[i] == reverse) return true;
    }
    return false;
}

bool inUnit(const SymbolNode* unit, SignalRec* signal, SymbolNode** path, int length) {
    SymbolNode* const from = processNodeOf(signal->Sender);
    SymbolNode* const to = processNodeOf(signal->Receiver);
    switch (unit->Kind) {
        case xSystemEC: return true;
        // One end inside the block is enough, so signals that enter or leave it are logged as well
        // as internal ones.
        case xBlockEC: return isAncestor(unit, from) || isAncestor(unit, to);
        case xProcessEC: return unit == from || unit == to;
        case xChannelEC:
        case xSignalrouteEC:
            // The caller's path is used if it has one. Otherwise it is worked out from the two
            // process nodes, which fails if either end is unknown; the signal then counts as
            // outside the unit.
            if (length <= 0) {
                // Static, so the buffer is shared by all calls and its content lasts only until
                // the next computation. It is read at once by onPath.
                static SymbolNode* computed[xPathBufferSize];
                length = 0;
                if (from == nullptr || to == nullptr ||
                    xCheckSignalPath(signal->Node, from, to, nullptr, computed, &length) != 1) {
                    return false;
                }
                path = computed;
            }
            return onPath(unit, path, length);
        default: return false;
    }
}

std::string unitText(const SignalLogRec& log) {
    return std::string(xEntityKindName(log.Unit->Kind)) + " " + xQualifiedName(log.Unit);
}

void writeSignal(SignalLogRec& log, SignalRec* signal) {
    // While the monitor is in control, its own stop time is logged instead of the kernel's clock.
    const SdlTime now = MonitorRun.InMonitor ? MonitorRun.MonitorNow : xNow();
    std::string line = std::string(xTimeToText(now)) + " " + xQualifiedName(signal->Node);
    line += std::string(" from ") + xPIdToText(&signal->Sender);
    line += std::string(" to ") + xPIdToText(&signal->Receiver) + "\n";
    bool first = true;
    for (SymbolNode* child = signal->Node->FirstChild; child != nullptr; child = child->NextSibling) {
        if (child->Kind != xSignalParEC) continue;
        const auto* const param = static_cast<const SignalParamNode*>(child);
        // The first parameter brings the heading and later ones a comma: two values 3 and 5 give
        // "Parameter(s) : 3, 5". A signal without parameters gets no second line at all.
        line += first ? "Parameter(s) : " : ", ";
        first = false;
        TextBuffer text = xNewTextBuffer(64);
        if (text != nullptr) {
            xWriteValueText(text, xFieldAt<unsigned char>(signal, param->Offset), param->TypeInfo);
            line += xTextOf(text);
            xFreeTextBuffer(&text);
        }
    }
    if (!first) line += "\n";
    std::fputs(line.c_str(), log.File);
    // Flushed after each signal, so the file can be read while the simulation is still running.
    std::fflush(log.File);
}

}  // namespace

SignalLogRec* xFirstSignalLog() { return firstLog.get(); }

void xCmdSignalLog() {
    SymbolNode* unit = nullptr;
    ProcessInstance* instance = nullptr;
    if (!xReadUnitForLog(1, &unit, &instance)) return;
    // The whole system is logged as the system.
    if (unit == &xSymbolTableRoot) unit = xSystemNode(unit);
    switch (unit->Kind) {
        case xSystemEC:
        case xBlockEC:
        case xProcessEC:
        case xChannelEC:
        case xSignalrouteEC: break;
        // Rejected before a record is made or a file opened; inUnit knows only the kinds listed
        // above.
        default: xPrintf("Not possible to set signallog on %s\n", xEntityKindName(unit->Kind)); return;
    }
    auto log = std::make_unique<SignalLogRec>();
    log->Unit = unit;
    if (instance != nullptr) {
        log->ForInstance = true;
        log->Instance = instance->Self;
    }
    xPrintf("%s\n", unitText(*log).c_str());
    if (log->ForInstance) xPrintf("PId %s\n", xPIdToText(&log->Instance));
    // If no file is opened, the record is released on return and the chain stays as it was. It is
    // linked in only after the header has been written.
    if (!xOpenFileWithPrompt(&log->File, 0, log->FileName, "log")) return;
    std::string header = "Signal log for system " + MonitorRun.SystemName + " with unit " +
                         xEntityKindName(log->Unit->Kind) + " " + log->Unit->Name;
    if (log->ForInstance) header += std::string(" PId ") + xPIdToText(&log->Instance);
    header += " on file " + log->FileName + "\n";
    std::fputs(header.c_str(), log->File);
    std::fflush(log->File);
    // Appended at the end, so that the entry numbers of existing logs do not change.
    std::unique_ptr<SignalLogRec>* link = &firstLog;
    while (*link != nullptr) link = &(*link)->Next;
    *link = std::move(log);
    xPrintString("New signal log was defined\n");
}

void xCmdCloseSignalLog() {
    int count = 0;
    for (const SignalLogRec* log = firstLog.get(); log != nullptr; log = log->Next.get()) ++count;
    if (count == 0) {
        xPrintString("No signal log defined\n");
        return;
    }
    int entry = 0;
    if (!xReadIntInRange("Signal log entry : ", &entry, count)) return;
    std::unique_ptr<SignalLogRec>* link = &firstLog;
    // Follows entry - 1 links: for entry 3 it stops at the link that owns the third log.
    for (int i = 1; i < entry; ++i) link = &(*link)->Next;
    // The record is taken out of its link before its successor is moved in; overwriting the link
    // first would destroy the record and all behind it. After closing entry 2 of 3, the former
    // entry 3 is number 2.
    std::unique_ptr<SignalLogRec> closed = std::move(*link);
    *link = std::move(closed->Next);
    if (xCloseMonitorFile(closed->File) != 0) xPrintString("Error closing signal log file\n");
    xPrintString("Signal log was closed\n");
}

void xCmdListSignalLog() {
    if (firstLog == nullptr) {
        xPrintString("No signal log defined\n");
        return;
    }
    int number = 0;
    for (const SignalLogRec* log = firstLog.get(); log != nullptr; log = log->Next.get()) {
        // Counts from 1 in chain order, matching the number that the close command asks for.
        xPrintf("\n%d\n", ++number);
        xPrintf("Unit name : %s\n", unitText(*log).c_str());
        if (log->ForInstance) xPrintf("Unit name : PId %s\n", xPIdToText(&log->Instance));
        xPrintf("File name : %s\n", log->FileName.c_str());
    }
}

void xLogSignal(SignalRec* signal, int pathResult, SymbolNode** path, int pathLength) {
    // Signals with a null sender or receiver are not logged in any file.
    if (firstLog == nullptr || xPIdIsNull(signal->Sender) || xPIdIsNull(signal->Receiver)) return;
    for (SignalLogRec* log = firstLog.get(); log != nullptr; log = log->Next.get()) {
        xLogSignalToOne(signal, pathResult, path, pathLength, log);
    }
}

void xLogSignalToOne(SignalRec* signal, int pathResult, SymbolNode** path, int pathLength, SignalLogRec* log) {
    // Only a path result of 1 is logged.
    if (pathResult != 1) return;
    if (log->Unit != nullptr && !inUnit(log->Unit, signal, path, pathLength)) return;
    // For a log on one instance the unit test is not enough, since it accepts every instance of
    // the process. The PId must be the sender's or the receiver's.
    if (log->ForInstance && !xPIdEqual(log->Instance, signal->Sender) && !xPIdEqual(log->Instance, signal->Receiver)) {
        return;
    }
    writeSignal(*log, signal);
}

void xCloseSignalLogs() {
    while (firstLog != nullptr) {
        std::unique_ptr<SignalLogRec> log = std::move(firstLog);
        // The successor is moved out before the record goes away, so the logs are released one at
        // a time. A failing close is reported and the loop goes on with the rest.
        firstLog = std::move(log->Next);
        if (xCloseMonitorFile(log->File) != 0) xPrintString("Error closing SignalLog file\n");
    }
}
