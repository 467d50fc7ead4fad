// Tests of own data and of the data of other instances (import, view).
#include "runtime/values/own_data.h"

#include <gtest/gtest.h>

#include <string>

#include "fixture_types.h"
#include "print_capture.h"
#include "runtime/values/predefined.h"

namespace {

// A small world of nodes for the accesses to other instances:
//
//   OwnSystem
//     process Owner (variable Local)
//     block type BT
//     block B1 (instance of BT, name table Max = 10, Min = 1): Importer, Exporter1
//     block B2 (instance of BT): Exporter2
struct OwnerInst {
    // The header must stay the first member. NewInstance casts the ProcessInstance pointer to the
    // whole struct, and the offsets stored in the nodes count from the same address.
    ProcessInstance h;
    i32 Local;
};
struct ExporterInst {
    ProcessInstance h;
    i32 Value;
};

// All nodes have static storage, so each field that BuildWorld leaves alone is zero.
SystemNode ownSystem;
BlockNode blockType, block1, block2;
ProcessNode owner, importer, exporter1, exporter2;
VariableNode ownerLocal;
ProcessInstance *ownerList, *importerList, *exporter1List, *exporter2List;
// The row with the null name closes the table.
const BlockNameRow block1Names[] = {{"Max", 10}, {"Min", 1}, {nullptr, 0}};

void InitNode(SymbolNode& node, u32 kind, const char* name, SymbolNode* parent) {
    node.Kind = kind;
    node.Name = name;
    node.Parent = parent;
}

// The size has to cover the whole instance struct, variables included, not just its header.
// Numbering starts at 1, so the first instance made is the one the reports call Owner:1 or
// Exporter2:1.
void InitProcess(ProcessNode& node, const char* name, SymbolNode* parent, u32 size, ProcessInstance** list) {
    InitNode(node, xProcessEC, name, parent);
    node.InstanceSize = size;
    node.NextInstanceNo = 1;
    node.ActiveListHead = list;
}

// Links the nodes by hand through Parent, from child to parent. Owner is the one node that also
// gets a FirstChild, because xDataSize is asked about its variables.
void BuildWorld() {
    InitNode(ownSystem, xSystemEC, "OwnSystem", nullptr);
    InitNode(blockType, xBlockTypeEC, "BT", &ownSystem);
    InitNode(block1, xBlockEC, "B1", &ownSystem);
    InitNode(block2, xBlockEC, "B2", &ownSystem);
    // Both blocks share the type BT. That lets the tests tell "declared in the block type" from
    // "declared in the system".
    block1.SuperType = block2.SuperType = &blockType;
    block1.ReservedPtr = const_cast<BlockNameRow*>(block1Names);
    InitProcess(owner, "Owner", &ownSystem, sizeof(OwnerInst), &ownerList);
    InitProcess(importer, "Importer", &block1, sizeof(ProcessInstance), &importerList);
    InitProcess(exporter1, "Exporter1", &block1, sizeof(ExporterInst), &exporter1List);
    InitProcess(exporter2, "Exporter2", &block2, sizeof(ExporterInst), &exporter2List);
    InitNode(ownerLocal, xVariableEC, "Local", &owner);
    ownerLocal.TypeInfo = &xTI_Integer;
    ownerLocal.Offset = offsetof(OwnerInst, Local);
    owner.FirstChild = &ownerLocal;
}

// The cast holds only if Inst begins with a ProcessInstance and node.InstanceSize was set to
// sizeof(Inst).
template <typename Inst>
Inst* NewInstance(ProcessNode& node) {
    return reinterpret_cast<Inst*>(xPIdInstance(xNewProcessInstance(&node, NullPId)));
}

// Two Owner instances are made once per suite. Each test starts with a as the running instance and
// must free the own data it makes.
class OwnData : public testing::Test {
protected:
    // Runs once more for Imports, whose own SetUpTestSuite calls it. BuildWorld then sets the
    // numbering back to 1 and a and b are replaced by new instances. PrepareReports comes first
    // because the queues must exist before there are instances.
    static void SetUpTestSuite() {
        PrepareReports();
        BuildWorld();
        a = NewInstance<OwnerInst>(owner);
        b = NewInstance<OwnerInst>(owner);
    }
    void SetUp() override {
        PrepareReports();
        Run(a);
    }
    // Own data left over would turn up in the sweep or the list checks of the next test, so an
    // empty OwnList is demanded here.
    void TearDown() override {
        Stop();
        ErrorStop = 0;
        ASSERT_EQ(OwnList, nullptr) << "a test left own data behind";
    }

