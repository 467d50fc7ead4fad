// Output: the path search, receiver resolution, classification in the
// receiver's state, the ready queue and delivery.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture_system.h"
#include "monitor/interpreter/monitor.h"

namespace {

using namespace fixture;

// depth is the index of the last node, not a count, so the loop includes it: depth 3 gives four
// names. A depth of -1 gives an empty list.
std::vector<std::string> pathNames(SymbolNode** path, int depth) {
    std::vector<std::string> names;
    for (int i = 0; i <= depth; ++i) names.push_back(path[i]->Name);
    return names;
}

// Reset runs before and after each test through KernelTest, so instances, queues and counters do
// not carry over from one test to the next.
class OutputTest : public KernelTest {};

// ---------------------------------------------------------------------------
struct PathCase {
    const char* Name;
    SignalNode* Signal;
    SymbolNode* From;
    SymbolNode* To;
    std::vector<SymbolNode*> Via;  // empty: no VIA list
    int Result;
    // When the result is 1 and this is empty, the sender reaches the receiver without any path and
    // the depth has to be -1.
    std::vector<std::string> Path;  // expected when the result is 1
};

TEST_F(OutputTest, PathSearch) {
    const std::vector<PathCase> cases = {
        {"route, channel, route", &Ping, &Sender, &Receiver, {}, 1, {"Sender", "RouteA", "ChAB", "RouteB", "Receiver"}},
        {"a route delivers signals the receiver does not list",
         &Unlisted,
         &Sender,
         &Receiver,
         {},
         1,
         {"Sender", "RouteA", "ChAB", "RouteB", "Receiver"}},
        {"a channel does not", &Unlisted, &Sender, &Served, {}, -1, {}},
        {"other processes on the way are passed over",
         &Ping,
         &Sender,
         &Served,
         {},
         1,
         {"Sender", "RouteA", "ChAServed", "Served"}},
        {"from the environment through a process gate",
         &Unlisted,
         EnvNode,
         &Sender,
         {},
         1,
         {"env", "ChEnvA", "GateSender", "Sender"}},
        {"to the environment", &ToEnv, &Sender, EnvNode, {}, 1, {"Sender", "RouteOut", "ChAEnv", "env"}},
        {"no path carries the signal", &Saved, &Sender, &Receiver, {}, -1, {}},
        {"VIA the carrying route",
         &Ping,
         &Sender,
         &Receiver,
         {&RouteA},
         1,
         {"Sender", "RouteA", "ChAB", "RouteB", "Receiver"}},
        {"VIA a route that does not carry it", &Ping, &Sender, &Receiver, {&RouteOut}, -1, {}},
        {"a service to its own process", &Ping, &Srv, &Served, {}, 1, {}},
        {"a process to itself", &Ping, &Sender, &Sender, {}, 1, {}},
    };
    for (const PathCase& c : cases) {
        // The case is const and the search reads a list that ends with a null pointer, so the
        // nodes are copied and terminated here. An empty copy gets no terminator and is passed as
        // nullptr, which means no VIA list rather than a list without entries.
        std::vector<SymbolNode*> via = c.Via;
        if (!via.empty()) via.push_back(nullptr);
        // A fresh, zeroed buffer for each case keeps nodes of the previous search out of the
        // comparison.
        SymbolNode* path[xPathBufferSize] = {};
        int depth = -1;
        const int result = xCheckSignalPath(c.Signal, c.From, c.To, via.empty() ? nullptr : via.data(), path, &depth);
        EXPECT_EQ(result, c.Result) << c.Name;
        // After a failed search only the result is compared; PathSearchStopsAtTheBufferEnd checks
        // the depth on failure.
        if (result != 1) continue;
        if (c.Path.empty()) {
            EXPECT_EQ(depth, -1) << c.Name;
        } else {
            EXPECT_EQ(pathNames(path, depth), c.Path) << c.Name;
        }
    }
}

// A cycle of channels ends the search at the buffer's end, with a message,
// instead of writing past it.
TEST_F(OutputTest, PathSearchStopsAtTheBufferEnd) {
    // One element more than the search may fill. The extra one starts as nullptr and must still be
    // nullptr afterwards, which shows that nothing was written past the limit.
    SymbolNode* path[xPathBufferSize + 1] = {};
    int depth = -1;
    testing::internal::CaptureStdout();
    const int result = xCheckSignalPath(&Loop, &Sender, &Receiver, nullptr, path, &depth);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nPath search for signal Loop stopped: a path holds at most 50 nodes\n");
    EXPECT_EQ(result, -1);
    // The buffer is full of nodes at this point, so the depth of -1 is what tells a caller that
    // they form no path.
    EXPECT_EQ(depth, -1);
    EXPECT_EQ(path[xPathBufferSize], nullptr);
    // The search goes Sender (0), RouteLoop (1), ChLoop1 (2), ChLoop2 (3) and then alternates, so
    // odd indexes hold ChLoop2. With the 50 nodes named in the message, the last index is 49,
    // which is odd.
    EXPECT_EQ(path[xPathBufferSize - 1], &ChLoop2);
}

// ---------------------------------------------------------------------------
struct ResolveCase {
    const char* Name;
    SignalNode* Signal;
    ProcessNode* Sender;  // NULL: the environment
    std::vector<SymbolNode*> Via;
    ProcessNode* Expected;  // NULL: no receiver
    // Index of the last path node: Sender, RouteA, ChAB, RouteB, Receiver gives 4, and Sender,
    // RouteOut, ChAEnv, env gives 3. It is -1 when the sender itself takes the signal or no path
    // exists.
    int Depth;
};

TEST_F(OutputTest, ReceiverResolution) {
    ProcessInstance* sender = Started(&Sender);
    ProcessInstance* receiver = Started(&Receiver);
    const std::vector<ResolveCase> cases = {
        {"a sender that takes the signal itself", &Ping, &Sender, {}, &Sender, -1},
        {"VIA a route named in its direction into the sender", &Ping, &Sender, {&RouteARev}, &Receiver, 4},
        {"the first process reached by a route", &Unlisted, &Sender, {}, &Receiver, 4},
        {"the environment", &ToEnv, &Sender, {}, EnvNode, 3},
        {"from the environment", &Ping, nullptr, {}, &Sender, 3},
        {"no path", &Saved, &Receiver, {}, nullptr, -1},
    };
    for (const ResolveCase& c : cases) {
        std::vector<SymbolNode*> via = c.Via;
        if (!via.empty()) via.push_back(nullptr);
        // The table names process nodes because PIds exist only once the instances are started;
        // this turns the node into the PId of its instance. A null sender falls through to the
        // environment.
        const PId from = c.Sender == &Sender ? sender->Self : c.Sender == &Receiver ? receiver->Self : EnvPId;
        // Starts at -1, a value no case expects, so a 0 or 1 below must have been written by the
        // call.
        int found = -1;
        int depth = -1;
        const PId to = xResolveReceiver(c.Signal, from, via.empty() ? nullptr : via.data(), &found, PathBuffer, &depth);
        EXPECT_EQ(found, c.Expected != nullptr ? 1 : 0) << c.Name;
        const PId expected = c.Expected == &Sender     ? sender->Self
                             : c.Expected == &Receiver ? receiver->Self
                             : c.Expected == EnvNode   ? EnvPId
                                                       : NullPId;
        EXPECT_EQ(xPIdEqual(to, expected), 1) << c.Name;
        EXPECT_EQ(depth, c.Depth) << c.Name;
    }

    // A receiving process without a live instance gives no receiver, but the path.
    xStopProcess(receiver);
    int found = -1;
    int depth = -1;
    const PId to = xResolveReceiver(&Unlisted, sender->Self, nullptr, &found, PathBuffer, &depth);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(xPIdIsNull(to), 1);
    // The table's third case got the same depth for this signal while Receiver had an instance.
    // The depth therefore does not tell whether there is a receiver; found does.
    EXPECT_EQ(depth, 4);
}

// ---------------------------------------------------------------------------
struct ClassifyCase {
    // Besides the fixture's state numbers the table uses 0 and -2. In both, the start-up signal is
    // an input and Ping is saved, and neither touches the restart address.
    i32 State;
    SignalNode* Signal;
    // When set, Ping is still reported as an input but leaves the restart address alone, a
    // priority input still sets it, and the spontaneous transition is not taken.
    int PriorityOnly;
    int Enabling;  // EnablingAnswer
    int Action;
    i32 Restart;  // -1: the restart is not touched
};

// An expected restart is the state's base plus the signal's column: T1 has column 4, so Idle gives
// 10 + 4 = 14, and Ping with column 0 gives 10 in Idle, 20 in Sub and 40 in Guarded.
TEST_F(OutputTest, ClassificationInTheReceiversState) {
    ProcessInstance* sender = Started(&Sender);
    const std::vector<ClassifyCase> cases = {
        {kIdle, &Ping, 0, 1, xActionInput, 10},
        {kIdle, &Ping, 1, 1, xActionInput, -1},
        {kIdle, &Saved, 0, 1, xActionSave, -1},
        {kIdle, &Prio, 0, 1, xActionPriority, 12},
        {kIdle, &Prio, 1, 1, xActionPriority, 12},
        {kIdle, &T1, 0, 1, xActionInput, 14},
        {kIdle, &Unlisted, 0, 1, xActionDiscard, -1},
        {kWaiting, &Unlisted, 0, 1, xActionSave, -1},
        {kSub, &Ping, 0, 1, xActionInput, 20},
        {kSub, &Saved, 0, 1, xActionSave, -1},  // saved by the super state
        {kGuarded, &Ping, 0, 1, xActionInput, 40},
        {kGuarded, &Ping, 0, 2, xActionSave, -1},
        {kGuarded, &Ping, 0, 0, xActionDiscard, -1},
        {kGuarded, &xNoneSignalNode, 0, 1, xActionInput, 48},
        {kGuarded, &xNoneSignalNode, 1, 1, xActionDiscard, -1},
        {0, &SenderStart, 0, 1, xActionInput, -1},
        {0, &Ping, 0, 1, xActionSave, -1},
        {-2, &Ping, 0, 1, xActionSave, -1},
        {-2, &SenderStart, 0, 1, xActionInput, -1},
    };
    for (const ClassifyCase& c : cases) {
        // The state is written directly and no signal is delivered, so one instance can serve all
        // rows.
        sender->State = c.State;
        // The marker separates a restart address written by this call from one left by the row
        // before.
        sender->RestartAddress = -1;
        EnablingAnswer = c.Enabling;
        EXPECT_EQ(xClassifyInput(c.Signal, sender, c.PriorityOnly), c.Action)
            << c.State << " " << c.Signal->Name << " " << c.PriorityOnly;
        EXPECT_EQ(sender->RestartAddress, c.Restart) << c.State << " " << c.Signal->Name;
    }
}

TEST_F(OutputTest, ClassificationOfInnerLevels) {
    ProcessInstance* sender = Started(&Sender);
    // Waiting for a reply, only the reply is taken.
    sender->pREPLY_Waited_For = &Data;
    // Idle takes both Data and Ping, so it is the saved Ping on the next line that shows the wait
    // overriding the state.
    EXPECT_EQ(xClassifyInput(&Data, sender, 0), xActionInput);
    EXPECT_EQ(xClassifyInput(&Ping, sender, 0), xActionSave);
    // Must be cleared before the procedure is tested: the wait would also save Ping, and the
    // frame's own answer could not be told apart from it.
    sender->pREPLY_Waited_For = nullptr;

    // In a procedure, the frame's state decides.
    ProcedureInstance* frame = xNewProcedureInstance(&Proc);
    xProcedureCall(frame, sender, -1, 0);
    // The frame is put into ProcWait by hand. Its answers are unlike those of the process, which
    // is still in Idle: there Ping is an input and Saved is saved, here Ping is saved and Saved
    // falls into the column for other signals.
    frame->State = 1;
    EXPECT_EQ(xClassifyInput(&Ping, sender, 0), xActionSave);
    EXPECT_EQ(xClassifyInput(&Saved, sender, 0), xActionDiscard);
    xProcedureReturn(sender);

    // With services, the service that lists the signal classifies it.
    ProcessInstance* served = Started(&Served);
    ServiceInstance* service = served->Services;
    // An assertion, not an expectation, because the lines below dereference the service.
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->State, 1);
    service->RestartAddress = -1;
    EXPECT_EQ(xClassifyInput(&Ping, served, 0), xActionInput);
    EXPECT_EQ(service->RestartAddress, 60);
    // Classification also records the chosen service in the process instance. The restart address
    // goes into the service's record, not into that of the process.
    EXPECT_EQ(served->ActiveSrv, service);
    EXPECT_EQ(xClassifyInput(&Unlisted, served, 0), xActionDiscard);
    // The wait is set on the service, not on the process instance, and still governs: Ping, an
    // input a few lines above, is now saved.
    service->pREPLY_Waited_For = &Data;
    EXPECT_EQ(xClassifyInput(&Data, served, 0), xActionInput);
    EXPECT_EQ(xClassifyInput(&Ping, served, 0), xActionSave);
    service->pREPLY_Waited_For = nullptr;
}

