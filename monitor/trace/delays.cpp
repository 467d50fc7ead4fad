// Performance-simulation delays: the delay table, the symbol delays, adding them
// to Now as statements run, and the delay commands.
#include "monitor/trace/delays.h"

#include <charconv>

#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "monitor/scope/running_unit.h"
#include "monitor/trace/kmt_refs.h"
#include "monitor/trace/trace_levels.h"
#include "runtime/input/lexer.h"
#include "runtime/kernel/kernel.h"
#include "runtime/kernel/sdl_time.h"
#include "runtime/values/value_writer.h"

// Advances the simulated clock as symbols execute and manages the delays that decide by how much.
// A symbol's total delay is the DelayTable entry of its kind plus every entry in AtDelays that
// names this very symbol. xDelaySymbol applies both while the simulation flag is on, and the
// commands below list, define, save and remove them. Saved delays are written as monitor command
// lines, so running the file again restores them.
int PerformanceSimulationOn = 0;

// Indexed by symbol kind, so the order of the values must follow the kind codes; Define-Delay
// reads and saves its values in this same order.
i32 DelayTable[xSymbolKindCount] = {0,  0,  0,  0,  10, 10, 10, 10, 20, 10, 10, 10, 0, 10, 10, 10, 10, 10,
                                    10, 10, 10, 10, 10, 10, 10, 10, 0,  0,  10, 10, 0, 10, 10, 0,  0,  0};

// Several entries may name the same symbol, and their delays add up: 5 and 3 at one symbol give 8.
std::vector<AtDelayRec> AtDelays;

namespace {

void addToNow(i32 seconds) { xQueues.Now = xPlusTime(xQueues.Now, SdlTime{seconds, 0}); }

// Succeeds only when the whole text is one number that fits: "-5" passes, "12x" and an overflowing
// number fail. The target may already be changed on failure, as with "12x", so callers use it only
// after true.
bool parseInteger(const std::string& text, i32* value) {
    const char* const end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, *value);
    return error == std::errc() && at == end && !text.empty();
}

const char* symbolTypeName(const AtDelayRec& delay) {
    i32 kind = xNoSymbol;
    xOwnerSymbolRef(delay.Owner, delay.SymbolNumber, &kind);
    return xSymbolKindName(kind);
}

// A bare symbol id would take the delay after it for part of the reference when
// read back, so the symbol's own full reference is written in its place.
const char* savedReference(const AtDelayRec& delay) {
    const std::string& typed = delay.Reference;
    // A first character that is a digit marks a bare symbol id.
    if (typed.empty() || (typed[0] >= '0' && typed[0] <= '9')) {
        return xOwnerSymbolRef(delay.Owner, delay.SymbolNumber);
    }
    return typed.c_str();
}

}  // namespace

void xDelaySymbol(i32 symbolNo) {
    // While the simulation is off, statements leave Now untouched, whatever delays are defined.
    if (!PerformanceSimulationOn) return;
    ProcessInstance* const first = xFirstReady();
    if (first == nullptr) return;
    const RunningUnit unit = xRunningUnit(first);
    // The value -1 stands for the symbol at which the unit restarts, and must be replaced before
    // the kind is looked up.
    if (symbolNo == -1) symbolNo = *unit.RestartAddress;
    i32 kind = xNoSymbol;
    xUnitSymbolRef(unit, symbolNo, &kind);
    // The kind indexes DelayTable below, so a symbol without a valid kind ends here and gets no
    // delay of either sort.
    if (kind < 0 || kind >= xSymbolKindCount) return;
    for (const AtDelayRec& delay : AtDelays) {
        // Symbol numbers are unique only within a unit, so the owner has to match as well.
        if (delay.SymbolNumber != symbolNo || delay.Owner != unit.Owner) continue;
        if (xTraceOn(xEvOwnData, first)) xPrintf("Executing at %s. Adding %d\n", delay.Reference.c_str(), delay.Delay);
        addToNow(delay.Delay);
    }
    if (xTraceOn(xEvOwnData, first)) {
        xPrintf("Executing a %s symbol. Adding %d\n", xSymbolKindDelayName(kind), DelayTable[kind]);
    }
    // The delay of the kind comes on top of those defined at the symbol: with 5 there and 10 in
    // the table, Now moves on by 15 seconds.
    addToNow(DelayTable[kind]);
}

