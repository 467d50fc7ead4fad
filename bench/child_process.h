// Running the program (or another tool) as a child process for the
// benchmarks: standard input from a file, standard output and error to a file,
// timed from the start of the process to its end.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

namespace fs = std::filesystem;

// The line of the textual trace that begins each transition.
inline constexpr const char* kTransitionStart = "*** TRANSITION START";

struct ChildRun {
    double WallSeconds = 0;
    double CpuSeconds = 0;  // user and system time of the child
    long PeakKiB = 0;
    bool Ok = false;  // started and exited with status 0
};

inline double secondsOf(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// Runs argv (argv[0] is looked up in PATH when it has no slash) in folder, with
// standard input from input and standard output and error to output.
inline ChildRun runChild(const std::vector<std::string>& argv, const fs::path& input, const fs::path& output,
                         const fs::path& folder) {
    ChildRun run;
    if (argv.empty()) return run;
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const int in = open(input.c_str(), O_RDONLY);
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) {
        if (in >= 0) close(in);
        if (out >= 0) close(out);
        return run;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execvp(args[0], args.data());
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

// A fresh scratch folder for this process; the program runs in it, so no
// start-up command file of the caller's folder is read.
inline fs::path makeScratchFolder(const std::string& prefix) {
    fs::path path = fs::temp_directory_path() / (prefix + std::to_string(getpid()));
    fs::create_directories(path);
    return path;
}

inline long countTransitionStarts(const fs::path& output) {
    std::ifstream in(output);
    long count = 0;
    for (std::string line; std::getline(in, line);) {
        if (line == kTransitionStart) ++count;
    }
    return count;
}

}  // namespace bench
