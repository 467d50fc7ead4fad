// The rules that the statements of the MSC log share: which instances and
// signals the log shows, what an instance is called in it, the comment tails
// with the simulated time and the symbol reference, and the text of a signal's
// parameters. The writers below append to the statement buffer of the MSC log
// (xMscBeginStatement); nothing here writes to the log itself.
#pragma once

#include "runtime/kernel/records.h"
#include "runtime/values/text_buffer.h"
#include "runtime/values/type_info.h"

// The MSC trace level in force for a PId: its instance's, else its process
// node's, else that of the nearest enclosing block or system that has one, else
// the default. The NULL PId stands for the instance that runs, a PId of another
// simulator for the environment.
i32 xMscTraceValue(PId pid);
int xMscIsTraced(PId pid);
// 1 when the events of the signal appear in the log.
int xMscSignalTraced(SignalRec* signal);
// The block that stands for the instance in the log (block-level trace), NULL
// when the instance is drawn itself.
BlockNode* xMscBlockLevelBlock(PId pid);
int xMscBlockIsBlockLevel(BlockNode* block);
// 1 when instances of the process would be traced (a create that failed).
int xMscTypeTraced(ProcessNode* node);

// Instance names. xMscWriteInstance names the environment by the signal's
// channel when channels are shown as instances; xMscWriteInstanceNoChannel
// never does. xMscFindChannel first takes the channel from the output's path
// (entries 0 to depth) for an environment end of the signal.
void xMscWriteInstance(PId pid, SignalRec* signal);
void xMscWriteInstanceNoChannel(PId pid);
void xMscFindChannel(PId pid, SignalRec* signal, int senderSide, SymbolNode** path, int depth);

// The time that statements show: Now, or while the monitor executes commands
// the time at which it stopped.
SdlTime xMscTime();

// Comment tails: " #KMTNOW(<time>)", and behind it, outside the monitor, the
// reference of the symbol being executed (xMscWriteTail) or of the one executed
// before (xMscWriteTail2).
void xMscWriteNow();
void xMscWriteTail();
void xMscWriteTail2();

// The length limit of parameter texts, taken from KMTMSCMAXPARAMLENGTH at the
// first parameter text of the run.
struct MscParamLimit {
    int Read;   // 1 once the environment variable was looked at
    int IsSet;  // 1 when it was set: Value limits the texts
    i32 Value;
};
extern MscParamLimit MscMaxParamLength;

// "(v1, v2)" of a signal's or timer's parameters, within the length limit;
// nothing for a signal without parameters.
void xMscAppendSignalParams(SignalRec* signal);
// " #KMTMSCPAR(...)" for a timer with parameters; it stands inside a comment.
void xMscWriteTimerParams(TimerRec* timer);
// " (v1, v2)" of the actual parameters of a created instance, read from its
// start-up signal; xMscWriteFormalParams writes those of one process node and
// its super types.
void xMscWriteCreateParams(PId pid, SignalRec* startSignal);
void xMscWriteFormalParams(ProcessNode* node, SignalRec* startSignal, int* first);

// Doubles every "'" of the text, so that it can stand between single quotes.
void xMscDoubleQuotes(TextBuffer buffer);

// Appends to the statement buffer.
void xMscAppend(const char* text);
// The value in the current notation.
void xMscAppendValue(const void* value, const TypeInfo* type);
void xMscAppendf(const char* format, ...) __attribute__((format(printf, 1, 2)));
