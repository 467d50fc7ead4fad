// Save-State writes the state of the simulation as a command file that the
// monitor's own interpreter can replay: Create lines for every instance number
// ever given out, Now, one block per live instance (input port, state, restart
// point, PIds, variables, procedure frames, services), the timers, Stop lines
// for the numbers whose instances have stopped, the order of the ready queue
// and the closing "xSet RestoreDone". Restore-State stops every instance,
// resets the numbering and pushes such a file on the include stack.
#include "monitor/state/state_file.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "monitor/commands/value_prompts.h"
#include "monitor/input/monitor_files.h"
#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "monitor/interpreter/run_state.h"
#include "monitor/scope/pid_text.h"
#include "monitor/scope/ref_addresses.h"
#include "monitor/scope/scope.h"
#include "monitor/scope/scope_variables.h"
#include "monitor/trace/text_trace.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/type_info.h"
#include "runtime/values/value_writer.h"

namespace {

// ---------------------------------------------------------------------------
// Texts of the file.

void put(const std::string& text) { xPrintString(text.c_str()); }

std::string pidText(PId pid) { return xPIdToText(&pid); }
std::string qualified(const SymbolNode* node) { return xQualifiedName(node); }
std::string number(i32 value) { return std::to_string(value); }

// Two hex digits per byte and the terminator: 17 characters for an 8-byte offset, so the text is
// never cut. Offset 26 becomes "1a", without a prefix.
std::string hexOffset(std::uintptr_t offset) {
    char text[2 * sizeof offset + 1];
    std::snprintf(text, sizeof text, "%jx", static_cast<std::uintmax_t>(offset));
    return text;
}

// " (v1, v2)" for a signal or timer with parameters, nothing otherwise.
std::string signalParams(const SignalRec* signal) {
    std::string values;
    bool any = false;
    for (const SymbolNode* child = signal->Node->FirstChild; child != nullptr; child = child->NextSibling) {
        // Children of other kinds are passed over, and the flag tells the first value from the
        // later ones: parameters 3 and 7 give " (3, 7)".
        if (child->Kind != xSignalParEC) continue;
        const auto* const param = static_cast<const SignalParamNode*>(child);
        if (any) values += ", ";
        // Parameter offsets count from the start of the signal record itself.
        values += xValueText(reinterpret_cast<const unsigned char*>(signal) + param->Offset, param->TypeInfo);
        any = true;
    }
    return any ? " (" + values + ")" : std::string();
}

// The signal with its parameters, receiver and sender, as the restoring
// commands read it.
std::string signalWithPIds(const SignalRec* signal, PId receiver) {
    // The receiver is handed in separately because a signal in an input port is written with the
    // PId of the port's owner, not with the one in its record.
    return qualified(signal->Node) + signalParams(signal) + " " + pidText(receiver) + " " + pidText(signal->Sender);
}

// ---------------------------------------------------------------------------
// The symbol table.

i32 instanceNumber(const ProcessInstance* instance) {
    // A PId without a local record gives 0, which lies below the first number given out, 1.
    const LocalPIdRec* const rec = xLocalRec(instance->Self);
    return rec != nullptr ? static_cast<i32>(rec->InstanceNo) : 0;
}

// Every process node below the unit: a unit's own process children first,
// then each child's subtree in turn.
template <typename Visit>
void forEachProcess(SymbolNode* unit, const Visit& visit) {
    for (SymbolNode* child = unit->FirstChild; child != nullptr; child = child->NextSibling) {
        if (child->Kind == xProcessEC) visit(static_cast<ProcessNode*>(child));
    }
    for (SymbolNode* child = unit->FirstChild; child != nullptr; child = child->NextSibling) {
        // The descent goes through children of all kinds, process nodes included, so processes at
        // any depth are reached.
        forEachProcess(child, visit);
    }
}

// The steps up the unit's super-type chain to the node whose transition
// function fn is; -1 when none is.
template <typename Node>
int stepsToTransition(const Node* node, xTransitionFn Node::*function, xTransitionFn fn) {
    // The unit's own function gives 0, that of its direct super type 1, and so on up the chain.
    // The count can be replayed in another run, where a function address could not.
    int steps = 0;
    for (const Node* unit = node; unit != nullptr; unit = unit->SuperType, ++steps) {
        if (unit->*function == fn) return steps;
    }
    return -1;
}

// "<prefix> n\n" when the unit has a super type and the transition function in
// use is not the unit's own.
template <typename Node>
void writeRestartSteps(const char* prefix, const Node* node, xTransitionFn Node::*function, xTransitionFn fn) {
    if (node->SuperType == nullptr || node->*function == fn) return;
    const int steps = stepsToTransition(node, function, fn);
    // A function found nowhere in the chain gives -1, and then no line is written.
    if (steps > 0) put(std::string(prefix) + number(steps) + "\n");
}

// A signal linked into a list has a predecessor, the list head at least. xSaveInputPort uses this
// to tell a consumed signal still queued from one already taken out.
bool inPort(const SignalRec* signal) { return signal->Link.Pre != nullptr; }

// ---------------------------------------------------------------------------
// Variables.

void writeAssignLine(const VariableNode* variable, void* data) {
    // The data pointer is the start of whatever record holds the variable: a process instance, a
    // service instance or a procedure frame.
    put("Assign-Value " + std::string(variable->Name) + " " +
        xValueText(static_cast<unsigned char*>(data) + variable->Offset, variable->TypeInfo) + "\n");
}

// The variables of the unit and its super types; each synthesized variable
// is numbered over the whole chain, the others go to the writer given.
template <typename WriteVariable>
void writeVariables(SymbolNode* unit, void* data, const WriteVariable& writeVariable) {
    // The counter lives outside the loop over the chain: with two synthesized variables in the
    // unit and one in its super type, the last is number 3. Restarting it per level would give two
    // variables the same number.
    int synthesized = 0;
    for (SymbolNode* node = unit; node != nullptr; node = xSuperTypeOf(node)) {
        for (const SymbolNode* child = node->FirstChild; child != nullptr; child = child->NextSibling) {
            const auto* const variable = static_cast<const VariableNode*>(child);
            if (child->Kind == xSyntVariableEC) {
                put("xSet SyntVariable " + number(++synthesized) + " " +
                    xValueText(static_cast<unsigned char*>(data) + variable->Offset, variable->TypeInfo) + "\n");
            } else if (child->Kind == xVariableEC || child->Kind == xFormalParEC) {
                writeVariable(variable);
            }
        }
    }
}

// Where an IN/OUT or Own parameter of a frame points to: the first area that
// holds the address, searched from the calling frames outward to the process.
void writeParameterAddress(const VariableNode* parameter, ProcedureInstance* frame, ServiceInstance* service,
                           ProcessInstance* instance) {
    // A raw address means nothing in the replayed run, so the line names the area that holds the
    // target and the byte offset inside it. The search begins at the caller, since the actual
    // parameter was supplied from outside this frame.
    u32 slotOffset = parameter->Offset;
    // The slot of an Own parameter holds the value first and the address right behind it: at
    // offset 16 with a sort size of 8, the address is read at 24.
    if (xIsOwnParameter(parameter)) slotOffset += parameter->TypeInfo->SortSize;
    void* const address = *xFieldAt<void*>(frame, slotOffset);
    const std::string name = parameter->Name;
    std::uintptr_t offset = 0;
    for (ProcedureInstance* caller = frame->Caller; caller != nullptr; caller = caller->Caller) {
        if (xAreaHolds(caller, caller->Node->FrameSize, address, &offset)) {
            put("xSet Address " + name + " Procedure " + xProcedureFrameName(caller) + " " + hexOffset(offset) + "\n");
            return;
        }
        // The target can also lie in a reply signal the caller holds. That record is separate from
        // the frame, so it needs a range test of its own, and the line names the signal as well as
        // the frame.
        if (const SignalRec* reply = caller->pREPLY_Signal;
            reply != nullptr && xAreaHolds(reply, reply->Node->RecordSize, address, &offset)) {
            const std::string frameName = xProcedureFrameName(caller);
            put("xSet Address " + name + " ProcedureSignal " + frameName + " " + qualified(reply->Node) + " " +
                hexOffset(offset) + "\n");
            return;
        }
    }
    // Null for a process without services; the search then goes straight on to the process.
    if (service != nullptr) {
        if (xAreaHolds(service, service->ServiceNode->InstanceSize, address, &offset)) {
            put("xSet Address " + name + " Service " + hexOffset(offset) + "\n");
            return;
        }
        if (const SignalRec* reply = service->pREPLY_Signal;
            reply != nullptr && xAreaHolds(reply, reply->Node->RecordSize, address, &offset)) {
            put("xSet Address " + name + " ServiceSignal " + qualified(reply->Node) + " " + hexOffset(offset) + "\n");
            return;
        }
    }
    if (xAreaHolds(instance, instance->Node->InstanceSize, address, &offset)) {
        put("xSet Address " + name + " Process " + pidText(instance->Self) + " " + hexOffset(offset) + "\n");
    } else if (const SignalRec* reply = instance->pREPLY_Signal; reply == nullptr) {
        put("ERROR: IN/OUT parameter without matching referenced data area\n");
    } else if (xAreaHolds(reply, reply->Node->RecordSize, address, &offset)) {
        put("xSet Address " + name + " Signal " + qualified(reply->Node) + " " + hexOffset(offset) + "\n");
    }
}

void xSaveVariableOrParameter(const VariableNode* variable, ProcedureInstance* frame, ServiceInstance* service,
                              ProcessInstance* instance) {
    const bool byAddress = xIsInOutParameter(variable);
    const bool own = variable->Kind == xFormalParEC && xIsOwnParameter(variable);
    // A plain variable or parameter gets its value line, an IN/OUT parameter its address line, and
    // an Own parameter both, address first. Writing an IN/OUT slot as a value would read a pointer
    // as data of the sort.
    if (byAddress || own) writeParameterAddress(variable, frame, service, instance);
    if (!byAddress || own) writeAssignLine(variable, frame);
}

// ---------------------------------------------------------------------------
// Procedure frames, oldest first.

void xSaveProcedureFrames(ProcedureInstance* top, ServiceInstance* service, ProcessInstance* instance) {
    std::vector<ProcedureInstance*> frames;
    // The chain runs from the newest frame to its callers, so it is collected and then walked
    // backwards: if A called B and B called C, the file has A, B, C. A frame's callers, which its
    // address lines can name, are thus rebuilt before it.
    for (ProcedureInstance* frame = top; frame != nullptr; frame = frame->Caller) frames.push_back(frame);
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        ProcedureInstance* const frame = *it;
        ProcedureNode* const node = frame->Node;
        put("\nxSet Call-Procedure " + qualified(node) + " " + pidText(instance->Self) + "\n");
        put("xSet Nextstate " + number(frame->State) + "\n");
        writeRestartSteps("xSet RestartPRD ", node, &ProcedureNode::PRD, frame->RestartPRD);
        put("xSet RestartAddress " + number(frame->RestartAddress) + "\n");
        if (frame->StaticFather != nullptr) {
            put("xSet StaticFather " + std::string(xProcedureFrameName(frame->StaticFather)) + "\n");
        }
        if (frame->pREPLY_Signal != nullptr) {
            put("xSet pREPLY_Signal " + signalWithPIds(frame->pREPLY_Signal, frame->pREPLY_Signal->Receiver) + "\n");
        }
        // The extra arguments are what writeParameterAddress needs to find the target of a
        // by-address parameter outside the frame.
        writeVariables(node, frame, [&](const VariableNode* variable) {
            xSaveVariableOrParameter(variable, frame, service, instance);
        });
    }
}

