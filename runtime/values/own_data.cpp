// Data of other instances (import, view, remote procedure servers, named values
// of a block) and the tracking of dynamically allocated own data.
#include "runtime/values/own_data.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "runtime/kernel/kernel.h"
#include "runtime/kernel/kernel_events.h"
#include "runtime/values/value_detail.h"
#include "runtime/values/value_events.h"
#include "runtime/values/value_writer.h"

using namespace value_detail;

namespace {

// Implements access to data that belongs to other instances, and bookkeeping for dynamically
// allocated own data. Import, view and remote procedure lookup each flatten their own table into a
// candidate list and share one search; import and view then turn the match into an address, or
// report an error and hand back a zero value. Own data is kept in the global OwnList, one record
// per registered target, holding its owner and a sweep mark. Ownership passing and the loop sweep
// both walk values recursively and look each target up in that list. Reference checks use the same
// list first and the variables of the running instance second.
constexpr const char* errorFrame = "\n*************************** ERROR **************************";

// Ends an error report: the context of the running instance and the stop flag.
void endErrorReport() {
    // The context is printed for whatever instance is running now, so a report has to be finished
    // before the running instance changes.
    xPrintTransitionContext(xRunningInstance());
    ErrorStop = 1;
}

// The unit a node is declared in: its parent, or the parent's parent when the
// parent is a substructure.
SymbolNode* declaringUnit(SymbolNode* node) {
    // Only one substructure level is skipped. A process directly in a block gives that block, a
    // block inside a substructure gives the block owning the substructure, and a node without a
    // parent gives NULL.
    SymbolNode* unit = node->Parent;
    if (unit != nullptr && unit->Kind == xBlocksubstEC) unit = unit->Parent;
    return unit;
}

// ---------------------------------------------------------------------------
// The search shared by import, view and remote procedure calls.

struct Candidate {
    // A NULL Service means that Offset counts from the process instance; otherwise it counts from
    // the instance of that service.
    ProcessNode* Process;
    ServiceNode* Service;
    u32 Offset;
};

// The texts of one kind of access, by failure.
struct AccessTexts {
    // The first three texts concern the PId itself and are used before any search, the next two a
    // search without a match, and the last a match whose service instance is gone.
    const char* FromNull;
    const char* FromStopped;
    const char* FromEnvironment;
    const char* NotByThatProcess;
    const char* NotByAnyProcess;
    const char* FromStoppedService;
};

constexpr AccessTexts importTexts = {
    "Attempt to import from NULL",
    "Attempt to import from stopped process instance",
    "Attempt to import from the environment",
    "The specified process does not export this variable",
    "No process exports this variable",
    "Attempt to import from stopped service",
};

constexpr AccessTexts viewTexts = {
    "Attempt to view from NULL",
    "Attempt to view from stopped process instance",
    "Attempt to view from the environment",
    "The specified process does not reveal this variable",
    "No process reveals this variable",
    "Attempt to view from stopped service",
};

// Both fields are set together or both stay NULL, so testing Instance is enough to know whether
// Source may be used.
struct Match {
    ProcessInstance* Instance = nullptr;
    // Points into the vector given to findCandidate, so that vector must outlive the match and
    // must not grow meanwhile.
    const Candidate* Source = nullptr;
};

// The first candidate that serves the accessing instance: with a PId, the one
// of the PId's process; without, one whose process has an instance that the
// accessor reaches (in the same block instance when the unit is a type).
Match findCandidate(const std::vector<Candidate>& candidates, ProcessInstance* pidInstance, SymbolNode* unit,
                    ProcessInstance* accessor) {
    // List order decides: when several candidates would do, the one entered first in the exporter,
    // view or server table wins.
    for (const Candidate& c : candidates) {
        if (pidInstance != nullptr) {
            // With a PId the instance is already fixed, so neither the receiver pick nor the block
            // instance test below is applied.
            if (pidInstance->Node == c.Process) return {pidInstance, &c};
            continue;
        }
        ProcessInstance* instance = xPickReceiverInstance(c.Process, accessor->Self);
        if (instance == nullptr) continue;
        // A type can be instantiated several times, and its candidates then match by node in more
        // than one place. The extra test keeps the accessor from getting a value out of a sibling
        // instance of the type.
        const bool typeUnit = unit != nullptr && (unit->Kind == xBlockTypeEC || unit->Kind == xProcessTypeEC);
        if (typeUnit && !xSameBlockInstance(unit, accessor->Node, c.Process)) continue;
        return {instance, &c};
    }
    return {};
}

// Searches the linked service instances by node. NULL means that the process instance currently
// has no instance of that service, which accessValue reports as a stopped service.
ServiceInstance* serviceOf(ProcessInstance* instance, ServiceNode* node) {
    for (ServiceInstance* s = instance->Services; s != nullptr; s = s->Next) {
        if (s->ServiceNode == node) return s;
    }
    return nullptr;
}

// The zero value given after a failed access.
void* zeroValue(u32 size) {
    // One static buffer serves every small failed access and is cleared again each time, so a
    // value of 4 or 8 bytes costs no allocation, while one of 12 bytes goes to xAlloc. The
    // returned address is shared, and its contents last only until the next small failure.
    static unsigned char fallback[8];
    if (size <= sizeof fallback) {
        std::memset(fallback, 0, sizeof fallback);
        return fallback;
    }
    return xAlloc(size);
}

// The address of the accessed value, or NULL after a report through fail.
void* accessValue(const std::vector<Candidate>& candidates, PId pid, int pidGiven, SymbolNode* unit,
                  ProcessInstance* accessor, const AccessTexts& texts, const std::function<void(const char*)>& fail) {
    // Stays NULL when no PId was given, which is how findCandidate knows that it has to pick an
    // instance itself.
    ProcessInstance* pidInstance = nullptr;
    if (pidGiven) {
        // The PId is tested from the outside in: NULL, then another simulator's number, then a
        // stopped instance. The instance lookup comes last because only a PId with this
        // simulator's number can name an instance here. Each failing test calls fail once and
        // returns NULL, so callers must not report again.
        if (xPIdIsNull(pid)) {
            fail(texts.FromNull);
            return nullptr;
        }
        if (pid.NodeNumber != xOwnProcessNumber()) {
            fail(texts.FromEnvironment);
            return nullptr;
        }
        pidInstance = xPIdInstance(pid);
        if (pidInstance == nullptr) {
            fail(texts.FromStopped);
            return nullptr;
        }
    }
    const Match match = findCandidate(candidates, pidInstance, unit, accessor);
    if (match.Instance == nullptr) {
        fail(pidGiven ? texts.NotByThatProcess : texts.NotByAnyProcess);
        return nullptr;
    }
    // The offset is relative to a different record in each case: the process instance here, the
    // service instance at the end.
    if (match.Source->Service == nullptr) return fieldAt(match.Instance, match.Source->Offset);
    ServiceInstance* service = serviceOf(match.Instance, match.Source->Service);
    if (service == nullptr) {
        fail(texts.FromStoppedService);
        return nullptr;
    }
    return fieldAt(service, match.Source->Offset);
}

// The line naming the other process is left out for a NULL PId, which covers both an access
// without a PId and one through NULL.
void printAccessError(const char* headline, const char* text, const char* label, const char* name,
                      const char* fromLabel, PId pid) {
    xEvents.Print(errorFrame);
    xPrintf("\nError in SDL %s: %s\n%s: %s\n", headline, text, label, name);
    if (!xPIdIsNull(pid)) xPrintf("%s: %s\n", fromLabel, xEvents.PIdText(&pid));
    endErrorReport();
}

}  // namespace

