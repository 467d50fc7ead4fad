// Data of other instances (import, view, remote procedure servers, named
// values of a block) and the tracking of dynamically allocated own data.
#pragma once

#include "runtime/kernel/records.h"
#include "runtime/values/type_info.h"

// ---------------------------------------------------------------------------
// Import, view and remote procedures.

// One process (or service) that exports a remote variable.
struct ExporterRec {
    ExporterRec* Next;
    struct ProcessNode* ProcessNode;
    struct ServiceNode* ServiceNode;  // NULL when the process exports it itself
    u32 Offset;                       // of the exported copy in the instance or service instance
};

struct RemoteVariableNode : SymbolNode {  // kind 0
    u32 ValueSize;
    ExporterRec* Exporters;
};

// One process that serves a remote procedure.
struct RpcServerRec {
    RpcServerRec* Next;
    struct ProcessNode* ProcessNode;
};

struct RemoteProcedureNode : SymbolNode {  // kind 1
    RpcServerRec* Servers;
};

// One row of a view table; the table ends with a row whose ProcessNode is NULL.
struct ViewRow {
    struct ProcessNode* ProcessNode;
    struct ServiceNode* ServiceNode;
    u32 Offset;
};

// One row of a block's name table (its ReservedPtr); the table ends with a
// row whose Name is NULL.
struct BlockNameRow {
    const char* Name;
    u32 Value;
};

// The address of the exported value; a zero value after an error report.
void* xImportValue(RemoteVariableNode* remoteVariable, PId pid, int pidGiven, ProcessInstance* importer);
// The address of the revealed value; a zero value of size bytes after an error report.
void* xViewValue(const ViewRow* viewTable, PId pid, int pidGiven, ProcessInstance* viewer, const char* name, u32 size);
// The Self of the instance that serves a call of the remote procedure, or the NULL PId.
PId xFindRpcServer(RemoteProcedureNode* remoteProcedure, ProcessInstance* caller);
// The value of the named row of the name table of the block enclosing the
// instance's process, or 0.
u32 xLookupNamedValue(ProcessInstance* instance, const char* name);
// 1 when both processes lie in the same block instance of the type node.
int xSameBlockInstance(SymbolNode* typeNode, SymbolNode* processA, SymbolNode* processB);
void xImportError(const char* text, PId pid, RemoteVariableNode* remoteVariable);
void xViewError(const char* text, PId pid, const char* name);

// ---------------------------------------------------------------------------
// Own data.

// Sweep marks of an OwnRec.
constexpr u32 xOwnNotVisited = 0;
constexpr u32 xOwnInWalk = 1;
constexpr u32 xOwnDone = 2;
constexpr u32 xOwnInLoop = 3;  // reported as part of a loop; kept for the rest of the run

// One registered Own target.
struct OwnRec {
    void* Object;            // the target
    const TypeInfo* Type;    // the Own sort
    ProcessInstance* Owner;  // NULL while it travels in a signal
    OwnRec* Next;
    u32 Mark;
};

// Every registered target, newest first; NULL when empty.
extern OwnRec* OwnList;

// Registers a target, owned by the running instance.
void xOwnListAdd(void* object, const TypeInfo* ownType);
// Unlinks and frees the object's record.
void RemoveOwnList(void* object);
OwnRec* xFindOwnRecord(const void* object);
bool xIsOwnObject(const void* object);
// Passes ownership of the registered target of the Own value (given by its
// address) and of all own data reachable from it: to nobody while it travels
// in a signal (intoSignal non-zero), else to the running instance.
void xSetOwnership(void* ownValue, int intoSignal);
// Reports a reference that the running instance may not use.
void xCheckRef(const void* pointer);
// 1 when the pointer lies in the data of the running instance (its variables,
// those of its active service and of its procedure frames).
bool xInRunningInstance(const void* pointer);
// The end of the last variable or formal parameter of a process, service or
// procedure node, its super types included.
u32 xDataSize(SymbolNode* node);
// The own-data sweep after every transition step: reports each new loop of
// own data once.
void xOwnSweep();
