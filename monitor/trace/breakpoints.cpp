// Breakpoints.
#include "monitor/trace/breakpoints.h"

#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "monitor/scope/pid_text.h"
#include "monitor/scope/running_unit.h"
#include "monitor/scope/scope_variables.h"
#include "runtime/kernel/kernel.h"
#include "runtime/kernel/symbol_kinds.h"
#include "runtime/values/text_buffer.h"
#include "runtime/values/value_writer.h"

// Shared by the checks, the listing and the clearing. The order inside a list matters: the output,
// transition and graphical checks stop at the first breakpoint that fires, and the listing numbers
// entries by position.
BreakpointListsRec BreakpointLists;

namespace {

// The breakpoint's command becomes the current command line, replacing what
// was still unread; the monitor executes it at its next stop.
void queueCommand(const std::string& command) {
    // An empty command leaves the unread input as it is; the newline ends the queued command like
    // a typed line.
    if (!command.empty()) xSetCommandLine(command + "\n");
}

// A PId of another simulator, and the NULL PId, count as the environment.
PId localOrEnvironment(PId pid) { return pid.NodeNumber == xOwnProcessNumber() ? pid : EnvPId; }

// The process and instance number a PId names; also for an instance that has
// stopped (its record stays with its process node).
struct PIdIdentity {
    const ProcessNode* Process = nullptr;
    i32 InstanceNo = 0;
};

PIdIdentity identify(PId pid) {
    const LocalPIdRec* const rec = xLocalRec(pid);
    // The empty identity (no process, instance 0) fits only a pattern that leaves both process and
    // instance open.
    if (rec == nullptr || rec->Instance == nullptr) return {};
    return {rec->Instance->Node, static_cast<i32>(rec->InstanceNo)};
}

bool fitsProcess(const ProcessNode* pattern, i32 instanceNo, const PIdIdentity& who) {
    // A null process and instance number 0 each mean "any", independently of each other: null with
    // 2 accepts the second instance of whichever process it is.
    return (pattern == nullptr || pattern == who.Process) && (instanceNo == 0 || instanceNo == who.InstanceNo);
}

// A NULL sender matches every sender pattern.
bool fitsSender(const ProcessNode* pattern, i32 instanceNo, PId sender) {
    // Has to come before localOrEnvironment, which would turn the NULL PId into the environment
    // and compare that with the pattern.
    if (xPIdIsNull(sender)) return true;
    return fitsProcess(pattern, instanceNo, identify(localOrEnvironment(sender)));
}

// A match counts down; at the N-th match the breakpoint fires and starts over.
bool countdownFires(i32& countdown, i32 n) {
    // With N = 3 the countdown goes 3, 2, 1: two matches return false, the third reaches 0, fires
    // and sets it back to 3. N of 0 or 1 fires at each match.
    if (--countdown >= 1) return false;
    countdown = n;
    return true;
}

// The state node of the instance's innermost level.
const StateNode* innermostState(ProcessInstance* instance) {
    // Looks from the inside out: the top procedure frame of the active service or else of the
    // process, then the service, then the process. Each level has its own state number and state
    // array, so the two must come from the same level.
    ServiceInstance* const service = instance->ActiveSrv;
    ProcedureInstance* const frame = service != nullptr ? service->ProcedureStack : instance->ProcedureStack;
    if (frame != nullptr) return xStateNode(instance, frame, frame->Node->StateArray, frame->State);
    if (service != nullptr) return xStateNode(instance, nullptr, service->ServiceNode->StateArray, service->State);
    return xStateNode(instance, nullptr, instance->Node->StateArray, instance->State);
}

xTransitionFn transitionFunctionOf(const SymbolNode* node) {
    // Kind tells which node type lies behind the base reference, so each case must cast to the
    // type that really carries that kind. Kinds without a transition function give nullptr.
    switch (node->Kind) {
        case xProcessEC:
        case xProcessTypeEC: return static_cast<const ProcessNode*>(node)->PAD;
        case xServiceEC:
        case xServiceTypeEC: return static_cast<const ServiceNode*>(node)->PAD;
        case xProcedureEC:
        case xOperatorEC:
        case xCompoundStmtEC: return static_cast<const ProcedureNode*>(node)->PRD;
        default: return nullptr;
    }
}

// The node in the super-type chain from start whose transition function runs.
const SymbolNode* nodeRunning(SymbolNode* start, xTransitionFn restart) {
    // An instance of a subtype may be running code inherited from a super type. The search begins
    // at the most derived node, so if both carry the same function the subtype is returned;
    // without a match the answer is the start node.
    for (SymbolNode* node = start; node != nullptr; node = xSuperTypeOf(node)) {
        if (transitionFunctionOf(node) == restart) return node;
    }
    return start;
}

// The unit whose code runs at the instance's innermost level; compound
// statements belong to the procedure or process around them.
const SymbolNode* graphicalOwner(ProcessInstance* instance) {
    ServiceInstance* const service = instance->ActiveSrv;
    // If the stack holds only compound statements, the walk below ends with a null frame and the
    // service or process becomes the owner.
    ProcedureInstance* frame = service != nullptr ? service->ProcedureStack : instance->ProcedureStack;
    while (frame != nullptr && frame->Node->Kind == xCompoundStmtEC) frame = frame->Caller;
    if (frame != nullptr) return nodeRunning(frame->Node, frame->RestartPRD);
    if (service != nullptr) return nodeRunning(service->ServiceNode, service->RestartPAD);
    return nodeRunning(instance->Node, instance->RestartPAD);
}

bool frameOnStack(const VariableBreakpointRec& breakpoint) {
    // The stored frame pointer is only compared, not followed, because it may belong to a
    // procedure that has already returned. The instance itself is followed, so its PId has to be
    // checked for staleness first.
    for (const ProcedureInstance* frame = breakpoint.Instance->ProcedureStack; frame != nullptr;
         frame = frame->Caller) {
        if (frame == breakpoint.Frame) return true;
    }
    return false;
}

bool serviceAlive(const VariableBreakpointRec& breakpoint) {
    // Compares addresses along the instance's service list, for the same reason as frameOnStack.
    for (const ServiceInstance* service = breakpoint.Instance->Services; service != nullptr; service = service->Next) {
        if (service == breakpoint.Service) return true;
    }
    return false;
}

void* variableAddress(const VariableBreakpointRec& breakpoint) {
    // The offset is relative to the record that holds the variable: frame, service or instance,
    // tried in that order. The caller must already know that this record still exists.
    const u32 offset = breakpoint.Variable->Offset;
    if (breakpoint.Frame != nullptr) {
        // Here the frame slot holds a pointer to the value, so one more indirection leads to the
        // value itself.
        if ((breakpoint.Variable->Flags & xVarByAddress) != 0) return *xFieldAt<void*>(breakpoint.Frame, offset);
        return xFieldAt<unsigned char>(breakpoint.Frame, offset);
    }
    if (breakpoint.Service != nullptr) return xFieldAt<unsigned char>(breakpoint.Service, offset);
    return xFieldAt<unsigned char>(breakpoint.Instance, offset);
}

// The reused buffer of the value texts: a conversion per statement must not
// cost an allocation.
TextBuffer valueText() {
    // Created once, on the first call, and handed out again each time. A text must therefore be
    // copied out before the next conversion overwrites it.
    static TextBuffer text = xNewTextBuffer(100);
    return text;
}

const char* pidText(const PId& pid) { return xPIdToText(&pid); }

std::string qualified(const SymbolNode* node) { return xQualifiedName(node); }

// "<label><name>\n" or "<label>any\n".
void printNameLine(const char* label, const SymbolNode* node) {
    xPrintf("%s%s\n", label, node != nullptr ? qualified(node).c_str() : "any");
}

void printNumberLine(const char* label, i32 number) {
    if (number != 0) {
        xPrintf("%s%d\n", label, number);
    } else {
        xPrintf("%sany\n", label);
    }
}

void printCountdown(const char* label, i32 n, i32 countdown) {
    // N of 0 and 1 both read as "each time", in line with countdownFires. With N = 3 and one match
    // so far, the line shows 3 and "(remains 2)".
    if (n >= 2) {
        xPrintf("%s%d", label, n);
        xPrintf(" (remains %d)\n", countdown);
    } else {
        xPrintString("Stop each time\n");
    }
}

void printCommandLine(const char* label, const std::string& command) {
    if (!command.empty()) xPrintf("%s%s\n", label, command.c_str());
}

// The words of the breakpoints file: a name, a number, a command, or "-".
std::string nameWord(const SymbolNode* node) { return node != nullptr ? qualified(node) : "-"; }
// Zero is written as "-" rather than left out, so that the words after it keep their position in
// the line.
std::string numberWord(i32 number) { return number != 0 ? std::to_string(number) : "-"; }
std::string commandWord(const std::string& command) { return command.empty() ? "-" : command; }

void writeLine(std::FILE* file, const std::string& line) { std::fputs((line + "\n").c_str(), file); }

}  // namespace

