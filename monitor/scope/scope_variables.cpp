// The variables of the monitor scope: finding a variable by its name in the
// scope's unit (and its super types), the address of its value, and the lines
// that show variables.
#include "monitor/scope/scope_variables.h"

#include <functional>
#include <string>

#include "monitor/input/answers.h"
#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "monitor/scope/scope.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/value_writer.h"

namespace {

// Turns a variable name typed in the monitor into the address of its value, and prints values.
// xLookupScopeVariable takes the unit from xScopeUnit, has xFindVariable match the name there and
// up the super types, then adds the variable's offset to the data area. Unit and area are picked
// from the shared MonitorScope in the same order (frame, service, instance), so an offset found in
// the one fits the other; a scope instance must be set first. The printing functions walk the same
// chain over a data area their caller supplies.
constexpr EntityKindMask kVariableKinds = xKindBit(xFormalParEC) | xKindBit(xVariableEC);

bool isVariable(const SymbolNode* node) { return node->Kind == xVariableEC || node->Kind == xFormalParEC; }

// Every variable of the unit, then those of its super types.
void forEachVariable(SymbolNode* unit, const std::function<void(VariableNode*)>& visit) {
    // Own variables come before inherited ones, and a name declared on two levels is visited
    // twice. Callers apply the offsets of all levels to one and the same data area.
    for (SymbolNode* node = unit; node != nullptr; node = xSuperTypeOf(node)) {
        for (SymbolNode* child = node->FirstChild; child != nullptr; child = child->NextSibling) {
            if (isVariable(child)) visit(static_cast<VariableNode*>(child));
        }
    }
}

void* valueAddress(const VariableNode* node, void* area) { return xFieldAt<unsigned char>(area, node->Offset); }

// An IN/OUT parameter of a frame holds the address of the actual parameter.
void* frameValueAddress(const VariableNode* node, ProcedureInstance* frame) {
    // The slot's content is returned, not its place: the address of the slot itself would show the
    // bytes of a pointer as if they were the value.
    if (xIsInOutParameter(node)) return *xFieldAt<void*>(frame, node->Offset);
    return valueAddress(node, frame);
}

void printValueLine(const char* name, const char* suffix, const VariableNode* node, void* value) {
    const std::string prefix = std::string(name) + suffix + " (" + xQualifiedName(node->SortNode) + ") = ";
    // A by-address slot can hold null. The name and sort are then still printed, with nothing
    // after the equals sign, and the value writer is not called.
    if (value == nullptr) {
        xPrintf("%s\n", prefix.c_str());
    } else {
        xPrintValueLine(prefix.c_str(), value, node->TypeInfo);
    }
}

}  // namespace

SymbolNode* xScopeUnit() {
    if (MonitorScope.Frame != nullptr) return MonitorScope.Frame->Node;
    if (MonitorScope.Service != nullptr) return MonitorScope.Service->ServiceNode;
    return MonitorScope.Instance->Node;
}

void* xScopeArea() {
    if (MonitorScope.Frame != nullptr) return MonitorScope.Frame;
    if (MonitorScope.Service != nullptr) return MonitorScope.Service;
    return MonitorScope.Instance;
}

void xReadScopePId(std::string& token, ProcessInstance** instance, ProcessNode** processNode, bool* given) {
    *instance = nullptr;
    *processNode = nullptr;
    const MonitorTokenCode next = xMonNextToken(token);
    *given = next == xTokLParen;
    if (!*given) {
        // The token belongs to the rest of the command, so it goes back for the next read.
        xMonPushBackToken(next, token);
        return;
    }
    *instance = xReadPId("Process : ", processNode, nullptr);
}

