// Output: receiver resolution, the path search over signal routes, channels
// and gates, delivery to the environment or to a local instance, and the
// classification of a signal in the receiver's current state.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#include "runtime/kernel/kernel.h"
#include "runtime/kernel/kernel_events.h"
#include "runtime/kernel/step_position.h"
#include "runtime/values/value_writer.h"

SymbolNode* PathBuffer[xPathBufferSize];
int PathFound = 0;

namespace {

constexpr u32 kEnvPortLimit = 20;

bool isLocal(PId p) { return xIsLocalPId(p); }
bool mscOn() { return xMscEventsOn(); }
bool traceOn() { return TraceObserved != 0; }

bool isProcess(const SymbolNode* n) { return xIsProcessKind(n->Kind); }
bool isService(const SymbolNode* n) { return xIsServiceKind(n->Kind); }
bool isPath(const SymbolNode* n) { return xIsPathKind(n->Kind); }

// The input signals of a process, service or procedure, with their number.
struct InputColumns {
    SymbolNode* const* Signals;
    i32 Count;
};

InputColumns inputColumnsOf(const SymbolNode* unit) {
    if (isProcess(unit)) {
        const auto* p = static_cast<const ProcessNode*>(unit);
        return {p->InputSignals, p->NumberOfInputSignals};
    }
    if (isService(unit)) {
        const auto* s = static_cast<const ServiceNode*>(unit);
        return {s->InputSignals, s->NumberOfInputSignals};
    }
    if (xIsProcedureKind(unit->Kind)) {
        const auto* p = static_cast<const ProcedureNode*>(unit);
        return {p->InputSignals, p->NumberOfInputSignals};
    }
    return {nullptr, 0};
}

// The signal's column: its position among the inputs, or the column for any
// other signal (the index of the NULL terminator).
i32 columnOf(const InputColumns& columns, const SymbolNode* signal) {
    if (columns.Signals == nullptr) return columns.Count;
    i32 column = 0;
    while (column < columns.Count && columns.Signals[column] != signal) ++column;
    return column;
}

// The slot of a pair of nodes in a table of kPairSlots slots. Nodes lie close
// together in static data: a multiplicative hash spreads them.
constexpr std::uintptr_t kPairSlots = 64;
std::uintptr_t pairSlot(const void* first, const void* second) {
    const std::uint64_t mixed = reinterpret_cast<std::uintptr_t>(first) * 0x9E3779B97F4A7C15ull +
                                reinterpret_cast<std::uintptr_t>(second) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<std::uintptr_t>(mixed >> 58);  // kPairSlots is 64
}

// The columns found so far, per unit node and signal. The input signals of a
// node change only with the symbol table, so an entry holds while
// xSymbolTableVersion stays the same. Each slot keeps one column; the next
// pair that maps to the slot takes it over.
class FoundColumns {
public:
    struct Slot {
        const SymbolNode* Unit;
        const SymbolNode* Signal;
        i32 Column;  // columnOf
        i32 Listed;  // the column within the NULL-terminated list
    };

    const Slot& of(const SymbolNode* unit, const SymbolNode* signal) {
        if (version_ != xSymbolTableVersion()) {
            slots_ = {};
            version_ = xSymbolTableVersion();
        }
        Slot& slot = slots_[slotIndex(unit, signal)];
        if (slot.Unit != unit || slot.Signal != signal) {
            const InputColumns columns = inputColumnsOf(unit);
            slot = {unit, signal, columnOf(columns, signal), listedColumn(columns, signal)};
        }
        return slot;
    }

private:
    static constexpr std::uintptr_t kSlots = kPairSlots;

    static i32 listedColumn(const InputColumns& columns, const SymbolNode* signal) {
        if (columns.Signals == nullptr) return columns.Count;
        for (i32 column = 0; column < columns.Count && columns.Signals[column] != nullptr; ++column) {
            if (columns.Signals[column] == signal) return column;
        }
        return columns.Count;
    }

    static std::uintptr_t slotIndex(const SymbolNode* unit, const SymbolNode* signal) { return pairSlot(signal, unit); }

