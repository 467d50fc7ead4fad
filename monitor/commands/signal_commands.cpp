// Signals sent from the monitor.
#include "monitor/commands/signal_commands.h"

#include <utility>
#include <vector>

#include "monitor/commands/signal_params.h"
#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "monitor/interpreter/command_codes.h"
#include "monitor/interpreter/run_state.h"
#include "monitor/scope/pid_text.h"
#include "monitor/scope/running_unit.h"
#include "monitor/scope/scope.h"
#include "monitor/trace/text_trace.h"
#include "monitor/trace/trace_levels.h"
#include "runtime/input/lexer.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/value_writer.h"

namespace {

// Raises TraceSuppress (and, for the sending commands that take the path as
// found, MonitorSend) around the kernel's output.
struct MonitorOutput {
    // MonitorSend is set to 1 here and to 0 at the end rather than put back to its former value,
    // so an object that raises it must not live inside another one that does.
    explicit MonitorOutput(bool takePathAsFound) : send_(takePathAsFound) {
        if (send_) MonitorSend = 1;
    }
    ~MonitorOutput() {
        if (send_) MonitorSend = 0;
    }
    // A copy would clear MonitorSend when it ends, while the first object still needs it.
    MonitorOutput(const MonitorOutput&) = delete;
    MonitorOutput& operator=(const MonitorOutput&) = delete;

private:
    bool send_;
    SuppressGuard quietTrace_{TraceSuppress};
};

// The flags are up only during the kernel call. The messages that the commands print about the
// outcome come after it, with the trace setting restored. The record belongs to the kernel from
// here on.
xOutputOutcome output(SignalRec* record, SymbolNode* const* via, bool takePathAsFound) {
    const MonitorOutput quiet(takePathAsFound);
    return xOutputSignalOutcome(record, via);
}

// The record stands in an input port after the output.
bool queued(xOutputOutcome outcome) {
    return outcome == xOutputOutcome::Queued || outcome == xOutputOutcome::Saved ||
           outcome == xOutputOutcome::ToEnvironment;
}

// The PIds are passed as values because the record may be gone once it has been output.
void printSent(const SignalNode* signal, PId receiver, PId sender) {
    xPrintf("Signal %s", xQualifiedName(signal));
    xPrintf(" was sent to %s", xPIdToText(&receiver));
    xPrintf(" from %s\n", xPIdToText(&sender));
}

void printImmediateNull(const SignalNode* signal) {
    xPrintf("Signal %s caused an immediate null-transition\n", xQualifiedName(signal));
}

bool inInputSet(const ProcessNode* process, const SymbolNode* signal) {
    // A signal counts as valid when the process type or one of the types it inherits from lists
    // it; the walk ends at a type without a SuperType.
    for (; process != nullptr; process = process->SuperType) {
        if (xInNullTermList(signal, process->InputSignals)) return true;
    }
    return false;
}

bool pathFromEnvironment(SymbolNode* signal, SymbolNode* process) {
    SymbolNode* path[xPathBufferSize];
    int depth = 0;
    // Only the answer matters here. The path and its depth are filled in for the call and then
    // dropped.
    return xCheckSignalPath(signal, EnvNode, process, nullptr, path, &depth) == 1;
}

// ---------------------------------------------------------------------------
// The timer slot of a timer sent by hand.

// The record that owns a timer's slot: the instance or the service instance
// that declares the timer, with the record's header and whole size.
struct SlotOwner {
    // An owner with a NULL Record means that no slot is to be written. xCmdOutputTo passes it on
    // to xTimerSlot untested and relies on getting NULL back for it.
    void* Record = nullptr;
    u32 Header = 0;
    u32 Size = 0;
};

// Only the instance that declares the timer keeps it in a slot, and only for
// a timer it has sent to itself: any other sender's record is never written.
SlotOwner slotOwner(ProcessInstance* sender, ProcessInstance* receiver, ServiceInstance* service,
                    const SignalNode* timer) {
    // This also rules out signals from the environment and from the null process, since neither is
    // the receiving instance itself.
    if (sender == nullptr || sender != receiver) return {};
    if (service != nullptr) return {service, xServiceHeaderSize, service->ServiceNode->InstanceSize};
    if (!xDeclaredInProcess(timer, sender->Node)) return {};
    return {sender, xInstanceHeaderSize, sender->Node->InstanceSize};
}

void enterTimerSlot(TimerRec** slot, SignalNode* timer, SignalRec* record) {
    TimerRec* const sent = xTimerOf(record);
    // Timers with parameters can be active several times at once, so the slot heads a chain. The
    // new record goes in front: a slot that holds T(1) holds T(2) followed by T(1) after T(2) is
    // sent.
    if (xHasSignalParams(timer)) {
        sent->NextActive = *slot;
        *slot = sent;
        return;
    }
    // A timer without parameters has one active record at most. The old one must be reset while
    // the slot still refers to it, before the new record overwrites the slot.
    if (*slot != nullptr) {
        {
            // The inner block ends the suppression before the message about the implicit reset is
            // printed.
            const MonitorOutput quiet(false);
            xResetTimer(slot, timer);
        }
        xPrintf("Implicit reset action performed for timer %s\n", timer->Name);
    }
    *slot = sent;
}

// ---------------------------------------------------------------------------
// Output-From-Env.

// The classification of the signal in the instance's current state, asked
// without leaving a trace: the restart points and the active service that the
// classification sets are put back.
class ClassificationProbe {
public:
    // The records are copied whole, but the destructor puts back only the fields that
    // classification sets. The top procedure frame of the instance and of each service is kept as
    // well, because restart points are held there too.
    explicit ClassificationProbe(ProcessInstance* instance) : instance_(instance), saved_(*instance) {
        for (ServiceInstance* s = instance->Services; s != nullptr; s = s->Next) services_.push_back({s, *s});
        keepFrame(instance->ProcedureStack);
        for (ServiceInstance* s = instance->Services; s != nullptr; s = s->Next) keepFrame(s->ProcedureStack);
    }
    // Everything is written back through the pointers saved at the start, so the instance, its
    // services and those frames must outlive the probe.
    ~ClassificationProbe() {
        instance_->RestartAddress = saved_.RestartAddress;
        instance_->RestartPAD = saved_.RestartPAD;
        instance_->ActiveSrv = saved_.ActiveSrv;
        for (const auto& [service, copy] : services_) {
            service->RestartAddress = copy.RestartAddress;
            service->RestartPAD = copy.RestartPAD;
        }
        for (const auto& [frame, copy] : frames_) {
            frame->RestartAddress = copy.RestartAddress;
            frame->RestartPRD = copy.RestartPRD;
        }
    }
    // A second object would write the same saved values back once more, at a later moment.
    ClassificationProbe(const ClassificationProbe&) = delete;
    ClassificationProbe& operator=(const ClassificationProbe&) = delete;

