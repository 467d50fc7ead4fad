// The monitor's command table: one node per command name under the root
// "CommandTable", with the head of a symbol-table node so that the name search
// and the candidate listing serve commands too; the lookup of a typed command
// word and the dispatch of a command by its code. Each command is one row of the
// table in command_table.cpp: its name, code, bus flag and handler.
#pragma once

#include <string>

#include "monitor/interpreter/command_codes.h"
#include "runtime/input/lexer.h"
#include "runtime/kernel/records.h"

// One command name.
struct CommandNode : SymbolNode {  // Kind xMonitorCommandEC
    i32 Code;
};

// The names of the table, in table order, and those that exist only while the
// simulator is connected to the Relayhub.
constexpr int xCommandNameCount = 118;
constexpr int xBusCommandNameCount = 18;

// Builds the command list under "CommandTable" (CommandTableRoot of the run
// state); the commands that need the Relayhub only when connected.
void xBuildCommandTable();
// Appends one command at the end of the root's list.
void xAddCommand(const char* name, CommandCode code);
// The command the typed word names; NULL (with the message) when it is unknown
// or ambiguous, and NULL without a message for a token that is no name.
CommandNode* xLookupCommand(const std::string& text, MonitorTokenCode token, SymbolNode* root);

// Executes one command; typed is the command word as typed, and the buffer the
// command uses for its own reading.
CommandOutcome xExecuteCommand(const CommandNode* command, std::string& typed);
