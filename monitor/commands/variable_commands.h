// Examine-Variable, Assign-Value and List-Input-Port: the data of one process
// instance, service instance or procedure frame of the scope (a PId in
// parentheses after the command word names the instance for that command).
#pragma once

#include <functional>
#include <string>

#include "runtime/input/lexer.h"
#include "runtime/kernel/records.h"
#include "runtime/values/type_info.h"

// The handlers; each puts the scope back as it was.
void xCmdExamineVariable(std::string& token);
void xCmdAssignValue(std::string& token);
void xCmdListInputPort(std::string& token);
