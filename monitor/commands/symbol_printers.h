// The printers of the symbol table and of the communication structure, and
// the commands SymbolTable and Print-Paths that call them.
#pragma once

#include "runtime/kernel/records.h"

// Prints the node, its children one level deeper (two blanks a level), then
// its following siblings.
void xPrintSymbolTable(SymbolNode* node, int depth);
// Prints the node when it is a system, block, process, service, channel,
// signal route or gate, then its children one level deeper.
void xPrintPaths(SymbolNode* node, int depth);
// The head of one Print-Paths entry.
void xPrintPathNode(SymbolNode* node, int depth);

// SymbolTable [sort] and Print-Paths.
void xCmdSymbolTable();
void xCmdPrintPaths();
