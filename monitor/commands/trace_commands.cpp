// The commands that set, reset and list the trace levels, and the prompt for
// the MSC symbol level.
#include "monitor/commands/trace_commands.h"

#include <charconv>
#include <string>

#include "monitor/input/answers.h"
#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "monitor/input/unit_reader.h"
#include "monitor/interpreter/command_codes.h"
#include "monitor/scope/pid_text.h"
#include "monitor/scope/scope.h"
#include "monitor/trace/msc_trace.h"
#include "monitor/trace/trace_levels.h"
#include "runtime/input/lexer.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/value_writer.h"

namespace {

// What a command code stands for: the kind of trace it works on, and whether it sets a level or
// resets it.
struct TraceCommand {
    TraceKind Kind;
    bool Set;
};

TraceCommand commandOf(int code) {
    switch (code) {
        case CmdResetTrace: return {TraceKind::Text, false};
        case CmdSetGRTrace: return {TraceKind::GR, true};
        case CmdResetGRTrace: return {TraceKind::GR, false};
        case CmdSetMSCTrace: return {TraceKind::Msc, true};
        case CmdResetMSCTrace: return {TraceKind::Msc, false};
        // Setting the text trace has no case of its own, so any code not listed above ends here
        // too.
        default: return {TraceKind::Text, true};
    }
}

bool storesLevels(const SymbolNode* node) {
    // The node kinds that have a trace level of their own. Callers test this before they follow
    // the pointer from xNodeTraceLevel.
    return node->Kind == xSystemEC || node->Kind == xBlockEC || node->Kind == xProcessEC;
}

// The menu of a kind's levels and ": ". Block trace is offered only where it
// may be stored: the default, a system or a block.
std::string levelMenu(TraceKind kind, bool blockLevelAllowed) {
    std::string menu;
    for (i32 level = 0; level <= xTraceLevelHighest(kind); ++level) {
        // Leaving out a line does not renumber the others, since each is made from its level.
        if (kind == TraceKind::Msc && level == 3 && !blockLevelAllowed) continue;
        menu += xTraceLevelMenuLine(kind, level);
    }
    return menu + ": ";
}

// Reads a level from a name that begins with a decimal integer; a prompt and the
// level menu help when it is not on the line.
bool readLevel(const char* prompt, const std::string& menu, i32* value) {
    std::string text;
    const MonitorTokenCode token = xMonPromptToken(prompt, menu.c_str(), text);
    // The level is the integer at the start of the name, so the rest of the name does not matter
    // to the result.
    if (token != xTokName || !xLeadingInteger(text, value)) {
        xPrintString("Illegal value\n");
        return false;
    }
    return true;
}

// The MSC level 3 (block trace) is refused for processes and instances.
bool blockLevelRefused(TraceKind kind, i32 value, const SymbolNode* unit, const ProcessInstance* instance) {
    // The menu merely hides level 3, and it can still be typed, so the value needs this test as
    // well.
    if (kind != TraceKind::Msc || value != 3) return false;
    // The instance goes first, because when there is one the level is stored with it and not with
    // the unit.
    if (instance != nullptr) {
        xPrintString("MSC trace on block level cannot be assigned to a PId\n");
        return true;
    }
    if (unit->Kind == xProcessEC) {
        xPrintString("MSC trace on block level cannot be assigned to a Process\n");
        return true;
    }
    return false;
}

void report(const SymbolNode* unit, ProcessInstance* instance, bool set, i32 value) {
    if (instance != nullptr) {
        if (set) {
            xPrintf("Trace for PId %s set to %d\n", xPIdToText(&instance->Self), value);
        } else {
            xPrintf("Trace reset for PId %s\n", xPIdToText(&instance->Self));
        }
    } else if (unit == &xSymbolTableRoot) {
        // The default has no reset message: resetting it stores 0, which is reported as a level
        // set.
        xPrintf("Default trace set to %d\n", value);
    } else if (set) {
        xPrintf("Trace for %s %s set to %d\n", xEntityKindName(unit->Kind), xQualifiedName(unit), value);
    } else {
        xPrintf("Trace reset for %s %s\n", xEntityKindName(unit->Kind), xQualifiedName(unit));
    }
}

// The line formats of one listing: default, system, block, process and instance.
struct ListFormats {
    const char* Default;
    const char* System;
    const char* Block;
    const char* Process;
    const char* Instance;
};

constexpr ListFormats kTextFormats = {"Default     : %d%s\n", "System  %s  : %d%s\n", "Block   %s  : %d%s\n",
                                      "Process %s  : %d%s\n", "PId     %s  : %d%s\n"};
constexpr ListFormats kGRFormats = {"Default    %d%s\n", "System  %s %d%s\n", "Block   %s %d%s\n", "Process %s %d%s\n",
                                    "PId     %s %d%s\n"};
constexpr ListFormats kMscFormats = {"Default        %d%s\n", "System  %-10s %d%s\n", "Block   %-10s %d%s\n",
                                     "Process %-10s %d%s\n", "PId     %-10s %d%s\n"};

void printLevel(const char* format, const char* name, TraceKind kind, i32 level) {
    xPrintf(format, name, level, xTraceLevelName(kind, level));
}

void listChildren(SymbolNode* node, TraceKind kind, const ListFormats& formats) {
    // Two passes: all children of the node are listed before any of them is entered. With blocks
    // B1 and B2, both block lines come before the processes of B1.
    for (SymbolNode* child = node->FirstChild; child != nullptr; child = child->NextSibling) {
        if (!storesLevels(child)) continue;
        const i32 level = *xNodeTraceLevel(child, kind);
        const char* const format = child->Kind == xSystemEC  ? formats.System
                                   : child->Kind == xBlockEC ? formats.Block
                                                             : formats.Process;
        // A negative level means that the unit has none of its own, so it gets no line; 0 is a
        // real level and is shown.
        if (level >= 0) printLevel(format, xQualifiedName(child), kind, level);
        if (child->Kind != xProcessEC) continue;
        auto* const process = static_cast<ProcessNode*>(child);
        // Instances come directly below their process, even when the process itself has no line.
        for (ProcessInstance* i = xFirstLiveInstance(process); i != nullptr; i = i->NextAlive) {
            const i32 instanceLevel = *xInstanceTraceLevel(i, kind);
            if (instanceLevel >= 0) printLevel(formats.Instance, xPIdToText(&i->Self), kind, instanceLevel);
        }
    }
    // Enters every child, including those skipped above, since units with levels may lie below
    // them.
    for (SymbolNode* child = node->FirstChild; child != nullptr; child = child->NextSibling) {
        listChildren(child, kind, formats);
    }
}

void listLevels(SymbolNode* node, TraceKind kind, const ListFormats& formats) {
    // The default belongs to the root, so it is listed only when the listing covers the whole
    // system.
    if (node == &xSymbolTableRoot) {
        const i32 level = *xDefaultTraceLevel(kind);
        xPrintf(formats.Default, level, xTraceLevelName(kind, level));
    }
    listChildren(node, kind, formats);
}

}  // namespace

