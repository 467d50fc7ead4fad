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
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Selects the radio and runs a year of minute ticks.
constexpr const char* kYear =
    "Output-To sTypeRadioSel InputMan\n"
    "Proceed-Until 31536000\n"
    "Exit\n";
// The line of the textual trace that begins each transition.
constexpr const char* kTransitionStart = "*** TRANSITION START";

struct Run {
    double WallSeconds = 0;
    double CpuSeconds = 0;  // user and system time of the program
    long PeakKiB = 0;
    bool Ok = false;
};

// The scratch folder of this benchmark process; the program runs in it, so no
// start-up command file of the caller's folder is read.
const fs::path& scratch() {
    static const fs::path folder = [] {
        fs::path path = fs::temp_directory_path() / ("wakeminder_bench_" + std::to_string(getpid()));
        fs::create_directories(path);
        return path;
    }();
    return folder;
}

fs::path writeCommands(const std::string& name, const std::string& commands) {
    const fs::path path = scratch() / name;
    std::ofstream(path) << commands;
    return path;
}

double secondsOf(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

// Runs the program with standard input from commands and standard output and
// error to output.
Run runProgram(const fs::path& commands, const fs::path& output) {
    Run run;
    const int in = open(commands.c_str(), O_RDONLY);
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) return run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(scratch().c_str()) != 0) _exit(126);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execl(WAKEMINDER_PROGRAM, WAKEMINDER_PROGRAM, "-nokmt", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in);
    close(out);
    if (child < 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return run;
    run.WallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.CpuSeconds = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
    run.PeakKiB = usage.ru_maxrss;
    run.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

long countTransitionStarts(const fs::path& output) {
    std::ifstream in(output);
    long count = 0;
    for (std::string line; std::getline(in, line);) {
        if (line == kTransitionStart) ++count;
    }
    return count;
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
