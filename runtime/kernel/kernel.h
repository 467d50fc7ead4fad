// The kernel's operations on the data model: the symbol table, instances,
// signals, output and routing, the SDL actions, the scheduler and the runtime
// error reports. One header for the whole kernel so that the generated model and
// the monitor see one interface.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "runtime/kernel/records.h"

// ---------------------------------------------------------------------------
// Kernel globals (set at start-up).
struct KernelQueues {
    ProcessInstance* ReadyQueue;  // dummy head: a zero-filled full instance record
    TimerRec* TimerQueue;         // dummy head with Expiry = MaxTime
    ProcessInstance* CheckList;   // dummy head
    SdlTime Now;
    StateNode* DecisionErrorState;
};
extern KernelQueues xQueues;

extern i32 MaxInteger;
extern SdlTime MaxTime;
extern PId NullPId;
extern PId NotDefinedPId;
extern ProcessNode* EnvNode;
extern PId EnvPId;
extern int MscSuppress;

// Kernel nodes.
extern SystemNode xSymbolTableRoot;
extern ProcessNode xEnvProcessNode;
extern SignalNode xEnvStartupSignal;
extern StateNode xStartStateNode;
extern StateNode xRpcWaitStateNode;
extern StateNode xDecisionErrorStateNode;
extern SignalNode xContSignalNode;
extern SignalNode xNoneSignalNode;
extern ProcessNode xNullProcessNode;

// Circular doubly linked lists with a dummy head. An item whose Pre is NULL is
// in no list: unlinking it only clears its links.
inline void xEmptyList(xLink* head) { head->Pre = head->Suc = head; }
inline xLink* xUnlink(xLink* item) {
    if (item->Pre != nullptr) {
        item->Pre->Suc = item->Suc;
        item->Suc->Pre = item->Pre;
    }
    item->Pre = nullptr;
    item->Suc = nullptr;
    return item;
}
// Links item behind position, taking it out of its list first.
inline void xLinkAfter(xLink* item, xLink* position) {
    if (item->Suc != nullptr) xUnlink(item);
    item->Suc = position->Suc;
    item->Pre = position;
    position->Suc->Pre = item;
    position->Suc = item;
}
inline bool xListEmpty(const xLink& head) { return head.Suc == &head; }

// ---------------------------------------------------------------------------
// Symbol table and records.
void xAddSymbolNode(SymbolNode* node);
// The change counts of the kernel's tables, side by side so that one load
// reads both. Symbols counts the changes of the symbol table (nodes
// registered with xAddSymbolNode, paths added with xAddEnvPath): what is
// derived from the table holds while the count stays the same. PIds counts
// the changes of what PIds name (see xPIdTableVersion).
struct alignas(8) xTableChangeCounts {
    u32 Symbols = 0;
    u32 PIds = 0;
};
extern xTableChangeCounts xTableChanges;
inline u32 xSymbolTableVersion() { return xTableChanges.Symbols; }
// Both counts as one word: it stays the same while both do.
inline std::uint64_t xTablesVersion() {
    std::uint64_t word = 0;
    std::memcpy(&word, &xTableChanges, sizeof word);
    return word;
}
// Whether item is an entry of the NULL-terminated array (a NULL array has none).
inline bool xInNullTermList(const void* item, SymbolNode* const* array) {
    if (array == nullptr) return false;
    for (; *array != nullptr; ++array) {
        if (*array == item) return true;
    }
    return false;
}
SymbolNode* xFindDefiningScope(SymbolNode* node, SymbolNode* target);
// The super type a system, block, process, service, procedure or operator node
// inherits from; NULL for any other kind and at the end of the chain.
SymbolNode* xSuperTypeOf(SymbolNode* node);
void* xVirtualEntry(SymbolNode* node, SymbolNode* target, int index);
int xAddEnvPath(SymbolNode* pathNode);
SymbolNode* xPushRecordOnSecondWord(void* record, SymbolNode* owner);
SymbolNode* xPushRecordOnFirstWord(void* record, SymbolNode* owner);

