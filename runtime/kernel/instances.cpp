// Process identifiers and the records of process, service and procedure
// instances.
//
// A PId's Local word is a handle into a table of LocalPIdRec records that only
// grows: handle h names entry h - 1, handle 0 names nothing. Records live as
// long as the program, so a PId of a stopped instance still finds its record,
// sees that the record is no longer its instance's Self, and is stale. A record
// released by a restore is marked dead and its handle is never resolved again.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "runtime/kernel/kernel.h"
#include "runtime/kernel/kernel_events.h"

namespace {

// The entry of a handle, NULL for handle 0 and handles never given out.
xPIdEntry* pidEntry(u32 handle) {
    // A dead entry is returned like a live one, so a caller that must not resolve a released
    // handle has to test Dead itself.
    return handle == 0 || handle > xPIdTable.size() ? nullptr : xPIdTable[handle - 1].get();
}

// The table's size after the append is the new handle: the first record sits at entry 0 and gets
// handle 1. The record names the instance at once, but it resolves only when the caller stores the
// handle in the instance's Self.
u32 newLocalRec(ProcessInstance* instance) {
    xPIdTable.push_back(std::make_unique<xPIdEntry>(xPIdEntry{{instance, 0, 0}, false}));
    return static_cast<u32>(xPIdTable.size());
}

bool isLocal(PId p) { return xIsLocalPId(p); }

}  // namespace

std::vector<std::unique_ptr<xPIdEntry>> xPIdTable;

// ---------------------------------------------------------------------------
// PIds.

const LocalPIdRec* xNamingRec(PId p) {
    // Goes through pidEntry rather than xLocalRec, because xLocalRec hides dead records and their
    // names are still wanted here.
    const xPIdEntry* const entry = pidEntry(p.Local);
    return entry != nullptr && isLocal(p) ? &entry->Rec : nullptr;
}

int xPIdIsStale(PId p) {
    if (!isLocal(p) || p.Local == 0) return 0;
    // A dead record or a handle beyond the table also gives no instance, so such a local PId
    // counts as stale too.
    return xPIdInstance(p) == nullptr ? 1 : 0;
}

void xReleaseLocalRec(PId p) {
    // A record that is already dead gives NULL here, so a second release changes neither the table
    // nor the count.
    if (xLocalRec(p) == nullptr) return;
    pidEntry(p.Local)->Dead = true;
    ++xTableChanges.PIds;
}

// ---------------------------------------------------------------------------
// Process instances.
namespace {

ProcessInstance* takeFreeInstance(ProcessNode* node) {
    ProcessInstance** freeList = node->FreeListHead;
    if (freeList == nullptr || *freeList == nullptr) return nullptr;
    // Free instances are chained through NextAlive, the same field that links the live list, so an
    // instance can be in only one of the two.
    ProcessInstance* instance = *freeList;
    *freeList = instance->NextAlive;
    return instance;
}

void removeFromLiveList(ProcessInstance* instance) {
    // Walks the addresses of the links instead of the instances, so the first entry is removed the
    // same way as a later one.
    ProcessInstance** link = instance->Node->ActiveListHead;
    while (link != nullptr && *link != nullptr) {
        if (*link == instance) {
            *link = instance->NextAlive;
            instance->NextAlive = nullptr;
            return;
        }
        link = &(*link)->NextAlive;
    }
}

// The release function of a process or service node: its own, else its super type's.
template <typename UnitNode>
xFreeVarsFn freeVarsOf(const UnitNode* node) {
    if (node->FreeVarsFn != nullptr || node->SuperType == nullptr) return node->FreeVarsFn;
    return node->SuperType->FreeVarsFn;
}

}  // namespace

