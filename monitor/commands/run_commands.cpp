// The run commands, which end the reading of commands with a condition for the
// monitor to stop again, and the monitor settings.
#include "monitor/commands/run_commands.h"

#include "monitor/input/answers.h"
#include "monitor/input/monitor_io.h"
#include "monitor/interpreter/run_state.h"
#include "monitor/trace/delays.h"
#include "monitor/trace/step_control.h"
#include "monitor/trace/text_trace.h"
#include "runtime/kernel/kernel.h"
#include "runtime/kernel/sdl_time.h"
#include "runtime/values/value_writer.h"

// Also the index into the tables of xCmdDefineIntegerOutputMode, which names the current mode from
// it. It must change together with the two formats in WriterModes.
int IntegerOutputMode = 0;

namespace {

constexpr CommandOutcome kLeave = CommandOutcome::Leave;
constexpr CommandOutcome kStay = CommandOutcome::Continue;

// A run command that needs work refuses when nothing is ready and no timer set.
bool noWork() {
    if (!xReadyQueueEmpty() || !xTimerQueueEmpty()) return false;
    xPrintString("No process instance scheduled for a transition\n");
    return true;
}

// The stepping commands: a count (1 by default) for one of the step counters,
// and the monitor entered at the end of the transition at the latest.
CommandOutcome step(i32& counter, bool recordsDepth) {
    // The test comes before the count is read, so a refused command changes neither the counter
    // nor the stop request.
    if (noWork()) return kStay;
    // The Next commands and Finish note the procedure depth at which they were given; the Step
    // commands leave StepDepth as it is.
    if (recordsDepth) StepControl.StepDepth = xProcedureDepthOfRunning();
    counter = xReadCount();
    MonitorRun.StopRequested = 1;
    return kLeave;
}

const char* onOff(int value) { return value ? "On" : "Off"; }

// A setting with an on/off answer; unchanged shows the current state.
struct OnOffSetting {
    const char* Prompt;
    const char* NowOn;
    const char* NowOff;
    const char* Unchanged;  // one %s: "On" or "Off"
};

template <typename Flag>
void askOnOff(const OnOffSetting& setting, Flag& value) {
    // The answers count the offered words from 1: 1 is On and 2 is Off. Anything else leaves the
    // flag alone and reports its present state, for example "Continue-Mode not changed (Off)."
    switch (xAskOnOff(setting.Prompt, "On", "Off")) {
        case 1:
            value = 1;
            xPrintString(setting.NowOn);
            break;
        case 2:
            value = 0;
            xPrintString(setting.NowOff);
            break;
        default: xPrintf(setting.Unchanged, onOff(value)); break;
    }
}

constexpr OnOffSetting kContinueMode = {"Continue-Mode (on/off) : ", "Continue-Mode is now on\n",
                                        "Continue-Mode is now off\n", "Continue-Mode not changed (%s).\n"};
constexpr OnOffSetting kPerformanceSimulation = {
    "Performance Simulation (on/off) : ", "Performance Simulation is now on\n", "Performance Simulation is now off\n",
    "Performance Simulation mode not changed (%s).\n"};
constexpr OnOffSetting kDisplayArrayWithIndex = {
    "Display-Array-With-Index(on/off) : ", "Display-Array-With-Index is now on\n",
    "Display-Array-With-Index is now off\n", "Display-Array-With-Index not changed (%s).\n"};

// The two modes are set together so that no earlier choice lingers. The commands use 0 and 0 for
// addresses, 1 and 0 for referenced values, and 1 and 1 for values without new.
void refNotation(int value, int noNew, const char* message) {
    WriterModes.RefValueNotation = value;
    WriterModes.RefNoNew = noNew;
    xPrintString(message);
}

}  // namespace

CommandOutcome xCmdGo() {
    if (noWork()) return kStay;
    MonitorRun.StopRequested = 0;
    return kLeave;
}

// Unlike Go, this leaves the monitor even when no instance is ready and no timer is set.
CommandOutcome xCmdGoForever() {
    MonitorRun.StopRequested = 0;
    MonitorRun.GoForever = 1;
    return kLeave;
}

CommandOutcome xCmdNextTransition() {
    if (noWork()) return kStay;
    MonitorRun.StopRequested = 1;
    return kLeave;
}

CommandOutcome xCmdNextVisibleTransition() {
    if (noWork()) return kStay;
    // StopRequested is cleared here, where Next-Transition sets it: the run is to be ended by
    // NextVisible and not by the next transition as such.
    MonitorRun.NextVisible = 1;
    MonitorRun.StopRequested = 0;
    return kLeave;
}

