// The alarm clock at work: its time of day, the buttons, the alarm and the
// snooze, as the environment sees them through its input port.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "harness.h"

namespace {

using namespace wm;
using testing::PrintToString;

// Runs the four start transitions at second 0 and drops their output.
void Started() {
    // RunReady moves no time, so the first minute timer is left pending for second 60 while all
    // four processes reach their waiting states.
    RunReady();
    // Dropping the "0 iTimeToShow(0,0)" line lets each scenario's expected output begin with its
    // own actions.
    TakeEnvOutput();
}

// The lines of a collected output that do not contain the word.
std::string Without(const std::string& output, const std::string& word) {
    // The text is cut at newlines and each kept line gets its newline back, so empty output stays
    // empty and the order is kept. Tests use it to drop the iTimeToShow lines that the ticks add
    // every minute.
    std::istringstream lines(output);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(word) == std::string::npos) kept += line + "\n";
    }
    return kept;
}

// The search begins at the second-last character to step over the newline that ends the text. For
// "60 a\n120 b\n" (11 characters) it starts at index 9, finds the newline at 4 and returns "120
// b\n". With a single line nothing is found and the whole text is returned.
std::string LastLine(const std::string& output) {
    const size_t end = output.find_last_of('\n', output.size() - 2);
    return output.substr(end == std::string::npos ? 0 : end + 1);
}

// Sets the clock; the next tick is still at second 60.
void SetClock(i32 hour, i32 minute) {
    // The variables are written directly in the TimeUpdater instance, so no signal goes out:
    // AlarmMan's InputHour and InputMinute keep their old values until the next tick or clock
    // button.
    Clock().Hour = hour;
    Clock().Minute = minute;
}

// Writes AlarmMan's variables without a wake button, so no iCurAlarmTime line appears. Tests
// further down must set the alarm through this function: once the fixture class Alarm is declared
// in this namespace, it hides the accessor Alarm().
void SetAlarm(i32 hour, i32 minute) {
    Alarm().AlarmHour = hour;
    Alarm().AlarmMinute = minute;
}

// The start transition shows 0:00 and sets the timer for second 60, and each tick sets it again a
// minute ahead, hence 120 after the first. The input time checked in AlarmMan proves that the tick
// also reached that process, not just the environment.
TEST(Clock, StartShowsMidnightAndTicksEveryMinute) {
    const std::string output = InFreshSimulator([] {
        RunUntil(0);
        EXPECT_EQ(ExpirySecond(Clock().waitMinuteTimer), 60);
        EXPECT_EQ(Clock().Delay.Seconds, 60);
        RunUntil(60);
        EXPECT_EQ(ExpirySecond(Clock().waitMinuteTimer), 120);
        EXPECT_EQ(Alarm().InputHour, 0);
        EXPECT_EQ(Alarm().InputMinute, 1);
        return TakeEnvOutput();
    });
    EXPECT_EQ(output, "0 iTimeToShow(0,0)\n60 iTimeToShow(0,1)\n");
}

// One run of the clock from a given time of day. Minutes counts ticks, so the run ends at second
// 60 * Minutes, which is also the second in LastOutput: 1440 ticks end at 86400.
struct TickCase {
    const char* Name;
    i32 Hour, Minute;  // before the first tick
    i32 Minutes;       // ticks to run
    const char* LastOutput;
};

// GoogleTest finds this overload by the argument's type and uses it to print the parameter of a
// failing case; without it the struct would be shown as raw bytes.
void PrintTo(const TickCase& c, std::ostream* out) {
    *out << "{at " << c.Hour << ":" << c.Minute << ", " << c.Minutes << " ticks, last " << PrintToString(c.LastOutput)
         << "}";
}

class ClockTicks : public testing::TestWithParam<TickCase> {};

