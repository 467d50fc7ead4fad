// The hidden command "xSet" of a state-file replay: it sets what no ordinary
// command can (restart points, state numbers, the consumed signal, the order
// of the ready queue, reply signals, procedure frames, the addresses held by
// IN/OUT parameters) and ends the replay. Every keyword acts on the monitor
// scope that the file's "Set-Scope" and "xSet Call-Procedure" lines set.
//
// A state file is a text that may have been edited by hand or cut short, so
// every line is checked before it changes anything: numbers must be whole
// decimal integers, state and symbol numbers must be the unit's own, steps up
// a super-type chain must stay on the chain, and an address must name a place
// inside the data of the area given. A refused line changes nothing.
//
// An instance in the ready queue runs its transition from its restart point
// with its consumed signal, and the generated code reads the parameters of
// the signal it expects there. So a line that changes the restart point, the
// state or the consumed signal takes the scope instance out of the ready
// queue, and "xSet ReadyQ" lets it in again only when the restart point fits
// the consumed signal as the kernel would have chosen it. A file cut short
// therefore never leaves a ready instance that does not fit.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include "monitor/commands/process_commands.h"
#include "monitor/commands/signal_params.h"
#include "monitor/commands/value_prompts.h"
#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "monitor/interpreter/run_state.h"
#include "monitor/scope/running_unit.h"
#include "monitor/scope/scope.h"
#include "monitor/scope/scope_variables.h"
#include "monitor/state/state_file.h"
#include "monitor/trace/step_control.h"
#include "monitor/trace/step_hook.h"
#include "monitor/trace/trace_levels.h"
#include "runtime/kernel/kernel.h"
#include "runtime/kernel/sdl_time.h"
#include "runtime/kernel/symbol_kinds.h"
#include "runtime/values/value_reader.h"
#include "runtime/values/value_writer.h"

namespace {

constexpr const char* kKeywords =
    "ActiveSrv Address BlockInstNumber Call-Procedure ContSignal ExportedValue InTransition Nextstate Now "
    "pREPLY_Signal pREPLY_Waited_For ReadyQ RestartPAD RestartPRD RestartAddress RestoreDone Services "
    "SignalEntry StartUpSignalPar StaticFather Stop SyntVariable : ";

constexpr EntityKindMask kRpcSignalMask = xKindBit(xRPCSignalEC);

// The values of SignalEntry that the writer uses besides entry numbers.
constexpr i32 kDropStartup = 20000;
constexpr i32 kTakeOut = 10000;

// ---------------------------------------------------------------------------
// Reading.

bool parseInteger(const std::string& text, i32* value) {
    const char* const end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, *value);
    return error == std::errc() && at == end && !text.empty();
}

// A whole decimal integer, with an optional "-" in front (the lexer gives the
// sign as a token of its own).
bool readNumber(const char* prompt, i32* value) {
    std::string text;
    MonitorTokenCode token = xMonPromptToken(prompt, prompt, text);
    const bool negative = token == xTokMinus;
    if (negative) token = xMonNextToken(text);
    i32 magnitude = 0;
    if (token != xTokName || !parseInteger(text, &magnitude)) {
        xPrintString("Illegal value\n");
        return false;
    }
    *value = negative ? -magnitude : magnitude;
    return true;
}

bool readHexOffset(u32* value) {
    std::string text;
    if (xMonPromptToken("Offset : ", "Offset : ", text) == xTokName) {
        const char* const end = text.data() + text.size();
        const auto [at, error] = std::from_chars(text.data(), end, *value, 16);
        if (error == std::errc() && at == end) return true;
    }
    xPrintString("Illegal value\n");
    return false;
}

SignalNode* readRpcSignal() {
    int isDefault = 0;
    return static_cast<SignalNode*>(
        xReadEntityName("Signal name : ", kRpcSignalMask, &xSymbolTableRoot, &isDefault, 0, nullptr));
}

