// The MSC log.
#include "monitor/trace/msc_trace.h"

#include <cstring>
#include <string>

#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "monitor/interpreter/run_state.h"
#include "monitor/scope/running_unit.h"
#include "monitor/scope/scope.h"
#include "monitor/trace/msc_names.h"
#include "monitor/trace/text_trace.h"
#include "runtime/kernel/kernel.h"
#include "runtime/kernel/sdl_time.h"
#include "runtime/values/predefined.h"
#include "runtime/values/value_writer.h"
#include "toolbus/hub.h"

// Turns simulation events into MSC/PR statements, with this record as the state that all the
// writers share. A writer first checks that a log is active and that the instance or signal is
// shown, then empties the single statement buffer, appends its text and hands it over with
// xMscFinishStatement. Because there is just one buffer, a statement must be finished before the
// next one is begun. EventCounter pairs the out and in, or the set and timeout, of one signal;
// InstanceCounter numbers process instances, blocks and the Void instance alike.
MscLogRec MscLog = {};

namespace {

// Value texts longer than this are shown as "..." in actions.
constexpr u32 kActionValueLimit = 50;

bool active() { return MscLog.Active == 1; }

// Both conditions are needed: with a hub connection but no MSCE process, statements still go to
// the log file.
bool editorConnected() { return HubLink.Connected != 0 && HubLink.MscePid != 0; }

const char* nameOf(const SignalRec* signal) { return signal->Node->Name; }

bool isTimer(const SignalRec* signal) { return signal->Node->Kind == xTimerEC; }

// Statements whose subject is an instance are written only for an instance
// that is traced and drawn itself, not as its block.
bool drawnItself(PId pid) { return xMscIsTraced(pid) != 0 && xMscBlockLevelBlock(pid) == nullptr; }

// EventCounter runs on from one log to the next, so the comparison tells old events from new. If
// the counter stood at 40 when the log started, numbers 0 to 40 count as earlier and the first
// event of this log gets 41. Number 0, a signal that was never numbered, therefore counts as
// earlier too.
bool numberedBeforeLog(const SignalRec* signal) { return signal->MscEventNo <= MscLog.EventCounterAtStart; }

// The counter is raised before it is stored, so a number given here is above 0 and xMscOutput can
// read 0 as "not drawn yet". The number stays in the signal, where the later in, timeout or reset
// statement finds it.
u32 nextEventNumber(SignalRec* signal) {
    signal->MscEventNo = ++MscLog.EventCounter;
    return signal->MscEventNo;
}

void statement(const char* text) {
    xMscBeginStatement();
    xMscAppend(text);
    xMscFinishStatement();
}

// Events numbered before the log started are not drawn; the console says so.
void signalSentBeforeLog(const SignalRec* signal) {
    xPrintf("\nSignal %s is sent before MSC trace started,\n  not displayed in MSCE.\n", nameOf(signal));
}

void timerSetBeforeLog(const SignalRec* signal) {
    xPrintf("\nTimer %s is set before MSC trace started,\n  not displayed in MSCE.\n", nameOf(signal));
}

// "<I> : in S,n<P> from <sender>" with the sender named by the signal.
void inEvent(PId subject, SignalRec* signal) {
    xMscWriteInstanceNoChannel(subject);
    xMscAppendf(" : in %s,%u", nameOf(signal), signal->MscEventNo);
    xMscAppendSignalParams(signal);
    xMscAppend(" from ");
    xMscWriteInstance(signal->Sender, signal);
}

// "<I> : timeout S,n" of the timer's owner.
void timeoutEvent(SignalRec* timer) {
    xMscWriteInstanceNoChannel(timer->Receiver);
    xMscAppendf(" : timeout %s,%u", nameOf(timer), timer->MscEventNo);
}

// "<I> : <what>" for an instance of this simulator, the subject of the statement.
void subject(PId pid, const char* what) {
    // The buffer is left open after the subject, so the caller appends the rest and must call
    // xMscFinishStatement. Callers pass an empty text when the rest needs formatting.
    xMscBeginStatement();
    xMscWriteInstanceNoChannel(pid);
    xMscAppend(what);
}

void finishWithTail() {
    xMscWriteTail();
    xMscAppend(" */\n");
    xMscFinishStatement();
}

// The value's text in a buffer of its own; NULL without a value or when no
// memory is left.
TextBuffer valueText(void* value, const TypeInfo* type) {
    if (value == nullptr || type == nullptr) return nullptr;
    // The caller owns the returned buffer and has to free it.
    TextBuffer text = xNewTextBuffer(64);
    if (text != nullptr) xWriteValueText(text, value, type);
    return text;
}

// The value's text with its quotes doubled, and "'; /*" behind it; with a text
// longer than the limit (before doubling) the fallback in place of both.
void quotedValue(void* value, const TypeInfo* type, const char* fallback) {
    TextBuffer text = valueText(value, type);
    // The caller has already written the opening quote, so both branches must close it and open
    // the comment that finishWithTail ends. A text of 50 characters is shown and one of 51 gives
    // the fallback; 50 characters with two quotes among them are shown as 52.
    if (text == nullptr || xTextLength(text) > kActionValueLimit) {
        xMscAppend(fallback);
    } else {
        xMscDoubleQuotes(text);
        xMscAppend(xTextOf(text));
        xMscAppend("'; /*");
    }
    xFreeTextBuffer(&text);
}

// The head of the environment: one instance per channel into the system when
// channels are shown as instances, and always env_0.
void environmentHead() {
    if (MscLog.EnvChannelsAsInstances != 0 && EnvNode != nullptr && EnvNode->OutPaths != nullptr) {
        // OutPaths ends with a null entry. Entries of another kind than channel are passed over
        // and get no head.
        for (SymbolNode** path = EnvNode->OutPaths; *path != nullptr; ++path) {
            if ((*path)->Kind != xChannelEC) continue;
            xMscBeginStatement();
            xMscAppendf("%s : instancehead;\n", (*path)->Name);
            xMscFinishStatement();
        }
    }
    subject(EnvPId, " : instancehead;\n");
    xMscFinishStatement();
}

// Written after the head of the created instance, so the name in the create statement is already
// introduced in the log.
void createStatement(PId creator, PId created, SignalRec* startSignal) {
    subject(creator, " : create ");
    xMscWriteInstanceNoChannel(created);
    xMscWriteCreateParams(created, startSignal);
    xMscAppend("; /*");
    finishWithTail();
}

void processHead(PId pid, SignalRec* startSignal) {
    LocalPIdRec* rec = xLocalRec(pid);
    const ProcessInstance* instance = xPIdInstance(pid);
    if (rec == nullptr || instance == nullptr) return;
    // The number comes from the counter that blocks and the Void instance use as well, so two
    // heads of a run do not share one. It is stored in the PId's record, not in the process
    // instance.
    rec->MscInstanceNo = ++MscLog.InstanceCounter;
    const ProcessNode* node = instance->Node;
    subject(pid, " : instancehead Process ");
    if (xNameNeedsQualifier(node) != 0) {
        xMscAppend(xPathQualifierText(node, instance->BlockInstNumber).c_str());
        xMscAppend(" ");
    }
    xMscAppendf("%s;", node->Name);
    if (startSignal != nullptr) xMscAppend(" /* #KMTSTATUS(DYNAMIC) */");
    xMscAppend("\n");
    xMscFinishStatement();
    // No start-up signal means that the instance already existed when the log started (blockHeads
    // passes null). Such a head carries no DYNAMIC status and no create statement follows it.
    if (startSignal == nullptr) return;
    // The start-up signal's sender is the creator. With a null or untraced creator the new
    // instance keeps its head, but no create is drawn.
    const PId creator = startSignal->Sender;
    if (!xPIdIsNull(creator) && xMscIsTraced(creator) != 0) createStatement(creator, pid, startSignal);
}

// The heads of the instances and block-level blocks below the node: first
// those of its children, then, child by child, those further down.
void blockHeads(SymbolNode* node) {
    for (SymbolNode* child = node->FirstChild; child != nullptr; child = child->NextSibling) {
        if (child->Kind == xProcessEC) {
            auto* process = static_cast<ProcessNode*>(child);
            for (ProcessInstance* i = xFirstLiveInstance(process); i != nullptr; i = i->NextAlive) {
                // Trace level and block-level drawing are tested in the called function, so live
                // instances that are not drawn themselves drop out there.
                xMscInstanceHead(i->Self, nullptr);
            }
        } else if (child->Kind == xBlockEC) {
            auto* block = static_cast<BlockNode*>(child);
            if (xMscBlockIsBlockLevel(block) == 0) continue;
            // The block gets a fresh number each time a log starts. If the counter stands at 4,
            // block B is headed as B_5.
            block->MscBlockNumber = static_cast<i32>(++MscLog.InstanceCounter);
            xMscBeginStatement();
            xMscAppendf("%s_%d : instancehead Block %s;", block->Name, block->MscBlockNumber, block->Name);
            xMscFinishStatement();
        }
    }
    for (SymbolNode* child = node->FirstChild; child != nullptr; child = child->NextSibling) blockHeads(child);
}

// An output that reaches no receiver is drawn from the sender to itself.
void lostOutput(SignalRec* signal, SymbolNode** path, int depth) {
    // A lost signal uses up an event number as well, and having one keeps xMscOutput from drawing
    // the same signal again.
    const u32 n = nextEventNumber(signal);
    xMscBeginStatement();
    xMscFindChannel(signal->Sender, signal, 1, path, depth);
    xMscAppendf(" : out %s,%u ", nameOf(signal), n);
    xMscAppendSignalParams(signal);
    xMscAppend(" to ");
    // The arguments are the same as for the first end, sender side included, so that the arrow
    // leads back to where it started.
    xMscFindChannel(signal->Sender, signal, 1, path, depth);
    xMscAppend("; /* #KMTSTATUS(LOST)");
    xMscWriteTail();
    xMscAppend(" */");
    xMscFinishStatement();
}

// The Void instance stands for the untraced end of a signal that an
// unconditionally traced instance sends or receives; one per log.
void voidHeadIfNeeded(const SignalRec* signal) {
    const i32 s = xMscTraceValue(signal->Sender);
    const i32 r = xMscTraceValue(signal->Receiver);
    // Level 2 on one end and a level below 1 on the other call for the Void instance. Sender 2 and
    // receiver 0 need it; sender 2 and receiver 1 do not, since both ends are then traced.
    const bool needed = (s == 2 && r < 1) || (s < 1 && r == 2);
    // VoidNumber 0 means that this log has no Void head yet; xMscLogStart sets it back to 0.
    if (!needed || MscLog.VoidNumber != 0) return;
    MscLog.VoidNumber = ++MscLog.InstanceCounter;
    xMscBeginStatement();
    xMscAppendf("Void_%u : instancehead;", MscLog.VoidNumber);
    xMscFinishStatement();
}

void shownOutput(SignalRec* signal, SymbolNode** path, int depth) {
    // Must run before the output statement is begun: it may write a head of its own through the
    // same buffer, which would wipe out a half-built statement. It also puts the Void head ahead
    // of the first arrow that uses it.
    voidHeadIfNeeded(signal);
    const u32 n = nextEventNumber(signal);
    xMscBeginStatement();
    xMscFindChannel(signal->Sender, signal, 1, path, depth);
    xMscAppendf(" : out %s,%u ", nameOf(signal), n);
    xMscAppendSignalParams(signal);
    xMscAppend(" to ");
    xMscFindChannel(signal->Receiver, signal, 0, path, depth);
    xMscAppend("; /*");
    // Only a sender of this simulator runs a symbol to refer to.
    if (signal->Sender.NodeNumber == xOwnProcessNumber()) {
        xMscWriteTail();
    } else {
        xMscWriteNow();
    }
    xMscAppend(" */\n");
    xMscFinishStatement();
}

// The top procedure frame of the instance's running level, and whether that
// level awaits the reply of a remote procedure.
ProcedureInstance* topFrame(const ProcessInstance* instance) {
    const ServiceInstance* service = instance->ActiveSrv;
    return service != nullptr ? service->ProcedureStack : instance->ProcedureStack;
}

// Returns the address of the field rather than its value, so that xMscInput can clear it once the
// reply has arrived. The running service's field takes precedence over the one of the instance, as
// in topFrame.
SignalNode** awaitedReply(ProcessInstance* instance) {
    ServiceInstance* service = instance->ActiveSrv;
    return service != nullptr ? &service->pREPLY_Waited_For : &instance->pREPLY_Waited_For;
}

// xMscInput draws nothing for these: the start-up signal shows up as an instance head and a create
// instead, and the other two nodes stand for transitions that no drawn output leads to.
bool startsNoEvent(const SignalRec* signal) {
    return xIsStartupSignal(signal) || signal->Node == &xContSignalNode || signal->Node == &xNoneSignalNode;
}

// The state that a nextstate enters at the instance's innermost level, and the
// comment that names the procedure or service it belongs to ("" for none).
struct ConditionState {
    const char* Name;
    std::string Comment;
};

// State indexes count within one state array, so the array has to be that of the innermost level:
// the top procedure frame first, then the running service, then the process. The same index 2 can
// name a different state in each of them.
ConditionState conditionState(ProcessInstance* instance, i32 stateIndex) {
    ServiceInstance* service = instance->ActiveSrv;
    ProcedureInstance* frame = topFrame(instance);
    const StateNode* state = nullptr;
    std::string comment;
    if (frame != nullptr) {
        state = xStateNode(instance, frame, frame->Node->StateArray, stateIndex);
        comment = std::string(" comment 'in procedure ") + frame->Node->Name + "'";
    } else if (service != nullptr) {
        state = xStateNode(instance, nullptr, service->ServiceNode->StateArray, stateIndex);
        comment = std::string(" comment 'in service ") + service->ServiceNode->Name + "'";
    } else {
        state = xStateNode(instance, nullptr, instance->Node->StateArray, stateIndex);
    }
    // Without a state node or a name the condition is written with an empty name, so the caller
    // can append it without a null test.
    return {state != nullptr && state->Name != nullptr ? state->Name : "", comment};
}

// Levels are compared as ordered numbers, so a higher one also shows whatever a lower one does.
// Conditions ask for xMscWithStates, actions for xMscWithStatesActions.
bool symbolLevelAtLeast(i32 level) { return MscLog.MscSymbolLevel >= level; }

}  // namespace