// Runs the ticks in one go and checks three things: the number of lines, the last time shown and
// AlarmMan's copy of the time. Only the last line goes back to the parent, as a full day yields
// 1440 of them.
TEST_P(ClockTicks, CarryIntoTheHourAndWrapAtMidnight) {
    const TickCase c = GetParam();
    const std::string last = InFreshSimulator([&c] {
        Started();
        // Set after the start transitions, which would otherwise have run with these values
        // already in place, and before the first tick, which then counts on from them.
        SetClock(c.Hour, c.Minute);
        RunUntil(60 * c.Minutes);
        const std::string output = TakeEnvOutput();
        // Some cases pass 0:00, which is also the alarm's start time. The alarm type is still off
        // there, so nothing but the time may be sent.
        EXPECT_EQ(Without(output, "iTimeToShow"), "");
        // Each tick shows the time exactly once, so a lost or doubled tick changes the count even
        // if the last line happens to match.
        EXPECT_EQ(static_cast<i32>(std::count(output.begin(), output.end(), '\n')), c.Minutes);
        EXPECT_EQ(Alarm().InputHour, Clock().Hour);
        EXPECT_EQ(Alarm().InputMinute, Clock().Minute);
        return LastLine(output);
    });
    EXPECT_EQ(last, c.LastOutput);
}

// The cases cover a plain minute, the carry into the hour, the wrap at midnight and long runs. In
// TwoDaysAndAMinute, 2881 ticks are two days of 1440 plus one, so 12:30 becomes 12:31 at second
// 2881 * 60 = 172860.
INSTANTIATE_TEST_SUITE_P(Wakeminder, ClockTicks,
                         testing::Values(TickCase{"OneMinute", 0, 0, 1, "60 iTimeToShow(0,1)\n"},
                                         TickCase{"IntoTheNextHour", 9, 59, 1, "60 iTimeToShow(10,0)\n"},
                                         TickCase{"AtMidnight", 23, 59, 1, "60 iTimeToShow(0,0)\n"},
                                         TickCase{"AnHour", 0, 0, 60, "3600 iTimeToShow(1,0)\n"},
                                         TickCase{"AFullDay", 0, 0, 1440, "86400 iTimeToShow(0,0)\n"},
                                         TickCase{"TwoDaysAndAMinute", 12, 30, 2881, "172860 iTimeToShow(12,31)\n"},
                                         // One step short of each carry.
                                         TickCase{"ToTheLastMinute", 9, 58, 1, "60 iTimeToShow(9,59)\n"},
                                         TickCase{"IntoTheLastHour", 22, 59, 1, "60 iTimeToShow(23,0)\n"}),
                         [](const testing::TestParamInfo<TickCase>& info) { return std::string(info.param.Name); });

// A button pressed 30 s into a minute: InputMan forwards it, the clock changes
// and the minute timer starts again from the press.
struct ButtonCase {
    // Becomes the last part of the test's name, so it must be unique within its suite and made of
    // characters GoogleTest accepts there, without spaces.
    const char* Name;
    SignalNode* Button;
    // The time before the press: the time of day for the clock buttons, the alarm time for the
    // wake buttons, which use the same struct.
    i32 Hour, Minute;
    const char* Output;
};

void PrintTo(const ButtonCase& c, std::ostream* out) {
    *out << "{" << c.Button->Name << " at " << c.Hour << ":" << c.Minute << ", output " << PrintToString(c.Output)
         << "}";
}

class ClockButtons : public testing::TestWithParam<ButtonCase> {};

// The press is handled at second 30, halfway to the tick due at 60. The new time must reach both
// the environment and AlarmMan, and the timer must move to 30 + 60 = 90.
TEST_P(ClockButtons, SetTheTimeAndRestartTheMinute) {
    const ButtonCase c = GetParam();
    const std::string output = InFreshSimulator([&c] {
        Started();
        RunUntil(30);
        SetClock(c.Hour, c.Minute);
        // This only queues the signal at InputMan; the clock changes in the turns that follow.
        FromEnv(*c.Button);
        // Same second as before: the call moves no time but runs the queued signal through
        // InputMan, TimeUpdater and AlarmMan.
        RunUntil(30);
        EXPECT_EQ(ExpirySecond(Clock().waitMinuteTimer), 90);
        EXPECT_EQ(Alarm().InputHour, Clock().Hour);
        EXPECT_EQ(Alarm().InputMinute, Clock().Minute);
        // Stops one second before the restarted timer is due. If the old timer were still set, its
        // tick at second 60 would add a line to the output.
        RunUntil(89);
        return TakeEnvOutput();
    });
    EXPECT_EQ(output, c.Output);
}