    // Makes the instance the running one: the head of the ready queue.
    static void Run(OwnerInst* instance) {
        // The previous instance leaves the queue first. Otherwise two would be linked, or the same
        // one twice when Run repeats its argument.
        Stop();
        xLinkAfter(&instance->h.Link, &xQueues.ReadyQueue->Link);
        running = instance;
    }
    static void Stop() {
        // The null check lets Stop be called when nothing runs, as at the first Run.
        if (running != nullptr) xUnlink(&running->h.Link);
        running = nullptr;
    }
    // Gives the tail of an expected report by printing the real context of the running instance.
    // It must therefore be called while the same instance runs as during the report.
    static std::string Context() {
        PrintCapture capture;
        xPrintTransitionContext(xRunningInstance());
        return capture.Text();
    }
    // The running instance becomes the owner of the new node, so call Run first when the owner
    // matters.
    static FxNode* NewNode(i32 value) {
        FxNode node = {value, nullptr};
        return static_cast<FxNode*>(xNewOwn(&FxNodeOwnTI, &node));
    }
    // The capture begins and ends inside this call. Printed and Context can thus stand in one
    // comparison, although googletest allows one capture of standard output at a time.
    template <typename Action>
    static std::string Printed(Action action) {
        PrintCapture capture;
        action();
        return capture.Text();
    }

