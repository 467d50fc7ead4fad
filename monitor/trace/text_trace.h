// Textual trace printers: one per SDL event of the kernel and the generated
// code. Each asks the trace gate before it formats anything. The supporting
// operations below also serve the monitor's listings.
#pragma once

#include "monitor/trace/trace_text.h"
#include "runtime/kernel/records.h"
#include "runtime/values/type_info.h"

void xTraceOutput(SignalRec* signal);
void xTraceImmediateNull(SignalRec* signal);
void xTraceTimerSent(TimerRec* timer);
void xTraceTimerImmediateNull(TimerRec* timer);
void xTraceCreate(SignalRec* startupSignal);
void xTraceCreateFailed(ProcessNode* node);
void xTraceSet(SdlTime time, TimerRec* timer);
void xTraceReset(TimerRec* timer);
// mode 3: SET of an active timer; 0: RESET of an active timer; 2: RESET of a timer not set.
void xTraceTimerRemoved(int mode, TimerRec* timer);
void xTraceNextstate(ProcessInstance* instance, i32 stateIndex);
void xTraceNullTransition(ProcessInstance* instance, SignalRec* signal);
void xTraceStop(ProcessInstance* instance);
void xTraceTransitionStart(ProcessInstance* instance);
void xTraceServiceStart(ServiceInstance* service);
void xTraceProcedureStart(ProcedureInstance* frame);
void xTraceProcedureReturn(ProcedureInstance* frame);
void xTraceAssign(const char* text, void* value, const TypeInfo* type);
void xTraceDecision(void* value, const TypeInfo* type);
void xTraceTask(const char* text);
void xTraceText(const char* text);
void xTraceTextValue(const char* text, void* value, const TypeInfo* type);
void xTraceExport(const char* text);
void xTraceCreateUnimplemented(const char* text);
void xTraceCallUnimplemented(const char* text);

// The level-1 test of outputs: 1 when trace level 1 is stored exactly at the
// boundary that a signal from a to b crosses.
int xOutputVisible(PId a, PId b);

// "<prefix>Parameter(s) : v1, v2\n" for a signal or timer whose node has
// parameters; nothing otherwise.
void xAddSignalParams(TraceText& text, SignalRec* signal, const char* prefix);
void xPrintSignalParams(SignalRec* signal, const char* prefix);
// The formal parameters of a process (its super types' first), read from its
// start-up signal; first is cleared by the first one written.
void xAddFormalParams(TraceText& text, ProcessNode* process, SignalRec* startup, int* first);
// The parameters of a procedure frame (its super types' first), without the result.
void xAddProcedureParams(TraceText& text, ProcedureNode* procedure, ProcedureInstance* frame, int* first);
// " : <value>" of the result parameter of a frame; nothing without one.
void xAddReturnValue(TraceText& text, ProcedureNode* procedure, ProcedureInstance* frame);

// The nearest system at or above the node; for none, the first system of the root.
SystemNode* xSystemNode(SymbolNode* node);
// The time as the value writer writes it ("60.0000"); valid until the next call.
const char* xTimeToText(SdlTime time);
// The instance description of the transition start and of the monitor's stops.
void xAddInstanceInfo(TraceText& text, ProcessInstance* instance, const char* prefix);
void xPrintInstanceInfo(ProcessInstance* instance, const char* prefix);
