// The breakpoint commands of the monitor.
#include <cstdio>

#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "monitor/scope/scope.h"
#include "monitor/scope/scope_variables.h"
#include "monitor/trace/breakpoints.h"
#include "monitor/trace/kmt_refs.h"
#include "runtime/input/lexer.h"
#include "runtime/kernel/kernel.h"
#include "runtime/kernel/symbol_kinds.h"
#include "runtime/values/value_writer.h"
#include "toolbus/hub.h"

namespace {

constexpr int kQuiet = 1;

// Called only after AtBreakpoints itself has changed. Changes to the variable, transition and
// output lists go without it.
void refreshEditorMarks() { xHubSendGrBreakpoints(kQuiet); }

// A name answer of a pattern: the node, or NULL for "any" ("-" or an empty
// answer). false when the answer failed (its message is printed).
template <typename Node>
bool readPatternName(const char* prompt, EntityKindMask mask, SymbolNode* scope, Node*& node) {
    // A NULL node alone cannot tell "any" from a failed answer, so the default flag has to be
    // looked at as well.
    int isDefault = 0;
    SymbolNode* const found = xReadEntityName(prompt, mask, scope, &isDefault, 1, nullptr);
    node = static_cast<Node*>(found);
    // On false the callers stop asking and drop the whole record, so a half-read pattern is not
    // added to a list.
    return found != nullptr || isDefault != 0;
}

// An empty answer was just read: its line end is given back, as the name
// prompts do, so that the next prompt is shown before its answer is read.
void giveBackEmptyAnswer() {
    // The comparison with LineStart comes first so that Cursor[-1] is not read in front of the
    // line. Nothing is pushed back unless the character just consumed is a line end.
    if (MonitorIo.Cursor > MonitorIo.LineStart && MonitorIo.Cursor[-1] == '\n') {
        xMonPushBackToken(xTokEndOfLine, "");
    }
}

// A number answer of a pattern: 0 for "any".
bool readPatternNumber(const char* prompt, i32& number) {
    int isDefault = 0;
    int value = 0;
    if (!xReadPositiveInt(prompt, &value, &isDefault)) return false;
    if (isDefault) giveBackEmptyAnswer();
    // value is not used when the default was taken; the pattern then holds 0, which stands for
    // "any".
    number = isDefault ? 0 : value;
    return true;
}

SymbolNode* root() { return &xSymbolTableRoot; }

// The answers that end both patterns: the sender, N and the command.
template <typename Record>
bool readPatternTail(Record& breakpoint) {
    // The && chain fixes the order of the prompts and stops at the first failure. The command has
    // to come last because xReadBreakpointCommand takes everything up to the line end, which would
    // swallow the answers to later prompts.
    return readPatternName("Sender process name : ", xProcessMask, root(), breakpoint.SenderProcess) &&
           readPatternNumber("Sender instance number : ", breakpoint.SenderInstanceNo) &&
           readPatternNumber("Stop at N:th time : ", breakpoint.N) && xReadBreakpointCommand(breakpoint.Command);
}

// Appends a transition or output breakpoint, its countdown starting at N.
template <typename Record>
void definePattern(std::vector<Record>& list, Record& breakpoint) {
    // The countdown is copied from N before the record is moved into the list. The record of the
    // caller is moved from afterwards and must not be read again. With N = 0 the countdown starts
    // at 0 too.
    breakpoint.Countdown = breakpoint.N;
    list.push_back(std::move(breakpoint));
    xPrintString("New breakpoint defined\n");
}

// An "any" answer leaves a NULL node; the search for the next name then starts at the root of the
// symbol table instead.
template <typename Node>
SymbolNode* orRoot(Node* node) {
    return node != nullptr ? static_cast<SymbolNode*>(node) : root();
}

// States are sought in the service given, else the process given, else everywhere.
SymbolNode* stateScope(const TransitionBreakpointRec& breakpoint) {
    // The service wins because it was itself sought below the process, so it is the narrower
    // scope. With process P given and the service left as "any", states are sought below P; with
    // both left open, from the root.
    return breakpoint.Service != nullptr ? breakpoint.Service : orRoot(breakpoint.Process);
}

// Reads "(" PId ")" when the command begins with it: the scope becomes that
// instance. false when the PId could not be read.
bool readScopeInParentheses() {
    std::string text;
    MonitorTokenCode token = xMonNextToken(text);
    if (token != xTokLParen) {
        // Without a parenthesis the token is the start of the variable name, so it goes back and
        // the current scope stays in force.
        xMonPushBackToken(token, text);
        return true;
    }
    ProcessNode* process = nullptr;
    ProcessInstance* const instance = xReadPId("Process : ", &process, nullptr);
    if (instance == nullptr) return false;
    // This overwrites the global monitor scope, dropping any procedure frame or service selected
    // before. The caller has to save the scope first and restore it afterwards, as
    // xCmdBreakpointVariable does.
    MonitorScope = {instance, nullptr, nullptr};
    token = xMonNextToken(text);
    // The closing parenthesis may be left out; whatever stands in its place is put back for the
    // variable name prompt.
    if (token != xTokRParen) xMonPushBackToken(token, text);
    return true;
}

// The position of breakpoint number n (from 1) in the numbering order.
enum class BreakpointList { Graphical, Variable, Transition, Output };
// Index counts from 0 within the list named by List, unlike the breakpoint numbers the user types.
struct Entry {
    BreakpointList List;
    size_t Index;
};

// The lists are numbered one after the other: graphical, variable, transition, output. With 2
// graphical, 1 variable and 3 transition breakpoints, n = 5 starts as index 4, becomes 2 after the
// graphical ones and 1 after the variable one, so it is the second transition breakpoint. The
// caller must have checked that n lies between 1 and the total count, since the last return takes
// whatever is left as an output breakpoint.
Entry locate(int n) {
    size_t index = static_cast<size_t>(n - 1);
    if (index < BreakpointLists.AtBreakpoints.size()) return {BreakpointList::Graphical, index};
    index -= BreakpointLists.AtBreakpoints.size();
    if (index < BreakpointLists.VariableBreakpoints.size()) return {BreakpointList::Variable, index};
    index -= BreakpointLists.VariableBreakpoints.size();
    if (index < BreakpointLists.TransitionBreakpoints.size()) return {BreakpointList::Transition, index};
    return {BreakpointList::Output, index - BreakpointLists.TransitionBreakpoints.size()};
}

// Entries behind the erased one move down by one, so the breakpoint numbers after it shift as
// well. Numbers seen in an earlier listing no longer hold after a removal.
template <typename Record>
void eraseAt(std::vector<Record>& list, size_t index) {
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

// The four lists are written in the same order in which locate numbers them.
void writeBreakpointsFile(std::FILE* file) {
    for (const AtBreakpointRec& breakpoint : BreakpointLists.AtBreakpoints) xWriteBreakpointAt(file, breakpoint);
    for (const VariableBreakpointRec& breakpoint : BreakpointLists.VariableBreakpoints)
        xWriteBreakpointVariable(file, breakpoint);
    for (const TransitionBreakpointRec& breakpoint : BreakpointLists.TransitionBreakpoints) {
        xWriteBreakpointTransition(file, breakpoint);
    }
    for (const OutputBreakpointRec& breakpoint : BreakpointLists.OutputBreakpoints)
        xWriteBreakpointOutput(file, breakpoint);
}

}  // namespace

// Returns 0 only for an opening bracket, on which callers give up the new breakpoint. A line end,
// the end of input or "-" gives an empty command and still returns 1, so the breakpoint is defined
// without one.
int xReadBreakpointCommand(std::string& command) {
    command.clear();
    std::string text;
    const MonitorTokenCode token = xMonPromptToken("Breakpoint command : ", nullptr, text);
    if (token == xTokLBracket) return 0;
    if (token == xTokEndOfLine || token == xTokEndOfInput || token == xTokMinus) return 1;
    // The first token is already part of the command, so it goes back before the text is copied
    // from the cursor.
    xMonPushBackToken(token, text);
    // The command is taken as raw text rather than token by token, so its spacing and punctuation
    // are kept. The copy stops in front of the newline, which stays in the input for the next
    // reader.
    const char* end = MonitorIo.Cursor;
    while (*end != '\0' && *end != '\n') ++end;
    command.assign(MonitorIo.Cursor, end);
    MonitorIo.Cursor = end;
    return 1;
}

void xCmdBreakpointAt(std::string& token) {
    SymbolNode* owner = nullptr;
    i32 symbolNumber = 0;
    if (!xReadReference(token, &owner, &symbolNumber)) return;
    const i32 kind = xUnitSymbolKind(owner, symbolNumber);
    // Labels are refused before the command prompt, so the user is not asked for a command that
    // could not be used.
    if (kind == xLabelSymbol) {
        xPrintf("Cannot set breakpoint on a %s\n", xSymbolKindName(kind));
        return;
    }
    // The record gets its own copy of the reference text. The messages below print token and
    // owner, because the record has been moved into the list by then.
    AtBreakpointRec breakpoint{token, owner, symbolNumber, {}};
    if (!xReadBreakpointCommand(breakpoint.Command)) return;
    BreakpointLists.AtBreakpoints.push_back(std::move(breakpoint));
    xPrintf("\nNew breakpoint at : %s\n", token.c_str());
    const std::string name = xQualifiedName(owner);
    xPrintf("Object            : %s %s\nSymbol type       : %s\n", xEntityKindName(owner->Kind), name.c_str(),
            xSymbolKindName(kind));
    refreshEditorMarks();
}

// May change MonitorScope on the way and returns from several places without putting it back; it
// is therefore to be called through xCmdBreakpointVariable.
void xDefineVariableBreakpoint(std::string& token) {
    if (!readScopeInParentheses()) return;
    // A variable belongs to an instance, so without one in scope the command shows the scope and
    // ends.
    if (MonitorScope.Instance == nullptr) {
        xShowScope(1);
        return;
    }
    int isDefault = 0;
    if (xReadVariableName("Variable name : ", token, &isDefault, 0) != xTokName) {
        xPrintString("No variable name found\n");
        return;
    }
    VariableNode* variable = nullptr;
    void* address = nullptr;
    // The address found here is not stored. The value is fetched through the record by
    // xVariableBreakpointValue instead.
    if (!xLookupScopeVariable(token.c_str(), &variable, &address)) return;
    ProcedureInstance* const frame = MonitorScope.Frame;
    VariableBreakpointRec breakpoint{MonitorScope.Instance,
                                     frame,
                                     MonitorScope.Service,
                                     frame != nullptr ? frame->Node : nullptr,
                                     frame != nullptr ? xProcedureActivation(frame) : 0,
                                     MonitorScope.Instance->Self,
                                     variable,
                                     {},
                                     {}};
    // The starting value is read only now because the function works from the record, whose
    // instance, frame and variable must be filled in first.
    breakpoint.OldValue = xVariableBreakpointValue(breakpoint);
    if (!xReadBreakpointCommand(breakpoint.Command)) return;
    BreakpointLists.VariableBreakpoints.push_back(std::move(breakpoint));
    xPrintString("New breakpoint on variable ");
    // The local record was moved from, so the message is printed from the copy in the list.
    xPrintBreakpointVariable(BreakpointLists.VariableBreakpoints.back());
}

void xCmdBreakpointVariable(std::string& token) {
    // Saving and restoring here covers every early return of the definition, so a PId in
    // parentheses affects this one command only.
    const MonitorScopeRec saved = MonitorScope;
    xDefineVariableBreakpoint(token);
    MonitorScope = saved;
}

void xCmdBreakpointTransition() {
    TransitionBreakpointRec breakpoint{};
    // The order of the prompts matters: the process answer sets where the service is sought, and
    // both set where the state is sought. A failed answer ends the chain, and the record is then
    // dropped without a message from here.
    const bool read =
        readPatternName("Process name : ", xProcessMask, root(), breakpoint.Process) &&
        readPatternNumber("Instance number : ", breakpoint.InstanceNo) &&
        readPatternName("Service name : ", xServiceMask, orRoot(breakpoint.Process), breakpoint.Service) &&
        readPatternName("State name : ", xStateMask, stateScope(breakpoint), breakpoint.State) &&
        readPatternName("Input name : ", xSignalMask, root(), breakpoint.Input) && readPatternTail(breakpoint);
    if (read) definePattern(BreakpointLists.TransitionBreakpoints, breakpoint);
}

void xCmdBreakpointOutput() {
    OutputBreakpointRec breakpoint{};
    const bool read = readPatternName("Signal name  : ", xSignalMask, root(), breakpoint.Signal) &&
                      readPatternName("Receiver process name : ", xProcessMask, root(), breakpoint.ReceiverProcess) &&
                      readPatternNumber("Receiver instance number : ", breakpoint.ReceiverInstanceNo) &&
                      readPatternTail(breakpoint);
    if (read) definePattern(BreakpointLists.OutputBreakpoints, breakpoint);
}

void xCmdShowBreakpoint() {
    if (BreakpointLists.AtBreakpoints.empty()) {
        xPrintString("No graphical breakpoint defined\n");
        return;
    }
    int n = 0;
    // Graphical breakpoints come first in the common numbering. Entry n up to the size of this
    // list is therefore both the number that xPrintBreakpointEntry expects and element n - 1 of
    // AtBreakpoints.
    if (!xReadIntInRange("Breakpoint entry : ", &n, static_cast<int>(BreakpointLists.AtBreakpoints.size()))) return;
    xPrintBreakpointEntry(n);
    xHubShowSymbol(BreakpointLists.AtBreakpoints[static_cast<size_t>(n - 1)].Reference.c_str());
}

void xCmdRemoveAt(std::string& token) {
    if (BreakpointLists.AtBreakpoints.empty()) {
        xPrintString("No graphical breakpoint defined\n");
        return;
    }
    SymbolNode* owner = nullptr;
    i32 symbolNumber = 0;
    if (!xReadReference(token, &owner, &symbolNumber)) return;
    const size_t before = BreakpointLists.AtBreakpoints.size();
    // Breakpoints are matched by owner and symbol number, not by the reference text. Several
    // breakpoints on one symbol all go at once, even if they were entered with different text.
    std::erase_if(BreakpointLists.AtBreakpoints, [&](const AtBreakpointRec& breakpoint) {
        return breakpoint.Owner == owner && breakpoint.SymbolNumber == symbolNumber;
    });
    const int removed = static_cast<int>(before - BreakpointLists.AtBreakpoints.size());
    xPrintf(removed == 1 ? "\n%d breakpoint removed\n" : "\n%d breakpoints removed\n", removed);
    if (removed > 0) refreshEditorMarks();
}

void xCmdRemoveBreakpoint() {
    if (xBreakpointCount() == 0) {
        xPrintString("No breakpoint defined\n");
        return;
    }
    int n = 0;
    if (!xReadIntInRange("Breakpoint entry : ", &n, xBreakpointCount())) return;
    // The number has been checked against the total count, which locate relies on.
    const Entry entry = locate(n);
    switch (entry.List) {
        case BreakpointList::Graphical:
            eraseAt(BreakpointLists.AtBreakpoints, entry.Index);
            refreshEditorMarks();
            break;
        case BreakpointList::Variable: eraseAt(BreakpointLists.VariableBreakpoints, entry.Index); break;
        case BreakpointList::Transition: eraseAt(BreakpointLists.TransitionBreakpoints, entry.Index); break;
        case BreakpointList::Output: eraseAt(BreakpointLists.OutputBreakpoints, entry.Index); break;
    }
    xPrintString("Breakpoint was removed\n");
}

void xCmdRemoveAllBreakpoints() {
    if (xBreakpointCount() == 0) {
        xPrintString("No breakpoints defined\n");
        return;
    }
    // Has to be noted before the list is cleared; afterwards it would always look empty and the
    // editor would keep its old marks.
    const bool hadGraphical = !BreakpointLists.AtBreakpoints.empty();
    BreakpointLists.AtBreakpoints.clear();
    if (hadGraphical) refreshEditorMarks();
    BreakpointLists.VariableBreakpoints.clear();
    BreakpointLists.TransitionBreakpoints.clear();
    BreakpointLists.OutputBreakpoints.clear();
    xPrintString("All breakpoints removed\n");
}

void xCmdListBreakpoints() {
    if (xBreakpointCount() == 0) {
        xPrintString("No breakpoints defined\n");
        return;
    }
    for (int n = 1; n <= xBreakpointCount(); ++n) xPrintBreakpointEntry(n);
}

void xCmdSaveBreakpoints(std::string& token) {
    // With nothing to save the command ends before the file prompt, so no file is opened.
    if (xBreakpointCount() == 0) {
        xPrintString("No breakpoints defined\n");
        return;
    }
    std::FILE* file = nullptr;
    if (!xOpenFileWithPrompt(&file, 0, token, "com")) return;
    writeBreakpointsFile(file);
    if (xCloseMonitorFile(file) != 0) xPrintString("Error saving breakpoints\n");
    xPrintf("Breakpoints saved on file %s\n", token.c_str());
}