// Each button adds its step and carries like a tick does. For TenMinutesIntoTheHour, 12:55 plus
// ten is minute 65, which becomes 13:05; HourAtMidnight takes 23:17 to 0:17 and leaves the minutes
// alone.
INSTANTIATE_TEST_SUITE_P(
    Wakeminder, ClockButtons,
    testing::Values(ButtonCase{"Minute", &bMinButtonPressedNode, 12, 30, "30 iTimeToShow(12,31)\n"},
                    ButtonCase{"MinuteIntoTheHour", &bMinButtonPressedNode, 12, 59, "30 iTimeToShow(13,0)\n"},
                    ButtonCase{"MinuteAtMidnight", &bMinButtonPressedNode, 23, 59, "30 iTimeToShow(0,0)\n"},
                    ButtonCase{"TenMinutes", &bMin10ButtonPressedNode, 12, 30, "30 iTimeToShow(12,40)\n"},
                    ButtonCase{"TenMinutesIntoTheHour", &bMin10ButtonPressedNode, 12, 55, "30 iTimeToShow(13,5)\n"},
                    ButtonCase{"TenMinutesAtMidnight", &bMin10ButtonPressedNode, 23, 50, "30 iTimeToShow(0,0)\n"},
                    ButtonCase{"Hour", &bHourButtonPressedNode, 9, 17, "30 iTimeToShow(10,17)\n"},
                    ButtonCase{"HourAtMidnight", &bHourButtonPressedNode, 23, 17, "30 iTimeToShow(0,17)\n"},
                    // One step short of each carry.
                    ButtonCase{"MinuteToTheLastMinute", &bMinButtonPressedNode, 12, 58, "30 iTimeToShow(12,59)\n"},
                    ButtonCase{"MinuteIntoTheLastHour", &bMinButtonPressedNode, 22, 59, "30 iTimeToShow(23,0)\n"},
                    ButtonCase{"TenMinutesToTheLastMinute", &bMin10ButtonPressedNode, 12, 49,
                               "30 iTimeToShow(12,59)\n"},
                    ButtonCase{"TenMinutesIntoTheLastHour", &bMin10ButtonPressedNode, 22, 55, "30 iTimeToShow(23,5)\n"},
                    ButtonCase{"HourToTheLastHour", &bHourButtonPressedNode, 22, 17, "30 iTimeToShow(23,17)\n"}),
    [](const testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.Name); });

// Completes the button cases, which stop at second 89: here the run goes on to 90 and the next
// tick must come then, with nothing at 60.
TEST(Clock, TickComesAFullMinuteAfterAPress) {
    const std::string output = InFreshSimulator([] {
        Started();
        RunUntil(30);
        FromEnv(bMinButtonPressedNode);
        RunUntil(90);
        return TakeEnvOutput();
    });
    EXPECT_EQ(output, "30 iTimeToShow(0,1)\n90 iTimeToShow(0,2)\n");
}

// Shares ButtonCase with the clock buttons, but its suite is separate because the buttons act on
// AlarmMan's alarm time and are answered with iCurAlarmTime.
class WakeButtons : public testing::TestWithParam<ButtonCase> {};

// Every wake button answers with the alarm time after its change, and the plain wake button shows
// it unchanged. Since the whole output is compared, an iTimeToShow line would fail the case: these
// buttons must leave the clock alone.
TEST_P(WakeButtons, SetAndShowTheAlarmTime) {
    const ButtonCase c = GetParam();
    const std::string output = InFreshSimulator([&c] {
        Started();
        SetAlarm(c.Hour, c.Minute);
        RunUntil(30);
        FromEnv(*c.Button);
        RunUntil(30);
        return TakeEnvOutput();
    });
    EXPECT_EQ(output, c.Output);
}

