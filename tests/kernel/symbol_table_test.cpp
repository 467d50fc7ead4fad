// The symbol table: registration, kind names, the environment's paths and the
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
        {0, "Remote variable"}, {2, "Signalroute"}, {12, "Process"},     {17, "Startup signal"},
        {19, "Type"},           {20, "Type"},        {25, "Channel"},     {29, "Synthesized variable"},
        {30, ""},               {1000, ""},
    };
    for (const auto& [kind, name] : cases) EXPECT_EQ(xEntityKindName(kind), name) << kind;
}

TEST(NullTermList, Membership) {
    SymbolNode* list[] = {&Ping, &Saved, nullptr};
    EXPECT_EQ(xInNullTermList(&Saved, list), 1);
    EXPECT_EQ(xInNullTermList(&Prio, list), 0);
    EXPECT_EQ(xInNullTermList(&Ping, nullptr), 0);
}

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