// ---------------------------------------------------------------------------
// The statement buffer and the sink.

TextBuffer xMscBeginStatement() {
    // Created at the first statement and then kept for all later ones. If no memory was left, the
    // next statement tries again.
    if (MscLog.StatementBuffer == nullptr) MscLog.StatementBuffer = xNewTextBuffer(100);
    if (MscLog.StatementBuffer != nullptr) {
        xClearText(MscLog.StatementBuffer);
        // Terminated at once, so that the buffer reads as an empty string before anything is
        // appended.
        xTerminateText(MscLog.StatementBuffer);
    }
    return MscLog.StatementBuffer;
}

void xMscFinishStatement() {
    TextBuffer buffer = MscLog.StatementBuffer;
    // Without a buffer the statement is dropped and the simulation goes on.
    if (buffer == nullptr) return;
    xTerminateText(buffer);
    xMscWriteStatement(xTextOf(buffer));
}

// The editor takes precedence over the file. With neither, the text is discarded.
void xMscWriteStatement(const char* text) {
    if (editorConnected()) {
        xHubMsceDrawStatement(text);
        return;
    }
    if (MscLog.File == nullptr) return;
    std::fputs(text, MscLog.File);
    std::fputc('\n', MscLog.File);
}

// ---------------------------------------------------------------------------
// Start and end.