    // A signal that would be saved or discarded in the current state does not count as taken; only
    // a normal or a priority input does.
    bool takes(SymbolNode* signal) {
        const int action = xClassifyInput(signal, instance_, 0);
        return action == xActionInput || action == xActionPriority;
    }

private:
    void keepFrame(ProcedureInstance* frame) {
        if (frame != nullptr) frames_.push_back({frame, *frame});
    }

    ProcessInstance* instance_;
    ProcessInstance saved_;
    std::vector<std::pair<ServiceInstance*, ServiceInstance>> services_;
    std::vector<std::pair<ProcedureInstance*, ProcedureInstance>> frames_;
};

void listInstanceSignals(ProcessNode* process, ProcessInstance* instance, char endChar, int* count) {
    // An instance that has already selected a signal for its next transition is left out, as is a
    // process type without an input list.
    if (instance->Signal != nullptr || process->InputSignals == nullptr) return;
    for (SymbolNode* const* signal = process->InputSignals; *signal != nullptr; ++signal) {
        bool takes = false;
        {
            // The probe lives for one signal only, so each classification starts from the
            // untouched instance and the restart points are back before the path is checked.
            ClassificationProbe probe(instance);
            takes = probe.takes(*signal);
        }
        if (!takes || !pathFromEnvironment(*signal, process)) continue;
        // With a counter the function only counts and prints nothing; without one it prints each
        // signal, with "()" after the name when it has parameters.
        if (count != nullptr) {
            ++*count;
        } else {
            xPrintf("%s%s  %s%c", (*signal)->Name, xHasSignalParams(*signal) ? "()" : "", xPIdToText(&instance->Self),
                    endChar);
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------

void xCmdOutputTo(i32 code) {
    // One body serves two commands. Output-To sends from the environment and needs a path to the
    // receiver. Output-Internal asks for a sender, checks the input set instead of a path, and
    // lets the kernel take the path as found.
    const bool internal = code == CmdOutputInternal;
    SignalNode* signal = nullptr;
    SignalRec* made = nullptr;
    xReadSignalWithParams(&signal, &made, internal ? nullptr : EnvNode);
    if (signal == nullptr) return;
    OwnedSignal record(made);
    ProcessNode* node = nullptr;
    // The signal is withheld from the prompt while a state file is restored, and the input set
    // test further down is skipped then as well.
    ProcessInstance* const receiver = xReadPId("To Process : ", &node, xRestoringStateFile() ? nullptr : signal);
    if (receiver == nullptr) {
        return;
    }
    record->Receiver = receiver->Self;
    ProcessInstance* sender = nullptr;
    if (!internal) {
        sender = xPIdInstance(EnvPId);
        if (!pathFromEnvironment(signal, receiver->Node)) {
            xPrintString("No path to receiver\n");
            return;
        }
    } else {
        if (!xRestoringStateFile() && !inInputSet(receiver->Node, signal)) {
            xPrintf("Signal %s", xQualifiedName(signal));
            xPrintf(" is not in valid input signal set of process %s\n", xQualifiedName(receiver->Node));
            return;
        }
        ProcessNode* senderNode = nullptr;
        sender = xReadPId("From Process : ", &senderNode, nullptr);
        // A NULL sender is a valid answer when the null process was named, and the signal is then
        // sent from NullPId. In other cases it means that no sender was obtained, and the command
        // ends.
        if (sender == nullptr && senderNode != &xNullProcessNode) {
            return;
        }
    }
    ServiceInstance* service = nullptr;
    if (signal->Kind == xTimerEC && xDeclaredInService(signal)) {
        // The service is looked for in the sender, since a timer signal comes from the instance
        // that owns the timer. The null process has no services, so a timer of a service can not
        // be sent from it.
        service = sender != nullptr ? xServiceOwning(sender, signal) : nullptr;
        if (service == nullptr) {
            xPrintString("You can not send this timer signal as the service containing the timer is not running\n");
            return;
        }
    }
    record->Sender = sender != nullptr ? sender->Self : NullPId;
    // Both PIds are copied while the record is still owned here. After release() the kernel
    // decides what happens to it, and it may be freed before the message is printed.
    const PId to = record->Receiver;
    const PId from = record->Sender;
    SignalRec* const sent = record.release();
    const xOutputOutcome outcome = output(sent, nullptr, internal);
    // A discarded signal stands in no port, so the scope stays where it was and no timer slot may
    // refer to the record.
    if (outcome == xOutputOutcome::Discarded) {
        printImmediateNull(signal);
        return;
    }
    if (!queued(outcome)) return;  // refused: the kernel has reported why
    printSent(signal, to, from);
    xSetScopeToInstance(receiver);
    // Only a timer signal that stands in the port of an instance can be entered in a slot. The
    // sent pointer may be used below just because the outcome was a queued one.
    if (signal->Kind != xTimerEC || outcome == xOutputOutcome::ToEnvironment) return;
    const SlotOwner owner = slotOwner(sender, receiver, service, signal);
    if (TimerRec** const slot = xTimerSlot(owner.Record, owner.Header, owner.Size, signal); slot != nullptr) {
        enterTimerSlot(slot, signal, sent);
    }
}

void xCmdOutputVia() {
    SignalNode* signal = nullptr;
    SignalRec* made = nullptr;
    xReadSignalWithParams(&signal, &made, EnvNode);
    if (signal == nullptr) return;
    OwnedSignal record(made);
    int isDefault = 0;
    SymbolNode* const path = xReadEntityName("Channel name : ", xPathMask, &xSymbolTableRoot, &isDefault, 1, signal);
    // NULL together with isDefault means that no channel was chosen and the signal goes without a
    // VIA list. NULL alone means that the reading gave no answer.
    if (path == nullptr && !isDefault) {
        return;
    }
    SymbolNode* via[2] = {path, nullptr};
    if (path != nullptr) {
        // The VIA list names the direction that leads away from the environment.
        const auto* const direction = static_cast<const PathNode*>(path);
        // A channel can be found by the direction that ends in the environment. Its Reverse is
        // then used, as the signal has to travel inwards.
        const bool towardsEnvironment = direction->Destinations != nullptr && direction->Destinations[0] == EnvNode;
        if (towardsEnvironment && direction->Reverse != nullptr) via[0] = direction->Reverse;
    }
    SymbolNode* const* const viaList = path != nullptr ? via : nullptr;
    SymbolNode* found[xPathBufferSize];
    int depth = 0;
    int receivers = 0;
    const PId receiver = xResolveReceiver(signal, EnvPId, viaList, &receivers, found, &depth);
    // The count and the PId are judged together. No receiver ends the command. Several receivers
    // end it only when the returned PId is null; otherwise the one returned is used after a
    // notice.
    if (receivers == 0) {
        xPrintString("No possible receiver\n");
        return;
    }
    if (receivers > 1) {
        if (xPIdIsNull(receiver)) {
            xPrintString("Several receivers are found\n");
            return;
        }
        xPrintString("Several receivers are found - choosing one\n");
    }
    record->Receiver = receiver;
    record->Sender = EnvPId;
    const xOutputOutcome outcome = output(record.release(), viaList, true);
    // This is printed whatever the outcome. The scope moves to the receiver only if the signal was
    // queued, and a discarded signal gets the further message about the null transition.
    printSent(signal, receiver, EnvPId);
    if (queued(outcome)) {
        xSetScopeToInstance(xPIdInstance(receiver));
    } else if (outcome == xOutputOutcome::Discarded) {
        printImmediateNull(signal);
    }
}

void xCmdOutputNone() {
    ProcessNode* node = nullptr;
    ProcessInstance* const instance = xReadPId("Process name : ", &node, nullptr);
    if (instance == nullptr) return;
    ServiceInstance* service = nullptr;
    // An instance with an active service runs in services, and the spontaneous transition belongs
    // to one of them, so the user has to say which.
    if (instance->ActiveSrv != nullptr) {
        ServiceNode* serviceNode = nullptr;
        int isDefault = 0;
        service = xReadServiceOfInstance("Service : ", &serviceNode, instance, &isDefault);
        if (serviceNode != nullptr && service == nullptr) xPrintString("Service is stopped\n");
        if (service == nullptr) return;
    }
    // The state that classifies the pseudo signal: the innermost level's.
    ProcedureInstance* const frame = service != nullptr ? service->ProcedureStack : instance->ProcedureStack;
    // A procedure being executed comes before the service or process that called it, so the state
    // is taken from the procedure frame first, then from the service, then from the process.
    StateNode* state = frame != nullptr ? xStateNode(instance, frame, frame->Node->StateArray, frame->State)
                       : service != nullptr
                           ? xStateNode(instance, nullptr, service->ServiceNode->StateArray, service->State)
                           : xStateNode(instance, nullptr, instance->Node->StateArray, instance->State);
    while (state != nullptr && (state->Flags & xStateSpontaneous) == 0) state = state->SuperState;
    // The search has gone from the current state out through its SuperState links and stops at the
    // first one with a spontaneous transition. NULL means that none of these states has one, and
    // no record has been made yet.
    if (state == nullptr) {
        xPrintString("No spontaneous transition in current state\n");
        return;
    }
    // The record names only the process instance as receiver, so the chosen service is conveyed by
    // making it the active one before the output.
    if (service != nullptr) instance->ActiveSrv = service;
    // The instance is both receiver and sender of the pseudo signal.
    SignalRec* const record = xNewSignal(&xNoneSignalNode, instance->Self, instance->Self);
    const xOutputOutcome outcome = output(record, nullptr, true);
    xPrintf("Signal 'none' sent to %s\n", instance->Node->Name);
    if (outcome == xOutputOutcome::Queued || outcome == xOutputOutcome::Saved) xSetScopeToInstance(instance);
}

void xCmdOutputFromEnv(std::string& token) {
    int count = 0;
    // A first pass only counts, so that the user is not asked to choose from an empty list.
    xListEnvSignals(&xSymbolTableRoot, ' ', &count);
    if (count == 0) {
        xPrintString("No signals to send\n");
        return;
    }
    MonitorTokenCode next = xMonNextToken(token);
    // The command was given without an argument. The prompt is left out when the input comes from
    // an include file, but a token is read in both cases.
    if (next == xTokEndOfLine) {
        if (!xReadingIncludeFile()) xPrintString("Choose signal : ");
        next = xMonNextToken(token);
    }
    // A second empty answer, or a minus, prints the list one signal to a line and sends nothing.
    if (next == xTokEndOfLine || next == xTokMinus) {
        xListEnvSignals(&xSymbolTableRoot, '\n', nullptr);
        return;
    }
    // A question mark lists the signals and asks again until something else is entered. The rest
    // of its line is skipped first, so that the next token comes from a new answer.
    while (next == xTokQuestion || next == xTokEndOfLine) {
        xListEnvSignals(&xSymbolTableRoot, ' ', nullptr);
        xPrintString(": ");
        if (next != xTokEndOfLine) xMonSkipLine();
        next = xMonNextToken(token);
    }
    if (next == xTokLBracket) return;
    // The token already read is the start of the signal name. It is pushed back so that
    // xCmdOutputTo reads it as if the user had given Output-To, with the environment as sender.
    xMonPushBackToken(next, token);
    xCmdOutputTo(CmdOutputTo);
}

// Adds to *count without clearing it, so the caller sets it to 0 first. A NULL count selects
// printing, with endChar after each signal.
void xListEnvSignals(SymbolNode* node, char endChar, int* count) {
    xVisitInstancesBelow(node, [&](ProcessInstance* instance) {
        listInstanceSignals(instance->Node, instance, endChar, count);
        return false;
    });
}
