// A small synthetic system for the kernel tests, in place of the generated
// model.
#include "fixture_system.h"
#include "kernel_start.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <span>

#include "monitor/interpreter/monitor.h"
#include "monitor/trace/trace_levels.h"
#include "runtime/values/predefined.h"

namespace fixture {

// Builds a small model with three process types, a service and a procedure from static descriptor
// nodes, and gives tests the means to drive it step by step. InitGeneratedSystem fills the nodes
// first, then hands them to the kernel's symbol tree. Processes, the service and the procedure
// share one body, transition, which logs each call in Calls and then runs OnTransition or a
// default nextstate. A test calls Reset to get an empty system, makes instances with Create or
// Started, and moves them on with RunTransition. The queue helpers return copies, so a test can
// compare them after the kernel has moved on.
SystemNode System;
BlockNode BlockA, BlockB;
ProcessNode Sender, Receiver, Served;
SignalNode SenderStart, ReceiverStart, ServedStart;
ServiceNode Srv;
ProcedureNode Proc;
StateNode SenderIdle, SenderWaiting, SenderSub, SenderGuarded, ReceiverReady, SrvIdle, ProcWait;
SignalNode Ping, Saved, Prio, Data, ToEnv, Loop, Unlisted;
SignalParamNode DataParam;
TimerNode T1, TP, ST;
SignalParamNode TPParam;
VariableNode SenderCount, ReceiverValue, SrvLevel;
PathNode ChEnvA, ChAEnv, GateSender, RouteA, RouteARev, ChAB, ChBA, RouteB, RouteBRev, ChAServed, ChServedA, RouteOut,
    RouteOutRev, RouteLoop, ChLoop1, ChLoop2;

// Null-terminated, with one real path. Reset clears the environment's paths from index 1, the
// place of this terminator, up to the next null. While the array has not grown, that entry is null
// already and nothing is written.
SymbolNode* EnvOutPaths[] = {&ChEnvA, nullptr};

// One entry per call of transition, added before the body runs, so the restart address is the one
// the call was entered with.
std::vector<TransitionCall> Calls;
// While empty, a transition goes to state 1. A function set here also serves start transitions, so
// set it after Started unless the start itself is under test. It stays in force until replaced or
// until Reset.
std::function<void(ProcessInstance*)> OnTransition;
// The answer for an input whose action is 3, in the same codes as the action tables: with 1, Ping
// in Guarded is taken as an input at restart address 40.
int EnablingAnswer = 1;
// Zero or less means that no continuous signal is ready. With 45, an instance entering Guarded
// without a selectable signal becomes ready at 45; with 0 it goes to the check list instead.
i32 ContRestart = 0;
i32 ContPriority = 0;
int ParamFrees = 0;

namespace {

// ---------------------------------------------------------------------------
// Tables of the descriptor nodes.
SymbolNode* SenderInputs[] = {&Ping, &Saved, &Prio, &Data, &T1, &TP, &SenderStart, nullptr};
// The position of a signal here is its index in the action and restart tables of the states. Data
// is at 1, so Ready takes it with ReadyActions[1] = 1 and resumes at ReadyRestarts[1] = 31. The
// terminator is not counted as an input; its index, 3, is the table entry for signals not listed.
// Inserting an input means shifting every table of that process.
SymbolNode* ReceiverInputs[] = {&Ping, &Data, &ReceiverStart, nullptr};
SymbolNode* ServedInputs[] = {&Ping, &ST, &ServedStart, nullptr};
SymbolNode* SrvInputs[] = {&Ping, &ST, nullptr};
SymbolNode* ProcInputs[] = {&Ping, nullptr};

StateNode* SenderStates[] = {&xStartStateNode, &SenderIdle, &SenderWaiting, &SenderSub, &SenderGuarded};
// The state's position has to agree with the number that build() gives it: Ready has number 1 and
// stands at index 1, behind the shared start state.
StateNode* ReceiverStates[] = {&xStartStateNode, &ReceiverReady};
// Just the start state, because after the start transition the states are those of the service in
// SrvStates.
StateNode* ServedStates[] = {&xStartStateNode};
StateNode* SrvStates[] = {&xStartStateNode, &SrvIdle};
StateNode* ProcStates[] = {&xStartStateNode, &ProcWait};
ServiceNode* ServedServices[] = {&Srv, nullptr};

// A signal is routed by following Destinations from here. Ping by RouteA can go on to ChAB, RouteB
// and Receiver, or to ChAServed and Served.
SymbolNode* SenderOut[] = {&RouteA, &RouteOut, &RouteLoop, nullptr};
SymbolNode* ReceiverOut[] = {&RouteBRev, nullptr};
SymbolNode* ServedOut[] = {&ChServedA, nullptr};

SymbolNode* NoSignals[] = {nullptr};
// Unlisted may travel to Sender although SenderInputs lacks it, so it exercises the last table
// entry, index 7: Idle discards it and Waiting saves it.
SymbolNode* EnvToSender[] = {&Ping, &Saved, &Prio, &Data, &Unlisted, nullptr};
SymbolNode* AToB[] = {&Ping, &Data, &Unlisted, nullptr};
// Data is absent here but present in AToB, so of the two channels behind RouteA just ChAB carries
// it, and it has one possible receiver where Ping has two.
SymbolNode* AToServed[] = {&Ping, &Unlisted, nullptr};
SymbolNode* ToEnvOnly[] = {&ToEnv, nullptr};
SymbolNode* LoopOnly[] = {&Loop, nullptr};

SymbolNode* ToGateSender[] = {&GateSender, nullptr};
SymbolNode* ToSender[] = {&Sender, nullptr};
SymbolNode* ToEnvNode[] = {&xEnvProcessNode, nullptr};
SymbolNode* FromRouteA[] = {&ChAB, &ChAServed, nullptr};
SymbolNode* ToRouteB[] = {&RouteB, nullptr};
SymbolNode* ToReceiver[] = {&Receiver, nullptr};
SymbolNode* ToServed[] = {&Served, nullptr};
SymbolNode* ToRouteARev[] = {&RouteARev, nullptr};
SymbolNode* ToChBA[] = {&ChBA, nullptr};
SymbolNode* ToChAEnv[] = {&ChAEnv, nullptr};
// Together with ToLoop2 this makes a cycle: ChLoop1 leads to ChLoop2 and back, with no process on
// the way. A search for a receiver of Loop has to notice paths it has visited, or it would not
// end.
SymbolNode* ToLoop1[] = {&ChLoop1, nullptr};
SymbolNode* ToLoop2[] = {&ChLoop2, nullptr};

//                                   Ping Saved Prio Data T1 TP start other
unsigned char IdleActions[] = {1, 2, 4, 1, 1, 1, 0, 0};
// The codes in these tables are 1 for input, 2 for save, 3 for asking the enabling condition, 4
// for priority input and 0 for no action of the state's own. Here even the last entry is 2, so a
// signal that Sender doesn't list stays in the port too.
unsigned char WaitingActions[] = {2, 2, 2, 2, 2, 2, 2, 2};
// A 0 is looked up in the super state, Waiting, which saves. On entering Sub with Saved and Ping
// in the port, Ping is selected at 20 and Saved is kept.
unsigned char SubActions[] = {1, 0, 0, 0, 0, 0, 0, 0};
// Guarded has no super state, so a 0 here discards the signal, in contrast to the same 0 in
// SubActions.
unsigned char GuardedActions[] = {3, 0, 0, 0, 0, 0, 0, 0};
i32 IdleRestarts[] = {10, 11, 12, 13, 14, 15, 16, 17};
i32 WaitingRestarts[] = {0, 0, 0, 0, 0, 0, 0, 0};
i32 SubRestarts[] = {20, 21, 22, 23, 24, 25, 26, 27};
// One entry longer than the tables of the other Sender states: index 8 lies behind the seven
// inputs and the entry for unlisted signals. Guarded is also the one state built with
// xStateSpontaneous.
i32 GuardedRestarts[] = {40, 41, 42, 43, 44, 45, 46, 47, 48};
//                                     Ping Data start other
unsigned char ReadyActions[] = {1, 1, 0, 0};
i32 ReadyRestarts[] = {30, 31, 32, 33};
unsigned char SrvIdleActions[] = {1, 1, 0};
i32 SrvIdleRestarts[] = {60, 61, 62};
unsigned char ProcWaitActions[] = {2, 0};
i32 ProcWaitRestarts[] = {70, 71};

// The counter arrays have one slot more, so symbol numbers 0 to 80 are valid indexes. Raise this
// before giving a table or a test a restart address above 80.
constexpr i32 kMaxSymbolNo = 80;
u32 SenderSymbols[kMaxSymbolNo + 1], ReceiverSymbols[kMaxSymbolNo + 1], ServedSymbols[kMaxSymbolNo + 1],
    SrvSymbols[kMaxSymbolNo + 1], ProcSymbols[kMaxSymbolNo + 1];
// Each array has one slot per input plus one for unlisted signals, so Sender's 7 inputs need 8.
// The sizes must grow with the input lists.
u32 IdleCounts[8], WaitingCounts[8], SubCounts[8], GuardedCounts[8], ReadyCounts[4], SrvIdleCounts[3],
    ProcWaitCounts[2];

ProcessInstance *SenderLive, *SenderFree, *ReceiverLive, *ReceiverFree, *ServedLive, *ServedFree;
ServiceInstance* SrvFree;
ProcedureInstance* ProcFree;
SignalRec *SenderStartFree, *ReceiverStartFree, *ServedStartFree, *DataFree, *TPFree;

// ---------------------------------------------------------------------------
// Functions of the descriptor nodes.
const char* symbolRef(i32, i32* kind) {
    if (kind != nullptr) *kind = 36;
    return "";
}

// The innermost running part wins: a procedure frame hides the service or process that called it,
// and an active service hides its process. Reading the process's own address first would log the
// wrong one for Srv and Proc.
i32 restartOf(ProcessInstance* instance) {
    if (const ProcedureInstance* frame = xTopFrame(instance); frame != nullptr) return frame->RestartAddress;
    return instance->ActiveSrv != nullptr ? instance->ActiveSrv->RestartAddress : instance->RestartAddress;
}

// Used as PAD of the processes and of Srv and as PRD of Proc. The signal is logged as null when
// the instance runs without one.
i32 transition(ProcessInstance* instance) {
    SymbolNode* signal = instance->Signal != nullptr ? instance->Signal->Node : nullptr;
    Calls.push_back({instance, signal, restartOf(instance)});
    // The start transition of a process with services starts them; each
    // service then runs its own start transition with the same signal.
    if (instance->Node->Services != nullptr && instance->Services == nullptr) {
        xStartServices(instance);
        return 0;
    }
    if (OnTransition) {
        OnTransition(instance);
    } else {
        // State 1 exists for Sender, Receiver, Srv and Proc. Served has no such state, but its
        // start transition has returned above after starting the service.
        xNextState(instance, 1);
    }
    return 0;
}

i32 enablingCondition(SymbolNode*, ProcessInstance*) { return EnablingAnswer; }

void continuousSignal(ProcessInstance*, i32* priority, SymbolNode** owner, i32* restart) {
    // The outputs are left untouched when nothing is ready, so the caller's own initial values
    // tell it so.
    if (ContRestart <= 0) return;
    *priority = ContPriority;
    *owner = &Sender;
    *restart = ContRestart;
}

void countParamFree(SignalRec*) { ++ParamFrees; }

// Only the key is compared, so TP timers with keys 1 and 2 can run side by side, while two with
// the same key count as equal. The casts need records made for TP, which have the size of TPRec.
i32 tpEqual(SignalRec* a, SignalRec* b) { return reinterpret_cast<TPRec*>(a)->Key == reinterpret_cast<TPRec*>(b)->Key; }

// ---------------------------------------------------------------------------
// Node builders.
void head(SymbolNode& node, u32 kind, SymbolNode* parent, const char* name) {
    // Sets what all node kinds share. Fields that no builder sets keep the zero of static storage,
    // which is how a process without services or a state without a super state is told apart.
    node.Kind = kind;
    node.Parent = parent;
    node.Name = name;
}

// inputCount leaves out the terminator. size must be that of the whole instance struct, since the
// fields behind the common part are reached by offset. maxInstances is checked per block instance:
// with Receiver's 2, a third Create in the same block is refused.
void process(ProcessNode& p, SymbolNode* parent, const char* name, StateNode** states, SymbolNode** inputs,
             i32 inputCount, SymbolNode** out, i32 maxInstances, i32 priority, u32 size, u32* symbols,
             ProcessInstance** live, ProcessInstance** freeList) {
    head(p, xProcessEC, parent, name);
    p.StateArray = states;
    p.InputSignals = inputs;
    p.OutPaths = out;
    p.MaxInstances = maxInstances;
    p.InitialInstances = 1;
    p.ActiveListHead = live;
    p.InstanceSize = size;
    p.Priority = priority;
    p.FreeListHead = freeList;
    p.TraceLevel = p.GRTraceLevel = p.MscTraceLevel = -1;
    p.SymbolRefFn = symbolRef;
    p.MaxSymbolNo = kMaxSymbolNo;
    p.NumberOfInputSignals = inputCount;
    p.SymbolCounters = symbols;
    p.PAD = transition;
    p.GRReference = "";
}

void state(StateNode& s, SymbolNode* parent, const char* name, i32 number, unsigned char* actions, i32* restarts,
           u32* counters, u32 flags = 0, StateNode* super = nullptr) {
    head(s, xStateEC, parent, name);
    s.StateNumber = number;
    s.InputAction = actions;
    s.Restart = restarts;
    s.Flags = flags;
    s.InputCounters = counters;
    s.SuperState = super;
    s.GRReference = "";
}

// slotOffset matters for timers: it is the place in the owning instance that holds the running
// timer, so the kernel can clear it when the timer is discarded. Signals with parameters need the
// size of their full record, not that of the header.
void signal(SignalNode& s, u32 kind, SymbolNode* parent, const char* name, u32 size, SignalRec** freeList,
            u32 slotOffset = 0) {
    head(s, kind, parent, name);
    s.RecordSize = size;
    s.FreeListHead = freeList;
    s.GRReference = "";
    s.SlotOffset = slotOffset;
}

void param(SignalParamNode& p, SymbolNode* parent, u32 offset) {
    head(p, xSignalParEC, parent, " ");
    p.SortNode = &xSortInteger;
    p.TypeInfo = &xTI_Integer;
    p.Offset = offset;
}

void variable(VariableNode& v, SymbolNode* parent, const char* name, u32 offset) {
    head(v, xVariableEC, parent, name);
    v.SortNode = &xSortInteger;
    v.TypeInfo = &xTI_Integer;
    v.Offset = offset;
}

// signals and destinations are null-terminated arrays that are kept by pointer, so they must
// outlive the node. reverse is null for a path with one direction.
void path(PathNode& p, u32 kind, SymbolNode* parent, const char* name, SymbolNode** signals, SymbolNode** destinations,
          PathNode* reverse) {
    head(p, kind, parent, name);
    p.SignalList = signals;
    p.Destinations = destinations;
    p.Reverse = reverse;
}

void build() {
    head(System, xSystemEC, &xSymbolTableRoot, "FixSystem");
    System.TraceLevel = System.GRTraceLevel = System.MscTraceLevel = -1;
    for (BlockNode* b : {&BlockA, &BlockB}) {
        head(*b, xBlockEC, &System, b == &BlockA ? "BlockA" : "BlockB");
        b->InstanceCount = 1;
        b->TraceLevel = b->GRTraceLevel = b->MscTraceLevel = -1;
    }

    signal(Ping, xSignalEC, &System, "Ping", xSignalHeaderSize, nullptr);
    signal(Saved, xSignalEC, &System, "Saved", xSignalHeaderSize, nullptr);
    signal(Prio, xSignalEC, &System, "Prio", xSignalHeaderSize, nullptr);
    signal(Data, xSignalEC, &System, "Data", sizeof(DataSig), &DataFree);
    Data.ParamFreeFn = countParamFree;
    param(DataParam, &Data, offsetof(DataSig, Value));
    signal(ToEnv, xSignalEC, &System, "ToEnv", xSignalHeaderSize, nullptr);
    signal(Loop, xSignalEC, &System, "Loop", xSignalHeaderSize, nullptr);
    signal(Unlisted, xSignalEC, &System, "Unlisted", xSignalHeaderSize, nullptr);

    path(ChEnvA, xChannelEC, &System, "ChEnvA", EnvToSender, ToGateSender, &ChAEnv);
    path(ChAEnv, xChannelEC, &System, "ChAEnv", ToEnvOnly, ToEnvNode, &ChEnvA);
    path(ChAB, xChannelEC, &System, "ChAB", AToB, ToRouteB, &ChBA);
    path(ChBA, xChannelEC, &System, "ChBA", NoSignals, ToRouteARev, &ChAB);
    path(ChAServed, xChannelEC, &System, "ChAServed", AToServed, ToServed, &ChServedA);
    path(ChServedA, xChannelEC, &System, "ChServedA", NoSignals, ToRouteARev, &ChAServed);
    path(ChLoop1, xChannelEC, &System, "ChLoop1", LoopOnly, ToLoop2, nullptr);
    path(ChLoop2, xChannelEC, &System, "ChLoop2", LoopOnly, ToLoop1, nullptr);

    path(RouteA, xSignalrouteEC, &BlockA, "RouteA", AToB, FromRouteA, &RouteARev);
    // The two directions of a signal route are separate nodes with the same name, so a lookup by
    // name alone does not tell them apart; Reverse links them.
    path(RouteARev, xSignalrouteEC, &BlockA, "RouteA", NoSignals, ToSender, &RouteA);
    path(RouteOut, xSignalrouteEC, &BlockA, "RouteOut", ToEnvOnly, ToChAEnv, &RouteOutRev);
    path(RouteOutRev, xSignalrouteEC, &BlockA, "RouteOut", NoSignals, ToSender, &RouteOut);
    path(RouteLoop, xSignalrouteEC, &BlockA, "RouteLoop", LoopOnly, ToLoop1, nullptr);
    path(RouteB, xSignalrouteEC, &BlockB, "RouteB", AToB, ToReceiver, &RouteBRev);
    path(RouteBRev, xSignalrouteEC, &BlockB, "RouteB", NoSignals, ToChBA, &RouteB);

    process(Sender, &BlockA, "Sender", SenderStates, SenderInputs, 7, SenderOut, -1, 100, sizeof(SenderInst),
            SenderSymbols, &SenderLive, &SenderFree);
    signal(SenderStart, xStartUpSignalEC, &BlockA, "-", xSignalHeaderSize, &SenderStartFree);
    path(GateSender, xGateEC, &Sender, "GateSender", EnvToSender, ToSender, nullptr);
    variable(SenderCount, &Sender, "Count", offsetof(SenderInst, Count));
    signal(T1, xTimerEC, &Sender, "T1", xTimerHeaderSize, nullptr, offsetof(SenderInst, T1Slot));
    signal(TP, xTimerEC, &Sender, "TP", sizeof(TPRec), &TPFree, offsetof(SenderInst, TPList));
    TP.ParamEqualFn = tpEqual;
    TP.ParamFreeFn = countParamFree;
    param(TPParam, &TP, offsetof(TPRec, Key));
    // The flag goes with the 4 in IdleActions: Prio is selected before Data even when Data arrived
    // first.
    state(SenderIdle, &Sender, "Idle", kIdle, IdleActions, IdleRestarts, IdleCounts, xStatePriorityInput);
    state(SenderWaiting, &Sender, "Waiting", kWaiting, WaitingActions, WaitingRestarts, WaitingCounts);
    state(SenderSub, &Sender, "Sub", kSub, SubActions, SubRestarts, SubCounts, 0, &SenderWaiting);
    state(SenderGuarded, &Sender, "Guarded", kGuarded, GuardedActions, GuardedRestarts, GuardedCounts,
          xStateCheckList | xStateSpontaneous);
    // Guarded is the one state with these functions. Their answers come from EnablingAnswer,
    // ContRestart and ContPriority, so a test can change them between two nextstates.
    SenderGuarded.EnablingConditionFn = enablingCondition;
    SenderGuarded.ContinuousSignalFn = continuousSignal;

    process(Receiver, &BlockB, "Receiver", ReceiverStates, ReceiverInputs, 3, ReceiverOut, 2, 50, sizeof(ReceiverInst),
            ReceiverSymbols, &ReceiverLive, &ReceiverFree);
    signal(ReceiverStart, xStartUpSignalEC, &BlockB, "-", xSignalHeaderSize, &ReceiverStartFree);
    variable(ReceiverValue, &Receiver, "Value", offsetof(ReceiverInst, Value));
    state(ReceiverReady, &Receiver, "Ready", 1, ReadyActions, ReadyRestarts, ReadyCounts);

    process(Served, &BlockB, "Served", ServedStates, ServedInputs, 3, ServedOut, -1, 100, sizeof(ServedInst),
            ServedSymbols, &ServedLive, &ServedFree);
    // This makes the first transition of an instance start its services instead of running
    // OnTransition.
    Served.Services = ServedServices;
    signal(ServedStart, xStartUpSignalEC, &BlockB, "-", xSignalHeaderSize, &ServedStartFree);

    head(Srv, xServiceEC, &Served, "Srv");
    Srv.StateArray = SrvStates;
    Srv.InputSignals = SrvInputs;
    Srv.OutPaths = ServedOut;
    Srv.InstanceSize = sizeof(SrvInst);
    Srv.SymbolRefFn = symbolRef;
    Srv.MaxSymbolNo = kMaxSymbolNo;
    Srv.NumberOfInputSignals = 2;
    Srv.SymbolCounters = SrvSymbols;
    Srv.FreeListHead = &SrvFree;
    Srv.PAD = transition;
    variable(SrvLevel, &Srv, "Level", offsetof(SrvInst, Level));
    // ST belongs to the service, so its offset is taken in SrvInst and not in ServedInst.
    signal(ST, xTimerEC, &Srv, "ST", xTimerHeaderSize, nullptr, offsetof(SrvInst, STSlot));
    state(SrvIdle, &Srv, "SrvIdle", 1, SrvIdleActions, SrvIdleRestarts, SrvIdleCounts);

    head(Proc, xProcedureEC, &Served, "Proc");
    Proc.StateArray = ProcStates;
    Proc.InputSignals = ProcInputs;
    Proc.PRD = transition;
    Proc.FrameSize = sizeof(ProcFrame);
    Proc.FreeListHead = &ProcFree;
    Proc.SymbolRefFn = symbolRef;
    Proc.MaxSymbolNo = kMaxSymbolNo;
    Proc.NumberOfInputSignals = 1;
    Proc.SymbolCounters = ProcSymbols;
    state(ProcWait, &Proc, "ProcWait", 1, ProcWaitActions, ProcWaitRestarts, ProcWaitCounts);
}

// Registration order gives the child order of the tree.
void registerAll() {
    // Each parent stands before its children. ChildNames shows this order, so moving an entry
    // changes what it returns.
    for (SymbolNode* node : std::initializer_list<SymbolNode*>{&System,
                                                               &Ping,
                                                               &Saved,
                                                               &Prio,
                                                               &Data,
                                                               &DataParam,
                                                               &ToEnv,
                                                               &Loop,
                                                               &Unlisted,
                                                               &ChEnvA,
                                                               &ChAEnv,
                                                               &ChAB,
                                                               &ChBA,
                                                               &ChAServed,
                                                               &ChServedA,
                                                               &ChLoop1,
                                                               &ChLoop2,
                                                               &BlockA,
                                                               &RouteA,
                                                               &RouteARev,
                                                               &RouteOut,
                                                               &RouteOutRev,
                                                               &RouteLoop,
                                                               &Sender,
                                                               &SenderStart,
                                                               &GateSender,
                                                               &SenderCount,
                                                               &T1,
                                                               &TP,
                                                               &TPParam,
                                                               &SenderIdle,
                                                               &SenderWaiting,
                                                               &SenderSub,
                                                               &SenderGuarded,
                                                               &BlockB,
                                                               &RouteB,
                                                               &RouteBRev,
                                                               &Receiver,
                                                               &ReceiverStart,
                                                               &ReceiverValue,
                                                               &ReceiverReady,
                                                               &Served,
                                                               &ServedStart,
                                                               &Srv,
                                                               &SrvLevel,
                                                               &ST,
                                                               &SrvIdle,
                                                               &Proc,
                                                               &ProcWait}) {
        xAddSymbolNode(node);
    }
}

// Any node other than Sender and Receiver gets Served's start signal, so a new process type needs
// its own line here.
SignalNode* startupOf(const ProcessNode* node) {
    if (node == &Sender) return &SenderStart;
    if (node == &Receiver) return &ReceiverStart;
    return &ServedStart;
}

// The PId is copied first because the instance may be gone after a stop; from then on the PId
// decides whether another round is needed. With services, one stop may end just a service, so the
// active one is set to the first that is left and the stop is repeated.
void stopAll(ProcessNode& node) {
    while (ProcessInstance* instance = *node.ActiveListHead) {
        const PId self = instance->Self;
        // A test may have ended inside a transition. Without this, the stop would treat the
        // selected signal as consumed and release it without its parameters.
        instance->InTransition = 0;
        while (xPIdInstance(self) != nullptr) {
            if (instance->Services != nullptr) instance->ActiveSrv = instance->Services;
            xStopProcess(instance);
        }
    }
    node.NextInstanceNo = 1;
}

void freeList(xLink& head) {
    // The list is circular and an empty one points to itself. The first element is read afresh
    // each round, as the previous one has been freed.
    while (head.Suc != &head) {
        SignalRec* signal = xSignalOf(xUnlink(head.Suc));
        xFreeSignal(&signal);
    }
}

}  // namespace

void Start() {
    static bool started = false;
    // The descriptor nodes are static and shared by all tests, so the kernel is set up once per
    // program run and later calls do nothing.
    if (started) return;
    started = true;
    wmtest::InitKernelStandAlone();
}

// Instances go first, since stopping them takes their timers and port signals along; the lists are
// emptied afterwards of what is left. Tracing is suppressed meanwhile so that this produces no
// output in the next test.
void Reset() {
    Start();
    ++TraceSuppress;
    ++MscSuppress;
    for (ProcessNode* node : {&Sender, &Receiver, &Served}) {
        stopAll(*node);
        node->StartCounter = node->MaxInputPortLength = 0;
    }
    for (std::span<u32> counts : {std::span<u32>(IdleCounts), std::span<u32>(WaitingCounts), std::span<u32>(SubCounts),
                                  std::span<u32>(GuardedCounts), std::span<u32>(ReadyCounts),
                                  std::span<u32>(SrvIdleCounts), std::span<u32>(ProcWaitCounts)}) {
        std::ranges::fill(counts, 0u);
    }
    // A grown array of the environment's paths keeps its room but holds only
    // the generated paths again, the rest of it zero as when it was made.
    for (SymbolNode** p = xEnvProcessNode.OutPaths + std::size(EnvOutPaths) - 1; *p != nullptr; ++p) *p = nullptr;
    freeList(xPIdInstance(EnvPId)->InputPort);
    freeList(xQueues.TimerQueue->Sig.Link);
    // These lists link instances, not signals, so entries are unlinked and not freed.
    for (xLink* head : {&xQueues.CheckList->Link, &xQueues.ReadyQueue->Link}) {
        while (head->Suc != head) xUnlink(head->Suc);
    }
    --MscSuppress;
    --TraceSuppress;
    xQueues.Now = {0, 0};
    CurrentSymbol = xFixedSymbol(" ");
    Calls.clear();
    OnTransition = nullptr;
    EnablingAnswer = 1;
    ContRestart = 0;
    ContPriority = 0;
    // Must come after the stops above, because freeing left-over Data and TP signals counts here
    // too.
    ParamFrees = 0;
    ErrorStop = 0;
    MonitorSend = 0;
    CreateOverride = 0;
}

// Success is seen by a changed list head, which relies on new instances being put in front. A
// refused create leaves the head as it was and gives null. The start signal is handed over to
// xCreateProcess in both cases.
ProcessInstance* Create(ProcessNode* node, PId parent, i32 block) {
    ProcessInstance* before = *node->ActiveListHead;
    xCreateProcess(xNewSignal(startupOf(node), NullPId, parent), node, block);
    ProcessInstance* after = *node->ActiveListHead;
    return after != before ? after : nullptr;
}

// Does the scheduler's part for one instance. The selected signal is still linked in the port, so
// it is taken out first; otherwise the next nextstate would find it again. It stays in
// instance->Signal for the transition to read. Without a signal the transition runs all the same
// and Sender keeps its value.
void RunTransition(ProcessInstance* instance) {
    if (SignalRec* signal = instance->Signal; signal != nullptr) {
        xUnlink(&signal->Link);
        instance->Sender = signal->Sender;
    }
    instance->RestartPAD(instance);
}

ProcessInstance* Started(ProcessNode* node, PId parent) {
    ProcessInstance* instance = Create(node, parent);
    // One round is enough for Sender, but Served needs more: the first starts the service, and the
    // same start signal then runs the service's own start. An OnTransition that leaves the start
    // signal selected keeps this loop running. A refused create gives null.
    while (instance != nullptr && instance->Signal != nullptr && instance->Signal->Node->Kind == xStartUpSignalEC) {
        RunTransition(instance);
    }
    return instance;
}

// A null instance stands for the environment, on either side.
SignalRec* NewSignal(SignalNode* node, ProcessInstance* to, ProcessInstance* from) {
    return xNewSignal(node, to != nullptr ? to->Self : EnvPId, from != nullptr ? from->Self : EnvPId);
}

// Lists the port from front to back. A signal that has been selected but not yet run is still
// included. The cast relies on the link being at the start of the record.
std::vector<SymbolNode*> PortNodes(const ProcessInstance* instance) {
    std::vector<SymbolNode*> nodes;
    for (const xLink* l = instance->InputPort.Suc; l != &instance->InputPort; l = l->Suc) {
        nodes.push_back(reinterpret_cast<const SignalRec*>(l)->Node);
    }
    return nodes;
}

namespace {
std::vector<ProcessInstance*> instancesOf(xLink* head) {
    std::vector<ProcessInstance*> list;
    for (xLink* l = head->Suc; l != head; l = l->Suc) list.push_back(xInstanceOf(l));
    return list;
}

bool contains(const std::vector<ProcessInstance*>& list, const ProcessInstance* instance) {
    for (ProcessInstance* p : list) {
        if (p == instance) return true;
    }
    return false;
}
}  // namespace

std::vector<ProcessInstance*> ReadyQueue() { return instancesOf(&xQueues.ReadyQueue->Link); }
std::vector<ProcessInstance*> CheckList() { return instancesOf(&xQueues.CheckList->Link); }

// The pointers refer to the kernel's own records and are valid until the timer is reset, discarded
// or freed.
std::vector<TimerRec*> TimerQueue() {
    std::vector<TimerRec*> list;
    xLink* head = &xQueues.TimerQueue->Sig.Link;
    for (xLink* l = head->Suc; l != head; l = l->Suc) list.push_back(xTimerOf(xSignalOf(l)));
    return list;
}

bool InReadyQueue(const ProcessInstance* instance) { return contains(ReadyQueue(), instance); }
bool InCheckList(const ProcessInstance* instance) { return contains(CheckList(), instance); }

std::vector<std::string> ChildNames(const SymbolNode* parent) {
    std::vector<std::string> names;
    for (const SymbolNode* child = parent->FirstChild; child != nullptr; child = child->NextSibling) {
        names.emplace_back(child->Name);
    }
    return names;
}

}  // namespace fixture

// The nodes must be filled before they are registered, since their place in the tree depends on
// Parent.
void InitGeneratedSystem() {
    fixture::build();
    xEnvProcessNode.OutPaths = fixture::EnvOutPaths;
    fixture::registerAll();
}
