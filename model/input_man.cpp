// The process InputMan.
// InputMan receives every button and selection signal from the environment and
// forwards it unchanged over a signal route to the process that handles it.
//
// The transition function resumes at its RestartAddress: a start or input
// symbol begins a transition; any other symbol number continues directly after
// the step hook of the statement at which the transition was suspended.
#include <iterator>

#include "model/generated_support.h"
#include "runtime/kernel/sdl_time.h"

namespace {

// Acts as a relay with one waiting state: each input case leads to one output statement that sends
// the same kind of signal on, and then back to that state. Clock-setting buttons go to
// TimeUpdater, volume, snooze and type selections to ActualAlarm, and the wake buttons to
// AlarmMan. Each forwarded signal is a new record with this process as its sender, addressed to
// the newest instance of the receiver and sent with an explicit route list. Only the buzzer volume
// carries a value, which is held in the instance between input and output because a step hook can
// suspend the transition there.
constexpr const char* kSourceFile = "model/input_man.cpp";

// Kind and KMT reference of every symbol, by symbol number.
const xSymbolEntry kInputManSymbols[] = {
    {xStartSymbol, INPUT_MAN_REF "(1),116(30,30),1,1)"},  // 0
    {xInputSymbol, INPUT_MAN_REF "(1),125(15,70),1,1)"},  // 1
    {xInputSymbol, INPUT_MAN_REF "(1),128(65,70),1,1)"},  // 2
    {xInputSymbol, INPUT_MAN_REF "(1),131(125,70),1,1)"},  // 3
    {xInputSymbol, INPUT_MAN_REF "(1),329(55,160),1,1)"},  // 4
    {xInputSymbol, INPUT_MAN_REF "(2),188(5,30),1,1)"},  // 5
    {xInputSymbol, INPUT_MAN_REF "(2),191(65,30),1,1)"},  // 6
    {xInputSymbol, INPUT_MAN_REF "(2),194(110,30),1,1)"},  // 7
    {xInputSymbol, INPUT_MAN_REF "(2),197(150,30),1,1)"},  // 8
    {xInputSymbol, INPUT_MAN_REF "(2),257(5,120),1,1)"},  // 9
    {xInputSymbol, INPUT_MAN_REF "(2),260(50,120),1,1)"},  // 10
    {xInputSymbol, INPUT_MAN_REF "(2),263(95,120),1,1)"},  // 11
    {xInputSymbol, INPUT_MAN_REF "(2),266(140,120),1,1)"},  // 12
    {xNextstateSymbol, INPUT_MAN_REF "(1),119(30,50),1,1)"},  // 13
    {xOutputSymbol, INPUT_MAN_REF "(1),143(10,90),1,1)"},  // 14
    {xNextstateSymbol, INPUT_MAN_REF "(1),152(75,120),1,1)"},  // 15
    {xOutputSymbol, INPUT_MAN_REF "(1),146(65,90),1,1)"},  // 16
    {xOutputSymbol, INPUT_MAN_REF "(1),149(125,90),1,1)"},  // 17
    {xOutputSymbol, INPUT_MAN_REF "(1),338(55,175),1,1)"},  // 18
    {xNextstateSymbol, INPUT_MAN_REF "(1),347(75,190),1,1)"},  // 19
    {xOutputSymbol, INPUT_MAN_REF "(2),200(5,45),1,1)"},  // 20
    {xNextstateSymbol, INPUT_MAN_REF "(2),215(75,75),1,1)"},  // 21
    {xOutputSymbol, INPUT_MAN_REF "(2),203(65,45),1,1)"},  // 22
    {xOutputSymbol, INPUT_MAN_REF "(2),209(110,45),1,1)"},  // 23
    {xOutputSymbol, INPUT_MAN_REF "(2),212(150,45),1,1)"},  // 24
    {xOutputSymbol, INPUT_MAN_REF "(2),281(5,135),1,1)"},  // 25
    {xNextstateSymbol, INPUT_MAN_REF "(2),296(75,160),1,1)"},  // 26
    {xOutputSymbol, INPUT_MAN_REF "(2),284(50,135),1,1)"},  // 27
    {xOutputSymbol, INPUT_MAN_REF "(2),287(95,135),1,1)"},  // 28
    {xOutputSymbol, INPUT_MAN_REF "(2),290(140,135),1,1)"},  // 29
};
// Ties the table length to InputManMaxSymbolNo, because a symbol number is used directly as an
// index. Swapped entries would still pass, so new symbols must be placed at the position of their
// number.
static_assert(std::size(kInputManSymbols) == InputManMaxSymbolNo + 1);

}  // namespace

