// The process AlarmMan.
// AlarmMan keeps the alarm time, compares it with every time of day it receives
// and then sounds the alarm; the wake buttons set the alarm time.
//
// The transition function resumes at its RestartAddress: a start or input
// symbol begins a transition; any other symbol number continues directly after
// the step hook of the statement at which the transition was suspended.
#include <iterator>

#include "model/generated_support.h"
#include "runtime/kernel/sdl_time.h"

namespace {

// Runs the alarm side of the clock as a resumable state machine with one waiting state. START sets
// the alarm time to 0:00 and enters that state; afterwards each signal selects an input case,
// jumps to its chain of numbered statements and ends in the same state again. A received time of
// day is compared with the stored hour and minute, and a match sends a signal to ActualAlarm. The
// wake signals step the stored time with wrap-around, or leave it alone, and report it to the
// environment. Values needed across statements live in the instance, because a step hook can make
// the function return in mid-transition.
constexpr const char* kSourceFile = "model/alarm_man.cpp";

// Kind and KMT reference of every symbol, by symbol number.
const xSymbolEntry kAlarmManSymbols[] = {
    {xStartSymbol, ALARM_MAN_REF "(1),119(50,25),1,1)"},  // 0
    {xInputSymbol, ALARM_MAN_REF "(1),128(25,80),1,1)"},  // 1
    {xInputSymbol, ALARM_MAN_REF "(2),221(55,25),1,1)"},  // 2
    {xInputSymbol, ALARM_MAN_REF "(3),254(60,25),1,1)"},  // 3
    {xInputSymbol, ALARM_MAN_REF "(4),392(65,25),1,1)"},  // 4
    {xInputSymbol, ALARM_MAN_REF "(5),461(60,25),1,1)"},  // 5
    {xAssignmentSymbol, ALARM_MAN_REF "(1),188(45,45),1,1)"},  // 6
    {xAssignmentSymbol, ALARM_MAN_REF "(1),188(45,45),2,1)"},  // 7
    {xNextstateSymbol, ALARM_MAN_REF "(1),122(45,65),1,1)"},  // 8
    {xDecisionSymbol, ALARM_MAN_REF "(1),143(10,115),1,1)"},  // 9
    {xNextstateSymbol, ALARM_MAN_REF "(1),161(130,120),1,1)"},  // 10
    {xOutputSymbol, ALARM_MAN_REF "(1),152(45,140),1,1)"},  // 11
    {xNextstateSymbol, ALARM_MAN_REF "(1),200(50,160),1,1)"},  // 12
    {xOutputSymbol, ALARM_MAN_REF "(2),224(40,40),1,1)"},  // 13
    {xNextstateSymbol, ALARM_MAN_REF "(2),233(65,55),1,1)"},  // 14
    {xAssignmentSymbol, ALARM_MAN_REF "(3),257(60,40),1,1)"},  // 15
    {xDecisionSymbol, ALARM_MAN_REF "(3),260(10,60),1,1)"},  // 16
    {xAssignmentSymbol, ALARM_MAN_REF "(3),263(10,80),1,1)"},  // 17
    {xAssignmentSymbol, ALARM_MAN_REF "(3),263(10,80),2,1)"},  // 18
    {xDecisionSymbol, ALARM_MAN_REF "(3),269(10,95),1,1)"},  // 19
    {xAssignmentSymbol, ALARM_MAN_REF "(3),272(10,115),1,1)"},  // 20
    {xOutputSymbol, ALARM_MAN_REF "(3),284(55,145),1,1)"},  // 21
    {xNextstateSymbol, ALARM_MAN_REF "(3),281(80,160),1,1)"},  // 22
    {xAssignmentSymbol, ALARM_MAN_REF "(4),389(65,40),1,1)"},  // 23
    {xDecisionSymbol, ALARM_MAN_REF "(4),386(15,60),1,1)"},  // 24
    {xAssignmentSymbol, ALARM_MAN_REF "(4),383(15,80),1,1)"},  // 25
    {xAssignmentSymbol, ALARM_MAN_REF "(4),383(15,80),2,1)"},  // 26
    {xDecisionSymbol, ALARM_MAN_REF "(4),380(15,95),1,1)"},  // 27
    {xAssignmentSymbol, ALARM_MAN_REF "(4),377(15,115),1,1)"},  // 28
    {xOutputSymbol, ALARM_MAN_REF "(4),374(60,145),1,1)"},  // 29
    {xNextstateSymbol, ALARM_MAN_REF "(4),371(85,160),1,1)"},  // 30
    {xAssignmentSymbol, ALARM_MAN_REF "(5),452(60,40),1,1)"},  // 31
    {xDecisionSymbol, ALARM_MAN_REF "(5),449(60,55),1,1)"},  // 32
    {xAssignmentSymbol, ALARM_MAN_REF "(5),446(60,75),1,1)"},  // 33
    {xOutputSymbol, ALARM_MAN_REF "(5),443(50,100),1,1)"},  // 34
    {xNextstateSymbol, ALARM_MAN_REF "(5),440(75,120),1,1)"},  // 35
};
// Symbol numbers index the table directly, so adding or dropping an entry without changing
// AlarmManMaxSymbolNo stops the build. Only the count is checked: the order must still match the
// case labels and step numbers.
static_assert(std::size(kAlarmManSymbols) == AlarmManMaxSymbolNo + 1);

}  // namespace

