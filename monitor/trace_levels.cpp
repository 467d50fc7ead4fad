/*
 * Holds the two global trace flags, starting unsuppressed and all off.
 */
#include "monitor/trace_levels.h"

int TraceSuppress = 0;
int AllTraceOff = 1;
