// Every command that touches an instance, against an idle instance, one
// suspended in the middle of a transition, and one that does not exist (or no
// scope at all): the exact text, and for each refusal an unchanged simulation.
#include <gtest/gtest.h>

#include <string>

#include "monitor/interpreter/monitor.h"
#include "monitor/scope/scope.h"
#include "session_fixture.h"

namespace {

using session::Command;
using session::Snapshot;
using ::testing::PrintToString;

// The values also index the name table in PrintTo, so a new setup needs its text there at the same
// position.
enum class Setup {
    // Both the input port of the scope and the ready queue are empty, and the scope has a single
    // frame, so Up and Down are each refused at once.
    Idle,       // right after start-up; the scope is TimeUpdater:1, owner of the timer
    // The signal has already left the input port, so Rearrange-Input-Port finds it empty, while
    // the instance is still the only entry in the ready queue. Stop and Nextstate are refused in
    // this setup, but signals can still be sent to the instance and its variables assigned.
    Suspended,  // InputMan:1 suspended in its bMinButtonPressed transition; the scope is InputMan:1
    // Meant for commands that fall back on the scope, such as Nextstate, Up and List-Input-Port;
    // they must say so instead of reading a null instance.
    NoScope,    // as Idle, with no scope
};

// One command in one setup. The text is compared in full, so a follow-up line such as "No process"
// or a newly reported scope belongs to the expectation as well.
struct RefusalCase {
    // Becomes the last part of the test name, so it must be unique in the table and made of
    // letters, digits and underscores only.
    const char* Name;
    Setup Given;
    // The whole input, command and arguments, closed by a line end.
    const char* Line;
    const char* Printed;
    // Also set for commands that merely read, such as Examine-PId on the suspended instance. When
    // it is false only the text is checked; the row does not demand that something changed.
    bool Refused;  // nothing may change
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    // Same order as the enumerators of Setup, which serve as the index below.
    static const char* const kSetups[] = {"idle", "suspended", "no scope"};
    *out << std::boolalpha << "{" << kSetups[static_cast<int>(c.Given)] << ", " << PrintToString(c.Line)
         << " -> printed " << PrintToString(c.Printed) << ", refused " << c.Refused << "}";
}

// Brings the session from its state after start-up to the one a row asks for. It has to run inside
// the session, since it issues commands and works on the kernel's queues; Idle needs no work.
void Prepare(Setup setup) {
    if (setup == Setup::Suspended) {
        // Gives InputMan:1 a signal to handle, so that the next transition, the one to be
        // suspended, is its own.
        Command("Output-To bMinButtonPressed InputMan\n");
        session::SuspendNextTransition();
        // The monitor keeps its own copy of the time. It is brought level with the kernel after
        // the transition has started.
        MonitorRun.MonitorNow = xQueues.Now;
        // Chooses the scope afresh now that InputMan:1 is in the middle of its transition.
        xDefaultScope();
    }
    // Clears all three parts of the scope together and leaves the simulation itself as it was
    // after start-up.
    if (setup == Setup::NoScope) MonitorScope = {nullptr, nullptr, nullptr};
}

class RefusalTest : public SessionTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, PrintsExactlyAndChangesNothingWhenRefused) {
    // GetParam is a static member, so the lambda can use it without capturing the test.
    InSession([] {
        const RefusalCase& c = GetParam();
        Prepare(c.Given);
        // Taken after the setup, so that only the effect of the command under test is compared.
        const std::string before = Snapshot();
        EXPECT_EQ(Command(c.Line), c.Printed);
        // Accepted commands are expected to change the simulation, so the snapshots are compared
        // for the other rows only.
        if (c.Refused) {
            EXPECT_EQ(Snapshot(), before);
        }
    });
}

// The sender is the environment because its signal is the one being handled. The state is still
// the one the transition started from, and the asterisk marks the transition as unfinished.
constexpr const char* kInputManStack =
    "Parent    : null\nOffspring : null\nSender    : env:1\n\n"
    "PId       InputMan:1                  in state InputIdle*\n";