// ---------------------------------------------------------------------------
// The instance block.

// The formal parameters in the start-up record, the super types' first.
void xSaveStartupParams(const ProcessNode* process, const SignalRec* startup, bool* first, const char* prefix) {
    // The flag is shared by pointer through the recursion, so the prefix is written once, before
    // the very first value, and a comma before the later ones, whichever level they come from.
    if (process->SuperType != nullptr) xSaveStartupParams(process->SuperType, startup, first, prefix);
    for (const SymbolNode* child = process->FirstChild; child != nullptr; child = child->NextSibling) {
        if (child->Kind != xFormalParEC) continue;
        const auto* const parameter = static_cast<const VariableNode*>(child);
        // For a formal parameter, ExportedOffset is its place in the start-up record, while Offset
        // is its place in the instance.
        put((*first ? std::string(prefix) : std::string(", ")) +
            xValueText(reinterpret_cast<const unsigned char*>(startup) + parameter->ExportedOffset,
                       parameter->TypeInfo));
        *first = false;
    }
}

void xSaveInputPort(ProcessInstance* instance) {
    const SignalRec* const consumed = instance->Signal;
    // A consumed signal that has already left the port would be missed by the loop below, so it is
    // written here, ahead of the queued ones.
    if (consumed != nullptr && !inPort(consumed) && !xIsStartupSignal(consumed)) {
        if (consumed->Node == &xContSignalNode) {
            put("xSet ContSignal " + number(consumed->ContPriority) + "\n");
        } else {
            put("Output-Internal " + signalWithPIds(consumed, consumed->Receiver) + "\n");
        }
    }
    // Without formal parameters there is no value to write, and the test keeps a bare line end out
    // of the file.
    if (consumed != nullptr && xIsStartupSignal(consumed) && xHasFormalParams(instance->Node)) {
        bool first = true;
        xSaveStartupParams(instance->Node, consumed, &first, "xSet StartUpSignalPar ");
        put("\n");
    }
    int position = 0;
    for (xLink* link = instance->InputPort.Suc; link != &instance->InputPort; link = link->Suc) {
        const SignalRec* const entry = xSignalOf(link);
        // Start-up signals are neither written nor numbered. writeSignalEntry skips them in the
        // same way, so both count alike.
        if (xIsStartupSignal(entry)) continue;
        ++position;
        const std::string mark = std::string("/*") + (entry == consumed ? '*' : ' ') + number(position) + "*/ ";
        if (entry->Node == &xContSignalNode) {
            put("xSet ContSignal " + number(entry->ContPriority) + "\n");
        } else if (entry->Node == &xNoneSignalNode) {
            std::string line = mark + "Output-None " + pidText(instance->Self);
            if (instance->ActiveSrv != nullptr) {
                line +=
                    " " + std::string(instance->ActiveSrv->ServiceNode->Name) + "/* VELDRIX NOT ALWAYS ActiveSrv */\n";
            }
            put(line + "\n");
        } else {
            put(mark + "Output-Internal " + signalWithPIds(entry, instance->Self) + "\n");
        }
    }
}

