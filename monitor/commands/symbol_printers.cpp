// SymbolTable lists the descriptor tree node by node, with the kind of each
// node and what matters for that kind; Print-Paths lists every unit with the
// paths it sends on and the signals it accepts, and every path with its
// destinations and the signals it carries.
#include "monitor/commands/symbol_printers.h"

#include <cstdio>
#include <string>

#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "runtime/input/lexer.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/type_info.h"
#include "runtime/values/value_writer.h"

namespace {

// Gives an empty text for a missing sort or name, since %s must not be handed a null pointer.
const char* typeName(const TypeInfo* type) { return type != nullptr && type->Name != nullptr ? type->Name : ""; }

// Formats into a string of exactly the needed length. The format may hold at most two %s; with a
// single one, b is ignored.
std::string withFormat(const char* format, const char* a, const char* b = "") {
    char small[8];
    // snprintf returns the full length even when the buffer cuts the text off. "Timer %s\n" with
    // "T1" gives 9, although only 7 characters fit into small.
    const int size = std::snprintf(small, sizeof small, format, a, b);
    std::string text(static_cast<size_t>(size), '\0');
    // The size includes the terminating zero, which lands on the string's own terminator; without
    // the extra 1 the last character would be lost.
    std::snprintf(text.data(), text.size() + 1, format, a, b);
    return text;
}

// The line of a sort node, by the class of its sort.
std::string sortLine(const SortNode* node) {
    const TypeInfo* const type = node->TypeInfo;
    // Without a sort descriptor there is no class to go by, so the node's own name is printed; the
    // lines below take the name from the descriptor.
    if (type == nullptr) return withFormat("Sort %s\n", node->Name);
    const char* const name = typeName(type);
    const auto element = [](const TypeInfo* t) { return typeName(t); };
    // The class also tells which descriptor struct the pointer really refers to. Each cast below
    // holds only for its own case, so a new class needs the struct that matches it.
    switch (type->TypeClass) {
        case xTC_Userdef: return withFormat("Sort %s xUserdef\n", name);
        case xTC_Enum: return withFormat("Sort %s xEnum\n", name);
        case xTC_EmptyType: return withFormat("Sort %s xEmptyType\n", name);
        case xTC_ChoicePresent: return withFormat("Sort %s xChoicePresent\n", name);
        case xTC_Struct: return withFormat("Sort %s xStruct\n", name);
        case xTC_Choice: return withFormat("Sort %s xChoice\n", name);
        case xTC_Union: return withFormat("Sort %s xUnion\n", name);
        case xTC_UnionC: return withFormat("Sort %s xUnionC\n", name);
        case xTC_Array: {
            const auto* array = static_cast<const ArrayTypeInfo*>(type);
            return "Sort " + std::string(name) + " Array (" + element(array->IndexType) + ", " +
                   element(array->ElementType) + ")\n";
        }
        // The first item is the number of elements, not an index sort: length 10 with element sort
        // Integer gives "Carray (10, Integer)".
        case xTC_Carray: {
            const auto* array = static_cast<const ArrayTypeInfo*>(type);
            return "Sort " + std::string(name) + " Carray (" + std::to_string(array->Length) + ", " +
                   element(array->ElementType) + ")\n";
        }
        case xTC_ComBuf: {
            const auto* array = static_cast<const ArrayTypeInfo*>(type);
            return "Sort " + std::string(name) + " ComBuf (" + std::to_string(array->Length) + ")\n";
        }
        // Printed with the same word as xTC_Array, but the descriptor is another struct and its
        // element sort is in ValueType.
        case xTC_GArray: {
            const auto* array = static_cast<const GArrayTypeInfo*>(type);
            return "Sort " + std::string(name) + " Array (" + element(array->IndexType) + ", " +
                   element(array->ValueType) + ")\n";
        }
        case xTC_String:
            return withFormat("Sort %s String (%s, ...)\n", name,
                              element(static_cast<const ListTypeInfo*>(type)->ElementType));
        case xTC_LString: {
            const auto* string = static_cast<const LStringTypeInfo*>(type);
            return "Sort " + std::string(name) + " LString (" + element(string->ElementType) +
                   ", ...) size=" + std::to_string(string->MaxLength) + "\n";
        }
        case xTC_PowerSet:
            return withFormat("Sort %s PowerSet (%s)\n", name,
                              element(static_cast<const PowerSetTypeInfo*>(type)->ElementType));
        // Shows as PowerSet like the class above, yet the element sort is read from a list
        // descriptor.
        case xTC_GPowerSet:
            return withFormat("Sort %s PowerSet (%s)\n", name,
                              element(static_cast<const ListTypeInfo*>(type)->ElementType));
        case xTC_Bag:
            return withFormat("Sort %s Bag (%s)\n", name, element(static_cast<const ListTypeInfo*>(type)->ElementType));
        case xTC_Ref:
            return withFormat("Sort %s Ref (%s)\n", name, element(static_cast<const RefTypeInfo*>(type)->TargetType));
        case xTC_Own:
            return withFormat("Sort %s Own (%s)\n", name, element(static_cast<const RefTypeInfo*>(type)->TargetType));
        case xTC_Oref:
            return withFormat("Sort %s Oref (%s)\n", name, element(static_cast<const RefTypeInfo*>(type)->TargetType));
        case xTC_Inherits:
            return withFormat("Sort %s Inherits %s\n", name, element(static_cast<const ParentTypeInfo*>(type)->Parent));
        case xTC_Syntype:
            return withFormat("Sort %s Syntype = %s\n", name,
                              element(static_cast<const ParentTypeInfo*>(type)->Parent));
        default:
            // A range test, so it depends on the order of the class constants. Classes with a case
            // of their own never get here; the others between the two bounds print as xPredef, and
            // what is left gets the bare name.
            if (type->TypeClass >= xTC_Integer && type->TypeClass <= xTC_Object_identifier) {
                return withFormat("Sort %s xPredef\n", name);
            }
            return withFormat("Sort %s\n", name);
    }
}

// "<kind> <name> <relation> <other>\n", or without the relation when there is
// no other unit.
std::string relatedLine(const char* kind, const SymbolNode* node, const char* relation, const SymbolNode* other) {
    // With another unit the line reads, for example, "Process P1 instance of PT"; without one it
    // ends after "Process P1".
    std::string line = std::string(kind) + " " + node->Name;
    if (other != nullptr) line += std::string(" ") + relation + " " + other->Name;
    return line + "\n";
}

bool isStructLike(u32 typeClass) {
    // The sort classes in which the offset of a component can mark it as a bitfield.
    return typeClass == xTC_Struct || typeClass == xTC_Choice || typeClass == xTC_Union || typeClass == xTC_UnionC;
}

const TypeInfo* sortTypeOf(const SymbolNode* node) {
    // The kind is checked before the cast, because only a sort node has this field; null and other
    // kinds give null.
    return node != nullptr && node->Kind == xSortEC ? static_cast<const SortNode*>(node)->TypeInfo : nullptr;
}

// The node's line in the symbol table; empty for a node that shows none.
std::string symbolLine(const SymbolNode* node) {
    // The cast is made before the kind is known, so variable may be used only in the cases for
    // variables, formal parameters and synt variables.
    const auto* variable = static_cast<const VariableNode*>(node);
    switch (node->Kind) {
        case xStateEC:
            // States numbered -1 get no line.
            if (static_cast<const StateNode*>(node)->StateNumber == -1) return "";
            return withFormat("State %s\n", node->Name);
        case xTimerEC: return withFormat("Timer %s\n", node->Name);
        case xFormalParEC: return withFormat("FPAR %s %s\n", node->Name, typeName(variable->TypeInfo));
        case xLiteralEC: return withFormat("Literal %s\n", node->Name);
        case xVariableEC: {
            // The same node kind serves for declared variables and for the components of a sort;
            // the parent tells them apart.
            if (node->Parent == nullptr || node->Parent->Kind != xSortEC) {
                return withFormat("DCL %s %s\n", node->Name, typeName(variable->TypeInfo));
            }
            const TypeInfo* const sort = sortTypeOf(node->Parent);
            // Offset 65535 counts as the bitfield mark only below a struct, choice or union sort.
            // Such a component reads "Bitfield Component Flag Boolean"; below other sorts the same
            // offset has no meaning here.
            const bool bitfield = sort != nullptr && isStructLike(sort->TypeClass) && variable->Offset == 65535;
            return (bitfield ? "Bitfield " : "") +
                   withFormat("Component %s %s\n", node->Name, typeName(variable->TypeInfo));
        }
        case xSyntVariableEC: {
            if (node->Parent == nullptr || node->Parent->Kind != xSortEC) {
                return withFormat("Synt variable %s %s\n", node->Name, typeName(variable->TypeInfo));
            }
            const TypeInfo* const sort = sortTypeOf(node->Parent);
            // Below a sort, synt variables show only when it is a struct; for other sorts the
            // empty line makes the caller print nothing.
            if (sort == nullptr || sort->TypeClass != xTC_Struct) return "";
            return withFormat("Synt component %s %s\n", node->Name, typeName(variable->TypeInfo));
        }
        case xBlocksubstEC: return withFormat("Substructure %s\n", node->Name);
        case xProcedureEC: return withFormat("Procedure %s\n", node->Name);
        case xCompoundStmtEC: return "Compound statement\n";
        case xOperatorEC: return withFormat("Operator %s\n", node->Name);
        case xPackageEC: return withFormat("Package %s\n", node->Name);
        case xProcessEC:
            return relatedLine("Process", node, "instance of", static_cast<const ProcessNode*>(node)->SuperType);
        case xProcessTypeEC:
            return relatedLine("Process type", node, "inherits", static_cast<const ProcessNode*>(node)->SuperType);
        case xServiceEC:
            return relatedLine("Service", node, "instance of", static_cast<const ServiceNode*>(node)->SuperType);
        case xServiceTypeEC:
            return relatedLine("Service type", node, "inherits", static_cast<const ServiceNode*>(node)->SuperType);
        case xSignalEC:
        case xRPCSignalEC: return withFormat("Signal %s\n", node->Name);
        // No line for the signal itself, but xPrintSymbolTable still visits its children, so its
        // parameters can appear.
        case xStartUpSignalEC: return "";
        case xSignalParEC:
            return withFormat("SignalParameter (%s)\n", typeName(static_cast<const SignalParamNode*>(node)->TypeInfo));
        case xSortEC: return sortLine(static_cast<const SortNode*>(node));
        case xSyntypeEC: return withFormat("xSyntypeEC - %s\n", node->Name);
        case xSystemEC:
            // The root has the kind of a system, so only its address tells it from a real one.
            if (node == &xSymbolTableRoot) return "";
            return withFormat("System %s\n", node->Name);
        case xSystemTypeEC: return withFormat("System type %s\n", node->Name);
        case xBlockEC: return relatedLine("Block", node, "instance of", static_cast<const BlockNode*>(node)->SuperType);
        case xBlockTypeEC:
            return relatedLine("Block type", node, "inherits", static_cast<const BlockNode*>(node)->SuperType);
        case xChannelEC: return withFormat("Channel %s\n", node->Name);
        case xSignalrouteEC: return withFormat("Signalroute %s\n", node->Name);
        case xGateEC: return withFormat("Gate %s\n", node->Name);
        case xRemoteVarEC: return withFormat("Remote variable %s\n", node->Name);
        case xRemotePrdEC: return withFormat("Remote procedure %s\n", node->Name);
        // Marks a node kind that has no case above, so that it stays visible in the listing
        // instead of vanishing.
        default: return "QUE?\n";
    }
}

// The second node of a direction pair: its reverse node is not its next sibling.
bool isSecondOfPair(const SymbolNode* node) {
    // Only path nodes have a Reverse field, so other kinds must leave before the cast.
    if (!xIsPathKind(node->Kind)) return false;
    // The two directions of a path are neighbours in the sibling list. For C followed by its
    // reverse, C's Reverse is the next sibling and the result is false; the second node's Reverse
    // points back to C, so the result is true.
    return static_cast<const SymbolNode*>(static_cast<const PathNode*>(node)->Reverse) != node->NextSibling;
}

void printItems(SymbolNode* const* list) {
    // The lists end with a null entry; a null list counts as empty.
    for (SymbolNode* const* item = list; item != nullptr && *item != nullptr; ++item) {
        const SymbolNode* const node = *item;
        if (node->Kind == xGateEC) {
            // A gate is named together with the unit it belongs to, as in "B1:G", so its parent
            // must not be null.
            xPrintf(" %s:%s", node->Parent->Name, node->Name);
        } else {
            xPrintf(" %s", node->Name);
        }
        // Both directions have a line in Print-Paths, and the quote shows which of the two is
        // meant.
        if (isSecondOfPair(node)) xPrintString("'");
    }
}

void printNames(SymbolNode* const* list) {
    // Signals need neither the owner nor the direction mark, so the bare names are enough.
    for (SymbolNode* const* item = list; item != nullptr && *item != nullptr; ++item) xPrintf(" %s", (*item)->Name);
}

}  // namespace