i32 xUnitSymbolKind(const SymbolNode* unit, i32 symbolNumber) {
    // Stays xNoSymbol when the unit has no symbol function or when that function does not set a
    // kind. Only the kind is wanted; the function's return value is dropped.
    i32 kind = xNoSymbol;
    const xSymbolRefFn fn = xUnitTables(unit).SymbolRefFn;
    if (fn != nullptr) fn(symbolNumber, &kind);
    return kind;
}

void xClearBreakpoints() {
    BreakpointLists.AtBreakpoints.clear();
    BreakpointLists.VariableBreakpoints.clear();
    BreakpointLists.TransitionBreakpoints.clear();
    BreakpointLists.OutputBreakpoints.clear();
}

// Also the highest entry number for which xPrintBreakpointEntry finds a breakpoint.
int xBreakpointCount() {
    return static_cast<int>(BreakpointLists.AtBreakpoints.size() + BreakpointLists.VariableBreakpoints.size() +
                            BreakpointLists.TransitionBreakpoints.size() + BreakpointLists.OutputBreakpoints.size());
}

// ---------------------------------------------------------------------------
// Checks.

bool xMatchOutputBreakpoint(OutputBreakpointRec& breakpoint, SignalRec* signal) {
    if (breakpoint.Signal != nullptr && breakpoint.Signal != signal->Node) return false;
    // A receiver in another simulator is compared as the environment, so a pattern naming the
    // environment covers it.
    const PIdIdentity receiver = identify(localOrEnvironment(signal->Receiver));
    if (!fitsProcess(breakpoint.ReceiverProcess, breakpoint.ReceiverInstanceNo, receiver)) return false;
    if (!fitsSender(breakpoint.SenderProcess, breakpoint.SenderInstanceNo, signal->Sender)) return false;
    // Reached only when signal, receiver and sender all fit, so other outputs do not use up the
    // count.
    return countdownFires(breakpoint.Countdown, breakpoint.N);
}