// Which entry of the port the replay must make the consumed signal.
void writeSignalEntry(ProcessInstance* instance) {
    const SignalRec* const consumed = instance->Signal;
    if (consumed == nullptr) {
        put("xSet SignalEntry 0\n");
        return;
    }
    // The signal is then the start-up signal, which xSaveInputPort does not write as a port entry
    // either, so there is no number to refer to.
    if (xIsStartupSignal(consumed)) return;
    xLink* const port = &instance->InputPort;
    if (port->Suc == port) {
        put("xSet SignalEntry 10001\n");
        return;
    }
    bool startupMet = false;
    int count = 0;
    bool found = false;
    for (xLink* link = port->Suc; link != port && !found; link = link->Suc) {
        const SignalRec* const entry = xSignalOf(link);
        if (xIsStartupSignal(entry)) {
            startupMet = true;
            continue;
        }
        // Counting starts at 1 and leaves start-up signals out: in a port with a start-up signal,
        // A and B, where B is consumed, the result is 2.
        ++count;
        found = entry == consumed;
    }
    // The loop ends at the consumed signal, so this line depends on the entries ahead of it, or on
    // the whole port when it was not found. It comes before the line with the entry number and
    // does not replace it.
    if (!startupMet) put("xSet SignalEntry 20000\n");
    put("xSet SignalEntry " + number(found ? count : 10001) + "\n");
}

