// Examine-Variable, Assign-Value and List-Input-Port.
#include "monitor/commands/variable_commands.h"
#include "monitor/commands/value_prompts.h"

#include <cstring>
#include <functional>

#include "monitor/commands/component_selectors.h"
#include "monitor/input/answers.h"
#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "monitor/scope/pid_text.h"
#include "monitor/scope/scope.h"
#include "monitor/scope/scope_variables.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/value_reader.h"
#include "runtime/values/value_writer.h"

namespace {

// The saved scope of one command, put back when the command ends.
class ScopeKeeper {
public:
    // The whole record is copied, so the destructor can restore it on every return path; the
    // command bodies below return early in many places.
    ScopeKeeper() : saved_(MonitorScope) {}
    ~ScopeKeeper() { MonitorScope = saved_; }
    // A copy would put the scope back a second time, when the copy itself is destroyed.
    ScopeKeeper(const ScopeKeeper&) = delete;
    ScopeKeeper& operator=(const ScopeKeeper&) = delete;

private:
    MonitorScopeRec saved_;
};

// Frame becomes null as well, so a frame selected earlier no longer decides which variables are
// printed.
void scopeAt(ProcessInstance* instance) { MonitorScope = {instance, nullptr, nullptr}; }

// The variable's line for the scope's frame, service or instance.
void printScopeVariable(VariableNode* node) {
    if (MonitorScope.Frame != nullptr) {
        xPrintFrameVariable(node, MonitorScope.Frame);
    } else {
        xPrintInstanceVariable(node, xScopeArea());
    }
}

// The variable named after the command word, looked up in the scope; NULL
// after a message. word is the token read for the name.
VariableNode* namedVariable(MonitorTokenCode word, const std::string& name, void** address) {
    if (word == xTokMinus) return nullptr;  // "Default name not allowed" has been said
    if (word != xTokName) {
        xPrintString("Illegal variable name\n");
        return nullptr;
    }
    VariableNode* node = nullptr;
    // The node counts only when the lookup succeeded, and then the address belongs to the same
    // variable.
    return xLookupScopeVariable(name.c_str(), &node, address) ? node : nullptr;
}

// The token after the variable name, left unread.
MonitorTokenCode peekToken(std::string& text) {
    const MonitorTokenCode token = xMonNextToken(text);
    xMonPushBackToken(token, text);
    return token;
}

// The PId keywords: the field they name of the scope instance, with its label.
struct PIdField {
    PId* Field;
    const char* Label;
};

// Gives the address of the field inside the instance, so that one result serves both printing and
// assigning. A null Field tells the caller that the word is no PId keyword and should be tried as
// a variable name.
PIdField pidField(MonitorTokenCode token, ProcessInstance* instance) {
    switch (token) {
        case xTokParent: return {&instance->Parent, "Parent"};
        case xTokOffspring: return {&instance->Offspring, "Offspring"};
        case xTokSender: return {&instance->Sender, "Sender"};
        case xTokSelf: return {&instance->Self, "Self"};
        default: return {nullptr, nullptr};
    }
}

void printPIdField(const PIdField& field) { xPrintf("%s (pid) = %s\n", field.Label, xPIdToText(field.Field)); }

// The tokens after which an assignment reads a whole value rather than a selection.
bool startsWholeValue(MonitorTokenCode token, const std::string& text) {
    // An end of line counts as a whole value because the value prompt then asks for it. Other
    // tokens, such as a plain name or number, go to the component selection; "HEX" is the
    // exception and must be in capitals.
    return token == xTokEndOfLine || token == xTokLStruct || token == xTokLArray || token == xTokLBracket ||
           token == xTokLBrace || (token == xTokName && text == "HEX");
}

void examineBody(std::string& token) {
    ProcessInstance* named = nullptr;
    ProcessNode* process = nullptr;
    bool given = false;
    xReadScopePId(token, &named, &process, &given);
    bool everyInstance = false;
    if (given) {
        ProcessInstance* const first = process != nullptr ? xFirstLiveInstance(process) : nullptr;
        // A process was given without a particular instance: the first live one becomes the scope,
        // and the others are listed at the end. With no live instance the command ends here.
        if (named == nullptr) {
            if (first == nullptr) return;
            named = first;
            everyInstance = true;
            xPrintf("%s ", xPIdToText(&first->Self));
        }
        scopeAt(named);
        // The closing parenthesis may be left out; any other token stays unread for the variable
        // name.
        xSkipOptionalToken(xTokRParen);
    }
    if (xScopeInstance() == nullptr) return;
    int isDefault = 0;
    const MonitorTokenCode word =
        xReadVariableName("Variable name (type ? after name to select component) : ", token, &isDefault, 1);
    if (isDefault) {
        if (MonitorScope.Frame != nullptr) {
            xPrintFrameVariables(MonitorScope.Frame);
        } else {
            xPrintAllVariables(xScopeUnit(), xScopeArea());
        }
        return;
    }
    // The keywords are tried before the variable lookup and are read from the scope's instance,
    // even when the scope is at a procedure frame.
    if (const PIdField field = pidField(word, MonitorScope.Instance); field.Field != nullptr) {
        printPIdField(field);
        return;
    }
    void* address = nullptr;
    VariableNode* const node = namedVariable(word, token, &address);
    if (node == nullptr) return;
    std::string next;
    const MonitorTokenCode after = peekToken(next);
    // More text after the name selects a component, but only in a sort that has parts. With an
    // array A, "A" alone prints the whole value, while "A 3" goes to xSelectComponent. That path
    // returns before the loop below, so it covers one instance only.
    if (after != xTokEndOfLine && after != xTokSemicolon && xIsStructuredSort(node->TypeInfo)) {
        xSelectComponent(1, node->Name, node->TypeInfo, address);
        return;
    }
    printScopeVariable(node);
    if (!everyInstance) return;
    // The first instance has been printed already, so the walk starts at its successor. The same
    // node describes the variable in each instance; with three live instances this loop adds two
    // lines.
    for (ProcessInstance* other = named->NextAlive; other != nullptr; other = other->NextAlive) {
        xPrintf("%s ", xPIdToText(&other->Self));
        xPrintInstanceVariable(node, other);
    }
}

void assignPIdField(const PIdField& field) {
    std::string text;
    const MonitorTokenCode token = xMonPromptToken("Value (pid) : ", nullptr, text);
    if (token == xTokDoubleQuestion) {
        xPrintf(" (pid) = %s : ", xPIdToText(field.Field));
    } else {
        xMonPushBackToken(token, text);
    }
    // The answer is read into a local value, so a failed reading leaves the field of the instance
    // untouched.
    PId value = NullPId;
    if (!xReadPIdValue(&value)) {
        xPrintString("Value not assigned\n");
        return;
    }
    *field.Field = value;
    xPrintString("Value assigned\n");
    printPIdField(field);
}

void assignBody(std::string& token) {
    bool named = false;
    ProcessInstance* const instance = xReadCommandInstance(token, &named);
    if (instance == nullptr) return;
    // Without a PId in the command the scope stays as it is, so a selected procedure frame still
    // decides where the name is looked up.
    if (named) scopeAt(instance);
    int isDefault = 0;
    const MonitorTokenCode word = xReadVariableName("Variable name : ", token, &isDefault, 0);
    // Self is left out on purpose of this test: it falls through to namedVariable, which refuses
    // it with "Illegal variable name" because its token is not a plain name.
    if (word == xTokParent || word == xTokOffspring || word == xTokSender) {
        assignPIdField(pidField(word, MonitorScope.Instance));
        return;
    }
    void* address = nullptr;
    VariableNode* const node = namedVariable(word, token, &address);
    if (node == nullptr) return;
    std::string next;
    // The text is passed by reference, so startsWholeValue sees what peekToken has just stored in
    // it. The token stays unread for whichever reader comes next.
    if (xIsStructuredSort(node->TypeInfo) && !startsWholeValue(peekToken(next), next)) {
        if (!xSelectComponent(0, node->Name, node->TypeInfo, address)) xPrintString("Value not assigned\n");
        return;
    }
    // The variable is printed again from its own storage, which shows the value as it was stored.
    if (xAssignVariableValue(node->TypeInfo, address)) printScopeVariable(node);
}

}  // namespace

