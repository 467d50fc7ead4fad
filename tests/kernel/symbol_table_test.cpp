// The symbol table: registration, kind names, records pushed onto nodes,
// virtual entries and their defining scopes, the environment's paths and the
// layout relations between descriptor offsets and record headers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture_system.h"

namespace {

using namespace fixture;

class SymbolTableTest : public KernelTest {};

TEST_F(SymbolTableTest, TreeFollowsRegistrationOrder) {
    EXPECT_EQ(ChildNames(&xSymbolTableRoot), (std::vector<std::string>{"env", "-", "Predefined", "FixSystem"}));
    EXPECT_EQ(ChildNames(&BlockB), (std::vector<std::string>{"RouteB", "RouteB", "Receiver", "-", "Served", "-"}));

    BlockNode parent{};
    SymbolNode a{}, b{}, c{};
    for (SymbolNode* n : {&a, &b, &c}) {
        n->Kind = xVariableEC;
        n->Parent = &parent;
        n->Name = n == &a ? "A" : n == &b ? "B" : "C";
        xAddSymbolNode(n);
    }
    EXPECT_EQ(ChildNames(&parent), (std::vector<std::string>{"A", "B", "C"}));
}

// Registration clears exactly the counters that belong to the node.
TEST_F(SymbolTableTest, RegistrationClearsCountersByKind) {
    u32 symbols[5] = {7, 7, 7, 7, 7};
    u32 inputs[4] = {7, 7, 7, 7};
    ProcessNode process{};
    process.Kind = xProcessEC;
    process.Name = "P";
    process.MaxSymbolNo = 3;
    process.SymbolCounters = symbols;
    process.NumberOfInputSignals = 2;
    process.StartCounter = 5;
    process.MaxInputPortLength = 6;
    StateNode state{};
    state.Kind = xStateEC;
    state.Parent = &process;
    state.Name = "S";
    state.InputCounters = inputs;

    xAddSymbolNode(&process);
    xAddSymbolNode(&state);

    EXPECT_EQ(std::vector<u32>(symbols, symbols + 5), (std::vector<u32>{0, 0, 0, 0, 7}));
    EXPECT_EQ(std::vector<u32>(inputs, inputs + 4), (std::vector<u32>{0, 0, 0, 7}));
    EXPECT_EQ(process.StartCounter, 0u);
    EXPECT_EQ(process.MaxInputPortLength, 0u);
    EXPECT_EQ(process.NextInstanceNo, 1);
}

TEST(EntityKindName, DisplayNames) {
    const std::vector<std::pair<u32, std::string>> cases = {
        {0, "Remote variable"},
        {2, "Signalroute"},
        {12, "Process"},
        {17, "Startup signal"},
        {19, "Type"},
        {20, "Type"},
        {25, "Channel"},
        {29, "Synthesized variable"},
        {30, ""},
        {1000, ""},
    };
    for (const auto& [kind, name] : cases) EXPECT_EQ(xEntityKindName(kind), name) << kind;
}

TEST(NullTermList, Membership) {
    SymbolNode* list[] = {&Ping, &Saved, nullptr};
    EXPECT_EQ(xInNullTermList(&Saved, list), 1);
    EXPECT_EQ(xInNullTermList(&Prio, list), 0);
    EXPECT_EQ(xInNullTermList(&Ping, nullptr), 0);
}

// ---------------------------------------------------------------------------
// Records pushed onto a node's two kind-specific words, and the virtual entries
// found through them.

// A node head followed by the two pointer words of the kinds that have them.
struct TwoWordNode : SymbolNode {
    void* Word0;
    void* Word1;
};

// A pushed record: its first word links the list.
struct PushedRecord {
    PushedRecord* Next;
};

struct PushCase {
    u32 kind;
    bool taken;  // the kind has the two words
};

void PrintTo(const PushCase& c, std::ostream* out) {
    *out << xEntityKindName(c.kind) << (c.taken ? " takes records" : " takes none");
}

class PushRecord : public testing::TestWithParam<PushCase> {};

// Each push links the record in front of the list in its word; a NULL record
// or owner, or a kind without the words, changes nothing. The owner is given
// back.
TEST_P(PushRecord, LinksTheRecordInFrontOfItsWordsList) {
    const PushCase& c = GetParam();
    TwoWordNode owner{};
    owner.Kind = c.kind;
    PushedRecord first{&first}, second{&second}, other{&other};  // linked to themselves until pushed
    EXPECT_EQ(xPushRecordOnSecondWord(nullptr, &owner), &owner);
    EXPECT_EQ(xPushRecordOnFirstWord(&other, nullptr), nullptr);
    EXPECT_EQ(other.Next, &other);
    EXPECT_EQ(xPushRecordOnSecondWord(&first, &owner), &owner);
    EXPECT_EQ(xPushRecordOnSecondWord(&second, &owner), &owner);
    EXPECT_EQ(xPushRecordOnFirstWord(&other, &owner), &owner);
    PushedRecord* const none = nullptr;
    EXPECT_EQ(owner.Word1, c.taken ? &second : none);
    EXPECT_EQ(second.Next, c.taken ? &first : &second);
    EXPECT_EQ(first.Next, c.taken ? none : &first);
    EXPECT_EQ(owner.Word0, c.taken ? &other : none);
    EXPECT_EQ(other.Next, c.taken ? none : &other);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PushRecord,
    testing::Values(PushCase{xSystemEC, true}, PushCase{xSystemTypeEC, true}, PushCase{xBlockEC, true},
                    PushCase{xBlockTypeEC, true}, PushCase{xProcedureEC, true}, PushCase{xOperatorEC, true},
                    PushCase{xProcessEC, true}, PushCase{xProcessTypeEC, true}, PushCase{xServiceEC, true},
                    PushCase{xServiceTypeEC, true}, PushCase{xSignalrouteEC, true}, PushCase{xChannelEC, true},
                    PushCase{xGateEC, true}, PushCase{xRemoteVarEC, false}, PushCase{xStateEC, false},
                    PushCase{xPackageEC, false}, PushCase{xSignalEC, false}, PushCase{xSortEC, false},
                    PushCase{xCompoundStmtEC, false}),
    [](const testing::TestParamInfo<PushCase>& info) {
        std::string name = xEntityKindName(info.param.kind);
        std::erase(name, ' ');
        return name;
    });

// A system with a table of virtual entries in its first word, a block of a
// block type with a table in its second word, a process of a process type
// without one, and a state of the process.
int entryA, entryB, entryC;
void* systemTable[] = {&entryA, &entryB};
void* blockTable[] = {&entryC};
SystemNode vSystem = [] {
    SystemNode n{};
    n.Kind = xSystemEC;
    n.Name = "VSystem";
    n.Reserved1 = systemTable;
    return n;
}();
BlockNode vBlockType = [] {
    BlockNode n{};
    n.Kind = xBlockTypeEC;
    n.Name = "VBlockType";
    return n;
}();
BlockNode vBlock = [] {
    BlockNode n{};
    n.Kind = xBlockEC;
    n.Name = "VBlock";
    n.Parent = &vSystem;
    n.SuperType = &vBlockType;
    n.Reserved1 = blockTable;
    return n;
}();
ProcessNode vProcessType = [] {
    ProcessNode n{};
    n.Kind = xProcessTypeEC;
    n.Name = "VProcessType";
    return n;
}();
ProcessNode vProcess = [] {
    ProcessNode n{};
    n.Kind = xProcessEC;
    n.Name = "VProcess";
    n.Parent = &vBlock;
    n.SuperType = &vProcessType;
    return n;
}();
StateNode vState = [] {
    StateNode n{};
    n.Kind = xStateEC;
    n.Name = "VState";
    n.Parent = &vProcess;
    return n;
}();

struct VirtualCase {
    const char* name;
    SymbolNode* node;
    SymbolNode* target;
    SymbolNode* scope;  // the defining scope: the first enclosing unit whose type chain holds the target
    int index;
    void* entry;  // NULL: none
};

void PrintTo(const VirtualCase& c, std::ostream* out) {
    *out << "{node " << c.node->Name << ", target " << c.target->Name << ", index " << c.index << "}";
}

class VirtualEntry : public testing::TestWithParam<VirtualCase> {};

TEST_P(VirtualEntry, ComesFromTheTableOfTheDefiningScope) {
    const VirtualCase& c = GetParam();
    EXPECT_EQ(xFindDefiningScope(c.node, c.target), c.scope);
    EXPECT_EQ(xVirtualEntry(c.node, c.target, c.index), c.entry);
}

INSTANTIATE_TEST_SUITE_P(Scopes, VirtualEntry,
                         testing::Values(
                             // A system keeps its table in the first word, every other unit in the second.
                             VirtualCase{"SystemFromTheState", &vState, &vSystem, &vSystem, 1, &entryB},
                             VirtualCase{"BlockTypeInTheBlock", &vState, &vBlockType, &vBlock, 0, &entryC},
                             VirtualCase{"BlockTypeOfTheNodeItself", &vBlock, &vBlockType, &vBlock, 0, &entryC},
                             VirtualCase{"ProcessWithoutTable", &vState, &vProcessType, &vProcess, 0, nullptr},
                             VirtualCase{"StateHasNoWords", &vState, &vState, &vState, 0, nullptr},
                             VirtualCase{"NegativeIndex", &vState, &vSystem, &vSystem, -1, nullptr},
                             VirtualCase{"TargetBelowTheNode", &vBlock, &vProcess, nullptr, 0, nullptr}),
                         [](const testing::TestParamInfo<VirtualCase>& info) { return std::string(info.param.name); });

// The environment's path array grows by its room, which doubles from 20; the
// first growth copies the generated array without freeing it. The entries keep
// their order and the array stays NULL-terminated.
TEST_F(SymbolTableTest, EnvPathsGrowByDoublingRoom) {
    constexpr int kMax = 512;
    static PathNode extra[kMax];
    const bool fresh = xEnvProcessNode.OutPaths == EnvOutPaths;
    std::vector<SymbolNode*> expected;
    for (SymbolNode** p = xEnvProcessNode.OutPaths; *p != nullptr; ++p) expected.push_back(*p);

    int added = 0;
    // Adds paths until one makes the array move; gives the number of that add.
    auto addUntilGrowth = [&] {
        while (added < kMax) {
            SymbolNode** before = xEnvProcessNode.OutPaths;
            PathNode& path = extra[added++];
            path.Kind = xChannelEC;
            path.Name = "Extra";
            EXPECT_EQ(xAddEnvPath(&path), static_cast<int>(expected.size()));
            expected.push_back(&path);
            if (xEnvProcessNode.OutPaths != before) return added;
        }
        return -1;
    };
    const int first = addUntilGrowth();
    const int second = addUntilGrowth();
    const int third = addUntilGrowth();
    ASSERT_GT(third, 0);
    if (fresh) {
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second - first, 20);
    }
    EXPECT_EQ(third - second, 2 * (second - first));