void writeServiceBlock(ProcessInstance* instance, ServiceInstance* service) {
    ServiceNode* const node = service->ServiceNode;
    // The service name narrows the scope, so the state, restart and variable lines that follow
    // apply to this service and not to the process.
    put("\nSet-Scope " + pidText(instance->Self) + " " + node->Name + "\n");
    put("xSet Nextstate " + number(service->State) + "\n");
    // PAD is looked up in the chain of the service's own type, separately from the process's
    // restart function.
    writeRestartSteps("xSet RestartPAD ", node, &ServiceNode::PAD, service->RestartPAD);
    put("xSet RestartAddress " + number(service->RestartAddress) + "\n");
    if (service->InTransition != 0) put("xSet InTransition " + number(service->InTransition) + "\n");
    if (service->pREPLY_Waited_For != nullptr)
        put("xSet pREPLY_Waited_For " + qualified(service->pREPLY_Waited_For) + "\n");
    if (const SignalRec* reply = service->pREPLY_Signal; reply != nullptr) {
        put("!pREPLY_Signal : " + signalWithPIds(reply, reply->Receiver) + "\n");
    }
    xWriteInstanceState(node, service);
    // The service goes along so that its data area and reply signal are searched for the targets
    // of IN/OUT parameters.
    if (service->ProcedureStack != nullptr) xSaveProcedureFrames(service->ProcedureStack, service, instance);
}

bool hasServiceInstance(const ProcessInstance* instance, const ServiceNode* node) {
    for (const ServiceInstance* service = instance->Services; service != nullptr; service = service->Next) {
        if (service->ServiceNode == node) return true;
    }
    return false;
}

