// The MSC log: while a log runs, every traced event of the simulated system is
// written as one MSC/PR statement, to a file (a batch log) or, one by one, to
// the MSC editor through the Relayhub. The kernel, the step hook and the
// generated code call the statement writers below at each event; each writer
// does nothing unless a log is active. What is shown and how instances are
// named is decided in monitor/msc_names.h.
#pragma once

#include <cstdio>

#include "monitor/trace/msc_log.h"
#include "runtime/kernel/records.h"
#include "runtime/values/text_buffer.h"
#include "runtime/values/type_info.h"

// The statement buffer, emptied: every statement is built in it. NULL when no
// memory is left for it.
TextBuffer xMscBeginStatement();
// Terminates the statement buffer and writes its text as one statement.
void xMscFinishStatement();
// The statement sink: the MSC editor while one is connected, else the log file,
// where a newline follows every statement.
void xMscWriteStatement(const char* text);

// Start and end of a log. xMscLogStart is called by the start commands once
// Active is 1: it writes the head of the log and one instance head for every
// traced instance. xMscLogClose ends a batch log with "endmsc;" and closes its
// file; the log is no longer active afterwards.
void xMscLogStart();
void xMscLogClose();
// The connected MSC editor has stopped: the log ends.
void xMscLogEditorStopped();

// Define-MSC-Trace-Channels: the environment's channels shown as instances.
void xMscSetEnvChannels(int flag);
int xMscGetEnvChannels();

// The statement writers.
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

// For generated code that draws instances of its own (classes and their
// messages) beside the process instances.
void xMscClassHead(PId pid, const char* name, const char* className);
void xMscNamedStop(PId pid, const char* name);
void xMscNamedExchange(PId pid, const char* name, const char* signalName);
