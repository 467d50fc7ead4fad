/*
 * Holds the run-state flags, all zero at start; the turn returns at once.
 */
#include "monitor/monitor.h"

int StopRequested = 0;
int InMonitor = 0;
int ErrorStop = 0;
int CreateOverride = 0;
int MonitorSend = 0;
SdlTime MonitorNow = {0, 0};

void xInitMonitor() {}

void xMonitor() {}