// ---------------------------------------------------------------------------
// Import, view and remote procedures.

void* xImportValue(RemoteVariableNode* remoteVariable, PId pid, int pidGiven, ProcessInstance* importer) {
    // The table is copied into the common candidate form on each call, so changes to the exporter
    // list take effect at the next import.
    std::vector<Candidate> candidates;
    for (ExporterRec* e = remoteVariable->Exporters; e != nullptr; e = e->Next)
        candidates.push_back({e->ProcessNode, e->ServiceNode, e->Offset});
    // Without a given PId the pid argument carries no meaning, so the report gets NullPId instead
    // and omits the process line.
    const PId shown = pidGiven ? pid : NullPId;
    void* value = accessValue(candidates, pid, pidGiven, declaringUnit(remoteVariable), importer, importTexts,
                              [&](const char* text) { xImportError(text, shown, remoteVariable); });
    // The caller gets a readable address even after a failure, since the error report only sets
    // the stop flag and execution returns here.
    return value != nullptr ? value : zeroValue(remoteVariable->ValueSize);
}

void* xViewValue(const ViewRow* viewTable, PId pid, int pidGiven, ProcessInstance* viewer, const char* name, u32 size) {
    std::vector<Candidate> candidates;
    // The table carries no length; a missing end row with a NULL ProcessNode would send this loop
    // past its end.
    for (const ViewRow* row = viewTable; row->ProcessNode != nullptr; ++row)
        candidates.push_back({row->ProcessNode, row->ServiceNode, row->Offset});
    const PId shown = pidGiven ? pid : NullPId;
    // A view is resolved from the unit around the viewer, while an import uses the unit in which
    // the remote variable is declared.
    void* value = accessValue(candidates, pid, pidGiven, declaringUnit(viewer->Node), viewer, viewTexts,
                              [&](const char* text) { xViewError(text, shown, name); });
    return value != nullptr ? value : zeroValue(size);
}

