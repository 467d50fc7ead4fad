// The generated Wakeminder system: the run-time layouts of its process
// instances and signals with parameters, and its descriptor nodes. The kernel
// reaches the system only through the nodes; tests and the monitor read the
// layouts to look at variables, timer slots and signal parameters.
#pragma once

#include <cstddef>
#include <type_traits>

#include "runtime/kernel/records.h"

// The folder that holds the system's diagrams; every KMT reference names a
// diagram file in it.
#define WAKEMINDER_DIAGRAM_DIR "/opt/wakeminder/Wakeminder/"

// ---------------------------------------------------------------------------
// Process instances: the kernel's header, then the variables and timer slots.
// Booleans are 4-byte values (0 false, 1 true).

struct TimeUpdaterInstance {
    ProcessInstance Header;
    i32 Hour;
    i32 Minute;
    SdlDuration Delay;
    TimerRec* waitMinuteTimer;
};

struct InputManInstance {
    ProcessInstance Header;
    i32 TransferMe;
};

struct AlarmManInstance {
    ProcessInstance Header;
    i32 InputMinute;
    i32 InputHour;
    i32 AlarmMinute;
    i32 AlarmHour;
};

struct ActualAlarmInstance {
    ProcessInstance Header;
    i32 ActivateAlarm;
    i32 ActivateSnooze;
    i32 AlarmTypeRadio;
    i32 AlarmTypeBuzzer;
    i32 AlarmTypeOff;
    i32 RadioIsOn;
    i32 BuzzerIsOn;
    SdlDuration SnoozeDelay;
    i32 TestVol;
    i32 BuzzerVolume;
    TimerRec* SNOOZETimer;
};

// ---------------------------------------------------------------------------
// Signals with parameters: the kernel's header, then the parameters in order.

struct iTimeToShowSignal {
    SignalRec Header;
    i32 Param1;  // hour
    i32 Param2;  // minute
};

struct iTimeToAlarmSignal {
    SignalRec Header;
    i32 Param1;  // hour
    i32 Param2;  // minute
};

struct iCurAlarmTimeSignal {
    SignalRec Header;
    i32 Param1;  // alarm hour
    i32 Param2;  // alarm minute
};

struct sBuzzerVolumeSignal {
    SignalRec Header;
    i32 Param1;  // volume
};

struct aBuzzerOnSignal {
    SignalRec Header;
    i32 Param1;  // volume
};

// The records begin with the kernel's header, their first field follows it
// directly, and timer slots are pointer-aligned.
template <typename Record>
constexpr bool xIsRecordLayout = std::is_standard_layout_v<Record> && std::is_trivial_v<Record>;

static_assert(xIsRecordLayout<TimeUpdaterInstance> && offsetof(TimeUpdaterInstance, Header) == 0 &&
              offsetof(TimeUpdaterInstance, Hour) == xInstanceHeaderSize &&
              offsetof(TimeUpdaterInstance, Minute) > offsetof(TimeUpdaterInstance, Hour) &&
              offsetof(TimeUpdaterInstance, Delay) > offsetof(TimeUpdaterInstance, Minute) &&
              offsetof(TimeUpdaterInstance, waitMinuteTimer) > offsetof(TimeUpdaterInstance, Delay) &&
              offsetof(TimeUpdaterInstance, waitMinuteTimer) % alignof(TimerRec*) == 0);
static_assert(xIsRecordLayout<InputManInstance> && offsetof(InputManInstance, Header) == 0 &&
              offsetof(InputManInstance, TransferMe) == xInstanceHeaderSize);
static_assert(xIsRecordLayout<AlarmManInstance> && offsetof(AlarmManInstance, Header) == 0 &&
              offsetof(AlarmManInstance, InputMinute) == xInstanceHeaderSize &&
              offsetof(AlarmManInstance, InputHour) > offsetof(AlarmManInstance, InputMinute) &&
              offsetof(AlarmManInstance, AlarmMinute) > offsetof(AlarmManInstance, InputHour) &&
              offsetof(AlarmManInstance, AlarmHour) > offsetof(AlarmManInstance, AlarmMinute));