    std::array<Slot, kSlots> slots_{};
    u32 version_ = 0;
};

FoundColumns foundColumns;

bool receives(const SymbolNode* unit, const SymbolNode* signal) {
    return xInNullTermList(signal, inputColumnsOf(unit).Signals) != 0;
}

bool carries(const SymbolNode* node, const SymbolNode* signal) {
    return isPath(node) && xInNullTermList(signal, static_cast<const PathNode*>(node)->SignalList) != 0;
}

SymbolNode* const* outPathsOf(const SymbolNode* unit) {
    if (isProcess(unit)) return static_cast<const ProcessNode*>(unit)->OutPaths;
    if (isService(unit)) return static_cast<const ServiceNode*>(unit)->OutPaths;
    return nullptr;
}

SymbolNode* const* destinationsOf(const SymbolNode* node) {
    return isPath(node) ? static_cast<const PathNode*>(node)->Destinations : nullptr;
}

// The unit that sends for a PId: the active service or the process of a local
// instance; the environment for every other PId.
inline SymbolNode* senderUnitOf(PId sender) {
    const LocalPIdRec* const rec = xLocalRec(sender);
    if (rec == nullptr || rec->Instance == nullptr) return EnvNode;
    ProcessInstance* instance = rec->Instance;
    if (instance->ActiveSrv != nullptr) return instance->ActiveSrv->ServiceNode;
    return instance->Node;
}

// A process reached from a signal route, or from a gate of a process, takes
// the signal whatever its input signal set says.
bool reachedDirectly(const SymbolNode* previous) {
    if (previous->Kind == xSignalrouteEC) return true;
    return previous->Kind == xGateEC && previous->Parent != nullptr && isProcess(previous->Parent);
}

// ---------------------------------------------------------------------------
// The depth-first path search shared by the path check and the receiver
// resolution. Each level keeps its position among the candidates; a path node
// that carries the signal is entered, a process or service node is judged.
enum class Verdict { PassOver, Found, NotFound };

struct PathSearch {
    SymbolNode* Signal;
    SymbolNode* From;
    SymbolNode* const* Via;
    bool ReverseVia;  // a VIA entry leading into From is taken in its other direction
    SymbolNode** Path;
    int* Depth;
};

SymbolNode* viaEntry(const PathSearch& s, int position) {
    SymbolNode* entry = s.Via[position];
    if (entry == nullptr || !s.ReverseVia) return entry;
    if (entry->Kind != xSignalrouteEC && entry->Kind != xChannelEC) return entry;
    const auto* pathNode = static_cast<const PathNode*>(entry);
    SymbolNode* const* destinations = pathNode->Destinations;
    if (destinations != nullptr && destinations[0] == s.From && pathNode->Reverse != nullptr) {
        return pathNode->Reverse;
    }
    return entry;
}

bool takesAtFirstLevel(const SymbolNode* candidate, const SymbolNode* signal) {
    if (isProcess(candidate) || isService(candidate)) return receives(candidate, signal);
    return carries(candidate, signal);
}

// The first candidate at or after position on level 1: a VIA entry that
// carries the signal, or an out path of From that can take it.
SymbolNode* firstLevelCandidate(const PathSearch& s, int& position) {
    SymbolNode* const* outPaths = outPathsOf(s.From);
    for (;; ++position) {
        if (s.Via != nullptr) {
            SymbolNode* entry = viaEntry(s, position);
            if (entry == nullptr || carries(entry, s.Signal)) return entry;
        } else {
            SymbolNode* entry = outPaths != nullptr ? outPaths[position] : nullptr;
            if (entry == nullptr || takesAtFirstLevel(entry, s.Signal)) return entry;
        }
    }
}

void reportTooDeep(const SymbolNode* signal) {
    xPrintf("\nPath search for signal %s stopped: a path holds at most %d nodes\n", signal->Name, xPathBufferSize);
}

template <typename Judge>
int depthFirst(const PathSearch& s, Judge judge) {
    SymbolNode** path = s.Path;
    int position[xPathBufferSize];
    path[0] = s.From;
    int level = 1;
    position[1] = -1;
    while (level >= 1) {
        ++position[level];
        SymbolNode* candidate = nullptr;
        if (level == 1) {
            candidate = firstLevelCandidate(s, position[1]);
        } else if (SymbolNode* const* destinations = destinationsOf(path[level - 1]); destinations != nullptr) {
            candidate = destinations[position[level]];
        }
        path[level] = candidate;
        if (candidate == nullptr) {
            --level;
            continue;
        }
        if (isProcess(candidate) || isService(candidate)) {
            const Verdict verdict = judge(candidate, path[level - 1]);
            if (verdict == Verdict::PassOver) continue;
            if (verdict == Verdict::Found) *s.Depth = level;
            return verdict == Verdict::Found ? 1 : -1;
        }
        // A path node on level 1 was only chosen because it carries the signal.
        if (level > 1 && !carries(candidate, s.Signal)) continue;
        if (level + 1 >= xPathBufferSize) {
            reportTooDeep(s.Signal);
            return -1;
        }
        ++level;
        position[level] = -1;
    }
    return -1;
}

// The paths that the path check found. A search reads nothing but the node
// graph, which start-up builds and which only changes when a node is
// registered, so a search without VIA that found a path finds the same path
// again while xSymbolTableVersion stays the same; such a search leaves nothing
// behind but the path and its depth. Each slot keeps one such path of at most
// kKeptNodes nodes, for its signal, from and to node; the next path that maps
// to the slot takes it over.
class FoundPaths {
public:
    bool recall(const SymbolNode* signal, const SymbolNode* from, const SymbolNode* to, SymbolNode** path, int* depth) {
        forgetIfChanged();
        const Slot& slot = slotOf(signal, from, to);
        if (slot.Signal != signal || slot.From != from || slot.To != to) return false;
        for (int node = 0; node <= slot.Depth; ++node) path[node] = slot.Path[node];
        *depth = slot.Depth;
        return true;
    }

    // The depth of the kept path and its last path node before the receiver,
    // for a search that needs no more than these; false when none is kept.
    bool recallEnd(const SymbolNode* signal, const SymbolNode* from, const SymbolNode* to, int& depth,
                   SymbolNode*& last) {
        forgetIfChanged();
        const Slot& slot = slotOf(signal, from, to);
        if (slot.Signal != signal || slot.From != from || slot.To != to) return false;
        depth = slot.Depth;
        last = slot.Depth >= 2 ? slot.Path[slot.Depth - 1] : nullptr;
        return true;
    }

    void keep(const SymbolNode* signal, const SymbolNode* from, const SymbolNode* to, SymbolNode* const* path,
              int depth) {
        if (depth < 0 || depth >= kKeptNodes) return;
        forgetIfChanged();
        Slot& slot = slotOf(signal, from, to);
        slot = {signal, from, to, depth, {}};
        std::copy_n(path, depth + 1, slot.Path.begin());
    }

private:
    static constexpr int kSlots = 64;
    static constexpr int kKeptNodes = 8;