// ---------------------------------------------------------------------------
// Lower priority values go first; equal priorities keep their arrival order;
// an output never puts an instance before the one that runs.
TEST_F(OutputTest, ReadyQueueOrder) {
    struct Case {
        int NotBeforeFirst;
        ProcessNode* Inserted;
        std::vector<int> Order;  // 0, 1: the two queued Senders, 2: the inserted instance
    };
    const std::vector<Case> cases = {
        {1, &Sender, {0, 1, 2}},
        {0, &Sender, {0, 1, 2}},
        {1, &Receiver, {0, 2, 1}},
        {0, &Receiver, {2, 0, 1}},
    };
    for (const Case& c : cases) {
        // Each row needs an empty ready queue. Reset also stops the instances of the row before,
        // so their pointers are dead and the vector is built anew.
        Reset();
        std::vector<ProcessInstance*> all = {Started(&Sender), Started(&Sender), Started(c.Inserted)};
        xReadyQueueInsert(all[0], 0);
        xReadyQueueInsert(all[1], 0);
        // Sender has priority 100 and Receiver 50. With 0 the Receiver goes ahead of both Senders,
        // giving 2, 0, 1; with 1 it stays behind the first entry, giving 0, 2, 1.
        xReadyQueueInsert(all[2], c.NotBeforeFirst);
        std::vector<ProcessInstance*> expected;
        for (int i : c.Order) expected.push_back(all[i]);
        EXPECT_EQ(ReadyQueue(), expected) << c.Inserted->Name << " " << c.NotBeforeFirst;
    }
}

