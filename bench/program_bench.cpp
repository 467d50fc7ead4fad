// The real program on a simulated year of the alarm clock: "wakeminder -nokmt"
// reads its commands from a file and writes its console output to a file, once
// with every trace off and once at the default trace level. Each run is timed
// from the start of the process to its end, so the process start is included.
// The counters give the transitions per second of wall time, the processor
// time of the program and its peak memory.
//
// The number of transitions of the year is counted once, from a run whose trace
// shows every transition start; the trace level does not change the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "child_process.h"

namespace {

namespace fs = std::filesystem;
using bench::countTransitionStarts;
using Run = bench::ChildRun;

// Selects the radio and runs a year of minute ticks.
constexpr const char* kYear =
    "Output-To sTypeRadioSel InputMan\n"
    "Proceed-Until 31536000\n"
    "Exit\n";

// The scratch folder of this benchmark process.
const fs::path& scratch() {
    static const fs::path folder = bench::makeScratchFolder("wakeminder_bench_");
    return folder;
}

fs::path writeCommands(const std::string& name, const std::string& commands) {
    const fs::path path = scratch() / name;
    std::ofstream(path) << commands;
    return path;
}

// Runs the program with standard input from commands and standard output and
// error to output.
Run runProgram(const fs::path& commands, const fs::path& output) {
    return bench::runChild({WAKEMINDER_PROGRAM, "-nokmt"}, commands, output, scratch());
}

// The transitions of the year, from a run at trace level 2 (transition starts
// and timer outputs); 0 when that run failed.
long yearTransitions() {
    static const long count = [] {
        const fs::path output = scratch() / "count.out";
        const Run run = runProgram(writeCommands("count.com", std::string("Set-Trace 2\n") + kYear), output);
        const long transitions = run.Ok ? countTransitionStarts(output) : 0;
        fs::remove(output);
        return transitions;
    }();
    return count;
}

// The sums over the timed runs of one benchmark.
struct Totals {
    double WallSeconds = 0;
    double CpuSeconds = 0;
    long PeakKiB = 0;
    long Runs = 0;
    std::uintmax_t OutputBytes = 0;  // of the last run

    void add(const Run& run, std::uintmax_t outputBytes) {
        WallSeconds += run.WallSeconds;
        CpuSeconds += run.CpuSeconds;
        PeakKiB = std::max(PeakKiB, run.PeakKiB);
        OutputBytes = outputBytes;
        ++Runs;
    }
};

benchmark::Counter bytes(double value) {
    return benchmark::Counter(value, benchmark::Counter::kDefaults, benchmark::Counter::OneK::kIs1024);
}

void report(benchmark::State& state, long transitions, const Totals& totals) {
    const auto runs = static_cast<double>(totals.Runs);
    state.counters["transitions"] = static_cast<double>(transitions);
    state.counters["transitions/s"] = static_cast<double>(transitions) * runs / totals.WallSeconds;
    state.counters["cpu_s"] = totals.CpuSeconds / runs;
    state.counters["peak_memory"] = bytes(static_cast<double>(totals.PeakKiB) * 1024.0);
    state.counters["output"] = bytes(static_cast<double>(totals.OutputBytes));
}

void runYear(benchmark::State& state, const std::string& commands, bool traced) {
    const long transitions = yearTransitions();
    if (transitions == 0) {
        state.SkipWithError("the counting run of the program failed");
        return;
    }
    const fs::path input = writeCommands(traced ? "traced.com" : "untraced.com", commands);
    const fs::path output = scratch() / (traced ? "traced.out" : "untraced.out");
    Totals totals;
    for (auto _ : state) {
        const Run run = runProgram(input, output);
        if (!run.Ok) {
            state.SkipWithError("the program failed");
            break;
        }
        if (traced && countTransitionStarts(output) != transitions) {
            state.SkipWithError("the traced run made another number of transitions");
            break;
        }
        state.SetIterationTime(run.WallSeconds);
        totals.add(run, fs::file_size(output));
    }
    fs::remove(output);
    if (totals.Runs > 0) report(state, transitions, totals);
}

void ProgramYearUntraced(benchmark::State& state) { runYear(state, std::string("Set-Trace 0\n") + kYear, false); }
BENCHMARK(ProgramYearUntraced)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The default trace level, every transition in full.
void ProgramYearTraced(benchmark::State& state) { runYear(state, kYear, true); }
BENCHMARK(ProgramYearTraced)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(scratch(), ignored);
    return 0;
}