// The lookup writes through symbolKind on both of its paths, so the pointer must be valid even for
// a number outside 0 to 35.
const char* AlarmManSymbolRef(i32 symbolNo, i32* symbolKind) {
    return xLookupSymbol(kAlarmManSymbols, symbolNo, symbolKind);
}

// The variables hold no dynamic data.
void AlarmManFreeVars(void* /*instance*/) {}

// Returns 0 when the transition is complete or the restart address is unknown, and the nonzero
// result of xStep when it is suspended. An L label stands before a step hook and is the target for
// jumps within a transition; the case label of the same number stands after the hook, so resuming
// there does not run the hook twice. Case numbers, step numbers and table positions must therefore
// change together.
i32 AlarmManTransition(ProcessInstance* instance) {
    // The cast relies on the ProcessInstance part lying at the start of AlarmManInstance. It comes
    // before the switch so that v is set at whichever case the call enters.
    auto* const v = reinterpret_cast<AlarmManInstance*>(instance);
    switch (instance->RestartAddress) {
    case 0:  // START
        xTransitionSymbol(instance, 0);
        goto L6;
    case 1:  // INPUT iTimeToAlarm(InputHour, InputMinute)
        xTransitionSymbol(instance, 1);
        // The parameters are copied into the instance before the first step hook, since the
        // decision in case 9 may run in a later call and reads these copies.
        v->InputHour = reinterpret_cast<iTimeToAlarmSignal*>(instance->Signal)->Param1;
        v->InputMinute = reinterpret_cast<iTimeToAlarmSignal*>(instance->Signal)->Param2;
        goto L9;
    case 2:  // INPUT bWakeButtonPressed
        xTransitionSymbol(instance, 2);
        goto L13;
    case 3:  // INPUT bWakeMin10ButtonPressed
        xTransitionSymbol(instance, 3);
        goto L15;
    case 4:  // INPUT bWakeMinButtonPressed
        xTransitionSymbol(instance, 4);
        goto L23;
    case 5:  // INPUT bWakeHourButtonPressed
        xTransitionSymbol(instance, 5);
        goto L31;
    default:  // not a symbol of this diagram
        return 0;

    // The variable r is scoped to its if statement, here and in the steps below. Declared directly
    // in the switch, it would make later case labels jump past its initialisation, which C++
    // rejects.
    L6:
        // TASK AlarmHour := 0
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 6, 1)) return r;
        [[fallthrough]];
    case 6:
        // There is no separate value for "no alarm set": until a wake button changes it, the alarm
        // time is 0:00 and a received 0:00 matches it.
        v->AlarmHour = 0;
        xAssigned(instance, "AlarmHour := ", &v->AlarmHour, &xTI_Integer);

        // TASK AlarmMinute := 0
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 7, 0)) return r;
        [[fallthrough]];
    // The step before this label passes 0 as its last argument because this is the second
    // statement of one task symbol, as the "2,1" in table entry 7 shows. First statements pass 1.
    case 7:
        v->AlarmMinute = 0;
        xAssigned(instance, "AlarmMinute := ", &v->AlarmMinute, &xTI_Integer);

        // NEXTSTATE AlarmIdle
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 8, 1)) return r;
        [[fallthrough]];
    case 8:
        xTransitionSymbol(instance, -1);
        xNextState(instance, xWakeminderStateNumber);
        return 0;

    L9:
        // DECISION InputMinute = AlarmMinute AND InputHour = AlarmHour
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 9, 1)) return r;
        [[fallthrough]];
    case 9:
        // Both parts must match exactly. With an alarm time of 7:30, a received 7:30 jumps to L11,
        // while 7:31 or 8:30 falls through to the next state. If the clock is moved from 7:25 to
        // 7:35 by its ten-minute button, 7:30 is never received and this alarm is passed over.
        if (xDecided(instance, v->InputMinute == v->AlarmMinute && v->InputHour == v->AlarmHour)) goto L11;

        // NEXTSTATE AlarmIdle
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 10, 1)) return r;
        [[fallthrough]];
    case 10:
        xTransitionSymbol(instance, -1);
        xNextState(instance, xWakeminderStateNumber);
        return 0;

    L11:
        // OUTPUT bSoundActualAlarm TO ActualAlarm
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 11, 1)) return r;
        [[fallthrough]];
    case 11:
        {
            // The receiver is looked up when this statement runs, so after a suspension it is the
            // newest instance at the time of resuming. The signal has no parameters to fill in,
            // and nullptr stands where InputMan passes a route list.
            xOutputSignal(xNewOutput(bSoundActualAlarmNode, xNewestInstance(ActualAlarmNode), instance), nullptr);
        }

        // NEXTSTATE AlarmIdle
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 12, 1)) return r;
        [[fallthrough]];
    case 12:
        xTransitionSymbol(instance, -1);
        xNextState(instance, xWakeminderStateNumber);
        return 0;

    // The wake button changes nothing and only asks for the stored time: an alarm time of 7:30
    // goes out as Param1 = 7 and Param2 = 30.
    L13:
        // OUTPUT iCurAlarmTime(AlarmHour, AlarmMinute) TO env
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 13, 1)) return r;
        [[fallthrough]];
    case 13:
        {
            // The enclosing block ends the scope of signal before the next case label, which could
            // not otherwise follow an initialised variable. Both parameters are stored before
            // xOutputSignal takes the record.
            auto* const signal = xNewOutput<iCurAlarmTimeSignal>(iCurAlarmTimeNode, EnvPId, instance);
            signal->Param1 = v->AlarmHour;
            signal->Param2 = v->AlarmMinute;
            xOutputSignal(&signal->Header, nullptr);
        }

        // NEXTSTATE AlarmIdle
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 14, 1)) return r;
        [[fallthrough]];
    case 14:
        xTransitionSymbol(instance, -1);
        xNextState(instance, xWakeminderStateNumber);
        return 0;

    L15:
        // TASK AlarmMinute := AlarmMinute + 10
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 15, 1)) return r;
        [[fallthrough]];
    case 15:
        // The minute is 0 to 59 on entry, so the sum is at most 69 and a single carry is enough.
        v->AlarmMinute = xAddInteger(v->AlarmMinute, 10);
        xAssigned(instance, "AlarmMinute := ", &v->AlarmMinute, &xTI_Integer);

        // DECISION AlarmMinute > 59
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 16, 1)) return r;
        [[fallthrough]];
    case 16:
        // Without a minute overflow the hour has not changed, so the jump also skips the hour
        // check: 7:25 becomes 7:35 and is reported at once.
        if (!xDecided(instance, v->AlarmMinute > 59)) goto L21;

        // TASK AlarmHour := AlarmHour + 1
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 17, 1)) return r;
        [[fallthrough]];
    case 17:
        v->AlarmHour = xAddInteger(v->AlarmHour, 1);
        xAssigned(instance, "AlarmHour := ", &v->AlarmHour, &xTI_Integer);

        // TASK AlarmMinute := AlarmMinute - 60
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 18, 0)) return r;
        [[fallthrough]];
    case 18:
        // Subtracting keeps the minutes beyond the full hour, which clearing would lose: 7:55
        // gives 65 and then 8:05.
        v->AlarmMinute = xSubInteger(v->AlarmMinute, 60);
        xAssigned(instance, "AlarmMinute := ", &v->AlarmMinute, &xTI_Integer);

        // DECISION AlarmHour > 23
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 19, 1)) return r;
        [[fallthrough]];
    case 19:
        // From 23:55 the stored time is 24:05 at this point, and the wrap makes it 0:05.
        if (!xDecided(instance, v->AlarmHour > 23)) goto L21;

        // TASK AlarmHour := 0
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 20, 1)) return r;
        [[fallthrough]];
    case 20:
        v->AlarmHour = 0;
        xAssigned(instance, "AlarmHour := ", &v->AlarmHour, &xTI_Integer);

    // The paths without carry, with carry and with midnight wrap meet here, so one report is sent,
    // after both values are back in range.
    L21:
        // OUTPUT iCurAlarmTime(AlarmHour, AlarmMinute) TO env
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 21, 1)) return r;
        [[fallthrough]];
    case 21:
        {
            auto* const signal = xNewOutput<iCurAlarmTimeSignal>(iCurAlarmTimeNode, EnvPId, instance);
            signal->Param1 = v->AlarmHour;
            signal->Param2 = v->AlarmMinute;
            xOutputSignal(&signal->Header, nullptr);
        }

        // NEXTSTATE AlarmIdle
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 22, 1)) return r;
        [[fallthrough]];
    case 22:
        xTransitionSymbol(instance, -1);
        xNextState(instance, xWakeminderStateNumber);
        return 0;

    // This chain repeats the carry rules of the ten-minute chain under its own symbol numbers, so
    // a change to those rules has to be made in both.
    L23:
        // TASK AlarmMinute := AlarmMinute + 1
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 23, 1)) return r;
        [[fallthrough]];
    case 23:
        v->AlarmMinute = xAddInteger(v->AlarmMinute, 1);
        xAssigned(instance, "AlarmMinute := ", &v->AlarmMinute, &xTI_Integer);

        // DECISION AlarmMinute > 59
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 24, 1)) return r;
        [[fallthrough]];
    case 24:
        if (!xDecided(instance, v->AlarmMinute > 59)) goto L29;

        // TASK AlarmHour := AlarmHour + 1
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 25, 1)) return r;
        [[fallthrough]];
    case 25:
        v->AlarmHour = xAddInteger(v->AlarmHour, 1);
        xAssigned(instance, "AlarmHour := ", &v->AlarmHour, &xTI_Integer);

        // TASK AlarmMinute := AlarmMinute - 60
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 26, 0)) return r;
        [[fallthrough]];
    case 26:
        // With a step of 1 the minute is exactly 60 here, so the result is 0: 7:59 becomes 8:00.
        v->AlarmMinute = xSubInteger(v->AlarmMinute, 60);
        xAssigned(instance, "AlarmMinute := ", &v->AlarmMinute, &xTI_Integer);

        // DECISION AlarmHour > 23
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 27, 1)) return r;
        [[fallthrough]];
    case 27:
        // From 23:59 the hour is 24 here and the alarm time ends as 0:00.
        if (!xDecided(instance, v->AlarmHour > 23)) goto L29;

        // TASK AlarmHour := 0
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 28, 1)) return r;
        [[fallthrough]];
    case 28:
        v->AlarmHour = 0;
        xAssigned(instance, "AlarmHour := ", &v->AlarmHour, &xTI_Integer);

    // The new alarm time is reported but not compared with the time of day. Setting it to the
    // current minute sounds nothing until that time is next received.
    L29:
        // OUTPUT iCurAlarmTime(AlarmHour, AlarmMinute) TO env
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 29, 1)) return r;
        [[fallthrough]];
    case 29:
        {
            auto* const signal = xNewOutput<iCurAlarmTimeSignal>(iCurAlarmTimeNode, EnvPId, instance);
            signal->Param1 = v->AlarmHour;
            signal->Param2 = v->AlarmMinute;
            xOutputSignal(&signal->Header, nullptr);
        }

        // NEXTSTATE AlarmIdle
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 30, 1)) return r;
        [[fallthrough]];
    case 30:
        xTransitionSymbol(instance, -1);
        xNextState(instance, xWakeminderStateNumber);
        return 0;

    L31:
        // TASK AlarmHour := AlarmHour + 1
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 31, 1)) return r;
        [[fallthrough]];
    case 31:
        // The hour moves alone and the minute is kept, so 23:30 passes through 24:30 and ends as
        // 0:30.
        v->AlarmHour = xAddInteger(v->AlarmHour, 1);
        xAssigned(instance, "AlarmHour := ", &v->AlarmHour, &xTI_Integer);

        // DECISION AlarmHour > 23
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 32, 1)) return r;
        [[fallthrough]];
    case 32:
        // The hour was at most 23 before the addition, so 24 is the one value that needs the wrap.
        if (!xDecided(instance, v->AlarmHour > 23)) goto L34;

        // TASK AlarmHour := 0
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 33, 1)) return r;
        [[fallthrough]];
    case 33:
        v->AlarmHour = 0;
        xAssigned(instance, "AlarmHour := ", &v->AlarmHour, &xTI_Integer);

    // Reached directly for hours up to 23 and through case 33 after a wrap.
    L34:
        // OUTPUT iCurAlarmTime(AlarmHour, AlarmMinute) TO env
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 34, 1)) return r;
        [[fallthrough]];
    case 34:
        {
            auto* const signal = xNewOutput<iCurAlarmTimeSignal>(iCurAlarmTimeNode, EnvPId, instance);
            signal->Param1 = v->AlarmHour;
            signal->Param2 = v->AlarmMinute;
            xOutputSignal(&signal->Header, nullptr);
        }

        // NEXTSTATE AlarmIdle
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 35, 1)) return r;
        [[fallthrough]];
    case 35:
        xTransitionSymbol(instance, -1);
        xNextState(instance, xWakeminderStateNumber);
        return 0;
    }
}
