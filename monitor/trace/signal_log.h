// Signal logs: signals passing chosen units are written to files.
#pragma once

#include "runtime/kernel/records.h"

// Offered every output after its path search; pathLength <= 0 when no path was computed.
void xLogSignal(SignalRec* signal, int pathResult, SymbolNode** path, int pathLength);
// Closes every signal log file at the program's end (a log on the standard
// output is left open).
void xCloseSignalLogs();
