// Textual trace printers: one per SDL event of the kernel and the generated code.
#pragma once

#include "runtime/records.h"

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