// ---------------------------------------------------------------------------

void xCmdExamineVariable(std::string& token) {
    // Must be declared before the body runs, as its destructor undoes any scope change the body
    // makes.
    const ScopeKeeper keep;
    examineBody(token);
}

void xCmdAssignValue(std::string& token) {
    const ScopeKeeper keep;
    assignBody(token);
}

void xCmdListInputPort(std::string& token) {
    bool named = false;
    ProcessInstance* const instance = xReadCommandInstance(token, &named);
    if (instance == nullptr) return;
    xPrintf("Input port of %s\n", xPIdToText(&instance->Self));
    int entry = 0;
    // The port is a circular list whose head is no signal; reaching the head again ends the walk,
    // and a head that points to itself gives no entries.
    for (xLink* l = instance->InputPort.Suc; l != &instance->InputPort; l = l->Suc) {
        const SignalRec* const signal = xSignalOf(l);
        // Startup signals are passed over without being counted, so a port that holds nothing else
        // is reported as empty.
        if (xIsStartupSignal(signal)) continue;
        if (entry == 0) xPrintf("%-8s%-*sSender\n", "Entry", 21, "Signal name");
        std::string name = signal->Node->Name;
        // Recognised by the address of its node, not by its name. A priority of 3 adds " Prio 3"
        // to the name.
        if (signal->Node == &xContSignalNode) name += " Prio " + std::to_string(signal->ContPriority);
        // The star marks the signal that the instance's Signal field points to. The mark and the
        // seven-wide number together fill the eight columns of the "Entry" heading.
        xPrintf("%c%-7d%-*s%s\n", instance->Signal == signal ? '*' : ' ', ++entry, 21, name.c_str(),
                xPIdToText(&signal->Sender));
    }
    if (entry == 0) xPrintString("The input port is empty\n");
}