inline int xPIdEqual(PId a, PId b) { return a.NodeNumber == b.NodeNumber && a.Local == b.Local ? 1 : 0; }
inline int xPIdIsNull(PId p) { return p.NodeNumber == 0 && p.Local == 0 ? 1 : 0; }
// The newest live instance of a process, NULL for none (also for the kernel's
// "null" process, which has no instance list).
inline ProcessInstance* xFirstLiveInstance(const ProcessNode* process) {
    return process->ActiveListHead != nullptr ? *process->ActiveListHead : nullptr;
}
// The own node number of PIds: the process id, taken at the first request.
extern u32 xOwnNodeNumber;  // 0 until then
u32 xTakeOwnProcessNumber();
inline u32 xOwnProcessNumber() {
    const u32 number = xOwnNodeNumber;
    return number != 0 ? number : xTakeOwnProcessNumber();
}
inline bool xIsLocalPId(PId p) { return p.NodeNumber == xOwnProcessNumber(); }

// The table of LocalPIdRecs: handle h names entry h - 1. Each record has its
// own allocation, so it stays in place as the table grows; a released record
// is marked dead. Read inline, as every output resolves its sender and receiver.
struct xPIdEntry {
    LocalPIdRec Rec;
    bool Dead;
};
extern std::vector<std::unique_ptr<xPIdEntry>> xPIdTable;

// The LocalPIdRec a PId's handle names, or NULL for handle 0 or an unknown handle.
inline LocalPIdRec* xLocalRec(PId p) {
    const u32 index = p.Local - 1;  // handle 0 wraps beyond every entry
    if (index >= xPIdTable.size() || !xIsLocalPId(p)) return nullptr;
    xPIdEntry* const entry = xPIdTable[index].get();
    return entry->Dead ? nullptr : &entry->Rec;
}
// The record a PId of this simulator names for its text, also when a restore
// released it: a PId of an instance that is gone keeps its name. NULL for
// handle 0, an unknown handle or a PId of another simulator.
const LocalPIdRec* xNamingRec(PId p);
// The live instance a PId names: NULL for NULL, foreign, unknown or stale PIds.
inline ProcessInstance* xPIdInstance(PId p) {
    const LocalPIdRec* const rec = xLocalRec(p);
    if (rec == nullptr || rec->Instance == nullptr) return nullptr;
    return rec->Instance->Self.Local == p.Local ? rec->Instance : nullptr;
}
// 1 when the PId is of this simulator and its record is no longer its instance's Self.
int xPIdIsStale(PId p);
// Marks the PId's record dead: its handle is never resolved again, so every
// holder of the PId sees a PId of no live instance (used when a state file is
// restored). Handle 0 and unknown handles are ignored.
void xReleaseLocalRec(PId p);
// Changes whenever what a PId names may have changed: an instance is made or
// stops, or a restore releases a record. A text made for a PId stays right
// while this and xSymbolTableVersion stay the same.
inline u32 xPIdTableVersion() { return xTableChanges.PIds; }

PId xNewProcessInstance(ProcessNode* node, PId parent);
void xDisposeProcessInstance(PId* self);
ServiceInstance* xNewServiceInstance(ServiceNode* node, ProcessInstance* instance);
void xDisposeServiceInstance(ServiceInstance** service);
void xStartServices(ProcessInstance* instance);

SignalRec* xNewSignal(SignalNode* node, PId receiver, PId sender);

