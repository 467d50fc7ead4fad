// The monitor tests run on the generated Wakeminder system.
#include "monitor_fixture.h"
#include "kernel_start.h"

#include "monitor/interpreter/monitor.h"
#include "monitor/scope/scope.h"
#include "monitor/trace/step_control.h"
#include "monitor/trace/step_hook.h"
#include "monitor/trace/trace_levels.h"
#include "values/print_capture.h"

namespace wmtest {

namespace {

// Installed as the kernel's monitor turn, so that the scheduler turns in Start do not stop for
// commands.
void noMonitorTurn() {}

// The current symbol and the step hook's position.
struct StepPosition {
    xSymbolPosition Current;
    xSymbolPosition Previous;
    i32 SymbolNo;
    const char* File;
    i32 Line;
    i32 Between;
};

StepPosition startPosition;  // as the start transitions left it

// Walks the tree below the node depth first. A level of -1 means that none is stored.
void clearNodeLevels(SymbolNode* node) {
    for (SymbolNode* child = node->FirstChild; child != nullptr; child = child->NextSibling) {
        for (TraceKind kind : {TraceKind::Text, TraceKind::GR, TraceKind::Msc}) {
            // A node without a level of this kind gives a null pointer and is passed over.
            if (i32* level = xNodeTraceLevel(child, kind)) *level = -1;
        }
        // Instances carry levels of their own beside those of their process type, so both have to
        // be cleared.
        if (child->Kind == xProcessEC) {
            auto* process = static_cast<ProcessNode*>(child);
            for (ProcessInstance* i = xFirstLiveInstance(process); i != nullptr; i = i->NextAlive) {
                i->TraceLevel = i->GRTraceLevel = i->MscTraceLevel = -1;
            }
        }
        clearNodeLevels(child);
    }
}

}  // namespace

// Runs once per program although each SetUp calls it; a second start would run the start
// transitions again.
void Start() {
    static bool started = false;
    if (started) return;
    started = true;
    wmtest::InitKernelStandAlone();
    xEvents.MonitorTurn = noMonitorTurn;
    // One turn for each of the four start transitions; their output is captured and dropped.
    Printed([] {
        for (int turn = 0; turn < 4; ++turn) xSchedulerTurn();
    });
    // Has to be read after the turns, since ResetStepPosition puts these values back before each
    // test.
    startPosition = {CurrentSymbol,       PreviousSymbol,      CurrentSymbolNo,
                     StatementLine.CFile, StatementLine.CLine, StatementLine.BetweenTransitions};
}

void ResetTraceLevels() {
    clearNodeLevels(&xSymbolTableRoot);
    DefaultTraceLevel = 4;
    DefaultGRTraceLevel = 0;
    DefaultMscTraceLevel = 1;
    AllTraceOff = 0;
    TraceSuppress = 0;
    MonitorRun.NextVisible = 0;
    MonitorRun.StopRequested = 0;
    ErrorStop = 0;
    MonitorRun.Interrupt = 0;
    xClearStepCounters();
    RunWatch = {};
    TraceObserved = 1;
}

void ResetStepPosition() {
    CurrentSymbol = startPosition.Current;
    PreviousSymbol = startPosition.Previous;
    CurrentSymbolNo = startPosition.SymbolNo;
    StatementLine.CFile = startPosition.File;
    StatementLine.CLine = startPosition.Line;
    StatementLine.BetweenTransitions = startPosition.Between;
}

ProcessInstance* Instance(ProcessNode& node) { return *node.ActiveListHead; }

// The text is fetched while the capture still exists; it ends when the function returns.
std::string Printed(const std::function<void()>& action) {
    PrintCapture capture;
    action();
    return capture.Text();
}

}  // namespace wmtest