void xCmdSetTrace(int code) {
    const TraceCommand command = commandOf(code);
    SymbolNode* unit = nullptr;
    ProcessInstance* instance = nullptr;
    // Nothing has been stored up to the final assignment, so each early return leaves the levels
    // unchanged.
    if (!xReadUnitForLog(0, &unit, &instance)) return;
    // The root stands for the default level. It has the kind of a system, so it has to be
    // recognised by its address.
    const bool isDefault = instance == nullptr && unit == &xSymbolTableRoot;
    if (!isDefault && instance == nullptr && !storesLevels(unit)) {
        xPrintf("Trace cannot be assigned to %s\n", xEntityKindName(unit->Kind));
        return;
    }
    // The value for a reset: -1 takes away a unit's or instance's own level, while the default
    // always holds a real level and goes back to 0.
    i32 value = isDefault ? 0 : -1;
    if (command.Set) {
        // Units that cannot store a level were refused above, so this leaves the default, systems
        // and blocks.
        const bool blockLevelAllowed = isDefault || (instance == nullptr && unit->Kind != xProcessEC);
        if (!readLevel("Trace value : ", levelMenu(command.Kind, blockLevelAllowed), &value)) return;
        if (blockLevelRefused(command.Kind, value, unit, instance)) return;
    }
    // An instance wins over its unit, so setting the trace of one instance does not touch the
    // level of its process.
    i32* const level = instance != nullptr ? xInstanceTraceLevel(instance, command.Kind)
                       : isDefault         ? xDefaultTraceLevel(command.Kind)
                                           : xNodeTraceLevel(unit, command.Kind);
    *level = value;
    // A reset of the default is reported as a set, with the 0 that was stored.
    report(unit, instance, command.Set || isDefault, value);
    // Worked out after the new level is stored, so that the change is taken into account.
    AllTraceOff = xEffectiveTraceLevel(&xSymbolTableRoot);
}

void xCmdSetMscTrace(int code) {
    // The levels are locked while a log is active, for set and reset alike, since both codes come
    // through here.
    if (MscLog.Active) {
        xPrintString("Cannot change MSC trace when MSC-Log started\n");
        return;
    }
    xCmdSetTrace(code);
}

// The three listings differ just in the kind of level and the line formats; the walk from the
// given node is shared.
void xCmdListTraceValues(SymbolNode* node) { listLevels(node, TraceKind::Text, kTextFormats); }

void xCmdListGRTraceValues(SymbolNode* node) { listLevels(node, TraceKind::GR, kGRFormats); }

void xCmdListMscLevels(SymbolNode* node) { listLevels(node, TraceKind::Msc, kMscFormats); }
