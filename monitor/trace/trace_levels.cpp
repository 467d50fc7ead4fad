// Trace levels and the trace gate.
#include "monitor/trace/trace_levels.h"

#include "monitor/scope/running_unit.h"

// Decides whether a textual trace event is printed, and hands out the stored trace levels for
// reading and changing. A level may sit on an instance, its process node, an enclosing block or
// the system, with the global defaults as last resort; a negative value means that the search goes
// on outwards. The gate compares the level found this way with the threshold of the event. The
// level names and menu lines come from tables indexed by level, and the pointer accessors give
// direct access to the same fields that the lookups read.
int AllTraceOff = 0;

// Used when no level from the instance out to the system settles the matter.
i32 DefaultTraceLevel = 4;
i32 DefaultGRTraceLevel = 0;
i32 DefaultMscTraceLevel = 1;

// Lowest text level at which each event is printed, indexed by event number, so the order must
// match the event numbering. Events 39 to 42 need 7 to 10 and therefore stay silent at the named
// levels 0 to 6.
const i32 TraceThresholds[xTraceEventCount] = {
    3, 5, 6,  4, 6, 4, 3, 3, 6, 3,  // 0 to 9
    6, 3, 5,  6, 5, 3, 5, 6, 2, 5,  // 10 to 19
    6, 3, 5,  6, 3, 5, 6, 5, 6, 2,  // 20 to 29
    6, 3, 1,  1, 2, 3, 4, 5, 6, 7,  // 30 to 39
    8, 9, 10,                       // 40 to 42
};

namespace {

struct LevelText {
    const char* Name;
    const char* MenuLine;
};

// The index is the level itself. The number of rows must stay in step with xTraceLevelHighest,
// which is the only bound checked before indexing; the same holds for the two tables below.
constexpr LevelText kTextLevels[] = {
    {" = No trace", "0 /* No trace */\n"},
    {" = Signals to and from environment", "1 /* Signals to and from environment */\n"},
    {" = Transition start and timer outputs", "2 /* Transition start and timer outputs */\n"},
    {" = Important SDL actions", "3 /* Important SDL actions */\n"},
    {" = All SDL actions", "4 /* All SDL actions */\n"},
    {" = All SDL actions + Result", "5 /* All SDL actions + Result */\n"},
    {" = All SDL actions + Result + Parameters", "6 /* All SDL actions + Result + Parameters */\n"},
};

constexpr LevelText kGRLevels[] = {
    {" = GR trace off", "0 /* GR trace off */\n"},
    {" = Show next symbol when entering monitor", "1 /* Show next symbol when entering monitor */\n"},
    {" = Show all symbols", "2 /* Show all symbols */\n"},
};

constexpr LevelText kMscLevels[] = {
    {" = No MSC trace", "0 /* No MSC trace */\n"},
    {" = Conditional MSC trace", "1 /* Conditional MSC trace */\n"},
    {" = Unconditional MSC trace", "2 /* Unconditional MSC trace */\n"},
    {" = Block trace", "3 /* Block trace */\n"},
};

const LevelText* levelText(TraceKind kind, i32 level) {
    // Rejects negative levels too, so the "not set" value -1 yields no text instead of an index
    // before the table.
    if (level < 0 || level > xTraceLevelHighest(kind)) return nullptr;
    switch (kind) {
        case TraceKind::Text: return &kTextLevels[level];
        case TraceKind::GR: return &kGRLevels[level];
        case TraceKind::Msc: return &kMscLevels[level];
    }
    return nullptr;
}

// Zero and negative both count as untraced here, unlike in the level lookup, where 0 is a setting
// that ends the search.
bool aboveZero(i32 text, i32 gr) { return text > 0 || gr > 0; }

bool instanceTraced(const ProcessInstance* instance) { return aboveZero(instance->TraceLevel, instance->GRTraceLevel); }

// A system, block or process node, or a live instance of a process node, that
// stores a textual or GR level above 0.
bool nodeTraced(SymbolNode* node) {
    switch (node->Kind) {
        case xSystemEC: {
            const auto* system = static_cast<SystemNode*>(node);
            return aboveZero(system->TraceLevel, system->GRTraceLevel);
        }
        case xBlockEC: {
            const auto* block = static_cast<BlockNode*>(node);
            return aboveZero(block->TraceLevel, block->GRTraceLevel);
        }
        case xProcessEC: {
            const auto* process = static_cast<ProcessNode*>(node);
            if (aboveZero(process->TraceLevel, process->GRTraceLevel)) return true;
            // ActiveListHead points to the list head, so both it and the head it refers to may be
            // null.
            if (process->ActiveListHead == nullptr) return false;
            for (const ProcessInstance* i = *process->ActiveListHead; i != nullptr; i = i->NextAlive) {
                if (instanceTraced(i)) return true;
            }
            return false;
        }
        default: return false;
    }
}

}  // namespace

namespace {

// The level of the kind a system or block node stores.
template <typename Node>
i32 storedLevel(const SymbolNode* node, TraceKind kind) {
    // The cast is unchecked: the caller must have matched Kind to Node first.
    const Node* const n = static_cast<const Node*>(node);
    switch (kind) {
        case TraceKind::Text: return n->TraceLevel;
        case TraceKind::GR: return n->GRTraceLevel;
        case TraceKind::Msc: return n->MscTraceLevel;
    }
    return -1;
}

}  // namespace

