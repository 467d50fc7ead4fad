// Drives the generated Wakeminder system on the real kernel. The kernel can be
// started once per process, so every scenario runs in a child process with a
// freshly started simulator: its monitor turn does nothing, every trace is off,
// and the environment's output is collected as text.
#pragma once

#include <functional>
#include <string>

#include "model/wakeminder.h"
#include "runtime/kernel/kernel.h"

namespace wm {

// Runs the scenario in a child process right after start-up (no transition has
// run yet) and returns the text it returned. Failures inside the child are
// printed there and fail the calling test.
std::string InFreshSimulator(const std::function<std::string()>& scenario);

// The default textual trace level; the scenarios start with every trace off.
void SetTextTrace(i32 level);

// Runs scheduler turns until everything due up to the given second has run,
// with Now at that second at the end (the Proceed-Until limit moves time
// there). The environment's output is collected on the way, and the observer,
// when given, is called after each turn.
void RunUntil(i32 seconds, const std::function<void()>& afterEachTurn = {});
// Runs scheduler turns while an instance is ready, without moving time.
void RunReady();
// Runs one scheduler turn and collects the environment's output.
void Turn();

// The environment's output collected since the last call, one line per signal:
// "<second> <signal>(<parameters>)".
std::string TakeEnvOutput();

// Sends a signal from the environment to InputMan, as the environment link would.
void FromEnv(SignalNode& signal);
void FromEnv(SignalNode& signal, i32 parameter);

// The one instance of each process.
TimeUpdaterInstance& Clock();
InputManInstance& Input();
AlarmManInstance& Alarm();
ActualAlarmInstance& Sound();

// Expiry second of a timer slot, -1 when the timer is not set.
i32 ExpirySecond(const TimerRec* slot);

// The signal's name with its parameters, read through its parameter nodes:
// "iTimeToShow(0,1)", "aRadioOn".
std::string SignalText(const SignalRec* signal);

}  // namespace wm
