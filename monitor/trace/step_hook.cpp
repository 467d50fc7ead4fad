// The step hook and the symbol position.
#include "monitor/trace/step_hook.h"

#include <charconv>
#include <cstring>
#include <string>

#include "monitor/input/monitor_io.h"
#include "monitor/interpreter/run_state.h"
#include "monitor/scope/running_unit.h"
#include "monitor/trace/delays.h"
#include "monitor/trace/msc_trace.h"
#include "monitor/trace/step_control.h"
#include "monitor/trace/trace_levels.h"
#include "runtime/input/lexer.h"
#include "runtime/values/value_writer.h"
#include "toolbus/hub.h"

namespace {

const xSymbolPosition kNoSymbol = xFixedSymbol(" ");

// The GR level stored at the process node, else nearest above it.
i32 storedGRLevel(const ProcessNode* process) {
    return process->GRTraceLevel >= 0 ? process->GRTraceLevel : xEnclosingTraceLevel(process, TraceKind::GR);
}

// A level above 2 shows what level 1 shows.
int effectiveGR(i32 level) { return level > 2 ? 1 : level; }

bool showsEverySymbol(ProcessInstance* instance) { return HubLink.Connected != 0 && xGRTraceLevel(instance) == 2; }

void markSuspended(const RunningUnit& unit, i32 symbolNo) {
    *unit.InTransition = 1;
    *unit.RestartAddress = symbolNo;
}

int showInEditor(const char* reference) {
    if (std::strlen(reference) < 2) return 0;
    xHubShowSymbol(reference);
    return 1;
}

void listPaths(int count, const char* const texts[], bool informal) {
    for (int path = 1; path <= count; ++path) {
        if (!informal) {
            xPrintf("%d ", path);
        } else {
            xPrintf(path < count ? "%d /* \"%s\" */ \n" : "%d /* \"%s\" */ ", path, texts[path - 1]);
        }
    }
    xPrintString(": ");
}

// The next token, after the path list for each "?" or empty answer.
MonitorTokenCode readPathToken(std::string& text, int count, const char* const texts[], bool informal) {
    MonitorTokenCode token = xMonNextToken(text);
    while (token == xTokQuestion || token == xTokEndOfLine) {
        listPaths(count, texts, informal);
        if (token != xTokEndOfLine) xMonSkipLine();
        token = xMonNextToken(text);
    }
    return token;
}

// Shows the current symbol in the project tool at GR level 1 or more.
void showDecisionSymbol() {
    if (xGRTraceLevel(nullptr) >= 1) xHubShowSymbol(xCurrentSymbolRef());
}

// The coverage count of a statement: in the counters of its owner's diagram.
void countSymbol(u32* counters, i32 maxSymbolNo, i32 symbolNo) {
    if (counters != nullptr && symbolNo >= 0 && symbolNo <= maxSymbolNo) ++counters[symbolNo];
}

// The step hook's full path, taken while the watch of the run is armed or a
// runtime error waits: delays, the stop test and the project tool's symbol.
[[gnu::noinline]] int watchedStep(ProcessInstance* instance, i32 symbolNo, int isSymbolStart) {
    if (PerformanceSimulationOn) xDelaySymbol(symbolNo);
    const int stop = xMonitorShouldStop(symbolNo, isSymbolStart);
    if (showsEverySymbol(instance)) xHubShowSymbol(xCurrentSymbolRef());
    if (stop == 0) return 0;
    markSuspended(xRunningUnit(instance), symbolNo);
    return 1;
}

// The current symbol in a service, a procedure or a super type's diagram.
[[gnu::noinline]] void setUnitSymbol(ProcessInstance* instance, i32 symbolNo) {
    const SymbolNode* const owner = xRunningUnitOwner(instance);
    CurrentSymbol = {owner, symbolNo, nullptr};
    const UnitTables tables = xUnitTables(owner);
    countSymbol(tables.SymbolCounters, tables.MaxSymbolNo, symbolNo);
}

// The current symbol in the diagram of the running unit, counted.
inline void setSymbol(ProcessInstance* instance, i32 symbolNo) {
    if (!xRunsOwnProcess(instance)) {
        CurrentSymbolNo = symbolNo;
        setUnitSymbol(instance, symbolNo);
        return;
    }
    xSetOwnSymbol(instance, symbolNo);
}

// The step hook for any unit and any watch.
[[gnu::noinline]] int fullStep(ProcessInstance* instance, const char* cFile, i32 cLine, i32 symbolNo,
                               int isSymbolStart) {
    PreviousSymbol = CurrentSymbol;
    setSymbol(instance, symbolNo);
    xSetStatementLine(cFile, cLine);
    if ((ErrorStop | RunWatch.Armed) == 0) return 0;
    return watchedStep(instance, symbolNo, isSymbolStart);
}

}  // namespace

void xInitStepPosition() {
    PreviousSymbol = xFixedSymbol("");
    CurrentSymbol = kNoSymbol;
    StatementLine.CFile = nullptr;
    StatementLine.CLine = 0;
    StatementLine.BetweenTransitions = 1;
}

void xSetCurrentSymbol(ProcessInstance* instance, i32 symbolNo) { setSymbol(instance, symbolNo); }

// The usual statement, as xStep does it inline, only moves the position and
// counts the symbol.
int xStepHook(ProcessInstance* instance, const char* cFile, i32 cLine, i32 symbolNo, int isSymbolStart) {
    if ((ErrorStop | RunWatch.Armed) != 0 || !xRunsOwnProcess(instance)) {
        return fullStep(instance, cFile, cLine, symbolNo, isSymbolStart);
    }
    xKeepOwnStatement(instance, cFile, cLine, symbolNo);
    return 0;
}