void xMscLogStart() {
    // Must be noted before the first event of this log is numbered, since numberedBeforeLog
    // compares with it. The counter itself is not set back, as signals still under way carry
    // numbers from before.
    MscLog.EventCounterAtStart = MscLog.EventCounter;
    MscLog.VoidNumber = 0;
    // Only a log file needs the opening "msc" line, which xMscLogClose matches with "endmsc;".
    if (!editorConnected()) {
        xMscBeginStatement();
        xMscAppendf("msc %sTrace; /* #KMTMSCTRACE(2.0) */", MonitorRun.SystemName.c_str());
        xMscFinishStatement();
    }
    statement("text 'Simulation trace\ngenerated by\nDUR Ezuvuzere';");
    // Comes last, after the document's head, and walks the whole symbol tree from its root.
    blockHeads(&xSymbolTableRoot);
}

void xMscLogClose() {
    if (MscLog.Active != 0 && HubLink.MscePid == 0 && MscLog.File != nullptr) {
        // Has to be written while the file is still open and MscLog.File still set, because the
        // sink drops text without a file.
        xMscWriteStatement("endmsc;");
        if (xCloseMonitorFile(MscLog.File) != 0) xPrintString("Error closing MSC-Log file\n");
    }
    // Reset on every path, also when nothing was open. Clearing Active makes the writers return at
    // their first test.
    MscLog.File = nullptr;
    MscLog.Active = 0;
}

