// Create, Nextstate, Stop, the two Rearrange commands and Examine-PId.
#include <gtest/gtest.h>

#include <string>

#include "runtime/kernel/kernel.h"
#include "session_fixture.h"

namespace {

using session::Command;
using session::Port;

// Gives the process names in the order of the ready queue, each followed by a blank, as in
// "InputMan TimeUpdater "; an empty queue gives an empty text.
std::string ReadyQueue() {
    std::string text;
    // The list is circular and the queue's own link marks both its start and its end, so the walk
    // stops on coming back to that link and must not treat it as an instance.
    for (const xLink* l = xQueues.ReadyQueue->Link.Suc; l != &xQueues.ReadyQueue->Link; l = l->Suc) {
        // The cast holds only while the link is the first thing in a ProcessInstance; moving it
        // within the struct would break this walk.
        const ProcessInstance* const instance = reinterpret_cast<const ProcessInstance*>(l);
        text += std::string(instance->Node->Name) + " ";
    }
    return text;
}

TEST_F(SessionTest, CreateMakesAnInstanceWithoutParentInBlockOne) {
    InSession([] {
        EXPECT_EQ(Command("Create InputMan null\n"),
                  "Process instance InputMan:2 created\nProcess scope : InputMan:2\n");
        // New instances go to the head of the active list, so this is InputMan:2 and not the
        // instance from start-up.
        ProcessInstance* const created = *InputManNode.ActiveListHead;
        EXPECT_TRUE(xPIdIsNull(created->Parent));
        EXPECT_EQ(created->BlockInstNumber, 1);
        // Without an argument the command shows the scope, which Create has just moved to the new
        // instance. Its startup transition has not run, so it is still in the start state.
        EXPECT_EQ(Command("Examine-PId\n"),
                  "Parent    : null\nOffspring : null\nSender    : null\n\n"
                  "PId       InputMan:2                  in state start state \n");
    });
}

TEST_F(SessionTest, CreateWithAParentMakesItsOffspring) {
    InSession([] {
        EXPECT_EQ(Command("Create AlarmMan TimeUpdater\n"),
                  "Process instance AlarmMan:2 created\nProcess scope : AlarmMan:2\n");
        // The parentheses are needed because Create has moved the scope to AlarmMan:2. The new
        // instance shows up as the offspring of the parent named in the command.
        EXPECT_EQ(Command("Examine-PId (TimeUpdater)\n"),
                  "Parent    : null\nOffspring : AlarmMan:2\nSender    : null\n\n"
                  "PId       TimeUpdater:1               in state WaitForTimeUpdate \n");
    });
}

TEST_F(SessionTest, CreateBeyondTheLimitAsksFirst) {
    InSession([] {
        // One instance is alive already, so with a limit of 1 the next Create has to ask.
        InputManNode.MaxInstances = 1;
        const std::string question =
            "Attempt to create more than the max number of concurrent instances.\n"
            "Do you still want to create the instance : ";
        EXPECT_EQ(Command("Create InputMan null\nn\n"), question + "No process created\n");
        // The head has no successor, so the refused attempt left just the one instance.
        EXPECT_EQ((*InputManNode.ActiveListHead)->NextAlive, nullptr);
        // The instance still gets number 2, so the refused attempt did not use up a number.
        EXPECT_EQ(Command("Create InputMan null\ny\n"),
                  question + "Process instance InputMan:2 created\nProcess scope : InputMan:2\n");
    });
}

TEST_F(SessionTest, CreateReportsAnInstanceWhoseStartupRecordIsReleased) {
    InSession([] {
        // The environment has no transitions: the kernel releases the
        // start-up record at once, and the report reads the instance.
        EXPECT_EQ(Command("Create env null\ny\n"),
                  "Attempt to create more than the max number of concurrent instances.\n"
                  "Do you still want to create the instance : Process instance env:2 created\n");
    });
}

TEST_F(SessionTest, CreatedInstanceTakesTheScopeOnlyAtTheHead) {
    InSession([] {
        // This makes InputMan:1 ready first. AlarmMan:2 then queues behind it, so Create reports
        // no new scope.
        Command("Output-To bMinButtonPressed InputMan\n");
        EXPECT_EQ(Command("Create AlarmMan null\n"), "Process instance AlarmMan:2 created\n");
        EXPECT_EQ(Command("Scope\n"), "Process scope : InputMan:1\n");
    });
}

TEST_F(SessionTest, NextstateReentersTheStateAndSelectsAgain) {
    InSession([] {
        Command("Output-To bMinButtonPressed InputMan\n");
        // The first empty line brings the prompt and the second takes the default, which is the
        // current state.
        EXPECT_EQ(Command("Nextstate\n\n"), "State name : Nextstate InputIdle for process InputMan:1\n");
        // The asterisk marks the selected signal. It stays in the port through the Nextstate and
        // is selected again, so the instance is still ready to run.
        EXPECT_EQ(Port(InputManNode), "*bMinButtonPressed from env:1");
        EXPECT_EQ(ReadyQueue(), "InputMan ");
    });
}

TEST_F(SessionTest, NextstateInTheStartStateNeedsAStateOfTheProcess) {
    InSession([] {
        Command("Create InputMan null\n");
        // The dash means the current state, and the start state is not one that Nextstate can
        // enter.
        EXPECT_EQ(Command("Nextstate -\n"), "Only states in active procedure/process may be used\n");
        EXPECT_EQ(Command("Nextstate InputIdle\n"), "Nextstate InputIdle for process InputMan:2\n");
        // The number by which the instance records InputIdle.
        EXPECT_EQ((*InputManNode.ActiveListHead)->State, 1);
    });
}

TEST_F(SessionTest, StopOfTheScopeInstanceSetsTheScopeAnew) {
    InSession([] {
        Command("Output-To bMinButtonPressed InputMan\n");
        // The stopped instance was the scope, so a new one has to be chosen and is reported. Its
        // queued signal goes with it, which leaves the ready queue empty below.
        EXPECT_EQ(Command("Stop InputMan\n"), "InputMan:1 stopped\nProcess scope : TimeUpdater:1\n");
        EXPECT_EQ(*InputManNode.ActiveListHead, nullptr);
        EXPECT_EQ(ReadyQueue(), "");
    });
}

// Three button signals from the environment queued at TimeUpdater:1, the
// first of them selected.
void QueueThreeButtons() {
    // The order of the names is the order in the port. Output-Internal is used because Output-To
    // finds no path from the environment to TimeUpdater.
    for (const char* signal : {"bMinButtonPressed", "bMin10ButtonPressed", "bHourButtonPressed"}) {
        Command(std::string("Output-Internal ") + signal + " TimeUpdater env\n");
    }
}

// One move in a port filled by QueueThreeButtons. Answers is the rest of the input behind the
// command name, either on the same line or on lines of its own.
struct MoveCase {
    const char* Name;
    const char* Answers;
    const char* Printed;
    const char* Port;
};

void PrintTo(const MoveCase& c, std::ostream* out) {
    *out << "{answers " << ::testing::PrintToString(c.Answers) << " -> printed " << ::testing::PrintToString(c.Printed)
         << ", port " << ::testing::PrintToString(c.Port) << "}";
}

class RearrangePortTest : public SessionTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(RearrangePortTest, MovesOneEntry) {
    InSession([] {
        QueueThreeButtons();
        // When Answers starts with a line end, the command line carries no numbers and both are
        // asked for.
        EXPECT_EQ(Command(std::string("Rearrange-Input-Port ") + GetParam().Answers), GetParam().Printed);
        EXPECT_EQ(Port(TimeUpdaterNode), GetParam().Port);
    });
}

// The first number picks an entry and the second is its place after the move: "3 1" turns A, B, C
// into C, A, B, and "1 3" gives B, C, A. The asterisk travels with its signal, so a move changes
// the order but not the selection. There are three entries, so 4 is refused and the port stays as
// it was.
INSTANTIATE_TEST_SUITE_P(
    Moves, RearrangePortTest,
    ::testing::Values(
        MoveCase{"ThirdToFront", "3 1\n", "Rearranged!\n",
                 "bHourButtonPressed from env:1; *bMinButtonPressed from env:1; bMin10ButtonPressed from env:1"},
        MoveCase{"FirstBehindThird", "1 3\n", "Rearranged!\n",
                 "bMin10ButtonPressed from env:1; bHourButtonPressed from env:1; *bMinButtonPressed from env:1"},
        MoveCase{"Equal", "2 2\n", "Entries equal. No rearrangement\n",
                 "*bMinButtonPressed from env:1; bMin10ButtonPressed from env:1; bHourButtonPressed from env:1"},
        MoveCase{"Prompted", "\n2\n1\n", "Input port entry : New input port entry : Rearranged!\n",
                 "bMin10ButtonPressed from env:1; *bMinButtonPressed from env:1; bHourButtonPressed from env:1"},
        MoveCase{"TooLarge", "4 1\n", "Entry number too large\n",
                 "*bMinButtonPressed from env:1; bMin10ButtonPressed from env:1; bHourButtonPressed from env:1"}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.Name); });