// A PId of a live instance, or the NULL PId for "null".
bool readPIdOrNull(const char* prompt, PId* pid) {
    ProcessNode* node = nullptr;
    ProcessInstance* const instance = xReadPId(prompt, &node, nullptr);
    if (instance != nullptr) {
        *pid = instance->Self;
        return true;
    }
    if (node != &xNullProcessNode) return false;
    *pid = NullPId;
    return true;
}

// ---------------------------------------------------------------------------
// The scope.

ProcessInstance* scopeInstance() { return MonitorScope.Instance; }

// The unit whose data the scope shows: the frame's procedure, else the
// service's node, else the process node; with its data area.
struct ScopeLevel {
    SymbolNode* Unit = nullptr;
    void* Data = nullptr;
    i32* RestartAddress = nullptr;
    i32* State = nullptr;
};

ScopeLevel scopeLevel() {
    if (ProcedureInstance* frame = MonitorScope.Frame; frame != nullptr) {
        return {frame->Node, frame, &frame->RestartAddress, &frame->State};
    }
    if (ServiceInstance* service = MonitorScope.Service; service != nullptr) {
        return {service->ServiceNode, service, &service->RestartAddress, &service->State};
    }
    if (ProcessInstance* instance = MonitorScope.Instance; instance != nullptr) {
        return {instance->Node, instance, &instance->RestartAddress, &instance->State};
    }
    return {};
}

// The node n steps up the chain, NULL when the chain is shorter.
template <typename Node>
Node* stepsUp(Node* node, i32 steps) {
    if (steps < 0) return nullptr;
    for (; node != nullptr && steps > 0; --steps) node = node->SuperType;
    return node;
}

// A state number the unit can be in: the start state, the decision error
// state, the state of waiting for a reply, or one of the unit's own states
// (those of its super types included).
bool isStateOf(SymbolNode* unit, i32 state) {
    if (state == 0 || state == -2 || state == -3) return true;
    if (state < 0) return false;
    for (SymbolNode* node = unit; node != nullptr; node = xSuperTypeOf(node)) {
        for (const SymbolNode* child = node->FirstChild; child != nullptr; child = child->NextSibling) {
            if (child->Kind == xStateEC && static_cast<const StateNode*>(child)->StateNumber == state) return true;
        }
    }
    return false;
}

