// Entity names: reading the name of something of the simulated system (with
// "?" for the candidates), resolving plain and qualified names against the
// symbol-table tree, reading a process instance (a PId) or a service instance,
// and showing a node's name with just the qualifier that makes it unique. Also
// the small prompts that many commands share: file names (with the opening of
// the file), numbers and value entry.
#pragma once

#include <cstdio>
#include <string>

#include "runtime/input/lexer.h"
#include "runtime/kernel/records.h"
#include "runtime/values/text_buffer.h"
#include "runtime/values/type_info.h"

// Bit k asks for nodes of entity kind k.
using EntityKindMask = u32;
constexpr EntityKindMask xKindBit(u32 kind) { return EntityKindMask{1} << kind; }
constexpr EntityKindMask xProcessMask = xKindBit(xProcessEC);
constexpr EntityKindMask xServiceMask = xKindBit(xServiceEC);
constexpr EntityKindMask xStateMask = xKindBit(xStateEC);
constexpr EntityKindMask xTimerMask = xKindBit(xTimerEC);
constexpr EntityKindMask xSignalMask = xKindBit(xSignalEC) | xKindBit(xTimerEC) | xKindBit(xRPCSignalEC);
constexpr EntityKindMask xSortMask = xKindBit(xSortEC);
constexpr EntityKindMask xProcedureMask = xKindBit(xProcedureEC) | xKindBit(xOperatorEC);
constexpr EntityKindMask xChannelMask = xKindBit(xChannelEC);
constexpr EntityKindMask xPathMask = xKindBit(xChannelEC) | xKindBit(xSignalrouteEC);
constexpr EntityKindMask xVariableMask = xKindBit(xVariableEC);
constexpr EntityKindMask xLiteralMask = xKindBit(xLiteralEC);
constexpr EntityKindMask xCommandMask = xKindBit(xMonitorCommandEC);

// The result of a name search.
enum SearchStatus : int {
    xNameFound = 0,
    xNameAmbiguous = 1,
    xNameNotFound = 2,
};

// Reads one name, prompting when the line is used up; NULL when none was read
// (the message is printed). With allowDefault an empty answer, "-" or "}" set
// isDefault. The filter, when given, narrows what is acceptable: the
// environment node (what it can send), a signal node (who can receive it) or a
// unit (only its own states).
SymbolNode* xReadEntityName(const char* prompt, EntityKindMask mask, SymbolNode* scope, int* isDefault,
                            int allowDefault, SymbolNode* filter);
// Resolves the name that begins with the token already read.
SymbolNode* xResolveQualifiedName(MonitorTokenCode token, std::string& text, EntityKindMask mask, SymbolNode* scope,
                                  SymbolNode* filter);
// Seeks text in the whole subtree below scope; a full match anywhere wins over
// abbreviations.
void xFindNameInTree(const char* text, SymbolNode* scope, EntityKindMask mask, SymbolNode** node, int* status,
                     SymbolNode* filter);
// Seeks text among the direct children of node only.
void xFindChildByName(const char* text, SymbolNode* node, EntityKindMask mask, SymbolNode** result, int* status,
                      SymbolNode* filter);
int xNodeAcceptedByFilter(SymbolNode* node, EntityKindMask mask, SymbolNode* filter);
// Prints every candidate below scope as its qualified name and a blank.
void xListCandidateNames(EntityKindMask mask, SymbolNode* scope, SymbolNode* filter);

// Reads a process instance. processNode receives the process node read, which
// is the kernel's "null" node when "null" was typed (the result is then NULL).
ProcessInstance* xReadPId(const char* prompt, ProcessNode** processNode, SymbolNode* filter);
// Reads a service of the instance; NULL when none.
ServiceInstance* xReadServiceOfInstance(const char* prompt, ServiceNode** serviceNode, ProcessInstance* instance,
                                        int* isDefault);

// The node's name, with its qualifier when another node of the same kind has
// the same name; valid until the next call.
const char* xQualifiedName(const SymbolNode* node);
// "<<path>>" of the node's enclosing units; empty for a node directly below
// the root. blockInstNo numbers the instances of nested block sets.
std::string xPathQualifierText(const SymbolNode* node, i32 blockInstNo);
// Appends xPathQualifierText to the buffer.
void xPathQualifier(TextBuffer buffer, const SymbolNode* node, i32 blockInstNo);
int xNameNeedsQualifier(const SymbolNode* node);
// 1 when another node of the same kind and name stands in the subtree.
int xFindSameName(const SymbolNode* node, const SymbolNode* subtree);
// The frame's activation: 1 plus the frames further out that run the same
// procedure.
i32 xProcedureActivation(const ProcedureInstance* frame);
// The frame's procedure with the number of its activation (":%d"); valid until
// the next call.
const char* xProcedureFrameName(const ProcedureInstance* frame);

// A file name; 1 when one was read. A quoted name loses its quotes.
int xReadFileName(const char* help, std::string& name);
// Reads a file name and opens the file for reading or writing ("stdout" for
// writing is the standard output); 1 when it is open.
int xOpenFileWithPrompt(std::FILE** file, int forReading, std::string& name, const char* extension);
// Closes a file opened by xOpenFileWithPrompt (the standard output is only
// flushed); 0 on success.
int xCloseMonitorFile(std::FILE* file);

// Numbers; 1 on success (also for the default).
int xReadPositiveInt(const char* prompt, int* value, int* isDefault);
int xReadIntInRange(const char* prompt, int* value, int largest);

// Asks for a value of the sort until one is read; 0 for an empty answer or an
// answer that begins with "[", 1 when a value was read.
int xEnterValue(void* value, const TypeInfo* type);
// The prefix, the value in the current notation and a newline, as one text.
void xPrintValueLine(const char* prefix, void* value, const TypeInfo* type);
