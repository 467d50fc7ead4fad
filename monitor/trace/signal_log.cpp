// With no signal log open nothing is written.
#include "monitor/trace/signal_log.h"

void xLogSignal(SignalRec*, int, SymbolNode**, int) {}

void xCloseSignalLogs() {}
