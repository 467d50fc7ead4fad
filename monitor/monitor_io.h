// Monitor input and output: the one print routine for everything the monitor,
// the traces and the runtime error reports show.
#pragma once

void xInitMonitorIO();
// Prints a text through the monitor's output destinations.
void xPrintString(const char* text);
// Closes the signal logs, the interaction and command logs and the MSC log.
void xCloseMonitorFiles();
