/*
 * Runs the simulator as a child process fed through a pipe, and lets a test play another tool over
 * TCP or window messages. The constructor spawns the child with its output going to a file, which
 * Output and WaitForOutput read again from the start on each look. The exit status can be
 * collected from the system only once, so WaitForExit keeps it for later calls and for the
 * destructor. BusTool holds one client for its transport and passes each call on to it.
 */
#include "simulator_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/platform.h"

extern char** environ;

namespace wmtest {

std::string SimulatorProgram() { return WAKEMINDER_PROGRAM; }

SimulatorProcess::SimulatorProcess(const ScratchDir& scratch, const std::vector<std::string>& arguments,
                                   const std::string& name)
    : outputPath_(scratch.File(name + ".out")) {
    // A program that has ended must not end the test when its input is written.
    signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> words = arguments;
    words.insert(words.begin(), SimulatorProgram());
    std::vector<char*> argv;
    // These pointers lead into the strings of words, which must not change or move until the spawn
    // is done.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int toProgram[2];
    // Close-on-exec keeps the child from inheriting the write end; holding it, the child would
    // never see its own input end. On failure child_ and input_ stay -1 and Started is false.
    if (pipe2(toProgram, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toProgram[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Must follow the opening of standard output, which it copies; sharing one file offset, the
    // two streams do not overwrite each other.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, scratch.Path().c_str());
    // posix_spawn returns an error number and may leave the pid unspecified, hence the reset to
    // -1.
    if (posix_spawn(&child_, argv[0], &actions, nullptr, argv.data(), environ) != 0) child_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(toProgram[0]);
    input_ = toProgram[1];
}

SimulatorProcess::~SimulatorProcess() {
    // Comes first, so that a program reading its input can end by itself before the wait runs out
    // and it is killed.
    EndInput();
    if (child_ > 0 && !status_ && !WaitForExit()) {
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
}

void SimulatorProcess::Type(const std::string& lines) {
    ASSERT_GE(input_, 0);
    ASSERT_EQ(write(input_, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
}

void SimulatorProcess::EndInput() {
    if (input_ >= 0) close(input_);
    input_ = -1;
}

std::optional<int> SimulatorProcess::WaitForExit(int timeoutMs) {
    if (status_ || child_ <= 0) return status_;
    const std::int64_t deadline = platform::MonotonicMillis() + timeoutMs;
    for (;;) {
        int status = 0;
        if (waitpid(child_, &status, WNOHANG) == child_) {
            // Death by a signal is told apart from an exit as shells do it: SIGKILL, 9, gives 137.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return status_;
        }
        if (platform::MonotonicMillis() > deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string SimulatorProcess::Output() const {
    std::ifstream file(outputPath_, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool SimulatorProcess::WaitForOutput(const std::string& text) const {
    const std::int64_t deadline = platform::MonotonicMillis() + kPatienceMs;
    // The text is looked for at least once, even if the deadline passes at once.
    do {
        if (Output().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (platform::MonotonicMillis() < deadline);
    return false;
}

void PrintTo(Transport transport, std::ostream* out) { *out << (transport == Transport::Tcp ? "Tcp" : "Window"); }

BusTool::BusTool(Transport transport, const BrokerProcess& broker) : broker_(broker.Window()) {
    if (transport == Transport::Tcp) {
        tcp_ = std::make_unique<RawTcpClient>(broker.Port());
    } else {
        window_ = std::make_unique<RawWindowClient>();
    }
}

bool BusTool::Join(int tool, std::uint32_t id) {
    // Kept as the sender of every later Send, so Join must come before it.
    id_ = id;
    return tcp_ ? tcp_->Join(tool, id) : window_->Join(broker_, tool, id);
}

void BusTool::Send(std::uint32_t message, std::uint32_t receiver, const std::string& data) {
    const broker::Frame frame{message, id_, receiver, 0, data};
    if (tcp_) {
        tcp_->Send(frame);
    } else {
        EXPECT_NE(window_->Send(broker_, frame), 0) << "the Relayhub refused message " << message;
    }
}

void BusTool::Answer(const broker::Frame& request, const std::string& text) {
    // The reply number is the request's plus 100, so a print 18103 is answered with 18203.
    Send(request.Message + 100, request.Sender, Text0(text));
}

std::optional<broker::Frame> BusTool::Receive(int timeoutMs) {
    return tcp_ ? tcp_->Receive(timeoutMs) : window_->Receive(timeoutMs);
}

}  // namespace wmtest
