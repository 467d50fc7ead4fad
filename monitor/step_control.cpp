/*
 * Decides whether execution stops at the current statement or symbol, and parses time values typed
 * at a prompt. The stop check shares the global counters below: a count above 1 is worked down on
 * successive calls, and a count of 1 stops. The Next counters and FinishPending also depend on how
 * the running procedure depth compares with StepDepth. The breakpoint checks here report no match.
 */
#include "monitor/step_control.h"

#include <cctype>
#include <cstdint>
#include <string>

#include "monitor/lexer.h"
#include "monitor/monitor.h"
#include "monitor/monitor_io.h"
#include "monitor/running_unit.h"
#include "runtime/kernel.h"
#include "toolbus/hub.h"

SdlTime ProceedUntil = {2147483647, 0};

SdlTime xGetProceedUntilTime() { return ProceedUntil; }

i32 StepSymbolCount = 0;
i32 StepStatementCount = 0;
i32 NextSymbolCount = 0;
i32 NextStatementCount = 0;
i32 FinishPending = 0;
i32 StepDepth = 0;
// Kept apart from the step counters: xClearStepCounters leaves it alone, so clearing a step does
// not disturb the polling rhythm.
i32 BusPollCount = 0;

namespace {

constexpr i32 kBusPollInterval = 100;

// A count of 1 stops; a larger one counts down. A count that reached 1 stays 1
// until the monitor clears it.
bool countDown(i32& count) {
    // A count of 3 lets two calls pass (3 to 2, 2 to 1) and stops at the third; 0 means inactive
    // and is left untouched.
    if (count == 1) return true;
    if (count > 1) --count;
    return false;
}

}  // namespace

void xClearStepCounters() {
    StepSymbolCount = 0;
    StepStatementCount = 0;
    NextSymbolCount = 0;
    NextStatementCount = 0;
    FinishPending = 0;
    StepDepth = 0;
}

i32 xProcedureDepthOfRunning() {
    const ProcessInstance* const running = xFirstReady();
    i32 depth = 0;
    if (running == nullptr) return depth;
    for (const ProcedureInstance* frame = running->ProcedureStack; frame != nullptr; frame = frame->Caller) {
        ++depth;
    }
    return depth;
}

int xMonitorShouldStop(i32 /*symbolNumber*/, int isSymbolStart) {
    // ErrorStop is consumed here and turned into StopRequested, so one error causes one stop
    // through this branch.
    if (ErrorStop) {
        ErrorStop = 0;
        StopRequested = 1;
        return 1;
    }
    if (Interrupt) return 1;
    // The counter must exceed 100, so the hub is polled on the 101st call that gets this far, and
    // counting restarts at 0.
    if (++BusPollCount > kBusPollInterval) {
        BusPollCount = 0;
        xHubPoll();
    }
    if (KeyPolling && xKeyboardInterrupt()) {
        Interrupt = 1;
        return 1;
    }
    if (isSymbolStart && countDown(StepSymbolCount)) return 1;
    if (countDown(StepStatementCount)) return 1;
    const i32 depth = xProcedureDepthOfRunning();
    // Code in a deeper procedure than StepDepth is run through without touching the Next counters,
    // which is how a call counts as one step.
    if (depth > StepDepth) return 0;
    if (isSymbolStart && countDown(NextSymbolCount)) return 1;
    if (countDown(NextStatementCount)) return 1;
    // Finish needs a depth strictly below StepDepth: set at depth 2, it stops once the running
    // depth is 1 or 0.
    if (depth >= StepDepth) return 0;
    return FinishPending == 1 ? 1 : 0;
}

namespace {

constexpr i32 kNanoPerSecond = 1000000000;

// A time or duration text: whole seconds, then up to 9 decimals after a point;
// a leading "+" or "-" makes it relative to the monitor's Now.
int readTimeLiteral(SdlTime* time) {
    std::string text;
    MonitorTokenCode token = xMonNextToken(text);
    const bool relative = token == xTokPlus || token == xTokMinus;
    const bool negated = token == xTokMinus;
    if (relative) token = xMonNextToken(text);
    if (token != xTokName) {
        xPrintString("Illegal syntax\n");
        return 0;
    }
    int64_t seconds = 0;
    int64_t nanoSeconds = 0;
    size_t at = 0;
    bool digits = false;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at, digits = true) {
        seconds = seconds * 10 + (text[at] - '0');
        // Tested after each digit, so a long digit string is refused before the 64-bit sum can
        // overflow.
        if (seconds > MaxInteger) {
            xPrintString("Integer overflow\n");
            return 0;
        }
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        // Runs nine rounds whatever the number of decimals, which scales the fraction to
        // nanoseconds: "1.5" gives 1 and 500000000.
        for (int decimal = 0; decimal < 9; ++decimal) {
            nanoSeconds *= 10;
            if (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
                nanoSeconds += text[at++] - '0';
                digits = true;
            }
        }
    }
    if (!digits) {
        xPrintString("Illegal syntax\n");
        return 0;
    }
    if (relative) {
        // Computed wide: a sum beyond the largest time is refused, not wrapped.
        const int64_t sign = negated ? -1 : 1;
        // With Now at 2 s, "-0.5" gives 1500000000 in total, split into 1 s and 500000000 ns.
        const int64_t total = int64_t{MonitorNow.Seconds} * kNanoPerSecond + MonitorNow.NanoSeconds +
                              sign * (seconds * kNanoPerSecond + nanoSeconds);
        if (total / kNanoPerSecond > MaxInteger || total / kNanoPerSecond < -int64_t{MaxInteger}) {
            xPrintString("Integer overflow\n");
            return 0;
        }
        *time = {static_cast<i32>(total / kNanoPerSecond), static_cast<i32>(total % kNanoPerSecond)};
        return 1;
    }
    *time = {static_cast<i32>(seconds), static_cast<i32>(nanoSeconds)};
    return 1;
}

}  // namespace

int xReadTimeValue(const char* prompt, SdlTime* time) {
    std::string text;
    const MonitorTokenCode token = xMonPromptToken(prompt, " time value >= Now : ", text);
    // The prompted token goes back unread so that readTimeLiteral sees a leading sign or number
    // itself.
    xMonPushBackToken(token, text);
    return readTimeLiteral(time);
}

// No output breakpoint is kept, so none fires.
int xCheckOutputBreakpoints(SignalRec*) { return 0; }

// No transition or graphical breakpoint is kept either.
int xCheckTransitionBreakpoints(ProcessInstance*) { return 0; }

int xCheckGraphicalBreakpoints(ProcessInstance*, i32) { return 0; }
