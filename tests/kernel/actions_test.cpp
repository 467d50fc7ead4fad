// Create, stop, nextstate and the wait for an RPC reply.
#include <gtest/gtest.h>

#include <vector>

#include "fixture_system.h"
#include "monitor/interpreter/monitor.h"

namespace {

using namespace fixture;

class ActionsTest : public KernelTest {};

void send(SignalNode* node, ProcessInstance* to, ProcessInstance* from) {
    xOutputSignal(NewSignal(node, to, from), nullptr);
}

void nextstateTo(i32 state) {
    OnTransition = [state](ProcessInstance* instance) { xNextState(instance, state); };
}

TEST_F(ActionsTest, NextstateInAStateThatSavesEverything) {
    ProcessInstance* sender = Started(&Sender);
    send(&Ping, sender, sender);
    for (SignalNode* s : {&Saved, &Prio, &Data}) send(s, sender, sender);
    nextstateTo(kWaiting);
    RunTransition(sender);
    EXPECT_EQ(sender->State, kWaiting);
    EXPECT_EQ(sender->Signal, nullptr);
    EXPECT_EQ(PortNodes(sender), (std::vector<SymbolNode*>{&Saved, &Prio, &Data}));
    EXPECT_FALSE(InReadyQueue(sender));
    EXPECT_FALSE(InCheckList(sender));
}

// A priority input is selected before ordinary inputs that stand before it;
// then the first ordinary input, past saved signals.
TEST_F(ActionsTest, NextstateSelectsPriorityInputsFirst) {
    ProcessInstance* sender = Started(&Sender);
    sender->State = kWaiting;
    for (SignalNode* s : {&Saved, &Data, &Prio}) send(s, sender, sender);

    xNextState(sender, kIdle);
    ASSERT_NE(sender->Signal, nullptr);
    EXPECT_EQ(sender->Signal->Node, &Prio);
    EXPECT_EQ(sender->RestartAddress, 12);
    EXPECT_EQ(ReadyQueue(), (std::vector<ProcessInstance*>{sender}));

    nextstateTo(kIdle);
    RunTransition(sender);
    ASSERT_NE(sender->Signal, nullptr);
    EXPECT_EQ(sender->Signal->Node, &Data);
    EXPECT_EQ(sender->RestartAddress, 13);
    EXPECT_EQ(PortNodes(sender), (std::vector<SymbolNode*>{&Saved, &Data}));
}

// Signals the new state discards leave the port; a discarded timer also
// leaves its slot. A super state's save keeps a signal.
TEST_F(ActionsTest, NextstateDiscardsAndKeeps) {
    ProcessInstance* sender = Started(&Sender);
    sender->State = kWaiting;
    SignalRec* timer = xNewSignal(&T1, sender->Self, sender->Self);
    As<SenderInst>(sender)->T1Slot = xTimerOf(timer);
    send(&Unlisted, sender, sender);
    xOutputSignal(timer, nullptr);
    send(&Saved, sender, sender);
    send(&Ping, sender, sender);
    ASSERT_EQ(PortNodes(sender), (std::vector<SymbolNode*>{&Unlisted, &T1, &Saved, &Ping}));

    xNextState(sender, kSub);  // Ping input, the rest saved by Waiting
    EXPECT_EQ(PortNodes(sender), (std::vector<SymbolNode*>{&Unlisted, &T1, &Saved, &Ping}));
    EXPECT_EQ(sender->Signal->Node, &Ping);
    EXPECT_EQ(sender->RestartAddress, 20);

    sender->Signal = nullptr;
    xNextState(sender, kGuarded);  // Ping by the enabling condition, the rest discarded
    EXPECT_EQ(PortNodes(sender), (std::vector<SymbolNode*>{&Ping}));
    EXPECT_EQ(As<SenderInst>(sender)->T1Slot, nullptr);
    EXPECT_EQ(sender->RestartAddress, 40);
}

// Without a selectable signal the instance runs a continuous signal, waits on
// the check list, stays idle, or, in the decision error state, saves everything.
TEST_F(ActionsTest, NextstateWithoutSelectableSignal) {
    struct Case {
        i32 State;
        i32 ContRestart;
        bool Ready;
        bool Checked;
    };
    const std::vector<Case> cases = {
        {kGuarded, 45, true, false},
        {kGuarded, 0, false, true},
        {kIdle, 45, false, false},
        {-2, 45, false, false},
    };
    for (const Case& c : cases) {
        Reset();
        ProcessInstance* sender = Started(&Sender);
        ContRestart = c.ContRestart;
        ContPriority = 3;
        xReadyQueueInsert(sender, 0);
        xNextState(sender, c.State);
        EXPECT_EQ(sender->State, c.State);
        EXPECT_EQ(InReadyQueue(sender), c.Ready) << c.State;
        EXPECT_EQ(InCheckList(sender), c.Checked) << c.State;
        if (c.Ready) {
            ASSERT_NE(sender->Signal, nullptr);
            EXPECT_EQ(sender->Signal->Node, &xContSignalNode);
            EXPECT_EQ(sender->Signal->ContPriority, 3);
            EXPECT_EQ(sender->RestartAddress, 45);
        } else {
            EXPECT_EQ(sender->Signal, nullptr);
        }
    }
    // In the decision error state a later signal waits in the port.
    ProcessInstance* stuck = *Sender.ActiveListHead;
    send(&Ping, stuck, stuck);
    EXPECT_EQ(PortNodes(stuck), (std::vector<SymbolNode*>{&Ping}));
    EXPECT_FALSE(InReadyQueue(stuck));
}

TEST_F(ActionsTest, CreateRefusedAtTheLimit) {
    ASSERT_NE(Create(&Receiver), nullptr);
    ASSERT_NE(Create(&Receiver), nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Create(&Receiver), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\n*************************** ERROR **************************"
              "\nError in SDL Create: Process Receiver\n"
              "More static instances then maximum number of instances.\n");
    EXPECT_EQ(ErrorStop, 0);
    EXPECT_NE(Create(&Receiver, NullPId, 2), nullptr) << "the limit counts per block instance";

    ProcessInstance* creator = Started(&Sender);
    creator->Offspring = creator->Self;
    EXPECT_EQ(Create(&Receiver, creator->Self), nullptr);
    EXPECT_EQ(xPIdIsNull(creator->Offspring), 1);

    CreateOverride = 1;
    EXPECT_NE(Create(&Receiver), nullptr);
    EXPECT_EQ(xCountInstances(&Receiver, 1), 3);
}

TEST_F(ActionsTest, StopRemovesPortAndTimers) {
    ProcessInstance* a = Started(&Sender);
    ProcessInstance* b = Started(&Sender);
    a->State = kWaiting;
    send(&Saved, a, a);
    send(&Data, a, a);
    const SdlTime five = {5, 0};
    xSetTimer(five, &As<SenderInst>(a)->T1Slot, &T1, a);
    for (i32 key : {1, 2}) {
        auto* tp = reinterpret_cast<TPRec*>(xNewSignal(&TP, a->Self, a->Self));
        tp->Key = key;
        xSetTimerWithParams(five, &tp->h, &As<SenderInst>(a)->TPList);
    }
    xSetTimer(five, &As<SenderInst>(b)->T1Slot, &T1, b);
    ASSERT_EQ(TimerQueue().size(), 4u);
    const PId self = a->Self;
    ParamFrees = 0;

    xStopProcess(a);
    EXPECT_EQ(TimerQueue(), (std::vector<TimerRec*>{As<SenderInst>(b)->T1Slot}));
    EXPECT_EQ(ParamFrees, 3) << "Data and both TP timers are freed with their parameters";
    EXPECT_EQ(xPIdIsStale(self), 1);
    EXPECT_EQ(xOutputSignalOutcome(xNewSignal(&Ping, self, b->Self), nullptr), xOutputOutcome::Refused);
}

// Stopping in its own transition releases the consumed signal without its
// parameters (the transition took them over) and frees what waits in the port.
TEST_F(ActionsTest, StopInItsOwnTransition) {
    ProcessInstance* sender = Started(&Sender);
    send(&Data, sender, sender);
    send(&Data, sender, sender);
    OnTransition = [](ProcessInstance* instance) { xStopProcess(instance); };
    ParamFrees = 0;
    RunTransition(sender);
    EXPECT_EQ(ParamFrees, 1);
    EXPECT_TRUE(ReadyQueue().empty());
    EXPECT_EQ(*Sender.ActiveListHead, nullptr);
}

TEST_F(ActionsTest, ServicesOwnTheirTimersAndStopWithTheInstance) {
    ProcessInstance* served = Started(&Served);
    ServiceInstance* service = served->Services;
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(served->ActiveSrv, service);
    EXPECT_EQ(xServiceOwning(served, &ST), service);
    EXPECT_EQ(xServiceOwning(served, &T1), nullptr);

    xSetTimer({5, 0}, &reinterpret_cast<SrvInst*>(service)->STSlot, &ST, served);
    ASSERT_EQ(TimerQueue().size(), 1u);
    const PId self = served->Self;
    xStopProcess(served);
    EXPECT_TRUE(TimerQueue().empty());
    EXPECT_EQ(xPIdIsStale(self), 1);
}

// While waiting for a reply only the reply is taken; it resumes the transition
// at the restart address given, and the next nextstate ends the wait.
TEST_F(ActionsTest, RpcReplyResumesTheTransition) {
    ProcessInstance* sender = Started(&Sender);
    send(&Ping, sender, sender);
    OnTransition = [](ProcessInstance* instance) { xAwaitRpcReply(instance, 77, &Data); };
    RunTransition(sender);
    EXPECT_FALSE(InReadyQueue(sender));
    EXPECT_EQ(sender->pREPLY_Waited_For, &Data);
    EXPECT_EQ(sender->RestartAddress, 77);

    send(&Ping, sender, sender);
    EXPECT_FALSE(InReadyQueue(sender));
    send(&Data, sender, sender);
    ASSERT_NE(sender->Signal, nullptr);
    EXPECT_EQ(sender->Signal->Node, &Data);
    EXPECT_EQ(sender->RestartAddress, 77);

    OnTransition = nullptr;
    RunTransition(sender);
    EXPECT_EQ(sender->pREPLY_Waited_For, nullptr);
    ASSERT_NE(sender->Signal, nullptr);
    EXPECT_EQ(sender->Signal->Node, &Ping);
}

}  // namespace
