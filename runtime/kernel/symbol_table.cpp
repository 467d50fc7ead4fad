// The symbol table: the kernel's own nodes, registration of descriptor nodes,
// the scope searches, the environment's list of paths and the display names of
// the entity kinds.
#include <cstring>
#include <iterator>

#include "runtime/kernel/kernel.h"

namespace {

// List heads of the kernel's process and signal nodes.
ProcessInstance* envLiveList = nullptr;
ProcessInstance* envFreeList = nullptr;
SignalRec* envStartupFreeList = nullptr;

constexpr SystemNode makeRoot() {
    SystemNode n{};
    n.Kind = xSystemEC;
    n.Name = "SymbolTableRoot";
    n.TraceLevel = n.GRTraceLevel = n.MscTraceLevel = -1;
    return n;
}

// A kernel process node: one instance, a bare instance header, priority 100,
// no transitions, every trace level unset.
constexpr ProcessNode makeKernelProcess(const char* name, SymbolNode* parent) {
    ProcessNode n{};
    n.Kind = xProcessEC;
    n.Parent = parent;
    n.Name = name;
    n.MaxInstances = 1;
    n.InitialInstances = 1;
    n.InstanceSize = xInstanceHeaderSize;
    n.Priority = 100;
    n.TraceLevel = n.GRTraceLevel = n.MscTraceLevel = -1;
    // With -1 as the highest symbol number no symbol is in range, so clearCounters and
    // xSetOwnSymbol touch no counters for these nodes.
    n.MaxSymbolNo = -1;
    n.GRReference = "";
    return n;
}

// The start state has number 0, which is also its index here.
StateNode* envStates[] = {&xStartStateNode};

constexpr ProcessNode makeEnv() {
    ProcessNode n = makeKernelProcess("env", &xSymbolTableRoot);
    n.StateArray = envStates;
    n.ActiveListHead = &envLiveList;
    n.FreeListHead = &envFreeList;
    return n;
}

constexpr StateNode makeState(const char* name, i32 number) {
    StateNode n{};
    n.Kind = xStateEC;
    n.Name = name;
    n.StateNumber = number;
    n.GRReference = "";
    return n;
}

// The record is a bare signal header, so signals of these nodes carry no parameters. A null parent
// keeps a node out of every child list, as appendChild then does nothing.
constexpr SignalNode makeSignal(u32 kind, const char* name, SymbolNode* parent, SignalRec** freeList) {
    SignalNode n{};
    n.Kind = kind;
    n.Parent = parent;
    n.Name = name;
    n.RecordSize = xSignalHeaderSize;
    n.FreeListHead = freeList;
    n.GRReference = "";
    return n;
}

}  // namespace

// constinit makes the compiler fill these nodes before any dynamic initialisation runs. They may
// therefore point to each other whatever their order here, and start-up code can use them at once.
constinit SystemNode xSymbolTableRoot = makeRoot();
constinit ProcessNode xEnvProcessNode = makeEnv();
constinit SignalNode xEnvStartupSignal = makeSignal(xStartUpSignalEC, "-", &xSymbolTableRoot, &envStartupFreeList);
constinit StateNode xStartStateNode = makeState("start state", 0);
constinit StateNode xRpcWaitStateNode = makeState("pWAIT_rpc", -3);
constinit StateNode xDecisionErrorStateNode = makeState("decision error state", -2);
constinit SignalNode xContSignalNode = makeSignal(xSignalEC, "cont signal", nullptr, nullptr);
constinit SignalNode xNoneSignalNode = makeSignal(xSignalEC, "NONE", nullptr, nullptr);
constinit ProcessNode xNullProcessNode = makeKernelProcess("null", nullptr);

// ---------------------------------------------------------------------------
// Display names of the entity kinds.
const char* xEntityKindName(u32 kind) {
    // Indexed directly by the entity kind code, so the order must follow the codes and a new kind
    // needs its name at the same position. Two kinds share the name "Type". A code past the end
    // gives "".
    static const char* const names[] = {
        "Remote variable",
        "Remote procedure",
        "Signalroute",
        "State",
        "Timer",
        "Formal parameter",
        "Literal",
        "Variable",
        "Substructure",
        "Package",
        "Procedure",
        "Operator",
        "Process",
        "Process type",
        "Gate",
        "Signal",
        "Signal parameter",
        "Startup signal",
        "RPC signal",
        "Type",
        "Type",
        "System",
        "System type",
        "Block",
        "Block type",
        "Channel",
        "Service",
        "Service type",
        "Compound stmt",
        "Synthesized variable",
    };
    return kind < std::size(names) ? names[kind] : "";
}

