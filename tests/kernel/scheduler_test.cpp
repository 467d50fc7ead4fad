// Tests of the scheduler turn (time jumps, timer expiry, transition steps) and
// of the start-up order.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fixture_system.h"
#include "monitor/scope/pid_text.h"
#include "monitor/trace/step_control.h"
#include "runtime/kernel/kernel_events.h"
#include "runtime/values/predefined.h"
#include "runtime/values/scalar_sorts.h"
#include "runtime/values/type_info.h"

namespace {

using namespace fixture;

// A pair brings the comparison and the printout that EXPECT_EQ needs, so a failure shows a time
// as, say, (5, 0).
std::pair<i32, i32> parts(SdlTime t) { return {t.Seconds, t.NanoSeconds}; }

// Runs real scheduler turns with a monitor turn that only notes when it ran.
class SchedulerTurn : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        savedMonitorTurn_ = xEvents.MonitorTurn;
        // The event is a plain function pointer, so the lambda cannot capture the fixture. That is
        // why the list it writes to is static.
        xEvents.MonitorTurn = [] { monitorSawNow.push_back(xQueues.Now); };
        // The static list outlives each fixture object and still holds the notes of the test
        // before.
        monitorSawNow.clear();
        // MaxTime means no limit: Now may jump to any timer.
        StepControl.ProceedUntil = MaxTime;
    }
    void TearDown() override {
        // The events and the step limit are global, so they are put back for whichever test runs
        // next.
        xEvents.MonitorTurn = savedMonitorTurn_;
        StepControl.ProceedUntil = MaxTime;
        KernelTest::TearDown();
    }

    // An instance idle after its start transition, which is not counted in Calls.
    static ProcessInstance* idle(ProcessNode* node) {
        ProcessInstance* instance = Started(node);
        // Drops all calls noted so far, not just those of this instance. Make the idle instances
        // before the turns whose calls are checked.
        Calls.clear();
        return instance;
    }

    static ProcessInstance* idleSenderWithT1At(SdlTime expiry) {
        ProcessInstance* sender = idle(&Sender);
        // The timer sits in the instance's own slot, so several senders can have T1 running at the
        // same time.
        xSetTimer(expiry, &As<SenderInst>(sender)->T1Slot, &T1, sender);
        return sender;
    }

    static inline std::vector<SdlTime> monitorSawNow;

private:
    void (*savedMonitorTurn_)() = nullptr;
};

// Now goes from 0 to 3 and stops there, because the limit comes before the expiry at 5. The timer
// stays queued and nobody becomes ready.
TEST_F(SchedulerTurn, LimitBeforeTheTimerMovesNowToTheLimitOnly) {
    idleSenderWithT1At({5, 0});
    StepControl.ProceedUntil = {3, 0};
    xSchedulerTurn();
    EXPECT_EQ(parts(xNow()), parts({3, 0}));
    EXPECT_EQ(TimerQueue().size(), 1u);
    EXPECT_TRUE(ReadyQueue().empty());
}

TEST_F(SchedulerTurn, LimitAfterTheTimerExpiresItAtItsTimeInTheSameTurn) {
    ProcessInstance* sender = idleSenderWithT1At({5, 0});
    // The limit of 7 does not pull Now past the timer: the jump ends at 5, the earlier of the two.
    StepControl.ProceedUntil = {7, 0};
    xSchedulerTurn();
    EXPECT_EQ(parts(xNow()), parts({5, 0}));
    EXPECT_TRUE(TimerQueue().empty());
    EXPECT_EQ(PortNodes(sender), std::vector<SymbolNode*>{&T1});
    EXPECT_TRUE(InReadyQueue(sender));
    // The expiry ends the turn; the monitor ran before time moved.
    EXPECT_TRUE(Calls.empty());
    ASSERT_EQ(monitorSawNow.size(), 1u);
    EXPECT_EQ(parts(monitorSawNow[0]), parts({0, 0}));
}

// With limit and expiry both at 5 the timer wins: it expires in this turn instead of waiting for a
// further one.
TEST_F(SchedulerTurn, LimitAtTheTimerExpiresItAtTheLimit) {
    ProcessInstance* sender = idleSenderWithT1At({5, 0});
    StepControl.ProceedUntil = {5, 0};
    xSchedulerTurn();
    EXPECT_EQ(parts(xNow()), parts({5, 0}));
    EXPECT_TRUE(TimerQueue().empty());
    EXPECT_TRUE(InReadyQueue(sender));
}

TEST_F(SchedulerTurn, DueTimerGoesBeforeAReadyInstance) {
    // Now is still 0, so a timer set for 0 is due at once and no jump is needed.
    ProcessInstance* sender = idleSenderWithT1At({0, 0});
    // Created but not started, the receiver stands in the ready queue with its start transition
    // pending.
    ProcessInstance* receiver = Create(&Receiver);
    xSchedulerTurn();
    EXPECT_TRUE(TimerQueue().empty());
    EXPECT_TRUE(Calls.empty());
    // The expiry used up the first turn, and the sender joined the queue behind the receiver. So
    // the second turn runs the receiver.
    EXPECT_EQ(ReadyQueue(), (std::vector<ProcessInstance*>{receiver, sender}));
    xSchedulerTurn();
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].Instance, receiver);
}