int xCheckOutputBreakpoints(SignalRec* signal) {
    // The first breakpoint to fire ends the check, so the countdowns of later ones do not advance
    // for this signal. One that matches without firing has still counted, and the search goes on.
    for (OutputBreakpointRec& breakpoint : BreakpointLists.OutputBreakpoints) {
        if (!xMatchOutputBreakpoint(breakpoint, signal)) continue;
        xPrintf("\nBreakpoint matched by output of %s\n", xQualifiedName(signal->Node));
        queueCommand(breakpoint.Command);
        return 1;
    }
    return 0;
}

bool xMatchTransitionBreakpoint(TransitionBreakpointRec& breakpoint, ProcessInstance* instance) {
    const LocalPIdRec* const self = xLocalRec(instance->Self);
    // The instance number comes from the record behind Self; without one it is 0, which fits only
    // a pattern open to any instance.
    const PIdIdentity who{instance->Node, self != nullptr ? static_cast<i32>(self->InstanceNo) : 0};
    if (!fitsProcess(breakpoint.Process, breakpoint.InstanceNo, who)) return false;
    // A service pattern needs an active service of exactly that node; a process running without
    // one does not match.
    if (breakpoint.Service != nullptr &&
        (instance->ActiveSrv == nullptr || instance->ActiveSrv->ServiceNode != breakpoint.Service)) {
        return false;
    }
    // Compared at the innermost level, so while a procedure is active its own state counts and not
    // that of the process around it.
    if (breakpoint.State != nullptr && breakpoint.State != innermostState(instance)) return false;
    const SignalRec* const signal = instance->Signal;
    // A transition without a signal cannot satisfy an input pattern, but passes when the input is
    // left open.
    if (breakpoint.Input != nullptr && (signal == nullptr || signal->Node != breakpoint.Input)) return false;
    // Without a signal the sender becomes the NULL PId, which fitsSender accepts for every sender
    // pattern.
    const PId sender = signal != nullptr ? signal->Sender : NullPId;
    if (!fitsSender(breakpoint.SenderProcess, breakpoint.SenderInstanceNo, sender)) return false;
    return countdownFires(breakpoint.Countdown, breakpoint.N);
}

