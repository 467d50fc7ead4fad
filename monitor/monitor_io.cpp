/*
 * Prints text to standard output, skips null and flushes on closing.
 */
#include "monitor/monitor_io.h"

#include <cstdio>

void xInitMonitorIO() {}

void xPrintString(const char* text) {
    if (text != nullptr) std::fputs(text, stdout);
}

void xCloseMonitorFiles() { std::fflush(stdout); }
