// The data model of the simulator: descriptor nodes of the symbol table and the
// run-time records of the kernel. Generated models supply their nodes as static
// data in exactly these layouts and store byte offsets into the run-time records,
// so field order and meaning are a binding format between kernel, model and
// monitor. Every record is a trivial standard-layout type: records come
// zero-filled from xAlloc and are cleared with memset before reuse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

using i32 = int32_t;
using u32 = uint32_t;

struct TypeInfo;  // sort descriptor of the value layer
struct SymbolNode;
struct StateNode;
struct ProcessNode;
struct ServiceNode;
struct ProcedureNode;
struct SignalNode;
struct ProcessInstance;
struct ServiceInstance;
struct ProcedureInstance;
struct SignalRec;

// ---------------------------------------------------------------------------
// Time and Duration: seconds and nanoseconds, normalised so that both words have
// the same sign and |NanoSeconds| < 1e9.
struct SdlTime {
    i32 Seconds;
    i32 NanoSeconds;
};
using SdlDuration = SdlTime;

// ---------------------------------------------------------------------------
// Process identifiers. Local is a handle (index from 1, 0 = none) into the
// kernel's table of LocalPIdRec records, which only grows: a released record is
// never handed out again, so a stale PId always stays detectable.
struct PId {
    u32 NodeNumber;
    u32 Local;
};
static_assert(sizeof(PId) == 8);

struct LocalPIdRec {
    ProcessInstance* Instance;  // never cleared
    u32 InstanceNo;             // number shown after the process name
    u32 MscInstanceNo;          // set when the MSC trace first names the instance
};

// ---------------------------------------------------------------------------
// Entity kinds of the symbol table.
enum EntityKind : u32 {
    xRemoteVarEC = 0,
    xRemotePrdEC = 1,
    xSignalrouteEC = 2,
    xStateEC = 3,
    xTimerEC = 4,
    xFormalParEC = 5,
    xLiteralEC = 6,
    xVariableEC = 7,
    xBlocksubstEC = 8,
    xPackageEC = 9,
    xProcedureEC = 10,
    xOperatorEC = 11,
    xProcessEC = 12,
    xProcessTypeEC = 13,
    xGateEC = 14,
    xSignalEC = 15,
    xSignalParEC = 16,
    xStartUpSignalEC = 17,
    xRPCSignalEC = 18,
    xSortEC = 19,
    xSyntypeEC = 20,
    xSystemEC = 21,
    xSystemTypeEC = 22,
    xBlockEC = 23,
    xBlockTypeEC = 24,
    xChannelEC = 25,
    xServiceEC = 26,
    xServiceTypeEC = 27,
    xCompoundStmtEC = 28,
    xSyntVariableEC = 29,
    xMonitorCommandEC = 30,
};

// Display name of an entity kind ("Signalroute", "Process", ...); "" outside 0..29.
const char* xEntityKindName(u32 kind);

// The kinds that share a layout: a process or process type, a service or
// service type, a procedure or operator, and the nodes a signal's path runs
// through.
constexpr bool xIsProcessKind(u32 kind) { return kind == xProcessEC || kind == xProcessTypeEC; }
constexpr bool xIsServiceKind(u32 kind) { return kind == xServiceEC || kind == xServiceTypeEC; }
constexpr bool xIsProcedureKind(u32 kind) { return kind == xProcedureEC || kind == xOperatorEC; }
constexpr bool xIsPathKind(u32 kind) { return kind == xSignalrouteEC || kind == xChannelEC || kind == xGateEC; }

// ---------------------------------------------------------------------------
// Function slots of descriptor nodes.
using xSymbolRefFn = const char* (*)(i32 symbolNo, i32* symbolKind);
using xTransitionFn = i32 (*)(ProcessInstance* instance);  // PAD and PRD
using xFreeVarsFn = void (*)(void* unitRecord);            // instance, service or frame
using xParamEqualFn = i32 (*)(SignalRec* a, SignalRec* b);
using xParamFreeFn = void (*)(SignalRec* record);
using xEnablingConditionFn = i32 (*)(SymbolNode* signal, ProcessInstance* instance);
using xContinuousSignalFn = void (*)(ProcessInstance* instance, i32* priority, SymbolNode** owner, i32* restartAddress);
using xSyntypeTestFn = i32 (*)(void* value);