    struct Slot {
        const SymbolNode* Signal;
        const SymbolNode* From;
        const SymbolNode* To;
        int Depth;
        std::array<SymbolNode*, kKeptNodes> Path;
    };

    Slot& slotOf(const SymbolNode* signal, const SymbolNode* from, const SymbolNode* to) {
        const auto bits = [](const SymbolNode* node) { return reinterpret_cast<std::uintptr_t>(node); };
        const std::uintptr_t mixed = bits(signal) ^ (bits(from) >> 3) ^ (bits(to) >> 6);
        return slots_[(mixed ^ (mixed >> 7) ^ (mixed >> 13)) % kSlots];
    }

    void forgetIfChanged() {
        if (version_ == xSymbolTableVersion()) return;
        slots_ = {};
        version_ = xSymbolTableVersion();
    }

    std::array<Slot, kSlots> slots_{};
    u32 version_ = 0;
};

FoundPaths foundPaths;

// A sender that is its receiver, or a service sending to its own process
// that takes the signal, needs no path.
bool needsNoPath(SymbolNode* signal, SymbolNode* from, SymbolNode* to) {
    return from == to || (isService(from) && from->Parent == to && receives(from, signal));
}

}  // namespace

int xCheckSignalPath(SymbolNode* signal, SymbolNode* from, SymbolNode* to, SymbolNode* const* via, SymbolNode** path,
                     int* depth) {
    if (needsNoPath(signal, from, to)) return 1;
    if (via == nullptr && foundPaths.recall(signal, from, to, path, depth)) return 1;
    const PathSearch search{signal, from, via, false, path, depth};
    const int result = depthFirst(search, [&](SymbolNode* candidate, SymbolNode* previous) {
        if (isService(candidate)) {
            return candidate->Parent == to && receives(candidate, signal) ? Verdict::Found : Verdict::PassOver;
        }
        if (candidate != to) return Verdict::PassOver;
        const bool accepted = to == EnvNode || reachedDirectly(previous) || receives(to, signal);
        return accepted ? Verdict::Found : Verdict::NotFound;
    });
    if (result == 1 && via == nullptr) foundPaths.keep(signal, from, to, path, *depth);
    return result;
}

PId xResolveReceiver(SymbolNode* signal, PId sender, SymbolNode* const* via, int* found, SymbolNode** path,
                     int* depth) {
    *found = 0;
    SymbolNode* unit = senderUnitOf(sender);
    if (unit != EnvNode && via == nullptr && receives(unit, signal)) {
        *found = 1;
        return sender;
    }
    const PathSearch search{signal, unit, via, true, path, depth};
    SymbolNode* receiverNode = nullptr;
    const int result = depthFirst(search, [&](SymbolNode* candidate, SymbolNode* previous) {
        const bool accepted = isService(candidate)
                                  ? receives(candidate, signal)
                                  : candidate == EnvNode || reachedDirectly(previous) || receives(candidate, signal);
        if (!accepted) return Verdict::PassOver;
        receiverNode = candidate;
        return Verdict::Found;
    });
    if (result != 1) return NullPId;
    if (isService(receiverNode)) receiverNode = receiverNode->Parent;
    if (receiverNode == nullptr || !isProcess(receiverNode)) return NullPId;
    ProcessInstance* receiver = xPickReceiverInstance(static_cast<ProcessNode*>(receiverNode), sender);
    if (receiver == nullptr) return NullPId;
    *found = 1;
    return receiver->Self;
}

ProcessInstance* xPickReceiverInstance(ProcessNode* node, PId sender) {
    ProcessInstance* newest = node->ActiveListHead != nullptr ? *node->ActiveListHead : nullptr;
    if (node->BlockInstanceSetTag == 0) return newest;
    ProcessInstance* from = xPIdInstance(sender);
    if (from == nullptr || from->Node->BlockInstanceSetTag != node->BlockInstanceSetTag) return newest;
    for (ProcessInstance* p = newest; p != nullptr; p = p->NextAlive) {
        if (p->BlockInstNumber == from->BlockInstNumber) return p;
    }
    return nullptr;
}

i32 xInputColumn(const SymbolNode* unit, const SymbolNode* signal) { return foundColumns.of(unit, signal).Column; }

i32 xListedInputColumn(const SymbolNode* unit, const SymbolNode* signal) {
    return foundColumns.of(unit, signal).Listed;
}

