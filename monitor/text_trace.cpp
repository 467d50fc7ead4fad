// With every trace level off the printers print nothing.
#include "monitor/text_trace.h"

// The empty bodies let callers trace without a condition around the call; no argument is read, so
// nothing is required of the records passed in.
void xTraceOutput(SignalRec*) {}
void xTraceImmediateNull(SignalRec*) {}
void xTraceTimerSent(TimerRec*) {}
void xTraceTimerImmediateNull(TimerRec*) {}
void xTraceCreate(SignalRec*) {}
void xTraceCreateFailed(ProcessNode*) {}
void xTraceSet(SdlTime, TimerRec*) {}
void xTraceReset(TimerRec*) {}
// The mode is ignored too, so the three kinds of timer removal behave alike here.
void xTraceTimerRemoved(int, TimerRec*) {}
void xTraceNextstate(ProcessInstance*, i32) {}
void xTraceNullTransition(ProcessInstance*, SignalRec*) {}
void xTraceStop(ProcessInstance*) {}
void xTraceTransitionStart(ProcessInstance*) {}
void xTraceServiceStart(ServiceInstance*) {}
void xTraceProcedureStart(ProcedureInstance*) {}
void xTraceProcedureReturn(ProcedureInstance*) {}
// The value is not converted to text, so an assignment costs only the call.
void xTraceAssign(const char*, void*, const TypeInfo*) {}
void xTraceDecision(void*, const TypeInfo*) {}
void xTraceTask(const char*) {}
void xTraceText(const char*) {}
void xTraceTextValue(const char*, void*, const TypeInfo*) {}
void xTraceExport(const char*) {}
void xTraceCreateUnimplemented(const char*) {}
void xTraceCallUnimplemented(const char*) {}