// ---------------------------------------------------------------------------
TEST_F(OutputTest, DeliveryToALocalInstance) {
    ProcessInstance* sender = Started(&Sender);
    ProcessInstance* receiver = Started(&Receiver);
    // The maximum is kept in the process node, not in the instance. Clearing it makes the 3
    // expected below come from this test's own signals.
    Receiver.MaxInputPortLength = 0;

    // A signal the receiver's state discards is released at once.
    SignalRec* unlisted = NewSignal(&Unlisted, receiver, sender);
    EXPECT_EQ(xOutputSignalOutcome(unlisted, nullptr), xOutputOutcome::Discarded);
    EXPECT_TRUE(PortNodes(receiver).empty());
    EXPECT_FALSE(InReadyQueue(receiver));

    // An input is queued and selected; later signals are saved unclassified.
    SignalRec* ping = NewSignal(&Ping, receiver, sender);
    EXPECT_EQ(xOutputSignalOutcome(ping, nullptr), xOutputOutcome::Queued);
    EXPECT_EQ(receiver->Signal, ping);
    EXPECT_EQ(receiver->RestartAddress, 30);
    EXPECT_EQ(xOutputSignalOutcome(NewSignal(&Unlisted, receiver, sender), nullptr), xOutputOutcome::Saved);
    EXPECT_EQ(xOutputSignalOutcome(NewSignal(&Data, receiver, sender), nullptr), xOutputOutcome::Saved);
    EXPECT_EQ(receiver->Signal, ping);
    EXPECT_EQ(PortNodes(receiver), (std::vector<SymbolNode*>{&Ping, &Unlisted, &Data}));
    // Three signals are in the port, yet the instance stands in the ready queue once.
    EXPECT_EQ(ReadyQueue(), (std::vector<ProcessInstance*>{receiver}));
    EXPECT_EQ(Receiver.MaxInputPortLength, 3u);

    // A plain signal to itself that its state discards is kept.
    EXPECT_EQ(xOutputSignalOutcome(NewSignal(&Unlisted, sender, sender), nullptr), xOutputOutcome::Saved);
    EXPECT_EQ(PortNodes(sender), (std::vector<SymbolNode*>{&Unlisted}));
}