void xListGraphicalDelays() {
    int number = 0;
    for (const AtDelayRec& delay : AtDelays) {
        xPrintf("\n%d\n", ++number);
        xPrintf("KMT reference : %s\n", delay.Reference.c_str());
        xPrintf("Object        : %s %s\nSymbol type   : %s\n", xEntityKindName(delay.Owner->Kind),
                xQualifiedName(delay.Owner), symbolTypeName(delay));
        xPrintf("Delay value   : %d\n", delay.Delay);
    }
}

// The file stays open, since the caller may have written other lines to it and closes it itself.
void xSaveGraphicalDelays(std::FILE* file) {
    for (const AtDelayRec& delay : AtDelays) {
        std::fprintf(file, "Define-At-Delay %s %d\n", savedReference(delay), delay.Delay);
    }
}

void xCmdListDelay() {
    for (int code = 0; code < xSymbolKindCount; ++code) {
        xPrintf("%s : %d\n", xSymbolKindDelayName(code), DelayTable[code]);
    }
    xListGraphicalDelays();
}

void xCmdDefineDelay(std::string& token) {
    MonitorTokenCode code = xMonNextToken(token);
    if (code == xTokEndOfLine) {
        xPrintString("Delay values : ");
        code = xMonNextToken(token);
    }
    for (int kind = 0; kind < xSymbolKindCount; ++kind) {
        // When the line ends early, the loop prompts for the kind whose turn it is, so values may
        // be spread over several lines. After a question mark the rest of the line is dropped
        // before the new answer is read.
        while (code == xTokQuestion || code == xTokEndOfLine) {
            xPrintf("Delay value for %s : ", xSymbolKindDelayName(kind));
            if (code != xTokEndOfLine) xMonSkipLine();
            code = xMonNextToken(token);
        }
        if (code == xTokLBracket || code == xTokEndOfInput) return;
        i32 value = 0;
        if (code != xTokName || !parseInteger(token, &value)) {
            xPrintString("Illegal value\n");
            return;
        }
        // Each value takes effect as soon as it is read. Entering "5 7 [" changes the first two
        // kinds and leaves the others as they were.
        DelayTable[kind] = value;
        code = xMonNextToken(token);
    }
}

void xCmdSaveDelay(std::string& token) {
    std::FILE* file = nullptr;
    if (!xOpenFileWithPrompt(&file, 0, token, "com")) return;
    std::fprintf(file, "Define-Delay");
    for (const i32 value : DelayTable) std::fprintf(file, " %d", value);
    std::fprintf(file, "\n");
    xSaveGraphicalDelays(file);
    if (xCloseMonitorFile(file) != 0) xPrintString("Error saving delays\n");
    xPrintf("Delays saved on file %s\n", token.c_str());
}

void xCmdDefineAtDelay(std::string& token) {
    AtDelayRec delay{"", nullptr, 0, 0};
    if (!xReadReference(delay.Reference, &delay.Owner, &delay.SymbolNumber)) return;
    const MonitorTokenCode code = xMonPromptToken("Delay value : ", "integer >= 0 : ", token);
    if (code == xTokLBracket) return;
    // Zero is accepted, a negative delay is not. Nothing has been stored before this test, so a
    // refused or abandoned command leaves the list unchanged.
    if (code != xTokName || !parseInteger(token, &delay.Delay) || delay.Delay < 0) {
        xPrintString("Illegal input\n");
        return;
    }
    AtDelays.push_back(delay);
    xPrintf("\nNew delay at : %s\n", delay.Reference.c_str());
    xPrintf("Object       : %s %s\nSymbol type  : %s\n", xEntityKindName(delay.Owner->Kind),
            xQualifiedName(delay.Owner), symbolTypeName(delay));
    xPrintf("Delay value  : %d\n", delay.Delay);
}

void xCmdRemoveDelay(std::string& token) {
    if (AtDelays.empty()) {
        xPrintString("No graphical delays defined\n");
        return;
    }
    SymbolNode* owner = nullptr;
    i32 symbolNo = 0;
    if (!xReadReference(token, &owner, &symbolNo)) return;
    // Entries are matched by owner and symbol number, not by the typed text, so another spelling
    // of the reference works too. All duplicates at the symbol go at once, and the count may be 0.
    const auto removed = std::erase_if(AtDelays, [owner, symbolNo](const AtDelayRec& delay) {
        return delay.Owner == owner && delay.SymbolNumber == symbolNo;
    });
    xPrintf(removed == 1 ? "\n%d delay removed\n" : "\n%d delays removed\n", static_cast<int>(removed));
}
