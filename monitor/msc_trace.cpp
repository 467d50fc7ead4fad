// With no MSC log active every statement writer does nothing.
#include "monitor/msc_trace.h"

// Both flags start at 0: no log is active and no explicit RESET is under way.
MscLogRec MscLog = {0, 0};

// 0 reports that the environment's channels are not shown as instances.
int xMscGetEnvChannels() { return 0; }

// The writers have empty bodies and unnamed parameters, so callers may call them without testing
// MscLog.Active first.
void xMscInstanceHead(PId, SignalRec*) {}
void xMscOutput(SignalRec*, int, SymbolNode**, int) {}
void xMscInputLost(SignalRec*) {}
void xMscOnTimerSent(TimerRec*) {}
void xMscLostTimeout(TimerRec*) {}
void xMscSetTimer(SdlTime, TimerRec*) {}
void xMscResetTimer(TimerRec*) {}
void xMscCondition(ProcessInstance*, i32) {}
void xMscDiscardLost(ProcessInstance*, SignalRec*) {}
void xMscStop(ProcessInstance*) {}
void xMscProcedureStart(ProcessInstance*, ProcedureInstance*) {}
void xMscProcedureReturn(ProcessInstance*, ProcedureInstance*) {}
void xMscDecision(ProcessInstance*, void*, const TypeInfo*) {}
void xMscActionTask(ProcessInstance*, const char*, void*, const TypeInfo*) {}
void xMscTaskText(ProcessInstance*, const char*) {}
void xMscInput(ProcessInstance*) {}
void xMscInputNow(SignalRec*) {}
void xMscCreateFailed(ProcessNode*, PId) {}