i32 xEnclosingTraceLevel(const ProcessNode* process, TraceKind kind) {
    // Starts at the parent, since the process's own level is the caller's concern, and stops
    // before the symbol table root, which stores no level considered here.
    for (const SymbolNode* node = process->Parent; node != nullptr && node != &xSymbolTableRoot; node = node->Parent) {
        if (node->Kind == xBlockEC) {
            const i32 level = storedLevel<BlockNode>(node, kind);
            // A block with a negative level is passed over. Level 0 is returned and so hides
            // whatever an outer block or the system stores.
            if (level >= 0) return level;
        } else if (node->Kind == xSystemEC) {
            const i32 level = storedLevel<SystemNode>(node, kind);
            // The system ends the walk in either case. A GR level of 0 there is reported as -1, so
            // it counts as not set, whereas a GR level of 0 on a block is returned as 0.
            return kind == TraceKind::GR && level < 1 ? -1 : level;
        }
    }
    return -1;
}

// Searches from the inside out and takes the first level that is not negative. With -1 on the
// instance and its process and 3 on the enclosing block, the result is 3, whatever the default.
i32 xTextTraceLevel(ProcessInstance* instance) {
    if (instance == nullptr) {
        // Without an instance, the one from xFirstReady supplies the level; the default applies
        // directly only if there is none either.
        instance = xFirstReady();
        if (instance == nullptr) return DefaultTraceLevel;
    }
    if (instance->TraceLevel >= 0) return instance->TraceLevel;
    const ProcessNode* process = instance->Node;
    if (process->TraceLevel >= 0) return process->TraceLevel;
    const i32 level = xEnclosingTraceLevel(process, TraceKind::Text);
    return level >= 0 ? level : DefaultTraceLevel;
}

int xTraceGate(int event, ProcessInstance* instance) {
    // A count above 0 silences every event before any level is looked up.
    if (TraceSuppress > 0) return 0;
    if (event < 0 || event >= xTraceEventCount) return 0;
    // At level 4, event 0 (threshold 3) passes and event 1 (threshold 5) does not.
    return TraceThresholds[event] <= xTextTraceLevel(instance) ? 1 : 0;
}

// Returns a flag, not a level: 0 if something below the node is traced, 1 if nothing is. The
// node's own level is not examined, except that the defaults stand in for the root's. MSC levels
// play no part.
int xEffectiveTraceLevel(SymbolNode* node) {
    if (node == &xSymbolTableRoot && aboveZero(DefaultTraceLevel, DefaultGRTraceLevel)) return 0;
    // Tests all direct children before descending, so a nearby hit avoids the recursion.
    for (SymbolNode* child = node->FirstChild; child != nullptr; child = child->NextSibling) {
        if (nodeTraced(child)) return 0;
    }
    for (SymbolNode* child = node->FirstChild; child != nullptr; child = child->NextSibling) {
        if (xEffectiveTraceLevel(child) == 0) return 0;
    }
    return 1;
}

i32 xTraceLevelHighest(TraceKind kind) {
    switch (kind) {
        case TraceKind::Text: return 6;
        case TraceKind::GR: return 2;
        case TraceKind::Msc: return 3;
    }
    return 0;
}

const char* xTraceLevelName(TraceKind kind, i32 level) {
    const LevelText* text = levelText(kind, level);
    return text != nullptr ? text->Name : "";
}

const char* xTraceLevelMenuLine(TraceKind kind, i32 level) {
    const LevelText* text = levelText(kind, level);
    return text != nullptr ? text->MenuLine : "";
}

// The pointer leads into the node itself, so a write takes effect at the next lookup, without a
// range check. Node kinds that store no levels give nullptr, which callers must test for.
i32* xNodeTraceLevel(SymbolNode* node, TraceKind kind) {
    switch (node->Kind) {
        case xSystemEC: {
            auto* system = static_cast<SystemNode*>(node);
            return kind == TraceKind::Text ? &system->TraceLevel
                   : kind == TraceKind::GR ? &system->GRTraceLevel
                                           : &system->MscTraceLevel;
        }
        case xBlockEC: {
            auto* block = static_cast<BlockNode*>(node);
            return kind == TraceKind::Text ? &block->TraceLevel
                   : kind == TraceKind::GR ? &block->GRTraceLevel
                                           : &block->MscTraceLevel;
        }
        case xProcessEC: {
            auto* process = static_cast<ProcessNode*>(node);
            return kind == TraceKind::Text ? &process->TraceLevel
                   : kind == TraceKind::GR ? &process->GRTraceLevel
                                           : &process->MscTraceLevel;
        }
        default: return nullptr;
    }
}

// Writing -1 through the text pointer makes the instance follow its process again.
i32* xInstanceTraceLevel(ProcessInstance* instance, TraceKind kind) {
    return kind == TraceKind::Text ? &instance->TraceLevel
           : kind == TraceKind::GR ? &instance->GRTraceLevel
                                   : &instance->MscTraceLevel;
}

i32* xDefaultTraceLevel(TraceKind kind) {
    return kind == TraceKind::Text ? &DefaultTraceLevel
           : kind == TraceKind::GR ? &DefaultGRTraceLevel
                                   : &DefaultMscTraceLevel;
}
