// Kinds of graphical symbols. A symbol-reference function of a generated unit
// stores one of these codes with every reference it gives; coverage, graphical
// breakpoints and performance-simulation delays name symbols by them.
#pragma once

#include "runtime/kernel/records.h"

enum SymbolKindCode : i32 {
    xStartSymbol = 0,
    xInputSymbol = 1,
    xPriorityInputSymbol = 2,
    xContinuousSignalSymbol = 3,
    xTaskSymbol = 4,
    xAssignmentSymbol = 5,
    xAssignment2Symbol = 6,
    xOutputSymbol = 7,
    xCreateSymbol = 8,
    xDecisionSymbol = 9,
    xDecisionAnySymbol = 10,
    xDecisionInformalSymbol = 11,
    xTransitionOptionSymbol = 12,
    xSetSymbol = 13,
    xResetSymbol = 14,
    xExportSymbol = 15,
    xProcedureCallSymbol = 16,
    xValueReturningProcedureCallSymbol = 17,
    xRpcSymbol = 18,
    xValueReturningRpcSymbol = 19,
    xIfSymbol = 20,
    xLoopSymbol = 21,
    xLoopTestSymbol = 22,
    xLoopUpdateSymbol = 23,
    xBreakSymbol = 24,
    xContinueSymbol = 25,
    xNextstateSymbol = 26,
    xJoinSymbol = 27,
    xStopSymbol = 28,
    xReturnSymbol = 29,
    xCallInputSymbol = 30,
    xCallCallSymbol = 31,
    xReplyOutputSymbol = 32,
    xCallNextstateSymbol = 33,
    xReplyInputSymbol = 34,
    xLabelSymbol = 35,
    xNoSymbol = 36,  // a symbol number outside the unit's range
};

constexpr int xSymbolKindCount = 36;  // codes 0 to 35 name a symbol

// Names used where a symbol is shown to the user (breakpoints, references, coverage).
inline constexpr const char* xSymbolKindDisplayNames[xSymbolKindCount] = {
    "START",
    "INPUT",
    "PRIORITYINPUT",
    "CONTINUOUSSIGNAL",
    "TASK",
    "TASK",
    "TASK",
    "OUTPUT",
    "CREATE",
    "DECISION",
    "DECISION",
    "DECISION",
    "TRANSITIONOPTION",
    "SET",
    "RESET",
    "EXPORT",
    "PROCEDURECALL",
    "PROCEDURECALL",
    "RPC",
    "RPC",
    "IF",
    "LOOP",
    "LOOPTEST",
    "LOOPUPDATE",
    "BREAK",
    "CONTINUE",
    "NEXTSTATE",
    "JOIN",
    "STOP",
    "RETURN",
    "pCALL INPUT",
    "pCALL CALL",
    "pREPLY OUTPUT",
    "pCALL NEXTSTATE",
    "pREPLY INPUT",
    "LABEL",
};

// Names used by the performance-simulation delays, which tell apart the kinds
// that share a display name.
inline constexpr const char* xSymbolKindDelayNames[xSymbolKindCount] = {
    "START",
    "INPUT",
    "PRIORITYINPUT",
    "CONTINUOUSSIGNAL",
    "TASK",
    "AssignmentStatement",
    "Assignment2Statement",
    "OUTPUT",
    "CREATE",
    "DECISION",
    "DecisionAny",
    "DecisionInformal",
    "TRANSITIONOPTION",
    "SET",
    "RESET",
    "EXPORT",
    "PROCEDURECALL",
    "ValueReturningProcedureCall",
    "RPC",
    "ValueReturningRPC",
    "IF",
    "LOOP",
    "LOOPTEST",
    "LOOPUPDATE",
    "BREAK",
    "CONTINUE",
    "NEXTSTATE",
    "JOIN",
    "STOP",
    "RETURN",
    "pCALL INPUT",
    "pCALL CALL",
    "pREPLY OUTPUT",
    "pCALL NEXTSTATE",
    "pREPLY INPUT",
    "LABEL",
};

// The display name of a kind; "" for xNoSymbol and any other code outside 0..35.
constexpr const char* xSymbolKindName(i32 kind) {
    return kind >= 0 && kind < xSymbolKindCount ? xSymbolKindDisplayNames[kind] : "";
}

// The delay name of a kind; "" outside 0..35.
constexpr const char* xSymbolKindDelayName(i32 kind) {
    return kind >= 0 && kind < xSymbolKindCount ? xSymbolKindDelayNames[kind] : "";
}