TEST_F(OutputTest, OutputWithoutReceiverClause) {
    ProcessInstance* sender = Started(&Sender);
    ProcessInstance* receiver = Started(&Receiver);
    // NotDefinedPId asks the output to find a receiver, unlike NullPId, which is refused. Sender's
    // state takes Ping itself, so the signal lands in its own port although RouteA also carries
    // it.
    EXPECT_EQ(xOutputSignalOutcome(xNewSignal(&Ping, NotDefinedPId, sender->Self), nullptr), xOutputOutcome::Queued);
    EXPECT_EQ(PortNodes(sender), (std::vector<SymbolNode*>{&Ping}));

    SymbolNode* via[] = {&RouteARev, nullptr};
    SignalRec* viaPing = xNewSignal(&Ping, NotDefinedPId, sender->Self);
    EXPECT_EQ(xOutputSignalOutcome(viaPing, via), xOutputOutcome::Queued);
    // The output writes the receiver it found into the record. Reading the record is allowed here
    // because it was queued and not released.
    EXPECT_EQ(xPIdEqual(viaPing->Receiver, receiver->Self), 1);

    // Without a possible receiver the signal is refused.
    EXPECT_EQ(xOutputSignalOutcome(xNewSignal(&Saved, NotDefinedPId, receiver->Self), nullptr),
              xOutputOutcome::Refused);
    // A failed search for some receiver leaves 0; a missing path to a given receiver leaves -1, as
    // RefusedOutputs shows.
    EXPECT_EQ(PathFound, 0);
}