// Servers are matched by process alone, so the service and offset of the candidates are
// placeholders. Finding no server is not reported here; the caller has to test for NullPId.
PId xFindRpcServer(RemoteProcedureNode* remoteProcedure, ProcessInstance* caller) {
    std::vector<Candidate> candidates;
    for (RpcServerRec* s = remoteProcedure->Servers; s != nullptr; s = s->Next)
        candidates.push_back({s->ProcessNode, nullptr, 0});
    const Match match = findCandidate(candidates, nullptr, remoteProcedure->Parent, caller);
    return match.Instance != nullptr ? match.Instance->Self : NullPId;
}

// The result 0 is ambiguous: it stands for no enclosing block, no table, an unknown name, or a row
// whose value is 0. Names are compared exactly and the first equal row wins.
u32 xLookupNamedValue(ProcessInstance* instance, const char* name) {
    SymbolNode* block = declaringUnit(instance->Node);
    if (block == nullptr || (block->Kind != xBlockEC && block->Kind != xBlockTypeEC)) return 0;
    const auto* rows = static_cast<const BlockNameRow*>(static_cast<BlockNode*>(block)->ReservedPtr);
    for (const BlockNameRow* row = rows; row != nullptr && row->Name != nullptr; ++row) {
        if (std::strcmp(row->Name, name) == 0) return row->Value;
    }
    return 0;
}

namespace {

// The nearest enclosing block whose super-type chain holds the type.
SymbolNode* enclosingBlockOfType(SymbolNode* process, SymbolNode* type) {
    // Climbs from the process outwards and returns at the first hit, so with nested blocks of the
    // same type the innermost one counts.
    for (SymbolNode* node = process->Parent; node != nullptr; node = node->Parent) {
        if (node->Kind != xBlockEC) continue;
        for (BlockNode* super = static_cast<BlockNode*>(node)->SuperType; super != nullptr; super = super->SuperType) {
            if (super == type) return node;
        }
    }
    return nullptr;
}

}  // namespace

// For a process type only the very same process node qualifies. For a block type the enclosing
// block nodes are compared: if B1 and B2 both inherit from T, a process in B1 and one in B2 give
// different blocks and the result is 0.
int xSameBlockInstance(SymbolNode* typeNode, SymbolNode* processA, SymbolNode* processB) {
    if (typeNode->Kind == xProcessTypeEC) return processA == processB;
    return enclosingBlockOfType(processA, typeNode) == enclosingBlockOfType(processB, typeNode);
}

void xImportError(const char* text, PId pid, RemoteVariableNode* remoteVariable) {
    printAccessError("Import", text, "Remote variable", remoteVariable->Name, "Importing from process", pid);
}

void xViewError(const char* text, PId pid, const char* name) {
    printAccessError("View", text, "Viewed variable", name, "Viewing from process", pid);
}

// ---------------------------------------------------------------------------
// The own list.

OwnRec* OwnList = nullptr;

// Adds at the head without looking for an existing record, so an object must be registered once
// per allocation. Lookup and removal both stop at the first match, which is the newest record.
void xOwnListAdd(void* object, const TypeInfo* ownType) {
    auto* rec = static_cast<OwnRec*>(xAlloc(sizeof(OwnRec)));
    rec->Object = object;
    rec->Type = ownType;
    rec->Owner = xRunningInstance();
    rec->Mark = xOwnNotVisited;
    rec->Next = OwnList;
    OwnList = rec;
}