// Takes a record from the node's free list or allocates one, gives it a handle, and enters it at
// the front of the live list. The PId returned resolves from the moment Self and the record agree.
PId xNewProcessInstance(ProcessNode* node, PId parent) {
    ++xTableChanges.PIds;
    // At least a full header is needed, as the fields set below lie in it. The free list belongs
    // to the node, so a reused record already has this size.
    const size_t size = std::max<size_t>(node->InstanceSize, xInstanceHeaderSize);
    ProcessInstance* instance = takeFreeInstance(node);
    u32 handle = 0;
    if (instance != nullptr) {
        handle = instance->Self.Local;  // the fresh record its release left
        std::memset(static_cast<void*>(instance), 0, size);
        // The handle had to be read before the memset cleared Self. If a restore has since marked
        // its record dead, that handle would never resolve, so a new one is taken.
        if (const xPIdEntry* entry = pidEntry(handle); entry == nullptr || entry->Dead) handle = newLocalRec(instance);
    } else {
        instance = static_cast<ProcessInstance*>(xAlloc(size));
        handle = newLocalRec(instance);
    }
    // The reference stays good even if the table grows, since each entry has its own allocation.
    LocalPIdRec& rec = pidEntry(handle)->Rec;
    instance->Self = {xOwnProcessNumber(), handle};
    rec.Instance = instance;
    instance->Node = node;
    xEmptyList(&instance->InputPort);
    rec.InstanceNo = static_cast<u32>(node->NextInstanceNo++);
    instance->State = 0;
    instance->RestartPAD = node->SuperType != nullptr ? node->SuperType->PAD : node->PAD;
    instance->Offspring = NullPId;
    instance->Parent = parent;
    // A null or stale parent has no live instance and so gets no Offspring, though the new
    // instance still keeps the PId in Parent.
    if (ProcessInstance* creator = xPIdInstance(parent); creator != nullptr) creator->Offspring = instance->Self;
    instance->Sender = NullPId;
    instance->TraceLevel = instance->GRTraceLevel = instance->MscTraceLevel = -1;
    if (node->ActiveListHead != nullptr) {
        instance->NextAlive = *node->ActiveListHead;
        *node->ActiveListHead = instance;
    }
    return instance->Self;
}

// Retires the instance without freeing its memory. With Self.Local 5 and nine records in the
// table, the new record gets handle 10: entry 5 still points to this instance, but Self now says
// 10, so xPIdInstance returns NULL for the old PId. A PId with no live instance is ignored.
void xDisposeProcessInstance(PId* self) {
    ProcessInstance* instance = xPIdInstance(*self);
    if (instance == nullptr) return;
    ++xTableChanges.PIds;
    ProcessNode* node = instance->Node;
    // Must come before the free list insertion, which overwrites NextAlive and would cut off the
    // rest of the live list.
    removeFromLiveList(instance);
    if (node->FreeListHead != nullptr) {
        instance->NextAlive = *node->FreeListHead;
        *node->FreeListHead = instance;
    }
    if (xFreeVarsFn freeVars = freeVarsOf(node); freeVars != nullptr) freeVars(instance);
    // A fresh record makes every PId handed out so far stale.
    instance->Self.Local = newLocalRec(instance);
}

// ---------------------------------------------------------------------------
// Service instances.
ServiceInstance* xNewServiceInstance(ServiceNode* node, ProcessInstance* instance) {
    const size_t size = std::max<size_t>(node->InstanceSize, xServiceHeaderSize);
    ServiceInstance* service = nullptr;
    if (node->FreeListHead != nullptr && *node->FreeListHead != nullptr) {
        service = *node->FreeListHead;
        *node->FreeListHead = service->Next;
        std::memset(static_cast<void*>(service), 0, size);
    } else {
        service = static_cast<ServiceInstance*>(xAlloc(size));
    }
    service->Next = instance->Services;
    instance->Services = service;
    // The newest service becomes the active one, so procedure calls go to its stack from here on.
    instance->ActiveSrv = service;
    service->Instance = instance;
    service->ServiceNode = node;
    service->State = 0;
    service->RestartPAD = node->SuperType != nullptr ? node->SuperType->PAD : node->PAD;
    return service;
}

void xDisposeServiceInstance(ServiceInstance** service) {
    ServiceInstance* srv = *service;
    if (srv == nullptr) return;
    // The service has to leave the instance's list while Next still leads to its neighbour; the
    // free list reuses that field below.
    for (ServiceInstance** link = &srv->Instance->Services; *link != nullptr; link = &(*link)->Next) {
        if (*link == srv) {
            *link = srv->Next;
            break;
        }
    }
    ServiceNode* node = srv->ServiceNode;
    if (node->FreeListHead != nullptr) {
        srv->Next = *node->FreeListHead;
        *node->FreeListHead = srv;
    } else {
        srv->Next = nullptr;
    }
    if (xFreeVarsFn freeVars = freeVarsOf(node); freeVars != nullptr) freeVars(srv);
    *service = nullptr;
}