TEST_F(OutputTest, RefusedOutputs) {
    ProcessInstance* sender = Started(&Sender);
    ProcessInstance* receiver = Started(&Receiver);
    // The PId is copied before the stop, as the instance must not be read afterwards. It still
    // leads to the process, so the path is searched and found for Ping even though the output is
    // refused.
    const PId stopped = receiver->Self;
    xStopProcess(receiver);
    struct Case {
        const char* Name;
        SignalNode* Signal;
        PId To;
        int PathResult;
    };
    const std::vector<Case> cases = {
        {"to NULL", &Ping, NullPId, -100},
        {"no path", &Saved, stopped, -1},
        {"to a stopped instance", &Ping, stopped, 1},
    };
    for (const Case& c : cases) {
        // Cleared for every row, so the 1 expected below was set by this output and not by an
        // earlier one.
        ErrorStop = 0;
        EXPECT_EQ(xOutputSignalOutcome(xNewSignal(c.Signal, c.To, sender->Self), nullptr), xOutputOutcome::Refused)
            << c.Name;
        EXPECT_EQ(PathFound, c.PathResult) << c.Name;
        EXPECT_EQ(ErrorStop, 1) << c.Name;
    }
}

// The environment keeps the 20 newest signals when no tool link is on.
TEST_F(OutputTest, EnvironmentPortKeepsTwentySignals) {
    ProcessInstance* sender = Started(&Sender);
    ProcessInstance* env = xPIdInstance(EnvPId);
    std::vector<SignalRec*> sent;
    // One signal more than the port keeps: sent[0] is pushed out and sent[1] to sent[20] remain in
    // order. The pointers are only compared, since the first record has left the port.
    for (int i = 0; i < 21; ++i) {
        SignalRec* signal = xNewSignal(&ToEnv, EnvPId, sender->Self);
        sent.push_back(signal);
        EXPECT_EQ(xOutputSignalOutcome(signal, nullptr), xOutputOutcome::ToEnvironment);
    }
    std::vector<SignalRec*> port;
    // The list is circular and the port itself is its head, so the walk ends on returning to it;
    // an empty port gives no step.
    for (xLink* l = env->InputPort.Suc; l != &env->InputPort; l = l->Suc) port.push_back(xSignalOf(l));
    EXPECT_EQ(port, std::vector<SignalRec*>(sent.begin() + 1, sent.end()));

    // A PId of another simulator is the environment too.
    const PId outside = {xOwnProcessNumber() + 1, 7};
    EXPECT_EQ(xOutputSignalOutcome(xNewSignal(&ToEnv, outside, sender->Self), nullptr), xOutputOutcome::ToEnvironment);
}

