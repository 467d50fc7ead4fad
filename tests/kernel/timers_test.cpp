// Timers with and without parameters and the timer queue.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fixture_system.h"
#include "monitor/interpreter/monitor.h"

namespace {

using namespace fixture;

class TimersTest : public KernelTest {};

TimerRec*& slotOf(ProcessInstance* sender) { return As<SenderInst>(sender)->T1Slot; }
TimerRec*& listOf(ProcessInstance* sender) { return As<SenderInst>(sender)->TPList; }

void setT1(ProcessInstance* sender, i32 seconds) { xSetTimer({seconds, 0}, &slotOf(sender), &T1, sender); }

TimerRec* newTP(ProcessInstance* sender, i32 key) {
    auto* record = reinterpret_cast<TPRec*>(xNewSignal(&TP, sender->Self, sender->Self));
    record->Key = key;
    return &record->h;
}

// What the scheduler does when a timer expires: out of the queue, to its owner.
void expire(TimerRec* timer) {
    xUnlink(&timer->Sig.Link);
    xOutputSignal(&timer->Sig, nullptr);
}

TEST_F(TimersTest, EqualExpiryFirstComeFirstServed) {
    ProcessInstance* a = Started(&Sender);
    ProcessInstance* b = Started(&Sender);
    ProcessInstance* c = Started(&Sender);
    setT1(a, 5);
    setT1(b, 5);
    setT1(c, 3);
    EXPECT_EQ(TimerQueue(), (std::vector<TimerRec*>{slotOf(c), slotOf(a), slotOf(b)}));
    setT1(a, 5);
    EXPECT_EQ(TimerQueue(), (std::vector<TimerRec*>{slotOf(c), slotOf(b), slotOf(a)}));
}

TEST_F(TimersTest, SetWhileActiveMovesTheOneRecord) {
    ProcessInstance* sender = Started(&Sender);
    setT1(sender, 5);
    TimerRec* record = slotOf(sender);
    setT1(sender, 2);
    EXPECT_EQ(slotOf(sender), record);
    EXPECT_EQ(TimerQueue(), (std::vector<TimerRec*>{record}));
    EXPECT_EQ(record->Expiry.Seconds, 2);

    xQueues.Now = {10, 0};
    setT1(sender, 3);
    EXPECT_EQ(record->Expiry.Seconds, 10) << "a time before Now is replaced by Now";
}

// Setting a timer whose expired signal the owner has selected drops that
// signal: the owner re-enters its state and may select another one.
TEST_F(TimersTest, SetOfAnExpiredSelectedTimer) {
    ProcessInstance* sender = Started(&Sender);
    setT1(sender, 5);
    expire(slotOf(sender));
    ASSERT_EQ(sender->Signal, &slotOf(sender)->Sig);
    xOutputSignal(NewSignal(&Ping, sender, sender), nullptr);

    setT1(sender, 8);
    ASSERT_NE(slotOf(sender), nullptr);
    EXPECT_EQ(TimerQueue(), (std::vector<TimerRec*>{slotOf(sender)}));
    EXPECT_EQ(slotOf(sender)->Expiry.Seconds, 8);
    ASSERT_NE(sender->Signal, nullptr);
    EXPECT_EQ(sender->Signal->Node, &Ping);
    EXPECT_EQ(PortNodes(sender), (std::vector<SymbolNode*>{&Ping}));
}

// Reset leaves no trace of the timer: not in the queue, not in the port, the
// slot free; with no timer set nothing changes.
TEST_F(TimersTest, Reset) {
    enum class Setup { NotSet, Active, ExpiredSaved, ExpiredSelected };
    for (const Setup setup : {Setup::NotSet, Setup::Active, Setup::ExpiredSaved, Setup::ExpiredSelected}) {
        Reset();
        ProcessInstance* sender = Started(&Sender);
        if (setup != Setup::NotSet) setT1(sender, 5);
        if (setup == Setup::ExpiredSaved) sender->State = kWaiting;
        if (setup == Setup::ExpiredSaved || setup == Setup::ExpiredSelected) expire(slotOf(sender));
        if (setup == Setup::ExpiredSelected) {
            ASSERT_TRUE(InReadyQueue(sender));
        }

        xResetTimer(&slotOf(sender), &T1);
        const int n = static_cast<int>(setup);
        EXPECT_EQ(slotOf(sender), nullptr) << n;
        EXPECT_TRUE(TimerQueue().empty()) << n;
        EXPECT_TRUE(PortNodes(sender).empty()) << n;
        EXPECT_EQ(sender->Signal, nullptr) << n;
        EXPECT_FALSE(InReadyQueue(sender)) << n;
    }
}

// A time at or beyond the largest time has no place in the timer queue: the
// set is refused with a report and nothing changes.
TEST_F(TimersTest, TimeBeyondTheLargestIsRefused) {
    ProcessInstance* sender = Started(&Sender);
    setT1(sender, 5);
    TimerRec* active = slotOf(sender);
    TimerRec* tp = newTP(sender, 1);
    xSetTimerWithParams({5, 0}, tp, &listOf(sender));
    const std::string frame = "\n*************************** ERROR **************************";
    const std::string context = "TRANSITION\n  Process        : null\n";

    struct Case {
        SdlTime Time;
        bool WithParams;
        std::string Text;
    };
    const std::vector<Case> cases = {
        {MaxTime, false,
         frame + "\nError in SDL Set: Timer T1\n  Time 2147483647.000000000 is beyond the largest time\n" + context},
        {{MaxTime.Seconds, 1},
         false,
         frame + "\nError in SDL Set: Timer T1\n  Time 2147483647.000000001 is beyond the largest time\n" + context},
        {MaxTime, true,
         frame + "\nError in SDL Set: Timer TP\n  Time 2147483647.000000000 is beyond the largest time\n" + context},
    };
    for (const Case& c : cases) {
        ErrorStop = 0;
        ParamFrees = 0;
        testing::internal::CaptureStdout();
        if (c.WithParams) {
            xSetTimerWithParams(c.Time, newTP(sender, 1), &listOf(sender));
        } else {
            xSetTimer(c.Time, &slotOf(sender), &T1, sender);
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.Text);
        EXPECT_EQ(ErrorStop, 1);
        EXPECT_EQ(ParamFrees, c.WithParams ? 1 : 0) << "a refused record with parameters is released";
        EXPECT_EQ(TimerQueue(), (std::vector<TimerRec*>{active, tp}));
        EXPECT_EQ(slotOf(sender), active);
        EXPECT_EQ(listOf(sender), tp);
        EXPECT_EQ(active->Expiry.Seconds, 5);
        EXPECT_EQ(tp->NextActive, nullptr);
    }
}

std::vector<i32> keysOf(TimerRec* list) {
    std::vector<i32> keys;
    for (; list != nullptr; list = list->NextActive) keys.push_back(reinterpret_cast<TPRec*>(list)->Key);
    return keys;
}

// Timers with parameters: one active timer per parameter value; a reset
// removes the matching one and consumes the template. Every removed record is
// released exactly once, so no record is handed out twice afterwards.
TEST_F(TimersTest, TimersWithParameters) {
    ProcessInstance* sender = Started(&Sender);
    TimerRec*& list = listOf(sender);
    for (i32 key : {1, 2, 1}) xSetTimerWithParams({5, 0}, newTP(sender, key), &list);
    EXPECT_EQ(keysOf(list), (std::vector<i32>{1, 2}));
    EXPECT_EQ(TimerQueue().size(), 2u);
    EXPECT_EQ(ParamFrees, 1);

    xResetTimerWithParams(newTP(sender, 2), &list);
    EXPECT_EQ(keysOf(list), (std::vector<i32>{1}));
    EXPECT_EQ(TimerQueue(), (std::vector<TimerRec*>{list}));
    EXPECT_EQ(ParamFrees, 3) << "the removed timer and the template";

    xResetTimerWithParams(newTP(sender, 9), &list);
    EXPECT_EQ(keysOf(list), (std::vector<i32>{1}));
    EXPECT_EQ(ParamFrees, 4) << "the template";

    // The expired timer selected by its owner: the owner re-enters its state.
    TimerRec* active = list;
    expire(active);
    ASSERT_EQ(sender->Signal, &active->Sig);
    xResetTimerWithParams(newTP(sender, 1), &list);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(sender->Signal, nullptr);
    EXPECT_TRUE(PortNodes(sender).empty());
    EXPECT_EQ(ParamFrees, 6);

    std::set<TimerRec*> handedOut;
    std::vector<TimerRec*> taken;
    for (int i = 0; i < 6; ++i) {
        taken.push_back(newTP(sender, i));
        EXPECT_TRUE(handedOut.insert(taken.back()).second) << "record handed out twice";
    }
    for (TimerRec* t : taken) {
        SignalRec* s = &t->Sig;
        xDisposeSignal(&s);
    }
}

}  // namespace
