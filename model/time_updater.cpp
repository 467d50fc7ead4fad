// The process TimeUpdater.
// TimeUpdater keeps the time of day in Hour and Minute. It ticks once a minute with
// waitMinuteTimer and reports every change of the time to AlarmMan and to the
// environment; the minute, ten-minute and hour buttons set the time.
//
// The transition function resumes at its RestartAddress: a start or input
// symbol begins a transition; any other symbol number continues directly after
// the step hook of the statement at which the transition was suspended.
#include <iterator>

#include "model/generated_support.h"
#include "runtime/kernel/sdl_time.h"

namespace {

// Keeps the time of day and drives itself with a timer that is set again in every transition.
// START sets the time to 0:00, fixes the tick length in Delay, shows the time and starts the
// timer. A tick advances the minute, while a button first stops the timer and then advances the
// minute or hour. Each of these four paths brings the time back into 0:00 to 23:59, starts a new
// waiting period, and sends the result first to AlarmMan and then to the environment. All of them
// end in the same waiting state, and the time, Delay and timer stay in the instance between calls.
constexpr const char* kSourceFile = "model/time_updater.cpp";

// Kind and KMT reference of every symbol, by symbol number.
const xSymbolEntry kTimeUpdaterSymbols[] = {
    {xStartSymbol, TIME_UPDATER_REF "(1),116(60,5),1,1)"},  // 0
    {xInputSymbol, TIME_UPDATER_REF "(1),164(50,110),1,1)"},  // 1
    {xInputSymbol, TIME_UPDATER_REF "(2),287(50,35),1,1)"},  // 2
    {xInputSymbol, TIME_UPDATER_REF "(3),374(55,35),1,1)"},  // 3
    {xInputSymbol, TIME_UPDATER_REF "(4),443(55,35),1,1)"},  // 4
    {xAssignmentSymbol, TIME_UPDATER_REF "(1),122(60,20),1,1)"},  // 5
    {xAssignmentSymbol, TIME_UPDATER_REF "(1),125(60,35),1,1)"},  // 6
    {xAssignmentSymbol, TIME_UPDATER_REF "(1),143(55,50),1,1)"},  // 7
    {xOutputSymbol, TIME_UPDATER_REF "(1),536(45,65),1,1)"},  // 8
    {xSetSymbol, TIME_UPDATER_REF "(1),140(40,80),1,1)"},  // 9
    {xNextstateSymbol, TIME_UPDATER_REF "(1),134(50,95),1,1)"},  // 10
    {xAssignmentSymbol, TIME_UPDATER_REF "(1),170(55,125),1,1)"},  // 11
    {xDecisionSymbol, TIME_UPDATER_REF "(1),197(60,140),1,1)"},  // 12
    {xAssignmentSymbol, TIME_UPDATER_REF "(1),200(110,145),1,1)"},  // 13
    {xAssignmentSymbol, TIME_UPDATER_REF "(1),200(110,145),2,1)"},  // 14
    {xDecisionSymbol, TIME_UPDATER_REF "(1),215(110,170),1,1)"},  // 15
    {xAssignmentSymbol, TIME_UPDATER_REF "(1),218(155,150),1,1)"},  // 16
    {xSetSymbol, TIME_UPDATER_REF "(1),236(40,175),1,1)"},  // 17
    {xOutputSymbol, TIME_UPDATER_REF "(1),272(40,190),1,1)"},  // 18
    {xOutputSymbol, TIME_UPDATER_REF "(1),266(40,205),1,1)"},  // 19
    {xNextstateSymbol, TIME_UPDATER_REF "(1),233(130,205),1,1)"},  // 20
    {xResetSymbol, TIME_UPDATER_REF "(2),290(50,50),1,1)"},  // 21
    {xAssignmentSymbol, TIME_UPDATER_REF "(2),290(50,50),2,1)"},  // 22
    {xDecisionSymbol, TIME_UPDATER_REF "(2),293(50,65),1,1)"},  // 23
    {xAssignmentSymbol, TIME_UPDATER_REF "(2),296(50,85),1,1)"},  // 24
    {xAssignmentSymbol, TIME_UPDATER_REF "(2),296(50,85),2,1)"},  // 25
    {xDecisionSymbol, TIME_UPDATER_REF "(2),299(50,100),1,1)"},  // 26
    {xAssignmentSymbol, TIME_UPDATER_REF "(2),302(50,120),1,1)"},  // 27
    {xSetSymbol, TIME_UPDATER_REF "(2),305(35,150),1,1)"},  // 28
    {xOutputSymbol, TIME_UPDATER_REF "(2),488(35,165),1,1)"},  // 29
    {xOutputSymbol, TIME_UPDATER_REF "(2),485(35,180),1,1)"},  // 30
    {xNextstateSymbol, TIME_UPDATER_REF "(2),482(45,195),1,1)"},  // 31
    {xResetSymbol, TIME_UPDATER_REF "(3),371(55,50),1,1)"},  // 32
    {xAssignmentSymbol, TIME_UPDATER_REF "(3),371(55,50),2,1)"},  // 33
    {xDecisionSymbol, TIME_UPDATER_REF "(3),368(55,65),1,1)"},  // 34
    {xAssignmentSymbol, TIME_UPDATER_REF "(3),365(55,85),1,1)"},  // 35
    {xAssignmentSymbol, TIME_UPDATER_REF "(3),365(55,85),2,1)"},  // 36
    {xDecisionSymbol, TIME_UPDATER_REF "(3),362(55,100),1,1)"},  // 37
    {xAssignmentSymbol, TIME_UPDATER_REF "(3),359(55,120),1,1)"},  // 38
    {xSetSymbol, TIME_UPDATER_REF "(3),356(40,150),1,1)"},  // 39
    {xOutputSymbol, TIME_UPDATER_REF "(3),506(40,165),1,1)"},  // 40
    {xOutputSymbol, TIME_UPDATER_REF "(3),503(40,180),1,1)"},  // 41
    {xNextstateSymbol, TIME_UPDATER_REF "(3),500(50,195),1,1)"},  // 42
    {xResetSymbol, TIME_UPDATER_REF "(4),440(55,50),1,1)"},  // 43
    {xAssignmentSymbol, TIME_UPDATER_REF "(4),440(55,50),2,1)"},  // 44
    {xDecisionSymbol, TIME_UPDATER_REF "(4),431(55,70),1,1)"},  // 45
    {xAssignmentSymbol, TIME_UPDATER_REF "(4),428(55,90),1,1)"},  // 46
    {xSetSymbol, TIME_UPDATER_REF "(4),425(40,120),1,1)"},  // 47
    {xOutputSymbol, TIME_UPDATER_REF "(4),524(40,135),1,1)"},  // 48
    {xOutputSymbol, TIME_UPDATER_REF "(4),521(40,150),1,1)"},  // 49
    {xNextstateSymbol, TIME_UPDATER_REF "(4),518(50,165),1,1)"},  // 50
};
// Guards the direct indexing by symbol number: the table needs one entry for each number up to
// TimeUpdaterMaxSymbolNo. It cannot detect entries in the wrong order.
static_assert(std::size(kTimeUpdaterSymbols) == TimeUpdaterMaxSymbolNo + 1);

}  // namespace

