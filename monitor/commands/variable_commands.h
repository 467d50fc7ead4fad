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

// The instance a command acts on: the one named by "(" PId ")" right after the
// command word (named is then set), else the scope instance; NULL after a
// message.
ProcessInstance* xReadCommandInstance(std::string& token, bool* named);
// Reads a variable name, prompting when the line is used up; "?" lists the
// variables of the scope. isDefault is set for "-" or an empty answer where a
// default is allowed. Returns the token read.
MonitorTokenCode xReadVariableName(const char* prompt, std::string& name, int* isDefault, int allowDefault);
// Prints "name " for every variable of the unit and its super types, or only
// for those of which filter is an abbreviation.
void xPrintVariableCandidate(SymbolNode* unit, const char* filter);
// The variable or formal parameter of the unit (or its super types) that the
// name denotes; status 0 found, 1 ambiguous, 2 not found.
VariableNode* xFindVariable(const char* name, SymbolNode* unit, int* status);
// The variable of the scope unit and the address of its value; 0 after a message.
int xLookupScopeVariable(const char* name, VariableNode** node, void** address);

// 1 for a formal parameter passed IN/OUT: its slot holds the address of the
// actual parameter.
bool xIsInOutParameter(const VariableNode* node);

// The output lines of variables: "name (sort) = value".
void xPrintFrameVariable(VariableNode* node, ProcedureInstance* frame);
void xPrintInstanceVariable(VariableNode* node, void* area);
void xPrintAllVariables(SymbolNode* unit, void* area);
void xPrintFrameVariables(ProcedureInstance* frame);