void xMscLogEditorStopped() {
    if (MscLog.Active == 0) return;
    // Nothing more is written, not even "endmsc;", because the receiver of the statements is gone.
    // Clearing Active is enough to silence the writers.
    MscLog.Active = 0;
    xPrintString("\nMSC-Log stopped since the connected MSCE has stopped.\n");
}

// Any value other than 0 is stored as 1, so the getter returns just 0 or 1.
void xMscSetEnvChannels(int flag) { MscLog.EnvChannelsAsInstances = flag != 0 ? 1 : 0; }

int xMscGetEnvChannels() { return MscLog.EnvChannelsAsInstances; }

// ---------------------------------------------------------------------------
// Instances.

void xMscInstanceHead(PId pid, SignalRec* startSignal) {
    if (!active() || !drawnItself(pid)) return;
    // The environment is handled apart because its head may consist of several statements, one for
    // each channel.
    if (xPIdEqual(pid, EnvPId) != 0) {
        environmentHead();
        return;
    }
    processHead(pid, startSignal);
}

void xMscStop(ProcessInstance* instance) {
    if (!active() || !drawnItself(instance->Self)) return;
    subject(instance->Self, " : stop; /*");
    // Stop and condition refer to the symbol executed before, unlike the other instance statements
    // here, which end with the tail for the current symbol.
    xMscWriteTail2();
    xMscAppend(" */\n");
    xMscFinishStatement();
}