void RemoveOwnList(void* object) {
    if (OwnList == nullptr) {
        xEvents.Print("Internal error: OwnList 0 in RemoveOwnList\n");
        return;
    }
    // The loop holds the address of the link rather than the record, so removing the head of the
    // list needs no special case.
    for (OwnRec** link = &OwnList; *link != nullptr; link = &(*link)->Next) {
        OwnRec* rec = *link;
        if (rec->Object != object) continue;
        *link = rec->Next;
        // Only the record is freed; the object itself is left to the caller.
        xFree(&rec);
        return;
    }
    xEvents.Print("Internal error: Object not found in RemoveOwnList\n");
}

// Matches the start address of a target exactly, in a linear search. A pointer into the middle of
// an own object finds no record.
OwnRec* xFindOwnRecord(const void* object) {
    for (OwnRec* rec = OwnList; rec != nullptr; rec = rec->Next) {
        if (rec->Object == object) return rec;
    }
    return nullptr;
}

bool xIsOwnObject(const void* object) { return xFindOwnRecord(object) != nullptr; }

namespace {

// Calls visit for every Own value within the value (the value itself, the
// components of a struct, the elements of an array); visit returns the
// record whose target is to be walked next, or NULL to end that branch.
void walkOwnValues(void* value, const TypeInfo* type, const std::function<OwnRec*(void* target)>& visit) {
    // The switch needs the class of the base type, so that a derived sort is walked like the sort
    // it is based on.
    type = xBaseType(type);
    switch (type->TypeClass) {
        case xTC_Own: {
            void* target = *static_cast<void**>(value);
            if (target == nullptr) return;
            // The walk itself has no protection against loops. It ends only because visit returns
            // NULL for a record it has already met, and each visitor has to keep that rule.
            if (visit(target) != nullptr) walkOwnValues(target, tail<RefTypeInfo>(type).TargetType, visit);
            return;
        }
        case xTC_Struct: {
            const auto& s = tail<StructTypeInfo>(type);
            for (u32 i = 0; i < s.NoOfComponents; ++i) {
                const ComponentInfo& comp = s.Components[i];
                // A bit field has no address of its own and cannot hold a pointer, so it is
                // skipped.
                if (!isBitField(comp)) walkOwnValues(componentAt(value, comp), comp.Type, visit);
            }
            return;
        }
        case xTC_Array:
        case xTC_Carray: {
            const auto& a = tail<ArrayTypeInfo>(type);
            // Elements lie SortSize bytes apart: with a size of 16, element 3 is at offset 48.
            for (u32 i = 0; i < a.Length; ++i)
                walkOwnValues(fieldAt(value, i * a.ElementType->SortSize), a.ElementType, visit);
            return;
        }
        default: return;
    }
}

// Sets the stop flag directly and prints no transition context, as the transition that built the
// loop is already over.
void reportOwnLoop() {
    xEvents.Print("\n*************************** ERROR **************************\n");
    xEvents.Print("During the previous transition a loop of own data has been created.\n");
    xEvents.Print("This memory will be lost.\n");
    xEvents.Print("************************************************************\n");
    ErrorStop = 1;
}

}  // namespace

// Does nothing when the target has no record. Otherwise the walk starts at the Own value itself,
// so the root record changes owner first and the targets below it follow.
void xSetOwnership(void* ownValue, int intoSignal) {
    void* target = *static_cast<void**>(ownValue);
    OwnRec* rec = xFindOwnRecord(target);
    if (rec == nullptr) return;
    ProcessInstance* owner = intoSignal ? nullptr : xRunningInstance();
    // Each record is passed on once, so that a loop of own data ends the walk.
    std::vector<OwnRec*> passed;
    const auto visit = [&](void* object) -> OwnRec* {
        OwnRec* r = xFindOwnRecord(object);
        // An unregistered target ends its branch as well, so nothing behind it changes owner.
        if (r == nullptr || std::find(passed.begin(), passed.end(), r) != passed.end()) return nullptr;
        passed.push_back(r);
        r->Owner = owner;
        return r;
    };
    walkOwnValues(ownValue, rec->Type, visit);
}

