// Entity names.
#include "monitor/input/names.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>

#include "monitor/input/monitor_io.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/value_reader.h"
#include "runtime/values/value_writer.h"

namespace {

// Turns what is typed at the monitor into symbol-table nodes, instances, files and values, and
// turns nodes back into printable names. xReadEntityName deals with prompts, defaults and "?",
// then hands the token to xResolveQualifiedName, which narrows the scope along a qualifier and
// searches the tree below it. Lookup and listing share the rules for paired direction nodes,
// filters and inherited types, so a change to one usually needs the same change in the other. In
// the other direction, a name gets its path only when another node shares its kind and name. The
// readers prompt only when the answer does not come from a command file or pushed text.
SymbolNode* root() { return &xSymbolTableRoot; }

// The range test comes first, so that no bit is asked for beyond the 32 that the mask is taken to
// hold.
bool hasKind(EntityKindMask mask, u32 kind) { return kind < 32 && (mask & xKindBit(kind)) != 0; }

bool isSignalKind(u32 kind) {
    return kind == xSignalEC || kind == xTimerEC || kind == xRPCSignalEC || kind == xStartUpSignalEC;
}

bool isSortKind(u32 kind) { return kind == xSortEC || kind == xSyntypeEC; }

// The node of the opposite direction of a signal route or channel, NULL for others.
SymbolNode* twinOf(const SymbolNode* node) {
    if (node == nullptr || (node->Kind != xSignalrouteEC && node->Kind != xChannelEC)) return nullptr;
    return static_cast<const PathNode*>(node)->Reverse;
}

// The second node of a pair of direction nodes when node is the first of them
// (its next sibling); NULL otherwise.
SymbolNode* pairedSecond(const SymbolNode* node) {
    if (!xIsPathKind(node->Kind)) return nullptr;
    SymbolNode* const next = node->NextSibling;
    if (next == nullptr) return nullptr;
    // twinOf knows nothing of gates, so two gates count as a pair when they are neighbours with
    // the same name. Routes and channels are paired through their Reverse pointer, and only when
    // the twin is the very next sibling.
    if (node->Kind == xGateEC) {
        const bool sameName =
            node->Name != nullptr && next->Name != nullptr && std::strcmp(node->Name, next->Name) == 0;
        return next->Kind == xGateEC && sameName ? next : nullptr;
    }
    return twinOf(node) == next ? next : nullptr;
}

bool isDeadState(const SymbolNode* node) {
    // States with number -1 are left out of both the lookup and the listing.
    return node->Kind == xStateEC && static_cast<const StateNode*>(node)->StateNumber == -1;
}

bool isEnvFilter(const SymbolNode* filter) { return filter != nullptr && filter == &xEnvProcessNode; }

bool isSignalFilter(const SymbolNode* filter) { return filter != nullptr && isSignalKind(filter->Kind); }

bool asksForPaths(EntityKindMask mask) { return (mask & (xKindBit(xChannelEC) | xKindBit(xSignalrouteEC))) != 0; }

SymbolNode* const* envOutPaths() { return xEnvProcessNode.OutPaths; }

bool isEnvOutPath(const SymbolNode* path) { return path != nullptr && xInNullTermList(path, envOutPaths()) != 0; }

bool carries(const SymbolNode* path, const SymbolNode* signal) {
    if (path == nullptr || !xIsPathKind(path->Kind)) return false;
    return xInNullTermList(signal, static_cast<const PathNode*>(path)->SignalList) != 0;
}

// The node or its twin is an out path of the environment (that carries the signal).
bool isEnvPathFor(const SymbolNode* node, const SymbolNode* signal) {
    // Either direction will do: a user may name the node that leads inwards, and it is accepted
    // when its twin is the one the environment sends on.
    for (const SymbolNode* path : {node, static_cast<const SymbolNode*>(twinOf(node))}) {
        if (isEnvOutPath(path) && (signal == nullptr || carries(path, signal))) return true;
    }
    return false;
}

bool envCanSend(const SymbolNode* signal) {
    SymbolNode* const* paths = envOutPaths();
    for (int i = 0; paths != nullptr && paths[i] != nullptr; ++i) {
        if (carries(paths[i], signal)) return true;
    }
    return false;
}

bool receives(const SymbolNode* process, const SymbolNode* signal) {
    // Only process and process type nodes have the signal list read below, so the cast must not be
    // reached for other kinds, which are accepted unjudged.
    if (process->Kind != xProcessEC && process->Kind != xProcessTypeEC) return true;
    return xInNullTermList(signal, static_cast<const ProcessNode*>(process)->InputSignals) != 0;
}

// States and timers are declared in a process's or service's type.
SymbolNode* searchScope(SymbolNode* scope, EntityKindMask mask) {
    // A mask that contains states or timers moves the whole search to the type, including any
    // other kinds in the same mask. A process or service without a type is searched itself.
    if ((mask & (xStateMask | xTimerMask)) == 0) return scope;
    if (scope->Kind == xProcessEC && static_cast<ProcessNode*>(scope)->SuperType != nullptr) {
        return static_cast<ProcessNode*>(scope)->SuperType;
    }
    if (scope->Kind == xServiceEC && static_cast<ServiceNode*>(scope)->SuperType != nullptr) {
        return static_cast<ServiceNode*>(scope)->SuperType;
    }
    return scope;
}

// The super type of a process type or service type.
SymbolNode* typeSuperType(const SymbolNode* node) {
    if (node->Kind == xProcessTypeEC) return static_cast<const ProcessNode*>(node)->SuperType;
    if (node->Kind == xServiceTypeEC) return static_cast<const ServiceNode*>(node)->SuperType;
    return nullptr;
}

// One search result: the node held, the status and whether it is a full match.
struct Found {
    SymbolNode* Node = nullptr;
    int Status = xNameNotFound;
    bool Full = false;
};

void merge(Found& held, const Found& found) {
    // A full match outranks abbreviations, however many there were. For the text "Sig", the nodes
    // "Sig1" and "Sig2" together are ambiguous, but a node "Sig" found later replaces them and
    // clears the ambiguity.
    if (found.Status == xNameNotFound) return;
    if (held.Status == xNameNotFound) {
        held = found;
        return;
    }
    if (held.Full) {
        // The same node may be reached twice, for instance through an inherited type, and that is
        // not an ambiguity. Two different full matches are.
        if (found.Full && (found.Status == xNameAmbiguous || found.Node != held.Node)) held.Status = xNameAmbiguous;
        return;
    }
    if (found.Full) {
        held = found;
        return;
    }
    // Among abbreviations, only the same node found again keeps the result unique. Once ambiguous,
    // it stays so until a full match turns up.
    if (!(held.Status == xNameFound && found.Status == xNameFound && found.Node == held.Node)) {
        held.Status = xNameAmbiguous;
    }
}

Found searchTree(const char* text, SymbolNode* scope, EntityKindMask mask, SymbolNode* filter) {
    scope = searchScope(scope, mask);
    Found held;
    xFindChildByName(text, scope, mask, &held.Node, &held.Status, filter);
    // xFindChildByName does not report how good its match was, so the name is matched once more to
    // tell a full match from an abbreviation.
    held.Full = held.Status == xNameFound && xMatchName(text, held.Node->Name) == 2;
    // With a filter, states are sought directly in the scope only; xListCandidateNames stops at
    // the same point.
    if (filter != nullptr && (mask & xStateMask) != 0) return held;
    for (SymbolNode* child = scope->FirstChild; child != nullptr; child = child->NextSibling) {
        // Two full matches settle the outcome, as nothing found later could change it.
        if (held.Status == xNameAmbiguous && held.Full) return held;
        merge(held, searchTree(text, child, mask, filter));
    }
    SymbolNode* const super = typeSuperType(scope);
    // Timers are also sought in the types that this one inherits from. A mask of states alone
    // stays with the type itself.
    if (super != nullptr && (mask & xTimerMask) != 0) merge(held, searchTree(text, super, mask, filter));
    return held;
}

// Whether a candidate of the listing is shown.
bool listed(const SymbolNode* node, EntityKindMask mask, const SymbolNode* filter) {
    if ((isEnvFilter(filter) || isSignalFilter(filter)) && asksForPaths(mask) && xIsPathKind(node->Kind)) {
        return isEnvPathFor(node, isSignalFilter(filter) ? filter : nullptr);
    }
    if (isEnvFilter(filter) && (mask & xKindBit(xSignalEC)) != 0) return envCanSend(node);
    if (isSignalFilter(filter) && (mask & xProcessMask) != 0) return receives(node, filter);
    // Reached only when no filter rule above applied to the candidate.
    return !isDeadState(node);
}

// The kinds of unit that show in a path qualifier.
bool writesPart(u32 kind, bool innermost) {
    switch (kind) {
        case xPackageEC:
        case xProcedureEC:
        case xOperatorEC:
        case xProcessEC:
        case xProcessTypeEC:
        case xServiceEC:
        case xServiceTypeEC:
        case xSortEC:
        case xSyntypeEC:
        case xSystemTypeEC:
        case xBlockEC:
        case xBlockTypeEC: return true;
        // The system is named only when it is the unit directly around the entity; above a block
        // or process it is left out of the path.
        case xSystemEC: return innermost;
        default: return false;
    }
}

bool isRootNode(const SymbolNode* node) { return node == nullptr || node->Parent == nullptr; }

void appendPathPart(std::string& out, const SymbolNode* unit, bool innermost, i32 blockInstNo) {
    i32 count = 1;
    if (unit->Kind == xBlockEC || unit->Kind == xBlockTypeEC)
        count = static_cast<const BlockNode*>(unit)->InstanceCount;
    // The recursion writes the outer units first. blockInstNo packs the instance numbers of nested
    // block sets, the innermost varying fastest. With an inner set of 3, an outer set of 2 and
    // number 4, the inner part shows 4 % 3 + 1 = 2 and the outer receives 4 / 3 = 1, which shows
    // as 2.
    if (!isRootNode(unit->Parent))
        appendPathPart(out, unit->Parent, false, count > 1 ? blockInstNo / count : blockInstNo);
    if (!writesPart(unit->Kind, innermost)) return;
    out += xEntityKindName(unit->Kind);
    out += ' ';
    out += unit->Name != nullptr ? unit->Name : "";
    if (count > 1) out += ":" + std::to_string(blockInstNo % count + 1);
    if (!innermost) out += '/';
}

const SymbolNode* treeRoot(const SymbolNode* node) {
    while (node->Parent != nullptr) node = node->Parent;
    return node;
}

bool isNamesake(const SymbolNode* candidate, const SymbolNode* node) {
    // The two directions of one channel or route are a single entity to the user, so the twin does
    // not count. The node's own name must not be null; xNameNeedsQualifier checks that before the
    // search starts.
    return candidate != node && candidate != twinOf(node) && candidate->Kind == node->Kind &&
           candidate->Name != nullptr && std::strcmp(candidate->Name, node->Name) == 0;
}

// A number read as "%d" reads it (blanks, a sign, the digits up to the first
// other character), refused when it lies outside the range of an int instead
// of being taken modulo 2^32.
bool scanDecimal(const std::string& text, int* value) {
    const char* const start = text.c_str();
    char* end = nullptr;
    // strtoll sets errno only on failure, so an old value has to be cleared before the ERANGE test
    // can mean anything.
    errno = 0;
    const long long number = std::strtoll(start, &end, 10);
    if (end == start || errno == ERANGE || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max()) {
        return false;
    }
    *value = static_cast<int>(number);
    return true;
}

u32 instanceNumber(const ProcessInstance* instance) {
    const LocalPIdRec* rec = xLocalRec(instance->Self);
    // An instance without a local record is reported as number 0.
    return rec != nullptr ? rec->InstanceNo : 0;
}

// Asks for the instance number of a process with active instances.
ProcessInstance* readInstanceNumber(const ProcessNode* process, bool afterColon) {
    std::string text;
    MonitorTokenCode token = xMonNextToken(text);
    // Pushed text has no next line to ask for, so there the end of line falls through to the error
    // below.
    if (token == xTokEndOfLine && !xReadingPushedText()) {
        if (!xReadingIncludeFile()) {
            xPrintString(afterColon ? "Instance number : " : "More than one active instance\nInstance number : ");
        }
        token = xMonNextToken(text);
    }
    while (token == xTokQuestion) {
        for (const ProcessInstance* i = xFirstLiveInstance(process); i != nullptr; i = i->NextAlive) {
            xPrintf("%d ", static_cast<int>(instanceNumber(i)));
        }
        xPrintString(": ");
        // Whatever followed the question mark is dropped, and the answer is taken from the next
        // line.
        xMonSkipLine();
        token = xMonNextToken(text);
    }
    int number = 0;
    if (token != xTokName || !scanDecimal(text, &number)) {
        xPrintString("Illegal instance number\n");
        return nullptr;
    }
    ProcessInstance* found = nullptr;
    for (ProcessInstance* i = xFirstLiveInstance(process); i != nullptr && found == nullptr; i = i->NextAlive) {
        if (static_cast<int>(instanceNumber(i)) == number) found = i;
    }
    if (found == nullptr) {
        xPrintString("Instance with specified number is not active\n");
        return nullptr;
    }
    if (xRestoringStateFile()) {
        // The PId text of a stopped instance ends in "+".
        token = xMonNextToken(text);
        if (token != xTokPlus) xMonPushBackToken(token, text);
    }
    return found;
}

// A name argument: a quoted name without its quotes, else the characters up to
// the next blank, tab or line end. The read position stays in front of an
// unquoted name.
int readNameArgument(const char* prompt, const char* help, std::string& name) {
    std::string text;
    const MonitorTokenCode token = xMonPromptToken(prompt, help, text);
    // An opening bracket is taken as a refusal to give a name.
    if (token == xTokLBracket) return 0;
    if ((token == xTokQuoted || token == xTokDoubleQuoted) && text.size() >= 2) {
        name = text.substr(1, text.size() - 2);
        return 1;
    }
    xMonPushBackToken(token, text);
    // The name is cut from the raw line because the lexer would split something like
    // "logs/run.txt" into several tokens. This relies on the pushed-back token leaving Cursor at
    // its first character.
    const char* const begin = MonitorIo.Cursor;
    const char* end = begin;
    while (*end != '\0' && *end != ' ' && *end != '\t' && *end != '\n') ++end;
    name.assign(begin, end);
    return name.empty() ? 0 : 1;
}

// A number answer from 1 on (up to largest when it is above 0); 1 when it was
// taken, else the failure is printed.
int takeNumber(MonitorTokenCode token, const std::string& text, int* value, int largest, const char* illegal) {
    int number = 0;
    // Numbers arrive as name tokens, so the digits are checked here. On each failure the caller's
    // value is left untouched.
    if (token != xTokName || !scanDecimal(text, &number)) {
        xPrintString(illegal);
        return 0;
    }
    if (number < 1) {
        xPrintString("Entry number may not be less than 1\n");
        return 0;
    }
    // A largest value of 0 means that there is no upper limit.
    if (largest > 0 && number > largest) {
        xPrintString("Entry number too large\n");
        return 0;
    }
    *value = number;
    return 1;
}

}  // namespace