// Released signal and timer records are kept for reuse, never returned to the
// allocator: plain and RPC signals without parameters share one list, timers
// without parameters another, every other record goes to its node's own list.
// A released record is linked through Suc; its Pre is NULL, so it counts as in
// no list. Read inline, as every transition releases its signal.
extern SignalRec* xSharedSignalFree;
extern SignalRec* xSharedTimerFree;
// Where a node's released records go, and the size of its records.
struct xRecordClass {
    SignalRec** FreeList;  // NULL: back to the allocator
    size_t Size;
};
inline xRecordClass xRecordClassOf(const SignalNode* node) {
    const u32 kind = node->Kind;
    const size_t size = node->RecordSize;
    if (kind == xSignalEC || kind == xRPCSignalEC) {
        return size <= xSignalHeaderSize ? xRecordClass{&xSharedSignalFree, xSignalHeaderSize}
                                         : xRecordClass{node->FreeListHead, size};
    }
    if (kind == xTimerEC) {
        return size <= xTimerHeaderSize ? xRecordClass{&xSharedTimerFree, xTimerHeaderSize}
                                        : xRecordClass{node->FreeListHead, size};
    }
    return {node->FreeListHead, size > xSignalHeaderSize ? size : xSignalHeaderSize};
}
// A record of no free list goes back to the allocator.
void xReleaseToAllocator(SignalRec* signal);
// Releases a record whose parameters hold storage of their own: that is freed
// first, then the record is released.
void xReleaseWithParameters(SignalRec** record, xParamFreeFn paramFree);
// Puts a record, taken out of any list first, onto its free list.
inline void xReleaseRecord(SignalRec* signal) {
    if (signal->Link.Pre != nullptr) xUnlink(&signal->Link);
    SignalRec** const freeList = xRecordClassOf(signal->Node).FreeList;
    if (freeList == nullptr) {
        xReleaseToAllocator(signal);
        return;
    }
    signal->Link.Suc = *freeList != nullptr ? &(*freeList)->Link : nullptr;
    *freeList = signal;
}
// Releases the record without its parameters' storage; NULL is ignored.
inline void xDisposeSignal(SignalRec** record) {
    SignalRec* const signal = *record;
    if (signal == nullptr) return;
    *record = nullptr;
    xReleaseRecord(signal);
}
// Releases the record with whatever storage its parameters hold; NULL is ignored.
inline void xFreeSignal(SignalRec** record) {
    SignalRec* const signal = *record;
    if (signal == nullptr) return;
    if (const xParamFreeFn paramFree = signal->Node->ParamFreeFn; paramFree != nullptr) {
        xReleaseWithParameters(record, paramFree);
        return;
    }
    *record = nullptr;
    xReleaseRecord(signal);
}
// Owns a signal record until it is handed on (release): a command that made
// the record and then refuses needs no release of its own on every path.
struct SignalReleaser {
    void operator()(SignalRec* record) const { xFreeSignal(&record); }
};
using OwnedSignal = std::unique_ptr<SignalRec, SignalReleaser>;
// Empties the two shared free lists (start-up), without freeing their records.
void xEmptySharedFreeLists();
// Takes a timer record out of its owner's bookkeeping: clears the timer slot
// when it holds this very record (timer without parameters) or removes the
// record from the owner's list of active timers. The owner record is the
// service instance that owns the timer, else the instance. Other records are
// ignored.
void xClearTimerSlot(ProcessInstance* owner, SignalRec* timer);
// The slot of the timer in its owner's record (an instance or a service
// instance with its header and whole size), NULL when the timer's offset does
// not name a pointer slot inside that record.
TimerRec** xTimerSlot(void* record, u32 header, u32 size, const TimerNode* timer);

// Whether the node (a timer, a variable) is declared in the process or in one
// of its super types.
bool xDeclaredInProcess(const SymbolNode* node, const ProcessNode* process);

ProcedureInstance* xNewProcedureInstance(ProcedureNode* node);
// The procedure frame on top of the instance's innermost stack (the active
// service's, else the instance's own); NULL when no procedure runs there.
inline ProcedureInstance* xTopFrame(const ProcessInstance* instance) {
    return instance->ActiveSrv != nullptr ? instance->ActiveSrv->ProcedureStack : instance->ProcedureStack;
}
void xProcedureCall(ProcedureInstance* frame, ProcessInstance* instance, int staticLevel, i32 restartAddress);
ProcedureInstance* xProcedureReturn(ProcessInstance* instance);


