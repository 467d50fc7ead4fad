// Breakpoints. A graphical breakpoint stops before a symbol of a unit, a
// variable breakpoint before the first statement after the text form of a
// variable changed, a transition breakpoint before a transition that matches
// its pattern, an output breakpoint after an output (or a timer signal) that
// matches its pattern. Each may carry a breakpoint command, a monitor command
// line that runs when the breakpoint fires.
//
// The four lists keep their breakpoints in definition order; the monitor
// numbers them from 1 in the order graphical, variable, transition, output.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/kernel/records.h"

struct AtBreakpointRec {
    std::string Reference;  // the KMT reference as typed (trimmed)
    SymbolNode* Owner;      // process, service or procedure (or type) that knows the symbol
    i32 SymbolNumber;
    std::string Command;  // empty: none
};

struct VariableBreakpointRec {
    ProcessInstance* Instance;  // the scope when the breakpoint was defined
    ProcedureInstance* Frame;   // NULL without a frame
    ServiceInstance* Service;   // NULL without a service
    ProcedureNode* Procedure;   // of Frame
    i32 FrameNumber;            // 1 + outer frames of the same procedure; 0 without a frame
    PId OwnerPId;               // Instance's Self at definition
    VariableNode* Variable;
    std::string OldValue;  // the value's text when last seen
    std::string Command;
};

// A pattern field of 0 or NULL matches anything.
struct TransitionBreakpointRec {
    ProcessNode* Process;
    i32 InstanceNo;
    ServiceNode* Service;
    StateNode* State;
    SignalNode* Input;  // signal, timer or RPC signal
    ProcessNode* SenderProcess;
    i32 SenderInstanceNo;
    i32 Countdown;  // matches still to go before it fires; starts at N
    i32 N;          // fires at every N-th match; 0 and 1 fire at every match
    std::string Command;
};

struct OutputBreakpointRec {
    SignalNode* Signal;  // signal, timer or RPC signal
    ProcessNode* ReceiverProcess;
    i32 ReceiverInstanceNo;
    ProcessNode* SenderProcess;
    i32 SenderInstanceNo;
    i32 Countdown;
    i32 N;
    std::string Command;
};

// The four lists of breakpoints, each in the order of definition.
struct BreakpointListsRec {
    std::vector<AtBreakpointRec> AtBreakpoints;                  // graphical breakpoints on symbols
    std::vector<VariableBreakpointRec> VariableBreakpoints;      // on changes of a variable
    std::vector<TransitionBreakpointRec> TransitionBreakpoints;  // on transitions that fit a pattern
    std::vector<OutputBreakpointRec> OutputBreakpoints;          // on outputs that fit a pattern
};
extern BreakpointListsRec BreakpointLists;

// The kind of a symbol of a unit (xNoSymbol outside its range).
i32 xUnitSymbolKind(const SymbolNode* unit, i32 symbolNumber);

// Empties all four lists (monitor start-up).
void xClearBreakpoints();
// The number of breakpoints in all four lists.
int xBreakpointCount();

// ---------------------------------------------------------------------------
// The checks; each returns 1 when a breakpoint fired. A breakpoint that fires
// prints its message and, with a command, makes the command the current
// command line, which the monitor executes at its next stop.

// After an output or a timer signal sent at expiry.
int xCheckOutputBreakpoints(SignalRec* signal);
// For the head of the ready queue before it starts a transition.
int xCheckTransitionBreakpoints(ProcessInstance* instance);
// Before the symbol of the instance's running unit.
int xCheckGraphicalBreakpoints(ProcessInstance* instance, i32 symbolNumber);
// Before each statement: the variables that changed, and those whose instance,
// frame or service is gone (these are reported and removed).
int xCheckVariableBreakpoints();

// The tests of one breakpoint (countdowns included for transitions and outputs).
bool xMatchGraphicalBreakpoint(const AtBreakpointRec& breakpoint, ProcessInstance* instance, i32 symbolNumber);
bool xMatchTransitionBreakpoint(TransitionBreakpointRec& breakpoint, ProcessInstance* instance);
bool xMatchOutputBreakpoint(OutputBreakpointRec& breakpoint, SignalRec* signal);
// 1 (after its report) when the variable's instance, frame or service is gone.
int xVariableBreakpointVanished(const VariableBreakpointRec& breakpoint);
// 1 (after its report) when the text of the variable's value changed; OldValue
// then holds the new text.
int xVariableBreakpointChanged(VariableBreakpointRec& breakpoint);

// The current value of the breakpoint's variable as text.
std::string xVariableBreakpointValue(const VariableBreakpointRec& breakpoint);
// Prints the breakpoint's variable as Examine-Variable shows it.
void xPrintBreakpointVariable(const VariableBreakpointRec& breakpoint);

// The lines of List-Breakpoints for one breakpoint (after its number).
void xPrintGraphicalBreakpoint(const AtBreakpointRec& breakpoint);
void xPrintVariableBreakpoint(const VariableBreakpointRec& breakpoint);
void xPrintTransitionBreakpoint(const TransitionBreakpointRec& breakpoint);
void xPrintOutputBreakpoint(const OutputBreakpointRec& breakpoint);
// Prints breakpoint number n (from 1) as List-Breakpoints does.
void xPrintBreakpointEntry(int n);

// The command lines of the breakpoints file, which Include-File reads back.
void xWriteBreakpointAt(std::FILE* file, const AtBreakpointRec& breakpoint);
void xWriteBreakpointVariable(std::FILE* file, const VariableBreakpointRec& breakpoint);
void xWriteBreakpointTransition(std::FILE* file, const TransitionBreakpointRec& breakpoint);
void xWriteBreakpointOutput(std::FILE* file, const OutputBreakpointRec& breakpoint);

// ---------------------------------------------------------------------------
// Commands. Those given the interpreter's token buffer use it for their reading.
void xCmdBreakpointAt(std::string& token);
void xCmdBreakpointVariable(std::string& token);
void xCmdBreakpointTransition();
void xCmdBreakpointOutput();
void xCmdShowBreakpoint();
void xCmdRemoveAt(std::string& token);
void xCmdRemoveBreakpoint();
void xCmdRemoveAllBreakpoints();
void xCmdListBreakpoints();
void xCmdSaveBreakpoints(std::string& token);

// Reads a breakpoint command ("Breakpoint command : "): the rest of the line
// from its first token on; "-" or an empty answer give none. 0 for "[": the
// caller abandons the breakpoint.
int xReadBreakpointCommand(std::string& command);
// The body of Breakpoint-Variable, in the scope of the command.
void xDefineVariableBreakpoint(std::string& token);
