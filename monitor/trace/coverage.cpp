// The coverage table: profiling and coverage-details sections, sums, symbol
// coverage and clearing over the symbol table's tree.
#include "monitor/trace/coverage.h"

#include <cstdarg>
#include <cstring>

#include "monitor/scope/running_unit.h"
#include "runtime/kernel/kernel.h"
#include "runtime/kernel/symbol_kinds.h"

// Walks the symbol table recursively and turns the counters kept in its nodes and unit tables into
// report sections, sums, a coverage ratio, or zeros. Writing handles a node before its children,
// and percentages rely on that order: the system node fills ProfilingTotals, and the units written
// after it divide by those totals. The sums, the listing and the clearing share one column layout
// for state counters, with one slot per input signal of the owning unit and one more for
// continuous signals. The counting functions add to what their arguments already hold, so callers
// start them at zero.
ProfilingTotalsRec ProfilingTotals = {0, 0};

namespace {

// The attribute has the compiler check the arguments against the format; its indices count from 1,
// so the format is parameter 2 and the values start at 3.
void put(std::FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
void put(std::FILE* file, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(file, format, args);
    va_end(args);
}

// The kernel's "env" process and the package "Predefined" are left out with
// everything below them.
bool isSkipped(const SymbolNode* node) {
    if (node == &xEnvProcessNode) return true;
    return node->Kind == xPackageEC && node->Name != nullptr && std::strcmp(node->Name, "Predefined") == 0;
}

// A process or service that carries its own counts: a type, or one without a
// super type.
bool carriesCounts(const SymbolNode* node) {
    // A process or service with a super type is left out because its type is the node that reports
    // the counts; counting both would list the same unit twice.
    switch (node->Kind) {
        case xProcessTypeEC:
        case xServiceTypeEC: return true;
        case xProcessEC: return static_cast<const ProcessNode*>(node)->SuperType == nullptr;
        case xServiceEC: return static_cast<const ServiceNode*>(node)->SuperType == nullptr;
        default: return false;
    }
}

bool hasServices(const SymbolNode* node) {
    if (!xIsProcessKind(node->Kind)) return false;
    // A null array and an array whose first entry is null both mean that there are no services.
    ServiceNode** const services = static_cast<const ProcessNode*>(node)->Services;
    return services != nullptr && services[0] != nullptr;
}

// Procedures and operators give 0 here, so their starts never enter the transition sum;
// writeUnitDetails takes a procedure's start count from its symbol 0 instead.
u32 startCounterOf(const SymbolNode* node) {
    if (xIsProcessKind(node->Kind)) return static_cast<const ProcessNode*>(node)->StartCounter;
    if (xIsServiceKind(node->Kind)) return static_cast<const ServiceNode*>(node)->StartCounter;
    return 0;
}

// The nearest enclosing process or service of a procedure, whose input columns
// its states use; NULL when there is none.
const SymbolNode* enclosingUnit(const SymbolNode* node) {
    // The search starts at the parent and passes over procedures, so a procedure nested in another
    // one still ends at the outer process or service.
    for (const SymbolNode* up = node->Parent; up != nullptr; up = up->Parent) {
        if (xIsProcessKind(up->Kind) || xIsServiceKind(up->Kind)) return up;
    }
    return nullptr;
}

// The unit whose input columns the states below `node` use.
const SymbolNode* columnsOwner(const SymbolNode* node) {
    return xIsProcedureKind(node->Kind) ? enclosingUnit(node) : node;
}

bool hasStartTransition(const UnitTables& tables) {
    return tables.StateArray != nullptr && tables.StateArray[0] != nullptr;
}

// The symbol's kind comes back through the second argument; the returned reference text is not
// needed here.
bool isCountable(const UnitTables& tables, i32 symbolNo) {
    i32 kind = xNoSymbol;
    tables.SymbolRefFn(symbolNo, &kind);
    return xIsCountableSymbolKind(kind);
}

// The counts of the unit's own states and symbols (no children's).
void addOwnCounts(const SymbolNode* node, int64_t& transitions, int64_t& symbols) {
    const UnitTables tables = xUnitTables(node);
    transitions += startCounterOf(node);
    const SymbolNode* const owner = columnsOwner(node);
    // Without an owner the number of columns is unknown, and -1 keeps the inclusive loop below
    // from running at all. With 3 input signals the loop reads columns 0 to 3, where column 3
    // counts continuous signals.
    const i32 n = owner != nullptr ? xUnitTables(owner).NumberOfInputSignals : -1;
    for (const SymbolNode* child = node->FirstChild; child != nullptr; child = child->NextSibling) {
        const auto* state = static_cast<const StateNode*>(child);
        // The kind is tested first, so InputCounters is read from state nodes only; a state
        // without counters adds nothing.
        if (child->Kind != xStateEC || state->InputCounters == nullptr) continue;
        for (i32 i = 0; i <= n; ++i) transitions += state->InputCounters[i];
    }
    // Operators add nothing to the symbol sum, so the statement percentages are shares of process,
    // service and procedure symbols.
    if (node->Kind == xOperatorEC || tables.SymbolCounters == nullptr || tables.SymbolRefFn == nullptr) return;
    for (i32 s = 0; s <= tables.MaxSymbolNo; ++s) {
        if (isCountable(tables, s)) symbols += tables.SymbolCounters[s];
    }
}

// Decides which children a sum descends into. A false result drops the whole subtree: a process or
// service with a super type is left out together with its children, and sorts are missing here, so
// the operators below them are not reached.
bool isSummedIn(const SymbolNode* node) {
    switch (node->Kind) {
        case xSystemEC:
        case xSystemTypeEC:
        case xPackageEC:
        case xBlockEC:
        case xBlockTypeEC:
        case xBlocksubstEC:
        case xProcessTypeEC:
        case xServiceTypeEC:
        case xProcedureEC:
        case xOperatorEC: return true;
        case xProcessEC:
        case xServiceEC: return carriesCounts(node) && node != &xEnvProcessNode;
        default: return false;
    }
}

// Multiplying before dividing keeps the integer result useful, and the fraction is cut off: 2 of 3
// gives 66. The total must not be 0, which the callers test first.
long percentOf(int64_t part, int64_t total) { return static_cast<long>(part * 100 / total); }

// The lines of mode 1 and 2 that only name a structural node.
bool writeStructure(std::FILE* file, const SymbolNode* node, int depth) {
    const char* kind = nullptr;
    switch (node->Kind) {
        case xSystemTypeEC: kind = "System type"; break;
        case xPackageEC: kind = "Package"; break;
        case xBlockEC:
            if (static_cast<const BlockNode*>(node)->SuperType == nullptr) kind = "Block";
            break;
        case xBlockTypeEC: kind = "Block type"; break;
        case xBlocksubstEC: kind = "Substructure"; break;
        default: break;
    }
    if (kind == nullptr) return false;
    put(file, "\n%d  %s %s\n", depth, kind, node->Name);
    return true;
}

const char* unitKindName(u32 kind) {
    switch (kind) {
        case xProcessEC: return "Process";
        case xProcessTypeEC: return "Process type";
        case xServiceEC: return "Service";
        case xServiceTypeEC: return "Service type";
        case xProcedureEC: return "Procedure";
        case xOperatorEC: return "Operator";
        default: return "";
    }
}

void writeProfiling(std::FILE* file, const SymbolNode* node, int depth) {
    if (node->Kind == xSystemEC) {
        put(file, "******************* PROFILING INFORMATION ******************\n");
        // The counting below adds to its arguments, so totals left from an earlier report must be
        // reset first.
        ProfilingTotals = {0, 0};
        // The sum starts at the root of the symbol table rather than at this system node, so units
        // in packages beside the system are part of the 100 percent.
        xCountTransitionsAndSymbols(&xSymbolTableRoot, ProfilingTotals.Transitions, ProfilingTotals.Symbols);
        put(file, "\n%d  System %s : Transitions = %ld", depth, node->Name,
            static_cast<long>(ProfilingTotals.Transitions));
        put(file, ", Symbols = %ld\n", static_cast<long>(ProfilingTotals.Symbols));
        return;
    }
    if (writeStructure(file, node, depth) || !carriesCounts(node)) return;
    const bool process = xIsProcessKind(node->Kind);
    put(file, "\n%d  %s %s : ", depth, unitKindName(node->Kind), node->Name);
    // A process split into services shows only its MaxQ, because each service that carries counts
    // gets its own line with them further down the walk.
    if (!process || !hasServices(node)) {
        int64_t transitions = 0;
        int64_t symbols = 0;
        // The sum covers the unit and the procedures below it, so a procedure's work shows up in
        // the line of its enclosing unit. With 25 of 200 transitions the line reads "Transitions =
        // 25 (12%)".
        xCountTransitionsAndSymbols(node, transitions, symbols);
        put(file, "Transitions = %ld", static_cast<long>(transitions));
        // The percentage is left out while the total is 0, which also keeps percentOf from
        // dividing by zero.
        if (ProfilingTotals.Transitions > 0) put(file, " (%ld%%)", percentOf(transitions, ProfilingTotals.Transitions));
        put(file, ", Symbols = %ld", static_cast<long>(symbols));
        if (ProfilingTotals.Transitions > 0 && ProfilingTotals.Symbols > 0) {
            put(file, " (%ld%%)", percentOf(symbols, ProfilingTotals.Symbols));
        }
        if (process) put(file, ", ");
    }
    if (process) {
        put(file, "MaxQ = %ld\n", static_cast<long>(static_cast<const ProcessNode*>(node)->MaxInputPortLength));
    } else {
        put(file, "\n");
    }
}

// The start, state and symbol lines of a unit.
void writeUnitDetails(std::FILE* file, const SymbolNode* node) {
    const UnitTables tables = xUnitTables(node);
    if (tables.SymbolRefFn == nullptr) return;
    i32 kind = xNoSymbol;
    // An operator always gets a start line; the other units need an entry in StateArray[0].
    const bool start = node->Kind == xOperatorEC || hasStartTransition(tables);
    // Procedures have no start counter of their own, so the count of their symbol 0, the start
    // symbol, is used.
    const u32 startCount = xIsProcedureKind(node->Kind)
                               ? (tables.SymbolCounters != nullptr ? tables.SymbolCounters[0] : 0)
                               : startCounterOf(node);
    if (start) put(file, "    %ld : Start  %s\n", static_cast<long>(startCount), tables.SymbolRefFn(0, &kind));
    // Operators get no owner, which skips the state lines for them.
    const SymbolNode* const owner = node->Kind == xOperatorEC ? nullptr : columnsOwner(node);
    if (owner != nullptr) {
        // Two tables are in play for a procedure: the signal columns belong to the enclosing unit,
        // while Restart holds symbol numbers of the procedure itself. That is why signal names
        // come from columns and references from tables.
        const UnitTables columns = xUnitTables(owner);
        const i32 n = columns.NumberOfInputSignals;
        for (const SymbolNode* child = node->FirstChild; child != nullptr; child = child->NextSibling) {
            if (child->Kind != xStateEC) continue;
            const auto* state = static_cast<const StateNode*>(child);
            auto count = [state](i32 column) {
                return static_cast<long>(state->InputCounters != nullptr ? state->InputCounters[column] : 0);
            };
            for (i32 i = 0; i < n && state->InputAction != nullptr; ++i) {
                const unsigned char action = state->InputAction[i];
                // Only columns whose action starts a transition from an input are listed; columns
                // with other actions get no line, even though addOwnCounts would add their
                // counters.
                if (action != xActionInput && action != xActionPriority && action != xActionEnabling) continue;
                put(file, "    %ld : ", count(i));
                put(file, "%s  %s  %s\n", state->Name, columns.InputSignals[i]->Name,
                    tables.SymbolRefFn(state->Restart[i], &kind));
            }
            // Continuous signals share the one column behind the last input signal, index n.
            if (state->ContinuousSignalFn != nullptr) {
                put(file, "    %ld : ", count(n));
                put(file, "%s  Continuous signal\n", state->Name);
            }
        }
    }
    put(file, "    --------------------\n");
    // Symbol 0 is the start symbol, so the list begins at 1 in a unit without a start transition.
    for (i32 s = start ? 0 : 1; s <= tables.MaxSymbolNo; ++s) {
        // This call also sets kind, which the next test and the printed name depend on.
        const char* const reference = tables.SymbolRefFn(s, &kind);
        if (!xIsCountableSymbolKind(kind)) continue;
        const long count = tables.SymbolCounters != nullptr ? static_cast<long>(tables.SymbolCounters[s]) : 0;
        put(file, "    %ld %s : %s\n", count, xSymbolKindName(kind), reference);
    }
}

bool hasOperatorChild(const SymbolNode* node) {
    for (const SymbolNode* child = node->FirstChild; child != nullptr; child = child->NextSibling) {
        if (child->Kind == xOperatorEC) return true;
    }
    return false;
}

void writeDetails(std::FILE* file, const SymbolNode* node, int depth) {
    if (node->Kind == xSystemEC) {
        put(file, "\n\n****************** COVERAGE TABLE DETAILS ******************\n");
        put(file, "\n%d  System %s\n", depth, node->Name);
        return;
    }
    if (writeStructure(file, node, depth)) return;
    if (node->Kind == xSortEC) {
        // A sort heading appears only when operators will follow below it in the walk.
        if (hasOperatorChild(node)) put(file, "\n%d  Sort %s\n", depth, node->Name);
        return;
    }
    if (xIsProcedureKind(node->Kind)) {
        put(file, "\n%d  %s %s\n", depth, unitKindName(node->Kind), node->Name);
        writeUnitDetails(file, node);
        return;
    }
    if (!carriesCounts(node)) return;
    put(file, "\n%d  %s %s\n", depth, unitKindName(node->Kind), node->Name);
    // With services the process gets just its heading, and the services list their own states and
    // symbols.
    if (!hasServices(node)) writeUnitDetails(file, node);
}

// The bound n is inclusive, as in addOwnCounts, so the continuous signal column is cleared too. It
// has to be the signal count of the unit that owns the columns.
void clearStates(SymbolNode* node, i32 n) {
    for (SymbolNode* child = node->FirstChild; child != nullptr; child = child->NextSibling) {
        auto* state = static_cast<StateNode*>(child);
        if (child->Kind != xStateEC || state->InputCounters == nullptr) continue;
        for (i32 i = 0; i <= n; ++i) state->InputCounters[i] = 0;
    }
}

}  // namespace

// The kinds named here stay out of the listing, the symbol sum and the coverage ratio alike. The
// default branch also rejects negative codes and codes from xSymbolKindCount up, so an unknown
// kind is never counted.
bool xIsCountableSymbolKind(i32 kind) {
    switch (kind) {
        case xAssignment2Symbol:
        case xValueReturningProcedureCallSymbol:
        case xValueReturningRpcSymbol:
        case xLoopTestSymbol:
        case xLoopUpdateSymbol:
        case xCallInputSymbol:
        case xCallCallSymbol:
        case xReplyOutputSymbol:
        case xCallNextstateSymbol:
        case xReplyInputSymbol:
        case xLabelSymbol:
        case xNoSymbol: return false;
        default: return kind >= 0 && kind < xSymbolKindCount;
    }
}

void xWriteCoverageTable(std::FILE* file, SymbolNode* node, int depth, int mode) {
    // Skipping a node ends the walk there, so nothing below it is written either.
    if (isSkipped(node)) return;
    // The root prints nothing but still uses up a level: called with depth 0 on the root, its
    // children are written at depth 1.
    if (node != &xSymbolTableRoot) {
        if (mode == 1) {
            writeProfiling(file, node, depth);
        } else {
            writeDetails(file, node, depth);
        }
    }
    for (SymbolNode* child = node->FirstChild; child != nullptr; child = child->NextSibling) {
        xWriteCoverageTable(file, child, depth + 1, mode);
    }
}

// The node passed in is not tested by isSummedIn, only its children are. A process with a super
// type therefore adds no counts of its own when passed directly, yet the procedures below it are
// still summed.
void xCountTransitionsAndSymbols(const SymbolNode* node, int64_t& transitions, int64_t& symbols) {
    if (carriesCounts(node) || xIsProcedureKind(node->Kind)) addOwnCounts(node, transitions, symbols);
    for (const SymbolNode* child = node->FirstChild; child != nullptr; child = child->NextSibling) {
        if (isSummedIn(child)) xCountTransitionsAndSymbols(child, transitions, symbols);
    }
}

void xCountSymbolCoverage(const SymbolNode* node, int64_t& executed, int64_t& total) {
    if (isSkipped(node)) return;
    if (carriesCounts(node) || xIsProcedureKind(node->Kind)) {
        const UnitTables tables = xUnitTables(node);
        for (i32 s = 0; tables.SymbolRefFn != nullptr && s <= tables.MaxSymbolNo; ++s) {
            if (!isCountable(tables, s)) continue;
            ++total;
            // A unit without counters still raises the total, so code that never ran lowers the
            // ratio instead of vanishing from it.
            if (tables.SymbolCounters != nullptr && tables.SymbolCounters[s] > 0) ++executed;
        }
    }
    for (const SymbolNode* child = node->FirstChild; child != nullptr; child = child->NextSibling) {
        // Unlike the sums, this visits every child that is not skipped, including what lies below
        // sorts.
        xCountSymbolCoverage(child, executed, total);
    }
}

std::string xSymbolCoverageLine(int64_t executed, int64_t total) {
    // Testing the total avoids a division by zero. With 1 of 3 symbols executed the value is
    // printed as 33.33, padded to six characters.
    const double percent = total > 0 ? static_cast<double>(executed) * 100.0 / static_cast<double>(total) : 0.0;
    char line[64];
    std::snprintf(line, sizeof line, "\nSymbol coverage : %6.2f\n", percent);
    return line;
}

void xClearCoverageTable(SymbolNode* node) {
    // Zero totals make writeProfiling leave out percentages until a profiling section that
    // includes the system node sums them again.
    if (node->Kind == xSystemEC) ProfilingTotals = {0, 0};
    if (xIsProcessKind(node->Kind) || xIsServiceKind(node->Kind) || xIsProcedureKind(node->Kind)) {
        const UnitTables tables = xUnitTables(node);
        if (xIsProcessKind(node->Kind)) static_cast<ProcessNode*>(node)->StartCounter = 0;
        if (xIsServiceKind(node->Kind)) static_cast<ServiceNode*>(node)->StartCounter = 0;
        if (tables.SymbolCounters != nullptr) {
            for (i32 s = 0; s <= tables.MaxSymbolNo; ++s) tables.SymbolCounters[s] = 0;
        }
        const SymbolNode* const owner = columnsOwner(node);
        // A procedure without an enclosing process or service has no known column count, so its
        // states are left alone.
        if (owner != nullptr) clearStates(node, xUnitTables(owner).NumberOfInputSignals);
    }
    // The recursion has no isSkipped test, so counters of nodes that the report leaves out are
    // cleared as well.
    for (SymbolNode* child = node->FirstChild; child != nullptr; child = child->NextSibling) {
        xClearCoverageTable(child);
    }
}
