// Drives the generated Wakeminder system on the real kernel.
#include "harness.h"
#include "kernel_start.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "monitor/trace/step_control.h"
#include "monitor/trace/step_hook.h"
#include "monitor/trace/trace_levels.h"
#include "runtime/kernel/sdl_time.h"

namespace wm {

namespace {

// Filled and emptied in the child process that runs the scenario; each child starts with its own
// empty copy.
std::string envOutput;

// The queue is circular: when it is empty, the head's successor is the head itself.
bool readyQueueEmpty() { return xQueues.ReadyQueue->Link.Suc == &xQueues.ReadyQueue->Link; }

// The dummy head, whose Expiry is MaxTime, when no timer is set.
SdlTime firstExpiry() { return xTimerOf(xSignalOf(xQueues.TimerQueue->Sig.Link.Suc))->Expiry; }

// Moves the signals of the environment's input port into the collected text.
void collectEnvOutput() {
    xLink* const port = &xPIdInstance(EnvPId)->InputPort;
    while (port->Suc != port) {
        SignalRec* signal = xSignalOf(xUnlink(port->Suc));
        // The second is read at collection, not at sending, so the port must be emptied after
        // every turn, before time can move on.
        envOutput += std::to_string(xNow().Seconds) + " " + SignalText(signal) + "\n";
        xFreeSignal(&signal);
    }
}

void startSimulator() {
    wmtest::InitKernelStandAlone();
    // Set after the monitor has installed its events; in the other order the installation could
    // replace this empty handler.
    xEvents.MonitorTurn = [] {};
    SetTextTrace(0);
    xComputeNextSymbol();
}

void writeAll(int fd, const std::string& text) {
    // A pipe may accept just part of the text in one call, so the loop continues from the count
    // written so far.
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    // Ends when read returns 0, which needs every write end of the pipe to be closed, or on an
    // error.
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    return text;
}

template <typename T>
T& onlyInstance(ProcessNode& node) {
    ProcessInstance* const instance = *node.ActiveListHead;
    if (instance == nullptr) std::abort();  // every process keeps its one instance
    // Relies on T beginning with the ProcessInstance part.
    return *reinterpret_cast<T*>(instance);
}

}  // namespace

std::string InFreshSimulator(const std::function<std::string()>& scenario) {
    int fds[2];
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "no pipe";
        return "";
    }
    // Text still in the buffer would be copied by fork and printed twice.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        startSimulator();
        writeAll(fds[1], scenario());
        std::fflush(stdout);
        std::fflush(stderr);
        // Leaves without the exit handlers and static destructors inherited from the parent; the
        // exit status carries the child's failures.
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    // While the parent held this end open, readAll would never see the end of the text.
    close(fds[1]);
    // Read before waitpid: a child with more text than the pipe holds would block in write and
    // never exit.
    std::string result = readAll(fds[0]);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the scenario failed in its child process";
    return result;
}

void SetTextTrace(i32 level) {
    DefaultTraceLevel = level;
    AllTraceOff = level == 0 ? 1 : 0;
}

void Turn() {
    xSchedulerTurn();
    collectEnvOutput();
}

// Runs turns while the condition holds; a run that does not come to rest
// within the bound fails instead of hanging.
template <typename Condition>
void turnWhile(Condition condition, const std::function<void()>& afterEachTurn = {}) {
    constexpr long kMaxTurns = 2000000;
    for (long turns = 0; condition(); ++turns) {
        // The failure does not stop the scenario, which goes on from the state reached.
        if (turns == kMaxTurns) {
            ADD_FAILURE() << "the system does not come to rest";
            return;
        }
        Turn();
        if (afterEachTurn) afterEachTurn();
    }
}

void RunUntil(i32 seconds, const std::function<void()>& afterEachTurn) {
    const SdlTime limit = {seconds, 0};
    StepControl.ProceedUntil = limit;
    // Turns go on while an instance is ready, a timer is due by the limit or time is short of it.
    // With a timer at 90, RunUntil(89) ends with Now at 89 and the timer still set.
    turnWhile(
        [&limit] { return !readyQueueEmpty() || xLessEqualTime(firstExpiry(), limit) || xLessTime(xNow(), limit); },
        afterEachTurn);
    // The limit must not outlast the call.
    StepControl.ProceedUntil = MaxTime;
}

void RunReady() {
    turnWhile([] { return !readyQueueEmpty(); });
}

std::string TakeEnvOutput() {
    collectEnvOutput();
    std::string text;
    // The swap empties the collection, so no line is returned twice.
    text.swap(envOutput);
    return text;
}

// Only queues the signal; a later turn handles it.
void FromEnv(SignalNode& signal) { xOutputSignal(xNewSignal(&signal, Input().Header.Self, EnvPId), nullptr); }

void FromEnv(SignalNode& signal, i32 parameter) {
    // The signal must have a first parameter, and it must be an i32, since the value is stored at
    // that node's offset.
    SignalRec* const record = xNewSignal(&signal, Input().Header.Self, EnvPId);
    *xFieldAt<i32>(record, static_cast<SignalParamNode*>(signal.FirstChild)->Offset) = parameter;
    xOutputSignal(record, nullptr);
}

TimeUpdaterInstance& Clock() { return onlyInstance<TimeUpdaterInstance>(TimeUpdaterNode); }
InputManInstance& Input() { return onlyInstance<InputManInstance>(InputManNode); }
AlarmManInstance& Alarm() { return onlyInstance<AlarmManInstance>(AlarmManNode); }
ActualAlarmInstance& Sound() { return onlyInstance<ActualAlarmInstance>(ActualAlarmNode); }

i32 ExpirySecond(const TimerRec* slot) { return slot != nullptr ? slot->Expiry.Seconds : -1; }

std::string SignalText(const SignalRec* signal) {
    std::string text = signal->Node->Name;
    // Opens the list before the first parameter and becomes a comma afterwards; a signal without
    // parameters gets no brackets.
    const char* separator = "(";
    for (SymbolNode* child = signal->Node->FirstChild; child != nullptr; child = child->NextSibling) {
        const auto* const param = static_cast<const SignalParamNode*>(child);
        text += separator;
        text += std::to_string(*xFieldAt<i32>(const_cast<SignalRec*>(signal), param->Offset));
        separator = ",";
    }
    if (signal->Node->FirstChild != nullptr) text += ")";
    return text;
}

}  // namespace wm