// Numbers 0 to 29 find an entry. Any other number yields an empty reference, with xNoSymbol stored
// through symbolKind, which must be a valid pointer in either case.
const char* InputManSymbolRef(i32 symbolNo, i32* symbolKind) {
    return xLookupSymbol(kInputManSymbols, symbolNo, symbolKind);
}

// The variables hold no dynamic data.
void InputManFreeVars(void* /*instance*/) {}

// A nonzero return is the result of a step hook that suspended the transition; 0 means that it is
// complete or that the restart address has no case here. Jumps inside a transition go to the L
// labels so that the hook of the target statement runs, whereas a resumed call enters at the case
// label behind that hook.
i32 InputManTransition(ProcessInstance* instance) {
    // Set before the switch because a resumed call enters in the middle of the body. Of the
    // variables behind v, this function uses TransferMe alone.
    auto* const v = reinterpret_cast<InputManInstance*>(instance);
    switch (instance->RestartAddress) {
    case 0:  // START
        xTransitionSymbol(instance, 0);
        goto L13;
    case 1:  // INPUT bMinButtonPressed
        xTransitionSymbol(instance, 1);
        goto L14;
    case 2:  // INPUT bMin10ButtonPressed
        xTransitionSymbol(instance, 2);
        goto L16;
    case 3:  // INPUT bHourButtonPressed
        xTransitionSymbol(instance, 3);
        goto L17;
    case 4:  // INPUT sBuzzerVolume(TransferMe)
        xTransitionSymbol(instance, 4);
        // The volume is taken out of the received signal before the step hook at L18. If that hook
        // suspends, case 18 runs in a later call and finds the value in the instance.
        v->TransferMe = reinterpret_cast<sBuzzerVolumeSignal*>(instance->Signal)->Param1;
        goto L18;
    case 5:  // INPUT bSnoozeButtonPressed
        xTransitionSymbol(instance, 5);
        goto L20;
    case 6:  // INPUT sTypeRadioSel
        xTransitionSymbol(instance, 6);
        goto L22;
    case 7:  // INPUT sTypeBuzzerSel
        xTransitionSymbol(instance, 7);
        goto L23;
    case 8:  // INPUT sTypeOffSel
        xTransitionSymbol(instance, 8);
        goto L24;
    case 9:  // INPUT bWakeButtonPressed
        xTransitionSymbol(instance, 9);
        goto L25;
    case 10:  // INPUT bWakeMinButtonPressed
        xTransitionSymbol(instance, 10);
        goto L27;
    case 11:  // INPUT bWakeMin10ButtonPressed
        xTransitionSymbol(instance, 11);
        goto L28;
    case 12:  // INPUT bWakeHourButtonPressed
        xTransitionSymbol(instance, 12);
        goto L29;
    default:  // not a symbol of this diagram
        return 0;

    // START sends nothing and has no variable to set, so it goes straight to the waiting state.
    L13:
        // NEXTSTATE InputIdle
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 13, 1)) return r;
        [[fallthrough]];
    case 13:
        xTransitionSymbol(instance, -1);
        xNextState(instance, xWakeminderStateNumber);
        return 0;

    L14:
        // OUTPUT bMinButtonPressed TO TimeUpdater VIA CableToTimeUpdater
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 14, 1)) return r;
        [[fallthrough]];
    case 14:
        {
            // The route list ends with nullptr, which marks its end since no length is passed. It
            // is local to this block, as are the lists below, so it exists only while the output
            // is being made.
            SymbolNode* const via[] = {&CableToTimeUpdaterRoute[0], nullptr};
            xOutputSignal(xNewOutput(bMinButtonPressedNode, xNewestInstance(TimeUpdaterNode), instance), via);
        }

    // The three clock-setting buttons share this ending. The minute button falls into it, and the
    // other two jump back to it after their own output.
    L15:
        // NEXTSTATE InputIdle
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 15, 1)) return r;
        [[fallthrough]];
    case 15:
        xTransitionSymbol(instance, -1);
        xNextState(instance, xWakeminderStateNumber);
        return 0;

    L16:
        // OUTPUT bMin10ButtonPressed TO TimeUpdater VIA CableToTimeUpdater
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 16, 1)) return r;
        [[fallthrough]];
    case 16:
        {
            SymbolNode* const via[] = {&CableToTimeUpdaterRoute[0], nullptr};
            xOutputSignal(xNewOutput(bMin10ButtonPressedNode, xNewestInstance(TimeUpdaterNode), instance), via);
        }
        // The jump goes to L15 and not to case 15, so the step hook for the next-state symbol runs
        // on this path too. Without the jump, control would run on into L17 and also send an hour
        // press.
        goto L15;

    L17:
        // OUTPUT bHourButtonPressed TO TimeUpdater VIA CableToTimeUpdater
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 17, 1)) return r;
        [[fallthrough]];
    case 17:
        {
            SymbolNode* const via[] = {&CableToTimeUpdaterRoute[0], nullptr};
            xOutputSignal(xNewOutput(bHourButtonPressedNode, xNewestInstance(TimeUpdaterNode), instance), via);
        }
        // Here the jump back keeps an hour press from running on into the buzzer volume output.
        goto L15;

    L18:
        // OUTPUT sBuzzerVolume(TransferMe) TO ActualAlarm VIA CableToActualAlarm
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 18, 1)) return r;
        [[fallthrough]];
    case 18:
        {
            SymbolNode* const via[] = {&CableToActualAlarmRoute[0], nullptr};
            // A typed record is needed here because the signal has a parameter. It is filled from
            // TransferMe before xOutputSignal takes it, so a volume of 5 received in case 4 leaves
            // as 5, without a range check on the way.
            auto* const signal = xNewOutput<sBuzzerVolumeSignal>(sBuzzerVolumeNode, xNewestInstance(ActualAlarmNode), instance);
            signal->Param1 = v->TransferMe;
            xOutputSignal(&signal->Header, via);
        }

        // NEXTSTATE InputIdle
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 19, 1)) return r;
        [[fallthrough]];
    // This ending belongs to the volume signal alone and is not shared, unlike L15, L21 and L26.
    case 19:
        xTransitionSymbol(instance, -1);
        xNextState(instance, xWakeminderStateNumber);
        return 0;

    L20:
        // OUTPUT bSnoozeButtonPressed TO ActualAlarm VIA CableToActualAlarm
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 20, 1)) return r;
        [[fallthrough]];
    case 20:
        {
            SymbolNode* const via[] = {&CableToActualAlarmRoute[0], nullptr};
            // The newest ActualAlarm instance is looked up at the moment of sending. When there is
            // none, xNewestInstance supplies the NULL PId as receiver.
            xOutputSignal(xNewOutput(bSnoozeButtonPressedNode, xNewestInstance(ActualAlarmNode), instance), via);
        }

    // Shared ending for snooze and the three type selections, which differ only in the signal they
    // send.
    L21:
        // NEXTSTATE InputIdle
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 21, 1)) return r;
        [[fallthrough]];
    case 21:
        xTransitionSymbol(instance, -1);
        xNextState(instance, xWakeminderStateNumber);
        return 0;

    L22:
        // OUTPUT sTypeRadioSel TO ActualAlarm VIA CableToActualAlarm
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 22, 1)) return r;
        [[fallthrough]];
    case 22:
        {
            SymbolNode* const via[] = {&CableToActualAlarmRoute[0], nullptr};
            xOutputSignal(xNewOutput(sTypeRadioSelNode, xNewestInstance(ActualAlarmNode), instance), via);
        }
        // Leaves before L23; otherwise a radio selection would be followed by a buzzer selection.
        goto L21;

    L23:
        // OUTPUT sTypeBuzzerSel TO ActualAlarm VIA CableToActualAlarm
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 23, 1)) return r;
        [[fallthrough]];
    case 23:
        {
            SymbolNode* const via[] = {&CableToActualAlarmRoute[0], nullptr};
            xOutputSignal(xNewOutput(sTypeBuzzerSelNode, xNewestInstance(ActualAlarmNode), instance), via);
        }
        // Leaves before L24, which would send the off selection right after the buzzer selection.
        goto L21;

    L24:
        // OUTPUT sTypeOffSel TO ActualAlarm VIA CableToActualAlarm
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 24, 1)) return r;
        [[fallthrough]];
    case 24:
        {
            SymbolNode* const via[] = {&CableToActualAlarmRoute[0], nullptr};
            xOutputSignal(xNewOutput(sTypeOffSelNode, xNewestInstance(ActualAlarmNode), instance), via);
        }
        // Leaves before L25, where the outputs to AlarmMan begin.
        goto L21;

    L25:
        // OUTPUT bWakeButtonPressed TO AlarmMan VIA CableToAlarmMan
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 25, 1)) return r;
        [[fallthrough]];
    case 25:
        {
            SymbolNode* const via[] = {&CableToAlarmManRoute[0], nullptr};
            // AlarmMan answers this signal by reporting its alarm time, and the other three wake
            // signals by changing the time first. InputMan keeps no copy of it.
            xOutputSignal(xNewOutput(bWakeButtonPressedNode, xNewestInstance(AlarmManNode), instance), via);
        }

    // Shared ending for the four wake buttons.
    L26:
        // NEXTSTATE InputIdle
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 26, 1)) return r;
        [[fallthrough]];
    case 26:
        xTransitionSymbol(instance, -1);
        xNextState(instance, xWakeminderStateNumber);
        return 0;

    L27:
        // OUTPUT bWakeMinButtonPressed TO AlarmMan VIA CableToAlarmMan
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 27, 1)) return r;
        [[fallthrough]];
    case 27:
        {
            SymbolNode* const via[] = {&CableToAlarmManRoute[0], nullptr};
            xOutputSignal(xNewOutput(bWakeMinButtonPressedNode, xNewestInstance(AlarmManNode), instance), via);
        }
        // The jump back keeps one press to one signal: running on into L28 would add ten minutes
        // to the alarm time as well.
        goto L26;

    L28:
        // OUTPUT bWakeMin10ButtonPressed TO AlarmMan VIA CableToAlarmMan
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 28, 1)) return r;
        [[fallthrough]];
    case 28:
        {
            SymbolNode* const via[] = {&CableToAlarmManRoute[0], nullptr};
            xOutputSignal(xNewOutput(bWakeMin10ButtonPressedNode, xNewestInstance(AlarmManNode), instance), via);
        }
        // Without this jump a ten-minute press would also advance the alarm hour.
        goto L26;

    L29:
        // OUTPUT bWakeHourButtonPressed TO AlarmMan VIA CableToAlarmMan
        if (const i32 r = xStep(instance, kSourceFile, __LINE__, 29, 1)) return r;
        [[fallthrough]];
    case 29:
        {
            SymbolNode* const via[] = {&CableToAlarmManRoute[0], nullptr};
            xOutputSignal(xNewOutput(bWakeHourButtonPressedNode, xNewestInstance(AlarmManNode), instance), via);
        }
        // This is the last statement of the switch, so the jump is also what leads this path to
        // the return in case 26.
        goto L26;
    }
}