// ---------------------------------------------------------------------------

SymbolNode* xReadEntityName(const char* prompt, EntityKindMask mask, SymbolNode* scope, int* isDefault,
                            int allowDefault, SymbolNode* filter) {
    int unused = 0;
    if (isDefault == nullptr) isDefault = &unused;
    *isDefault = 0;
    std::string text;
    MonitorTokenCode token = xMonNextToken(text);
    if (token == xTokEndOfLine) {
        // NULL alone does not tell a default from a failure; callers have to look at isDefault.
        // Here the pushed text has run out, so neither a prompt nor a default applies.
        if (xReadingPushedText()) return nullptr;
        if (!xReadingIncludeFile()) xPrintString(prompt);
        token = xMonNextToken(text);
    }
    for (;;) {
        // The token goes back so that the caller still finds the line end or closing brace. The
        // brace counts as a default even where defaults are not allowed, while "-" below is
        // consumed.
        if ((token == xTokEndOfLine && allowDefault) || token == xTokRBrace) {
            *isDefault = 1;
            xMonPushBackToken(token, text);
            return nullptr;
        }
        if (token == xTokMinus) {
            if (allowDefault) {
                *isDefault = 1;
            } else {
                xPrintString("Default name not allowed\n");
            }
            return nullptr;
        }
        // An empty answer where no default is allowed is treated like a question mark: the
        // candidates are listed and the question stays open.
        if (token != xTokQuestion && token != xTokEndOfLine) break;
        xListCandidateNames(mask, scope, filter);
        xPrintString(": ");
        // After an end of line there is no rest to drop, and the next token already comes from a
        // new line.
        if (token != xTokEndOfLine) xMonSkipLine();
        token = xMonNextToken(text);
    }
    return xResolveQualifiedName(token, text, mask, scope, filter);
}