// ---------------------------------------------------------------------------
// Classification.
namespace {

ProcedureInstance* topFrameOf(const ProcessInstance* instance) {
    return instance->ActiveSrv != nullptr ? instance->ActiveSrv->ProcedureStack : instance->ProcedureStack;
}

xTransitionFn transitionOf(const SymbolNode* unit) {
    if (unit == nullptr) return nullptr;
    if (isProcess(unit)) return static_cast<const ProcessNode*>(unit)->PAD;
    if (isService(unit)) return static_cast<const ServiceNode*>(unit)->PAD;
    if (xIsProcedureKind(unit->Kind)) return static_cast<const ProcedureNode*>(unit)->PRD;
    return nullptr;
}

// The state array of the unit whose state decides: the top frame's procedure,
// else the active service, else the process.
StateNode** stateArrayOf(const ProcessInstance* instance) {
    if (const ProcedureInstance* frame = topFrameOf(instance); frame != nullptr) return frame->Node->StateArray;
    if (const ServiceInstance* service = instance->ActiveSrv; service != nullptr) {
        return service->ServiceNode->StateArray;
    }
    return instance->Node->StateArray;
}

// Services decide first: the first service that waits for this reply, or that
// lists the signal, classifies it (a waiting one saves it). 0 when no service
// takes the signal; -1 when the chosen service goes on to its state.
int classifyByService(SymbolNode* signal, ProcessInstance* instance) {
    for (ServiceInstance* service = instance->Services; service != nullptr; service = service->Next) {
        instance->ActiveSrv = service;
        if (service->pREPLY_Waited_For == signal) return xActionInput;
        if (receives(service->ServiceNode, signal)) {
            return service->pREPLY_Waited_For != nullptr ? xActionSave : -1;
        }
    }
    instance->ActiveSrv = instance->Services;
    return xActionDiscard;
}

void setRestart(ProcessInstance* instance, xTransitionFn fn, i32 restartAddress) {
    if (ProcedureInstance* frame = topFrameOf(instance); frame != nullptr) {
        frame->RestartPRD = fn;
        frame->RestartAddress = restartAddress;
    } else if (ServiceInstance* service = instance->ActiveSrv; service != nullptr) {
        service->RestartPAD = fn;
        service->RestartAddress = restartAddress;
    } else {
        instance->RestartPAD = fn;
        instance->RestartAddress = restartAddress;
    }
}

// What a state chain decides for a signal: the action, and the transition
// function and restart address that it sets, when it sets them.
struct StateDecision {
    int Action;
    bool SetsRestart;
    xTransitionFn Fn;
    i32 Restart;
};

// The decisions found so far, per state node, signal and priority mode. The
// state tables change only with the symbol table, so a decision holds while
// xSymbolTableVersion stays the same. A chain in which an enabling condition
// took part is decided again each time, as is the pseudo-signal of the
// spontaneous transitions. Each slot keeps one decision; the next that maps
// to the slot takes it over.
class FoundDecisions {
public:
    const StateDecision* recall(const StateNode* state, const SymbolNode* signal, int priorityOnly) {
        if (version_ != xSymbolTableVersion()) {
            slots_ = {};
            version_ = xSymbolTableVersion();
        }
        const Slot& slot = slots_[slotIndex(state, signal)];
        if (slot.State != state || slot.Signal != signal || slot.PriorityOnly != priorityOnly) return nullptr;
        return &slot.Decision;
    }

    void keep(const StateNode* state, const SymbolNode* signal, int priorityOnly, const StateDecision& decision) {
        slots_[slotIndex(state, signal)] = {state, signal, priorityOnly, decision};
    }

private:
    static constexpr std::uintptr_t kSlots = kPairSlots;

    struct Slot {
        const StateNode* State;
        const SymbolNode* Signal;
        int PriorityOnly;
        StateDecision Decision;
    };

    static std::uintptr_t slotIndex(const StateNode* state, const SymbolNode* signal) {
        return pairSlot(signal, state);
    }

    std::array<Slot, kSlots> slots_{};
    u32 version_ = 0;
};

FoundDecisions foundDecisions;

// The decision of the state chain from state on, outward through the super
// states; fixed is cleared when the decision may come out otherwise next time.
StateDecision decideInState(const StateNode* state, SymbolNode* signal, ProcessInstance* instance, int priorityOnly,
                            bool& fixed) {
    fixed = signal != &xNoneSignalNode;
    for (; state != nullptr; state = state->SuperState) {
        const SymbolNode* owner = state->Parent;
        if (priorityOnly == 0 && signal == &xNoneSignalNode && (state->Flags & xStateSpontaneous) != 0) {
            return {xActionInput, true, transitionOf(owner), state->Restart[inputColumnsOf(owner).Count + 1]};
        }
        const i32 column = xInputColumn(owner, signal);
        int action = state->InputAction[column];
        if (action == xActionEnabling) {
            fixed = false;
            action = state->EnablingConditionFn != nullptr ? state->EnablingConditionFn(signal, instance) : 0;
        }
        if (action == xActionDiscard) continue;
        if (action == xActionPriority || (action == xActionInput && priorityOnly == 0)) {
            return {action, true, transitionOf(owner), state->Restart[column]};
        }
        return {action, false, nullptr, 0};
    }
    return {xActionDiscard, false, nullptr, 0};
}

// The decision of the state chain, kept when it will come out the same.
[[gnu::noinline]] StateDecision decideAndKeep(StateNode* state, SymbolNode* signal, ProcessInstance* instance,
                                              int priorityOnly) {
    bool fixed = false;
    const StateDecision decision = decideInState(state, signal, instance, priorityOnly, fixed);
    if (fixed) foundDecisions.keep(state, signal, priorityOnly, decision);
    return decision;
}

// The classification of a signal by a plain process (no services, no
// procedure frames, no reply awaited) in one of its own states, when the
// decision was found before; false when the full classification decides.
inline bool knownPlainClassification(const SymbolNode* signal, ProcessInstance* instance, int& action) {
    if (instance->ActiveSrv != nullptr || instance->ProcedureStack != nullptr ||
        instance->pREPLY_Waited_For != nullptr || instance->State <= 0) {
        return false;
    }
    StateNode** const states = instance->Node->StateArray;
    if (states == nullptr) return false;
    const StateDecision* const known = foundDecisions.recall(states[instance->State], signal, 0);
    if (known == nullptr) return false;
    if (known->SetsRestart) {
        instance->RestartPAD = known->Fn;
        instance->RestartAddress = known->Restart;
    }
    action = known->Action;
    return true;
}

int classifyInState(StateNode* state, SymbolNode* signal, ProcessInstance* instance, int priorityOnly) {
    const StateDecision* const known = foundDecisions.recall(state, signal, priorityOnly);
    const StateDecision decision = known != nullptr ? *known : decideAndKeep(state, signal, instance, priorityOnly);
    if (decision.SetsRestart) setRestart(instance, decision.Fn, decision.Restart);
    return decision.Action;
}

}  // namespace