// ---------------------------------------------------------------------------
// Descriptor nodes. Every node begins with the common head.
struct SymbolNode {
    u32 Kind;
    SymbolNode* FirstChild;
    SymbolNode* NextSibling;
    SymbolNode* Parent;
    const char* Name;
};

struct SystemNode : SymbolNode {  // kinds 21, 22
    void* Reserved1;
    void* Reserved2;
    SystemNode* SuperType;
    i32 TraceLevel;
    i32 GRTraceLevel;
    i32 MscTraceLevel;
};

struct BlockNode : SymbolNode {  // kinds 23, 24
    BlockNode* SuperType;
    void* Reserved1;
    void* Reserved2;
    void* Reserved3;
    void* ReservedPtr;
    i32 InstanceCount;
    i32 TraceLevel;
    i32 GRTraceLevel;
    i32 MscTraceLevel;
    i32 MscBlockNumber;
};

struct ProcessNode : SymbolNode {  // kinds 12, 13
    StateNode** StateArray;
    SymbolNode** InputSignals;
    ServiceNode** Services;
    SymbolNode** OutPaths;
    i32 MaxInstances;
    i32 NextInstanceNo;
    i32 InitialInstances;
    ProcessInstance** ActiveListHead;
    u32 InstanceSize;
    i32 Priority;
    ProcessInstance** FreeListHead;
    i32 TraceLevel;
    i32 GRTraceLevel;
    xSymbolRefFn SymbolRefFn;
    i32 MaxSymbolNo;
    i32 NumberOfInputSignals;
    i32 MscTraceLevel;
    u32* SymbolCounters;
    u32 StartCounter;
    u32 MaxInputPortLength;
    xTransitionFn PAD;
    xFreeVarsFn FreeVarsFn;
    ProcessNode* SuperType;
    u32 Reserved;
    u32 BlockInstanceSetTag;
    const char* GRReference;
    // Beside the fields, kept by the scheduler: the node's own part of the
    // inline-step test (xStepsInline in step_position.h). PAD while the
    // process is no subtype and its diagram has coverage counters, else NULL;
    // it holds while the symbol table's version is InlineStepVersion.
    xTransitionFn InlineStepPAD = nullptr;
    u32 InlineStepVersion = 0;
};

struct ServiceNode : SymbolNode {  // kinds 26, 27
    StateNode** StateArray;
    SymbolNode** InputSignals;
    SymbolNode** OutPaths;
    u32 InstanceSize;
    xSymbolRefFn SymbolRefFn;
    i32 MaxSymbolNo;
    i32 NumberOfInputSignals;
    u32* SymbolCounters;
    u32 StartCounter;
    ServiceInstance** FreeListHead;
    xTransitionFn PAD;
    xFreeVarsFn FreeVarsFn;
    ServiceNode* SuperType;
};

struct ProcedureNode : SymbolNode {  // kinds 10, 11
    StateNode** StateArray;
    SymbolNode** InputSignals;
    xTransitionFn PRD;
    xFreeVarsFn FreeVarsFn;
    u32 FrameSize;
    ProcedureInstance** FreeListHead;
    xSymbolRefFn SymbolRefFn;
    i32 MaxSymbolNo;
    i32 NumberOfInputSignals;
    u32* SymbolCounters;
    ProcedureNode* SuperType;
};

// State flag bits.
constexpr u32 xStateCheckList = 1u;      // enabling conditions or continuous signals
constexpr u32 xStateSpontaneous = 6u;    // bits 1 and 2: input NONE
constexpr u32 xStatePriorityInput = 8u;  // bit 3

// Input actions of a state column.
constexpr unsigned char xActionDiscard = 0;
constexpr unsigned char xActionInput = 1;
constexpr unsigned char xActionSave = 2;
constexpr unsigned char xActionEnabling = 3;
constexpr unsigned char xActionPriority = 4;