// The carries are those of the clock buttons: 6:55 plus ten minutes gives 7:05, and 23:50 plus ten
// gives 0:00.
INSTANTIATE_TEST_SUITE_P(
    Wakeminder, WakeButtons,
    testing::Values(
        ButtonCase{"Show", &bWakeButtonPressedNode, 6, 30, "30 iCurAlarmTime(6,30)\n"},
        ButtonCase{"Minute", &bWakeMinButtonPressedNode, 6, 30, "30 iCurAlarmTime(6,31)\n"},
        ButtonCase{"MinuteIntoTheHour", &bWakeMinButtonPressedNode, 6, 59, "30 iCurAlarmTime(7,0)\n"},
        ButtonCase{"MinuteAtMidnight", &bWakeMinButtonPressedNode, 23, 59, "30 iCurAlarmTime(0,0)\n"},
        ButtonCase{"TenMinutes", &bWakeMin10ButtonPressedNode, 6, 30, "30 iCurAlarmTime(6,40)\n"},
        ButtonCase{"TenMinutesIntoTheHour", &bWakeMin10ButtonPressedNode, 6, 55, "30 iCurAlarmTime(7,5)\n"},
        ButtonCase{"TenMinutesAtMidnight", &bWakeMin10ButtonPressedNode, 23, 50, "30 iCurAlarmTime(0,0)\n"},
        ButtonCase{"Hour", &bWakeHourButtonPressedNode, 6, 30, "30 iCurAlarmTime(7,30)\n"},
        ButtonCase{"HourAtMidnight", &bWakeHourButtonPressedNode, 23, 30, "30 iCurAlarmTime(0,30)\n"},
        // One step short of each carry: an alarm can be set to any minute of the last hour.
        ButtonCase{"MinuteToTheLastMinute", &bWakeMinButtonPressedNode, 6, 58, "30 iCurAlarmTime(6,59)\n"},
        ButtonCase{"MinuteIntoTheLastHour", &bWakeMinButtonPressedNode, 22, 59, "30 iCurAlarmTime(23,0)\n"},
        ButtonCase{"TenMinutesToTheLastMinute", &bWakeMin10ButtonPressedNode, 6, 49, "30 iCurAlarmTime(6,59)\n"},
        ButtonCase{"TenMinutesIntoTheLastHour", &bWakeMin10ButtonPressedNode, 22, 55, "30 iCurAlarmTime(23,5)\n"},
        ButtonCase{"HourToTheLastHour", &bWakeHourButtonPressedNode, 22, 30, "30 iCurAlarmTime(23,30)\n"}),
    [](const testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.Name); });

// Checks that times and alarm times arrive in the order of their causes. The three wake signals
// wait in the queue when RunUntil(120) begins, so they are answered at second 0, before the ticks.
// At 120 the clock reaches the alarm time 0:02, but the type is off and nothing sounds.
TEST(Environment, SeesTimesAndAlarmTimesInOrder) {
    const std::string output = InFreshSimulator([] {
        RunReady();
        FromEnv(bWakeButtonPressedNode);
        FromEnv(bWakeMinButtonPressedNode);
        FromEnv(bWakeMinButtonPressedNode);
        RunUntil(120);
        FromEnv(bHourButtonPressedNode);
        FromEnv(bWakeHourButtonPressedNode);
        RunUntil(120);
        return TakeEnvOutput();
    });
    EXPECT_EQ(output,
              "0 iTimeToShow(0,0)\n"
              "0 iCurAlarmTime(0,0)\n"
              "0 iCurAlarmTime(0,1)\n"
              "0 iCurAlarmTime(0,2)\n"
              "60 iTimeToShow(0,1)\n"
              "120 iTimeToShow(0,2)\n"
              "120 iTimeToShow(1,2)\n"
              "120 iCurAlarmTime(1,2)\n");
}