int xCheckTransitionBreakpoints(ProcessInstance* instance) {
    // As for outputs, at most one breakpoint fires per transition, and those behind it in the list
    // keep their countdown.
    for (TransitionBreakpointRec& breakpoint : BreakpointLists.TransitionBreakpoints) {
        if (!xMatchTransitionBreakpoint(breakpoint, instance)) continue;
        xPrintString("\nBreakpoint matched by transition\n");
        queueCommand(breakpoint.Command);
        return 1;
    }
    return 0;
}

bool xMatchGraphicalBreakpoint(const AtBreakpointRec& breakpoint, ProcessInstance* instance, i32 symbolNumber) {
    // Symbol numbers are resolved through the tables of a unit, so the number alone is not enough
    // and the owner must be the same node. There is no countdown here: each visit to the symbol
    // matches.
    return breakpoint.SymbolNumber == symbolNumber && breakpoint.Owner == graphicalOwner(instance);
}

int xCheckGraphicalBreakpoints(ProcessInstance* instance, i32 symbolNumber) {
    // The instance must be tested before matching, since graphicalOwner follows it without a check
    // of its own.
    if (BreakpointLists.AtBreakpoints.empty() || instance == nullptr) return 0;
    for (const AtBreakpointRec& breakpoint : BreakpointLists.AtBreakpoints) {
        if (!xMatchGraphicalBreakpoint(breakpoint, instance, symbolNumber)) continue;
        xPrintf("\nBreakpoint matched at %s\n", breakpoint.Reference.c_str());
        queueCommand(breakpoint.Command);
        return 1;
    }
    return 0;
}

int xVariableBreakpointVanished(const VariableBreakpointRec& breakpoint) {
    const char* const name = breakpoint.Variable->Name;
    // Comes first because the two checks below walk lists that start at the instance, which is
    // only meaningful while the owner's PId is current.
    if (xPIdIsStale(breakpoint.OwnerPId)) {
        const std::string pid = pidText(breakpoint.OwnerPId);
        xPrintf("\nBreakpoint variable %s %s no longer exists\n", pid.c_str(), name);
        return 1;
    }
    if (breakpoint.Frame != nullptr && !frameOnStack(breakpoint)) {
        xPrintf("\nBreakpoint variable %s", pidText(breakpoint.OwnerPId));
        // The name is taken from the procedure node kept in the breakpoint and not through the
        // frame, which is no longer on the stack.
        const std::string procedure = xQualifiedName(breakpoint.Procedure);
        xPrintf(" %s in procedure %s:%d no longer exists\n", name, procedure.c_str(), breakpoint.FrameNumber);
        return 1;
    }
    if (breakpoint.Service != nullptr && !serviceAlive(breakpoint)) {
        xPrintf("\nBreakpoint variable %s", pidText(breakpoint.OwnerPId));
        xPrintf(" %s in service %s no longer exists\n", name, breakpoint.Service->ServiceNode->Name);
        return 1;
    }
    return 0;
}

std::string xVariableBreakpointValue(const VariableBreakpointRec& breakpoint) {
    // Values are compared as text, which works for every type the writer can print and needs no
    // comparison per type. Two values that print alike count as unchanged.
    TextBuffer const text = valueText();
    if (text == nullptr) return {};
    xClearText(text);
    xWriteValueText(text, variableAddress(breakpoint), breakpoint.Variable->TypeInfo);
    // The copy releases the shared buffer for the next conversion.
    return std::string(xTextOf(text), xTextLength(text));
}

void xPrintBreakpointVariable(const VariableBreakpointRec& breakpoint) {
    // Picks the holder in the same order as variableAddress, so the value printed belongs to the
    // variable that was compared.
    if (breakpoint.Frame != nullptr) {
        xPrintFrameVariable(breakpoint.Variable, breakpoint.Frame);
    } else if (breakpoint.Service != nullptr) {
        xPrintInstanceVariable(breakpoint.Variable, breakpoint.Service);
    } else {
        xPrintInstanceVariable(breakpoint.Variable, breakpoint.Instance);
    }
}

