// Signals sent from the monitor: their parameters, timers sent by hand, the
// VIA of the environment, spontaneous transitions and the list of what the
// environment can send.
#include <gtest/gtest.h>

#include <string>

#include "runtime/kernel/kernel.h"
#include "session_fixture.h"

namespace {

using session::Command;
using session::Port;
using ::testing::PrintToString;

// The timers in the timer queue: "name@second ".
std::string Timers() {
    std::string text;
    // The queue is circular and ends at its own head. Each entry is followed by a blank, so
    // expected texts end in one and an empty queue gives "".
    for (const xLink* l = xQueues.TimerQueue->Sig.Link.Suc; l != &xQueues.TimerQueue->Sig.Link; l = l->Suc) {
        const TimerRec* const timer = reinterpret_cast<const TimerRec*>(l);
        text += std::string(timer->Sig.Node->Name) + "@" + std::to_string(timer->Expiry.Seconds) + " ";
    }
    return text;
}

// One way of typing the two parameters, with what is printed and what arrives. Name becomes part
// of the test name, where GoogleTest accepts only letters and digits.
struct ParameterCase {
    const char* Name;
    const char* Typed;    // what follows the signal name, up to the receiver
    const char* Printed;  // the prompts and messages before the report
    i32 Hour;
    i32 Minute;
};

// GoogleTest finds this by argument type and uses it in failure messages. PrintToString shows the
// newlines in the typed text as escapes.
void PrintTo(const ParameterCase& c, std::ostream* out) {
    *out << "{" << PrintToString(c.Typed) << " -> printed " << PrintToString(c.Printed) << ", time " << c.Hour << ":"
         << c.Minute << "}";
}

class ParameterTest : public SessionTest, public ::testing::WithParamInterface<ParameterCase> {};

// iTimeToAlarm(hour, minute) sent to AlarmMan as TimeUpdater would.
TEST_P(ParameterTest, ReadsEachParameter) {
    InSession([] {
        const ParameterCase& c = GetParam();
        // Typed follows the signal name directly, so each case brings its own blanks, parentheses
        // or newlines and has to end with a separator before AlarmMan.
        EXPECT_EQ(Command(std::string("Output-Internal iTimeToAlarm") + c.Typed + "AlarmMan TimeUpdater\n"),
                  std::string(c.Printed) +
                      "Signal iTimeToAlarm was sent to AlarmMan:1 from TimeUpdater:1\nProcess scope : AlarmMan:1\n");
        // AlarmMan was idle with an empty port, so the signal is selected as soon as it arrives
        // and can be read from the instance without running a turn.
        const auto* const sent = reinterpret_cast<const iTimeToAlarmSignal*>((*AlarmManNode.ActiveListHead)->Signal);
        ASSERT_NE(sent, nullptr);
        EXPECT_EQ(sent->Param1, c.Hour);
        EXPECT_EQ(sent->Param2, c.Minute);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ParameterTest,
    ::testing::Values(ParameterCase{"InParentheses", "(7, 30) ", "", 7, 30},
                      ParameterCase{"Blanks", " 7 30 ", "", 7, 30},
                      ParameterCase{"Prompted", "\n7\n30\n",
                                    " Parameter 1 (Integer) :  Parameter 2 (Integer) : To Process : ", 7, 30},
                      ParameterCase{"CommaLeavesZero", "(, 30) ", "", 0, 30},
                      ParameterCase{"MinusLeavesZero", "(-, 30) ", "", 0, 30},
                      ParameterCase{"Negative", "(-7, -30) ", "", -7, -30},
                      ParameterCase{"ParenthesisEnds", "(7) ", "", 7, 0}, ParameterCase{"EmptyList", "() ", "", 0, 0},
                      ParameterCase{"ZeroShown", "(?? 7, ?? 30) ", " (integer) = 0 :  (integer) = 0 : ", 7, 30}),
    [](const ::testing::TestParamInfo<ParameterCase>& info) { return std::string(info.param.Name); });

// The first parameter is read successfully, yet the error in the second drops the whole signal:
// the port of AlarmMan stays empty.
TEST_F(SessionTest, AnUnreadableParameterSendsNothing) {
    InSession([] {
        EXPECT_EQ(Command("Output-Internal iTimeToAlarm(7, x) AlarmMan TimeUpdater\n"),
                  "Illegal Integer value\nError in parameter 2\n");
        EXPECT_EQ(Port(AlarmManNode), "");
    });
}

TEST_F(SessionTest, EnvironmentSignalsTravelToTheirReceiver) {
    InSession([] {
        EXPECT_EQ(Command("Output-To sBuzzerVolume(2) InputMan\n"),
                  "Signal sBuzzerVolume was sent to InputMan:1 from env:1\nProcess scope : InputMan:1\n");
        // The value goes to InputMan but is checked in ActualAlarm, so the turns of both have to
        // run first.
        session::RunReady();
        EXPECT_EQ(reinterpret_cast<const ActualAlarmInstance*>(*ActualAlarmNode.ActiveListHead)->BuzzerVolume, 2);
    });
}

// A timer signal sent by its owner to itself stands for the expiry, so the copy still running must
// go or the timer would arrive a second time.
TEST_F(SessionTest, ATimerSentByHandResetsTheRunningOne) {
    InSession([] {
        EXPECT_EQ(Timers(), "waitMinuteTimer@60 ");
        EXPECT_EQ(Command("Output-Internal waitMinuteTimer TimeUpdater TimeUpdater\n"),
                  "Signal waitMinuteTimer was sent to TimeUpdater:1 from TimeUpdater:1\n"
                  "Process scope : TimeUpdater:1\n"
                  "Implicit reset action performed for timer waitMinuteTimer\n");
        EXPECT_EQ(Timers(), "");
        ProcessInstance* const clock = *TimeUpdaterNode.ActiveListHead;
        // The timer slot now refers to the signal that was sent by hand, the one selected in the
        // input port.
        EXPECT_EQ(session::Clock().waitMinuteTimer, reinterpret_cast<TimerRec*>(clock->Signal));
        session::RunReady();
        EXPECT_EQ(session::Clock().Minute, 1);
        // The transition counted one minute and set the timer again. Time did not move, so the new
        // expiry is once more 0 + 60 s.
        EXPECT_EQ(Timers(), "waitMinuteTimer@60 ");
    });
}

TEST_F(SessionTest, ATimerFromAnotherSenderLeavesEverySlotAlone) {
    InSession([] {
        Command("Create TimeUpdater null\n");
        // New instances go to the front of the active list, so the head is TimeUpdater:2 and its
        // NextAlive is TimeUpdater:1.
        ProcessInstance* const second = *TimeUpdaterNode.ActiveListHead;
        // InputMan declares no timer, and TimeUpdater:2 sends to another
        // instance: no timer slot is written.
        EXPECT_EQ(Command("Output-Internal waitMinuteTimer TimeUpdater:1 InputMan\n"),
                  "Signal waitMinuteTimer was sent to TimeUpdater:1 from InputMan:1\n");
        EXPECT_EQ(Command("Output-Internal waitMinuteTimer TimeUpdater:1 TimeUpdater:2\n"),
                  "Signal waitMinuteTimer was sent to TimeUpdater:1 from TimeUpdater:2\n");
        // No turn has run, so TimeUpdater:2 has not set a timer of its own and its slot must still
        // be null.
        EXPECT_EQ(reinterpret_cast<TimeUpdaterInstance*>(second)->waitMinuteTimer, nullptr);
        EXPECT_EQ(Timers(), "waitMinuteTimer@60 ");
        ProcessInstance* const first = second->NextAlive;
        // The slot of the first instance must still refer to the record in the timer queue; the
        // signals sent by hand are separate records.
        EXPECT_EQ(reinterpret_cast<TimeUpdaterInstance*>(first)->waitMinuteTimer,
                  reinterpret_cast<TimerRec*>(xQueues.TimerQueue->Sig.Link.Suc));
        // InputMan has no timer slot, so a write meant for one would land among its own variables.
        // This one must still be 0.
        EXPECT_EQ(reinterpret_cast<const InputManInstance*>(*InputManNode.ActiveListHead)->TransferMe, 0);
    });
}

TEST_F(SessionTest, ASignalWithTheNullSender) {
    InSession([] {
        EXPECT_EQ(Command("Output-Internal bMinButtonPressed TimeUpdater null\n"),
                  "Signal bMinButtonPressed was sent to TimeUpdater:1 from null\nProcess scope : TimeUpdater:1\n");
    });
}

TEST_F(SessionTest, ASignalThatTheStateDiscardsIsANullTransition) {
    InSession([] {
        // Changes the state table itself, which every instance in this state uses. The change ends
        // with the child process.
        WaitForTimeUpdateState.InputAction[0] = xActionDiscard;  // bMinButtonPressed
        // The signal is discarded on arrival: it never stays in the port, and no process scope is
        // reported.
        EXPECT_EQ(Command("Output-Internal bMinButtonPressed TimeUpdater env\n"),
                  "Signal bMinButtonPressed caused an immediate null-transition\n");
        EXPECT_EQ(Port(TimeUpdaterNode), "");
    });
}

TEST_F(SessionTest, OutputViaResolvesTheReceiver) {
    InSession([] {
        // "-" leaves the channel open, and so does the empty answer to the prompt in the next
        // command. In both cases the receiver is found from the signal.
        EXPECT_EQ(Command("Output-Via bWakeButtonPressed -\n"),
                  "Signal bWakeButtonPressed was sent to InputMan:1 from env:1\nProcess scope : InputMan:1\n");
        EXPECT_EQ(Command("Output-Via bSnoozeButtonPressed\n\n"),
                  "Channel name : Signal bSnoozeButtonPressed was sent to InputMan:1 from env:1\n");
        // The first signal stays selected while the second waits behind it, so only the first has
        // the star.
        EXPECT_EQ(Port(InputManNode), "*bWakeButtonPressed from env:1; bSnoozeButtonPressed from env:1");
        // With its single instance stopped, InputMan can no longer receive, even though a channel
        // is named.
        Command("Stop InputMan\n");
        EXPECT_EQ(Command("Output-Via bWakeButtonPressed InputReceived\n"), "No possible receiver\n");
    });
}

TEST_F(SessionTest, OutputNoneStartsASpontaneousTransition) {
    InSession([] {
        // Static because the state node keeps the pointer after this assignment.
        static i32 restart[] = {3, 2, 4, 1, 0, 1};  // one more column: input none
        WaitForTimeUpdateState.Restart = restart;
        WaitForTimeUpdateState.Flags = 2;
        EXPECT_EQ(Command("Output-None TimeUpdater\n"),
                  "Signal 'none' sent to TimeUpdater\nProcess scope : TimeUpdater:1\n");
        // The spontaneous transition takes the form of a signal in the port, with the instance
        // itself as its sender.
        EXPECT_EQ(Port(TimeUpdaterNode), "*NONE from TimeUpdater:1");
    });
}

// In the order in which the command lists them, since the expected text is built by going through
// this array. The "()" marks the signal that takes a parameter.
constexpr const char* kEnvironmentSignals[] = {
    "bMinButtonPressed",      "bMin10ButtonPressed",   "bHourButtonPressed",
    "bWakeButtonPressed",     "bWakeMinButtonPressed", "bWakeMin10ButtonPressed",
    "bWakeHourButtonPressed", "bSnoozeButtonPressed",  "sTypeRadioSel",
    "sTypeBuzzerSel",         "sTypeOffSel",           "sBuzzerVolume()",
};

// The ending differs by use: the plain list puts each candidate on its own line, the "?" help
// separates them with blanks.
std::string Candidates(char end) {
    std::string text;
    for (const char* signal : kEnvironmentSignals) text += std::string(signal) + "  InputMan:1" + end;
    return text;
}

TEST_F(SessionTest, OutputFromEnvListsWhatTheEnvironmentCanSend) {
    InSession([] {
        // An empty answer to the prompt prints the list, as "-" does without a prompt.
        EXPECT_EQ(Command("Output-From-Env\n\n"), "Choose signal : " + Candidates('\n'));
        EXPECT_EQ(Command("Output-From-Env -\n"), Candidates('\n'));
        EXPECT_EQ(Command("Output-From-Env ?\n[\n"), Candidates(' ') + ": ");
        EXPECT_EQ(Command("Output-From-Env bHourButtonPressed InputMan\n"),
                  "Signal bHourButtonPressed was sent to InputMan:1 from env:1\nProcess scope : InputMan:1\n");
        // This has to come last. Every candidate goes to InputMan, which now has a selected
        // signal, so none of the twelve remains.
        EXPECT_EQ(Command("Output-From-Env\n"), "No signals to send\n");  // InputMan has a signal to take
    });
}

}  // namespace