TEST_F(SchedulerTurn, TimersOfTheSameTimeExpireOnePerTurnInTheOrderSet) {
    ProcessInstance* first = idleSenderWithT1At({5, 0});
    ProcessInstance* second = idleSenderWithT1At({5, 0});
    // This turn moves Now from 0 to 5 and expires the first timer only.
    xSchedulerTurn();
    EXPECT_EQ(ReadyQueue(), std::vector<ProcessInstance*>{first});
    // The first sender is ready by now, yet the second timer is due and goes before it, so still
    // no transition has run.
    xSchedulerTurn();
    EXPECT_EQ(ReadyQueue(), (std::vector<ProcessInstance*>{first, second}));
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(parts(xNow()), parts({5, 0}));
}

TEST_F(SchedulerTurn, NoTimerAndNoLimitLeaveNowUnchanged) {
    // A start other than 0 shows that Now is really kept. With an empty timer queue and the limit
    // at MaxTime there is nothing to jump to, and Now must not run on to MaxTime.
    xQueues.Now = {4, 0};
    xSchedulerTurn();
    EXPECT_EQ(parts(xNow()), parts({4, 0}));
    EXPECT_EQ(monitorSawNow.size(), 1u);
}

// While the watch is clear the turn runs the monitor only once Now has reached
// the watch's limit, or after a runtime error.
TEST_F(SchedulerTurn, ClearWatchLeavesOutTheMonitorTurnBeforeTheLimit) {
    idleSenderWithT1At({5, 0});
    const RunWatchRec saved = RunWatch;
    // The watch is clear and its limit is 7. The first turn starts at 0 and is left out. The
    // second starts at 5, still before 7, and runs the monitor only because of ErrorStop.
    RunWatch = {0, {7, 0}};
    xSchedulerTurn();  // the timer expires at 5
    EXPECT_TRUE(monitorSawNow.empty());
    ErrorStop = 1;
    xSchedulerTurn();
    // Cleared so that the third turn can owe its monitor run to the limit alone, which is now 5
    // and equal to Now.
    ErrorStop = 0;
    RunWatch.Until = {5, 0};
    xSchedulerTurn();
    // Restored before the ASSERT below, which leaves the test at once when it fails and would skip
    // a later restore.
    RunWatch = saved;
    ASSERT_EQ(monitorSawNow.size(), 2u);
    EXPECT_EQ(parts(monitorSawNow[1]), parts({5, 0}));
}

TEST_F(SchedulerTurn, StepRunsTheFirstInstanceWithItsSignalsSender) {
    ProcessInstance* sender = idle(&Sender);
    ProcessInstance* receiver = idle(&Receiver);
    // The Ping makes the idle receiver ready. The sender stays idle, so the receiver is the one
    // instance this turn can run.
    xOutputSignal(NewSignal(&Ping, receiver, sender), nullptr);
    xSchedulerTurn();
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].Instance, receiver);
    EXPECT_EQ(Calls[0].Signal, &Ping);
    EXPECT_TRUE(xPIdEqual(receiver->Sender, sender->Self));
    // With its port empty after the transition the receiver leaves the ready queue.
    EXPECT_TRUE(ReadyQueue().empty());
}

TEST_F(SchedulerTurn, SuspendedTransitionResumesInTheNextTurnWithTheSameSignal) {
    ProcessInstance* sender = idle(&Sender);
    xOutputSignal(NewSignal(&Ping, sender, nullptr), nullptr);
    // The hook returns without reaching a next state, so the transition counts as unfinished and
    // the instance keeps its place in the queue.
    OnTransition = [](ProcessInstance*) {};  // suspended at a statement
    xSchedulerTurn();
    // The signal has left the port already. The second turn must therefore get Ping from the
    // instance itself, not from the port.
    EXPECT_TRUE(PortNodes(sender).empty());
    EXPECT_EQ(ReadyQueue(), std::vector<ProcessInstance*>{sender});
    OnTransition = nullptr;
    xSchedulerTurn();
    ASSERT_EQ(Calls.size(), 2u);
    EXPECT_EQ(Calls[1].Signal, &Ping);
    EXPECT_TRUE(ReadyQueue().empty());
}

TEST_F(SchedulerTurn, StepReexaminesTheCheckList) {
    ProcessInstance* sender = idle(&Sender);
    xNextState(sender, kGuarded);
    // The condition is examined when the signal arrives, so the answer must be set before the
    // output.
    EnablingAnswer = 2;  // Ping is saved while the condition is false
    xOutputSignal(NewSignal(&Ping, sender, nullptr), nullptr);
    ASSERT_EQ(CheckList(), std::vector<ProcessInstance*>{sender});
    // Gives the turn a transition to run, since the check list is gone through again as part of a
    // step.
    Create(&Receiver);
    // From now on the condition accepts Ping. Changing the answer moves nobody by itself: the
    // sender waits in the check list until the turn.
    EnablingAnswer = 1;
    xSchedulerTurn();
    EXPECT_TRUE(CheckList().empty());
    // The sender has only become ready. Its Ping is handled in a later turn, while the receiver
    // has run and left the queue.
    EXPECT_EQ(ReadyQueue(), std::vector<ProcessInstance*>{sender});
}