void xPrintSymbolTable(SymbolNode* node, int depth) {
    // Siblings are handled by the loop and children by recursion, so the depth of the calls
    // follows the depth of the tree and not the length of a list. A null node ends it at once.
    for (; node != nullptr; node = node->NextSibling) {
        const std::string line = symbolLine(node);
        if (!line.empty()) {
            // "%*c" writes at least its one character, so width 0 would still print a blank; hence
            // the test. Depth 3 gives 6 blanks.
            if (depth > 0) xPrintf("%*c", 2 * depth, ' ');
            xPrintString(line.c_str());
        }
        // The two nodes of a path pair print once; the walk goes on from the second.
        if (xIsPathKind(node->Kind) && node->NextSibling != nullptr) node = node->NextSibling;
        // Children are printed one level deeper even when the node itself had no line.
        xPrintSymbolTable(node->FirstChild, depth + 1);
    }
}

void xPrintPathNode(SymbolNode* node, int depth) {
    // The line break comes first, so the caller can append lists to the entry; the last entry is
    // ended by xCmdPrintPaths.
    xPrintf("\n%d ", depth);
    // The depth is printed as a number and again as indentation: at depth 2 the name follows "2 "
    // and 4 more blanks.
    if (depth > 0) xPrintf("%*c", 2 * depth, ' ');
    xPrintString(node->Name);
    if (isSecondOfPair(node)) xPrintString("'");
    switch (node->Kind) {
        case xProcessEC: xPrintString(" Process"); break;
        case xSystemEC: xPrintString(" System"); break;
        case xBlockEC: xPrintString(" Block"); break;
        case xChannelEC: xPrintString(" Channel"); break;
        case xSignalrouteEC: xPrintString(" Signalroute"); break;
        case xGateEC: xPrintString(" Gate"); break;
        default: break;
    }
}