void xSetRestart(ProcessInstance* instance, SymbolNode* unit, i32 restartAddress) {
    setRestart(instance, transitionOf(unit), restartAddress);
}

int xClassifyInput(SymbolNode* signal, ProcessInstance* instance, int priorityOnly) {
    if (instance->ActiveSrv == nullptr && instance->ProcedureStack == nullptr &&
        instance->pREPLY_Waited_For == nullptr) {
        // A plain process: its own state decides.
        const i32 state = instance->State;
        if (state == 0 || state == -2) return signal->Kind == xStartUpSignalEC ? xActionInput : xActionSave;
        if (state < 0) return xActionSave;
        StateNode** const states = instance->Node->StateArray;
        return states != nullptr ? classifyInState(states[state], signal, instance, priorityOnly) : xActionDiscard;
    }
    if (instance->ActiveSrv != nullptr && signal != &xNoneSignalNode) {
        const int byService = classifyByService(signal, instance);
        if (byService >= 0) return byService;
    } else if (instance->ActiveSrv == nullptr && instance->pREPLY_Waited_For != nullptr) {
        return signal == instance->pREPLY_Waited_For ? xActionInput : xActionSave;
    }
    const i32 state = xInnermostState(instance);
    if (state == 0 || state == -2) return signal->Kind == xStartUpSignalEC ? xActionInput : xActionSave;
    // Only the kernel's states are negative; a level waiting for a reply keeps
    // every other signal.
    if (state < 0) return xActionSave;
    StateNode** states = stateArrayOf(instance);
    return states != nullptr ? classifyInState(states[state], signal, instance, priorityOnly) : xActionDiscard;
}

// ---------------------------------------------------------------------------
// Queues.
namespace {

// The number of signals in a port. The port is walked from both ends at once,
// which halves the chain of dependent loads.
u32 portLength(const xLink& port) {
    u32 count = 0;
    const xLink* front = port.Suc;
    const xLink* back = port.Pre;
    while (front != &port) {
        if (front == back) return count + 1;
        if (front->Suc == back) return count + 2;
        front = front->Suc;
        back = back->Pre;
        count += 2;
    }
    return count;
}

// The length of the environment's port, counted as the output appends to it
// and trims it. The count holds for the same port with the same first and
// last record, as long as nothing outside the output has changed a port
// since (xPortsMayHaveChanged); otherwise the port is counted again.
class EnvPortLength {
public:
    // The length of the port after the output appended the record.
    u32 afterAppend(const xLink& port, const SignalRec* appended) {
        const bool known = port_ == &port && epoch_ == changes_ && first_ == port.Suc && last_ == appended->Link.Pre;
        count_ = known ? count_ + 1 : portLength(port);
        return count_;
    }
    // Records the port as it is now, of the given length.
    void keep(const xLink& port, u32 count) {
        port_ = &port;
        first_ = port.Suc;
        last_ = port.Pre;
        count_ = count;
        epoch_ = changes_;
    }
    void forget() { ++changes_; }

private:
    const xLink* port_ = nullptr;
    const xLink* first_ = nullptr;
    const xLink* last_ = nullptr;
    u32 count_ = 0;
    u32 epoch_ = 0;
    u32 changes_ = 1;
};

EnvPortLength envPortLength;

// Appends a signal to an instance's port and counts the port's longest length
// on the process (its super type for an instance of a process type). A port
// that was empty holds the one signal.
inline void appendToPort(ProcessInstance* instance, SignalRec* signal) {
    xLink& port = instance->InputPort;
    const bool wasEmpty = port.Suc == &port;
    xLinkAfter(&signal->Link, port.Pre);
    const u32 count = wasEmpty ? 1 : portLength(port);
    ProcessNode* counted = instance->Node->SuperType != nullptr ? instance->Node->SuperType : instance->Node;
    if (count > counted->MaxInputPortLength) counted->MaxInputPortLength = count;
}

// Behind the last instance of at least its priority; with notBeforeFirst
// never before the first, which runs.
// An instance in no list (not waiting on the check list) is linked in at once.
inline void insertReady(ProcessInstance* instance, bool notBeforeFirst) {
    xLink* const head = &xQueues.ReadyQueue->Link;
    xLink* const link = &instance->Link;
    if (link->Pre != nullptr) xUnlink(link);
    const i32 priority = instance->Node->Priority;
    xLink* position = head->Pre;
    while (position != head && xInstanceOf(position)->Node->Priority > priority) position = position->Pre;
    if (position == head && notBeforeFirst && head->Suc != head) position = head->Suc;
    link->Suc = position->Suc;
    link->Pre = position;
    position->Suc->Pre = link;
    position->Suc = link;
}

// A signal that the receiver's state selected: in the port, the receiver's
// signal, and the receiver ready.
inline void queueSelected(ProcessInstance* receiver, SignalRec* signal) {
    appendToPort(receiver, signal);
    receiver->Signal = signal;
    insertReady(receiver, true);
}

// Appends a signal to the environment's port, which keeps the newest
// kEnvPortLimit: the oldest beyond them is released.
inline void appendToEnvironment(ProcessInstance* env, SignalRec* signal) {
    xLink& port = env->InputPort;
    xLinkAfter(&signal->Link, port.Pre);
    u32 count = envPortLength.afterAppend(port, signal);
    if (count > kEnvPortLimit) {
        SignalRec* oldest = xSignalOf(xUnlink(port.Suc));
        xFreeSignal(&oldest);
        --count;
    }
    envPortLength.keep(port, count);
}

}  // namespace

