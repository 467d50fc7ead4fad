// The monitor scope: the process instance (and its service and procedure
// frame) that commands without a PId act on, the commands that move it, and
// the process listings of List-Ready-Queue and List-Process.
#pragma once

#include <functional>
#include <string>

#include "runtime/kernel/records.h"

// The scope: an instance, with the service and procedure frame in scope (NULL
// at the process level); no instance when there is no scope. From the process
// level inward the levels are: the process, one of its services (for an
// instance with services), then the frames of that service's (or the
// instance's) procedure stack from the bottom frame to the top frame.
struct MonitorScopeRec {
    ProcessInstance* Instance;
    ProcedureInstance* Frame;
    ServiceInstance* Service;
};
extern MonitorScopeRec MonitorScope;

// Visits the live instances below the unit: those of its own process
// children (in child order, newest first), then each child's subtree in turn.
// Stops at the first instance for which visit returns true; returns whether
// it stopped.
bool xVisitInstancesBelow(SymbolNode* unit, const std::function<bool(ProcessInstance*)>& visit);

// Sets the scope to the innermost level of the instance, or of the service
// when one is given: the top frame of its procedure stack.
void xScopeInnermost(ProcessInstance* instance, ServiceInstance* service);
// Sets the scope to the instance that acts next: the owner of a due timer,
// else the head of the ready queue, else the owner of the first timer.
void xDefaultScope();
// Prints the scope when verbose is 1, and has the project tool show the
// scope's current symbol at GR level 1 or more.
void xShowScope(int verbose);

// The scope instance; without one the scope display says so and the result
// is NULL.
ProcessInstance* xScopeInstance();

// Set-Scope, Stack, Up and Down.
void xCmdSetScope();
void xCmdStack();
void xCmdUp();
void xCmdDown();

// The frames of a procedure stack from the top outward, each line begun with
// the indent; the top frame is marked "*" only while topInTransition, the
// others always.
void xPrintFrameLines(ProcessInstance* instance, ProcedureInstance* top, bool topInTransition, const char* indent);
// The stack of an instance without services: its frames, then its PId line.
void xPrintProcessStack(ProcessInstance* instance);

// The process list: its header, one instance's lines (each begun with the
// prefix), and every live instance below the node, process children first.
void xPrintProcessListHeader();
void xPrintProcessLine(ProcessInstance* instance, const char* prefix);
void xListAllProcesses(SymbolNode* node);
// The entries of the instance's input port that are not start-up signals.
int xCountInputPort(const ProcessInstance* instance);

// List-Ready-Queue and List-Process.
void xCmdListReadyQueue();
void xCmdListProcess();

// Reads a procedure activation of the scope ("name:n", 1 the outermost); NULL
// after a message.
ProcedureInstance* xReadProcedureInstance(std::string& token);

// Moves the scope to the instance when it heads the ready queue and the user
// has not chosen a scope of their own (no scope, or the default position at
// the owner of a timer that is not yet due).
void xSetScopeToInstance(ProcessInstance* instance);