void xOwnSweep() {
    for (OwnRec* rec = OwnList; rec != nullptr; rec = rec->Next) {
        // Relies on xOwnInLoop being the highest mark: 0, 1 and 2 are reset, while 3 survives and
        // keeps a loop from being reported at every sweep.
        if (rec->Mark < xOwnInLoop) rec->Mark = xOwnNotVisited;
    }
    const auto visit = [](void* object) -> OwnRec* {
        OwnRec* r = xFindOwnRecord(object);
        if (r == nullptr) return nullptr;
        // Take A and B owning each other, with B first in the list. The walk marks B, then A, and
        // meets B again while it is still in the walk: one report, and B becomes xOwnInLoop. At
        // the next sweep A is walked afresh but stops silently at B.
        if (r->Mark == xOwnNotVisited) {
            r->Mark = xOwnInWalk;
            return r;
        }
        if (r->Mark == xOwnInWalk) {
            reportOwnLoop();
            r->Mark = xOwnInLoop;
        }
        return nullptr;
    };
    for (OwnRec* rec = OwnList; rec != nullptr; rec = rec->Next) {
        if (rec->Mark != xOwnNotVisited) continue;
        // The address of the Object field serves as an Own value, because an Own value is just a
        // pointer to its target; the record's own type then fits it.
        walkOwnValues(&rec->Object, rec->Type, visit);
        // Closes this walk before the next one starts. Without it, a later walk reaching the same
        // records would take them for a loop.
        for (OwnRec* r = OwnList; r != nullptr; r = r->Next) {
            if (r->Mark == xOwnInWalk) r->Mark = xOwnDone;
        }
    }
}

// ---------------------------------------------------------------------------
// References.

namespace {

// Works on integers because ordering pointers into unrelated objects is not defined by the
// language. The test p >= s must come first, since the unsigned difference would wrap for a lower
// address.
bool within(const void* pointer, const void* start, u32 size) {
    const auto p = reinterpret_cast<std::uintptr_t>(pointer);
    const auto s = reinterpret_cast<std::uintptr_t>(start);
    return p >= s && p - s <= size;
}

}  // namespace

// Takes the highest end rather than a sum, so gaps and declaration order do not matter: variables
// at offset 40 with size 4 and offset 48 with size 8 give 56. A variable with neither type
// descriptor nor sort node counts with size 0.
u32 xDataSize(SymbolNode* node) {
    u32 size = 0;
    for (; node != nullptr; node = xSuperTypeOf(node)) {
        for (SymbolNode* child = node->FirstChild; child != nullptr; child = child->NextSibling) {
            if (child->Kind != xVariableEC && child->Kind != xFormalParEC) continue;
            const auto* variable = static_cast<VariableNode*>(child);
            u32 sortSize = 0;
            if (variable->TypeInfo != nullptr) {
                sortSize = variable->TypeInfo->SortSize;
            } else if (variable->SortNode != nullptr) {
                sortSize = static_cast<SortNode*>(variable->SortNode)->SortSize;
            }
            if (variable->Offset + sortSize > size) size = variable->Offset + sortSize;
        }
    }
    return size;
}

bool xInRunningInstance(const void* pointer) {
    ProcessInstance* instance = xRunningInstance();
    if (instance == nullptr || instance->Node == nullptr) return false;
    if (within(pointer, instance, xDataSize(instance->Node))) return true;
    ServiceInstance* service = instance->ActiveSrv;
    if (service != nullptr && within(pointer, service, xDataSize(service->ServiceNode))) return true;
    // An active service has its own procedure stack, so the frames are taken from there instead of
    // from the process instance.
    ProcedureInstance* frame = service != nullptr ? service->ProcedureStack : instance->ProcedureStack;
    for (; frame != nullptr; frame = frame->Caller) {
        if (within(pointer, frame, xDataSize(frame->Node))) return true;
    }
    return false;
}

// A pointer without a record is acceptable only if it lies in the running instance's own
// variables; otherwise it is reported as deallocated. A pointer with a record must belong to the
// running instance.
void xCheckRef(const void* pointer) {
    const OwnRec* rec = xFindOwnRecord(pointer);
    ProcessInstance* running = xRunningInstance();
    if (rec == nullptr) {
        if (xInRunningInstance(pointer)) return;
        xEvents.Print(errorFrame);
        xEvents.Print("\nRef Error : reference to deallocated data\n");
        endErrorReport();
        return;
    }
    if (rec->Owner == running) return;
    xEvents.Print(errorFrame);
    xEvents.Print("\nRef Error : reference to data owned by ");
    // Must be tested before the owner's PId is printed, since data travelling in a signal has no
    // owner to read it from.
    if (rec->Owner == nullptr) {
        xEvents.Print("a signal\n");
    } else {
        xPrintf("%s\n", xEvents.PIdText(&rec->Owner->Self));
    }
    endErrorReport();
}