static_assert(xIsRecordLayout<ActualAlarmInstance> && offsetof(ActualAlarmInstance, Header) == 0 &&
              offsetof(ActualAlarmInstance, ActivateAlarm) == xInstanceHeaderSize &&
              offsetof(ActualAlarmInstance, ActivateSnooze) > offsetof(ActualAlarmInstance, ActivateAlarm) &&
              offsetof(ActualAlarmInstance, AlarmTypeRadio) > offsetof(ActualAlarmInstance, ActivateSnooze) &&
              offsetof(ActualAlarmInstance, AlarmTypeBuzzer) > offsetof(ActualAlarmInstance, AlarmTypeRadio) &&
              offsetof(ActualAlarmInstance, AlarmTypeOff) > offsetof(ActualAlarmInstance, AlarmTypeBuzzer) &&
              offsetof(ActualAlarmInstance, RadioIsOn) > offsetof(ActualAlarmInstance, AlarmTypeOff) &&
              offsetof(ActualAlarmInstance, BuzzerIsOn) > offsetof(ActualAlarmInstance, RadioIsOn) &&
              offsetof(ActualAlarmInstance, SnoozeDelay) > offsetof(ActualAlarmInstance, BuzzerIsOn) &&
              offsetof(ActualAlarmInstance, TestVol) > offsetof(ActualAlarmInstance, SnoozeDelay) &&
              offsetof(ActualAlarmInstance, BuzzerVolume) > offsetof(ActualAlarmInstance, TestVol) &&
              offsetof(ActualAlarmInstance, SNOOZETimer) > offsetof(ActualAlarmInstance, BuzzerVolume) &&
              offsetof(ActualAlarmInstance, SNOOZETimer) % alignof(TimerRec*) == 0);
static_assert(xIsRecordLayout<iTimeToShowSignal> && offsetof(iTimeToShowSignal, Header) == 0 &&
              offsetof(iTimeToShowSignal, Param1) == xSignalHeaderSize &&
              offsetof(iTimeToShowSignal, Param2) > offsetof(iTimeToShowSignal, Param1));
static_assert(xIsRecordLayout<iTimeToAlarmSignal> && offsetof(iTimeToAlarmSignal, Header) == 0 &&
              offsetof(iTimeToAlarmSignal, Param1) == xSignalHeaderSize &&
              offsetof(iTimeToAlarmSignal, Param2) > offsetof(iTimeToAlarmSignal, Param1));
static_assert(xIsRecordLayout<iCurAlarmTimeSignal> && offsetof(iCurAlarmTimeSignal, Header) == 0 &&
              offsetof(iCurAlarmTimeSignal, Param1) == xSignalHeaderSize &&
              offsetof(iCurAlarmTimeSignal, Param2) > offsetof(iCurAlarmTimeSignal, Param1));
static_assert(xIsRecordLayout<sBuzzerVolumeSignal> && offsetof(sBuzzerVolumeSignal, Header) == 0 &&
              offsetof(sBuzzerVolumeSignal, Param1) == xSignalHeaderSize);
static_assert(xIsRecordLayout<aBuzzerOnSignal> && offsetof(aBuzzerOnSignal, Header) == 0 &&
              offsetof(aBuzzerOnSignal, Param1) == xSignalHeaderSize);

// ---------------------------------------------------------------------------
// Descriptor nodes.

extern SystemNode WakeminderSystem;
extern BlockNode WakeminderBlock;

extern ProcessNode TimeUpdaterNode;
extern ProcessNode InputManNode;
extern ProcessNode AlarmManNode;
extern ProcessNode ActualAlarmNode;

// Start-up signals, named "-".
extern SignalNode TimeUpdaterStartup;
extern SignalNode InputManStartup;
extern SignalNode AlarmManStartup;
extern SignalNode ActualAlarmStartup;

// The one state of each process; its number is 1.
constexpr i32 xWakeminderStateNumber = 1;
extern StateNode WaitForTimeUpdateState;
extern StateNode InputIdleState;
extern StateNode AlarmIdleState;
extern StateNode ActualAlarmIdleState;

extern TimerNode waitMinuteTimerNode;
extern TimerNode SNOOZETimerNode;