// Without an environment instance a signal for the environment is released.
TEST_F(OutputTest, EnvironmentSignalWithoutEnvironmentInstanceIsReleased) {
    ProcessInstance* sender = Started(&Sender);
    // Fetched while EnvPId is still valid, because the port is counted again after the PId has
    // been cleared.
    ProcessInstance* env = xPIdInstance(EnvPId);
    const auto portLength = [env] {
        int n = 0;
        for (xLink* l = env->InputPort.Suc; l != &env->InputPort; l = l->Suc) ++n;
        return n;
    };
    const int before = portLength();
    const PId savedEnv = EnvPId;
    EnvPId = NullPId;
    // With EnvPId null, the signal needs another address that counts as the environment: a PId
    // whose first part differs from this simulator's own number.
    const PId outside = {xOwnProcessNumber() + 1, 7};
    EXPECT_EQ(xOutputSignalOutcome(xNewSignal(&ToEnv, outside, sender->Self), nullptr), xOutputOutcome::ToEnvironment);
    // EnvPId is global and has to be restored before the test ends, or later environment signals
    // would find no instance.
    EnvPId = savedEnv;
    EXPECT_EQ(portLength(), before);
}

// A start-up signal needs no path and reaches its instance without a sender;
// the creator becomes the parent.
TEST_F(OutputTest, StartupSignalReachesItsInstance) {
    ProcessInstance* creator = Started(&Sender);
    // Create rather than Started, which would run the start transition and consume the start-up
    // signal examined below.
    ProcessInstance* created = Create(&Receiver, creator->Self);
    ASSERT_NE(created, nullptr);
    ASSERT_NE(created->Signal, nullptr);
    EXPECT_EQ(created->Signal->Node, &ReceiverStart);
    EXPECT_EQ(xPIdIsNull(created->Signal->Sender), 1);
    EXPECT_EQ(xPIdEqual(created->Parent, creator->Self), 1);
    EXPECT_EQ(xPIdEqual(creator->Offspring, created->Self), 1);
    EXPECT_EQ(created->BlockInstNumber, 1);
}

// A discarded timer leaves its owner's slot free, but only when the slot
// holds that very record.
TEST_F(OutputTest, DiscardedTimerFreesItsSlot) {
    for (const bool slotHoldsIt : {true, false}) {
        Reset();
        ProcessInstance* sender = Started(&Sender);
        sender->State = kGuarded;  // discards T1
        SignalRec* timer = xNewSignal(&T1, sender->Self, sender->Self);
        SignalRec* other = xNewSignal(&T1, sender->Self, sender->Self);
        // A reference into the instance record, so the check after the output sees what the kernel
        // wrote there.
        TimerRec*& slot = As<SenderInst>(sender)->T1Slot;
        slot = xTimerOf(slotHoldsIt ? timer : other);
        // The third argument leaves the discarded record with the caller, which then has to free
        // it.
        EXPECT_EQ(xOutputSignalOutcome(timer, nullptr, true), xOutputOutcome::Discarded);
        EXPECT_EQ(slot, slotHoldsIt ? nullptr : xTimerOf(other));
        // The caller asked to keep the discarded record: it is not on a free list.
        SignalRec* fresh = xNewSignal(&T1, sender->Self, sender->Self);
        // Had the record been released, the allocation could have handed it out again.
        EXPECT_NE(fresh, timer);
        for (SignalRec* r : {timer, other, fresh}) xFreeSignal(&r);
        // In the second round the slot still points to a record just freed, so it is cleared
        // before Reset stops the instance.
        slot = nullptr;
    }
    // A timer record of another process (a state file may send one) touches
    // nothing in the receiver, whose record has no such slot.
    ProcessInstance* sender = Started(&Sender);
    ProcessInstance* receiver = Started(&Receiver);
    // ReceiverInst ends with Value, whereas SenderInst goes on with its timer slots. The 7 is a
    // marker that shows whether the discard wrote into this record.
    As<ReceiverInst>(receiver)->Value = 7;
    SignalRec* foreign = xNewSignal(&TP, receiver->Self, sender->Self);
    EXPECT_EQ(xOutputSignalOutcome(foreign, nullptr), xOutputOutcome::Discarded);
    EXPECT_EQ(As<ReceiverInst>(receiver)->Value, 7);
}

}  // namespace