// The startup signal, shown as "- from null", is not counted among the entries. With one button
// behind it there is nothing to rearrange; with two, "2 1" swaps the buttons and the startup
// signal stays in front and selected.
TEST_F(SessionTest, RearrangeKeepsALeadingStartupSignalInFront) {
    InSession([] {
        Command("Create TimeUpdater null\n");
        Command("Output-Internal bMinButtonPressed TimeUpdater:2 env\n");
        EXPECT_EQ(Command("Rearrange-Input-Port\n"), "Only one entry in the input port\n");
        Command("Output-Internal bHourButtonPressed TimeUpdater:2 env\n");
        EXPECT_EQ(Command("Rearrange-Input-Port 2 1\n"), "Rearranged!\n");
        EXPECT_EQ(Port(TimeUpdaterNode), "*- from null; bHourButtonPressed from env:1; bMinButtonPressed from env:1");
    });
}

TEST_F(SessionTest, RearrangeReadyQueueChangesWhoRunsNext) {
    InSession([] {
        // The order of these two commands sets the order of the ready queue.
        Command("Output-To bMinButtonPressed InputMan\n");
        Command("Output-Internal bHourButtonPressed TimeUpdater env\n");
        EXPECT_EQ(ReadyQueue(), "InputMan TimeUpdater ");
        // The scope follows the head of the ready queue, so moving TimeUpdater to the front
        // changes the scope too.
        EXPECT_EQ(Command("Rearrange-Ready-Queue 2 1\n"), "Rearranged!\nProcess scope : TimeUpdater:1\n");
        EXPECT_EQ(ReadyQueue(), "TimeUpdater InputMan ");
    });
}