// The alarm sounds when the time of day reaches the alarm time, in the way
// the selected type says.
struct AlarmCase {
    // Used as the test's name, so it has to be unique among the alarm cases.
    const char* Name;
    SignalNode* Type;  // NULL: the start value, off
    // With 0 no volume signal is sent and the buzzer sounds at its start volume, which
    // BuzzerAtVolumeOne expects to be 1.
    i32 Volume;        // sent before the alarm when not 0
    i32 AlarmHour, AlarmMinute;
    i32 Hour, Minute;  // the clock before the tick at second 60
    const char* Output;
    // Checked against the flags in ActualAlarm, in addition to the output, so that state and
    // signals cannot drift apart unnoticed.
    bool Sounding;
};

void PrintTo(const AlarmCase& c, std::ostream* out) {
    *out << std::boolalpha << "{type " << (c.Type != nullptr ? c.Type->Name : "off") << ", volume " << c.Volume
         << ", alarm " << c.AlarmHour << ":" << c.AlarmMinute << ", clock " << c.Hour << ":" << c.Minute << ", output "
         << PrintToString(c.Output) << ", sounding " << c.Sounding << "}";
}

// From here on, Alarm in this namespace means this fixture and no longer the accessor wm::Alarm(),
// so later code has to use SetAlarm or name the accessor with its namespace.
class Alarm : public testing::TestWithParam<AlarmCase> {};

// The tick at second 60 sends the time to AlarmMan, which compares it with the alarm time and
// tells ActualAlarm on a match; ActualAlarm then acts on the selected type.
TEST_P(Alarm, SoundsAtTheAlarmTime) {
    const AlarmCase c = GetParam();
    const std::string output = InFreshSimulator([&c] {
        Started();
        // The type and volume signals are queued here and handled at second 0, when RunUntil
        // begins, so both are in force before the tick at 60.
        if (c.Type != nullptr) FromEnv(*c.Type);
        if (c.Volume != 0) FromEnv(sBuzzerVolumeNode, c.Volume);
        SetAlarm(c.AlarmHour, c.AlarmMinute);
        SetClock(c.Hour, c.Minute);
        RunUntil(60);
        EXPECT_EQ(Sound().ActivateAlarm, c.Sounding ? 1 : 0);
        EXPECT_EQ(Sound().ActivateSnooze, 0);
        // Adding the flags tests two things at once: something sounds when it should, and radio
        // and buzzer are never on together.
        EXPECT_EQ(Sound().RadioIsOn + Sound().BuzzerIsOn, c.Sounding ? 1 : 0);
        return Without(TakeEnvOutput(), "iTimeToShow");
    });
    EXPECT_EQ(output, c.Output);
}

// OtherMinute starts at the alarm time itself, 6:30, and stays silent: the comparison happens when
// a new time arrives, and the tick brings 6:31. TypeOff relies on the start value, while
// TypeOffSelected sends the signal for it.
INSTANTIATE_TEST_SUITE_P(
    Wakeminder, Alarm,
    testing::Values(AlarmCase{"RadioAtMidnight", &sTypeRadioSelNode, 0, 0, 0, 23, 59, "60 aRadioOn\n", true},
                    AlarmCase{"RadioInTheMorning", &sTypeRadioSelNode, 0, 6, 30, 6, 29, "60 aRadioOn\n", true},
                    AlarmCase{"BuzzerAtVolumeOne", &sTypeBuzzerSelNode, 0, 6, 30, 6, 29, "60 aBuzzerOn(1)\n", true},
                    AlarmCase{"BuzzerAtVolumeTwo", &sTypeBuzzerSelNode, 2, 6, 30, 6, 29, "60 aBuzzerOn(2)\n", true},
                    AlarmCase{"TypeOff", nullptr, 0, 6, 30, 6, 29, "", false},
                    AlarmCase{"TypeOffSelected", &sTypeOffSelNode, 0, 6, 30, 6, 29, "", false},
                    AlarmCase{"OtherHour", &sTypeRadioSelNode, 0, 6, 30, 7, 29, "", false},
                    AlarmCase{"OtherMinute", &sTypeRadioSelNode, 0, 6, 30, 6, 30, "", false}),
    [](const testing::TestParamInfo<AlarmCase>& info) { return std::string(info.param.Name); });