// Covers the numbers 0 to 50. For others the caller gets an empty string and not a null pointer,
// and the kind is stored through symbolKind in both cases.
const char* TimeUpdaterSymbolRef(i32 symbolNo, i32* symbolKind) {
    return xLookupSymbol(kTimeUpdaterSymbols, symbolNo, symbolKind);
}

// The variables hold no dynamic data.
void TimeUpdaterFreeVars(void* /*instance*/) {}

// Runs one transition, or the rest of one. When xStep returns nonzero, that value is passed to the
// caller at once and the statement behind the hook has not yet run; a later call with that
// statement's number enters at its case label and does it. Changes made before the suspension stay
// in the instance, so a time that is only partly carried, such as 24:00, can be present there
// while the transition is suspended.
i32 TimeUpdaterTransition(ProcessInstance* instance) {
    // Computed on each call, ahead of the switch, since a resumed call enters beyond any statement
    // placed inside it. The cast needs the ProcessInstance part at the start of
    // TimeUpdaterInstance.
    auto* const v = reinterpret_cast<TimeUpdaterInstance*>(instance);
    switch (instance->RestartAddress) {
    case 0:  // START
        xTransitionSymbol(instance, 0);
        goto L5;
    case 1:  // INPUT waitMinuteTimer
        xTransitionSymbol(instance, 1);
        // Only the timer input has a timer slot to consume. The button inputs arrive while the
        // timer may still be running and therefore reset it in their first statement.
        xConsumeTimerSlot(&v->waitMinuteTimer, instance);
        goto L11;
    case 2:  // INPUT bMin10ButtonPressed
        xTransitionSymbol(instance, 2);
        goto L21;
    case 3:  // INPUT bMinButtonPressed
        xTransitionSymbol(instance, 3);
        goto L32;
    case 4:  // INPUT bHourButtonPressed
        xTransitionSymbol(instance, 4);
        goto L43;
    default:  // not a symbol of this diagram
        return 0;

    L5:
        // TASK Hour := 0
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 5, 1)) return r;
        [[fallthrough]];
    case 5:
        // Hour stays within 0 to 23 and Minute within 0 to 59 whenever a transition is complete.
        // The chains below rely on this, because they carry at most once.
        v->Hour = 0;
        xAssigned(instance, "Hour := ", &v->Hour, &xTI_Integer);

        // TASK Minute := 0
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 6, 1)) return r;
        [[fallthrough]];
    case 6:
        v->Minute = 0;
        xAssigned(instance, "Minute := ", &v->Minute, &xTI_Integer);

        // TASK Delay := 60
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 7, 1)) return r;
        [[fallthrough]];
    case 7:
        // The tick length is assigned here and nowhere else, and each SET in this function reads
        // it. It has to be in place before case 9 starts the first timer.
        v->Delay = xMakeDuration(60, 0);
        xAssigned(instance, "Delay := ", &v->Delay, &xTI_Duration);

        // OUTPUT iTimeToShow(Hour, Minute) TO env
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 8, 1)) return r;
        [[fallthrough]];
    case 8:
        {
            // At the start 0:00 goes to the environment alone. AlarmMan receives no time until the
            // first tick or button press, so its initial alarm time of 0:00 is not matched by the
            // start itself.
            auto* const signal = xNewOutput<iTimeToShowSignal>(iTimeToShowNode, EnvPId, instance);
            signal->Param1 = v->Hour;
            signal->Param2 = v->Minute;
            xOutputSignal(&signal->Header, nullptr);
        }

        // SET (NOW + Delay, waitMinuteTimer)
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 9, 1)) return r;
        [[fallthrough]];
    case 9:
        // Starts the cycle: its expiry leads to case 1, which sets the timer again in case 17.
        // Without this first SET the clock would stand still until a button was pressed.
        xSetTimer(xPlusTime(xNow(), v->Delay), &v->waitMinuteTimer, &waitMinuteTimerNode, instance);

        // NEXTSTATE WaitForTimeUpdate
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 10, 1)) return r;
        [[fallthrough]];
    case 10:
        // The symbol number -1 replaces the one given by the start or input case, here and at the
        // other endings. They all pass the same state argument to xNextState, so the process has
        // one waiting state.
        xTransitionSymbol(instance, -1);
        xNextState(instance, xWakeminderStateNumber);
        return 0;

    L11:
        // TASK Minute := Minute + 1
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 11, 1)) return r;
        [[fallthrough]];
    case 11:
        // A tick adds one minute whatever time has really passed, so the clock counts expiries and
        // does not read the hour or minute from the system.
        v->Minute = xAddInteger(v->Minute, 1);
        xAssigned(instance, "Minute := ", &v->Minute, &xTI_Integer);

        // DECISION Minute > 59
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 12, 1)) return r;
        [[fallthrough]];
    case 12:
        // Most ticks leave here: 7:30 becomes 7:31 and goes straight to L17. The hour check is
        // skipped because the hour has not changed.
        if (!xDecided(instance, v->Minute > 59)) goto L17;

        // TASK Hour := Hour + 1
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 13, 1)) return r;
        [[fallthrough]];
    case 13:
        v->Hour = xAddInteger(v->Hour, 1);
        xAssigned(instance, "Hour := ", &v->Hour, &xTI_Integer);

        // TASK Minute := 0
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 14, 0)) return r;
        [[fallthrough]];
    case 14:
        // Clearing is enough here, because a step of 1 from at most 59 gives exactly 60. The
        // ten-minute button can overshoot and has to subtract instead.
        v->Minute = 0;
        xAssigned(instance, "Minute := ", &v->Minute, &xTI_Integer);

        // DECISION Hour > 23
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 15, 1)) return r;
        [[fallthrough]];
    case 15:
        // At 23:59 the tick has produced 24:00 by now, and case 16 turns it into 0:00. From 7:59
        // the hour is 8 and the wrap is skipped.
        if (!xDecided(instance, v->Hour > 23)) goto L17;

        // TASK Hour := 0
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 16, 1)) return r;
        [[fallthrough]];
    case 16:
        v->Hour = 0;
        xAssigned(instance, "Hour := ", &v->Hour, &xTI_Integer);

    // Ticks with no carry, with an hour carry and with a midnight wrap meet here, so the time is
    // sent only after it is back in range.
    L17:
        // SET (NOW + Delay, waitMinuteTimer)
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 17, 1)) return r;
        [[fallthrough]];
    case 17:
        // The new period is counted from the moment this statement runs, not from the expiry that
        // began the transition. It is set before the two outputs.
        xSetTimer(xPlusTime(xNow(), v->Delay), &v->waitMinuteTimer, &waitMinuteTimerNode, instance);

        // OUTPUT iTimeToAlarm(Hour, Minute) TO AlarmMan
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 18, 1)) return r;
        [[fallthrough]];
    case 18:
        {
            // AlarmMan compares this time with its alarm time once for each signal, so one signal
            // per tick gives each minute one chance to match. The receiver is the newest AlarmMan
            // instance at this moment.
            auto* const signal = xNewOutput<iTimeToAlarmSignal>(iTimeToAlarmNode, xNewestInstance(AlarmManNode), instance);
            signal->Param1 = v->Hour;
            signal->Param2 = v->Minute;
            xOutputSignal(&signal->Header, nullptr);
        }

        // OUTPUT iTimeToShow(Hour, Minute) TO env
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 19, 1)) return r;
        [[fallthrough]];
    case 19:
        {
            // The display gets the same Hour and Minute as AlarmMan but in a separate record,
            // since the first one has already been handed over.
            auto* const signal = xNewOutput<iTimeToShowSignal>(iTimeToShowNode, EnvPId, instance);
            signal->Param1 = v->Hour;
            signal->Param2 = v->Minute;
            xOutputSignal(&signal->Header, nullptr);
        }

        // NEXTSTATE WaitForTimeUpdate
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 20, 1)) return r;
        [[fallthrough]];
    case 20:
        xTransitionSymbol(instance, -1);
        xNextState(instance, xWakeminderStateNumber);
        return 0;

    // Ten-minute button. The running period is dropped before the time changes, and case 28 starts
    // a new one. A press 50 seconds into a minute is thus followed by a full Delay before the next
    // tick, not by the remaining 10 seconds.
    L21:
        // RESET waitMinuteTimer
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 21, 1)) return r;
        [[fallthrough]];
    case 21:
        // In SDL a RESET also discards an expiry that is already waiting in the input queue, so
        // the old period cannot add a minute after the press.
        xResetTimer(&v->waitMinuteTimer, &waitMinuteTimerNode);

        // TASK Minute := Minute + 10
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 22, 0)) return r;
        [[fallthrough]];
    // The step before this label passes 0 because RESET and this assignment belong to one symbol:
    // entries 21 and 22 share a position and differ in their line number.
    case 22:
        v->Minute = xAddInteger(v->Minute, 10);
        xAssigned(instance, "Minute := ", &v->Minute, &xTI_Integer);

        // DECISION Minute > 59
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 23, 1)) return r;
        [[fallthrough]];
    case 23:
        // The sum is at most 59 + 10 = 69, so one carry is enough. From 10:45 the minute is 55 and
        // the jump skips both the carry and the hour check.
        if (!xDecided(instance, v->Minute > 59)) goto L28;

        // TASK Minute := Minute - 60
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 24, 1)) return r;
        [[fallthrough]];
    case 24:
        // The remainder is kept: 10:55 gives 65, then 5, and with the carry 11:05. The tick chain
        // raises the hour before it changes the minute, but neither statement reads the other's
        // variable.
        v->Minute = xSubInteger(v->Minute, 60);
        xAssigned(instance, "Minute := ", &v->Minute, &xTI_Integer);

        // TASK Hour := Hour + 1
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 25, 0)) return r;
        [[fallthrough]];
    case 25:
        v->Hour = xAddInteger(v->Hour, 1);
        xAssigned(instance, "Hour := ", &v->Hour, &xTI_Integer);

        // DECISION Hour > 23
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 26, 1)) return r;
        [[fallthrough]];
    case 26:
        // From 23:55 the time is 24:05 here and becomes 0:05. No day is counted, so nothing else
        // changes at midnight.
        if (!xDecided(instance, v->Hour > 23)) goto L28;

        // TASK Hour := 0
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 27, 1)) return r;
        [[fallthrough]];
    case 27:
        v->Hour = 0;
        xAssigned(instance, "Hour := ", &v->Hour, &xTI_Integer);

    L28:
        // SET (NOW + Delay, waitMinuteTimer)
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 28, 1)) return r;
        [[fallthrough]];
    case 28:
        // Ends the gap opened by the RESET in case 21. Every path through this chain has to reach
        // this statement, or ticks would stop after the button press.
        xSetTimer(xPlusTime(xNow(), v->Delay), &v->waitMinuteTimer, &waitMinuteTimerNode, instance);

        // OUTPUT iTimeToAlarm(Hour, Minute) TO AlarmMan
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 29, 1)) return r;
        [[fallthrough]];
    case 29:
        {
            // A time set by button is sent to AlarmMan just like a tick, so stepping the clock
            // onto the alarm time sounds the alarm. The minutes jumped over are not sent.
            auto* const signal = xNewOutput<iTimeToAlarmSignal>(iTimeToAlarmNode, xNewestInstance(AlarmManNode), instance);
            signal->Param1 = v->Hour;
            signal->Param2 = v->Minute;
            xOutputSignal(&signal->Header, nullptr);
        }

        // OUTPUT iTimeToShow(Hour, Minute) TO env
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 30, 1)) return r;
        [[fallthrough]];
    case 30:
        {
            auto* const signal = xNewOutput<iTimeToShowSignal>(iTimeToShowNode, EnvPId, instance);
            signal->Param1 = v->Hour;
            signal->Param2 = v->Minute;
            xOutputSignal(&signal->Header, nullptr);
        }

        // NEXTSTATE WaitForTimeUpdate
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 31, 1)) return r;
        [[fallthrough]];
    case 31:
        xTransitionSymbol(instance, -1);
        xNextState(instance, xWakeminderStateNumber);
        return 0;

    // One-minute button. It differs from a tick in restarting the period from the press, and the
    // carry is written like that of the ten-minute chain, under symbol numbers of its own.
    L32:
        // RESET waitMinuteTimer
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 32, 1)) return r;
        [[fallthrough]];
    case 32:
        xResetTimer(&v->waitMinuteTimer, &waitMinuteTimerNode);

        // TASK Minute := Minute + 1
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 33, 0)) return r;
        [[fallthrough]];
    case 33:
        v->Minute = xAddInteger(v->Minute, 1);
        xAssigned(instance, "Minute := ", &v->Minute, &xTI_Integer);

        // DECISION Minute > 59
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 34, 1)) return r;
        [[fallthrough]];
    case 34:
        // Overflow occurs only from 59. Any other minute, such as 7:30 going to 7:31, moves on to
        // L39 directly.
        if (!xDecided(instance, v->Minute > 59)) goto L39;

        // TASK Minute := Minute - 60
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 35, 1)) return r;
        [[fallthrough]];
    case 35:
        // The minute is exactly 60 here, so subtracting gives 0, the same result as the clearing
        // in the tick chain.
        v->Minute = xSubInteger(v->Minute, 60);
        xAssigned(instance, "Minute := ", &v->Minute, &xTI_Integer);

        // TASK Hour := Hour + 1
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 36, 0)) return r;
        [[fallthrough]];
    case 36:
        v->Hour = xAddInteger(v->Hour, 1);
        xAssigned(instance, "Hour := ", &v->Hour, &xTI_Integer);

        // DECISION Hour > 23
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 37, 1)) return r;
        [[fallthrough]];
    case 37:
        // From 23:59 the hour is 24 at this point and the time ends as 0:00; from 7:59 it is 8 and
        // the wrap is skipped.
        if (!xDecided(instance, v->Hour > 23)) goto L39;

        // TASK Hour := 0
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 38, 1)) return r;
        [[fallthrough]];
    case 38:
        v->Hour = 0;
        xAssigned(instance, "Hour := ", &v->Hour, &xTI_Integer);

    L39:
        // SET (NOW + Delay, waitMinuteTimer)
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 39, 1)) return r;
        [[fallthrough]];
    case 39:
        // The timer has been off since case 32. Setting it after the carry also means that a
        // suspension in between does not use up part of the new period.
        xSetTimer(xPlusTime(xNow(), v->Delay), &v->waitMinuteTimer, &waitMinuteTimerNode, instance);

        // OUTPUT iTimeToAlarm(Hour, Minute) TO AlarmMan
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 40, 1)) return r;
        [[fallthrough]];
    case 40:
        {
            // The parameters are read from the instance when this statement runs, after the carry,
            // so AlarmMan does not see a value such as 60 minutes.
            auto* const signal = xNewOutput<iTimeToAlarmSignal>(iTimeToAlarmNode, xNewestInstance(AlarmManNode), instance);
            signal->Param1 = v->Hour;
            signal->Param2 = v->Minute;
            xOutputSignal(&signal->Header, nullptr);
        }

        // OUTPUT iTimeToShow(Hour, Minute) TO env
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 41, 1)) return r;
        [[fallthrough]];
    case 41:
        {
            auto* const signal = xNewOutput<iTimeToShowSignal>(iTimeToShowNode, EnvPId, instance);
            signal->Param1 = v->Hour;
            signal->Param2 = v->Minute;
            xOutputSignal(&signal->Header, nullptr);
        }

        // NEXTSTATE WaitForTimeUpdate
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 42, 1)) return r;
        [[fallthrough]];
    case 42:
        xTransitionSymbol(instance, -1);
        xNextState(instance, xWakeminderStateNumber);
        return 0;

    // Hour button. The minute is left as it is, yet the timer is restarted all the same, so the
    // current minute begins again at each press.
    L43:
        // RESET waitMinuteTimer
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 43, 1)) return r;
        [[fallthrough]];
    case 43:
        xResetTimer(&v->waitMinuteTimer, &waitMinuteTimerNode);

        // TASK Hour := Hour + 1
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 44, 0)) return r;
        [[fallthrough]];
    case 44:
        v->Hour = xAddInteger(v->Hour, 1);
        xAssigned(instance, "Hour := ", &v->Hour, &xTI_Integer);

        // DECISION Hour > 23
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 45, 1)) return r;
        [[fallthrough]];
    case 45:
        // With Hour at most 23 before the addition, 24 is the only value that fails the range:
        // 22:15 becomes 23:15 and jumps, while 23:15 goes through case 46 and ends as 0:15.
        if (!xDecided(instance, v->Hour > 23)) goto L47;

        // TASK Hour := 0
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 46, 1)) return r;
        [[fallthrough]];
    case 46:
        v->Hour = 0;
        xAssigned(instance, "Hour := ", &v->Hour, &xTI_Integer);

    L47:
        // SET (NOW + Delay, waitMinuteTimer)
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 47, 1)) return r;
        [[fallthrough]];
    case 47:
        // Needed on this path as well, although the minute did not change, because case 43 stopped
        // the timer.
        xSetTimer(xPlusTime(xNow(), v->Delay), &v->waitMinuteTimer, &waitMinuteTimerNode, instance);

        // OUTPUT iTimeToAlarm(Hour, Minute) TO AlarmMan
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 48, 1)) return r;
        [[fallthrough]];
    case 48:
        {
            // One press sends one time, so going from 6:30 to 9:30 sends 7:30, 8:30 and 9:30 in
            // turn, and an alarm time equal to any of them matches on the way.
            auto* const signal = xNewOutput<iTimeToAlarmSignal>(iTimeToAlarmNode, xNewestInstance(AlarmManNode), instance);
            signal->Param1 = v->Hour;
            signal->Param2 = v->Minute;
            xOutputSignal(&signal->Header, nullptr);
        }

        // OUTPUT iTimeToShow(Hour, Minute) TO env
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 49, 1)) return r;
        [[fallthrough]];
    case 49:
        {
            // The environment is told last, once the timer is running and AlarmMan has been sent
            // the same time.
            auto* const signal = xNewOutput<iTimeToShowSignal>(iTimeToShowNode, EnvPId, instance);
            signal->Param1 = v->Hour;
            signal->Param2 = v->Minute;
            xOutputSignal(&signal->Header, nullptr);
        }

        // NEXTSTATE WaitForTimeUpdate
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 50, 1)) return r;
        [[fallthrough]];
    case 50:
        xTransitionSymbol(instance, -1);
        xNextState(instance, xWakeminderStateNumber);
        return 0;
    }
}