void xStartServices(ProcessInstance* instance) {
    ServiceNode** services = instance->Node->Services;
    for (; services != nullptr && *services != nullptr; ++services) {
        // The node's list may hold other kinds of node, which get no instance.
        if ((*services)->Kind != xServiceEC) continue;
        xEvents.TraceServiceStart(xNewServiceInstance(*services, instance));
    }
    if (instance->Signal != nullptr) xLinkAfter(&instance->Signal->Link, instance->InputPort.Pre);
    xEvents.ComputeNextSymbol();
}

// ---------------------------------------------------------------------------
// Procedure frames.
namespace {

// Returns the address of the stack top so that callers can push and pop through it. ActiveSrv
// chooses the stack, so a call and its return must see the same active service.
ProcedureInstance** procedureStackOf(ProcessInstance* instance) {
    return instance->ActiveSrv != nullptr ? &instance->ActiveSrv->ProcedureStack : &instance->ProcedureStack;
}

}  // namespace

// The frame is on no stack until xProcedureCall pushes it. Free frames are chained through Caller.
ProcedureInstance* xNewProcedureInstance(ProcedureNode* node) {
    const size_t size = std::max<size_t>(node->FrameSize, xFrameHeaderSize);
    ProcedureInstance* frame = nullptr;
    if (node->FreeListHead != nullptr && *node->FreeListHead != nullptr) {
        frame = *node->FreeListHead;
        *node->FreeListHead = frame->Caller;
        std::memset(static_cast<void*>(frame), 0, size);
    } else {
        frame = static_cast<ProcedureInstance*>(xAlloc(size));
    }
    frame->Node = node;
    frame->State = 0;
    frame->RestartPRD = node->PRD;
    return frame;
}

// Pushes the frame and saves where the level below it resumes: in the calling frame if there is
// one, else in the active service, else in the instance.
void xProcedureCall(ProcedureInstance* frame, ProcessInstance* instance, int staticLevel, i32 restartAddress) {
    xEvents.TraceProcedureStart(frame);
    if (MscSuppress == 0) xEvents.MscProcedureStart(instance, frame);
    ProcedureInstance** stack = procedureStackOf(instance);
    if (ProcedureInstance* caller = *stack; caller != nullptr) {
        frame->Caller = caller;
        if (staticLevel >= 0) {
            ProcedureInstance* father = caller;
            // Level 0 makes the caller itself the static father, level 1 the caller's static
            // father, level 2 the one above that. The walk ends at NULL if the chain is shorter. A
            // negative level leaves StaticFather as it was.
            for (int i = 0; i < staticLevel && father != nullptr; ++i) father = father->StaticFather;
            frame->StaticFather = father;
        }
        caller->RestartAddress = restartAddress;
        caller->CallSymbolNo = CurrentSymbolNo;
    } else {
        frame->Caller = nullptr;
        frame->StaticFather = nullptr;
        if (ServiceInstance* service = instance->ActiveSrv; service != nullptr) {
            service->RestartAddress = restartAddress;
            service->CallSymbolNo = CurrentSymbolNo;
        } else {
            instance->RestartAddress = restartAddress;
            instance->CallSymbolNo = CurrentSymbolNo;
        }
    }
    *stack = frame;
}

// Pops the top frame and returns it, or NULL when no procedure runs. The frame may already be on
// its node's free list, so its contents last only until xNewProcedureInstance takes it again and
// clears it.
ProcedureInstance* xProcedureReturn(ProcessInstance* instance) {
    ProcedureInstance** stack = procedureStackOf(instance);
    ProcedureInstance* frame = *stack;
    if (frame == nullptr) return nullptr;
    *stack = frame->Caller;
    xEvents.TraceProcedureReturn(frame);
    if (MscSuppress == 0) xEvents.MscProcedureReturn(instance, frame);
    ProcedureNode* node = frame->Node;
    if (node->FreeVarsFn != nullptr) node->FreeVarsFn(frame);
    if (node->FreeListHead != nullptr) {
        // Caller now links the free list, so after the return it no longer tells who called the
        // procedure.
        frame->Caller = *node->FreeListHead;
        *node->FreeListHead = frame;
    }
    return frame;
}
