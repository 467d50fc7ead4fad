// Transitions suspended by the step hook: a run stopped before every statement
// and resumed ends exactly where the uninterrupted run ends, and each
// statement's hook is called once.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "monitor/trace/step_control.h"

namespace {

using namespace wm;
using testing::PrintToString;

// A morning with every process at work: the clock carries into midnight, the
// alarm set with the wake buttons sounds on the radio and is snoozed, the type
// changes to the buzzer during the snooze, the volume changes, the alarm is
// switched off, and the clock and the alarm time are set with carries.
void Morning() {
    RunReady();
    Clock().Hour = 23;
    Clock().Minute = 59;
    FromEnv(bWakeMinButtonPressedNode);
    FromEnv(bWakeMinButtonPressedNode);
    FromEnv(sTypeRadioSelNode);
    FromEnv(sBuzzerVolumeNode, 2);
    RunUntil(190);
    FromEnv(bSnoozeButtonPressedNode);
    RunUntil(260);
    FromEnv(sTypeBuzzerSelNode);
    RunUntil(560);
    FromEnv(sBuzzerVolumeNode, 3);
    RunUntil(610);
    FromEnv(sTypeOffSelNode);
    RunUntil(660);
    Alarm().AlarmHour = 23;
    Alarm().AlarmMinute = 55;
    Clock().Minute = 55;
    FromEnv(bMin10ButtonPressedNode);
    FromEnv(bHourButtonPressedNode);
    FromEnv(bMinButtonPressedNode);
    FromEnv(bWakeMin10ButtonPressedNode);
    FromEnv(bWakeMinButtonPressedNode);
    FromEnv(bWakeHourButtonPressedNode);
    FromEnv(bWakeButtonPressedNode);
    RunUntil(900);
}

std::string Counters(const ProcessNode& node) {
    std::string text = std::string(node.Name) + " counts";
    for (i32 n = 0; n <= node.MaxSymbolNo; ++n) {
        text += ' ';
        text += std::to_string(node.SymbolCounters[n]);
    }
    return text + "\n";
}

// Everything the run leaves behind: the environment's output, the variables,
// the timers and the symbol counts.
std::string Outcome() {
    std::string text = TakeEnvOutput();
    const TimeUpdaterInstance& c = Clock();
    text += "TimeUpdater " + std::to_string(c.Hour) + " " + std::to_string(c.Minute) + " " +
            std::to_string(c.Delay.Seconds) + " timer " + std::to_string(ExpirySecond(c.waitMinuteTimer)) + "\n";
    text += "InputMan " + std::to_string(Input().TransferMe) + "\n";
    const AlarmManInstance& a = Alarm();
    text += "AlarmMan " + std::to_string(a.InputHour) + " " + std::to_string(a.InputMinute) + " " +
            std::to_string(a.AlarmHour) + " " + std::to_string(a.AlarmMinute) + "\n";
    const ActualAlarmInstance& s = Sound();
    for (const i32 flag :
         {s.ActivateAlarm, s.ActivateSnooze, s.AlarmTypeRadio, s.AlarmTypeBuzzer, s.AlarmTypeOff, s.RadioIsOn,
          s.BuzzerIsOn, s.SnoozeDelay.Seconds, s.TestVol, s.BuzzerVolume, ExpirySecond(s.SNOOZETimer)}) {
        text += std::to_string(flag) + " ";
    }
    text += "\n";
    for (const ProcessNode* node : {&TimeUpdaterNode, &InputManNode, &AlarmManNode, &ActualAlarmNode}) {
        text += Counters(*node);
    }
    return text;
}

TEST(Suspension, StoppingBeforeEveryStatementChangesNothing) {
    const std::string uninterrupted = InFreshSimulator([] {
        Morning();
        return Outcome();
    });
    const std::string suspended = InFreshSimulator([] {
        StepControl.StepStatementCount = 1;  // stays 1: every statement stops
        Morning();
        return Outcome();
    });
    EXPECT_EQ(suspended, uninterrupted);
    EXPECT_NE(uninterrupted.find("aBuzzerOn(3)"), std::string::npos) << uninterrupted;
}

// Where a tick at 23:59 stops when every statement, or every first line of a
// symbol, stops: the clock carries into midnight, the alarm (0:00) sounds and
// ActualAlarm, with its type off, does nothing.
struct StopCase {
    const char* Name;
    i32* Count;
    const char* Stops;
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << "{stops " << PrintToString(c.Stops) << "}"; }

class StopPositions : public testing::TestWithParam<StopCase> {};

TEST_P(StopPositions, FollowTheSymbols) {
    const StopCase c = GetParam();
    const std::string stops = InFreshSimulator([&c] {
        RunReady();
        Clock().Hour = 23;
        Clock().Minute = 59;
        *c.Count = 1;
        std::string text;
        bool slotClearedAtFirstStop = false;
        RunUntil(60, [&] {
            const ProcessInstance* const first = xRunningInstance();
            if (first == xQueues.ReadyQueue || !first->InTransition) return;
            if (text.empty()) slotClearedAtFirstStop = Clock().waitMinuteTimer == nullptr;
            text += std::string(first->Node->Name) + " " + std::to_string(first->RestartAddress) + "\n";
        });
        EXPECT_TRUE(slotClearedAtFirstStop);
        return text;
    });
    EXPECT_EQ(stops, c.Stops);
}

INSTANTIATE_TEST_SUITE_P(
    Wakeminder, StopPositions,
    testing::Values(StopCase{"EveryStatement", &StepControl.StepStatementCount,
                             "TimeUpdater 11\nTimeUpdater 12\nTimeUpdater 13\nTimeUpdater 14\nTimeUpdater 15\n"
                             "TimeUpdater 16\nTimeUpdater 17\nTimeUpdater 18\nTimeUpdater 19\nTimeUpdater 20\n"
                             "AlarmMan 9\nAlarmMan 11\nAlarmMan 12\n"
                             "ActualAlarm 18\nActualAlarm 19\nActualAlarm 30\n"},
                    StopCase{"EverySymbol", &StepControl.StepSymbolCount,
                             "TimeUpdater 11\nTimeUpdater 12\nTimeUpdater 13\nTimeUpdater 15\n"
                             "TimeUpdater 16\nTimeUpdater 17\nTimeUpdater 18\nTimeUpdater 19\nTimeUpdater 20\n"
                             "AlarmMan 9\nAlarmMan 11\nAlarmMan 12\n"
                             "ActualAlarm 18\nActualAlarm 19\nActualAlarm 30\n"}),
    [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.Name); });

}  // namespace