CommandOutcome xCmdProceedUntil() {
    SdlTime until{};
    if (!xReadTimeValue("Time : ", &until)) return kStay;
    // A time equal to the present one is accepted. With Now at 10, the answer 9 is refused and 10
    // leaves the monitor. The run state is written only after this test, so a refusal leaves it
    // untouched.
    if (xLessTime(until, MonitorRun.MonitorNow)) {
        xPrintString("Time value less than now\n");
        return kStay;
    }
    MonitorRun.StopRequested = 0;
    MonitorRun.ProceedMode = ProceedModeCode::Until;
    StepControl.ProceedUntil = until;
    return kLeave;
}

CommandOutcome xCmdProceedToTimer() {
    if (noWork()) return kStay;
    // With no instance ready, noWork has already established that a timer is set, so xFirstTimer
    // can be used. Time moves straight to its expiry and the monitor stays in command: with Now at
    // 5 and the first timer at 12, Now becomes 12 and no transition is run.
    if (xReadyQueueEmpty()) {
        xQueues.Now = xFirstTimer()->Expiry;
        // The monitor keeps its own copy of the time, which has to follow the kernel's because Now
        // and Proceed-Until work from it.
        MonitorRun.MonitorNow = xQueues.Now;
        xPrintf("Now = %s\n", xTimeToText(MonitorRun.MonitorNow));
        return kStay;
    }
    MonitorRun.StopRequested = 0;
    MonitorRun.ProceedMode = ProceedModeCode::ToTimer;
    return kLeave;
}

CommandOutcome xCmdFinish() {
    if (noWork()) return kStay;
    StepControl.StepDepth = xProcedureDepthOfRunning();
    // The depth recorded above goes with this flag. As with the stepping commands, the stop
    // request is set besides, and no count is read.
    StepControl.FinishPending = 1;
    MonitorRun.StopRequested = 1;
    return kLeave;
}

void xCmdKeyPolling() {
    MonitorRun.KeyPolling = MonitorRun.KeyPolling ? 0 : 1;
    xPrintString(MonitorRun.KeyPolling ? "Keyboard polling is now on\n" : "Keyboard polling is now off\n");
}

void xCmdDefineIntegerOutputMode() {
    static constexpr const char* kWords[] = {"dec", "hex", "oct", nullptr};
    // The three tables share one index. The value 255 is written as 255, 0xff or 0377. The hex and
    // oct modes both read with %i, which takes the base from the prefix, so 0x10 is read as 16,
    // 010 as 8 and 10 as 10.
    static constexpr const char* kWriteFormats[] = {"%d", "%#x", "%#o"};
    static constexpr const char* kReadFormats[] = {"%d", "%i", "%i"};
    const int choice = xAskChoice("Integer-Output-Mode : ", kWords);
    // An abandoned question ends without a word. Other negative answers end in the report of the
    // unchanged mode, and xChoiceNone puts "Invalid input" before it.
    if (choice == xChoiceAbandon) return;
    if (choice >= 0) {
        WriterModes.IntegerWriteFormat = kWriteFormats[choice];
        WriterModes.IntegerReadFormat = kReadFormats[choice];
        IntegerOutputMode = choice;
        xPrintf("Integer-Output-Mode is now %s\n", kWords[choice]);
        return;
    }
    if (choice == xChoiceNone) xPrintString("Invalid input\n");
    xPrintf("Integer-Output-Mode not changed (%s).\n", kWords[IntegerOutputMode]);
}

// These four differ in the counter they load and in whether the procedure depth is recorded.
CommandOutcome xCmdNextSymbol() { return step(StepControl.NextSymbolCount, true); }
CommandOutcome xCmdNextStatement() { return step(StepControl.NextStatementCount, true); }
CommandOutcome xCmdStepSymbol() { return step(StepControl.StepSymbolCount, false); }
CommandOutcome xCmdStepStatement() { return step(StepControl.StepStatementCount, false); }

void xCmdDefineContinueMode() { askOnOff(kContinueMode, MonitorRun.ContinueMode); }
void xCmdPerformanceSimulation() { askOnOff(kPerformanceSimulation, PerformanceSimulationOn); }
void xCmdDisplayArrayWithIndex() { askOnOff(kDisplayArrayWithIndex, WriterModes.DisplayArrayWithIndex); }

void xCmdAsn1ValueNotation() {
    WriterModes.Asn1Notation = 1;
    xPrintString("Now using ASN1 value notation.\n");
}

void xCmdSdlValueNotation() {
    WriterModes.Asn1Notation = 0;
    xPrintString("Now using SDL value notation.\n");
}

void xCmdRefAddressNotation() { refNotation(0, 0, "Now printing HEX address for REF value.\n"); }
void xCmdRefValueNotation() { refNotation(1, 0, "Now printing value of data referenced by REF pointer.\n"); }
void xCmdRefDerefValueNotation() {
    refNotation(1, 1, "Now printing value of data referenced by REF pointer without new.\n");
}

void xCmdDetailedExaVar() {
    WriterModes.DetailedExaVar = 1;
    xPrintString("Now printing struct default components.\n");
}