struct StateNode : SymbolNode {  // kind 3
    i32 StateNumber;
    unsigned char* InputAction;
    i32* Restart;
    xEnablingConditionFn EnablingConditionFn;
    xContinuousSignalFn ContinuousSignalFn;
    u32 Flags;
    u32* InputCounters;
    StateNode* SuperState;
    const char* GRReference;
};

// Signals (kinds 15, 17, 18) and timers (kind 4) have one layout; the sixth
// word is reserved for a signal and is the timer's slot offset for a timer.
struct SignalNode : SymbolNode {
    u32 RecordSize;
    SignalRec** FreeListHead;
    xParamEqualFn ParamEqualFn;
    xParamFreeFn ParamFreeFn;
    const char* GRReference;
    u32 SlotOffset;  // timers: byte offset of the timer's slot in the owner's record
    // The coverage count's memo of this signal's column among the inputs of
    // the unit it last counted, valid while the symbol table has the version
    // it was taken in. A cache only: no other code reads it.
    mutable const SymbolNode* CountedUnit;
    mutable i32 CountedColumn;
    mutable u32 CountedVersion;
};
using TimerNode = SignalNode;

struct SignalParamNode : SymbolNode {  // kind 16
    SymbolNode* SortNode;
    const struct TypeInfo* TypeInfo;
    u32 Offset;  // byte offset of the parameter in the signal record
    u32 Reserved1;
    u32 Reserved2;
};

// Variable flag bits.
constexpr u32 xVarByAddress = 1u;  // slot holds the address of the actual parameter
constexpr u32 xVarOwnByRef = 2u;
constexpr u32 xVarResult = 4u;

struct VariableNode : SymbolNode {  // kinds 7, 5, 29
    SymbolNode* SortNode;
    const struct TypeInfo* TypeInfo;
    u32 Offset;
    u32 ExportedOffset;
    u32 Flags;
};

struct PathNode : SymbolNode {  // kinds 2, 25; gates (14) share the first two words
    SymbolNode** SignalList;
    SymbolNode** Destinations;
    PathNode* Reverse;
};

struct SortNode : SymbolNode {  // kinds 19, 20
    u32 Reserved1;
    xSyntypeTestFn SyntypeTestFn;
    u32 SortSize;
    u32 SortClass;
    SortNode* BaseSort;
    u32 Reserved2;
    u32 Reserved3;
    u32 HighestLiteral;
    u32 Reserved4;
    u32 Reserved5;
    const struct TypeInfo* TypeInfo;
};

struct PackageNode : SymbolNode {  // kind 9
    u32 Reserved;
};

struct LiteralNode : SymbolNode {  // kind 6
    u32 Value;
};

// ---------------------------------------------------------------------------
// Run-time records. Queues and input ports are circular doubly linked lists
// with a dummy head; every queued record begins with its link.
struct xLink {
    xLink* Pre;
    xLink* Suc;
};

struct ProcessInstance {
    xLink Link;  // ready queue or check list (Pre, Suc)
    i32 RestartAddress;
    ProcedureInstance* ProcedureStack;
    xTransitionFn RestartPAD;
    i32 CallSymbolNo;
    ServiceInstance* ActiveSrv;
    ServiceInstance* Services;
    ProcessInstance* NextAlive;
    PId Self;
    ProcessNode* Node;
    i32 State;
    SignalRec* Signal;
    xLink InputPort;  // dummy head of the input port
    u32 Reserved;
    PId Parent;
    PId Offspring;
    i32 BlockInstNumber;
    SignalNode* pREPLY_Waited_For;
    SignalRec* pREPLY_Signal;
    PId Sender;
    i32 TraceLevel;
    i32 GRTraceLevel;
    i32 MscTraceLevel;
    i32 InTransition;
};

