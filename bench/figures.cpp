// The speed figures of the program beside the hand-written loop of the same
// clock and alarm work (../shared/bench/wakeminder_ref.cpp, built at -O2 when
// it was there at configure time).
//
//   cmake --build <dir> --target bench-figures
//
// 1. A side-by-side year: the program untraced ("wakeminder -nokmt", the radio
//    selected, Proceed-Until a year) and the loop on a year, run alternately
//    five times each in this one process, timed with the process start; the
//    medians and their ratio. The loop must report its 1,051,204 transitions;
//    the program's transitions of the year are counted from one run whose trace
//    shows every transition start.
// 2. Instruction counts under callgrind (valgrind must be on the PATH), which
//    give the same figure on every run of a noisy machine. Each figure is the
//    difference between a 10-day and a 0-day run, so start-up and the end of
//    the run cancel out:
//    - untraced instructions per transition, for the program and the loop; the
//      transitions of the difference are counted too (from traced runs of the
//      program, from what the loop prints);
//    - instructions per output byte of the program at the default trace level,
//      written to the null device (the bytes are counted in normal runs).
//
// Prints the figures as a table; exits non-zero, saying why, when a run fails,
// valgrind is missing or the loop was not built (printing what it could).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.h"

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

constexpr long kYear = 31536000;   // seconds
constexpr long kTenDays = 864000;  // seconds
constexpr long kLoopYearTransitions = 1051204;
constexpr int kSideBySideRuns = 5;                   // of each
constexpr std::string_view kLoop = WAKEMINDER_LOOP;  // empty when not built

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Trace { Off, Default, TransitionStarts };

const fs::path& scratch() {
    static const fs::path folder = bench::makeScratchFolder("wakeminder_figures_");
    return folder;
}

const char* nameOf(Trace trace) {
    switch (trace) {
        case Trace::Off: return "untraced";
        case Trace::Default: return "traced";
        case Trace::TransitionStarts: return "starts";
    }
    return "";
}

// The command file of a run of the program: the trace level, the radio
// selected, then the clock run up to the given second.
fs::path commandFile(Trace trace, long seconds) {
    const fs::path path = scratch() / (std::string(nameOf(trace)) + "_" + std::to_string(seconds) + ".com");
    if (!fs::exists(path)) {
        std::ofstream out(path);
        if (trace == Trace::Off) out << "Set-Trace 0\n";
        if (trace == Trace::TransitionStarts) out << "Set-Trace 2\n";
        out << "Output-To sTypeRadioSel InputMan\nProceed-Until " << seconds << "\nExit\n";
    }
    return path;
}

Args programArgs() { return {WAKEMINDER_PROGRAM, "-nokmt"}; }
Args loopArgs(long seconds) { return {std::string(kLoop), std::to_string(seconds)}; }

bench::ChildRun run(const Args& args, const fs::path& input, const fs::path& output, const std::string& what) {
    const bench::ChildRun result = bench::runChild(args, input, output, scratch());
    if (!result.Ok) throw Failure(what + " failed; its output is in " + output.string());
    return result;
}

// The transitions the loop reports ("transitions N rings N ...") in output.
long loopTransitions(const fs::path& output) {
    std::ifstream in(output);
    std::string word;
    long count = -1;
    in >> word >> count;
    if (word != "transitions" || count < 0) throw Failure("unexpected output of the loop in " + output.string());
    return count;
}