SymbolNode* xResolveQualifiedName(MonitorTokenCode token, std::string& text, EntityKindMask mask, SymbolNode* scope,
                                  SymbolNode* filter) {
    // The null word names the null process only where a process is wanted. Elsewhere it is looked
    // up as an ordinary name.
    if (token == xTokNull) {
        if ((mask & xProcessMask) != 0) return &xNullProcessNode;
        token = xTokName;
    }
    if (token == xTokLQualifier) token = xMonNextToken(text);
    int status = xNameFound;
    const auto isQualifierKeyword = [](MonitorTokenCode t) {
        // The range test needs the tokens from xTokSystem to xTokSubstructure to stay next to each
        // other in the enumeration, with nothing but qualifier keywords between them.
        return (t >= xTokSystem && t <= xTokSubstructure) || t == xTokType;
    };
    if (isQualifierKeyword(token)) {
        // A qualified name is looked up from the root, whatever scope the caller passed. The
        // opening bracket is optional, as a keyword is enough to start a qualifier.
        scope = root();
        while (isQualifierKeyword(token)) {
            u32 kind = xSortEC;
            const MonitorTokenCode keyword = token;
            token = xMonNextToken(text);
            const auto orType = [&](u32 plain, u32 type) {
                // A following "type" word selects the type kind and is consumed, which leaves the
                // unit's name as the current token.
                if (token != xTokType) return plain;
                token = xMonNextToken(text);
                return type;
            };
            switch (keyword) {
                case xTokSystem: kind = orType(xSystemEC, xSystemTypeEC); break;
                case xTokBlock: kind = orType(xBlockEC, xBlockTypeEC); break;
                case xTokProcess: kind = orType(xProcessEC, xProcessTypeEC); break;
                case xTokService: kind = orType(xServiceEC, xServiceTypeEC); break;
                case xTokProcedure: kind = xProcedureEC; break;
                case xTokOperator: kind = xOperatorEC; break;
                case xTokSubstructure: kind = xBlocksubstEC; break;
                case xTokPackage: kind = xPackageEC; break;
                default: kind = xSortEC; break;
            }
            if (text.empty()) {
                xPrintString("No name found\n");
                return nullptr;
            }
            SymbolNode* unit = nullptr;
            // The whole tree below the scope is searched, so units in between may be left out of a
            // qualifier. The caller's filter applies only to the final name, not to the units on
            // the way.
            xFindNameInTree(text.c_str(), scope, xKindBit(kind), &unit, &status, nullptr);
            // The failed status skips the final lookup and leads to the messages at the end, while
            // text still holds the name of the unit that failed.
            if (status != xNameFound) break;
            scope = unit;
            token = xMonNextToken(text);
            if ((kind == xBlockEC || kind == xBlockTypeEC) && token == xTokColon) {
                xMonNextToken(text);  // the instance of a block set plays no part in the lookup
                token = xMonNextToken(text);
            }
            if (token == xTokSlash) token = xMonNextToken(text);
        }
    }
    SymbolNode* node = nullptr;
    if (status == xNameFound) {
        if (token == xTokRQualifier) token = xMonNextToken(text);
        if (token == xTokEnv && (mask & xProcessMask) != 0) return &xEnvProcessNode;
        if (token == xTokPlus && (mask & xKindBit(xOperatorEC)) != 0) {
            // The plus sign is a token of its own, so its text is set here to be compared with the
            // operator's name.
            text = "+";
        } else if (token != xTokName) {
            xPrintString("No name found\n");
            return nullptr;
        }
        xFindNameInTree(text.c_str(), scope, mask, &node, &status, filter);
        // Operators stand beside their sort, not below it, so a search inside the sort misses
        // them. The siblings after the sort are tried up to the next sort, and only a full match
        // counts: in the order A, f, B, g, the qualifier A reaches f but not g.
        if (status != xNameFound && (mask & xKindBit(xOperatorEC)) != 0 && scope->Kind == xSortEC) {
            for (SymbolNode* s = scope->NextSibling; s != nullptr && s->Kind != xSortEC; s = s->NextSibling) {
                if (s->Kind == xOperatorEC && xMatchName(text.c_str(), s->Name) == 2) {
                    node = s;
                    status = xNameFound;
                    break;
                }
            }
        }
    }
    if (status == xNameAmbiguous) {
        xPrintf("Name was ambiguous: %s\n", text.c_str());
        return nullptr;
    }
    if (status == xNameNotFound) {
        xPrintf("Name was not found: %s\n", text.c_str());
        return nullptr;
    }
    return node;
}