// ---------------------------------------------------------------------------
// Start-up.

class Startup : public KernelTest {};

TEST_F(Startup, RootHoldsTheEnvironmentThePackageAndTheSystemInThatOrder) {
    // The system is the last child, behind the kernel's own nodes, so code looking for it must not
    // take the first child of the root.
    EXPECT_EQ(ChildNames(&xSymbolTableRoot), (std::vector<std::string>{"env", "-", "Predefined", "FixSystem"}));
    EXPECT_EQ(EnvNode, &xEnvProcessNode);
    EXPECT_STREQ(xPIdToText(&EnvPId), "env:1");
    EXPECT_EQ(xPIdInstance(EnvPId)->BlockInstNumber, 1);
}

TEST_F(Startup, PredefinedPackageListsItsSortsInTableOrder) {
    EXPECT_EQ(
        ChildNames(&xPredefinedPackage),
        (std::vector<std::string>{"boolean", "bit", "bit_string", "character", "charstring", "duration", "IA5String",
                                  "integer", "natural", "null", "NumericString", "object_identifier", "octet",
                                  "octet_string", "pid", "PrintableString", "real", "time", "VisibleString"}));
    // The literals stand in the order of their values: false first, then true with value 1.
    EXPECT_EQ(ChildNames(&xSortBoolean), (std::vector<std::string>{"false", "true"}));
    EXPECT_EQ(xLiteralTrue.Value, 1u);
}

TEST_F(Startup, SortNodesAgreeWithTheirTypeDescriptors) {
    for (const SymbolNode* child = xPredefinedPackage.FirstChild; child != nullptr; child = child->NextSibling) {
        // The cast relies on the package holding sorts only. The ASSERT on Kind checks this before
        // the other fields are compared.
        const auto* sort = static_cast<const SortNode*>(child);
        SCOPED_TRACE(sort->Name);
        ASSERT_EQ(sort->Kind, xSortEC);
        ASSERT_NE(sort->TypeInfo, nullptr);
        EXPECT_EQ(sort->SortSize, sort->TypeInfo->SortSize);
        // Node and descriptor point at each other, so a new sort needs both links set.
        EXPECT_EQ(sort->TypeInfo->SortNode, sort);
    }
}

// Sort class 16 marks a syntype. Each one links to its base sort and to the function that tests
// whether a value lies in the subset.
TEST_F(Startup, SyntypesNameTheirBaseSortAndTest) {
    struct Syntype {
        const SortNode* sort;
        const SortNode* base;
        xSyntypeTestFn test;
    };
    for (const Syntype& s : {Syntype{&xSortNatural, &xSortInteger, xTestNatural},
                             Syntype{&xSortIA5String, &xSortCharstring, xTestIA5String},
                             Syntype{&xSortNumericString, &xSortCharstring, xTestNumericString},
                             Syntype{&xSortPrintableString, &xSortCharstring, xTestPrintableString},
                             Syntype{&xSortVisibleString, &xSortCharstring, xTestVisibleString}}) {
        SCOPED_TRACE(s.sort->Name);
        EXPECT_EQ(s.sort->SortClass, 16u);
        EXPECT_EQ(s.sort->BaseSort, s.base);
        EXPECT_EQ(s.sort->SyntypeTestFn, s.test);
    }
    // BaseSort is not reserved for syntypes: object_identifier has class 10 and names Natural
    // there.
    EXPECT_EQ(xSortObjectIdentifier.SortClass, 10u);
    EXPECT_EQ(xSortObjectIdentifier.BaseSort, &xSortNatural);
}

TEST_F(Startup, KernelConstantsAndEmptyQueues) {
    EXPECT_EQ(MaxInteger, 2147483647);
    EXPECT_EQ(parts(MaxTime), parts({2147483647, 0}));
    EXPECT_EQ(NotDefinedPId.NodeNumber, 0xFFFFFFFFu);
    EXPECT_EQ(NotDefinedPId.Local, 0u);
    EXPECT_TRUE(xPIdIsNull(NullPId));
    // The empty timer queue still has a head entry, whose expiry is MaxTime, so its Expiry can be
    // read without a null check.
    EXPECT_EQ(parts(xQueues.TimerQueue->Expiry), parts(MaxTime));
    EXPECT_EQ(xQueues.DecisionErrorState, &xDecisionErrorStateNode);
    // The empty ready queue's running instance is its dummy head.
    EXPECT_EQ(xRunningInstance(), xQueues.ReadyQueue);
}

}  // namespace