// ---------------------------------------------------------------------------
// Registration.
namespace {

// The last index is inclusive: 4 clears the five counters 0 to 4, and -1 clears none.
void clearCounters(u32* counters, i32 last) {
    if (counters != nullptr && last >= 0) std::memset(counters, 0, (static_cast<size_t>(last) + 1) * sizeof(u32));
}

// Number of input columns of a state's owner (procedure, process or service).
i32 inputCountOf(const SymbolNode* owner) {
    // A missing owner and a kind without input signals both give -1, which makes clearCounters
    // leave the state's counters alone.
    if (owner == nullptr) return -1;
    switch (owner->Kind) {
        case xProcedureEC:
        case xOperatorEC: return static_cast<const ProcedureNode*>(owner)->NumberOfInputSignals;
        case xProcessEC:
        case xProcessTypeEC: return static_cast<const ProcessNode*>(owner)->NumberOfInputSignals;
        case xServiceEC:
        case xServiceTypeEC: return static_cast<const ServiceNode*>(owner)->NumberOfInputSignals;
        default: return -1;
    }
}

// Walks to the end of the sibling list, so children stand in the order of their registration. A
// node without a parent is not linked anywhere.
void appendChild(SymbolNode* node) {
    SymbolNode* parent = node->Parent;
    if (parent == nullptr) return;
    if (parent->FirstChild == nullptr) {
        parent->FirstChild = node;
        return;
    }
    SymbolNode* last = parent->FirstChild;
    while (last->NextSibling != nullptr) last = last->NextSibling;
    last->NextSibling = node;
}

void clearNodeCounters(SymbolNode* node) {
    switch (node->Kind) {
        case xStateEC: {
            auto* state = static_cast<StateNode*>(node);
            // The number of input signals is passed as the last index: with 3 signals the counters
            // 0 to 3 are cleared, so the array needs one entry more than the number of signals.
            clearCounters(state->InputCounters, inputCountOf(node->Parent));
            break;
        }
        case xProcedureEC:
        case xOperatorEC: {
            auto* procedure = static_cast<ProcedureNode*>(node);
            clearCounters(procedure->SymbolCounters, procedure->MaxSymbolNo);
            break;
        }
        case xProcessEC:
        case xProcessTypeEC: {
            auto* process = static_cast<ProcessNode*>(node);
            // A process type is cleared in every case, a process only if it has no supertype.
            // Services follow the same rule below.
            if (node->Kind == xProcessTypeEC || process->SuperType == nullptr) {
                clearCounters(process->SymbolCounters, process->MaxSymbolNo);
                process->StartCounter = 0;
                process->MaxInputPortLength = 0;
            }
            break;
        }
        case xServiceEC:
        case xServiceTypeEC: {
            auto* service = static_cast<ServiceNode*>(node);
            if (node->Kind == xServiceTypeEC || service->SuperType == nullptr) {
                clearCounters(service->SymbolCounters, service->MaxSymbolNo);
                service->StartCounter = 0;
            }
            break;
        }
        default: break;
    }
}

}  // namespace

// Symbols goes up with every registered node and every added environment path, so that results
// remembered from an earlier state of the table can be recognised as outdated.
xTableChangeCounts xTableChanges;

// Parents have to be registered before their children: the child link is cleared here, so
// registering a parent later would drop the children already appended to it. The node's own links
// are cleared before it is appended, as it becomes the end of the sibling list.
void xAddSymbolNode(SymbolNode* node) {
    ++xTableChanges.Symbols;
    node->FirstChild = nullptr;
    node->NextSibling = nullptr;
    appendChild(node);
    clearNodeCounters(node);
    if (node->Kind == xProcessEC) static_cast<ProcessNode*>(node)->NextInstanceNo = 1;
}

// ---------------------------------------------------------------------------
// Scopes and inheritance.
SymbolNode* xSuperTypeOf(SymbolNode* node) {
    // Each family of kinds keeps SuperType in its own node type, so Kind decides the cast. Any
    // other kind gives NULL, which ends a walk along the supertypes.
    switch (node->Kind) {
        case xSystemEC:
        case xSystemTypeEC: return static_cast<SystemNode*>(node)->SuperType;
        case xBlockEC:
        case xBlockTypeEC: return static_cast<BlockNode*>(node)->SuperType;
        case xProcessEC:
        case xProcessTypeEC: return static_cast<ProcessNode*>(node)->SuperType;
        case xServiceEC:
        case xServiceTypeEC: return static_cast<ServiceNode*>(node)->SuperType;
        case xProcedureEC:
        case xOperatorEC: return static_cast<ProcedureNode*>(node)->SuperType;
        default: return nullptr;
    }
}