    static inline OwnerInst* a = nullptr;
    static inline OwnerInst* b = nullptr;
    static inline OwnerInst* running = nullptr;
};

// ---------------------------------------------------------------------------
// References.

TEST_F(OwnData, ReferenceToAFreedTargetIsReported) {
    FxNode* own = NewNode(1);
    // xFreeValue gets the address of own and may change it, so the target's address is kept apart
    // for the second check.
    const void* const target = own;
    EXPECT_EQ(Printed([&] { xCheckRef(target); }), "");
    xFreeValue(&own, &FxNodeOwnTI);
    EXPECT_EQ(Printed([&] { xCheckRef(target); }),
              kErrorFrame + "\nRef Error : reference to deallocated data\n" + Context());
    EXPECT_EQ(ErrorStop, 1);
}

TEST_F(OwnData, ReferenceIntoTheRunningInstancesVariablesPasses) {
    EXPECT_EQ(xDataSize(&owner), offsetof(OwnerInst, Local) + sizeof(i32));
    EXPECT_EQ(Printed([&] { xCheckRef(&a->Local); }), "");
    // The address just past the last variable still passes: the upper limit, a plus xDataSize, is
    // inclusive.
    EXPECT_EQ(Printed([&] { xCheckRef(reinterpret_cast<char*>(a) + xDataSize(&owner)); }), "");
    EXPECT_EQ(ErrorStop, 0);
    // The same variable of b fails, since b is not running and its storage is no own data either.
    EXPECT_EQ(Printed([&] { xCheckRef(&b->Local); }),
              kErrorFrame + "\nRef Error : reference to deallocated data\n" + Context());
}

TEST_F(OwnData, TargetOfAnotherInstanceIsReportedWithItsOwner) {
    FxNode* own = NewNode(1);
    // The node was made while a ran, so a stays its owner and the report names Owner:1.
    Run(b);
    EXPECT_EQ(Printed([&] { xCheckRef(own); }),
              kErrorFrame + "\nRef Error : reference to data owned by Owner:1\n" + Context());
    xFreeValue(&own, &FxNodeOwnTI);
}

TEST_F(OwnData, TargetPutIntoASignalIsOwnedByTheSignalUntilTakenOver) {
    FxNode* own = NewNode(1);
    own->Next = NewNode(2);
    // With 1 the data passes to a signal. The check below uses own->Next, which shows that the
    // whole chain is passed on, not just its first node.
    xSetOwnership(&own, 1);
    Run(b);
    EXPECT_EQ(Printed([&] { xCheckRef(own->Next); }),
              kErrorFrame + "\nRef Error : reference to data owned by a signal\n" + Context());
    // A set flag can keep later reports from being printed, and the empty text expected below
    // would then prove nothing.
    ErrorStop = 0;
    // With 0 the running instance, now b, takes over both nodes.
    xSetOwnership(&own, 0);
    EXPECT_EQ(Printed([&] {
                  xCheckRef(own);
                  xCheckRef(own->Next);
              }),
              "");
    xFreeValue(&own, &FxNodeOwnTI);
}

// ---------------------------------------------------------------------------
// The sweep.

TEST_F(OwnData, LoopOfTwoOwnsIsReportedOnceByTheSweep) {
    FxNode* first = NewNode(1);
    FxNode* second = NewNode(2);
    first->Next = second;
    EXPECT_EQ(Printed([] { xOwnSweep(); }), "");  // a chain is no loop
    // Closes the loop: first leads to second and second back to first.
    second->Next = first;
    EXPECT_EQ(Printed([] { xOwnSweep(); }),
              "\n*************************** ERROR **************************\n"
              "During the previous transition a loop of own data has been created.\n"
              "This memory will be lost.\n"
              "************************************************************\n");
    EXPECT_EQ(ErrorStop, 1);
    // With the flag clear a second report would be printed, so the empty text shows that a loop
    // once reported is not reported again.
    ErrorStop = 0;
    EXPECT_EQ(Printed([] { xOwnSweep(); }), "");
    EXPECT_EQ(ErrorStop, 0);

    xSetOwnership(&first, 1);  // passing a loop on ends
    // A null owner stands for data held by a signal.
    EXPECT_EQ(xFindOwnRecord(first)->Owner, nullptr);
    EXPECT_EQ(xFindOwnRecord(second)->Owner, nullptr);
    // The loop must be opened before the freeing, which follows Next and would otherwise come back
    // to first.
    second->Next = nullptr;
    xFreeValue(&first, &FxNodeOwnTI);  // frees second through first
}

TEST_F(OwnData, RemovalOfAnUnknownObjectIsAnInternalError) {
    int object = 0;
    EXPECT_EQ(Printed([&] { RemoveOwnList(&object); }), "Internal error: OwnList 0 in RemoveOwnList\n");
    // With one record in the list the search runs and fails, which gives the second message
    // instead of the one for an empty list.
    FxNode* own = NewNode(1);
    EXPECT_EQ(Printed([&] { RemoveOwnList(&object); }), "Internal error: Object not found in RemoveOwnList\n");
    EXPECT_EQ(ErrorStop, 0);
    xFreeValue(&own, &FxNodeOwnTI);
}

// ---------------------------------------------------------------------------
// Import, view and the block's names.

class Imports : public OwnData {
protected:
    // Hides the base version, and googletest calls just this one, so the world has to be built
    // from here. The values 11 and 22 tell the tests which exporter was chosen.
    static void SetUpTestSuite() {
        OwnData::SetUpTestSuite();
        importing = NewInstance<ProcessInstance>(importer);
        e1 = NewInstance<ExporterInst>(exporter1);
        e2 = NewInstance<ExporterInst>(exporter2);
        e1->Value = 11;
        e2->Value = 22;
    }
    static inline ProcessInstance* importing = nullptr;
    static inline ExporterInst* e1 = nullptr;
    static inline ExporterInst* e2 = nullptr;
};

TEST_F(Imports, ImportFromNullIsReportedAndGivesAZeroValue) {
    ExporterRec exporter = {nullptr, &exporter1, nullptr, offsetof(ExporterInst, Value)};
    RemoteVariableNode remote = {};
    InitNode(remote, xRemoteVarEC, "Remote", &ownSystem);
    remote.ValueSize = sizeof(i32);
    remote.Exporters = &exporter;
    void* value = nullptr;
    // The 1 says that a PId is given, which makes NullPId an error. The next test passes 0 and
    // lets the import choose an exporter.
    EXPECT_EQ(
        Printed([&] { value = xImportValue(&remote, NullPId, 1, importing); }),
        kErrorFrame + "\nError in SDL Import: Attempt to import from NULL\nRemote variable: Remote\n" + Context());
    // Even after the error the result points to readable storage, filled with zero.
    EXPECT_EQ(*static_cast<i32*>(value), 0);
    EXPECT_EQ(*static_cast<i32*>(xImportValue(&remote, e1->h.Self, 1, importing)), 11);
}

TEST_F(Imports, ImportDeclaredInABlockTypeFindsOnlyTheImportersBlockInstance) {
    ExporterRec second = {nullptr, &exporter1, nullptr, offsetof(ExporterInst, Value)};
    // Exporter2 stands first in the list, so taking the first entry would give 22. The 11 below
    // comes from the restriction to the importer's block B1.
    ExporterRec first = {&second, &exporter2, nullptr, offsetof(ExporterInst, Value)};
    RemoteVariableNode remote = {};
    InitNode(remote, xRemoteVarEC, "Remote", &blockType);
    remote.ValueSize = sizeof(i32);
    remote.Exporters = &first;
    EXPECT_EQ(*static_cast<i32*>(xImportValue(&remote, NullPId, 0, importing)), 11);
    remote.Parent = &ownSystem;  // declared in the system, the first exporter wins
    EXPECT_EQ(*static_cast<i32*>(xImportValue(&remote, NullPId, 0, importing)), 22);
    EXPECT_EQ(ErrorStop, 0);
}

TEST_F(Imports, ViewOfAProcessThatDoesNotRevealNamesIt) {
    const ViewRow table[] = {{&exporter1, nullptr, offsetof(ExporterInst, Value)}, {nullptr, nullptr, 0}};
    EXPECT_EQ(*static_cast<i32*>(xViewValue(table, NullPId, 0, importing, "Value", sizeof(i32))), 11);
    // Exporter2 has a live instance but no row in the table, so naming its PId is reported.
    EXPECT_EQ(Printed([&] { xViewValue(table, e2->h.Self, 1, importing, "Value", sizeof(i32)); }),
              kErrorFrame +
                  "\nError in SDL View: The specified process does not reveal this variable\n"
                  "Viewed variable: Value\n"
                  "Viewing from process: Exporter2:1\n" +
                  Context());
}

TEST_F(Imports, RpcServerAndNamedValuesOfTheEnclosingBlock) {
    RpcServerRec server = {nullptr, &exporter1};
    RemoteProcedureNode procedure = {};
    InitNode(procedure, xRemotePrdEC, "Rpc", &ownSystem);
    procedure.Servers = &server;
    EXPECT_TRUE(xPIdEqual(xFindRpcServer(&procedure, importing), e1->h.Self));
    server.ProcessNode = &owner;
    procedure.Parent = &blockType;  // Owner lies in no instance of BT, the importer does
    EXPECT_TRUE(xPIdIsNull(xFindRpcServer(&procedure, importing)));

    EXPECT_EQ(xLookupNamedValue(importing, "Min"), 1u);
    // A mere prefix of Min finds nothing: names are compared whole, and 0 stands for not found.
    EXPECT_EQ(xLookupNamedValue(importing, "Mi"), 0u);
    EXPECT_EQ(xLookupNamedValue(&a->h, "Min"), 0u);  // Owner's parent is no block
}

}  // namespace