void xSymbolAt(i32 symbolNo) {
    PreviousSymbol = CurrentSymbol;
    if (symbolNo < 0) {
        CurrentSymbol = kNoSymbol;
        StatementLine.BetweenTransitions = 1;
        return;
    }
    ProcessInstance* const running = xFirstReady();
    if (running == nullptr) return;
    setSymbol(running, symbolNo);
    // The MSC log is open only while the trace events are observed.
    if (TraceObserved) xMscInput(running);
}

namespace {

// The next symbol of an instance in any unit, or at the start of a transition.
[[gnu::noinline]] void computeUnitNextSymbol(ProcessInstance* first) {
    const RunningUnit unit = xRunningUnit(first);
    if (*unit.RestartAddress != 0) {
        CurrentSymbol = {unit.Owner, *unit.RestartAddress, nullptr};
        return;
    }
    if (*unit.State == 0) {
        CurrentSymbol = {unit.Owner, 0, nullptr};
        return;
    }
    const SignalRec* const signal = first->Signal;
    const StateNode* const state = xUnitStateNode(unit);
    if (signal == nullptr || signal->Node == &xContSignalNode || state == nullptr || state->Restart == nullptr) {
        CurrentSymbol = kNoSymbol;
        return;
    }
    const i32 restart = state->Restart[xListedInputColumn(unit.Declared, signal->Node)];
    CurrentSymbol = restart == 0 ? kNoSymbol : xSymbolPosition{unit.Owner, restart, nullptr};
}

}  // namespace

void xComputeNextSymbol() {
    ProcessInstance* const first = xFirstReady();
    if (first == nullptr) {
        CurrentSymbol = kNoSymbol;
        return;
    }
    if (xRunsOwnProcess(first) && first->RestartAddress != 0) {
        CurrentSymbol = {first->Node, first->RestartAddress, nullptr};
        return;
    }
    computeUnitNextSymbol(first);
}

int xGRTraceLevel(ProcessInstance* instance) {
    if (AllTraceOff) return 0;
    if (instance == nullptr) instance = xFirstReady();
    if (instance != nullptr) {
        if (instance->GRTraceLevel >= 0) return effectiveGR(instance->GRTraceLevel);
        const i32 level = storedGRLevel(instance->Node);
        if (level >= 0) return effectiveGR(level);
    }
    return DefaultGRTraceLevel >= 1 ? effectiveGR(DefaultGRTraceLevel) : 0;
}

void xShowSymbolReference(i32 symbolNo) {
    ProcessInstance* const running = xFirstReady();
    const char* const reference = running != nullptr ? xUnitSymbolRef(xRunningUnit(running), symbolNo) : "";
    if (HubLink.Connected) {
        xHubShowSymbol(reference);
    } else {
        xPrintf("KMT reference: %s\n", reference);
    }
}

int xShowCurrentSymbolInEditor() { return showInEditor(xCurrentSymbolRef()); }

int xShowPreviousSymbolInEditor() { return showInEditor(xPreviousSymbolRef()); }

void xTraceInformalDecision(const char* questionText) {
    xPrintf("Informal decision: '%s'\n", questionText != nullptr && questionText[0] ? questionText + 1 : "");
    showDecisionSymbol();
}

int xListDecisionAnswer(int n, const char* answerText, i32 symbolNo, i32 symbols[], const char* texts[]) {
    const char* const text = answerText != nullptr && answerText[0] ? answerText + 1 : "";
    xPrintf("'%s'  %d\n", text, n);
    symbols[n - 1] = symbolNo;
    texts[n - 1] = text;
    return n;
}

void xTraceAnyDecision() {
    xPrintf("Decision with ANY\n");
    showDecisionSymbol();
}

void xListAnyPath(int n, i32 symbolNo, i32 symbols[]) {
    xPrintf("%d   go\n", n);
    xPrintf("%d ? show\n", n);
    symbols[n - 1] = symbolNo;
}

void xAskDecisionPath(int* answer, int count, const i32 symbols[], const char* const texts[], int isInformal) {
    std::string text;
    int chosen = 0;
    while (chosen == 0) {
        if (xReadingIncludeFile()) {
            xPrintString("Enter path :");
            xPrintString(" ");
        } else {
            xPrintString("Enter path : ");
        }
        MonitorTokenCode token = readPathToken(text, count, texts, isInformal != 0);
        int path = 0;
        if (token != xTokName) {
            xPrintf("Illegal value, must be in range 1..%d\n", count);
        } else if (std::from_chars(text.data(), text.data() + text.size(), path).ec != std::errc()) {
            xPrintString("Error in value\n");
        } else if (path < 1 || path > count) {
            xPrintf("Error in value, must be in range 1..%d\n", count);
        } else if (token = xMonNextToken(text); token == xTokQuestion) {
            xShowSymbolReference(symbols[path - 1]);
        } else {
            chosen = path;
            if (token == xTokName && xMatchName(text.c_str(), "break") == 2) {
                MonitorRun.Interrupt = 1;  // as if typed: the monitor stops after this step
                MonitorRun.DecisionBreak = 1;
                xRefreshRunWatch();
            }
        }
        if (token != xTokEndOfLine && token != xTokEndOfInput) xMonSkipLine();
    }
    *answer = chosen;
}