// On an ambiguous result node still holds one of the candidates, so callers must test status
// before using it.
void xFindNameInTree(const char* text, SymbolNode* scope, EntityKindMask mask, SymbolNode** node, int* status,
                     SymbolNode* filter) {
    const Found found = searchTree(text, scope, mask, filter);
    *node = found.Status == xNameNotFound ? nullptr : found.Node;
    *status = found.Status;
}

void xFindChildByName(const char* text, SymbolNode* node, EntityKindMask mask, SymbolNode** result, int* status,
                      SymbolNode* filter) {
    *status = xNameNotFound;
    *result = nullptr;
    for (SymbolNode* child = node->FirstChild; child != nullptr; child = child->NextSibling) {
        // The pair is looked up before the match and its second node skipped afterwards, so one
        // channel with two directions cannot make its own name ambiguous.
        SymbolNode* const second = pairedSecond(child);
        if (hasKind(mask, child->Kind) && child->Name != nullptr && !isDeadState(child) &&
            xNodeAcceptedByFilter(child, mask, filter)) {
            const int match = xMatchName(text, child->Name);
            // A full match ends the search at once and overrides abbreviations seen earlier, even
            // when these were already ambiguous.
            if (match == 2) {
                *result = child;
                *status = xNameFound;
                return;
            }
            if (match == 1) {
                if (*status == xNameNotFound) {
                    *result = child;
                    *status = xNameFound;
                } else {
                    *status = xNameAmbiguous;
                }
            }
        }
        if (second != nullptr) child = second;
    }
}