// The Set-Scope line must come first, because the lines after it name no instance and act on the
// scope. The process's own data is written before the service blocks, since each of those moves
// the scope on to a service.
void writeInstanceBlock(ProcessInstance* instance) {
    ProcessNode* const node = instance->Node;
    put("\nSet-Scope " + pidText(instance->Self) + "\n");
    const bool withServices = instance->Services != nullptr;
    if (withServices) put("\nxSet Services\n");
    xSaveInputPort(instance);
    // While a service is active, the process's own state is left out; the service blocks carry the
    // states.
    if (instance->ActiveSrv == nullptr) put("xSet Nextstate " + number(instance->State) + "\n");
    writeRestartSteps("xSet RestartPAD ", static_cast<const ProcessNode*>(node), &ProcessNode::PAD,
                      instance->RestartPAD);
    put("xSet RestartAddress " + number(instance->RestartAddress) + "\n");
    if (instance->InTransition != 0) put("xSet InTransition " + number(instance->InTransition) + "\n");
    if (instance->BlockInstNumber != 1) put("xSet BlockInstNumber " + number(instance->BlockInstNumber) + "\n");
    if (instance->pREPLY_Waited_For != nullptr) {
        put("xSet pREPLY_Waited_For " + qualified(instance->pREPLY_Waited_For) + "\n");
    }
    if (const SignalRec* reply = instance->pREPLY_Signal; reply != nullptr) {
        put("xSet pREPLY_Signal " + signalWithPIds(reply, reply->Receiver) + "\n");
    }
    put("Assign-Value Parent " + pidText(instance->Parent) + "\n");
    put("Assign-Value Offspring " + pidText(instance->Offspring) + "\n");
    put("Assign-Value Sender " + pidText(instance->Sender) + "\n");
    xWriteInstanceState(node, instance);
    // In a process with services, writeServiceBlock writes the procedure stacks from the service
    // instances. Writing one here too would put frames in the file twice.
    if (!withServices && instance->ProcedureStack != nullptr) {
        xSaveProcedureFrames(instance->ProcedureStack, nullptr, instance);
    }
    // The node lists the services the process can have, ended by a null entry, while the instance
    // lists those still running. One found in the first but not in the second has stopped: with
    // services S1 and S2 and S1 alone running, a Stop line for S2 is written.
    for (ServiceNode** service = node->Services; service != nullptr && *service != nullptr; ++service) {
        if ((*service)->Kind == xServiceEC && !hasServiceInstance(instance, *service)) {
            put("xSet Stop " + pidText(instance->Self) + " " + (*service)->Name + "\n");
        }
    }
    for (ServiceInstance* service = instance->Services; service != nullptr; service = service->Next) {
        writeServiceBlock(instance, service);
    }
    // Written after the service blocks, when the replay has been through all the services of the
    // instance.
    if (withServices && instance->ActiveSrv != nullptr) {
        put("\nxSet ActiveSrv " + qualified(instance->ActiveSrv->ServiceNode) + "\n");
    }
    // Comes last in the block, because the number refers to the port as the lines of
    // xSaveInputPort have filled it.
    writeSignalEntry(instance);
}

// ---------------------------------------------------------------------------
// The whole file.

void xWriteCreateLines(SymbolNode* unit) {
    forEachProcess(unit, [](ProcessNode* node) {
        // NextInstanceNo is the number to be given out next, so the loop ends before it. With a
        // next number of 4 and a maximum of 2, three lines are written and the third carries
        // "yes"; a maximum of -1 means no limit. Stopped numbers are created too, or the live
        // instances would come back with other numbers than the PIds in the file name.
        for (i32 n = 1; n < node->NextInstanceNo; ++n) {
            std::string line = "Create " + qualified(node) + " null";
            if (node->MaxInstances != -1 && n > node->MaxInstances) line += " yes";
            if (xHasFormalParams(node)) line += " ()";
            put(line + "\n");
        }
    });
}

void xSaveInstancesOfUnit(SymbolNode* unit) {
    xVisitInstancesBelow(unit, [](ProcessInstance* instance) {
        writeInstanceBlock(instance);
        // False lets the visit go on to the next instance.
        return false;
    });
}

void writeTimers() {
    // The queue is a ring closed by its head, so the walk ends when it meets the head again; an
    // empty queue writes nothing.
    xLink* const head = &xQueues.TimerQueue->Sig.Link;
    int position = 0;
    for (xLink* link = head->Suc; link != head; link = link->Suc) {
        const TimerRec* const timer = xTimerOf(xSignalOf(link));
        // The receiver's PId may no longer lead to an instance, so null is tested before the
        // services are looked at.
        const ProcessInstance* const owner = xPIdInstance(timer->Sig.Receiver);
        const bool withServices = owner != nullptr && owner->Services != nullptr;
        // Each timer gets its own scope line, as its neighbour in the queue can belong to another
        // instance. For a process with services, "-" stands where a service name would.
        put("Set-Scope " + pidText(timer->Sig.Receiver) + (withServices ? " -\n" : "\n"));
        put("/*" + number(++position) + "*/ Set-Timer " + timer->Sig.Node->Name + signalParams(&timer->Sig) + " " +
            xTimeToText(timer->Expiry) + "\n");
    }
}