extern VariableNode TimeUpdater_Hour;
extern VariableNode TimeUpdater_Minute;
extern VariableNode TimeUpdater_Delay;
extern VariableNode InputMan_TransferMe;
extern VariableNode AlarmMan_InputMinute;
extern VariableNode AlarmMan_InputHour;
extern VariableNode AlarmMan_AlarmMinute;
extern VariableNode AlarmMan_AlarmHour;
extern VariableNode ActualAlarm_ActivateAlarm;
extern VariableNode ActualAlarm_ActivateSnooze;
extern VariableNode ActualAlarm_AlarmTypeRadio;
extern VariableNode ActualAlarm_AlarmTypeBuzzer;
extern VariableNode ActualAlarm_AlarmTypeOff;
extern VariableNode ActualAlarm_RadioIsOn;
extern VariableNode ActualAlarm_BuzzerIsOn;
extern VariableNode ActualAlarm_SnoozeDelay;
extern VariableNode ActualAlarm_TestVol;
extern VariableNode ActualAlarm_BuzzerVolume;

extern SignalNode iTimeToShowNode;
extern SignalNode iTimeToAlarmNode;
extern SignalNode iCurAlarmTimeNode;
extern SignalNode bMinButtonPressedNode;
extern SignalNode bMin10ButtonPressedNode;
extern SignalNode bHourButtonPressedNode;
extern SignalNode bWakeButtonPressedNode;
extern SignalNode bWakeMinButtonPressedNode;
extern SignalNode bWakeMin10ButtonPressedNode;
extern SignalNode bWakeHourButtonPressedNode;
extern SignalNode bSoundActualAlarmNode;
extern SignalNode bSnoozeButtonPressedNode;
extern SignalNode sTypeRadioSelNode;
extern SignalNode sTypeBuzzerSelNode;
extern SignalNode sTypeOffSelNode;
extern SignalNode sBuzzerVolumeNode;
extern SignalNode aRadioOnNode;
extern SignalNode aRadioOffNode;
extern SignalNode aBuzzerOnNode;
extern SignalNode aBuzzerOffNode;

// Signal routes and channels: element 0 is the direction that carries the
// signals, element 1 the opposite direction (its Reverse), which carries none.
extern PathNode TimeToShowRoute[2];
extern PathNode DMA_ToAlarmManRoute[2];
extern PathNode CableToTimeUpdaterRoute[2];
extern PathNode InputReceivedRoute[2];
extern PathNode CableToActualAlarmRoute[2];
extern PathNode CableToAlarmManRoute[2];
extern PathNode ShowAlarmTimeRoute[2];
extern PathNode DMA_ToActualAlarmRoute[2];
extern PathNode SpeakerRoute[2];
extern PathNode TimeToShowChannel[2];
extern PathNode InputReceivedChannel[2];
extern PathNode SpeakerChannel[2];

// The paths from the environment into the system: the "env" node's OutPaths.
extern SymbolNode* WakeminderEnvOutPaths[];

// The generator's banner, shown by Show-Versions.
extern const char WakeminderBanner[];

// ---------------------------------------------------------------------------
// The generated functions of each process.

// The highest symbol number of each process diagram.
constexpr i32 TimeUpdaterMaxSymbolNo = 50;
constexpr i32 InputManMaxSymbolNo = 29;
constexpr i32 AlarmManMaxSymbolNo = 35;
constexpr i32 ActualAlarmMaxSymbolNo = 116;

i32 TimeUpdaterTransition(ProcessInstance* instance);
const char* TimeUpdaterSymbolRef(i32 symbolNo, i32* symbolKind);
void TimeUpdaterFreeVars(void* instance);

i32 InputManTransition(ProcessInstance* instance);
const char* InputManSymbolRef(i32 symbolNo, i32* symbolKind);
void InputManFreeVars(void* instance);

i32 AlarmManTransition(ProcessInstance* instance);
const char* AlarmManSymbolRef(i32 symbolNo, i32* symbolKind);
void AlarmManFreeVars(void* instance);

i32 ActualAlarmTransition(ProcessInstance* instance);
const char* ActualAlarmSymbolRef(i32 symbolNo, i32* symbolKind);
void ActualAlarmFreeVars(void* instance);