int xNodeAcceptedByFilter(SymbolNode* node, EntityKindMask mask, SymbolNode* filter) {
    if (filter == nullptr) return 1;
    // The filter only judges the combinations tested here; a node of another kind is accepted, and
    // so is a path when the mask does not ask for paths.
    if (asksForPaths(mask) && xIsPathKind(node->Kind)) {
        if (isEnvFilter(filter)) return isEnvPathFor(node, nullptr) ? 1 : 0;
        if (isSignalFilter(filter)) return isEnvPathFor(node, filter) ? 1 : 0;
    }
    if (isEnvFilter(filter) && node->Kind == xSignalEC) return envCanSend(node) ? 1 : 0;
    if (isSignalFilter(filter) && node->Kind == xProcessEC) return receives(node, filter) ? 1 : 0;
    return 1;
}

void xListCandidateNames(EntityKindMask mask, SymbolNode* scope, SymbolNode* filter) {
    scope = searchScope(scope, mask);
    for (SymbolNode* child = scope->FirstChild; child != nullptr; child = child->NextSibling) {
        SymbolNode* const second = pairedSecond(child);
        if (hasKind(mask, child->Kind) && child->Name != nullptr && listed(child, mask, filter)) {
            xPrintf("%s ", xQualifiedName(child));
        }
        if (second != nullptr) child = second;
    }
    if (filter != nullptr && (mask & xStateMask) != 0) return;
    // The mask must be exactly these two kinds for sorts to be passed over. With any further kind
    // in it, the listing goes into the sorts too.
    const bool variablesOnly = mask == (xKindBit(xFormalParEC) | xKindBit(xVariableEC));
    for (SymbolNode* child = scope->FirstChild; child != nullptr; child = child->NextSibling) {
        SymbolNode* const second = pairedSecond(child);
        if (!(variablesOnly && isSortKind(child->Kind))) xListCandidateNames(mask, child, filter);
        // Only the subtree of the first node of a pair is listed, so its contents do not appear
        // twice.
        if (second != nullptr) child = second;
    }
    SymbolNode* const super = typeSuperType(scope);
    // A type also shows the parameters, variables and timers of the types it inherits from. The
    // recursion climbs one type at a time until there is no further super type.
    const EntityKindMask inherited = xKindBit(xFormalParEC) | xKindBit(xVariableEC) | xTimerMask;
    if (super != nullptr && (mask & inherited) != 0) xListCandidateNames(mask, super, filter);
}

