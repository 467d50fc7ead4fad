// The process ActualAlarm.
// ActualAlarm drives the alarm sound: the radio or the buzzer with its volume,
// the selected alarm type, and the snooze timer.
//
// The transition function resumes at its RestartAddress: a start or input
// symbol begins a transition; any other symbol number continues directly after
// the step hook of the statement at which the transition was suspended.
#include <iterator>

#include "model/generated_support.h"
#include "runtime/kernel/sdl_time.h"

namespace {

// Runs the alarm sound as a state machine with a single resting state: a signal or the snooze
// expiry selects a chain of numbered steps, which tests and changes flags in the process instance,
// sends radio or buzzer outputs to the environment and comes to rest again. The step hook between
// two statements can suspend a chain, so whatever a later step needs is kept in the instance and
// not in a local variable. The same numbers index the symbol table, label the cases and are passed
// to the hook, so a new or removed step has to be changed in all three places together.
constexpr const char* kSourceFile = "model/actual_alarm.cpp";

// Kind and KMT reference of every symbol, by symbol number.
const xSymbolEntry kActualAlarmSymbols[] = {
    {xStartSymbol, ACTUAL_ALARM_REF "(1),116(70,15),1,1)"},  // 0
    {xInputSymbol, ACTUAL_ALARM_REF "(1),137(60,90),1,1)"},  // 1
    {xInputSymbol, ACTUAL_ALARM_REF "(2),212(60,25),1,1)"},  // 2
    {xInputSymbol, ACTUAL_ALARM_REF "(3),305(60,25),1,1)"},  // 3
    {xInputSymbol, ACTUAL_ALARM_REF "(4),398(70,30),1,1)"},  // 4
    {xInputSymbol, ACTUAL_ALARM_REF "(5),470(75,30),1,1)"},  // 5
    {xInputSymbol, ACTUAL_ALARM_REF "(6),536(65,25),1,1)"},  // 6
    {xInputSymbol, ACTUAL_ALARM_REF "(7),644(50,30),1,1)"},  // 7
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(1),122(60,30),1,1)"},  // 8
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(1),122(60,30),2,1)"},  // 9
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(1),122(60,30),3,1)"},  // 10
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(1),122(60,30),4,1)"},  // 11
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(1),122(60,30),5,1)"},  // 12
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(1),122(60,30),6,1)"},  // 13
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(1),122(60,30),7,1)"},  // 14
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(1),122(60,30),8,1)"},  // 15
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(1),122(60,30),9,1)"},  // 16
    {xNextstateSymbol, ACTUAL_ALARM_REF "(1),131(60,70),1,1)"},  // 17
    {xDecisionSymbol, ACTUAL_ALARM_REF "(1),146(15,115),1,1)"},  // 18
    {xDecisionSymbol, ACTUAL_ALARM_REF "(1),152(90,115),1,1)"},  // 19
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(1),167(95,140),1,1)"},  // 20
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(1),167(95,140),2,1)"},  // 21
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(1),167(95,140),3,1)"},  // 22
    {xResetSymbol, ACTUAL_ALARM_REF "(1),167(95,140),4,1)"},  // 23
    {xOutputSymbol, ACTUAL_ALARM_REF "(1),176(95,165),1,1)"},  // 24
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(1),158(20,140),1,1)"},  // 25
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(1),158(20,140),2,1)"},  // 26
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(1),158(20,140),3,1)"},  // 27
    {xResetSymbol, ACTUAL_ALARM_REF "(1),158(20,140),4,1)"},  // 28
    {xOutputSymbol, ACTUAL_ALARM_REF "(1),173(20,165),1,1)"},  // 29
    {xNextstateSymbol, ACTUAL_ALARM_REF "(1),185(60,185),1,1)"},  // 30
    {xDecisionSymbol, ACTUAL_ALARM_REF "(2),218(5,45),1,1)"},  // 31
    {xDecisionSymbol, ACTUAL_ALARM_REF "(2),230(5,65),1,1)"},  // 32
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(2),239(5,85),1,1)"},  // 33
    {xSetSymbol, ACTUAL_ALARM_REF "(2),239(5,85),2,1)"},  // 34
    {xDecisionSymbol, ACTUAL_ALARM_REF "(2),245(5,105),1,1)"},  // 35
    {xDecisionSymbol, ACTUAL_ALARM_REF "(2),251(90,105),1,1)"},  // 36
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(2),260(90,125),1,1)"},  // 37
    {xOutputSymbol, ACTUAL_ALARM_REF "(2),272(90,145),1,1)"},  // 38
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(2),257(5,125),1,1)"},  // 39
    {xOutputSymbol, ACTUAL_ALARM_REF "(2),269(5,145),1,1)"},  // 40
    {xNextstateSymbol, ACTUAL_ALARM_REF "(2),281(60,175),1,1)"},  // 41
    {xNextstateSymbol, ACTUAL_ALARM_REF "(2),221(75,50),1,1)"},  // 42
    {xDecisionSymbol, ACTUAL_ALARM_REF "(3),311(5,40),1,1)"},  // 43
    {xNextstateSymbol, ACTUAL_ALARM_REF "(3),317(65,45),1,1)"},  // 44
    {xDecisionSymbol, ACTUAL_ALARM_REF "(3),323(5,60),1,1)"},  // 45
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(3),329(55,65),1,1)"},  // 46
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(3),329(55,65),2,1)"},  // 47
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(3),329(55,65),3,1)"},  // 48
    {xDecisionSymbol, ACTUAL_ALARM_REF "(3),710(5,85),1,1)"},  // 49
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(3),719(80,100),1,1)"},  // 50
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(3),719(80,100),2,1)"},  // 51
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(3),719(80,100),3,1)"},  // 52
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(3),719(80,100),4,1)"},  // 53
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(3),719(80,100),5,1)"},  // 54
    {xOutputSymbol, ACTUAL_ALARM_REF "(3),335(5,110),1,1)"},  // 55
    {xOutputSymbol, ACTUAL_ALARM_REF "(3),341(5,125),1,1)"},  // 56
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(3),347(5,140),1,1)"},  // 57
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(3),347(5,140),2,1)"},  // 58
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(3),347(5,140),3,1)"},  // 59
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(3),347(5,140),4,1)"},  // 60
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(3),347(5,140),5,1)"},  // 61
    {xNextstateSymbol, ACTUAL_ALARM_REF "(3),353(50,170),1,1)"},  // 62
    {xDecisionSymbol, ACTUAL_ALARM_REF "(4),395(15,45),1,1)"},  // 63
    {xNextstateSymbol, ACTUAL_ALARM_REF "(4),392(75,50),1,1)"},  // 64
    {xDecisionSymbol, ACTUAL_ALARM_REF "(4),389(15,65),1,1)"},  // 65
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(4),386(65,70),1,1)"},  // 66
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(4),386(65,70),2,1)"},  // 67
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(4),386(65,70),3,1)"},  // 68
    {xDecisionSymbol, ACTUAL_ALARM_REF "(4),728(15,90),1,1)"},  // 69
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(4),737(90,105),1,1)"},  // 70
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(4),737(90,105),2,1)"},  // 71
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(4),737(90,105),3,1)"},  // 72
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(4),737(90,105),4,1)"},  // 73
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(4),737(90,105),5,1)"},  // 74
    {xOutputSymbol, ACTUAL_ALARM_REF "(4),383(15,115),1,1)"},  // 75
    {xOutputSymbol, ACTUAL_ALARM_REF "(4),380(15,130),1,1)"},  // 76
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(4),377(15,145),1,1)"},  // 77
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(4),377(15,145),2,1)"},  // 78
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(4),377(15,145),3,1)"},  // 79
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(4),377(15,145),4,1)"},  // 80
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(4),377(15,145),5,1)"},  // 81
    {xNextstateSymbol, ACTUAL_ALARM_REF "(4),374(60,175),1,1)"},  // 82
    {xDecisionSymbol, ACTUAL_ALARM_REF "(5),467(20,45),1,1)"},  // 83
    {xNextstateSymbol, ACTUAL_ALARM_REF "(5),464(80,50),1,1)"},  // 84
    {xDecisionSymbol, ACTUAL_ALARM_REF "(5),461(20,65),1,1)"},  // 85
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(5),458(70,70),1,1)"},  // 86
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(5),458(70,70),2,1)"},  // 87
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(5),458(70,70),3,1)"},  // 88
    {xDecisionSymbol, ACTUAL_ALARM_REF "(5),506(20,85),1,1)"},  // 89
    {xOutputSymbol, ACTUAL_ALARM_REF "(5),452(25,110),1,1)"},  // 90
    {xOutputSymbol, ACTUAL_ALARM_REF "(5),455(110,110),1,1)"},  // 91
    {xResetSymbol, ACTUAL_ALARM_REF "(5),449(20,140),1,1)"},  // 92
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(5),449(20,140),2,1)"},  // 93
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(5),449(20,140),3,1)"},  // 94
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(5),449(20,140),4,1)"},  // 95
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(5),449(20,140),5,1)"},  // 96
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(5),449(20,140),6,1)"},  // 97
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(5),449(20,140),7,1)"},  // 98
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(5),449(20,140),8,1)"},  // 99
    {xNextstateSymbol, ACTUAL_ALARM_REF "(5),446(65,175),1,1)"},  // 100
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(6),560(65,40),1,1)"},  // 101
    {xDecisionSymbol, ACTUAL_ALARM_REF "(6),554(5,60),1,1)"},  // 102
    {xNextstateSymbol, ACTUAL_ALARM_REF "(6),566(70,60),1,1)"},  // 103
    {xDecisionSymbol, ACTUAL_ALARM_REF "(6),575(5,85),1,1)"},  // 104
    {xDecisionSymbol, ACTUAL_ALARM_REF "(6),578(90,85),1,1)"},  // 105
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(6),593(90,110),1,1)"},  // 106
    {xOutputSymbol, ACTUAL_ALARM_REF "(6),605(90,125),1,1)"},  // 107
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(6),590(5,110),1,1)"},  // 108
    {xOutputSymbol, ACTUAL_ALARM_REF "(6),602(5,125),1,1)"},  // 109
    {xNextstateSymbol, ACTUAL_ALARM_REF "(6),614(60,150),1,1)"},  // 110
    {xDecisionSymbol, ACTUAL_ALARM_REF "(7),650(55,45),1,1)"},  // 111
    {xDecisionSymbol, ACTUAL_ALARM_REF "(7),653(55,70),1,1)"},  // 112
    {xAssignmentSymbol, ACTUAL_ALARM_REF "(7),656(55,95),1,1)"},  // 113
    {xDecisionSymbol, ACTUAL_ALARM_REF "(7),671(55,110),1,1)"},  // 114
    {xOutputSymbol, ACTUAL_ALARM_REF "(7),689(55,135),1,1)"},  // 115
    {xNextstateSymbol, ACTUAL_ALARM_REF "(7),695(65,160),1,1)"},  // 116
};
// The row index is the symbol number, so numbers 0 to 116 need 117 rows. A row added or dropped on
// one side stops the build here. Two swapped rows would pass, and each of the two steps would then
// be reported with the kind and reference of the other.
static_assert(std::size(kActualAlarmSymbols) == ActualAlarmMaxSymbolNo + 1);

}  // namespace