// The radio sounds from second 60 on (alarm at 0:01).
void RadioSounding() {
    // The clock starts at 0:00, so the alarm at 0:01 is met by the very first tick. The aRadioOn
    // line stays in the collected output for the caller to expect.
    Started();
    FromEnv(sTypeRadioSelNode);
    SetAlarm(0, 1);
    RunUntil(60);
}

// The buzzer sounds from second 60 on, at volume 2.
void BuzzerSounding() {
    // The volume is sent while the buzzer is still silent, so it gives no output of its own and
    // shows first in "60 aBuzzerOn(2)".
    Started();
    FromEnv(sTypeBuzzerSelNode);
    FromEnv(sBuzzerVolumeNode, 2);
    SetAlarm(0, 1);
    RunUntil(60);
}

// A press at second 100 sets the snooze timer to 100 + 300 = 400. Until then the radio is off, and
// at 400 it comes back without another match of the alarm time.
TEST(Snooze, SilencesTheRadioForFiveMinutes) {
    const std::string output = InFreshSimulator([] {
        RadioSounding();
        RunUntil(100);
        FromEnv(bSnoozeButtonPressedNode);
        RunUntil(100);
        EXPECT_EQ(Sound().ActivateSnooze, 1);
        EXPECT_EQ(Sound().RadioIsOn, 0);
        EXPECT_EQ(ExpirySecond(Sound().SNOOZETimer), 400);
        // The radio is already silent, so this press must not add a second aRadioOff line.
        FromEnv(bSnoozeButtonPressedNode);  // during the snooze: no change
        RunUntil(150);
        EXPECT_EQ(ExpirySecond(Sound().SNOOZETimer), 400);
        RunUntil(400);
        EXPECT_EQ(Sound().ActivateSnooze, 0);
        EXPECT_EQ(Sound().RadioIsOn, 1);
        // The slot is empty again once the timer signal has been received, so a later snooze
        // starts from a clean state.
        EXPECT_EQ(Sound().SNOOZETimer, nullptr);
        return Without(TakeEnvOutput(), "iTimeToShow");
    });
    EXPECT_EQ(output, "60 aRadioOn\n100 aRadioOff\n400 aRadioOn\n");
}

// The snooze begins in the same second as the alarm, so the buzzer returns at 60 + 300 = 360. No
// volume is sent again: ActualAlarm has to remember the 2 on its own.
TEST(Snooze, SilencesTheBuzzerAndBringsItBackAtItsVolume) {
    const std::string output = InFreshSimulator([] {
        BuzzerSounding();
        FromEnv(bSnoozeButtonPressedNode);
        RunUntil(360);
        return Without(TakeEnvOutput(), "iTimeToShow");
    });
    EXPECT_EQ(output, "60 aBuzzerOn(2)\n60 aBuzzerOff\n360 aBuzzerOn(2)\n");
}

// Selecting a type alone does not start the sound, so the snooze button finds nothing to silence:
// no flag, no timer and no output.
TEST(Snooze, DoesNothingWhileNoAlarmSounds) {
    const std::string output = InFreshSimulator([] {
        Started();
        FromEnv(sTypeRadioSelNode);
        FromEnv(bSnoozeButtonPressedNode);
        // Handles both queued signals while the time stays at second 0, well before any tick could
        // add output.
        RunUntil(0);
        EXPECT_EQ(Sound().ActivateSnooze, 0);
        EXPECT_EQ(Sound().SNOOZETimer, nullptr);
        return TakeEnvOutput();
    });
    EXPECT_EQ(output, "");
}

// One way of having an alarm under way when the type is switched off.
struct OffCase {
    const char* Name;
    // Brings the alarm up to second 60; called inside the child process, after the simulator has
    // started.
    void (*Sounding)();
    bool Snooze;
    const char* Output;
};