    std::vector<SymbolNode*> actual;
    for (SymbolNode** p = xEnvProcessNode.OutPaths; *p != nullptr; ++p) actual.push_back(*p);
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(EnvOutPaths[0], &ChEnvA);
    EXPECT_EQ(EnvOutPaths[1], nullptr);
}

// The descriptor offsets place the first parameter or variable right behind
// the record's header, later ones behind it, and timer slots pointer-aligned
// inside the record.
TEST_F(SymbolTableTest, LayoutOffsetsFollowTheHeaders) {
    EXPECT_EQ(DataParam.Offset, xSignalHeaderSize);
    EXPECT_EQ(TPParam.Offset, xTimerHeaderSize);
    EXPECT_EQ(SenderCount.Offset, xInstanceHeaderSize);
    EXPECT_EQ(ReceiverValue.Offset, xInstanceHeaderSize);
    EXPECT_EQ(SrvLevel.Offset, xServiceHeaderSize);
    EXPECT_EQ(xEnvProcessNode.InstanceSize, xInstanceHeaderSize);
    EXPECT_EQ(T1.RecordSize, sizeof(TimerRec));
    EXPECT_EQ(Ping.RecordSize, sizeof(SignalRec));

    EXPECT_LT(SenderCount.Offset, T1.SlotOffset);
    EXPECT_LT(T1.SlotOffset, TP.SlotOffset);
    EXPECT_LE(TP.SlotOffset + sizeof(TimerRec*), Sender.InstanceSize);
    EXPECT_LT(SrvLevel.Offset, ST.SlotOffset);
    EXPECT_LE(ST.SlotOffset + sizeof(TimerRec*), Srv.InstanceSize);
    for (const TimerNode* t : {&T1, &TP, &ST}) EXPECT_EQ(t->SlotOffset % alignof(TimerRec*), 0u) << t->Name;
    EXPECT_LE(DataParam.Offset + sizeof(i32), Data.RecordSize);
    EXPECT_LE(TPParam.Offset + sizeof(i32), TP.RecordSize);
}

}  // namespace
