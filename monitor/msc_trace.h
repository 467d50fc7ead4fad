// MSC trace: the statements of the MSC log, written only while a log is active.
#pragma once

#include "runtime/records.h"

struct MscLogRec {
    int Active;         // 1 while a log runs
    int ExplicitReset;  // 1 while the kernel performs an explicit RESET
};
extern MscLogRec MscLog;

// Define-MSC-Trace-Channels: the environment's channels shown as instances.
int xMscGetEnvChannels();

void xMscInstanceHead(PId pid, SignalRec* startSignal);
void xMscOutput(SignalRec* signal, int pathFound, SymbolNode** path, int depth);
void xMscInputLost(SignalRec* signal);
void xMscOnTimerSent(TimerRec* timer);
void xMscLostTimeout(TimerRec* timer);
void xMscSetTimer(SdlTime expiry, TimerRec* timer);
void xMscResetTimer(TimerRec* timer);
void xMscCondition(ProcessInstance* instance, i32 stateIndex);
void xMscDiscardLost(ProcessInstance* instance, SignalRec* signal);
void xMscStop(ProcessInstance* instance);
void xMscProcedureStart(ProcessInstance* instance, ProcedureInstance* frame);
void xMscProcedureReturn(ProcessInstance* instance, ProcedureInstance* frame);
void xMscDecision(ProcessInstance* instance, void* value, const TypeInfo* type);
void xMscActionTask(ProcessInstance* instance, const char* text, void* value, const TypeInfo* type);
void xMscTaskText(ProcessInstance* instance, const char* text);
void xMscInput(ProcessInstance* instance);
void xMscInputNow(SignalRec* signal);
void xMscCreateFailed(ProcessNode* node, PId creator);