// The kernel's queues (from start-up on, when xInitQueues has made them).
inline bool xReadyQueueEmpty() { return xListEmpty(xQueues.ReadyQueue->Link); }
inline bool xTimerQueueEmpty() { return xListEmpty(xQueues.TimerQueue->Sig.Link); }
// The first instance of the ready queue (the one that runs), NULL when empty.
inline ProcessInstance* xFirstReady() {
    return xReadyQueueEmpty() ? nullptr : xInstanceOf(xQueues.ReadyQueue->Link.Suc);
}
// The timer that expires first, NULL when none is set.
inline TimerRec* xFirstTimer() {
    return xTimerQueueEmpty() ? nullptr : xTimerOf(xSignalOf(xQueues.TimerQueue->Sig.Link.Suc));
}

// ---------------------------------------------------------------------------
// Output, routing and input classification.
constexpr int xPathBufferSize = 50;
extern SymbolNode* PathBuffer[xPathBufferSize];
extern int PathFound;

// The output of a transition (and of a Create's start-up signal). While
// nothing watches the run (RunWatch.Armed and ErrorStop clear) and nothing
// observes it, a signal it queues leaves the next symbol to the step of the
// statement that follows, which sets the position anyway; a caller outside a
// transition that needs the next symbol computes it itself.
void xOutputSignal(SignalRec* signal, SymbolNode* const* via);
// What an output did with its record.
enum class xOutputOutcome {
    Queued,         // in the receiver's input port, selected for a transition
    Saved,          // in the receiver's input port, kept for a later state
    Discarded,      // the receiver's state discarded it at once
    ToEnvironment,  // in the environment's port or handed to the tool bus
    Refused,        // no receiver, no path or a stopped receiver: released
};
// xOutputSignal that tells what became of the record. With keepDiscarded a
// record that the receiver discards at once is handed back unreleased (its
// timer slot already cleared): the caller may still read it and must then
// release it with xFreeSignal. Every other outcome consumes the record as
// xOutputSignal does, so the caller must not read it afterwards.
xOutputOutcome xOutputSignalOutcome(SignalRec* signal, SymbolNode* const* via, bool keepDiscarded = false);
int xCheckSignalPath(SymbolNode* signal, SymbolNode* from, SymbolNode* to, SymbolNode* const* via, SymbolNode** path,
                     int* depth);
PId xResolveReceiver(SymbolNode* signal, PId sender, SymbolNode* const* via, int* found, SymbolNode** path, int* depth);
ProcessInstance* xPickReceiverInstance(ProcessNode* node, PId sender);
int xClassifyInput(SymbolNode* signal, ProcessInstance* instance, int priorityOnly);
// Sets where the instance's innermost level (top frame, else active service,
// else the instance) resumes: the unit's transition function (PRD of a
// procedure, PAD of a service or process) and the restart address.
void xSetRestart(ProcessInstance* instance, SymbolNode* unit, i32 restartAddress);
void xInputPortAppend(ProcessInstance* instance, SignalRec* signal);
// Tells the kernel that input ports may have changed outside its output (a
// command, a restore, the tool bus): what it counted of the environment's
// port is counted again at the next output to the environment.
void xPortsMayHaveChanged();
// The column of a signal among the input signals of a process, service or
// procedure node: its position, or the column for any other signal (the
// number of input signals). Remembered per node and signal while the symbol
// table stays the same.
i32 xInputColumn(const SymbolNode* unit, const SymbolNode* signal);
// The same column as far as the list runs: the number of input signals also
// when a NULL entry ends the list before the signal.
i32 xListedInputColumn(const SymbolNode* unit, const SymbolNode* signal);
void xReadyQueueInsert(ProcessInstance* instance, int notBeforeFirst);