void xPortsMayHaveChanged() { envPortLength.forget(); }

void xInputPortAppend(ProcessInstance* instance, SignalRec* signal) { appendToPort(instance, signal); }

void xReadyQueueInsert(ProcessInstance* instance, int notBeforeFirst) { insertReady(instance, notBeforeFirst != 0); }

// ---------------------------------------------------------------------------
// Delivery.
namespace {

void mscOutput(SignalRec* signal, int depth) {
    if (mscOn()) xEvents.MscOutput(signal, PathFound, PathBuffer, depth);
}

xOutputOutcome refuse(SignalRec* signal, int warningKind, int depth) {
    mscOutput(signal, depth);
    xOutputWarning(warningKind, signal, PathFound);
    xFreeSignal(&signal);
    return xOutputOutcome::Refused;
}

bool isEnvironment(PId receiver) { return !isLocal(receiver) || receiver.Local == EnvPId.Local; }

// The process node a receiver PId leads to for the path check: the
// environment for a PId of no local record.
SymbolNode* receiverUnitOf(PId receiver) {
    if (isEnvironment(receiver)) return EnvNode;
    LocalPIdRec* rec = xLocalRec(receiver);
    return rec != nullptr && rec->Instance != nullptr ? rec->Instance->Node : nullptr;
}

// The path checks of an output with a receiver; depth receives the path depth.
// The receiver's record is given for a local receiver, NULL for the environment.
void checkPath(SignalRec* signal, SymbolNode* const* via, const LocalPIdRec* receiverRec, bool toEnvironment,
               int& depth) {
    if (MonitorSend != 0) {
        PathFound = 1;
        if (xEvents.MscEnvChannels() != 0 && xPIdEqual(signal->Sender, EnvPId)) {
            if (SymbolNode* to = receiverUnitOf(signal->Receiver); to != nullptr) {
                xCheckSignalPath(signal->Node, EnvNode, to, via, PathBuffer, &depth);
            }
        }
        return;
    }
    if (signal->Node->Kind != xSignalEC) {
        PathFound = 1;  // timers, start-up and RPC signals need no path
        return;
    }
    SymbolNode* to = toEnvironment                                                ? EnvNode
                     : receiverRec != nullptr && receiverRec->Instance != nullptr ? receiverRec->Instance->Node
                                                                                  : nullptr;
    if (to == nullptr) {
        PathFound = 1;  // a handle of no record: refused below as a stopped receiver
        return;
    }
    PathFound = xCheckSignalPath(signal->Node, senderUnitOf(signal->Sender), to, via, PathBuffer, &depth);
}

// The channel of an output to the environment: the last path node before
// the environment, when a path through at least one path node was found.
SymbolNode* channelOf(int depth) { return depth >= 2 ? PathBuffer[depth - 1] : nullptr; }

xOutputOutcome deliverToEnvironment(SignalRec* signal, int depth, SymbolNode* channel) {
    if (mscOn()) {
        xEvents.MscOutput(signal, PathFound, PathBuffer, depth);
        xEvents.MscInputNow(signal);
    }
    if (traceOn()) xEvents.TraceOutput(signal);
    if (xEvents.EnvOutput(&signal, channel) != 0) {
        return xOutputOutcome::ToEnvironment;
    }
    ProcessInstance* env = xPIdInstance(EnvPId);
    if (env == nullptr) {
        // No environment instance to keep it (a restored state without one).
        xFreeSignal(&signal);
        return xOutputOutcome::ToEnvironment;
    }
    appendToEnvironment(env, signal);
    return xOutputOutcome::ToEnvironment;
}

// The next symbol once a signal is queued. The first ready instance of a
// plain process (no services, no procedure frames, its own process's
// transition function) with a restart address starts there, so the kernel
// sets it itself; every other case is the step position's (ComputeNextSymbol).
void nextSymbolAfterQueued() {
    const ProcessInstance* const first = xFirstReady();
    if (first != nullptr && first->RestartAddress != 0 && first->ActiveSrv == nullptr &&
        first->ProcedureStack == nullptr && first->RestartPAD == first->Node->PAD) {
        CurrentSymbol = {first->Node, first->RestartAddress, nullptr};
        return;
    }
    xEvents.ComputeNextSymbol();
}

// A signal that the receiver neither takes nor keeps: a timer leaves its
// slot, and the record is released unless the caller keeps it.
xOutputOutcome discard(ProcessInstance* receiver, SignalRec* signal, bool keepDiscarded) {
    if (signal->Node->Kind == xTimerEC) xClearTimerSlot(receiver, signal);
    if (!keepDiscarded) xFreeSignal(&signal);
    return xOutputOutcome::Discarded;
}

// A signal the receiver saves: a discarded one that a process sends itself
// is kept all the same.
bool kept(int action, const SignalRec* signal, const ProcessInstance* receiver) {
    return action == xActionSave || (signal->Node->Kind == xSignalEC && xPIdEqual(signal->Sender, receiver->Self) != 0);
}

bool selects(int action) { return action == xActionInput || action == xActionPriority; }

xOutputOutcome deliverLocally(SignalRec* signal, const LocalPIdRec* rec, int depth, bool keepDiscarded) {
    ProcessInstance* receiver = rec != nullptr ? rec->Instance : nullptr;
    if (xIsStartupSignal(signal)) signal->Sender = NullPId;
    if (receiver == nullptr || receiver->Self.Local != signal->Receiver.Local) return refuse(signal, 3, depth);

    int action = xActionSave;
    if (receiver->Signal == nullptr && !knownPlainClassification(signal->Node, receiver, action)) {
        action = xClassifyInput(signal->Node, receiver, 0);
    }
    if (selects(action)) {
        queueSelected(receiver, signal);
        mscOutput(signal, depth);
        if (traceOn()) xEvents.TraceOutput(signal);
        nextSymbolAfterQueued();
        return xOutputOutcome::Queued;
    }
    if (kept(action, signal, receiver)) {
        appendToPort(receiver, signal);
        mscOutput(signal, depth);
        if (traceOn()) xEvents.TraceOutput(signal);
        return xOutputOutcome::Saved;
    }
    if (mscOn()) {
        xEvents.MscOutput(signal, PathFound, PathBuffer, depth);
        xEvents.MscInputLost(signal);
    }
    if (traceOn()) {
        xEvents.TraceOutput(signal);
        xEvents.TraceImmediateNull(signal);
    }
    return discard(receiver, signal, keepDiscarded);
}

// What an unobserved output finds out about its signal, sender and receiver:
// the receiver's instance (the environment's for an output to it), the
// channel to the environment, and the decision of the receiver's state for
// the signal in the last state that decided it. The entries hold while the
// symbol table, the PId table and the environment's PId stay the same, and
// while the sender sends from its process, not from a service, as the path
// starts at the sender's unit. Each slot keeps one output; the next that maps
// to the slot takes it over.
struct KnownOutput {
    const SignalNode* Node;
    PId Receiver;
    PId Sender;
    const ProcessInstance* SenderInstance;
    ProcessInstance* Target;  // the receiver's instance, or the environment's
    SymbolNode* Channel;
    bool ToEnvironment;
    i32 DecidedState;  // the receiver's state that Decision is of; kNoState for none
    StateDecision Decision;
};

constexpr i32 kNoState = std::numeric_limits<i32>::min();

class KnownOutputs {
public:
    KnownOutput* recall(const SignalRec& signal) {
        if (((tablesVersion_ ^ xTablesVersion()) | (envWord_ ^ word(EnvPId))) != 0) {
            forget();
            return nullptr;
        }
        KnownOutput& slot = slots_[slotIndex(signal.Node)];
        if (slot.Node != signal.Node || !samePIds(slot, signal)) return nullptr;
        if (slot.SenderInstance != nullptr && slot.SenderInstance->ActiveSrv != nullptr) return nullptr;
        return &slot;
    }