void xMscCreateFailed(ProcessNode* node, PId creator) {
    // No new instance exists whose PId could be tested, so the trace setting is taken from the
    // process node, and the failure is drawn as an action of the creator.
    if (!active() || !drawnItself(creator) || xMscTypeTraced(node) == 0) return;
    subject(creator, " : action 'Create ");
    xMscAppendf("%s failed'; /*", node->Name);
    finishWithTail();
}

// ---------------------------------------------------------------------------
// Signals.

void xMscOutput(SignalRec* signal, int pathFound, SymbolNode** path, int depth) {
    // A number above 0 shows that the output has been drawn already, so a second call for the same
    // signal adds nothing.
    if (!active() || xPIdIsNull(signal->Sender) || signal->MscEventNo > 0) return;
    // Lost means that no path was found or that the receiver is gone. Only the sender's trace then
    // counts, because the receiving end is not drawn.
    const bool lost = pathFound <= 0 || xPIdIsStale(signal->Receiver) != 0;
    if (lost) {
        if (xMscIsTraced(signal->Sender) != 0) lostOutput(signal, path, depth);
        return;
    }
    if (xMscSignalTraced(signal) != 0) shownOutput(signal, path, depth);
}

void xMscInput(ProcessInstance* instance) {
    SignalRec* signal = instance->Signal;
    if (!active() || signal == nullptr) return;
    SignalNode** awaited = awaitedReply(instance);
    const ProcedureInstance* frame = topFrame(instance);
    // A frame in state 0 that does await a reply is let through, so that the input of a remote
    // procedure's reply is drawn.
    if (frame != nullptr && frame->State == 0 && *awaited == nullptr) return;  // a procedure's start
    if (startsNoEvent(signal)) return;
    // Cleared ahead of the trace test, so that the reply of an untraced signal also ends the
    // waiting.
    if (*awaited != nullptr && *awaited == signal->Node) *awaited = nullptr;
    if (xMscSignalTraced(signal) == 0) return;
    if (numberedBeforeLog(signal)) {
        signalSentBeforeLog(signal);
        return;
    }
    // Signals of any other kind pass all the tests above but produce no statement.
    const u32 kind = signal->Node->Kind;
    if (kind == xSignalEC || kind == xRPCSignalEC) {
        xMscBeginStatement();
        inEvent(instance->Self, signal);
        xMscAppend("; /*");
        finishWithTail();
    } else if (kind == xTimerEC) {
        xMscBeginStatement();
        timeoutEvent(signal);
        xMscAppend("; /*");
        xMscWriteTimerParams(xTimerOf(signal));
        finishWithTail();
    }
}