struct ServiceInstance {
    ServiceInstance* Next;
    ProcessInstance* Instance;
    i32 RestartAddress;
    ProcedureInstance* ProcedureStack;
    xTransitionFn RestartPAD;
    i32 CallSymbolNo;
    struct ServiceNode* ServiceNode;
    i32 State;
    SignalNode* pREPLY_Waited_For;
    SignalRec* pREPLY_Signal;
    i32 InTransition;
};

struct ProcedureInstance {
    ProcedureNode* Node;
    ProcedureInstance* StaticFather;
    ProcedureInstance* Caller;
    i32 RestartAddress;
    i32 CallSymbolNo;
    xTransitionFn RestartPRD;
    SignalRec* pREPLY_Signal;
    i32 State;
    SignalNode* pREPLY_Waited_For;
};

struct SignalRec {
    xLink Link;  // input port, environment port or timer queue; Suc links the free list
    i32 ContPriority;
    PId Receiver;
    PId Sender;
    SignalNode* Node;  // signal, timer or pseudo-signal node
    u32 MscEventNo;
    SymbolNode* MscChannel;
};

// A timer instance: a signal header whose Receiver and Sender both hold the
// owner's Self, then the expiry time and the owner's next active timer of the
// same node (timers with parameters), then the parameters.
struct TimerRec {
    SignalRec Sig;
    SdlTime Expiry;
    TimerRec* NextActive;
};

// Header sizes: the first parameter of a signal or timer, and the first variable
// of an instance, service instance or frame, follow these.
constexpr u32 xSignalHeaderSize = sizeof(SignalRec);
constexpr u32 xTimerHeaderSize = sizeof(TimerRec);
constexpr u32 xInstanceHeaderSize = sizeof(ProcessInstance);
constexpr u32 xServiceHeaderSize = sizeof(ServiceInstance);
constexpr u32 xFrameHeaderSize = sizeof(ProcedureInstance);

static_assert(std::is_standard_layout_v<ProcessInstance> && std::is_trivial_v<ProcessInstance>);
static_assert(std::is_standard_layout_v<SignalRec> && std::is_trivial_v<SignalRec>);
static_assert(std::is_standard_layout_v<TimerRec> && std::is_trivial_v<TimerRec>);
static_assert(std::is_standard_layout_v<ServiceInstance> && std::is_standard_layout_v<ProcedureInstance>);
static_assert(offsetof(ProcessInstance, Link) == 0 && offsetof(SignalRec, Link) == 0);
static_assert(offsetof(TimerRec, Sig) == 0);
static_assert(offsetof(ProcessInstance, RestartAddress) < offsetof(ProcessInstance, ProcedureStack) &&
              offsetof(ProcessInstance, Self) < offsetof(ProcessInstance, Node) &&
              offsetof(ProcessInstance, InputPort) < offsetof(ProcessInstance, Parent) &&
              offsetof(ProcessInstance, Sender) < offsetof(ProcessInstance, InTransition));
static_assert(offsetof(SignalRec, Receiver) < offsetof(SignalRec, Sender) &&
              offsetof(SignalRec, Node) < offsetof(SignalRec, MscChannel));
static_assert(xSignalHeaderSize % alignof(void*) == 0 && xTimerHeaderSize % alignof(void*) == 0 &&
              xInstanceHeaderSize % alignof(void*) == 0);

// Record views: a record begins with its header, so these casts are between
// pointer-interconvertible objects.
inline SignalRec* xSignalOf(xLink* link) { return reinterpret_cast<SignalRec*>(link); }
inline ProcessInstance* xInstanceOf(xLink* link) { return reinterpret_cast<ProcessInstance*>(link); }
inline TimerRec* xTimerOf(SignalRec* signal) { return reinterpret_cast<TimerRec*>(signal); }
inline SignalRec* xSignalOf(TimerRec* timer) { return &timer->Sig; }
// The start-up signal that Create queues for a new instance.
inline bool xIsStartupSignal(const SignalRec* signal) { return signal->Node->Kind == xStartUpSignalEC; }

// Field access by byte offset, as the descriptor tables give it.
template <typename T>
inline T* xFieldAt(void* record, u32 offset) {
    return reinterpret_cast<T*>(static_cast<unsigned char*>(record) + offset);
}