    KnownOutput& keep(const KnownOutput& found) { return slots_[slotIndex(found.Node)] = found; }

private:
    static constexpr std::uintptr_t kSlots = 64;

    // Receiver and sender compared as two words.
    static bool samePIds(const KnownOutput& slot, const SignalRec& signal) {
        return (word(slot.Receiver) ^ word(signal.Receiver)) == 0 && (word(slot.Sender) ^ word(signal.Sender)) == 0;
    }

    static std::uint64_t word(const PId& pid) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &pid, sizeof bits);
        return bits;
    }

    static std::uintptr_t slotIndex(const SignalNode* node) {
        return static_cast<std::uintptr_t>((reinterpret_cast<std::uintptr_t>(node) * 0x9E3779B97F4A7C15ull) >> 58);
    }

    void forget() {
        slots_ = {};
        tablesVersion_ = xTablesVersion();
        envWord_ = word(EnvPId);
    }

    std::array<KnownOutput, kSlots> slots_{};
    std::uint64_t tablesVersion_ = 0;  // xTablesVersion
    std::uint64_t envWord_ = 0;        // the environment's PId
};

KnownOutputs knownOutputs;

// The receiver and path of an unobserved output found out and kept, for a
// signal or timer to a live instance or to the environment along a path found
// before; NULL, having changed nothing, where the full way must decide.
[[gnu::noinline]] KnownOutput* findOutput(const SignalRec& signal) {
    const u32 kind = signal.Node->Kind;
    if (kind != xSignalEC && kind != xTimerEC) return nullptr;
    const PId receiver = signal.Receiver;
    if (xPIdIsNull(receiver) || xPIdEqual(receiver, NotDefinedPId)) return nullptr;
    const bool toEnvironment = isEnvironment(receiver);
    ProcessInstance* const target = xPIdInstance(toEnvironment ? EnvPId : receiver);
    if (target == nullptr) return nullptr;
    const LocalPIdRec* const senderRec = xLocalRec(signal.Sender);
    const ProcessInstance* const senderInstance = senderRec != nullptr ? senderRec->Instance : nullptr;
    if (senderInstance != nullptr && senderInstance->ActiveSrv != nullptr) return nullptr;
    KnownOutput found{signal.Node, receiver, signal.Sender, senderInstance, target, nullptr, toEnvironment,
                      kNoState,    {}};
    if (kind == xSignalEC) {
        SymbolNode* const to = toEnvironment ? EnvNode : target->Node;
        SymbolNode* const from = senderUnitOf(signal.Sender);
        int depth = -1;
        if (!needsNoPath(signal.Node, from, to) && !foundPaths.recallEnd(signal.Node, from, to, depth, found.Channel)) {
            return nullptr;
        }
    }
    return &knownOutputs.keep(found);
}

