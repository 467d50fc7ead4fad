// Trace levels and the trace gate.
#pragma once

// While above 0 the textual trace prints nothing; the kernel raises it around
// its own internal work.
extern int TraceSuppress;
// Set when every trace level is 0: an event then costs one test.
extern int AllTraceOff;