ProcessInstance* xReadCommandInstance(std::string& token, bool* named) {
    ProcessInstance* instance = nullptr;
    ProcessNode* process = nullptr;
    xReadScopePId(token, &instance, &process, named);
    if (!*named) return xScopeInstance();
    // When a parenthesis was opened but no PId came out, null is returned and not the scope
    // instance, so a failed choice cannot make the command act on some other instance.
    if (instance != nullptr) xSkipOptionalToken(xTokRParen);
    return instance;
}
MonitorTokenCode xReadVariableName(const char* prompt, std::string& name, int* isDefault, int allowDefault) {
    return xReadPromptedName(prompt, name, isDefault, allowDefault, [] {
        // xScopeUnit reads through Instance when neither a frame nor a service is set, so without
        // an instance the list stays empty.
        if (MonitorScope.Instance != nullptr) xPrintVariableCandidate(xScopeUnit(), nullptr);
    });
}
void xPrintVariableCandidate(SymbolNode* unit, const char* filter) {
    forEachVariable(unit, [&](VariableNode* node) {
        if (filter == nullptr || xMatchName(filter, node->Name) == 1) xPrintf("%s ", node->Name);
    });
}
VariableNode* xFindVariable(const char* name, SymbolNode* unit, int* status) {
    SymbolNode* held = nullptr;
    xFindChildByName(name, unit, kVariableKinds, &held, status, nullptr);
    bool heldFull = *status == xNameFound && xMatchName(name, held->Name) == 2;
    // A full match beats an abbreviation on whichever level it stands. For "Count", a unit with
    // Counter and a super type with Count first holds Counter, then replaces it by Count; Count on
    // both levels is ambiguous. An ambiguity inside the unit ends the search at once, and no step
    // is taken upward from an operator.
    for (SymbolNode* super = unit->Kind == xOperatorEC ? nullptr : xSuperTypeOf(unit);
         super != nullptr && *status != xNameAmbiguous;
         super = super->Kind == xOperatorEC ? nullptr : xSuperTypeOf(super)) {
        SymbolNode* found = nullptr;
        int foundStatus = xNameNotFound;
        xFindChildByName(name, super, kVariableKinds, &found, &foundStatus, nullptr);
        if (foundStatus == xNameNotFound) continue;
        const bool foundFull = foundStatus == xNameFound && xMatchName(name, found->Name) == 2;
        // An ambiguous result from a super type ranks as an abbreviation: it is taken over if
        // nothing is held, clashes with a held abbreviation and loses to a held full match.
        if (*status == xNameNotFound || (foundFull && !heldFull)) {
            held = found;
            *status = foundStatus;
            heldFull = foundFull;
        } else if (foundFull == heldFull) {
            *status = xNameAmbiguous;  // two full matches, or two abbreviations
        }
    }
    return *status == xNameFound ? static_cast<VariableNode*>(held) : nullptr;
}
bool xIsInOutParameter(const VariableNode* node) {
    return node->Kind == xFormalParEC && (node->Flags & xVarByAddress) != 0;
}
int xLookupScopeVariable(const char* name, VariableNode** node, void** address) {
    *node = nullptr;
    // A replayed state file can name a variable before it sets any scope.
    if (xScopeInstance() == nullptr) return 0;
    SymbolNode* const unit = xScopeUnit();
    int status = xNameNotFound;
    *node = xFindVariable(name, unit, &status);
    if (status == xNameAmbiguous) {
        xPrintf("Name was ambiguous: %s, it might be an abbreviation of :\n", name);
        xPrintVariableCandidate(unit, name);
        xPrintString("\n");
        return 0;
    }
    if (*node == nullptr) {
        xPrintf("Name was not found: %s\n", name);
        return 0;
    }
    *address = MonitorScope.Frame != nullptr ? frameValueAddress(*node, MonitorScope.Frame)
                                             : valueAddress(*node, xScopeArea());
    return 1;
}
void xPrintFrameVariable(VariableNode* node, ProcedureInstance* frame) {
    printValueLine(node->Name, "", node, frameValueAddress(node, frame));
}
void xPrintInstanceVariable(VariableNode* node, void* area) {
    printValueLine(node->Name, "", node, valueAddress(node, area));
    if (node->ExportedOffset != 0) {
        printValueLine(node->Name, " (exported value)", node, xFieldAt<unsigned char>(area, node->ExportedOffset));
    }
}
// Plain offsets are used and no by-address slot is followed, so the variables of a procedure frame
// need xPrintFrameVariables instead.
void xPrintAllVariables(SymbolNode* unit, void* area) {
    forEachVariable(unit, [&](VariableNode* node) { xPrintInstanceVariable(node, area); });
}
void xPrintFrameVariables(ProcedureInstance* frame) {
    forEachVariable(frame->Node, [&](VariableNode* node) { xPrintFrameVariable(node, frame); });
}