void xMscInputNow(SignalRec* signal) {
    if (!active() || xMscSignalTraced(signal) == 0) return;
    xMscBeginStatement();
    if (isTimer(signal)) {
        timeoutEvent(signal);
        xMscAppend("; /*");
        xMscWriteTimerParams(xTimerOf(signal));
    } else {
        // Both ends are named with the signal at hand, so that an environment receiver can appear
        // as its channel.
        xMscWriteInstance(signal->Receiver, signal);
        xMscAppendf(" : in %s,%u", nameOf(signal), signal->MscEventNo);
        xMscAppendSignalParams(signal);
        xMscAppend(" from ");
        xMscWriteInstance(signal->Sender, signal);
        xMscAppend("; /*");
        // Only the time is added, without a reference to an executed symbol.
        xMscWriteNow();
    }
    xMscAppend(" */\n");
    xMscFinishStatement();
}

void xMscInputLost(SignalRec* signal) {
    if (!active() || xMscSignalTraced(signal) == 0) return;
    xMscBeginStatement();
    inEvent(signal->Receiver, signal);
    xMscAppend("; /* #KMTSTATUS(LOST) */\n");
    xMscFinishStatement();
}

void xMscDiscardLost(ProcessInstance* instance, SignalRec* signal) {
    // A signal discarded by the environment is not drawn.
    if (!active() || xMscSignalTraced(signal) == 0 || xPIdEqual(instance->Self, EnvPId) != 0) return;
    if (numberedBeforeLog(signal)) {
        signalSentBeforeLog(signal);
        return;
    }
    xMscBeginStatement();
    if (isTimer(signal)) {
        timeoutEvent(signal);
        xMscAppend("; /* #KMTSTATUS(LOST)");
        xMscWriteTimerParams(xTimerOf(signal));
    } else {
        xMscWriteInstanceNoChannel(instance->Self);
        xMscAppendf(" : in %s,%u", nameOf(signal), signal->MscEventNo);
        xMscAppendSignalParams(signal);
        xMscAppend(" from ");
        // A sender that has stopped is drawn as the receiver itself.
        if (xPIdIsStale(signal->Sender) != 0) {
            xMscWriteInstanceNoChannel(instance->Self);
        } else {
            xMscWriteInstance(signal->Sender, signal);
        }
        xMscAppend("; /* #KMTSTATUS(LOST)");
    }
    xMscWriteNow();
    xMscAppend(" */\n");
    xMscFinishStatement();
}

