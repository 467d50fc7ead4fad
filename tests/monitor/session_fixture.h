// Monitor sessions on the Wakeminder system: commands typed as at the prompt,
// run on the simulator as it stands right after start-up (every instance idle
// in its state, TimeUpdater's minute timer set at 60 s, Now 0). Each test body
// runs in a child process of its own, so that it may create, stop, send and
// assign freely: the next test starts from the same state again.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "input_fixture.h"
#include "model/wakeminder.h"

class SessionTest : public InputTest {
protected:
    // Runs the body in a child process with the monitor entered (the default
    // scope set); the test fails when the body fails there.
    void InSession(const std::function<void()>& body);
};

namespace session {

// Executes one command line (and the answers on the lines after it) as the
// interpreter does and returns everything it printed.
std::string Command(const std::string& lines);
// Runs scheduler turns while an instance is ready, without moving time.
void RunReady();
// Suspends the transition that the head of the ready queue starts next, at
// its first statement.
void SuspendNextTransition();
// Everything the commands may change: the instances with their states,
// selected signals, input ports and variables, the ready queue, the timer
// queue and the scope.
std::string Snapshot();
// The input port of the process's newest instance: "name(params) from sender"
// per entry, "*" before the selected one.
std::string Port(ProcessNode& node);

TimeUpdaterInstance& Clock();

// A procedure "Check" declared in TimeUpdater, with the state "Waiting"
// (number 1), an integer variable Count and an IN/OUT integer parameter
// Target. CallCheck gives TimeUpdater:1 that many nested activations, all in
// Waiting with Target referring to TimeUpdater's Hour; the result lists them
// from the outermost to the top frame.
struct CheckFrame {
    ProcedureInstance Header;
    i32 Count;
    i32* Target;
};
extern ProcedureNode CheckProcedure;
std::vector<CheckFrame*> CallCheck(int depth);

}  // namespace session