bool isPlain(const ProcessInstance* instance) {
    return instance->ActiveSrv == nullptr && instance->ProcedureStack == nullptr &&
           instance->pREPLY_Waited_For == nullptr;
}

// The classification of a signal by a plain receiver in a state of its own,
// kept in the output's entry for that state; the full classification for
// every other receiver and state.
[[gnu::noinline]] int classifyAndKeep(KnownOutput& known, SignalNode* node, ProcessInstance* receiver) {
    const int action = xClassifyInput(node, receiver, 0);
    StateNode** const states = receiver->Node->StateArray;
    if (!isPlain(receiver) || receiver->State <= 0 || states == nullptr) return action;
    if (const StateDecision* decision = foundDecisions.recall(states[receiver->State], node, 0); decision != nullptr) {
        known.DecidedState = receiver->State;
        known.Decision = *decision;
    }
    return action;
}

inline int classifyKnown(KnownOutput& known, SignalNode* node, ProcessInstance* receiver) {
    if (receiver->State != known.DecidedState || !isPlain(receiver)) return classifyAndKeep(known, node, receiver);
    const StateDecision& decision = known.Decision;
    if (decision.SetsRestart) {
        receiver->RestartPAD = decision.Fn;
        receiver->RestartAddress = decision.Restart;
    }
    return decision.Action;
}

// An output that nothing observes (no trace, MSC log, signal log, output
// breakpoint or tool-bus link), to a named receiver without VIA, along a path
// found before: the delivery of the full way without its events. With
// nextSymbol clear, the next symbol of a queued signal is left to the
// statement that follows. False, having changed nothing, for every other
// output.
[[gnu::always_inline]] inline bool unobservedOutput(SignalRec* signal, bool keepDiscarded, bool nextSymbol,
                                                    xOutputOutcome& outcome) {
    KnownOutput* known = knownOutputs.recall(*signal);
    if (known == nullptr && (known = findOutput(*signal)) == nullptr) return false;
    PathFound = 1;
    if (known->ToEnvironment) {
        if (xEvents.EnvOutput(&signal, known->Channel) == 0) appendToEnvironment(known->Target, signal);
        outcome = xOutputOutcome::ToEnvironment;
        return true;
    }
    ProcessInstance* const receiver = known->Target;
    const int action = receiver->Signal == nullptr ? classifyKnown(*known, signal->Node, receiver) : xActionSave;
    if (selects(action)) {
        queueSelected(receiver, signal);
        if (nextSymbol) nextSymbolAfterQueued();
        outcome = xOutputOutcome::Queued;
    } else if (kept(action, signal, receiver)) {
        appendToPort(receiver, signal);
        outcome = xOutputOutcome::Saved;
    } else {
        outcome = discard(receiver, signal, keepDiscarded);
    }
    return true;
}

// The full way of an output: the receiver resolved or checked, every event
// sent, every refusal reported.
[[gnu::noinline]] xOutputOutcome fullOutput(SignalRec* signal, SymbolNode* const* via, bool keepDiscarded) {
    int depth = -1;
    if (xPIdIsNull(signal->Receiver)) {
        PathFound = -100;
        xOutputWarning(4, signal, PathFound);
        mscOutput(signal, depth);
        xFreeSignal(&signal);
        return xOutputOutcome::Refused;
    }
    const bool resolve = xPIdEqual(signal->Receiver, NotDefinedPId) != 0;
    if (resolve) {
        signal->Receiver = xResolveReceiver(signal->Node, signal->Sender, via, &PathFound, PathBuffer, &depth);
    }
    // The receiver is looked up once, for the path check and the delivery.
    const bool toEnvironment = isEnvironment(signal->Receiver);
    const LocalPIdRec* const receiverRec = toEnvironment ? nullptr : xLocalRec(signal->Receiver);
    if (!resolve) checkPath(signal, via, receiverRec, toEnvironment, depth);
    if (traceOn()) xEvents.LogSignal(signal, PathFound, PathBuffer, depth);
    if (PathFound <= 0) return refuse(signal, 1, depth);
    if (toEnvironment) return deliverToEnvironment(signal, depth, channelOf(depth));
    return deliverLocally(signal, receiverRec, depth, keepDiscarded);
}

bool unobserved(SymbolNode* const* via) { return (TraceObserved | MonitorSend) == 0 && via == nullptr; }

}  // namespace

xOutputOutcome xOutputSignalOutcome(SignalRec* signal, SymbolNode* const* via, bool keepDiscarded) {
    xOutputOutcome outcome{};
    if (unobserved(via) && unobservedOutput(signal, keepDiscarded, true, outcome)) return outcome;
    return fullOutput(signal, via, keepDiscarded);
}

void xOutputSignal(SignalRec* signal, SymbolNode* const* via) {
    xOutputOutcome outcome{};
    const bool nextSymbol = (RunWatch.Armed | ErrorStop) != 0;
    if (unobserved(via) && unobservedOutput(signal, false, nextSymbol, outcome)) return;
    fullOutput(signal, via, false);
}
