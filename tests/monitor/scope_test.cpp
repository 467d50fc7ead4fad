// The monitor scope (its default, Scope, Set-Scope, Up, Down, Stack), the
// process listings, the PId texts and the naming of references by their data
// area.
#include "monitor/scope/scope.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include "monitor/interpreter/monitor.h"
#include "monitor/scope/pid_text.h"
#include "monitor/scope/ref_addresses.h"
#include "monitor/trace/trace_levels.h"
#include "runtime/kernel/kernel.h"
#include "session_fixture.h"

namespace {

using session::Command;

// Column titles of the process listings, ending in a newline so that the expected rows can be
// appended directly. List-Ready-Queue puts "Entry " in front of the same titles.
constexpr const char* kHeader = "PId                         State                Signals  Signal instance\n";

std::string Scope() { return Command("Scope\n"); }

// Takes the running minute timer out of the timer queue. TraceSuppress is a counter, so the raise
// and the lowering have to stay paired around the reset.
void ClearTimers() {
    ++TraceSuppress;
    xResetTimer(&session::Clock().waitMinuteTimer, &waitMinuteTimerNode);
    --TraceSuppress;
}

// Goes through the choices of xDefaultScope in turn: the owner of the first timer, the head of the
// ready queue, a timer that is due, and nothing at all.
TEST_F(SessionTest, DefaultScopeFollowsWhatActsNext) {
    InSession([] {
        EXPECT_EQ(Scope(), "Process scope : TimeUpdater:1\n");  // idle: the owner of the first timer
        Command("Output-To bMinButtonPressed InputMan\n");
        xDefaultScope();
        EXPECT_EQ(Scope(), "Process scope : InputMan:1\n");  // the head of the ready queue
        // The minute timer expires at 60 s, so a time equal to the expiry already counts as due.
        // InputMan is still ready here, which shows that the timer takes precedence over the ready
        // queue.
        MonitorRun.MonitorNow = {60, 0};
        xDefaultScope();
        EXPECT_EQ(Scope(), "Process scope : TimeUpdater:1\n");  // a due timer expires first
        // To get an empty scope, RunReady has to drain the ready queue and ClearTimers the timer
        // queue. Anything left in either would give xDefaultScope an instance to choose.
        MonitorRun.MonitorNow = {0, 0};
        session::RunReady();
        ClearTimers();
        xDefaultScope();
        EXPECT_EQ(Scope(), "No scope is set\n");
        EXPECT_EQ(Command("Stack\n"), "No scope is set\n");
    });
}

TEST_F(SessionTest, SetScopeMovesToTheInstanceOrStays) {
    InSession([] {
        EXPECT_EQ(Command("Set-Scope ActualAlarm\n"), "Process scope : ActualAlarm:1\n");
        // A name that is not found leaves the scope where the previous command put it.
        EXPECT_EQ(Command("Set-Scope Clock\n"), "Name was not found: Clock\nProcess scope : ActualAlarm:1\n");
        // With nothing after the command name, the process is prompted for and read from the next
        // line.
        EXPECT_EQ(Command("Set-Scope\nAlarmMan\n"), "Process : Process scope : AlarmMan:1\n");
    });
}

// The character after the state name tells the two cases apart: a blank for an instance waiting in
// the state, a star for one stopped inside a transition.
TEST_F(SessionTest, StackMarksALevelInTransition) {
    InSession([] {
        EXPECT_EQ(Command("Stack\n"), "PId       TimeUpdater:1               in state WaitForTimeUpdate \n");
        Command("Output-To bMinButtonPressed InputMan\n");
        // This needs a ready instance, hence the signal sent to InputMan just before. The default
        // scope is then taken again so that Stack looks at the suspended instance.
        session::SuspendNextTransition();
        xDefaultScope();
        EXPECT_EQ(Command("Stack\n"), "PId       InputMan:1                  in state InputIdle*\n");
    });
}

TEST_F(SessionTest, UpAndDownWalkTheProcedureStack) {
    InSession([] {
        session::CallCheck(2);
        EXPECT_EQ(Command("Set-Scope TimeUpdater\n"), "Process scope : TimeUpdater:1\nProcedure scope : Check:2\n");
        // The stack is printed from the top frame down to the process. Check:1 and TimeUpdater:1
        // have a call open above them and carry the star, while Check:2, the top frame, shows the
        // blank.
        EXPECT_EQ(Command("Stack\n"),
                  "Procedure Check:2                     in state Waiting \n"
                  "Procedure Check:1                     in state Waiting*\n"
                  "PId       TimeUpdater:1               in state WaitForTimeUpdate*\n");
        // Set-Scope started at the top frame, so Down has nowhere to go. The scope does not move:
        // the next Up arrives at Check:1, the caller of Check:2.
        EXPECT_EQ(Command("Down\n"), "At bottom of stack\n");
        EXPECT_EQ(Command("Up\n"), "Process scope : TimeUpdater:1\nProcedure scope : Check:1\n");
        EXPECT_EQ(Command("Up\n"), "Process scope : TimeUpdater:1\n");
        EXPECT_EQ(Command("Up\n"), "At top of stack\n");
        EXPECT_EQ(Command("Down\n"), "Process scope : TimeUpdater:1\nProcedure scope : Check:1\n");
        EXPECT_EQ(Command("Down\n"), "Process scope : TimeUpdater:1\nProcedure scope : Check:2\n");
    });
}

// Number 1 is the outermost activation, so an activation keeps its number when further calls are
// nested in it.
TEST_F(SessionTest, ProcedureActivationsCountFromTheOutermost) {
    InSession([] {
        const std::vector<session::CheckFrame*> frames = session::CallCheck(2);
        // Selects the instance again now that it has calls, which puts the scope on its top frame.
        Command("Set-Scope TimeUpdater\n");
        struct Case {
            const char* Input;
            ProcedureInstance* Frame;
            const char* Printed;
        };
        // With two activations, 3 is the first number out of range. The last case leaves the
        // number out, gets the prompt "Instance number : " and answers it with an empty line.
        const Case cases[] = {
            {"Check:1\n", &frames[0]->Header, ""},
            {"Check:2\n", &frames[1]->Header, ""},
            {"Check:3\n", nullptr, "Procedure instance number too large\n"},
            {"Check 1\n", nullptr, "Procedure instance number missing (no colon)\n"},
            {"Check:x\n", nullptr, "Illegal input for instance number\nProcedure instance number missing\n"},
            {"Check:\n\n", nullptr, "Instance number : Procedure instance number missing\n"},
        };
        for (const Case& c : cases) {
            InputTest::Feed(c.Input);
            std::string token;
            ProcedureInstance* frame = nullptr;
            // The read runs inside Printed so that prompts and messages are captured, while the
            // frame comes out through the reference capture.
            EXPECT_EQ(wmtest::Printed([&] { frame = xReadProcedureInstance(token); }), c.Printed) << c.Input;
            EXPECT_EQ(frame, c.Frame) << c.Input;
        }
    });
}

TEST_F(SessionTest, ListProcessShowsEachKindOfLine) {
    InSession([] {
        EXPECT_EQ(Command("List-Process TimeUpdater\n"),
                  std::string(kHeader) + "TimeUpdater:1               WaitForTimeUpdate    0        -\n");
        // null names no instance but is accepted, unlike the unknown name on the next line, which
        // is reported as not found.
        EXPECT_EQ(Command("List-Process null\n"), "No active instance\n");
        EXPECT_EQ(Command("List-Process Clock\n"), "Name was not found: Clock\n");
        Command("Output-To bMinButtonPressed InputMan\n");
        // The open call gives TimeUpdater its star and adds the indented Check:1 row below it. The
        // env row shows that a signal count of 1 can stand beside "-" as the signal instance.
        session::CallCheck(1);
        EXPECT_EQ(Command("List-Process -\n"),
                  std::string(kHeader) +
                      "env:1                       start state          1        -\n"
                      "TimeUpdater:1               WaitForTimeUpdate*   0        -\n"
                      "   Check:1                  Waiting \n"
                      "InputMan:1                  InputIdle            1        bMinButtonPressed\n"
                      "AlarmMan:1                  AlarmIdle            0        -\n"
                      "ActualAlarm:1               ActualAlarmIdle      0        -\n");
    });
}

TEST_F(SessionTest, ListReadyQueueNumbersTheEntries) {
    InSession([] {
        EXPECT_EQ(Command("List-Ready-Queue\n"), "The ready queue is empty\n");
        Command("Output-To bMinButtonPressed InputMan\n");
        // The new instance is ready without any signal because its start transition is still to
        // run. It is number 2 as AlarmMan:1 exists already, and it queues behind InputMan.
        Command("Create AlarmMan null\n");
        EXPECT_EQ(Command("List-Ready-Queue\n"),
                  std::string("Entry ") + kHeader +
                      "1     InputMan:1                  InputIdle            1        bMinButtonPressed\n"
                      "2     AlarmMan:2                  start state          0        -\n");
    });
}

TEST_F(SessionTest, PIdTextsMarkStoppedInstances) {
    InSession([] {
        // The PId is copied while the instance is active, so it can still be turned into text
        // after the Stop, now with a "+" behind the number.
        const PId input = (*InputManNode.ActiveListHead)->Self;
        EXPECT_STREQ(xPIdName(&input), "InputMan:1");
        Command("Stop InputMan\n");
        EXPECT_STREQ(xPIdName(&input), "InputMan:1+");
        EXPECT_STREQ(xPIdToText(&input), "InputMan:1+");
        EXPECT_STREQ(xPIdName(&NullPId), "null");
    });
}

// Reference namings give the offset in hexadecimal without a prefix, so 16 becomes "10".
std::string Hex(size_t offset) {
    char text[32];
    std::snprintf(text, sizeof text, "%zx", offset);
    return text;
}

// Returns "(none)" when the address gets no name, which keeps that case apart from an empty text.
// The name is copied into a string before the buffer is freed.
std::string NameOf(void* address) {
    TextBuffer text = xNewTextBuffer(20);
    const bool named = xNameRefAddress(text, address, &xSymbolTableRoot) != 0;
    xTerminateText(text);
    std::string result = named ? xTextOf(text) : "(none)";
    xFreeTextBuffer(&text);
    return result;
}

// Reads a reference naming as typed and returns its address, or null when it is refused. The
// messages are captured and dropped, so callers check the address only.
void* ReadNaming(const std::string& line) {
    InputTest::Feed(line);
    std::string token;
    void* address = nullptr;
    wmtest::Printed([&] { address = xReadEntityAddress(token); });
    return address;
}

TEST_F(SessionTest, ReferencesAreNamedByTheirDataAreaAndReadBack) {
    InSession([] {
        TimeUpdaterInstance& clock = session::Clock();
        // Offsets come from offsetof, so the expected texts follow the layout of the structures
        // when fields move.
        const std::string minute = Hex(offsetof(TimeUpdaterInstance, Minute));
        EXPECT_EQ(NameOf(&clock.Minute), "Ref Process TimeUpdater:1 " + minute);
        EXPECT_EQ(ReadNaming("process TimeUpdater:1 " + minute + "\n"), &clock.Minute);
        const std::vector<session::CheckFrame*> frames = session::CallCheck(2);
        EXPECT_EQ(NameOf(&frames[0]->Count), "Ref Procedure Check:1 " + Hex(offsetof(session::CheckFrame, Count)));
        Command("Set-Scope TimeUpdater\n");
        EXPECT_EQ(ReadNaming("procedure Check:1 " + Hex(offsetof(session::CheckFrame, Count)) + "\n"),
                  &frames[0]->Count);
        // A local variable of the test lies in no instance and no procedure frame, so there is no
        // data area to name it by.
        int outside = 0;
        EXPECT_EQ(NameOf(&outside), "(none)");
    });
}

TEST_F(SessionTest, ReferenceNamingsOutsideTheirAreaAreRefused) {
    InSession([] {
        // An offset equal to the size of the instance is the smallest one outside it, one byte
        // past its end.
        EXPECT_EQ(ReadNaming("process TimeUpdater:1 " + Hex(sizeof(TimeUpdaterInstance)) + "\n"), nullptr);
        EXPECT_EQ(ReadNaming("process TimeUpdater:1 -4\n"), nullptr);
        EXPECT_EQ(ReadNaming("Signal iTimeToShow 0\n"), nullptr);  // no reply signal in scope
        EXPECT_EQ(ReadNaming("service 0\n"), nullptr);             // no service in scope
        EXPECT_EQ(ReadNaming("Clock 0\n"), nullptr);
    });
}

}  // namespace