// Stop lines for the numbers given out whose instances have stopped; the
// active list holds the live ones, newest first.
void xWriteStopLines(SymbolNode* unit) {
    forEachProcess(unit, [](ProcessNode* node) {
        const ProcessInstance* live = xFirstLiveInstance(node);
        // Both sequences run downwards, so one pass over the live list is enough. With a next
        // number of 5 and instances 4 and 2 alive: 4 matches, 3 gets a Stop line, 2 matches, 1
        // gets a Stop line. The lines depend on the list's order; out of order, a live instance
        // could be passed over and stopped.
        for (i32 n = node->NextInstanceNo - 1; n >= 1; --n) {
            while (live != nullptr && instanceNumber(live) > n) live = live->NextAlive;
            if (live != nullptr && instanceNumber(live) == n) continue;
            put("Stop " + qualified(node) + ":" + number(n) + "\n");
        }
    });
}

void writeReadyQueue() {
    xLink* const head = &xQueues.ReadyQueue->Link;
    // Leaves out the blank line as well when nothing is ready.
    if (xReadyQueueEmpty()) return;
    put("\n");
    int position = 0;
    for (xLink* link = head->Suc; link != head; link = link->Suc) {
        put("xSet ReadyQ " + number(++position) + " " + pidText(xInstanceOf(link)->Self) + "\n");
    }
}

void writeStateFile() {
    put("! System " + MonitorRun.SystemName + "\n");
    // Creation comes first, because later lines name instances by PId in scopes, variables,
    // senders and receivers, and those numbers must exist by then.
    xWriteCreateLines(&xSymbolTableRoot);
    put("xSet Now " + std::string(xTimeToText(MonitorRun.MonitorNow)) + "\n");
    xSaveInstancesOfUnit(&xSymbolTableRoot);
    writeTimers();
    // Stops come after the instance blocks, so a variable holding the PId of a stopped instance is
    // read back while that number still exists.
    xWriteStopLines(&xSymbolTableRoot);
    // The positions are given after all the lines that create, feed or stop instances, so that
    // these cannot disturb the order once it is set.
    writeReadyQueue();
    put("xSet RestoreDone\n");
}

// The settings that shape the file, forced while it is written: values in the
// SDL form with integers in decimal, references written as their values (each
// shared target once), arrays without indices, struct components with
// defaults written out and times with every decimal they need, all as the
// value reader reads them back. The file
// takes the place of the interaction log, and output meant for a tool's
// answer goes to the file as well.
class StateFileSettings {
public:
    // The old values are copied in the initializer list, before the body overwrites them. From the
    // end of the constructor, what is printed goes to the file, so the object must exist before
    // the first line is written.
    explicit StateFileSettings(std::FILE* file)
        : integerFormat_(WriterModes.IntegerWriteFormat),
          asn1_(WriterModes.Asn1Notation),
          refValue_(WriterModes.RefValueNotation),
          refNoNew_(WriterModes.RefNoNew),
          detailed_(WriterModes.DetailedExaVar),
          arrayIndex_(WriterModes.DisplayArrayWithIndex),
          exactTime_(WriterModes.ExactTimeNotation),
          logName_(MonitorIo.LogName),
          capture_(UiCapture.Active) {
        WriterModes.IntegerWriteFormat = "%d";
        WriterModes.Asn1Notation = 0;
        WriterModes.RefValueNotation = 1;
        WriterModes.RefNoNew = 0;
        WriterModes.DetailedExaVar = 1;
        WriterModes.DisplayArrayWithIndex = 0;
        WriterModes.ExactTimeNotation = 1;
        UiCapture.Active = 0;
        MonitorIo.LogFile = file;
        MonitorIo.LogOn = 1;
        SavingStateFile = 1;
    }
    // Runs when the save ends, by whatever way it leaves the scope.
    ~StateFileSettings() {
        xClearPrintedRefs();
        SavingStateFile = 0;
        // Set to off and not to a remembered value: xCmdSaveState closes an open interaction log
        // before it creates this object.
        MonitorIo.LogOn = 0;
        // The pointer is kept in a local because the shared one is cleared before the file is
        // closed.
        std::FILE* const file = MonitorIo.LogFile;
        MonitorIo.LogFile = nullptr;
        MonitorIo.LogName = logName_;
        UiCapture.Active = capture_;
        WriterModes.RefValueNotation = refValue_;
        WriterModes.RefNoNew = refNoNew_;
        WriterModes.IntegerWriteFormat = integerFormat_;
        WriterModes.Asn1Notation = asn1_;
        WriterModes.DetailedExaVar = detailed_;
        WriterModes.DisplayArrayWithIndex = arrayIndex_;
        WriterModes.ExactTimeNotation = exactTime_;
        // Closing comes last, when the log is detached and capture is back to its old value, so an
        // error message goes to the user's normal output and not to the file being closed.
        if (xCloseMonitorFile(file) != 0) xPrintString("Error closing State file\n");
    }
    // A copy would restore the settings and close the file a second time.
    StateFileSettings(const StateFileSettings&) = delete;
    StateFileSettings& operator=(const StateFileSettings&) = delete;

private:
    const char* integerFormat_;
    int asn1_;
    int refValue_;
    int refNoNew_;
    int detailed_;
    int arrayIndex_;
    int exactTime_;
    std::string logName_;
    int capture_;
};