// Gives code outside this file its way to the table, which has internal linkage. The reference
// text is the return value and the symbol kind goes through symbolKind; how a number outside the
// table is treated is left to xLookupSymbol.
const char* ActualAlarmSymbolRef(i32 symbolNo, i32* symbolKind) {
    return xLookupSymbol(kActualAlarmSymbols, symbolNo, symbolKind);
}

// The variables hold no dynamic data.
void ActualAlarmFreeVars(void* /*instance*/) {}

// Runs a transition from its beginning or from the step where it was suspended. The result is 0
// once the next state is set, and otherwise the nonzero value of the hook that suspended it. In
// that case the statement of that number has not run yet. For example, when the hook of step 34
// suspends a snooze, ActivateSnooze is already true but the timer is not set; the call that
// re-enters at 34 sets it and goes on.
i32 ActualAlarmTransition(ProcessInstance* instance) {
    // The cast requires an instance that really is an ActualAlarm one. The pointer is derived anew
    // on each call, so it is valid after a resume as well, when the switch jumps straight into the
    // middle of a chain.
    auto* const v = reinterpret_cast<ActualAlarmInstance*>(instance);
    // Numbers 0 to 7 enter at the beginning of a chain and jump to its first statement; 8 to 116
    // enter at a statement further down. The entry cases end in a goto because the chains are laid
    // out one after another below the default case.
    switch (instance->RestartAddress) {
    case 0:  // START
        xTransitionSymbol(instance, 0);
        goto L8;
    case 1:  // INPUT bSoundActualAlarm
        xTransitionSymbol(instance, 1);
        goto L18;
    case 2:  // INPUT bSnoozeButtonPressed
        xTransitionSymbol(instance, 2);
        goto L31;
    case 3:  // INPUT sTypeRadioSel
        xTransitionSymbol(instance, 3);
        goto L43;
    case 4:  // INPUT sTypeBuzzerSel
        xTransitionSymbol(instance, 4);
        goto L63;
    case 5:  // INPUT sTypeOffSel
        xTransitionSymbol(instance, 5);
        goto L83;
    case 6:  // INPUT SNOOZETimer
        xTransitionSymbol(instance, 6);
        // Only this entry is caused by a timer, so only this one has a timer slot to consume. It
        // is done before the first hook of the chain, so a suspension later in the chain cannot
        // leave it undone.
        xConsumeTimerSlot(&v->SNOOZETimer, instance);
        goto L101;
    case 7:  // INPUT sBuzzerVolume(TestVol)
        xTransitionSymbol(instance, 7);
        // The cast holds only because entry 7 belongs to the signal sBuzzerVolume. The parameter
        // is copied into the instance before the first hook, and the steps from 111 on read
        // TestVol and do not go back to the signal. The value is unchecked at this point and may
        // be out of range.
        v->TestVol = reinterpret_cast<sBuzzerVolumeSignal*>(instance->Signal)->Param1;
        goto L111;
    // Leaves the instance as it is and reports 0, the same result as a finished transition, so a
    // caller cannot tell the two apart by the result.
    default:  // not a symbol of this diagram
        return 0;

    // The start chain gives nine variables their first values. TestVol is not among them; it needs
    // none, because the volume input writes it before the steps that read it.
    L8:
        // TASK ActivateAlarm := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 8, 1)) return r;
        // A hook result of 0 means go on, and control drops into the case label. A resumed
        // transition arrives at the same label from the switch and so does not call the hook for
        // this statement a second time, which could suspend it at the same place again.
        [[fallthrough]];
    case 8:
        v->ActivateAlarm = false;
        // The report comes after the store because it is given the address of the variable: called
        // earlier, it would find the old value there. The text and the type descriptor have to
        // match the variable by hand, as the compiler does not compare them.
        xAssigned(instance, "ActivateAlarm := ", &v->ActivateAlarm, &xTI_Boolean);

        // TASK ActivateSnooze := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 9, 0)) return r;
        [[fallthrough]];
    case 9:
        v->ActivateSnooze = false;
        xAssigned(instance, "ActivateSnooze := ", &v->ActivateSnooze, &xTI_Boolean);

        // TASK AlarmTypeRadio := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 10, 0)) return r;
        [[fallthrough]];
    case 10:
        v->AlarmTypeRadio = false;
        xAssigned(instance, "AlarmTypeRadio := ", &v->AlarmTypeRadio, &xTI_Boolean);

        // TASK AlarmTypeBuzzer := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 11, 0)) return r;
        [[fallthrough]];
    case 11:
        v->AlarmTypeBuzzer = false;
        xAssigned(instance, "AlarmTypeBuzzer := ", &v->AlarmTypeBuzzer, &xTI_Boolean);

        // TASK AlarmTypeOff := true
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 12, 0)) return r;
        [[fallthrough]];
    case 12:
        // Off is the selection until a type is chosen. From here on exactly one of the three
        // AlarmType flags is true whenever the process is at rest, since each chain that changes
        // one of them sets all three. In the middle of such a chain the rule can be broken for a
        // few steps.
        v->AlarmTypeOff = true;
        xAssigned(instance, "AlarmTypeOff := ", &v->AlarmTypeOff, &xTI_Boolean);

        // TASK RadioIsOn := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 13, 0)) return r;
        [[fallthrough]];
    case 13:
        // Both IsOn flags start false together with ActivateAlarm. They stay false while no alarm
        // is active: they are set only in chains where ActivateAlarm is true, and the chain that
        // clears ActivateAlarm clears them too.
        v->RadioIsOn = false;
        xAssigned(instance, "RadioIsOn := ", &v->RadioIsOn, &xTI_Boolean);

        // TASK BuzzerIsOn := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 14, 0)) return r;
        [[fallthrough]];
    case 14:
        v->BuzzerIsOn = false;
        xAssigned(instance, "BuzzerIsOn := ", &v->BuzzerIsOn, &xTI_Boolean);

        // TASK SnoozeDelay := 300
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 15, 0)) return r;
        [[fallthrough]];
    case 15:
        // The delay is in seconds, so a snooze lasts five minutes. No other step assigns it.
        v->SnoozeDelay = xMakeDuration(300, 0);
        xAssigned(instance, "SnoozeDelay := ", &v->SnoozeDelay, &xTI_Duration);

        // TASK BuzzerVolume := 1
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 16, 0)) return r;
        [[fallthrough]];
    case 16:
        // A volume from the accepted range of 1 to 3, so the buzzer can be switched on before any
        // volume signal has come.
        v->BuzzerVolume = 1;
        xAssigned(instance, "BuzzerVolume := ", &v->BuzzerVolume, &xTI_Integer);

        // NEXTSTATE ActualAlarmIdle
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 17, 1)) return r;
        [[fallthrough]];
    case 17:
        // The end of a chain passes -1 where its beginning passed the symbol number, and does so
        // before the next state is set. The other chains close with the same three lines.
        xTransitionSymbol(instance, -1);
        xNextState(instance, xWakeminderStateNumber);
        return 0;

    // An alarm is due. The chain does not ask whether one is active already: a second signal
    // during a snooze ends the snooze and sounds at once, and one during the sound sends the on
    // output again.
    L18:
        // DECISION AlarmTypeBuzzer
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 18, 1)) return r;
        [[fallthrough]];
    case 18:
        // The buzzer is asked about first, but as only one type can be selected the order of the
        // two questions does not change the outcome. The comparison with 0 turns the stored flag
        // into a condition.
        if (xDecided(instance, v->AlarmTypeBuzzer != 0)) goto L25;

        // DECISION AlarmTypeRadio
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 19, 1)) return r;
        [[fallthrough]];
    case 19:
        // Neither buzzer nor radio means that the type is off. The alarm then passes without an
        // output and ActivateAlarm stays false, so a later snooze press finds nothing to act on.
        if (!xDecided(instance, v->AlarmTypeRadio != 0)) goto L30;

        // TASK ActivateAlarm := true
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 20, 1)) return r;
        [[fallthrough]];
    case 20:
        // ActivateAlarm means that an alarm has gone off and has not been switched off yet. It
        // stays true through a snooze, which is how the timer chain knows that there is a sound to
        // bring back.
        v->ActivateAlarm = true;
        xAssigned(instance, "ActivateAlarm := ", &v->ActivateAlarm, &xTI_Boolean);

        // TASK RadioIsOn := true
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 21, 0)) return r;
        [[fallthrough]];
    case 21:
        v->RadioIsOn = true;
        xAssigned(instance, "RadioIsOn := ", &v->RadioIsOn, &xTI_Boolean);

        // TASK ActivateSnooze := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 22, 0)) return r;
        [[fallthrough]];
    case 22:
        // Clears a snooze left from an earlier alarm. If it stayed true, the next snooze press
        // would be taken for a repeated one and ignored.
        v->ActivateSnooze = false;
        xAssigned(instance, "ActivateSnooze := ", &v->ActivateSnooze, &xTI_Boolean);

        // RESET SNOOZETimer
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 23, 0)) return r;
        [[fallthrough]];
    case 23:
        // Goes together with clearing ActivateSnooze: with the timer still running, an old snooze
        // could expire in the middle of the new alarm and send the on output a second time. The
        // step runs whether or not a snooze was pending.
        xResetTimer(&v->SNOOZETimer, &SNOOZETimerNode);

        // OUTPUT aRadioOn TO env
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 24, 1)) return r;
        [[fallthrough]];
    case 24:
        {
            // The output carries no parameter, so it can be created and sent in one expression. It
            // goes to the environment, outside the modelled processes.
            xOutputSignal(xNewOutput(aRadioOnNode, EnvPId, instance), nullptr);
        }
        // Skips the buzzer branch, which comes next in the text; both branches meet at the next
        // state.
        goto L30;

    // The buzzer branch mirrors the radio branch step by step. It has its own symbol numbers, so a
    // trace or a suspension can tell which of the two was taken.
    L25:
        // TASK ActivateAlarm := true
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 25, 1)) return r;
        [[fallthrough]];
    case 25:
        v->ActivateAlarm = true;
        xAssigned(instance, "ActivateAlarm := ", &v->ActivateAlarm, &xTI_Boolean);

        // TASK BuzzerIsOn := true
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 26, 0)) return r;
        [[fallthrough]];
    case 26:
        v->BuzzerIsOn = true;
        xAssigned(instance, "BuzzerIsOn := ", &v->BuzzerIsOn, &xTI_Boolean);

        // TASK ActivateSnooze := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 27, 0)) return r;
        [[fallthrough]];
    case 27:
        v->ActivateSnooze = false;
        xAssigned(instance, "ActivateSnooze := ", &v->ActivateSnooze, &xTI_Boolean);

        // RESET SNOOZETimer
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 28, 0)) return r;
        [[fallthrough]];
    case 28:
        // Same reason as in the radio branch: no expiry of an older snooze may reach the alarm
        // that starts now.
        xResetTimer(&v->SNOOZETimer, &SNOOZETimerNode);

        // OUTPUT aBuzzerOn(BuzzerVolume) TO env
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 29, 1)) return r;
        [[fallthrough]];
    case 29:
        {
            // The block around the signal is needed: without it the variable would be in scope at
            // the case labels further down, and C++ does not allow a switch to jump past its
            // initialization.
            auto* const signal = xNewOutput<aBuzzerOnSignal>(aBuzzerOnNode, EnvPId, instance);
            // The parameter has to be filled in before the signal is sent. The volume is read now,
            // so a change made while no buzzer was sounding takes effect here.
            signal->Param1 = v->BuzzerVolume;
            xOutputSignal(&signal->Header, nullptr);
        }

    // Reached from the radio branch by a jump, from the buzzer branch by falling through, and
    // directly when the type is off.
    L30:
        // NEXTSTATE ActualAlarmIdle
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 30, 1)) return r;
        [[fallthrough]];
    case 30:
        xTransitionSymbol(instance, -1);
        xNextState(instance, xWakeminderStateNumber);
        return 0;

    // The snooze button does something only while an alarm is active and not already snoozed. The
    // two questions are separate steps, and a no to either leads to the same quiet end at L42.
    L31:
        // DECISION ActivateAlarm = true
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 31, 1)) return r;
        [[fallthrough]];
    case 31:
        if (!xDecided(instance, v->ActivateAlarm != 0)) goto L42;

        // DECISION NOT ActivateSnooze
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 32, 1)) return r;
        [[fallthrough]];
    case 32:
        // A press during a snooze is ignored and does not extend it. With a first press at 1000 s
        // and a second at 1100 s, the sound still comes back at 1300 s and not at 1400 s.
        if (!xDecided(instance, !v->ActivateSnooze)) goto L42;

        // TASK ActivateSnooze := true
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 33, 1)) return r;
        [[fallthrough]];
    case 33:
        // ActivateAlarm is left alone: the alarm is only postponed. The flag is true from this
        // press until the timer expires, a new alarm sounds or the type is set to off.
        v->ActivateSnooze = true;
        xAssigned(instance, "ActivateSnooze := ", &v->ActivateSnooze, &xTI_Boolean);

        // SET (NOW + SnoozeDelay, SNOOZETimer)
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 34, 0)) return r;
        [[fallthrough]];
    case 34:
        // The expiry is counted from the moment this statement runs. If the chain was suspended
        // before it, the five minutes begin at the resume and not at the press of the button.
        xSetTimer(xPlusTime(xNow(), v->SnoozeDelay), &v->SNOOZETimer, &SNOOZETimerNode, instance);

        // DECISION RadioIsOn
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 35, 1)) return r;
        [[fallthrough]];
    case 35:
        // The sound to silence is found from the IsOn flags and not from the selected type. At
        // most one of them is true, since a change of type during an alarm sets one and clears the
        // other.
        if (xDecided(instance, v->RadioIsOn != 0)) goto L39;

        // DECISION BuzzerIsOn
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 36, 1)) return r;
        [[fallthrough]];
    case 36:
        // With neither flag set there is nothing to silence, and the chain ends with the timer
        // running and no output sent.
        if (!xDecided(instance, v->BuzzerIsOn != 0)) goto L41;

        // TASK BuzzerIsOn := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 37, 1)) return r;
        [[fallthrough]];
    case 37:
        // Cleared so that a volume signal during this snooze stores its value without switching
        // the buzzer on again; the volume chain looks at this flag before it sends.
        v->BuzzerIsOn = false;
        xAssigned(instance, "BuzzerIsOn := ", &v->BuzzerIsOn, &xTI_Boolean);

        // OUTPUT aBuzzerOff TO env
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 38, 1)) return r;
        [[fallthrough]];
    case 38:
        {
            xOutputSignal(xNewOutput(aBuzzerOffNode, EnvPId, instance), nullptr);
        }
        goto L41;

    // The radio counterpart of the two steps above: flag first, then the off output. The type
    // flags keep their values, and the timer chain uses them to decide what to switch on again.
    L39:
        // TASK RadioIsOn := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 39, 1)) return r;
        [[fallthrough]];
    case 39:
        v->RadioIsOn = false;
        xAssigned(instance, "RadioIsOn := ", &v->RadioIsOn, &xTI_Boolean);

        // OUTPUT aRadioOff TO env
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 40, 1)) return r;
        [[fallthrough]];
    case 40:
        {
            xOutputSignal(xNewOutput(aRadioOffNode, EnvPId, instance), nullptr);
        }

    // Common end of an accepted press, after at most one off output.
    L41:
        // NEXTSTATE ActualAlarmIdle
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 41, 1)) return r;
        [[fallthrough]];
    case 41:
        xTransitionSymbol(instance, -1);
        xNextState(instance, xWakeminderStateNumber);
        return 0;

    // End of an ignored press. It does the same as L41 but is a symbol of its own in the table, so
    // a trace can tell an ignored press from an accepted one.
    L42:
        // NEXTSTATE ActualAlarmIdle
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 42, 1)) return r;
        [[fallthrough]];
    case 42:
        xTransitionSymbol(instance, -1);
        xNextState(instance, xWakeminderStateNumber);
        return 0;

    // Selecting the radio has four outcomes: it is selected already, no alarm is active, an alarm
    // is snoozed, or an alarm is sounding. The last is the only one that sends outputs.
    L43:
        // DECISION AlarmTypeRadio
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 43, 1)) return r;
        [[fallthrough]];
    case 43:
        // Choosing the selected type again changes nothing. Without this test, doing so during a
        // sounding radio alarm would send a needless buzzer off and a second radio on.
        if (!xDecided(instance, v->AlarmTypeRadio != 0)) goto L45;

        // NEXTSTATE ActualAlarmIdle
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 44, 1)) return r;
        [[fallthrough]];
    case 44:
        xTransitionSymbol(instance, -1);
        xNextState(instance, xWakeminderStateNumber);
        return 0;

    L45:
        // DECISION ActivateAlarm
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 45, 1)) return r;
        [[fallthrough]];
    case 45:
        // Past this test with an active alarm, the type until now must be the buzzer: it is not
        // the radio, and switching to off would have ended the alarm.
        if (xDecided(instance, v->ActivateAlarm != 0)) goto L49;

        // TASK AlarmTypeRadio := true
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 46, 1)) return r;
        [[fallthrough]];
    case 46:
        // With no alarm active only the selection changes. The IsOn flags are false already and
        // nothing is sent; the next alarm reads the new type.
        v->AlarmTypeRadio = true;
        xAssigned(instance, "AlarmTypeRadio := ", &v->AlarmTypeRadio, &xTI_Boolean);

        // TASK AlarmTypeBuzzer := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 47, 0)) return r;
        [[fallthrough]];
    case 47:
        v->AlarmTypeBuzzer = false;
        xAssigned(instance, "AlarmTypeBuzzer := ", &v->AlarmTypeBuzzer, &xTI_Boolean);

        // TASK AlarmTypeOff := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 48, 0)) return r;
        [[fallthrough]];
    case 48:
        v->AlarmTypeOff = false;
        xAssigned(instance, "AlarmTypeOff := ", &v->AlarmTypeOff, &xTI_Boolean);
        // The three type flags have been changed as a group, and the remaining branches, which
        // assign them again under other numbers, are skipped.
        goto L62;

    L49:
        // DECISION NOT ActivateSnooze
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 49, 1)) return r;
        [[fallthrough]];
    case 49:
        // Tells a sounding alarm, which has to be switched over at once, from a snoozed one, where
        // only the variables change.
        if (xDecided(instance, !v->ActivateSnooze)) goto L55;

        // TASK AlarmTypeRadio := true
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 50, 1)) return r;
        [[fallthrough]];
    case 50:
        // During a snooze the change of type sends nothing and leaves both ActivateSnooze and the
        // timer as they are. The expiry tests the type flags, so it brings the alarm back on the
        // radio even if the buzzer was silenced when the snooze began.
        v->AlarmTypeRadio = true;
        xAssigned(instance, "AlarmTypeRadio := ", &v->AlarmTypeRadio, &xTI_Boolean);

        // TASK AlarmTypeBuzzer := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 51, 0)) return r;
        [[fallthrough]];
    case 51:
        v->AlarmTypeBuzzer = false;
        xAssigned(instance, "AlarmTypeBuzzer := ", &v->AlarmTypeBuzzer, &xTI_Boolean);

        // TASK AlarmTypeOff := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 52, 0)) return r;
        [[fallthrough]];
    case 52:
        v->AlarmTypeOff = false;
        xAssigned(instance, "AlarmTypeOff := ", &v->AlarmTypeOff, &xTI_Boolean);

        // TASK RadioIsOn := true
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 53, 0)) return r;
        [[fallthrough]];
    case 53:
        v->RadioIsOn = true;
        xAssigned(instance, "RadioIsOn := ", &v->RadioIsOn, &xTI_Boolean);

        // TASK BuzzerIsOn := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 54, 0)) return r;
        [[fallthrough]];
    case 54:
        v->BuzzerIsOn = false;
        xAssigned(instance, "BuzzerIsOn := ", &v->BuzzerIsOn, &xTI_Boolean);
        goto L62;

    // The alarm is sounding on the buzzer. The outputs come first in this branch and the variables
    // follow, unlike in the chain that starts an alarm.
    L55:
        // OUTPUT aBuzzerOff TO env
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 55, 1)) return r;
        [[fallthrough]];
    case 55:
        {
            // The old sound is stopped before the new one starts, so the environment is not told
            // to run both at once.
            xOutputSignal(xNewOutput(aBuzzerOffNode, EnvPId, instance), nullptr);
        }

        // OUTPUT aRadioOn TO env
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 56, 1)) return r;
        [[fallthrough]];
    case 56:
        {
            xOutputSignal(xNewOutput(aRadioOnNode, EnvPId, instance), nullptr);
        }

        // TASK AlarmTypeRadio := true
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 57, 1)) return r;
        [[fallthrough]];
    case 57:
        // The same five assignments as in the snoozed branch. They are repeated here because each
        // copy has its own symbol numbers and hooks; a change in one copy is usually needed in the
        // other.
        v->AlarmTypeRadio = true;
        xAssigned(instance, "AlarmTypeRadio := ", &v->AlarmTypeRadio, &xTI_Boolean);

        // TASK AlarmTypeBuzzer := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 58, 0)) return r;
        [[fallthrough]];
    case 58:
        v->AlarmTypeBuzzer = false;
        xAssigned(instance, "AlarmTypeBuzzer := ", &v->AlarmTypeBuzzer, &xTI_Boolean);

        // TASK AlarmTypeOff := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 59, 0)) return r;
        [[fallthrough]];
    case 59:
        v->AlarmTypeOff = false;
        xAssigned(instance, "AlarmTypeOff := ", &v->AlarmTypeOff, &xTI_Boolean);

        // TASK RadioIsOn := true
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 60, 0)) return r;
        [[fallthrough]];
    case 60:
        // The flags now match the two outputs already sent. The next snooze press depends on them
        // to silence the radio and not the buzzer.
        v->RadioIsOn = true;
        xAssigned(instance, "RadioIsOn := ", &v->RadioIsOn, &xTI_Boolean);

        // TASK BuzzerIsOn := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 61, 0)) return r;
        [[fallthrough]];
    case 61:
        v->BuzzerIsOn = false;
        xAssigned(instance, "BuzzerIsOn := ", &v->BuzzerIsOn, &xTI_Boolean);

    // The snoozed, the sounding and the inactive branch all end here; only choosing the radio a
    // second time has an end of its own, step 44.
    L62:
        // NEXTSTATE ActualAlarmIdle
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 62, 1)) return r;
        [[fallthrough]];
    case 62:
        xTransitionSymbol(instance, -1);
        xNextState(instance, xWakeminderStateNumber);
        return 0;

    // The mirror image of the radio selection, with the same four outcomes and the two devices
    // exchanged.
    L63:
        // DECISION AlarmTypeBuzzer
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 63, 1)) return r;
        [[fallthrough]];
    case 63:
        if (!xDecided(instance, v->AlarmTypeBuzzer != 0)) goto L65;

        // NEXTSTATE ActualAlarmIdle
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 64, 1)) return r;
        [[fallthrough]];
    case 64:
        xTransitionSymbol(instance, -1);
        xNextState(instance, xWakeminderStateNumber);
        return 0;

    L65:
        // DECISION ActivateAlarm
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 65, 1)) return r;
        [[fallthrough]];
    case 65:
        // An active alarm that is not on the buzzer must be on the radio at this point, which is
        // why the branch for a sounding alarm can send a radio off without asking.
        if (xDecided(instance, v->ActivateAlarm != 0)) goto L69;

        // TASK AlarmTypeRadio := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 66, 1)) return r;
        [[fallthrough]];
    case 66:
        v->AlarmTypeRadio = false;
        xAssigned(instance, "AlarmTypeRadio := ", &v->AlarmTypeRadio, &xTI_Boolean);

        // TASK AlarmTypeBuzzer := true
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 67, 0)) return r;
        [[fallthrough]];
    case 67:
        v->AlarmTypeBuzzer = true;
        xAssigned(instance, "AlarmTypeBuzzer := ", &v->AlarmTypeBuzzer, &xTI_Boolean);

        // TASK AlarmTypeOff := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 68, 0)) return r;
        [[fallthrough]];
    case 68:
        v->AlarmTypeOff = false;
        xAssigned(instance, "AlarmTypeOff := ", &v->AlarmTypeOff, &xTI_Boolean);
        goto L82;

    L69:
        // DECISION NOT ActivateSnooze
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 69, 1)) return r;
        [[fallthrough]];
    case 69:
        // As for the radio, a snoozed alarm takes the new type without an output, and the timer
        // chain makes the sound.
        if (xDecided(instance, !v->ActivateSnooze)) goto L75;

        // TASK AlarmTypeRadio := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 70, 1)) return r;
        [[fallthrough]];
    case 70:
        // The snooze goes on with its old expiry time. A buzzer chosen 100 s into a 300 s snooze
        // is switched on 200 s later.
        v->AlarmTypeRadio = false;
        xAssigned(instance, "AlarmTypeRadio := ", &v->AlarmTypeRadio, &xTI_Boolean);

        // TASK AlarmTypeBuzzer := true
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 71, 0)) return r;
        [[fallthrough]];
    case 71:
        v->AlarmTypeBuzzer = true;
        xAssigned(instance, "AlarmTypeBuzzer := ", &v->AlarmTypeBuzzer, &xTI_Boolean);

        // TASK AlarmTypeOff := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 72, 0)) return r;
        [[fallthrough]];
    case 72:
        v->AlarmTypeOff = false;
        xAssigned(instance, "AlarmTypeOff := ", &v->AlarmTypeOff, &xTI_Boolean);

        // TASK RadioIsOn := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 73, 0)) return r;
        [[fallthrough]];
    case 73:
        v->RadioIsOn = false;
        xAssigned(instance, "RadioIsOn := ", &v->RadioIsOn, &xTI_Boolean);

        // TASK BuzzerIsOn := true
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 74, 0)) return r;
        [[fallthrough]];
    case 74:
        v->BuzzerIsOn = true;
        xAssigned(instance, "BuzzerIsOn := ", &v->BuzzerIsOn, &xTI_Boolean);
        goto L82;

    L75:
        // OUTPUT aRadioOff TO env
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 75, 1)) return r;
        [[fallthrough]];
    case 75:
        {
            // The radio is stopped first, for the same reason as in the opposite switch.
            xOutputSignal(xNewOutput(aRadioOffNode, EnvPId, instance), nullptr);
        }

        // OUTPUT aBuzzerOn(BuzzerVolume) TO env
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 76, 1)) return r;
        [[fallthrough]];
    case 76:
        {
            auto* const signal = xNewOutput<aBuzzerOnSignal>(aBuzzerOnNode, EnvPId, instance);
            // The last accepted volume is used, even if it arrived while the radio was selected;
            // volume signals are stored whatever the type is.
            signal->Param1 = v->BuzzerVolume;
            xOutputSignal(&signal->Header, nullptr);
        }

        // TASK AlarmTypeRadio := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 77, 1)) return r;
        [[fallthrough]];
    case 77:
        // The variables follow the two outputs. All five are set, so the type flags again have
        // exactly one true and the IsOn flags name the buzzer alone.
        v->AlarmTypeRadio = false;
        xAssigned(instance, "AlarmTypeRadio := ", &v->AlarmTypeRadio, &xTI_Boolean);

        // TASK AlarmTypeBuzzer := true
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 78, 0)) return r;
        [[fallthrough]];
    case 78:
        v->AlarmTypeBuzzer = true;
        xAssigned(instance, "AlarmTypeBuzzer := ", &v->AlarmTypeBuzzer, &xTI_Boolean);

        // TASK AlarmTypeOff := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 79, 0)) return r;
        [[fallthrough]];
    case 79:
        v->AlarmTypeOff = false;
        xAssigned(instance, "AlarmTypeOff := ", &v->AlarmTypeOff, &xTI_Boolean);

        // TASK RadioIsOn := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 80, 0)) return r;
        [[fallthrough]];
    case 80:
        v->RadioIsOn = false;
        xAssigned(instance, "RadioIsOn := ", &v->RadioIsOn, &xTI_Boolean);

        // TASK BuzzerIsOn := true
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 81, 0)) return r;
        [[fallthrough]];
    case 81:
        v->BuzzerIsOn = true;
        xAssigned(instance, "BuzzerIsOn := ", &v->BuzzerIsOn, &xTI_Boolean);

    // Common end of a changed selection, whether or not outputs were sent on the way.
    L82:
        // NEXTSTATE ActualAlarmIdle
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 82, 1)) return r;
        [[fallthrough]];
    case 82:
        xTransitionSymbol(instance, -1);
        xNextState(instance, xWakeminderStateNumber);
        return 0;

    // Switching to off is more than a selection: if an alarm is active, sounding or snoozed, it is
    // ended as well.
    L83:
        // DECISION AlarmTypeOff
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 83, 1)) return r;
        [[fallthrough]];
    case 83:
        // Off chosen twice needs no work, since an alarm cannot be active while the type is off.
        if (!xDecided(instance, v->AlarmTypeOff != 0)) goto L85;

        // NEXTSTATE ActualAlarmIdle
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 84, 1)) return r;
        [[fallthrough]];
    case 84:
        xTransitionSymbol(instance, -1);
        xNextState(instance, xWakeminderStateNumber);
        return 0;

    L85:
        // DECISION ActivateAlarm
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 85, 1)) return r;
        [[fallthrough]];
    case 85:
        // With no alarm active there is no sound to stop and no snooze to cancel, so the three
        // type flags are all that changes.
        if (xDecided(instance, v->ActivateAlarm != 0)) goto L89;

        // TASK AlarmTypeRadio := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 86, 1)) return r;
        [[fallthrough]];
    case 86:
        v->AlarmTypeRadio = false;
        xAssigned(instance, "AlarmTypeRadio := ", &v->AlarmTypeRadio, &xTI_Boolean);

        // TASK AlarmTypeBuzzer := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 87, 0)) return r;
        [[fallthrough]];
    case 87:
        v->AlarmTypeBuzzer = false;
        xAssigned(instance, "AlarmTypeBuzzer := ", &v->AlarmTypeBuzzer, &xTI_Boolean);

        // TASK AlarmTypeOff := true
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 88, 0)) return r;
        [[fallthrough]];
    case 88:
        v->AlarmTypeOff = true;
        xAssigned(instance, "AlarmTypeOff := ", &v->AlarmTypeOff, &xTI_Boolean);
        goto L100;

    // An alarm is active, so the type is radio or buzzer, and one question is enough to find the
    // device. The type flags are read here before the steps from 93 on clear them; clearing them
    // first would lose the answer.
    L89:
        // DECISION AlarmTypeRadio
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 89, 1)) return r;
        [[fallthrough]];
    case 89:
        if (!xDecided(instance, v->AlarmTypeRadio != 0)) goto L91;

        // OUTPUT aRadioOff TO env
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 90, 1)) return r;
        [[fallthrough]];
    case 90:
        {
            // Sent without asking about ActivateSnooze, so an alarm ended during a snooze sends an
            // off output although the snooze press had already sent one.
            xOutputSignal(xNewOutput(aRadioOffNode, EnvPId, instance), nullptr);
        }
        goto L92;

    L91:
        // OUTPUT aBuzzerOff TO env
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 91, 1)) return r;
        [[fallthrough]];
    case 91:
        {
            xOutputSignal(xNewOutput(aBuzzerOffNode, EnvPId, instance), nullptr);
        }

    // Both off outputs lead into the same clearing steps, which bring the process back to the
    // values of the start chain, apart from the snooze delay and the buzzer volume, which are
    // kept.
    L92:
        // RESET SNOOZETimer
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 92, 1)) return r;
        [[fallthrough]];
    case 92:
        // A pending snooze ends with the alarm it belongs to. As when an alarm starts, the step
        // runs even if no snooze is pending.
        xResetTimer(&v->SNOOZETimer, &SNOOZETimerNode);

        // TASK AlarmTypeRadio := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 93, 0)) return r;
        [[fallthrough]];
    case 93:
        v->AlarmTypeRadio = false;
        xAssigned(instance, "AlarmTypeRadio := ", &v->AlarmTypeRadio, &xTI_Boolean);

        // TASK AlarmTypeBuzzer := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 94, 0)) return r;
        [[fallthrough]];
    case 94:
        v->AlarmTypeBuzzer = false;
        xAssigned(instance, "AlarmTypeBuzzer := ", &v->AlarmTypeBuzzer, &xTI_Boolean);

        // TASK AlarmTypeOff := true
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 95, 0)) return r;
        [[fallthrough]];
    case 95:
        // Set in the same run of steps that clears ActivateAlarm, which keeps the rule that an
        // alarm is never active at rest while the type is off.
        v->AlarmTypeOff = true;
        xAssigned(instance, "AlarmTypeOff := ", &v->AlarmTypeOff, &xTI_Boolean);

        // TASK ActivateAlarm := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 96, 0)) return r;
        [[fallthrough]];
    case 96:
        v->ActivateAlarm = false;
        xAssigned(instance, "ActivateAlarm := ", &v->ActivateAlarm, &xTI_Boolean);

        // TASK ActivateSnooze := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 97, 0)) return r;
        [[fallthrough]];
    case 97:
        // Has to be cleared along with the alarm, because no expiry will come to do it once the
        // timer has been reset.
        v->ActivateSnooze = false;
        xAssigned(instance, "ActivateSnooze := ", &v->ActivateSnooze, &xTI_Boolean);

        // TASK RadioIsOn := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 98, 0)) return r;
        [[fallthrough]];
    case 98:
        v->RadioIsOn = false;
        xAssigned(instance, "RadioIsOn := ", &v->RadioIsOn, &xTI_Boolean);

        // TASK BuzzerIsOn := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 99, 0)) return r;
        [[fallthrough]];
    case 99:
        v->BuzzerIsOn = false;
        xAssigned(instance, "BuzzerIsOn := ", &v->BuzzerIsOn, &xTI_Boolean);

    // Reached with or without an alarm to end; the type is off in both cases.
    L100:
        // NEXTSTATE ActualAlarmIdle
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 100, 1)) return r;
        [[fallthrough]];
    case 100:
        xTransitionSymbol(instance, -1);
        xNextState(instance, xWakeminderStateNumber);
        return 0;

    // The snooze is over. The selected type at this moment, not the one at the press of the
    // button, decides which device is switched on.
    L101:
        // TASK ActivateSnooze := false
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 101, 1)) return r;
        [[fallthrough]];
    case 101:
        // Cleared before anything else is asked, so it happens on the path without an active alarm
        // too. After it the snooze button works again, and an alarm can be snoozed any number of
        // times.
        v->ActivateSnooze = false;
        xAssigned(instance, "ActivateSnooze := ", &v->ActivateSnooze, &xTI_Boolean);

        // DECISION ActivateAlarm
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 102, 1)) return r;
        [[fallthrough]];
    case 102:
        // Keeps an expiry silent when no alarm is active.
        if (xDecided(instance, v->ActivateAlarm != 0)) goto L104;

        // NEXTSTATE ActualAlarmIdle
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 103, 1)) return r;
        [[fallthrough]];
    case 103:
        xTransitionSymbol(instance, -1);
        xNextState(instance, xWakeminderStateNumber);
        return 0;

    L104:
        // DECISION AlarmTypeRadio
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 104, 1)) return r;
        [[fallthrough]];
    case 104:
        if (xDecided(instance, v->AlarmTypeRadio != 0)) goto L108;

        // DECISION AlarmTypeBuzzer
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 105, 1)) return r;
        [[fallthrough]];
    case 105:
        // If neither type is selected the chain ends without a sound. The buzzer is asked about
        // second here and first when an alarm starts; with one type selected at a time, both
        // orders give the same result.
        if (!xDecided(instance, v->AlarmTypeBuzzer != 0)) goto L110;

        // TASK BuzzerIsOn := true
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 106, 1)) return r;
        [[fallthrough]];
    case 106:
        // Set again because the snooze press cleared it. If the type was changed during the snooze
        // it is true already, and the assignment changes nothing.
        v->BuzzerIsOn = true;
        xAssigned(instance, "BuzzerIsOn := ", &v->BuzzerIsOn, &xTI_Boolean);

        // OUTPUT aBuzzerOn(BuzzerVolume) TO env
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 107, 1)) return r;
        [[fallthrough]];
    case 107:
        {
            auto* const signal = xNewOutput<aBuzzerOnSignal>(aBuzzerOnNode, EnvPId, instance);
            // Takes the volume as it is now, so a volume accepted during the snooze is heard when
            // the buzzer comes back.
            signal->Param1 = v->BuzzerVolume;
            xOutputSignal(&signal->Header, nullptr);
        }
        goto L110;

    L108:
        // TASK RadioIsOn := true
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 108, 1)) return r;
        [[fallthrough]];
    case 108:
        // Makes the next snooze press find the radio as the device to silence.
        v->RadioIsOn = true;
        xAssigned(instance, "RadioIsOn := ", &v->RadioIsOn, &xTI_Boolean);

        // OUTPUT aRadioOn TO env
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 109, 1)) return r;
        [[fallthrough]];
    case 109:
        {
            xOutputSignal(xNewOutput(aRadioOnNode, EnvPId, instance), nullptr);
        }

    // Meeting point of the radio, the buzzer and the silent path of an expired snooze.
    L110:
        // NEXTSTATE ActualAlarmIdle
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 110, 1)) return r;
        [[fallthrough]];
    case 110:
        xTransitionSymbol(instance, -1);
        xNextState(instance, xWakeminderStateNumber);
        return 0;

    // Checks the received volume in two steps before using it. Only 1, 2 and 3 pass: 0 and
    // negative values fail the first question, 4 and above the second.
    L111:
        // DECISION TestVol > 0
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 111, 1)) return r;
        [[fallthrough]];
    case 111:
        // A refused value leaves BuzzerVolume as it was and sends nothing back, so the sender is
        // not told. It stays in TestVol until the next volume signal, but only this chain reads
        // that variable.
        if (!xDecided(instance, v->TestVol > 0)) goto L116;

        // DECISION TestVol < 4
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 112, 1)) return r;
        [[fallthrough]];
    case 112:
        if (!xDecided(instance, v->TestVol < 4)) goto L116;

        // TASK BuzzerVolume := TestVol
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 113, 1)) return r;
        [[fallthrough]];
    case 113:
        // Stored whether or not the buzzer is on, so that the next aBuzzerOn carries it. With 3
        // received while the radio is selected, the value waits here until the buzzer is used.
        v->BuzzerVolume = v->TestVol;
        xAssigned(instance, "BuzzerVolume := ", &v->BuzzerVolume, &xTI_Integer);

        // DECISION BuzzerIsOn
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 114, 1)) return r;
        [[fallthrough]];
    case 114:
        // Without this question, setting the volume of a silent buzzer would switch it on, since
        // the only output that carries a volume is aBuzzerOn.
        if (!xDecided(instance, v->BuzzerIsOn != 0)) goto L116;

        // OUTPUT aBuzzerOn(BuzzerVolume) TO env
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 115, 1)) return r;
        [[fallthrough]];
    case 115:
        {
            // A new volume for a buzzer that is on is sent as another aBuzzerOn, with no
            // aBuzzerOff before it. A change from 1 to 3 thus reaches the environment as a second
            // on signal with parameter 3.
            auto* const signal = xNewOutput<aBuzzerOnSignal>(aBuzzerOnNode, EnvPId, instance);
            signal->Param1 = v->BuzzerVolume;
            xOutputSignal(&signal->Header, nullptr);
        }

    // End for refused volumes, for accepted ones that are only stored, and for those sent on at
    // once.
    L116:
        // NEXTSTATE ActualAlarmIdle
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 116, 1)) return r;
        [[fallthrough]];
    case 116:
        xTransitionSymbol(instance, -1);
        xNextState(instance, xWakeminderStateNumber);
        return 0;
    }
}