void PrintTo(const OffCase& c, std::ostream* out) {
    *out << std::boolalpha << "{snooze " << c.Snooze << ", output " << PrintToString(c.Output) << "}";
}

class TypeOff : public testing::TestWithParam<OffCase> {};

// Switching the type off must end a sounding alarm and a pending snooze alike, and must leave no
// flag set except AlarmTypeOff.
TEST_P(TypeOff, SwitchesTheSoundOffAndClearsEveryFlag) {
    const OffCase c = GetParam();
    const std::string output = InFreshSimulator([&c] {
        c.Sounding();
        if (c.Snooze) FromEnv(bSnoozeButtonPressedNode);
        RunUntil(70);
        FromEnv(sTypeOffSelNode);
        // Runs far beyond second 360, when a snooze begun at 60 would end, so a sound that came
        // back would appear in the output.
        RunUntil(1000);
        const ActualAlarmInstance& s = Sound();
        EXPECT_EQ(s.AlarmTypeOff, 1);
        // The flags are 0 or 1, so a sum of 0 means that each of them is clear.
        EXPECT_EQ(
            s.ActivateAlarm + s.ActivateSnooze + s.AlarmTypeRadio + s.AlarmTypeBuzzer + s.RadioIsOn + s.BuzzerIsOn, 0);
        EXPECT_EQ(s.SNOOZETimer, nullptr);
        return Without(TakeEnvOutput(), "iTimeToShow");
    });
    EXPECT_EQ(output, c.Output);
}

// SnoozingRadio expects a second aRadioOff at 70 although the snooze had silenced the radio at 60:
// switching off sends it in either state.
INSTANTIATE_TEST_SUITE_P(Wakeminder, TypeOff,
                         testing::Values(OffCase{"Radio", RadioSounding, false, "60 aRadioOn\n70 aRadioOff\n"},
                                         OffCase{"Buzzer", BuzzerSounding, false, "60 aBuzzerOn(2)\n70 aBuzzerOff\n"},
                                         OffCase{"SnoozingRadio", RadioSounding, true,
                                                 "60 aRadioOn\n60 aRadioOff\n70 aRadioOff\n"}),
                         [](const testing::TestParamInfo<OffCase>& info) { return std::string(info.param.Name); });

// A volume sent with the buzzer type selected, while the buzzer sounds or is silent.
struct VolumeCase {
    const char* Name;
    bool BuzzerSounds;
    i32 Volume;
    // The start volume 1 when the value sent is ignored, otherwise the value itself.
    i32 BuzzerVolume;  // afterwards
    const char* Output;
};

void PrintTo(const VolumeCase& c, std::ostream* out) {
    *out << std::boolalpha << "{buzzer sounds " << c.BuzzerSounds << ", volume " << c.Volume << ", buzzer volume "
         << c.BuzzerVolume << ", output " << PrintToString(c.Output) << "}";
}

class Volume : public testing::TestWithParam<VolumeCase> {};

// Volumes from 1 to 3 are taken over, others are ignored. A valid one is passed on at once if the
// buzzer sounds, and is just stored if it does not.
TEST_P(Volume, TakesOneToThree) {
    const VolumeCase c = GetParam();
    const std::string output = InFreshSimulator([&c] {
        Started();
        FromEnv(sTypeBuzzerSelNode);
        // Without this the alarm time stays 0:00, and the tick at second 60 brings 0:01, so the
        // buzzer remains silent.
        if (c.BuzzerSounds) SetAlarm(0, 1);
        RunUntil(60);
        // Drops the first aBuzzerOn(1), so that what is left was caused by the volume signal.
        TakeEnvOutput();
        FromEnv(sBuzzerVolumeNode, c.Volume);
        RunUntil(70);
        // TestVol and InputMan's TransferMe hold the value as it was sent, even 0, 4 or -1; only
        // BuzzerVolume is kept within the range.
        EXPECT_EQ(Sound().TestVol, c.Volume);
        EXPECT_EQ(Input().TransferMe, c.Volume);
        EXPECT_EQ(Sound().BuzzerVolume, c.BuzzerVolume);
        return Without(TakeEnvOutput(), "iTimeToShow");
    });
    EXPECT_EQ(output, c.Output);
}