// The program's transitions up to the given second, from its transition starts.
long programTransitions(long seconds) {
    const fs::path output = scratch() / ("starts_" + std::to_string(seconds) + ".out");
    run(programArgs(), commandFile(Trace::TransitionStarts, seconds), output, "the counting run of the program");
    return bench::countTransitionStarts(output);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string grouped(std::uint64_t value) {
    std::string digits = std::to_string(value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string whole(double value) { return grouped(static_cast<std::uint64_t>(std::llround(value))); }

std::string ratio(double program, double loop) { return loop > 0 ? fixed(program / loop, 1) + "x" : "-"; }

void printRow(const std::string& figure, const std::string& program, const std::string& loop,
              const std::string& ratioText) {
    std::printf("%-40s %12s %12s %8s\n", figure.c_str(), program.c_str(), loop.c_str(), ratioText.c_str());
}

void printHeader() { printRow("figure", "program", "loop", "ratio"); }

// The untraced year, program and loop alternately in this process.
void sideBySide() {
    const long programYear = programTransitions(kYear);
    const fs::path input = commandFile(Trace::Off, kYear);
    const fs::path programOut = scratch() / "year_program.out";
    const fs::path loopOut = scratch() / "year_loop.out";
    std::vector<double> programWall, programCpu, loopWall, loopCpu;
    for (int i = 0; i < kSideBySideRuns; ++i) {
        const bench::ChildRun program = run(programArgs(), input, programOut, "the untraced year of the program");
        const bench::ChildRun loop = run(loopArgs(kYear), "/dev/null", loopOut, "the year of the loop");
        const long transitions = loopTransitions(loopOut);
        if (transitions != kLoopYearTransitions) {
            throw Failure("the loop made " + grouped(static_cast<std::uint64_t>(transitions)) +
                          " transitions in a year instead of " + grouped(kLoopYearTransitions));
        }
        programWall.push_back(program.WallSeconds * 1e3);
        programCpu.push_back(program.CpuSeconds * 1e3);
        loopWall.push_back(loop.WallSeconds * 1e3);
        loopCpu.push_back(loop.CpuSeconds * 1e3);
    }
    std::printf("One simulated year untraced, %d runs of each taken alternately (medians, process start included):\n\n",
                kSideBySideRuns);
    printHeader();
    printRow("transitions of the year", grouped(static_cast<std::uint64_t>(programYear)), grouped(kLoopYearTransitions),
             "");
    const double pw = median(programWall), lw = median(loopWall), pc = median(programCpu), lc = median(loopCpu);
    printRow("wall time, ms", fixed(pw, 1), fixed(lw, 1), ratio(pw, lw));
    printRow("processor time, ms", fixed(pc, 1), fixed(lc, 1), ratio(pc, lc));
    std::printf("\n");
}

bool haveValgrind() {
    return bench::runChild({"valgrind", "--version"}, "/dev/null", scratch() / "valgrind.version", scratch()).Ok;
}

// The instructions of one run under callgrind; the tool's own messages go to a
// log beside its profile, the run's output to output.
std::uint64_t instructions(const Args& args, const fs::path& input, const fs::path& output, const std::string& name) {
    const fs::path profile = scratch() / (name + ".callgrind");
    const fs::path log = scratch() / (name + ".valgrind.log");
    Args command = {"valgrind", "--tool=callgrind", "--callgrind-out-file=" + profile.string(),
                    "--log-file=" + log.string()};
    command.insert(command.end(), args.begin(), args.end());
    run(command, input, output, "the callgrind run " + name + " (log " + log.string() + ")");
    std::ifstream in(profile);
    std::uint64_t total = 0;
    bool found = false;
    for (std::string line; std::getline(in, line);) {
        for (const std::string_view key : {"totals:", "summary:"}) {
            if (line.starts_with(key)) {
                std::istringstream(line.substr(key.size())) >> total;
                found = true;
            }
        }
    }
    if (!found) throw Failure("no instruction total in " + profile.string());
    return total;
}

struct Difference {
    std::uint64_t Instructions = 0;
    std::uint64_t Units = 0;  // transitions or output bytes
    double perUnit() const { return Units ? static_cast<double>(Instructions) / static_cast<double>(Units) : 0; }
};

std::uint64_t minus(std::uint64_t later, std::uint64_t earlier, const std::string& what) {
    if (later <= earlier) throw Failure("the 10-day run has no more " + what + " than the 0-day run");
    return later - earlier;
}

Difference programUntraced() {
    const auto count = [](long seconds) {
        return instructions(programArgs(), commandFile(Trace::Off, seconds), scratch() / "untraced.out",
                            "program_untraced_" + std::to_string(seconds));
    };
    const auto transitions = [](long seconds) { return static_cast<std::uint64_t>(programTransitions(seconds)); };
    return {minus(count(kTenDays), count(0), "instructions"),
            minus(transitions(kTenDays), transitions(0), "transitions")};
}

Difference programTraced() {
    const auto count = [](long seconds) {
        return instructions(programArgs(), commandFile(Trace::Default, seconds), "/dev/null",
                            "program_traced_" + std::to_string(seconds));
    };
    const auto bytes = [](long seconds) {
        const fs::path output = scratch() / "traced.out";
        run(programArgs(), commandFile(Trace::Default, seconds), output, "the traced run of the program");
        return static_cast<std::uint64_t>(fs::file_size(output));
    };
    return {minus(count(kTenDays), count(0), "instructions"), minus(bytes(kTenDays), bytes(0), "output bytes")};
}

Difference loopUntraced() {
    struct Count {
        std::uint64_t Instructions = 0;
        std::uint64_t Transitions = 0;
    };
    const auto count = [](long seconds) {
        const fs::path output = scratch() / "loop.out";
        const std::uint64_t total =
            instructions(loopArgs(seconds), "/dev/null", output, "loop_" + std::to_string(seconds));
        return Count{total, static_cast<std::uint64_t>(loopTransitions(output))};
    };
    const Count tenDays = count(kTenDays);
    const Count none = count(0);
    return {minus(tenDays.Instructions, none.Instructions, "instructions"),
            minus(tenDays.Transitions, none.Transitions, "transitions")};
}

void printBasis(const char* what, const Difference& difference, const char* units) {
    std::printf("  %-30s %15s instructions over %s %s\n", what, grouped(difference.Instructions).c_str(),
                grouped(difference.Units).c_str(), units);
}

void instructionFigures(bool withLoop) {
    const Difference untraced = programUntraced();
    const Difference traced = programTraced();
    const Difference loop = withLoop ? loopUntraced() : Difference{};
    std::printf("Instructions under callgrind, a 10-day run minus a 0-day run:\n\n");
    printHeader();
    printRow("untraced, instructions per transition", whole(untraced.perUnit()), withLoop ? whole(loop.perUnit()) : "-",
             withLoop ? ratio(untraced.perUnit(), loop.perUnit()) : "-");
    printRow("traced, instructions per output byte", fixed(traced.perUnit(), 1), "-", "-");
    std::printf("\n");
    printBasis("program untraced:", untraced, "transitions");
    if (withLoop) printBasis("loop:", loop, "transitions");
    printBasis("program traced (default level):", traced, "output bytes");
}

int figures() {
    const bool withLoop = !kLoop.empty();
    if (withLoop) {
        sideBySide();
    } else {
        std::printf(
            "The hand-written loop was not built (no ../shared/bench/wakeminder_ref.cpp beside the\n"
            "source folder at configure time): no side-by-side run and no loop figures.\n\n");
    }
    if (!haveValgrind()) {
        std::fflush(stdout);
        std::fprintf(stderr, "bench-figures: valgrind is not on the PATH; the instruction counts need its callgrind\n");
        return 1;
    }
    instructionFigures(withLoop);
    if (!withLoop) {
        std::fflush(stdout);
        std::fprintf(stderr, "bench-figures: the hand-written loop is missing; its figures are not measured\n");
        return 1;
    }
    return 0;
}

}  // namespace

int main() {
    int status = 1;
    try {
        status = figures();
    } catch (const std::exception& failure) {
        std::fflush(stdout);
        std::fprintf(stderr, "bench-figures: %s\n", failure.what());
        return 1;  // the scratch folder stays for a look at the failed run
    }
    std::error_code ignored;
    fs::remove_all(scratch(), ignored);
    return status;
}