// ---------------------------------------------------------------------------
// Timers: the owner is the timer's receiver.

void xMscSetTimer(SdlTime expiry, TimerRec* timer) {
    SignalRec* signal = xSignalOf(timer);
    if (!active() || !drawnItself(signal->Receiver)) return;
    // Each set takes a new number, also when the same timer is set again, so a later timeout or
    // reset belongs to the latest set.
    const u32 n = nextEventNumber(signal);
    // The statement shows the duration, not the moment of expiry: with an expiry of 15 at time 10
    // it shows 5. While the monitor executes commands, the time at which it stopped is used.
    const SdlTime remaining = xMinusTime(expiry, xMscTime());
    subject(signal->Receiver, "");
    xMscAppendf(" : set %s,%u (", nameOf(signal), n);
    xMscAppendValue(&remaining, &xTI_Time);
    xMscAppend("); /*");
    xMscWriteTimerParams(timer);
    finishWithTail();
}

void xMscResetTimer(TimerRec* timer) {
    SignalRec* signal = xSignalOf(timer);
    if (!active() || !drawnItself(signal->Receiver)) return;
    if (numberedBeforeLog(signal)) {
        timerSetBeforeLog(signal);
        return;
    }
    subject(signal->Receiver, "");
    xMscAppendf(" : reset %s,%u; /*", nameOf(signal), signal->MscEventNo);
    // Any value of ExplicitReset other than 1 marks the reset as implicit.
    if (MscLog.ExplicitReset != 1) xMscAppend(" #KMTSTATUS(IMPLICIT_RESET)");
    xMscWriteTimerParams(timer);
    finishWithTail();
}

// The expiry itself draws nothing. The timeout statement follows when the owner takes the timer as
// input, or when it is lost.
void xMscOnTimerSent(TimerRec*) {}

void xMscLostTimeout(TimerRec* timer) {
    SignalRec* signal = xSignalOf(timer);
    // The owner must be drawn itself and the timer's signal must be traced; either alone is not
    // enough.
    if (!active() || !drawnItself(signal->Receiver) || xMscSignalTraced(signal) == 0) return;
    if (numberedBeforeLog(signal)) {
        timerSetBeforeLog(signal);
        return;
    }
    xMscBeginStatement();
    timeoutEvent(signal);
    xMscAppend("; /* #KMTSTATUS(LOST)");
    xMscWriteTimerParams(timer);
    xMscWriteNow();
    xMscAppend(" */\n");
    xMscFinishStatement();
}

// ---------------------------------------------------------------------------
// States and actions.

void xMscCondition(ProcessInstance* instance, i32 stateIndex) {
    if (!active() || !symbolLevelAtLeast(xMscWithStates) || !drawnItself(instance->Self)) return;
    const ConditionState state = conditionState(instance, stateIndex);
    // The name and the optional "comment '...'" part belong to the same condition, so they are
    // appended before its semicolon.
    subject(instance->Self, " : condition ");
    xMscAppend(state.Name);
    xMscAppend(state.Comment.c_str());
    xMscAppend("; /*");
    xMscWriteTail2();
    xMscAppend(" */\n");
    xMscFinishStatement();
}

void xMscProcedureStart(ProcessInstance* instance, ProcedureInstance* frame) {
    if (!active() || !symbolLevelAtLeast(xMscWithStatesActions) || !drawnItself(instance->Self)) return;
    subject(instance->Self, " : action 'procedure start ");
    xMscAppendf("%s'; /*", frame->Node->Name);
    finishWithTail();
}