// A scope line appears only when the command moves or reports the scope: Output-To names
// InputMan:1 from Idle, but not when suspended, where it is the scope already. Nextstate InputIdle
// fails because that state belongs to InputMan and the scope is TimeUpdater. The large instance
// numbers test narrowing: 4294967297 is 2^32 + 1, whose low 32 bits are 1, a live instance, and
// 2147483649 is 2^31 + 1, just beyond a signed 32-bit int. Both must be refused as illegal, not
// looked up.
INSTANTIATE_TEST_SUITE_P(
    Commands, RefusalTest,
    ::testing::Values(
        // Stop
        RefusalCase{"StopIdle", Setup::Idle, "Stop InputMan\n", "InputMan:1 stopped\n", false},
        RefusalCase{"StopSuspended", Setup::Suspended, "Stop InputMan\n",
                    "Stop command on the executing process may not be used\n", true},
        RefusalCase{"StopMissing", Setup::Idle, "Stop InputMan:2\n",
                    "Instance with specified number is not active\nNo process\n", true},
        RefusalCase{"StopUnknown", Setup::Idle, "Stop Clock\n", "Name was not found: Clock\nNo process\n", true},
        // Nextstate
        RefusalCase{"NextstateIdle", Setup::Idle, "Nextstate -\n",
                    "Nextstate WaitForTimeUpdate for process TimeUpdater:1\n", false},
        RefusalCase{"NextstateSuspended", Setup::Suspended, "Nextstate -\n",
                    "Nextstate command on the executing process may not be used\n", true},
        RefusalCase{"NextstateNoScope", Setup::NoScope, "Nextstate -\n", "No scope is set\n", true},
        RefusalCase{"NextstateUnknownState", Setup::Idle, "Nextstate InputIdle\n", "Name was not found: InputIdle\n",
                    true},
        // Create
        RefusalCase{"CreateIdle", Setup::Idle, "Create InputMan null\n",
                    "Process instance InputMan:2 created\nProcess scope : InputMan:2\n", false},
        RefusalCase{"CreateUnknown", Setup::Idle, "Create Clock null\n", "Name was not found: Clock\n", true},
        RefusalCase{"CreateMissingParent", Setup::Idle, "Create InputMan InputMan:2\n",
                    "Instance with specified number is not active\n", true},
        RefusalCase{"CreateNullProcess", Setup::Idle, "Create null null\n", "No process created\n", true},
        // Output-To
        RefusalCase{"OutputToIdle", Setup::Idle, "Output-To bMinButtonPressed InputMan\n",
                    "Signal bMinButtonPressed was sent to InputMan:1 from env:1\nProcess scope : InputMan:1\n", false},
        RefusalCase{"OutputToSuspended", Setup::Suspended, "Output-To bHourButtonPressed InputMan\n",
                    "Signal bHourButtonPressed was sent to InputMan:1 from env:1\n", false},
        RefusalCase{"OutputToMissing", Setup::Idle, "Output-To bMinButtonPressed InputMan:2\n",
                    "Instance with specified number is not active\n", true},
        RefusalCase{"OutputToNoPath", Setup::Idle, "Output-To bMinButtonPressed TimeUpdater\n", "No path to receiver\n",
                    true},
        RefusalCase{"OutputToNotFromEnvironment", Setup::Idle, "Output-To iTimeToShow InputMan\n",
                    "Name was not found: iTimeToShow\n", true},
        RefusalCase{"OutputToBadParameter", Setup::Idle, "Output-To sBuzzerVolume(abc) InputMan\n",
                    "Illegal Integer value\nError in parameter 1\n", true},
        // Output-Internal
        RefusalCase{"OutputInternalIdle", Setup::Idle, "Output-Internal bMinButtonPressed TimeUpdater env\n",
                    "Signal bMinButtonPressed was sent to TimeUpdater:1 from env:1\nProcess scope : TimeUpdater:1\n",
                    false},
        RefusalCase{"OutputInternalMissingSender", Setup::Idle,
                    "Output-Internal bMinButtonPressed TimeUpdater InputMan:3\n",
                    "Instance with specified number is not active\n", true},
        RefusalCase{"OutputInternalNotReceived", Setup::Idle, "Output-Internal bSoundActualAlarm InputMan env\n",
                    "Name was not found: InputMan\n", true},
        // Output-Via
        RefusalCase{"OutputViaIdle", Setup::Idle, "Output-Via bWakeButtonPressed InputReceived\n",
                    "Signal bWakeButtonPressed was sent to InputMan:1 from env:1\nProcess scope : InputMan:1\n", false},
        RefusalCase{"OutputViaUnknownChannel", Setup::Idle, "Output-Via bWakeButtonPressed Cable\n",
                    "Name was not found: Cable\n", true},
        // Output-None
        RefusalCase{"OutputNoneIdle", Setup::Idle, "Output-None TimeUpdater\n",
                    "No spontaneous transition in current state\n", true},
        RefusalCase{"OutputNoneSuspended", Setup::Suspended, "Output-None InputMan\n",
                    "No spontaneous transition in current state\n", true},
        RefusalCase{"OutputNoneMissing", Setup::Idle, "Output-None InputMan:2\n",
                    "Instance with specified number is not active\n", true},
        // Rearrange
        RefusalCase{"RearrangePortIdle", Setup::Idle, "Rearrange-Input-Port\n", "The input port is empty\n", true},
        RefusalCase{"RearrangePortSuspended", Setup::Suspended, "Rearrange-Input-Port\n", "The input port is empty\n",
                    true},
        RefusalCase{"RearrangePortNoScope", Setup::NoScope, "Rearrange-Input-Port\n", "No scope is set\n", true},
        RefusalCase{"RearrangeReadyIdle", Setup::Idle, "Rearrange-Ready-Queue\n", "The ready queue is empty\n", true},
        RefusalCase{"RearrangeReadySuspended", Setup::Suspended, "Rearrange-Ready-Queue\n",
                    "Only one entry in the ready queue\n", true},
        // Scope
        RefusalCase{"SetScopeIdle", Setup::Idle, "Set-Scope InputMan\n", "Process scope : InputMan:1\n", false},
        RefusalCase{"SetScopeMissing", Setup::Idle, "Set-Scope InputMan:2\n",
                    "Instance with specified number is not active\nProcess scope : TimeUpdater:1\n", true},
        // An instance number beyond 32 bits names no instance, not the one of
        // its low bits.
        RefusalCase{"SetScopeNumberBeyond32Bits", Setup::Idle, "Set-Scope InputMan:4294967297\n",
                    "Illegal instance number\nProcess scope : TimeUpdater:1\n", true},
        RefusalCase{"StopNumberBeyond32Bits", Setup::Idle, "Stop InputMan:4294967297\n",
                    "Illegal instance number\nNo process\n", true},
        RefusalCase{"SetScopeNumberBeyondInt", Setup::Idle, "Set-Scope InputMan:2147483649\n",
                    "Illegal instance number\nProcess scope : TimeUpdater:1\n", true},
        RefusalCase{"UpIdle", Setup::Idle, "Up\n", "At top of stack\n", true},
        RefusalCase{"DownIdle", Setup::Idle, "Down\n", "At bottom of stack\n", true},
        RefusalCase{"UpNoScope", Setup::NoScope, "Up\n", "No scope is set\n", true},
        // Examine-PId
        RefusalCase{"ExaminePIdSuspended", Setup::Suspended, "Examine-PId\n", kInputManStack, true},
        RefusalCase{"ExaminePIdMissing", Setup::Idle, "Examine-PId (InputMan:2)\n",
                    "Instance with specified number is not active\n", true},
        // Variables
        RefusalCase{"AssignIdle", Setup::Idle, "Assign-Value Hour 7\n", "Value assigned\nHour (integer) = 7\n", false},
        RefusalCase{"AssignSuspended", Setup::Suspended, "Assign-Value TransferMe 3\n",
                    "Value assigned\nTransferMe (integer) = 3\n", false},
        RefusalCase{"AssignMissing", Setup::Idle, "Assign-Value (InputMan:2) TransferMe 3\n",
                    "Instance with specified number is not active\n", true},
        RefusalCase{"AssignUnknownVariable", Setup::Idle, "Assign-Value Clock 1\n", "Name was not found: Clock\n",
                    true},
        RefusalCase{"AssignBadValue", Setup::Idle, "Assign-Value Hour x\n",
                    "Illegal Integer value\nValue not assigned\n", true},
        RefusalCase{"AssignSelf", Setup::Idle, "Assign-Value self null\n", "Illegal variable name\n", true},
        RefusalCase{"AssignNoDefault", Setup::Idle, "Assign-Value -\n", "Default name not allowed\n", true},
        RefusalCase{"ExamineNoScope", Setup::NoScope, "Examine-Variable Hour\n", "No scope is set\n", true},
        RefusalCase{"ListPortNoScope", Setup::NoScope, "List-Input-Port\n", "No scope is set\n", true}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.Name); });

}  // namespace