// ---------------------------------------------------------------------------
// Restore.

bool inTransition(const ProcessInstance* instance) {
    if (instance->InTransition != 0) return true;
    const ServiceInstance* const active = instance->ActiveSrv;
    // In a process with services, the transition under way can be recorded in the active service
    // while the process's own field is 0.
    return active != nullptr && active->InTransition != 0;
}

// An instance in the middle of a transition, or with procedure frames, on
// its own level or in a service, cannot be stopped.
bool stoppable(const ProcessInstance* instance) {
    if (instance->InTransition != 0 || instance->ProcedureStack != nullptr) return false;
    // All services are looked at, not just the active one, because a restore stops every one of
    // them.
    for (const ServiceInstance* service = instance->Services; service != nullptr; service = service->Next) {
        if (service->InTransition != 0 || service->ProcedureStack != nullptr) return false;
    }
    return true;
}

// Says so for each instance that cannot be stopped; true when there is one.
bool refuseUnstoppable() {
    bool refused = false;
    xVisitInstancesBelow(&xSymbolTableRoot, [&refused](const ProcessInstance* instance) {
        if (stoppable(instance)) return false;
        xPrintString("Stop command on the executing process may not be used\n");
        refused = true;
        // False keeps the visit going, so the user sees a message for each instance in the way and
        // not just for the first.
        return false;
    });
    return refused;
}

// The consumed signal leaves its list and its timer slot, so that the stop
// releases it as the signal of a transition.
void unlinkConsumed(ProcessInstance* instance) {
    if (SignalRec* const consumed = instance->Signal; consumed != nullptr) {
        xUnlink(&consumed->Link);
        xUnlinkTimerSignal(consumed);
    }
}

// The PId is looked up and the result compared, without reading through the pointer, so the
// question can be asked after the instance is gone.
bool alive(const ProcessInstance* instance, PId self) { return xPIdInstance(self) == instance; }

// Stops the instance (each of its services in turn) and releases the record
// its PIds named, so that every PId of it held anywhere is stale for good.
void stopForRestore(ProcessInstance* instance) {
    // Copied first: the PId is needed after the stop, when the instance may no longer be read.
    const PId self = instance->Self;
    unlinkConsumed(instance);
    xPrintf("%s stopped\n", xPIdToText(&self));
    if (instance->Services == nullptr) {
        xStopProcess(instance);
    }
    // Each round makes the first remaining service the active one and stops it. With two services
    // the loop runs twice, and after the second round the PId no longer leads to the instance. The
    // alive test must stand first, since reading Services of a released instance would be invalid.
    while (alive(instance, self) && instance->Services != nullptr) {
        instance->ActiveSrv = instance->Services;
        xStopProcess(instance);
        // The stopped service may have left another signal as the consumed one, so it is detached
        // again before the next round.
        if (alive(instance, self)) unlinkConsumed(instance);
    }
    xReleaseLocalRec(self);
}

// Takes the first live instance again and again, because each stop changes the list. The loop also
// ends at an instance that cannot be stopped; without that test it would pick the same one
// forever. xAllInstancesStopped then tells whether any is left.
void xStopAllInstances(SymbolNode* unit) {
    forEachProcess(unit, [](ProcessNode* node) {
        ProcessInstance* instance = nullptr;
        while ((instance = xFirstLiveInstance(node)) != nullptr && stoppable(instance)) stopForRestore(instance);
        // The Create lines of the file then give out 1, 2, 3 and so on again, matching the numbers
        // in its PIds.
        node->NextInstanceNo = 1;
    });
}

