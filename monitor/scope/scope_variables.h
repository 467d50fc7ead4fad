// The variables of the monitor scope: finding a variable by its name in the
// scope's unit (and its super types), the address of its value, and the lines
// that show variables.
#pragma once

#include <string>

#include "runtime/input/lexer.h"
#include "runtime/kernel/records.h"

// The unit searched for variables (the scope's frame, service or process) and
// the data area of the scope; only with a scope instance.
SymbolNode* xScopeUnit();
void* xScopeArea();
// A "(" PId ")" after the command word names the instance of this command:
// given tells whether one was named, instance receives it (NULL when none was
// read) and processNode the process named.
void xReadScopePId(std::string& token, ProcessInstance** instance, ProcessNode** processNode, bool* given);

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