// ---------------------------------------------------------------------------
// Create, stop, timers and nextstate.
void xCreateProcess(SignalRec* startup, ProcessNode* node, i32 blockInstNumber);
int xCountInstances(ProcessNode* node, i32 blockInstNumber);
void xCreateLimitError(ProcessNode* node);
void xStopProcess(ProcessInstance* instance);
ServiceInstance* xServiceOwning(ProcessInstance* instance, SymbolNode* node);
void xSetTimer(SdlTime t, TimerRec** slot, TimerNode* timer, ProcessInstance* instance);
void xSetTimerWithParams(SdlTime t, TimerRec* record, TimerRec** activeList);
void xResetTimer(TimerRec** slot, TimerNode* timer);
// A timer input (without parameters) takes the consumed timer out of its slot.
// Only that very record: a timer signal sent by the monitor in the timer's name
// leaves the slot of the owner's real timer, still queued, as it is.
inline void xConsumeTimerSlot(TimerRec** slot, const ProcessInstance* instance) {
    if (*slot != nullptr && &(*slot)->Sig == instance->Signal) *slot = nullptr;
}
void xResetTimerWithParams(TimerRec* templ, TimerRec** activeList);
void xUnlinkTimerList(TimerRec* record, TimerRec** activeList);
void xNextState(ProcessInstance* instance, i32 state);
void xAwaitRpcReply(ProcessInstance* instance, i32 restartAddress, SignalNode* replyNode);
// State number of the instance's innermost level (top frame, active service, instance).
i32 xInnermostState(ProcessInstance* instance);
// The report of a timer set at or beyond MaxTime, which has no place in the
// timer queue; the set is refused.
void xTimerTimeError(SignalNode* timer, SdlTime t);

// ---------------------------------------------------------------------------
// Scheduler, start-up and utilities.
void xInitKernel(int argc, char** argv);
void xInitQueues(int argc, char** argv, KernelQueues* queues);
void xInitPredefinedNodes();
[[noreturn]] void xRunScheduler();
// One turn of the scheduler loop (the loop body of xRunScheduler).
void xSchedulerTurn();
void xExpireTimer(TimerRec* timer);
void xRecheckWaiting(ProcessInstance* checkListHead);
inline SdlTime xNow() { return xQueues.Now; }
[[noreturn]] void xExitSimulator();

void* xAlloc(size_t n);
void xFree(void** block);
template <typename T>
inline void xFree(T** block) {
    void* p = *block;
    xFree(&p);
    *block = nullptr;
}
void* xRealloc(void** block, size_t n);

u32 xOwnProcessNumber();
int xWaitOrKey(long ticks);

// The instance whose transition runs: the head of the ready queue (the dummy
// head itself when the queue is empty).
ProcessInstance* xRunningInstance();

// ---------------------------------------------------------------------------
// Runtime error reports. Each sets ErrorStop.
void xPrintTransitionContext(ProcessInstance* instance);
void xOutputWarning(int kind, SignalRec* signal, int pathResult);
void xOperatorError(const char* operation, const char* message);
void xAssignRangeError(const TypeInfo* type, void* value);
void xIndexRangeError(const TypeInfo* type, void* value);
void xDecisionError(const TypeInfo* type, void* value);
void* xUserError(size_t size);
void xAssertionFailed(const char* text);
void xUnionTagError(const char* component, void* value, const TypeInfo* type, int isAssignment);
void xNotPresentError(const char* component);
void xCodingError(const char* text1, const char* text2);
void xNotActiveError(const char* component, void* value, const TypeInfo* type);
void xNullDerefError();

// ---------------------------------------------------------------------------
// Provided by the generated system: registers its nodes and creates its first
// instances (called once by xInitKernel, after the queues exist).
void InitGeneratedSystem();
// The generated program's banner, set by the system initialisation ("" before).
extern const char* xGeneratedBanner;
