// Monitor sessions on the Wakeminder system.
#include "session_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>

#include "monitor/interpreter/command_table.h"
#include "monitor/interpreter/monitor.h"
#include "monitor/scope/pid_text.h"
#include "monitor/scope/scope.h"
#include "monitor/trace/step_control.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/predefined.h"

// Forks, runs the body in the child and reports its outcome through the exit status, the one thing
// the parent learns from it. A failed ASSERT in the body only leaves the body, but HasFailure
// still sees it.
void SessionTest::InSession(const std::function<void()>& body) {
    // Text still buffered at the fork would exist in both processes and be written twice.
    std::fflush(stdout);
    const pid_t child = fork();
    ASSERT_GE(child, 0) << "no child process";
    if (child == 0) {
        // The time has to be set before the scope, because the default scope depends on which
        // timers are due at MonitorNow.
        MonitorRun.MonitorNow = xQueues.Now;
        xDefaultScope();
        body();
        std::fflush(stdout);
        // _exit keeps the child from returning into the test runner and going on with the
        // remaining tests. It does not flush stdio, hence the fflush before it.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal fails the WIFEXITED part. The printed status is the raw wait
    // status, so on Linux exit code 1 shows as 256.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the session failed (status " << status << ")";
}

namespace session {

namespace {

ProcessNode* const kProcesses[] = {&xEnvProcessNode, &TimeUpdaterNode, &InputManNode, &AlarmManNode, &ActualAlarmNode};

std::string pid(PId p) { return xPIdToText(&p); }

// Covers the bytes from "from" up to but not including "to", two digits each. Reading them as
// unsigned char matters: a negative char would be widened and print more than two digits.
std::string hexBytes(const void* data, size_t from, size_t to) {
    std::string text;
    char byte[4];
    for (size_t i = from; i < to; ++i) {
        std::snprintf(byte, sizeof byte, "%02x", static_cast<const unsigned char*>(data)[i]);
        text += byte;
    }
    return text;
}

std::string signalText(const SignalRec* signal) {
    std::string text = signal->Node->Name;
    const size_t size = signal->Node->RecordSize;
    // Parameters are the bytes behind the signal header, so a record no longer than the header has
    // none. Timers are left out because a TimerRec continues with its expiry, not with parameters.
    if (size > xSignalHeaderSize && signal->Node->Kind != xTimerEC) {
        text += "(" + hexBytes(signal, xSignalHeaderSize, size) + ")";
    }
    return text + " from " + pid(signal->Sender);
}

std::string portText(const ProcessInstance* instance) {
    std::string text;
    // The port is a circular list whose head is InputPort itself, so an empty port gives an empty
    // text. The casts from link to signal need the link to be the first member.
    for (const xLink* l = instance->InputPort.Suc; l != &instance->InputPort; l = l->Suc) {
        const SignalRec* const signal = reinterpret_cast<const SignalRec*>(l);
        if (!text.empty()) text += "; ";
        if (instance->Signal == signal) text += "*";
        text += signalText(signal);
    }
    return text;
}

}  // namespace

std::string Command(const std::string& lines) {
    InputTest::Feed(lines);
    return wmtest::Printed([] {
        std::string text;
        const MonitorTokenCode token = xMonNextToken(text);
        // The command name is the first token; the command reads the rest of the fed input itself.
        // When the lookup finds nothing, nothing is executed and the result is what was printed up
        // to then.
        const CommandNode* const command = xLookupCommand(text, token, MonitorRun.CommandTableRoot);
        if (command != nullptr) xExecuteCommand(command, text);
    });
}

void RunReady() {
    wmtest::Printed([] {
        // The limit of 100 turns ends the loop even if instances keep making each other ready.
        for (int turn = 0; turn < 100 && xQueues.ReadyQueue->Link.Suc != &xQueues.ReadyQueue->Link; ++turn) {
            xSchedulerTurn();
        }
    });
}

void SuspendNextTransition() {
    // A count of one statement makes the turn stop inside the transition. Both fields are cleared
    // afterwards so that later turns run through.
    StepControl.StepStatementCount = 1;
    wmtest::Printed([] { xSchedulerTurn(); });
    StepControl.StepStatementCount = 0;
    MonitorRun.StopRequested = 0;
}

// Gives one text, so two states can be compared as strings. Variables appear as raw bytes,
// pointers included, so compare only snapshots taken in the same process.
std::string Snapshot() {
    std::string text;
    for (const ProcessNode* node : kProcesses) {
        for (const ProcessInstance* i = *node->ActiveListHead; i != nullptr; i = i->NextAlive) {
            text += pid(i->Self) + " state " + std::to_string(i->State) + " busy " + std::to_string(i->InTransition) +
                    " signal " + (i->Signal != nullptr ? i->Signal->Node->Name : "-") + " port [" + portText(i) +
                    "] data " + hexBytes(i, xInstanceHeaderSize, node->InstanceSize) + " parent " + pid(i->Parent) +
                    " sender " + pid(i->Sender) + "\n";
        }
    }
    text += "ready:";
    for (const xLink* l = xQueues.ReadyQueue->Link.Suc; l != &xQueues.ReadyQueue->Link; l = l->Suc) {
        text += " " + pid(reinterpret_cast<const ProcessInstance*>(l)->Self);
    }
    text += "\ntimers:";
    for (const xLink* l = xQueues.TimerQueue->Sig.Link.Suc; l != &xQueues.TimerQueue->Sig.Link; l = l->Suc) {
        const TimerRec* const timer = reinterpret_cast<const TimerRec*>(l);
        text += " " + std::string(timer->Sig.Node->Name) + "@" + std::to_string(timer->Expiry.Seconds);
    }
    text += "\nscope: " + (MonitorScope.Instance != nullptr ? pid(MonitorScope.Instance->Self) : std::string("none"));
    return text + "\n";
}

// Needs an active instance, since the list head is dereferenced without a check.
std::string Port(ProcessNode& node) { return portText(*node.ActiveListHead); }

namespace {

StateNode waitingState;
// Indexed by state number: 0 is the start state, 1 is Waiting, matching the StateNumber set in
// declareCheck.
StateNode* checkStates[] = {&xStartStateNode, &waitingState};
VariableNode countVariable;
VariableNode targetParameter;

void declare(VariableNode& node, u32 kind, const char* name, u32 offset, u32 flags) {
    node = {};
    node.Kind = kind;
    node.Parent = &CheckProcedure;
    node.Name = name;
    node.SortNode = &xSortInteger;
    node.TypeInfo = &xTI_Integer;
    node.Offset = offset;
    node.Flags = flags;
    xAddSymbolNode(&node);
}

void declareCheck() {
    // The procedure is filled in and added first, because the state and the variables name it as
    // their parent.
    CheckProcedure = {};
    CheckProcedure.Kind = xProcedureEC;
    CheckProcedure.Parent = &TimeUpdaterNode;
    CheckProcedure.Name = "Check";
    CheckProcedure.StateArray = checkStates;
    CheckProcedure.FrameSize = sizeof(CheckFrame);
    CheckProcedure.MaxSymbolNo = -1;
    xAddSymbolNode(&CheckProcedure);
    waitingState = {};
    waitingState.Kind = xStateEC;
    waitingState.Parent = &CheckProcedure;
    waitingState.Name = "Waiting";
    waitingState.StateNumber = 1;
    xAddSymbolNode(&waitingState);
    declare(countVariable, xVariableEC, "Count", offsetof(CheckFrame, Count), 0);
    // The frame holds only a pointer to the integer, so this node is marked as held by address,
    // unlike Count, whose value is in the frame.
    declare(targetParameter, xFormalParEC, "Target", offsetof(CheckFrame, Target), xVarByAddress);
}

}  // namespace

ProcedureNode CheckProcedure;

std::vector<CheckFrame*> CallCheck(int depth) {
    // The node starts out zeroed, so a null name means that Check has not been declared yet. Later
    // calls skip the declaration.
    if (CheckProcedure.Name == nullptr) declareCheck();
    ProcessInstance* const clock = *TimeUpdaterNode.ActiveListHead;
    std::vector<CheckFrame*> frames;
    for (int i = 0; i < depth; ++i) {
        auto* const frame = reinterpret_cast<CheckFrame*>(xNewProcedureInstance(&CheckProcedure));
        frame->Header.State = 1;
        // Each frame is pushed on the previous top. For depth 2, the second frame has the first as
        // its caller and ends up as ProcedureStack. A further CallCheck nests on top of these.
        frame->Header.Caller = clock->ProcedureStack;
        frame->Target = &Clock().Hour;
        clock->ProcedureStack = &frame->Header;
        frames.push_back(frame);
    }
    return frames;
}

// Returns the newest instance: after Create TimeUpdater this is TimeUpdater:2, not the first one.
TimeUpdaterInstance& Clock() { return *reinterpret_cast<TimeUpdaterInstance*>(*TimeUpdaterNode.ActiveListHead); }

}  // namespace session