// OneWhileSounding sends the volume already in use and still expects aBuzzerOn(1): a valid value
// is passed on even when it changes nothing.
INSTANTIATE_TEST_SUITE_P(Wakeminder, Volume,
                         testing::Values(VolumeCase{"ThreeWhileSounding", true, 3, 3, "60 aBuzzerOn(3)\n"},
                                         VolumeCase{"ThreeWhileSilent", false, 3, 3, ""},
                                         VolumeCase{"OneWhileSounding", true, 1, 1, "60 aBuzzerOn(1)\n"},
                                         VolumeCase{"ZeroIgnored", true, 0, 1, ""},
                                         VolumeCase{"FourIgnored", true, 4, 1, ""},
                                         VolumeCase{"NegativeIgnored", true, -1, 1, ""}),
                         [](const testing::TestParamInfo<VolumeCase>& info) { return std::string(info.param.Name); });

// The trace of the tick shows each statement of the three transitions.
TEST(Trace, TickAtMidnightShowsEveryAssignmentDecisionAndOutput) {
    const std::string trace = InFreshSimulator([] {
        Started();
        SetClock(23, 59);
        // Switched on after the start transitions, so that the trace begins with the timer signal
        // of the tick.
        SetTextTrace(4);
        // Standard output is captured inside the child, and the captured text travels to the
        // parent as the scenario's result.
        testing::internal::CaptureStdout();
        RunUntil(60);
        return testing::internal::GetCapturedStdout();
    });
    // From 23:59 the first true decision carries the minute into the hour and the second wraps the
    // hour to 0. AlarmMan then finds 0:00 equal to its alarm time, while the two false decisions
    // in ActualAlarm come from the type being off, so no output follows.
    EXPECT_EQ(trace,
              "\n*** TIMER signal was sent\n"
              "*   Timer    : waitMinuteTimer\n"
              "*   Receiver : TimeUpdater:1\n"
              "*** Now      : 60.0000\n"
              "\n*** TRANSITION START\n"
              "*      PId    : TimeUpdater:1\n"
              "*      State  : WaitForTimeUpdate \n"
              "*      Input  : waitMinuteTimer\n"
              "*      Sender : TimeUpdater:1\n"
              "*      Now    : 60.0000\n"
              "*   ASSIGN  Minute := \n"
              "*   DECISION  Value: true\n"
              "*   ASSIGN  Hour := \n"
              "*   ASSIGN  Minute := \n"
              "*   DECISION  Value: true\n"
              "*   ASSIGN  Hour := \n"
              "*   SET on timer waitMinuteTimer at 120.0000\n"
              "*   OUTPUT of iTimeToAlarm to AlarmMan:1\n"
              "*   OUTPUT of iTimeToShow to env:1\n"
              "*** NEXTSTATE  WaitForTimeUpdate\n"
              "\n*** TRANSITION START\n"
              "*      PId    : AlarmMan:1\n"
              "*      State  : AlarmIdle \n"
              "*      Input  : iTimeToAlarm\n"
              "*      Sender : TimeUpdater:1\n"
              "*      Now    : 60.0000\n"
              "*   DECISION  Value: true\n"
              "*   OUTPUT of bSoundActualAlarm to ActualAlarm:1\n"
              "*** NEXTSTATE  AlarmIdle\n"
              "\n*** TRANSITION START\n"
              "*      PId    : ActualAlarm:1\n"
              "*      State  : ActualAlarmIdle \n"
              "*      Input  : bSoundActualAlarm\n"
              "*      Sender : AlarmMan:1\n"
              "*      Now    : 60.0000\n"
              "*   DECISION  Value: false\n"
              "*   DECISION  Value: false\n"
              "*** NEXTSTATE  ActualAlarmIdle\n");
}

}  // namespace