bool xAllInstancesStopped(SymbolNode* unit) {
    bool stopped = true;
    forEachProcess(unit,
                   [&stopped](const ProcessNode* node) { stopped = stopped && xFirstLiveInstance(node) == nullptr; });
    return stopped;
}

}  // namespace

// ---------------------------------------------------------------------------

bool xHasFormalParams(const ProcessNode* process) {
    // Inherited parameters count too: a process type that declares none itself still takes those
    // of its super types.
    for (const ProcessNode* node = process; node != nullptr; node = node->SuperType) {
        for (const SymbolNode* child = node->FirstChild; child != nullptr; child = child->NextSibling) {
            if (child->Kind == xFormalParEC) return true;
        }
    }
    return false;
}

bool xIsOwnParameter(const VariableNode* parameter) {
    // The type information is read below, so a parameter without any is ruled out first.
    if ((parameter->Flags & xVarOwnByRef) == 0 || parameter->TypeInfo == nullptr) return false;
    // The class is taken from the base type, so a sort derived from an Own sort is recognised as
    // well.
    return xBaseType(parameter->TypeInfo)->TypeClass == xTC_Own;
}

void xUnlinkTimerSignal(SignalRec* signal) {
    // Null is accepted, so callers need no test of their own, and a signal that is not a timer has
    // no slot to clear.
    if (signal == nullptr || signal->Node->Kind != xTimerEC) return;
    xClearTimerSlot(xPIdInstance(signal->Receiver), signal);
}

void xWriteInstanceState(SymbolNode* unit, void* data) {
    writeVariables(unit, data, [data](const VariableNode* variable) {
        writeAssignLine(variable, data);
        // The kind is tested because a formal parameter uses ExportedOffset for its place in the
        // start-up record; taken as an offset into the instance, it would yield a value from the
        // wrong place.
        if (variable->Kind == xVariableEC && variable->ExportedOffset != 0) {
            put("xSet ExportedValue " + std::string(variable->Name) + " " +
                xValueText(static_cast<unsigned char*>(data) + variable->ExportedOffset, variable->TypeInfo) + "\n");
        }
    });
}

void xCmdSaveState(std::string& token) {
    // The state file is about to take over the log's file pointer, so an open log has to be closed
    // first or its file would be lost.
    if (MonitorIo.LogOn) {
        xPrintString("Interaction Logfile is closed\n");
        xCmdLogOff();
    }
    std::FILE* file = nullptr;
    if (!xOpenFileWithPrompt(&file, 0, token, "sta")) return;
    // The settings last until the function returns; their destructor then restores the writer
    // modes and closes the file.
    const StateFileSettings settings(file);
    writeStateFile();
}

void xCmdRestoreState(std::string& token) {
    const xLink* const ready = &xQueues.ReadyQueue->Link;
    // The instance at the head of the ready queue is the one that would be executing. An empty
    // ring points back to itself and has no instance to look at.
    if (ready->Suc != ready && inTransition(xInstanceOf(ready->Suc))) {
        xPrintString("Command not possible when in transition\n");
        return;
    }
    // Tested before the file is asked for and long before anything is stopped, since at full depth
    // the file could not be replayed.
    if (!xIncludeRoomLeft()) {
        xPrintf("Too many nested include files, maximum is %d\n", xMaxIncludeDepth);
        return;
    }
    std::FILE* file = nullptr;
    if (!xOpenFileWithPrompt(&file, 1, token, "sta")) return;
    // Everything that would refuse the restore is looked at before anything
    // is stopped, so that a refused restore leaves the simulation as it was.
    if (refuseUnstoppable()) {
        xPrintString("All PId's not stopped, please restart simulation\n");
        std::fclose(file);
        return;
    }
    // Stays set when the function succeeds, because the replay has not begun by then: the file is
    // merely put on the include stack. The failure path below clears it again.
    RestoringStateFile = 1;
    xStopAllInstances(&xSymbolTableRoot);
    // The refusal test above ran before any stop, and xStopAllInstances gives up on a process
    // whose first live instance cannot be stopped, so the result is checked again.
    if (!xAllInstancesStopped(&xSymbolTableRoot)) {
        RestoringStateFile = 0;
        xPrintString("All PId's not stopped, please restart simulation\n");
        std::fclose(file);
        return;
    }
    // The scope still points at instances that have just been stopped. It is emptied before the
    // replay, whose first scope comes from a Set-Scope line.
    MonitorScope = {nullptr, nullptr, nullptr};
    // The include stack takes the open file over, so unlike the refusing paths this one does not
    // close it.
    xPushIncludeFile(file, {});
}