TEST_F(SessionTest, ExaminePIdInParenthesesLeavesTheScope) {
    InSession([] {
        EXPECT_EQ(Command("Examine-PId (InputMan)\n"),
                  "Parent    : null\nOffspring : null\nSender    : null\n\n"
                  "PId       InputMan:1                  in state InputIdle \n");
        EXPECT_EQ(Command("Scope\n"), "Process scope : TimeUpdater:1\n");
    });
}

TEST_F(SessionTest, ExaminePIdListsTheProcedureFrames) {
    InSession([] {
        // Leaves TimeUpdater:1 inside two nested calls of Check. The listing starts with the
        // innermost frame; an asterisk marks a frame in the middle of a transition, here the two
        // that wait for a call to return.
        session::CallCheck(2);
        EXPECT_EQ(Command("Examine-PId\n"),
                  "Parent    : null\nOffspring : null\nSender    : null\n\n"
                  "Procedure Check:2                     in state Waiting \n"
                  "Procedure Check:1                     in state Waiting*\n"
                  "PId       TimeUpdater:1               in state WaitForTimeUpdate*\n");
        // A process waiting inside a procedure call counts as executing, so it cannot be stopped
        // from here.
        EXPECT_EQ(Command("Stop TimeUpdater\n"), "Stop command on the executing process may not be used\n");
    });
}

}  // namespace
