// A simulated year of the alarm clock: 525,600 minute ticks, each with its
// TimeUpdater and AlarmMan transitions and its output to the environment, and
// once a day the alarm sounding on the radio. The kernel runs it with every
// trace off and nothing to stop, with and without the monitor's keyboard
// polling; beside it a hand-written loop does the same clock and alarm work as
// the reference.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <array>

#include "model/wakeminder.h"
#include "monitor/interpreter/monitor.h"
#include "monitor/trace/step_control.h"
#include "monitor/trace/step_hook.h"
#include "monitor/trace/trace_levels.h"
#include "runtime/kernel/kernel.h"
#include "runtime/kernel/sdl_time.h"
#include "toolbus/hub.h"

namespace {

constexpr i32 kMinutesPerYear = 525600;
constexpr i32 kSecondsPerMinute = 60;

double PeakMemoryKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss);
}

SdlTime FirstExpiry() { return xTimerQueueEmpty() ? MaxTime : xFirstTimer()->Expiry; }

// Starts the simulator once, runs the start transitions and selects the radio.
void StartOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    static char program[] = "model_bench";
    static char option[] = "-nokmt";
    static char* argv[] = {program, option, nullptr};
    xInstallMonitorEvents();
    xInstallHubEvents();
    xInitKernel(2, argv);
    xEvents.MonitorTurn = [] {};
    DefaultTraceLevel = 0;  // every trace off
    AllTraceOff = 1;
    xComputeNextSymbol();
    const PId inputMan = (*InputManNode.ActiveListHead)->Self;
    xOutputSignal(xNewSignal(&sTypeRadioSelNode, inputMan, EnvPId), nullptr);
    while (!xReadyQueueEmpty()) xSchedulerTurn();
}

// The same work written by hand: the clock with its carries, the comparison
// with the alarm time, the radio, and the environment's 20 newest outputs.
struct Output {
    int Signal;  // 0 the time of day, 1 the radio on
    int Hour;
    int Minute;
};

struct Environment {
    std::array<Output, 20> Newest{};
    unsigned Outputs = 0;

    void Show(const Output& output) { Newest[Outputs++ % Newest.size()] = output; }
};

struct HandWrittenClock {
    int Hour = 0;
    int Minute = 0;
    int AlarmHour = 0;
    int AlarmMinute = 0;
    bool RadioOn = false;

    // Returns the transitions the tick makes: the clock's, the alarm's and, at
    // the alarm time, the sound's.
    long Tick(Environment& environment) {
        if (++Minute > 59) {
            ++Hour;
            Minute = 0;
            if (Hour > 23) Hour = 0;
        }
        long transitions = 2;
        environment.Show({0, Hour, Minute});
        if (Minute == AlarmMinute && Hour == AlarmHour) {
            RadioOn = true;
            environment.Show({1, 0, 0});
            ++transitions;
        }
        return transitions;
    }
};

// Every tick depends on the one before and the clock and the environment are
// used after the year, so the compiler runs every tick; the clock stays in
// registers, as in any hand-written program.
void HandWrittenYear(benchmark::State& state) {
    HandWrittenClock clock;
    Environment environment;
    long transitions = 0;
    for (auto _ : state) {
        for (i32 minute = 0; minute < kMinutesPerYear; ++minute) transitions += clock.Tick(environment);
        benchmark::DoNotOptimize(clock);
        benchmark::DoNotOptimize(environment);
    }
    state.counters["transitions/s"] = benchmark::Counter(static_cast<double>(transitions), benchmark::Counter::kIsRate);
    state.counters["peak_KiB"] = PeakMemoryKiB();  // before the kernel has run
}
BENCHMARK(HandWrittenYear)->Unit(benchmark::kMillisecond)->Iterations(3);

// Runs a year of scheduler turns from Now; returns the transition steps run.
long RunYearOnKernel() {
    const SdlTime end = xPlusTime(xNow(), xMakeDuration(kMinutesPerYear * kSecondsPerMinute, 0));
    StepControl.ProceedUntil = end;
    long transitions = 0;
    while (!xReadyQueueEmpty() || xLessEqualTime(FirstExpiry(), end)) {
        const bool timerTurn = xReadyQueueEmpty() || xLessEqualTime(FirstExpiry(), xNow());
        xSchedulerTurn();
        if (!timerTurn) ++transitions;
    }
    StepControl.ProceedUntil = MaxTime;
    return transitions;
}

// The argument is the monitor's keyboard polling ("@"): 1 as at start-up, 0 off.
void KernelYear(benchmark::State& state) {
    StartOnce();
    MonitorRun.KeyPolling = static_cast<int>(state.range(0));
    long transitions = 0;
    for (auto _ : state) transitions += RunYearOnKernel();
    state.counters["transitions/s"] = benchmark::Counter(static_cast<double>(transitions), benchmark::Counter::kIsRate);
    state.counters["peak_KiB"] = PeakMemoryKiB();
}
BENCHMARK(KernelYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