ProcessInstance* xReadPId(const char* prompt, ProcessNode** processNode, SymbolNode* filter) {
    *processNode = nullptr;
    int isDefault = 0;
    SymbolNode* const node = xReadEntityName(prompt, xProcessMask, root(), &isDefault, 0, filter);
    if (node == nullptr) return nullptr;
    // From here on processNode is set even when the result is NULL. That is how a caller tells the
    // null process, or a process without instances, from a name that was not accepted.
    ProcessNode* const process = static_cast<ProcessNode*>(node);
    *processNode = process;
    if (process == &xNullProcessNode) return nullptr;
    ProcessInstance* const first = xFirstLiveInstance(process);
    if (first == nullptr) {
        xPrintString("No active instance\n");
        return nullptr;
    }
    std::string text;
    const MonitorTokenCode token = xMonNextToken(text);
    // "P:2" picks an instance directly. Without the colon the token belongs to the next argument
    // and is put back, and a sole live instance is taken without asking.
    const bool colon = token == xTokColon;
    if (!colon) {
        xMonPushBackToken(token, text);
        if (first->NextAlive == nullptr) return first;
    }
    return readInstanceNumber(process, colon);
}

ServiceInstance* xReadServiceOfInstance(const char* prompt, ServiceNode** serviceNode, ProcessInstance* instance,
                                        int* isDefault) {
    *serviceNode = nullptr;
    SymbolNode* const node = xReadEntityName(prompt, xServiceMask, instance->Node, isDefault, 1, nullptr);
    if (node == nullptr) return nullptr;
    *serviceNode = static_cast<ServiceNode*>(node);
    // A NULL result with serviceNode set means that the service was named but this instance has
    // none running for it.
    for (ServiceInstance* service = instance->Services; service != nullptr; service = service->Next) {
        if (service->ServiceNode == *serviceNode) return service;
    }
    return nullptr;
}