void xPrintPaths(SymbolNode* node, int depth) {
    switch (node->Kind) {
        case xSystemEC:
            // The root gets no entry, but its children are still visited below.
            if (node != &xSymbolTableRoot) xPrintPathNode(node, depth);
            break;
        case xBlockEC: xPrintPathNode(node, depth); break;
        case xProcessEC: {
            const auto* process = static_cast<const ProcessNode*>(node);
            xPrintPathNode(node, depth);
            xPrintString(" :");
            // First the paths the process sends on, then the signals it accepts, giving for
            // example "P1 Process : R1 R2'   SIGNALSET : s1 s2".
            printItems(process->OutPaths);
            xPrintString("   SIGNALSET :");
            printNames(process->InputSignals);
            break;
        }
        case xServiceEC: {
            // Same layout as for a process, but the lists sit in a different node struct, so the
            // two cases cannot share a cast.
            const auto* service = static_cast<const ServiceNode*>(node);
            xPrintPathNode(node, depth);
            xPrintString(" :");
            printItems(service->OutPaths);
            xPrintString("   SIGNALSET :");
            printNames(service->InputSignals);
            break;
        }
        case xChannelEC:
        case xSignalrouteEC:
        case xGateEC: {
            // Each node of a pair describes one direction, with destinations and signals of its
            // own.
            const auto* path = static_cast<const PathNode*>(node);
            xPrintPathNode(node, depth);
            xPrintString(" :");
            printItems(path->Destinations);
            xPrintString("   WITH :");
            printNames(path->SignalList);
            break;
        }
        // Other kinds print nothing here, yet the walk below still goes through them and counts
        // them as a level.
        default: break;
    }
    // Unlike xPrintSymbolTable, this visits both nodes of a path pair, since each direction has
    // its own entry.
    for (SymbolNode* child = node->FirstChild; child != nullptr; child = child->NextSibling) {
        xPrintPaths(child, depth + 1);
    }
}

