/*
 * Carries out the commands that resume the simulation and those that change monitor settings.
 * xExecuteRunCommand picks a handler by command code and passes back an outcome: Leave ends the
 * reading of commands, Continue keeps the monitor prompting. A resuming command first checks its
 * preconditions, then records in shared run-state variables how the run is to go on and when to
 * stop again. Settings change their variable, print the new state and stay in the monitor.
 */
#include "monitor/run_commands.h"

#include "monitor/answers.h"
#include "monitor/delays.h"
#include "monitor/monitor.h"
#include "monitor/monitor_io.h"
#include "monitor/step_control.h"
#include "monitor/text_trace.h"
#include "runtime/kernel/kernel.h"
#include "runtime/kernel/sdl_time.h"
#include "runtime/values/value_writer.h"

int IntegerOutputMode = 0;

namespace {

constexpr CommandOutcome kLeave = CommandOutcome::Leave;
constexpr CommandOutcome kStay = CommandOutcome::Continue;

// The queues are circular with a head element, so a queue is empty when the head's successor is
// the head itself.
bool readyQueueEmpty() { return xQueues.ReadyQueue->Link.Suc == &xQueues.ReadyQueue->Link; }
bool timerQueueEmpty() { return xQueues.TimerQueue->Sig.Link.Suc == &xQueues.TimerQueue->Sig.Link; }

// A run command that needs work refuses when nothing is ready and no timer set.
bool noWork() {
    // One filled queue is enough: a timer that is set can still make an instance ready later.
    if (!readyQueueEmpty() || !timerQueueEmpty()) return false;
    xPrintString("No process instance scheduled for a transition\n");
    return true;
}

CommandOutcome go() {
    if (noWork()) return kStay;
    // Cleared so that the next entry to the monitor is not taken as a request for commands.
    StopRequested = 0;
    return kLeave;
}

CommandOutcome goForever() {
    StopRequested = 0;
    GoForever = 1;
    return kLeave;
}

CommandOutcome nextTransition() {
    if (noWork()) return kStay;
    // Unlike Go, the request stays set, so the monitor reads commands again at its next entry.
    StopRequested = 1;
    return kLeave;
}

CommandOutcome nextVisibleTransition() {
    if (noWork()) return kStay;
    NextVisible = 1;
    StopRequested = 0;
    return kLeave;
}

// Nothing in the run state changes until the time has been read and checked, so a failed or
// refused answer leaves the earlier settings as they were. A limit equal to now is accepted: with
// now at 10, 9 is refused and 10 goes through.
CommandOutcome proceedUntil() {
    SdlTime until{};
    if (!xReadTimeValue("Time : ", &until)) return kStay;
    if (xLessTime(until, MonitorNow)) {
        xPrintString("Time value less than now\n");
        return kStay;
    }
    StopRequested = 0;
    ProceedMode = ProceedModeCode::Until;
    ProceedUntil = until;
    return kLeave;
}

// Has two forms. With an instance ready, the run goes on in ToTimer mode. With only timers set, no
// transition needs to run, so the clock is moved to the first timer's expiry and the monitor
// stays: at Now = 3 with the first timer at 8, it prints Now as 8 and prompts again.
CommandOutcome proceedToTimer() {
    if (noWork()) return kStay;
    if (readyQueueEmpty()) {
        // noWork has returned false and the ready queue is empty, so the timer queue holds at
        // least one entry and its first link is a real timer.
        xQueues.Now = xTimerOf(xSignalOf(xQueues.TimerQueue->Sig.Link.Suc))->Expiry;
        // MonitorNow is kept equal to the kernel's clock, as later commands in this same stop,
        // such as Proceed-Until, compare against it.
        MonitorNow = xQueues.Now;
        xPrintf("Now = %s\n", xTimeToText(MonitorNow));
        return kStay;
    }
    StopRequested = 0;
    ProceedMode = ProceedModeCode::ToTimer;
    return kLeave;
}

// The stepping commands: a count (1 by default) for one of the step counters,
// and the monitor entered at the end of the transition at the latest.
CommandOutcome step(i32& counter, bool recordsDepth) {
    // Checked before the count is read, so a refused command does not ask for one.
    if (noWork()) return kStay;
    // The Next commands note the current procedure depth for the step control; the Step commands
    // leave StepDepth alone.
    if (recordsDepth) StepDepth = xProcedureDepthOfRunning();
    counter = xReadCount();
    StopRequested = 1;
    return kLeave;
}

CommandOutcome finish() {
    if (noWork()) return kStay;
    // The depth at the time of the command is the reference for FinishPending, so it must be taken
    // before the run goes on.
    StepDepth = xProcedureDepthOfRunning();
    FinishPending = 1;
    StopRequested = 1;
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

// Answer 1 turns the setting on and 2 turns it off. Any other result leaves the value alone and
// prints its current state, so the Unchanged text must hold exactly one %s.
void askOnOff(const OnOffSetting& setting, int& value) {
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

void toggleKeyPolling() {
    KeyPolling = KeyPolling ? 0 : 1;
    xPrintString(KeyPolling ? "Keyboard polling is now on\n" : "Keyboard polling is now off\n");
}

// The two flags work as a pair. The commands use three combinations: 0,0 for the address, 1,0 for
// the referenced value and 1,1 for that value without new.
void refNotation(int value, int noNew, const char* message) {
    RefValueNotation = value;
    RefNoNew = noNew;
    xPrintString(message);
}

// The three tables share one index, which is also what IntegerOutputMode stores, so their order
// must stay the same. With hex, 255 is written as 0xff, and %i reads it back by its prefix; with
// oct it is written as 0377. Under dec, %d reads 010 as 10, where %i would give 8.
void defineIntegerOutputMode() {
    static constexpr const char* kWords[] = {"dec", "hex", "oct", nullptr};
    static constexpr const char* kWriteFormats[] = {"%d", "%#x", "%#o"};
    static constexpr const char* kReadFormats[] = {"%d", "%i", "%i"};
    const int choice = xAskChoice("Integer-Output-Mode : ", kWords);
    // An abandoned prompt returns without any message.
    if (choice == xChoiceAbandon) return;
    if (choice >= 0) {
        IntegerWriteFormat = kWriteFormats[choice];
        IntegerReadFormat = kReadFormats[choice];
        IntegerOutputMode = choice;
        xPrintf("Integer-Output-Mode is now %s\n", kWords[choice]);
        return;
    }
    // Only xChoiceNone is reported as invalid; other negative results just show the mode that
    // stays in force.
    if (choice == xChoiceNone) xPrintString("Invalid input\n");
    xPrintf("Integer-Output-Mode not changed (%s).\n", kWords[IntegerOutputMode]);
}

}  // namespace

// The outcome is preset to Continue, so the settings need not touch it, and a caller that gets
// false for an unknown code still finds a defined value there.
bool xExecuteRunCommand(i32 code, CommandOutcome* outcome) {
    *outcome = kStay;
    switch (code) {
        case CmdGo: *outcome = go(); return true;
        case CmdGoForever: *outcome = goForever(); return true;
        case CmdNextTransition: *outcome = nextTransition(); return true;
        case CmdNextVisibleTransition: *outcome = nextVisibleTransition(); return true;
        case CmdProceedUntil: *outcome = proceedUntil(); return true;
        case CmdProceedToTimer: *outcome = proceedToTimer(); return true;
        case CmdNextSymbol: *outcome = step(NextSymbolCount, true); return true;
        case CmdNextStatement: *outcome = step(NextStatementCount, true); return true;
        case CmdStepSymbol: *outcome = step(StepSymbolCount, false); return true;
        case CmdStepStatement: *outcome = step(StepStatementCount, false); return true;
        case CmdFinish: *outcome = finish(); return true;
        case CmdDefineContinueMode: askOnOff(kContinueMode, ContinueMode); return true;
        case CmdPerformanceSimulation: askOnOff(kPerformanceSimulation, PerformanceSimulationOn); return true;
        case CmdDisplayArrayWithIndex: askOnOff(kDisplayArrayWithIndex, DisplayArrayWithIndex); return true;
        case CmdKeyPolling: toggleKeyPolling(); return true;
        case CmdASN1ValueNotation:
            Asn1Notation = 1;
            xPrintString("Now using ASN1 value notation.\n");
            return true;
        case CmdSDLValueNotation:
            Asn1Notation = 0;
            xPrintString("Now using SDL value notation.\n");
            return true;
        case CmdREFAddressNotation: refNotation(0, 0, "Now printing HEX address for REF value.\n"); return true;
        case CmdREFValueNotation:
            refNotation(1, 0, "Now printing value of data referenced by REF pointer.\n");
            return true;
        case CmdREFDerefValueNotation:
            refNotation(1, 1, "Now printing value of data referenced by REF pointer without new.\n");
            return true;
        case CmdDetailedExaVar:
            DetailedExaVar = 1;
            xPrintString("Now printing struct default components.\n");
            return true;
        case CmdDefineIntegerOutputMode: defineIntegerOutputMode(); return true;
        default: return false;
    }
}