int xVariableBreakpointChanged(VariableBreakpointRec& breakpoint) {
    std::string now = xVariableBreakpointValue(breakpoint);
    // After a change from 4 to 5 the stored text becomes "5", so the next check stays silent until
    // the value changes again.
    if (now == breakpoint.OldValue) return 0;
    xPrintString("\nBreakpoint matched by variable change.\nOld value = ");
    // The old text has to be printed before it is overwritten below; the new value is then printed
    // from the variable itself.
    xPrintString(breakpoint.OldValue.c_str());
    xPrintString("\nNew value ");
    breakpoint.OldValue = std::move(now);
    xPrintBreakpointVariable(breakpoint);
    return 1;
}

int xCheckVariableBreakpoints() {
    if (BreakpointLists.VariableBreakpoints.empty()) return 0;
    int fired = 0;
    // Unlike the other checks this one goes through the whole list, so that each stored value is
    // brought up to date. When several breakpoints fire, each non-empty command replaces the one
    // queued before it.
    for (auto at = BreakpointLists.VariableBreakpoints.begin(); at != BreakpointLists.VariableBreakpoints.end();) {
        // Must precede the change test, which reads the variable's storage and may do so only
        // while its holder exists.
        if (xVariableBreakpointVanished(*at)) {
            xPrintString("Breakpoint removed\n");
            if (!at->Command.empty()) {
                xPrintf("Breakpoint command: \"%s\"\n", at->Command.c_str());
                // Queued before the erase, which destroys the command text along with the
                // breakpoint.
                queueCommand(at->Command);
            }
            // erase returns the following element, so the loop continues without advancing;
            // another increment would skip a breakpoint.
            at = BreakpointLists.VariableBreakpoints.erase(at);
            fired = 1;
            continue;
        }
        if (xVariableBreakpointChanged(*at)) {
            fired = 1;
            queueCommand(at->Command);
        }
        ++at;
    }
    return fired;
}

// ---------------------------------------------------------------------------
// Listing.

void xPrintGraphicalBreakpoint(const AtBreakpointRec& breakpoint) {
    xPrintf("KMT reference   : %s\n", breakpoint.Reference.c_str());
    const std::string owner = qualified(breakpoint.Owner);
    // The symbol kind is looked up anew from owner and number, as the breakpoint record is not
    // asked for one.
    xPrintf("Object          : %s %s\nSymbol type     : %s\n", xEntityKindName(breakpoint.Owner->Kind), owner.c_str(),
            xSymbolKindName(xUnitSymbolKind(breakpoint.Owner, breakpoint.SymbolNumber)));
    printCommandLine("Command         : ", breakpoint.Command);
}

void xPrintVariableBreakpoint(const VariableBreakpointRec& breakpoint) {
    xPrintf("Variable       : %s\n", breakpoint.Variable->Name);
    if (breakpoint.Frame != nullptr) {
        xPrintf("Procedure      : %s:%d\n", qualified(breakpoint.Procedure).c_str(), breakpoint.FrameNumber);
    }
    xPrintf("PId            : %s\n", pidText(breakpoint.OwnerPId));
    // This is the text from the last comparison, not a fresh read, so listing does not touch the
    // variable's storage.
    xPrintf("Current value  : %s\n", breakpoint.OldValue.c_str());
    printCommandLine("Command        : ", breakpoint.Command);
}

void xPrintTransitionBreakpoint(const TransitionBreakpointRec& breakpoint) {
    // Patterns left open, stored as null or 0, are shown as "any".
    printNameLine("Process name    : ", breakpoint.Process);
    printNumberLine("Instance        : ", breakpoint.InstanceNo);
    printNameLine("Service name    : ", breakpoint.Service);
    printNameLine("State           : ", breakpoint.State);
    printNameLine("Input           : ", breakpoint.Input);
    printNameLine("Sender name     : ", breakpoint.SenderProcess);
    printNumberLine("Sender instance : ", breakpoint.SenderInstanceNo);
    printCountdown("Stop after      : ", breakpoint.N, breakpoint.Countdown);
    printCommandLine("Command         : ", breakpoint.Command);
}

void xPrintOutputBreakpoint(const OutputBreakpointRec& breakpoint) {
    printNameLine("Signal name       : ", breakpoint.Signal);
    printNameLine("Receiver name     : ", breakpoint.ReceiverProcess);
    printNumberLine("Receiver instance : ", breakpoint.ReceiverInstanceNo);
    printNameLine("Sender name       : ", breakpoint.SenderProcess);
    printNumberLine("Sender instance   : ", breakpoint.SenderInstanceNo);
    printCountdown("Stop after        : ", breakpoint.N, breakpoint.Countdown);
    printCommandLine("Command           : ", breakpoint.Command);
}

