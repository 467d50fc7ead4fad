// Signal logs: every signal sent inside a chosen unit (the whole system, a
// block, a process, one instance, a channel or a signal route) is written to a
// file of its own while the simulation runs; any number of logs at once.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "runtime/kernel/records.h"

// One open signal log, in a list in definition order.
struct SignalLogRec {
    SymbolNode* Unit = nullptr;  // a system, block, process, channel or signal-route node
    bool ForInstance = false;    // the log follows one instance (Unit is its process)
    PId Instance{};              // that instance's PId, kept after the instance stopped
    std::string FileName;        // as typed; "stdout" for the standard output
    std::FILE* File = nullptr;
    std::unique_ptr<SignalLogRec> Next;
};

// The first log, NULL when none is open.
SignalLogRec* xFirstSignalLog();

// Signal-Log, Close-Signal-Log and List-Signal-Log.
void xCmdSignalLog();
void xCmdCloseSignalLog();
void xCmdListSignalLog();

// Offered every output after its path search; pathLength <= 0 when no path was computed.
void xLogSignal(SignalRec* signal, int pathResult, SymbolNode** path, int pathLength);
// Offers one signal to one log.
void xLogSignalToOne(SignalRec* signal, int pathResult, SymbolNode** path, int pathLength, SignalLogRec* log);
// Closes every signal log file at the program's end (a log on the standard
// output is left open) and empties the list.
void xCloseSignalLogs();