namespace {

// Kinds whose node has at least two pointer words after the head.
bool hasTwoPointerWords(const SymbolNode* node) {
    // Guards the raw access through kindWord. A kind may be added only if its node type really
    // starts with two pointer words after the SymbolNode part.
    switch (node->Kind) {
        case xSystemEC:
        case xSystemTypeEC:
        case xBlockEC:
        case xBlockTypeEC:
        case xProcedureEC:
        case xOperatorEC:
        case xProcessEC:
        case xProcessTypeEC:
        case xServiceEC:
        case xServiceTypeEC:
        case xSignalrouteEC:
        case xChannelEC:
        case xGateEC: return true;
        default: return false;
    }
}

// The address of the node's first (0) or second (1) kind-specific word.
void* kindWord(SymbolNode* node, int index) {
    return reinterpret_cast<unsigned char*>(node) + sizeof(SymbolNode) + static_cast<size_t>(index) * sizeof(void*);
}

// The owner's word is the head of a linked list and new records go to the front: if the head is A,
// pushing B stores A in B's first word and B in the head. The old head must be read before it is
// overwritten. The owner is returned even if nothing was pushed.
SymbolNode* pushRecord(void* record, SymbolNode* owner, int wordIndex) {
    if (record == nullptr || owner == nullptr || !hasTwoPointerWords(owner)) return owner;
    void* word = kindWord(owner, wordIndex);
    void* head = nullptr;
    std::memcpy(&head, word, sizeof head);
    std::memcpy(record, &head, sizeof head);  // the record's first word links the list
    std::memcpy(word, &record, sizeof record);
    return owner;
}

}  // namespace

// Searches outwards from the node and, at each scope, along its supertypes. The result is the
// enclosing scope, not the matching type: for a process P with supertype T, target T gives P. The
// innermost match wins; without one the result is NULL.
SymbolNode* xFindDefiningScope(SymbolNode* node, SymbolNode* target) {
    for (SymbolNode* scope = node; scope != nullptr; scope = scope->Parent) {
        for (SymbolNode* s = scope; s != nullptr; s = xSuperTypeOf(s)) {
            if (s == target) return scope;
        }
    }
    return nullptr;
}

// Finds the scope that is or inherits from the target and reads an entry of that scope's table.
// Only a negative index is refused, so the caller must keep the index within the table.
void* xVirtualEntry(SymbolNode* node, SymbolNode* target, int index) {
    SymbolNode* scope = xFindDefiningScope(node, target);
    if (scope == nullptr || index < 0 || !hasTwoPointerWords(scope)) return nullptr;
    void** table = nullptr;
    // A system keeps the table pointer in its first word, the other kinds admitted here in their
    // second.
    std::memcpy(&table, kindWord(scope, scope->Kind == xSystemEC ? 0 : 1), sizeof table);
    return table != nullptr ? table[index] : nullptr;
}

SymbolNode* xPushRecordOnSecondWord(void* record, SymbolNode* owner) { return pushRecord(record, owner, 1); }
SymbolNode* xPushRecordOnFirstWord(void* record, SymbolNode* owner) { return pushRecord(record, owner, 0); }

// ---------------------------------------------------------------------------
// The environment's paths into the system. The first growth copies the
// generated static array, which is never freed; later growths free the array
// of the previous growth.
namespace {
constexpr int kEnvPathRoom = 20;
// The room that the next growth adds, not the size of the present array.
int envPathCapacity = kEnvPathRoom;
// Zero at the start, so the first added path moves the list out of the static array.
int envPathFree = 0;
}  // namespace

// Appends to the NULL-terminated list and returns the new path's index. The array may move, so a
// pointer to it taken earlier must not be kept across a call.
int xAddEnvPath(SymbolNode* pathNode) {
    ++xTableChanges.Symbols;
    SymbolNode** paths = xEnvProcessNode.OutPaths;
    size_t count = 0;
    while (paths != nullptr && paths[count] != nullptr) ++count;
    if (envPathFree == 0) {
        // Room for the present paths, the new ones and the terminating NULL: 3 static paths give 3
        // + 20 + 1 = 24 entries, and the growth after that 23 + 40 + 1 = 64.
        const size_t entries = count + static_cast<size_t>(envPathCapacity) + 1;
        auto** grown = static_cast<SymbolNode**>(xAlloc(entries * sizeof(SymbolNode*)));
        if (count > 0) std::memcpy(grown, paths, count * sizeof(SymbolNode*));
        // Must be tested before the capacity is doubled: at the first growth it still equals
        // kEnvPathRoom, which keeps the static array from being freed. The copy above has to be
        // done by then.
        if (envPathCapacity > kEnvPathRoom) xFree(&paths);
        xEnvProcessNode.OutPaths = grown;
        paths = grown;
        envPathFree = envPathCapacity;
        envPathCapacity *= 2;
    }
    // Overwrites the terminator; the entry behind it is already NULL, as xAlloc returns cleared
    // memory.
    paths[count] = pathNode;
    --envPathFree;
    return static_cast<int>(count);
}