void xPrintBreakpointEntry(int n) {
    xPrintf("\n%d\n", n);
    // Numbers start at 1 and run through the four lists in turn, each step taking off the size of
    // the list passed over. With 2 graphical and 1 variable breakpoint, entry 4 becomes index 3,
    // then 1, then 0: the first transition breakpoint. A number past the end prints only its
    // heading.
    size_t index = static_cast<size_t>(n - 1);
    if (index < BreakpointLists.AtBreakpoints.size())
        return xPrintGraphicalBreakpoint(BreakpointLists.AtBreakpoints[index]);
    index -= BreakpointLists.AtBreakpoints.size();
    if (index < BreakpointLists.VariableBreakpoints.size())
        return xPrintVariableBreakpoint(BreakpointLists.VariableBreakpoints[index]);
    index -= BreakpointLists.VariableBreakpoints.size();
    if (index < BreakpointLists.TransitionBreakpoints.size())
        return xPrintTransitionBreakpoint(BreakpointLists.TransitionBreakpoints[index]);
    index -= BreakpointLists.TransitionBreakpoints.size();
    if (index < BreakpointLists.OutputBreakpoints.size())
        xPrintOutputBreakpoint(BreakpointLists.OutputBreakpoints[index]);
}

// ---------------------------------------------------------------------------
// The breakpoints file.

void xWriteBreakpointAt(std::FILE* file, const AtBreakpointRec& breakpoint) {
    // A reference without parentheses runs to the end of its line when it is
    // read back, so a command cannot share that line: it follows on the next
    // one, where the command prompt reads it. A blank keeps a final "-" of
    // the reference from being taken for the mark of no command.
    if (!breakpoint.Command.empty() && breakpoint.Reference.find('(') == std::string::npos) {
        const bool endsInMinus = !breakpoint.Reference.empty() && breakpoint.Reference.back() == '-';
        writeLine(file, "Breakpoint-At " + breakpoint.Reference + (endsInMinus ? " " : ""));
        writeLine(file, breakpoint.Command);
        return;
    }
    // Reached with a parenthesised reference, whose command can share the line, or with no command
    // at all, in which case the line ends in "-".
    writeLine(file, "Breakpoint-At " + breakpoint.Reference + " " + commandWord(breakpoint.Command));
}

void xWriteBreakpointVariable(std::FILE* file, const VariableBreakpointRec& breakpoint) {
    // Only the name and the command are written; the instance, frame and service are pointers that
    // mean nothing outside this run.
    writeLine(file,
              std::string("Breakpoint-Variable ") + breakpoint.Variable->Name + " " + commandWord(breakpoint.Command));
}

void xWriteBreakpointTransition(std::FILE* file, const TransitionBreakpointRec& breakpoint) {
    // Nine words in fixed order, open patterns as "-". Process P with N = 2 and nothing else set
    // gives "Breakpoint-Transition P - - - - - - 2 -". The remaining countdown is not written,
    // only N.
    writeLine(file, "Breakpoint-Transition " + nameWord(breakpoint.Process) + " " + numberWord(breakpoint.InstanceNo) +
                        " " + nameWord(breakpoint.Service) + " " + nameWord(breakpoint.State) + " " +
                        nameWord(breakpoint.Input) + " " + nameWord(breakpoint.SenderProcess) + " " +
                        numberWord(breakpoint.SenderInstanceNo) + " " + numberWord(breakpoint.N) + " " +
                        commandWord(breakpoint.Command));
}

void xWriteBreakpointOutput(std::FILE* file, const OutputBreakpointRec& breakpoint) {
    // Seven words in fixed order: signal S to instance 1 of P with N = 1 gives "Breakpoint-Output
    // S P 1 - - 1 -".
    writeLine(file, "Breakpoint-Output " + nameWord(breakpoint.Signal) + " " + nameWord(breakpoint.ReceiverProcess) +
                        " " + numberWord(breakpoint.ReceiverInstanceNo) + " " + nameWord(breakpoint.SenderProcess) +
                        " " + numberWord(breakpoint.SenderInstanceNo) + " " + numberWord(breakpoint.N) + " " +
                        commandWord(breakpoint.Command));
}