void xCmdSymbolTable() {
    std::string text;
    const MonitorTokenCode token = xMonNextToken(text);
    // With nothing after the command the whole table is printed without asking. The end of line
    // goes back so that the input is left as it was found.
    if (token == xTokEndOfLine) {
        xMonPushBackToken(token, text);
        // Starting at -1 puts the children of the root, which has no line itself, at depth 0
        // without indentation.
        xPrintSymbolTable(&xSymbolTableRoot, -1);
        return;
    }
    // A question mark is used up here; any other token is the start of the sort name and must go
    // back for xReadEntityName.
    if (token != xTokQuestion) xMonPushBackToken(token, text);
    int isDefault = 0;
    SymbolNode* const sort = xReadEntityName("Sort name : ", xSortMask, &xSymbolTableRoot, &isDefault, 1, nullptr);
    if (isDefault) {
        xPrintSymbolTable(&xSymbolTableRoot, -1);
    } else if (sort != nullptr) {
        SymbolNode* const next = sort->NextSibling;
        // xPrintSymbolTable goes on to the following siblings, so the sort is cut off from them to
        // be printed alone. The link must be restored after the call, or every later walk of the
        // tree would miss the nodes behind this sort.
        sort->NextSibling = nullptr;
        xPrintSymbolTable(sort, 0);
        sort->NextSibling = next;
    }
}

void xCmdPrintPaths() {
    // As in the symbol table, -1 for the root puts its children at depth 0.
    xPrintPaths(&xSymbolTableRoot, -1);
    xPrintString("\n");
}