const char* xQualifiedName(const SymbolNode* node) {
    if (node == nullptr) return "";
    const char* const name = node->Name != nullptr ? node->Name : "";
    switch (node->Kind) {
        // These kinds are shown by their bare name, even when other nodes share it.
        case xStateEC:
        case xTimerEC:
        case xVariableEC:
        case xFormalParEC:
        case xLiteralEC: return name;
        default: break;
    }
    if (!xNameNeedsQualifier(node)) return name;
    // The buffer is reused by the next call that needs a qualifier, so a caller must use or copy
    // the text before asking for another name.
    static std::string text;
    text = xPathQualifierText(node, 0) + " " + name;
    return text.c_str();
}

std::string xPathQualifierText(const SymbolNode* node, i32 blockInstNo) {
    // A node at the top of the tree has no unit around it and gets an empty text, without
    // brackets.
    if (isRootNode(node) || isRootNode(node->Parent)) return {};
    const SymbolNode* unit = node->Parent;
    if (node->Kind == xOperatorEC) {
        for (const SymbolNode* sibling = node->Parent->FirstChild; sibling != nullptr && sibling != node;
             sibling = sibling->NextSibling) {
            // The last sort before the operator is the one it belongs to. With the siblings A, f,
            // B, g, the path of g ends in B.
            if (isSortKind(sibling->Kind)) unit = sibling;
        }
    }
    std::string out = "<<";
    appendPathPart(out, unit, true, blockInstNo);
    out += ">>";
    return out;
}

void xPathQualifier(TextBuffer buffer, const SymbolNode* node, i32 blockInstNo) {
    const std::string qualifier = xPathQualifierText(node, blockInstNo);
    if (!qualifier.empty()) xAppendText(buffer, qualifier.c_str(), static_cast<u32>(qualifier.size()));
}

namespace {

// Whether another node of the node's tree has its kind and name. The symbol
// table only changes when the kernel registers a node, so the answers for its
// nodes are kept until the next registration: a trace names the same signals
// over and over.
bool hasNamesake(const SymbolNode* node) {
    const SymbolNode* const root = treeRoot(node);
    // The version number tracks only the kernel's own table, so answers for nodes in other trees
    // are worked out afresh each time.
    if (root != &xSymbolTableRoot) return xFindSameName(node, root) != 0;
    static std::unordered_map<const SymbolNode*, bool> known;
    static u32 knownVersion = 0;
    if (knownVersion != xSymbolTableVersion()) {
        known.clear();
        knownVersion = xSymbolTableVersion();
    }
    // The entry is added with a placeholder and filled in only when it is new, so the tree is
    // searched once per node and version.
    const auto [entry, added] = known.try_emplace(node, false);
    if (added) entry->second = xFindSameName(node, root) != 0;
    return entry->second;
}

}  // namespace

int xNameNeedsQualifier(const SymbolNode* node) {
    // A process with this tag gets its path even when its name is unique.
    if (node->Kind == xProcessEC && static_cast<const ProcessNode*>(node)->BlockInstanceSetTag != 0) return 1;
    if (node->Name == nullptr) return 0;
    return hasNamesake(node) ? 1 : 0;
}

int xFindSameName(const SymbolNode* node, const SymbolNode* subtree) {
    for (const SymbolNode* child = subtree->FirstChild; child != nullptr; child = child->NextSibling) {
        // Skipping matters for gates above all: twinOf returns NULL for them, so the first gate of
        // a pair would otherwise find the second as a namesake.
        const SymbolNode* const second = pairedSecond(child);
        if (isNamesake(child, node) || xFindSameName(node, child)) return 1;
        if (second != nullptr) child = second;
    }
    return 0;
}

i32 xProcedureActivation(const ProcedureInstance* frame) {
    i32 activation = 1;
    // Counts the frames of the same procedure from this one outwards. When a procedure has called
    // itself twice, the innermost frame gets 3 and the outermost 1.
    for (const ProcedureInstance* caller = frame->Caller; caller != nullptr; caller = caller->Caller) {
        if (caller->Node == frame->Node) ++activation;
    }
    return activation;
}

const char* xProcedureFrameName(const ProcedureInstance* frame) {
    static std::string text;
    text = xQualifiedName(frame->Node);
    text += ":" + std::to_string(xProcedureActivation(frame));
    return text.c_str();
}

int xReadFileName(const char* help, std::string& name) { return readNameArgument("File name : ", help, name); }

