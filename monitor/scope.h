// The monitor scope: the process instance (and its service and procedure
// frame) that commands without a PId act on.
#pragma once

#include "runtime/records.h"

// The scope: an instance, with the service and procedure frame in scope (NULL
// at the process level); no instance when there is no scope.
struct MonitorScopeRec {
    ProcessInstance* Instance;
    ProcedureInstance* Frame;
    ServiceInstance* Service;
};
extern MonitorScopeRec MonitorScope;

// Sets the scope to the instance that acts next.
void xDefaultScope();
// Prints the scope when verbose is 1, and has the project tool show the
// scope's current symbol at GR level 1 or more.
void xShowScope(int verbose);
// The entries of the instance's input port that are not start-up signals.
int xCountInputPort(const ProcessInstance* instance);
