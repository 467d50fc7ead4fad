// What the output keeps while nothing observes the run: the decision of a
// state for a signal, and per signal, sender and receiver the receiver and
// its state's decision. Nothing kept may outlive what it was found from.
#include <gtest/gtest.h>

#include <vector>

#include "fixture_system.h"
#include "runtime/kernel/kernel_events.h"

namespace {

using namespace fixture;

// Registers a node outside the tree: the symbol table has changed.
void changeSymbolTable() {
    static SymbolNode loose{};
    loose.Parent = nullptr;
    xAddSymbolNode(&loose);
}

// The outputs run unobserved, as in a run without traces.
class KnownOutputsTest : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        TraceObserved = 0;
    }
    void TearDown() override {
        TraceObserved = 1;
        KernelTest::TearDown();
    }

    // An output whose receiver has no signal selected yet.
    static xOutputOutcome sendTo(ProcessInstance* receiver, SignalNode* signal, PId sender) {
        receiver->Signal = nullptr;
        return xOutputSignalOutcome(xNewSignal(signal, receiver->Self, sender), nullptr);
    }
};

TEST_F(KnownOutputsTest, AnEnablingConditionIsAskedAtEveryOutput) {
    ProcessInstance* const sender = Started(&Sender);
    sender->State = kGuarded;
    const std::vector<std::pair<int, xOutputOutcome>> answers = {
        {1, xOutputOutcome::Queued}, {0, xOutputOutcome::Discarded}, {2, xOutputOutcome::Saved},
        {1, xOutputOutcome::Queued}, {0, xOutputOutcome::Discarded},
    };
    for (const auto& [answer, outcome] : answers) {
        EnablingAnswer = answer;
        EXPECT_EQ(sendTo(sender, &Ping, EnvPId), outcome) << answer;
    }
}

TEST_F(KnownOutputsTest, TheSpontaneousTransitionIsDecidedEachTime) {
    ProcessInstance* const sender = Started(&Sender);
    sender->State = kGuarded;
    EXPECT_EQ(xClassifyInput(&xNoneSignalNode, sender, 0), xActionInput);
    EXPECT_EQ(sender->RestartAddress, 48);
    const u32 flags = SenderGuarded.Flags;
    SenderGuarded.Flags &= ~xStateSpontaneous;
    EXPECT_NE(xClassifyInput(&xNoneSignalNode, sender, 0), xActionInput);
    SenderGuarded.Flags = flags;
}

TEST_F(KnownOutputsTest, AStoppedReceiverIsNotReachedAgain) {
    ProcessInstance* const sender = Started(&Sender);
    ProcessInstance* const receiver = Started(&Receiver);
    const PId stopped = receiver->Self;
    EXPECT_EQ(sendTo(receiver, &Ping, sender->Self), xOutputOutcome::Queued);
    EXPECT_EQ(sendTo(receiver, &Ping, sender->Self), xOutputOutcome::Queued);
    xStopProcess(receiver);
    EXPECT_EQ(xOutputSignalOutcome(xNewSignal(&Ping, stopped, sender->Self), nullptr), xOutputOutcome::Refused);
    ErrorStop = 0;
    ProcessInstance* const next = Started(&Receiver);
    EXPECT_EQ(sendTo(next, &Ping, sender->Self), xOutputOutcome::Queued);
    EXPECT_EQ(PortNodes(next), (std::vector<SymbolNode*>{&Ping}));
}

TEST_F(KnownOutputsTest, AChangedSymbolTableDecidesAgain) {
    ProcessInstance* const sender = Started(&Sender);
    ProcessInstance* const receiver = Started(&Receiver);
    EXPECT_EQ(sendTo(receiver, &Ping, sender->Self), xOutputOutcome::Queued);
    EXPECT_EQ(sendTo(receiver, &Ping, sender->Self), xOutputOutcome::Queued);
    const i32 column = xInputColumn(&Receiver, &Ping);
    const unsigned char action = ReceiverReady.InputAction[column];
    ReceiverReady.InputAction[column] = xActionDiscard;
    changeSymbolTable();
    EXPECT_EQ(sendTo(receiver, &Ping, sender->Self), xOutputOutcome::Discarded);
    ReceiverReady.InputAction[column] = action;
    changeSymbolTable();
    EXPECT_EQ(sendTo(receiver, &Ping, sender->Self), xOutputOutcome::Queued);
}

}  // namespace