int xOpenFileWithPrompt(std::FILE** file, int forReading, std::string& name, const char* extension) {
    const std::string help =
        (forReading ? std::string(" Name of existing file (*.") : std::string(" Legal filename (*.")) + extension +
        ") : ";
    if (!xReadFileName(help.c_str(), name)) return 0;
    if (forReading) {
        *file = xOpenCommandFile(name, false);
        return *file != nullptr ? 1 : 0;
    }
    // This name stands for standard output and creates no file. xCloseMonitorFile knows the stream
    // and only flushes it.
    if (name == "stdout") {
        *file = stdout;
        return 1;
    }
    // The test has to come before fopen, because mode "w" empties the file as soon as it is
    // opened.
    if (xRefuseWritingReadFile(name)) return 0;
    std::FILE* const opened = std::fopen(name.c_str(), "w");
    if (opened == nullptr) {
        xPrintf("File %s could not be created\n", name.c_str());
        return 0;
    }
    *file = opened;
    return 1;
}

int xCloseMonitorFile(std::FILE* file) {
    if (file == nullptr) return 0;
    // Standard output stays open for the monitor's further printing. The result is 1 when the
    // flush or the close fails, so lost output can be reported.
    if (file == stdout) return std::fflush(stdout) == 0 ? 0 : 1;
    return std::fclose(file) == 0 ? 0 : 1;
}

int xReadPositiveInt(const char* prompt, int* value, int* isDefault) {
    *isDefault = 0;
    std::string text;
    MonitorTokenCode token = xMonNextToken(text);
    if (token == xTokEndOfLine && !xReadingPushedText()) {
        if (!xReadingIncludeFile()) xPrintString(prompt);
        token = xMonNextToken(text);
    }
    while (token == xTokQuestion) {
        xPrintString("integer > 0 : ");
        xMonSkipLine();
        token = xMonNextToken(text);
    }
    // A default counts as success but leaves value unset, so the caller has to test isDefault
    // before using it.
    if (token == xTokEndOfLine || token == xTokMinus) {
        // An empty answer leaves its line end for the next reader, as the name
        // prompts do, so that a following prompt still appears.
        if (token == xTokEndOfLine) xMonPushBackToken(token, text);
        *isDefault = 1;
        return 1;
    }
    return takeNumber(token, text, value, 0, "Illegal input for instance number\n");
}

int xReadIntInRange(const char* prompt, int* value, int largest) {
    std::string text;
    // With a single choice an empty rest of line takes entry 1 without a prompt. Anything else is
    // put back and checked like an ordinary answer.
    if (largest == 1) {
        const MonitorTokenCode token = xMonNextToken(text);
        if (token == xTokEndOfLine) {
            *value = 1;
            return 1;
        }
        xMonPushBackToken(token, text);
    }
    const std::string help = "integer in range 1 to " + std::to_string(largest) + " : ";
    const MonitorTokenCode token = xMonPromptToken(prompt, help.c_str(), text);
    return takeNumber(token, text, value, largest, "Illegal input for entry number\n");
}

int xEnterValue(void* value, const TypeInfo* type) {
    const char* const name = type->Name != nullptr ? type->Name : "";
    for (;;) {
        if (xReadingIncludeFile()) {
            xPrintf("Enter value (%s) :", name);
            xPrintString(" ");
        } else {
            xPrintf("Enter value (%s) : ", name);
        }
        std::string text;
        const MonitorTokenCode first = xMonNextToken(text);
        // An empty answer ends the dialogue without a value and without an error message.
        if (first == xTokEndOfLine || first == xTokEndOfInput) return 0;
        xMonPushBackToken(first, text);
        const int read = xReadValueEntry(value, type);
        // The rest of the line is dropped after success and failure alike, so a second attempt
        // starts on fresh input. In a command file that means the following line is taken as the
        // new answer.
        if (!xCommandLineUsedUp()) xMonSkipLine();
        if (read) return 1;
        // A failed entry that began with an opening bracket ends the dialogue instead of asking
        // again.
        if (first == xTokLBracket) return 0;
        xPrintString("Error in value\n");
    }
}

void xPrintValueLine(const char* prefix, void* value, const TypeInfo* type) {
    TextBuffer line = xNewTextBuffer(100);
    if (line == nullptr) return;
    xAppendText(line, prefix, 0);
    xWriteValueText(line, value, type);
    xAppendText(line, "\n", 1);
    // The text is printed as a zero-terminated string, so it must be terminated before xTextOf is
    // used, and printed before the buffer is freed.
    xTerminateText(line);
    xPrintString(xTextOf(line));
    xFreeTextBuffer(&line);
}