// A symbol number of the unit or of one of its super types (a restart point
// may lie in the transition of a super type).
bool isSymbolOf(SymbolNode* unit, i32 symbol) {
    if (symbol == 0) return true;
    for (SymbolNode* node = unit; node != nullptr; node = xSuperTypeOf(node)) {
        if (symbol > 0 && symbol <= xUnitTables(node).MaxSymbolNo) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Signals.

// Takes the signal out of the port and its timer slot and releases it.
void releaseSignal(SignalRec* signal) {
    xUnlink(&signal->Link);
    xUnlinkTimerSignal(signal);
    xFreeSignal(&signal);
}

void dropConsumed(ProcessInstance* instance) {
    if (SignalRec* const consumed = instance->Signal; consumed != nullptr) {
        instance->Signal = nullptr;
        releaseSignal(consumed);
    }
}

SignalRec* firstStartupEntry(ProcessInstance* instance) {
    for (xLink* link = instance->InputPort.Suc; link != &instance->InputPort; link = link->Suc) {
        if (xIsStartupSignal(xSignalOf(link))) return xSignalOf(link);
    }
    return nullptr;
}

// The n-th port entry that is not a start-up signal, and the last start-up
// entry met before it; NULL when the port holds fewer.
SignalRec* portEntry(ProcessInstance* instance, i32 n, SignalRec** startupBefore) {
    *startupBefore = nullptr;
    i32 count = 0;
    for (xLink* link = instance->InputPort.Suc; link != &instance->InputPort; link = link->Suc) {
        SignalRec* const entry = xSignalOf(link);
        if (xIsStartupSignal(entry)) {
            *startupBefore = entry;
        } else if (++count == n) {
            return entry;
        }
    }
    return nullptr;
}

// Makes the n-th entry the consumed signal; false when the port holds fewer.
bool selectEntry(ProcessInstance* instance, i32 n, bool takeOut) {
    SignalRec* startupBefore = nullptr;
    SignalRec* const chosen = portEntry(instance, n, &startupBefore);
    if (chosen == nullptr) return false;
    SignalRec* const old = instance->Signal;
    if (old != nullptr && old != chosen) releaseSignal(old);
    instance->Signal = chosen;
    if (takeOut) {
        xUnlink(&chosen->Link);
        xUnlinkTimerSignal(chosen);
    }
    // A start-up entry in front of the chosen one has had its turn.
    if (startupBefore != nullptr && startupBefore != old) releaseSignal(startupBefore);
    return true;
}

// ---------------------------------------------------------------------------
// The ready queue.

void unready(ProcessInstance* instance) {
    if (instance != nullptr) xUnlink(&instance->Link);
}

// The node of the chain whose transition function the instance runs.
const ProcessNode* transitionOwner(const ProcessInstance* instance) {
    for (const ProcessNode* node = instance->Node; node != nullptr; node = node->SuperType) {
        if (node->PAD == instance->RestartPAD) return node;
    }
    return instance->Node;
}

// A suspended transition resumes at a statement, never at a start or input
// symbol (where a transition begins and reads its signal).
bool resumesAtStatement(const ProcessInstance* instance) {
    const ProcessNode* const owner = transitionOwner(instance);
    if (owner->SymbolRefFn == nullptr) return false;
    i32 kind = xNoSymbol;
    owner->SymbolRefFn(instance->RestartAddress, &kind);
    return kind != xStartSymbol && kind != xInputSymbol && kind != xPriorityInputSymbol;
}

// The restart point is the one the kernel chooses for the consumed signal in
// the current state. The kernel's classification sets it, so it is asked and
// the instance's restart point put back.
bool restartFits(ProcessInstance* instance, SignalRec* consumed) {
    if (instance->State > 0) {
        const StateNode* const state = instance->Node->StateArray[instance->State];
        // Enabling conditions and continuous signals depend on the variables of
        // the moment: the choice made then is taken as it was.
        if (state == nullptr || (state->Flags & xStateCheckList) != 0) return true;
    }
    const i32 address = instance->RestartAddress;
    const xTransitionFn function = instance->RestartPAD;
    const int action = xClassifyInput(consumed->Node, instance, 0);
    const bool fits = (action == xActionInput || action == xActionPriority) && instance->RestartAddress == address &&
                      instance->RestartPAD == function;
    instance->RestartAddress = address;
    instance->RestartPAD = function;
    return fits;
}

bool readyToRun(ProcessInstance* instance) {
    SignalRec* const consumed = instance->Signal;
    if (consumed == nullptr) return false;
    // Services, procedure frames and remote procedure calls keep their
    // restart points in places of their own: taken as they are.
    if (instance->Services != nullptr || instance->ProcedureStack != nullptr ||
        instance->pREPLY_Waited_For != nullptr) {
        return true;
    }
    if (instance->InTransition != 0) return resumesAtStatement(instance);
    if (xIsStartupSignal(consumed)) return instance->State == 0 && instance->RestartAddress == 0;
    if (consumed->Node == &xContSignalNode || consumed->Node == &xNoneSignalNode) return true;
    return restartFits(instance, consumed);
}

// ---------------------------------------------------------------------------
// The keywords.

void setBlockInstNumber() {
    i32 n = 0;
    if (!readNumber("Value : ", &n)) return;
    if (n < 0) {
        xPrintString("Illegal value\n");
        return;
    }
    if (ProcessInstance* instance = scopeInstance(); instance != nullptr) instance->BlockInstNumber = n;
}

// "Variable name : " of the scope; NULL after a message. With bang a "!"
// directly after the name belongs to it.
VariableNode* readScopeVariable(std::string& token, bool bang) {
    int isDefault = 0;
    if (xReadVariableName("Variable name : ", token, &isDefault, 0) != xTokName) {
        xPrintString("Illegal variable name\n");
        return nullptr;
    }
    if (bang && *MonitorIo.Cursor == '!') token += static_cast<char>(xMonGetChar());
    VariableNode* variable = nullptr;
    void* address = nullptr;
    return xLookupScopeVariable(token.c_str(), &variable, &address) ? variable : nullptr;
}

void setExportedValue(std::string& token) {
    VariableNode* const variable = readScopeVariable(token, false);
    if (variable == nullptr) return;
    const ScopeLevel level = scopeLevel();
    if (variable->Kind != xVariableEC || variable->ExportedOffset == 0 || level.Data == nullptr) {
        xPrintString("Illegal variable\n");
        return;
    }
    xAssignVariableValue(variable->TypeInfo, xFieldAt<void>(level.Data, variable->ExportedOffset));
}

// The kernel sends every signal to the environment to the instance that
// EnvPId names; a file that did not create it gets the one of start-up.
void ensureEnvironment() {
    if (xPIdInstance(EnvPId) != nullptr) return;
    if (ProcessInstance* env = xFirstLiveInstance(EnvNode)) {
        EnvPId = env->Self;
        return;
    }
    EnvPId = xNewProcessInstance(EnvNode, NullPId);
    xPIdInstance(EnvPId)->BlockInstNumber = 1;
}

void restoreDone() {
    xClearReadRefs();
    ensureEnvironment();
    RestoringStateFile = 0;
    xComputeNextSymbol();
}

void setSyntVariable() {
    i32 n = 0;
    if (!readNumber("Number : ", &n)) return;
    const ScopeLevel level = scopeLevel();
    if (level.Unit == nullptr) return;
    i32 count = 0;
    for (SymbolNode* node = level.Unit; node != nullptr; node = xSuperTypeOf(node)) {
        for (const SymbolNode* child = node->FirstChild; child != nullptr; child = child->NextSibling) {
            if (child->Kind != xSyntVariableEC || ++count != n) continue;
            const auto* const variable = static_cast<const VariableNode*>(child);
            xAssignVariableValue(variable->TypeInfo, xFieldAt<void>(level.Data, variable->Offset));
            return;
        }
    }
}

void setReadyQueuePosition() {
    i32 k = 0;
    if (!readNumber("Value : ", &k)) return;
    ProcessNode* node = nullptr;
    ProcessInstance* const instance = xReadPId("Process : ", &node, nullptr);
    if (instance == nullptr) return;
    if (k < 1 || !readyToRun(instance)) {
        xPrintString("Illegal value\n");
        return;
    }
    xLink* const head = &xQueues.ReadyQueue->Link;
    xLink* position = head->Suc;
    for (i32 i = 1; i < k && position != head; ++i) position = position->Suc;
    if (position == &instance->Link) return;
    xUnlink(&instance->Link);
    xLinkAfter(&instance->Link, position != head ? position->Pre : head->Pre);
}

void addContSignal() {
    i32 priority = 0;
    if (!readNumber("Value : ", &priority)) return;
    ProcessInstance* const instance = scopeInstance();
    if (instance == nullptr) return;
    SignalRec* const signal = xNewSignal(&xContSignalNode, instance->Self, instance->Self);
    signal->ContPriority = priority;
    xInputPortAppend(instance, signal);
}

void setActiveService() {
    ProcessInstance* const instance = scopeInstance();
    if (instance == nullptr) return;
    ServiceNode* node = nullptr;
    int isDefault = 0;
    ServiceInstance* const service = xReadServiceOfInstance("Service : ", &node, instance, &isDefault);
    // An instance with services always has an active one.
    if (service == nullptr && instance->Services != nullptr) {
        xPrintString("Service is stopped\n");
        return;
    }
    instance->ActiveSrv = service;
}

// Sets the restart address or the state of the innermost level in scope, when
// the number is one of the level's unit.
void setLevelNumber(const char* prompt, bool (*isOfUnit)(SymbolNode* unit, i32 number), i32* ScopeLevel::*field) {
    i32 n = 0;
    if (!readNumber(prompt, &n)) return;
    const ScopeLevel level = scopeLevel();
    if (level.Unit == nullptr) return;
    if (!isOfUnit(level.Unit, n)) {
        xPrintString("Illegal value\n");
        return;
    }
    unready(MonitorScope.Instance);
    *(level.*field) = n;
}

void setRestartAddress() { setLevelNumber("Value : ", isSymbolOf, &ScopeLevel::RestartAddress); }

void setRestartPAD() {
    i32 n = 0;
    if (!readNumber("Value : ", &n)) return;
    if (ServiceInstance* service = MonitorScope.Service; service != nullptr) {
        if (const ServiceNode* node = stepsUp(service->ServiceNode, n); node != nullptr) {
            unready(service->Instance);
            service->RestartPAD = node->PAD;
            return;
        }
    } else if (ProcessInstance* instance = scopeInstance(); instance != nullptr) {
        if (const ProcessNode* node = stepsUp(instance->Node, n); node != nullptr) {
            unready(instance);
            instance->RestartPAD = node->PAD;
            return;
        }
    } else {
        return;
    }
    xPrintString("Illegal value\n");
}

void setRestartPRD() {
    i32 n = 0;
    if (!readNumber("Value : ", &n)) return;
    ProcedureInstance* const frame = MonitorScope.Frame;
    if (frame == nullptr) return;
    if (const ProcedureNode* node = stepsUp(frame->Node, n); node != nullptr) {
        unready(MonitorScope.Instance);
        frame->RestartPRD = node->PRD;
        return;
    }
    xPrintString("Illegal value\n");
}

void setInTransition() {
    i32 n = 0;
    if (!readNumber("Value : ", &n)) return;
    ProcessInstance* const instance = scopeInstance();
    if (instance == nullptr) return;
    if (n != 0 && n != 1) {
        xPrintString("Illegal value\n");
        return;
    }
    // A transition in progress holds its signal outside the port.
    if (n != 0 && instance->Signal != nullptr) xUnlink(&instance->Signal->Link);
    unready(instance);
    if (ServiceInstance* service = MonitorScope.Service; service != nullptr) {
        service->InTransition = n;
    } else {
        instance->InTransition = n;
    }
}

// No nextstate processing takes place.
void setNextstate() { setLevelNumber("Statenumber : ", isStateOf, &ScopeLevel::State); }

void setNow() {
    SdlTime now{};
    if (!xReadTimeValue("Time : ", &now)) return;
    if (now.Seconds < 0 || now.NanoSeconds < 0 || !xLessTime(now, MaxTime)) {
        xPrintString("Illegal value\n");
        return;
    }
    xQueues.Now = now;
    MonitorRun.MonitorNow = xQueues.Now;
}

void setReplySignal() {
    SignalNode* node = nullptr;
    SignalRec* signal = nullptr;
    xReadSignalWithParams(&node, &signal, nullptr);
    if (node == nullptr) return;
    PId receiver{};
    PId sender{};
    if (!readPIdOrNull("To Process : ", &receiver) || !readPIdOrNull("From Process : ", &sender) ||
        scopeInstance() == nullptr) {
        xFreeSignal(&signal);
        return;
    }
    signal->Receiver = receiver;
    signal->Sender = sender;
    SignalRec** target = &scopeInstance()->pREPLY_Signal;
    if (MonitorScope.Frame != nullptr) {
        target = &MonitorScope.Frame->pREPLY_Signal;
    } else if (MonitorScope.Service != nullptr) {
        target = &MonitorScope.Service->pREPLY_Signal;
    }
    xFreeSignal(target);
    *target = signal;
}

void setAwaitedReply() {
    SignalNode* const node = readRpcSignal();
    if (node == nullptr) return;
    if (ServiceInstance* service = MonitorScope.Service; service != nullptr) {
        service->pREPLY_Waited_For = node;
    } else if (ProcessInstance* instance = scopeInstance(); instance != nullptr) {
        instance->pREPLY_Waited_For = node;
    }
}

void setSignalEntry() {
    i32 n = 0;
    if (!readNumber("Value : ", &n)) return;
    ProcessInstance* const instance = scopeInstance();
    if (instance == nullptr) return;
    if (n < 0) {
        xPrintString("Illegal value\n");
        return;
    }
    if (n == 0) {
        if (instance->Signal == nullptr) return;
        dropConsumed(instance);
        unready(instance);
        return;
    }
    if (n == kDropStartup) {
        if (SignalRec* const startup = firstStartupEntry(instance); startup != nullptr) {
            if (startup == instance->Signal) {
                instance->Signal = nullptr;
                unready(instance);
            }
            releaseSignal(startup);
            return;
        }
    }
    const bool takeOut = n > kTakeOut;
    if (selectEntry(instance, takeOut ? n - kTakeOut : n, takeOut)) unready(instance);
}

void startServices() {
    ProcessInstance* const instance = scopeInstance();
    if (instance == nullptr) return;
    if (instance->Services != nullptr || instance->Node->Services == nullptr) {
        xPrintString("Illegal choice\n");
        return;
    }
    if (instance->Signal != nullptr) xUnlink(&instance->Signal->Link);
    xStartServices(instance);
}

// A frame further out on the stack of the scope frame.
bool isCallerOf(const ProcedureInstance* outer, const ProcedureInstance* frame) {
    for (const ProcedureInstance* caller = frame->Caller; caller != nullptr; caller = caller->Caller) {
        if (caller == outer) return true;
    }
    return false;
}

void setStaticFather(std::string& token) {
    ProcedureInstance* const father = xReadProcedureInstance(token);
    if (father == nullptr) return;
    ProcedureInstance* const frame = MonitorScope.Frame;
    if (frame == nullptr) return;
    if (!isCallerOf(father, frame)) {
        xPrintString("Illegal value\n");
        return;
    }
    frame->StaticFather = father;
}

void setStartupParams() {
    ProcessInstance* const instance = scopeInstance();
    if (instance == nullptr || instance->Signal == nullptr || !xIsStartupSignal(instance->Signal)) return;
    xReadStartupParamsByName(instance->Node, instance->Signal);
}

void stopService() {
    ProcessNode* node = nullptr;
    ProcessInstance* const instance = xReadPId("Process : ", &node, nullptr);
    if (instance == nullptr) return;
    ServiceNode* serviceNode = nullptr;
    int isDefault = 0;
    ServiceInstance* service = xReadServiceOfInstance("Service : ", &serviceNode, instance, &isDefault);
    if (service == nullptr) return;
    if (service->InTransition != 0 || service->ProcedureStack != nullptr) {
        xPrintString("Stop command on the executing service may not be used\n");
        return;
    }
    const bool wasActive = instance->ActiveSrv == service;
    const bool wasScope = MonitorScope.Service == service;
    xDisposeServiceInstance(&service);
    if (wasActive) instance->ActiveSrv = instance->Services;
    if (wasScope) MonitorScope = {instance, nullptr, nullptr};
}

// ---------------------------------------------------------------------------
// Procedure frames.

void restoreCallProcedure() {
    int isDefault = 0;
    SymbolNode* const procedure =
        xReadEntityName("Procedure name : ", xProcedureMask, &xSymbolTableRoot, &isDefault, 0, nullptr);
    if (procedure == nullptr) return;
    ProcessNode* node = nullptr;
    ProcessInstance* const instance = xReadPId("Parent process name : ", &node, nullptr);
    // A frame needs an instance to belong to: "null" gives none.
    if (instance == nullptr) return;
    ServiceInstance* const service = instance->ActiveSrv;
    const ProcedureInstance* const innermost = service != nullptr ? service->ProcedureStack : instance->ProcedureStack;
    i32 returnPoint = instance->RestartAddress;
    if (innermost != nullptr) {
        returnPoint = innermost->RestartAddress;
    } else if (service != nullptr) {
        returnPoint = service->RestartAddress;
    }
    ProcedureInstance* const frame = xNewProcedureInstance(static_cast<ProcedureNode*>(procedure));
    {
        const SuppressGuard quiet(TraceSuppress, MscSuppress);
        xProcedureCall(frame, instance, -1, returnPoint);
    }
    // The new innermost frame is the scope of the lines that follow.
    MonitorScope = {instance, frame, service};
}

// The alignment a value of the sort needs in memory.
size_t valueAlignment(const TypeInfo* type) {
    type = xBaseType(type);
    switch (type->TypeClass) {
        case xTC_Character:
        case xTC_Bit:
        case xTC_Octet: return 1;
        case xTC_ShortInt:
        case xTC_UnsignedShortInt: return alignof(int16_t);
        case xTC_Integer:
        case xTC_Natural:
        case xTC_Boolean:
        case xTC_Time:
        case xTC_Duration:
        case xTC_Pid:
        case xTC_NULL:
        case xTC_LongInt:
        case xTC_UnsignedInt:
        case xTC_UnsignedLongInt:
        case xTC_PowerSet: return alignof(i32);
        case xTC_Float: return alignof(float);
        case xTC_Enum:
        case xTC_ChoicePresent: return std::clamp<size_t>(type->SortSize, 1, alignof(i32));
        default: return alignof(std::max_align_t);
    }
}

// The data area named by the "Entity : " answer: its start, its size and the
// size of the header in front of its data.
struct Area {
    void* Start = nullptr;
    size_t Size = 0;
    size_t Header = 0;
};

Area signalArea(SignalRec* reply) {
    if (reply == nullptr) return {};
    SignalNode* const node = readRpcSignal();
    if (node == nullptr) return {};
    if (node != reply->Node) {
        xPrintf("Wrong signal %s\n", node->Name);
        return {};
    }
    return {reply, reply->Node->RecordSize, xSignalHeaderSize};
}

Area readArea(std::string& token) {
    const MonitorTokenCode kind = xMonPromptToken("Entity : ", "Entity : ", token);
    if (kind == xTokProcess) {
        ProcessNode* node = nullptr;
        ProcessInstance* const instance = xReadPId(" (PId) : ", &node, nullptr);
        if (instance == nullptr) return {};
        return {instance, instance->Node->InstanceSize, xInstanceHeaderSize};
    }
    if (kind == xTokProcedure) {
        ProcedureInstance* const frame = xReadProcedureInstance(token);
        if (frame == nullptr) return {};
        return {frame, frame->Node->FrameSize, xFrameHeaderSize};
    }
    if (kind == xTokService) {
        ServiceInstance* const service = MonitorScope.Service;
        if (service == nullptr) return {};
        return {service, service->ServiceNode->InstanceSize, xServiceHeaderSize};
    }
    if (kind != xTokName) return {};
    if (token == "Signal") return signalArea(MonitorScope.Instance->pREPLY_Signal);
    if (token == "ServiceSignal") {
        return MonitorScope.Service != nullptr ? signalArea(MonitorScope.Service->pREPLY_Signal) : Area{};
    }
    if (token == "ProcedureSignal") {
        ProcedureInstance* const frame = xReadProcedureInstance(token);
        return frame != nullptr ? signalArea(frame->pREPLY_Signal) : Area{};
    }
    return {};
}

void restoreAddress(std::string& token) {
    ProcedureInstance* const frame = MonitorScope.Frame;
    if (frame == nullptr) {
        xPrintString("Must be in a procedure\n");
        return;
    }
    VariableNode* const parameter = readScopeVariable(token, true);
    if (parameter == nullptr) return;
    const bool byAddress = xIsInOutParameter(parameter);
    const bool own = parameter->Kind == xFormalParEC && xIsOwnParameter(parameter);
    if (!byAddress && !own) {
        xPrintString("Illegal variable\n");
        return;
    }
    const Area area = readArea(token);
    if (area.Start == nullptr) return;
    u32 offset = 0;
    if (!readHexOffset(&offset)) return;
    // The place must be a value of the parameter's sort inside the area's
    // data, where such a value can lie.
    const size_t size = parameter->TypeInfo->SortSize;
    const auto target = reinterpret_cast<std::uintptr_t>(area.Start) + offset;
    if (offset < area.Header || offset > area.Size || area.Size - offset < size ||
        target % valueAlignment(parameter->TypeInfo) != 0) {
        xPrintString("Illegal value\n");
        return;
    }
    const u32 slot = own ? parameter->Offset + parameter->TypeInfo->SortSize : parameter->Offset;
    *xFieldAt<void*>(frame, slot) = static_cast<unsigned char*>(area.Start) + offset;
}

// ---------------------------------------------------------------------------

struct Keyword {
    const char* Name;
    void (*Action)(std::string& token);
};

template <void (*Action)()>
void withoutToken(std::string&) {
    Action();
}

// In the order in which the keywords are tested.
constexpr Keyword kActions[] = {
    {"BlockInstNumber", withoutToken<setBlockInstNumber>},
    {"Address", restoreAddress},
    {"Call-Procedure", withoutToken<restoreCallProcedure>},
    {"ExportedValue", setExportedValue},
    {"RestoreDone", withoutToken<restoreDone>},
    {"SyntVariable", withoutToken<setSyntVariable>},
    {"ReadyQ", withoutToken<setReadyQueuePosition>},
    {"ContSignal", withoutToken<addContSignal>},
    {"ActiveSrv", withoutToken<setActiveService>},
    {"RestartAddress", withoutToken<setRestartAddress>},
    {"RestartPAD", withoutToken<setRestartPAD>},
    {"RestartPRD", withoutToken<setRestartPRD>},
    {"InTransition", withoutToken<setInTransition>},
    {"Nextstate", withoutToken<setNextstate>},
    {"Now", withoutToken<setNow>},
    {"pREPLY_Signal", withoutToken<setReplySignal>},
    {"pREPLY_Waited_For", withoutToken<setAwaitedReply>},
    {"SignalEntry", withoutToken<setSignalEntry>},
    {"Services", withoutToken<startServices>},
    {"StaticFather", setStaticFather},
    {"StartUpSignalPar", withoutToken<setStartupParams>},
    {"Stop", withoutToken<stopService>},
};

// The value of a formal parameter as the start-up record holds it.
bool readStartupParam(const VariableNode* parameter, SignalRec* startup) {
    const std::string prompt = " Parameter " + std::string(parameter->Name) + " (" + parameter->TypeInfo->Name + ") : ";
    void* const value = xFieldAt<void>(startup, parameter->ExportedOffset);
    if (xPromptAssignValue(parameter->TypeInfo, prompt.c_str(), value) != xPromptFailed) return true;
    xPrintf("Error in parameter %s\n", parameter->Name);
    return false;
}

}  // namespace

int xReadStartupParamsByName(ProcessNode* process, SignalRec* startup) {
    if (process->SuperType != nullptr && !xReadStartupParamsByName(process->SuperType, startup)) return 0;
    for (const SymbolNode* child = process->FirstChild; child != nullptr; child = child->NextSibling) {
        if (child->Kind == xFormalParEC && !readStartupParam(static_cast<const VariableNode*>(child), startup)) {
            return 0;
        }
    }
    return 1;
}

void xCmdXSet(std::string& token) {
    if (xMonPromptToken("Choose : ", kKeywords, token) == xTokName) {
        for (const Keyword& keyword : kActions) {
            if (token == keyword.Name) {
                keyword.Action(token);
                return;
            }
        }
    }
    xPrintString("Illegal choice\n");
}