void xMscProcedureReturn(ProcessInstance* instance, ProcedureInstance* frame) {
    if (!active() || !symbolLevelAtLeast(xMscWithStatesActions) || !drawnItself(instance->Self)) return;
    subject(instance->Self, " : action 'return from ");
    xMscAppendf("%s'; /*", frame->Node->Name);
    finishWithTail();
}

void xMscDecision(ProcessInstance* instance, void* value, const TypeInfo* type) {
    if (!active() || !symbolLevelAtLeast(xMscWithStatesActions) || !drawnItself(instance->Self)) return;
    subject(instance->Self, " : action 'decision ");
    // The fallback closes the quote opened in the line above, so the statement stays well formed
    // even without a value.
    quotedValue(value, type, "...'; /*");
    finishWithTail();
}

void xMscActionTask(ProcessInstance* instance, const char* text, void* value, const TypeInfo* type) {
    if (!active() || !symbolLevelAtLeast(xMscWithStatesActions) || !drawnItself(instance->Self)) return;
    subject(instance->Self, " : action 'task\n");
    xMscAppend(text);
    // Here the fallback starts with a space because it follows the task's text instead of standing
    // alone.
    quotedValue(value, type, " ...'; /*");
    finishWithTail();
}

void xMscTaskText(ProcessInstance* instance, const char* text) {
    if (!active() || !symbolLevelAtLeast(xMscWithStatesActions) || !drawnItself(instance->Self)) return;
    subject(instance->Self, " : action 'task\n");
    // The raw length counts, before quotes are doubled: 50 characters are shown in full, 51 become
    // "...".
    if (std::strlen(text) > kActionValueLimit) {
        xMscAppend("...'; /*");
    } else {
        TextBuffer quoted = xNewTextBuffer(64);
        if (quoted != nullptr) {
            xAppendText(quoted, text, 0);
            xMscDoubleQuotes(quoted);
            xMscAppend(xTextOf(quoted));
            xFreeTextBuffer(&quoted);
        }
        // Stands outside the memory test, so the quote is closed even when no buffer could be had
        // and the text is missing.
        xMscAppend("'; /*");
    }
    finishWithTail();
}

// ---------------------------------------------------------------------------
// Instances of the generated code's own.

void xMscClassHead(PId pid, const char* name, const char* className) {
    // The process instance decides whether the class is drawn, as the class instance has no PId of
    // its own.
    if (!active() || !drawnItself(pid)) return;
    xMscBeginStatement();
    xMscAppendf("%s : instancehead Class %s;\n", name, className);
    xMscFinishStatement();
    // The head of the class instance comes first and the create by the process instance after it,
    // the same order as in processHead.
    subject(pid, "");
    xMscAppendf(" : create %s;", name);
    xMscFinishStatement();
}

void xMscNamedStop(PId pid, const char* name) {
    if (!active() || !drawnItself(pid)) return;
    xMscBeginStatement();
    xMscAppendf("%s : stop;", name);
    xMscFinishStatement();
}

void xMscNamedExchange(PId pid, const char* name, const char* signalName) {
    if (!active() || !drawnItself(pid)) return;
    // One number serves all four statements. With 12 the log shows: the process sends 12, the
    // named instance receives 12, it sends 12 back, and the process receives 12. No signal record
    // is involved, so the number is not kept anywhere.
    const u32 n = ++MscLog.EventCounter;
    subject(pid, "");
    xMscAppendf(" : out %s,%u to %s;", signalName, n, name);
    xMscFinishStatement();
    xMscBeginStatement();
    xMscAppendf("%s : in %s,%u from ", name, signalName, n);
    xMscWriteInstanceNoChannel(pid);
    xMscAppend(";");
    xMscFinishStatement();
    xMscBeginStatement();
    xMscAppendf("%s : out %s,%u to ", name, signalName, n);
    xMscWriteInstanceNoChannel(pid);
    xMscAppend(";");
    xMscFinishStatement();
    subject(pid, "");
    xMscAppendf(" : in %s,%u from %s;", signalName, n, name);
    xMscFinishStatement();
}
