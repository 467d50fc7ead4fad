// Tests of the runtime error reports: their exact texts, the transition context
// and the reasons of output warnings.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "fixture_system.h"
#include "monitor/interpreter/monitor.h"
#include "monitor/trace/step_hook.h"
#include "runtime/values/predefined.h"

namespace {

using namespace fixture;
using testing::PrintToString;

// The heading constants start with a line break but end without one, because each report text that
// follows starts with its own "\n". kClosing is the reverse: it follows a finished line and ends
// its own. Keep this split when adding a text, or the exact comparisons fail by one line break.
const std::string kError = "\n*************************** ERROR **************************";
const std::string kWarning = "\n************************** WARNING *************************";
const std::string kAssertion = "\n************************* ASSERTION ************************";
const std::string kClosing = "************************************************************\n";

// The context of the empty ready queue's dummy head, the running instance
// between transitions: no trace back and no closing line.
const std::string kNoInstanceContext = "TRANSITION\n  Process        : null\n";

// The trace back names the static scopes from the inside out, with the bare process name, while
// the TRANSITION part above it names the instance, as in "Sender:1".
const std::string kSenderTraceBack =
    "TRACE BACK\n"
    "  Process        : Sender\n"
    "  Block          : BlockA\n"
    "  System         : FixSystem\n";

// Shared base of the report tests. They compare the whole captured text, so a report that prints
// one line more or less fails.
class Reports : public KernelTest {
protected:
    // The console text that the action prints.
    static std::string printed(const std::function<void()>& action) {
        testing::internal::CaptureStdout();
        action();
        // Text still held in the stdio buffer goes into the capture here, before the capture ends
        // and is read back.
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(Reports, OutputToNullWarnsWithoutReceiverLineAndShowsTheSendersContext) {
    ProcessInstance* sender = Started(&Sender);
    // The signal is addressed to NullPId, so there is no receiver to name and the Receiver line is
    // left out. The output call consumes the record, so the test does not free it.
    const std::string text = printed([&] { xOutputSignal(xNewSignal(&Ping, NullPId, sender->Self), nullptr); });
    EXPECT_EQ(text, kWarning +
                        "\nWarning in SDL Output of signal Ping\n"
                        "Signal sent to NULL, signal discarded\n"
                        "Sender: Sender:1\n"
                        "TRANSITION\n"
                        "  Process        : Sender:1\n"
                        "  State          : Idle\n" +
                        kSenderTraceBack + kClosing);
    // A warning raises ErrorStop just as an error does, although its heading differs.
    EXPECT_EQ(ErrorStop, 1);
}

TEST_F(Reports, WarningAboutAnEnvironmentSignalShowsOnlyTheEnvironmentInItsContext) {
    ProcessInstance* sender = Started(&Sender);
    // Without a sending instance the signal counts as sent by the environment, which the report
    // prints as "env:1". That PId also decides the context, so Sender:1 shows up as receiver only
    // and no trace back follows.
    SignalRec* signal = NewSignal(&Ping, sender, nullptr);
    const std::string text = printed([&] { xOutputWarning(1, signal, -1); });
    // xOutputWarning only reports. The record still belongs to the caller, who has to free it.
    xFreeSignal(&signal);
    EXPECT_EQ(text, kWarning +
                        "\nWarning in SDL Output of signal Ping\n"
                        "No path to receiver, signal discarded\n"
                        "Sender: env:1\n"
                        "Receiver: Sender:1\n"
                        "TRANSITION\n"
                        "  Process        : env:1\n");
}

// One call of xOutputWarning and the reason line it must print. In the table the path result
// varies for kind 1 only: -1, 0 and 1 give two different reasons and none. The reason carries its
// own line break, so an empty one adds no blank line.
struct WarningCase {
    int kind;
    int pathResult;
    const char* reason;
};

// GoogleTest finds this function by argument lookup when it prints a parameter. PrintToString
// quotes and escapes the reason, so an empty one and the final line break can be seen.
void PrintTo(const WarningCase& c, std::ostream* out) {
    *out << "{kind " << c.kind << ", path result " << c.pathResult << ", reason " << PrintToString(c.reason) << "}";
}

// Only the parameter interface is added here, since Reports already brings the testing::Test base.
// TestWithParam would bring it a second time and make it ambiguous.
class OutputWarningReason : public Reports, public testing::WithParamInterface<WarningCase> {};

TEST_P(OutputWarningReason, FollowsTheSignalLine) {
    const WarningCase& c = GetParam();
    // NotDefinedPId has node number 0xFFFFFFFF and local part 0. Converted to int the node number
    // is -1, so the expected line reads "Sender: -1 0" instead of a process name. The null
    // receiver again gives no Receiver line.
    SignalRec* signal = xNewSignal(&Ping, NullPId, NotDefinedPId);
    const std::string text = printed([&] { xOutputWarning(c.kind, signal, c.pathResult); });
    xFreeSignal(&signal);
    // A sender that is no instance here gives no context at all.
    EXPECT_EQ(text, kWarning + "\nWarning in SDL Output of signal Ping\n" + c.reason +
                        "Sender: " + std::to_string(static_cast<int>(NotDefinedPId.NodeNumber)) + " 0\n");
    // This holds for the case without a reason too: the stop does not depend on the text.
    EXPECT_EQ(ErrorStop, 1);
}

// No name generator is given, so GoogleTest numbers the cases from 0. A case inserted in the
// middle renumbers those behind it.
INSTANTIATE_TEST_SUITE_P(
    Reports, OutputWarningReason,
    testing::Values(WarningCase{1, -1, "No path to receiver, signal discarded\n"},
                    WarningCase{1, 0, "No possible receiver found, signal discarded\n"}, WarningCase{1, 1, ""},
                    WarningCase{2, 0, "Signal sent to environment, signal discarded\n"},
                    WarningCase{3, 0, "Signal sent to stopped process instance. Signal discarded\n"},
                    WarningCase{4, 0, "Signal sent to NULL, signal discarded\n"},
                    WarningCase{5, 0, "Illegal signal type in output TRANSFER. Signal discarded\n"}));

TEST_F(Reports, ContextOfARunningTransitionShowsInputAndSymbol) {
    // Create leaves the instance before its start transition, hence "start state" and the input
    // "-". Started would have taken it on to Idle.
    Create(&Sender);
    // The Symbol line appears because CurrentSymbol is set. The decision error test below does not
    // set it and expects no such line.
    CurrentSymbol = xFixedSymbol("#KMTREF(SDL,sender.spr(1),119(30,40),1,1)");
    const std::string text = printed([] { xOperatorError("Division", "Division by zero"); });
    EXPECT_EQ(text, kError +
                        "\nError in SDL Operator:\n  Division\n  Division by zero\n"
                        "TRANSITION\n"
                        "  Process        : Sender:1\n"
                        "  State          : start state\n"
                        "  Input          : -\n"
                        "  Symbol         : #KMTREF(SDL,sender.spr(1),119(30,40),1,1)\n" +
                        kSenderTraceBack + kClosing);
}

// The second error in the first capture must leave no text, because the first one has set
// ErrorStop. Once ErrorStop is 0 again, the same error prints in full.
TEST_F(Reports, OperatorErrorsReportOnlyTheFirstUntilTheMonitorClearsTheStop) {
    const std::string first = kError + "\nError in SDL Operator:\n  Fix\n  Integer overflow.\n" + kNoInstanceContext;
    EXPECT_EQ(printed([] {
                  xOperatorError("Fix", "Integer overflow.");
                  xOperatorError("Div", "Division by zero");
              }),
              first);
    ErrorStop = 0;
    EXPECT_EQ(printed([] { xOperatorError("Fix", "Integer overflow."); }), first);
}

// One report with its expected text, split into the heading (frame) and the lines between heading
// and context. The report is a callable because the report functions take different arguments.
struct ReportCase {
    const char* name;
    std::function<void()> report;
    std::string frame;
    std::string lines;
    bool onlyFirst;  // printed only while ErrorStop is 0
};

// The callable has no useful printout, so a failing case is identified by its expected lines.
void PrintTo(const ReportCase& c, std::ostream* out) {
    *out << std::boolalpha << "{lines " << PrintToString(c.lines) << ", only first " << c.onlyFirst << "}";
}

// These live at namespace scope because the report lambdas in the table capture nothing and take
// the addresses only when they run, long after the table was built.
i32 three = 3;
i32 minusOne = -1;

class ReportText : public Reports, public testing::WithParamInterface<ReportCase> {};

// Needs ErrorStop at 0 on entry, or the cases marked onlyFirst would print nothing. No instance is
// created, so each text ends with the context of the dummy head.
TEST_P(ReportText, PrintsFrameLinesAndContextAndStops) {
    const ReportCase& c = GetParam();
    EXPECT_EQ(printed(c.report), c.frame + c.lines + kNoInstanceContext);
    EXPECT_EQ(ErrorStop, 1);
}

TEST_P(ReportText, WhileStoppedOnlyTheRangeAndOperatorErrorsAreQuiet) {
    const ReportCase& c = GetParam();
    // Set by hand, as if an earlier report had stopped the run. Three cases must now stay silent:
    // Operator, AssignRange and IndexRange. The other eight print the same text as before.
    ErrorStop = 1;
    EXPECT_EQ(printed(c.report), c.onlyFirst ? "" : c.frame + c.lines + kNoInstanceContext);
}

// The last argument of xUnionTagError chooses the wording: 1 gives "for assignment to", 0 gives
// "for access to". xCodingError joins its two strings without a separator, so "BER " has to bring
// its own blank. The generator at the end turns the name field into the test name, so names must
// be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Reports, ReportText,
    testing::Values(ReportCase{"Operator", [] { xOperatorError("Division", "Division by zero"); }, kError,
                               "\nError in SDL Operator:\n  Division\n  Division by zero\n", true},
                    ReportCase{"AssignRange", [] { xAssignRangeError(&xTI_Natural, &minusOne); }, kError,
                               "\nError in assignment in sort Natural:\n  -1 out of range\n", true},
                    ReportCase{"IndexRange", [] { xIndexRangeError(&xTI_Integer, &three); }, kError,
                               "\nError in SDL array index in sort Integer:\n  3 out of range\n", true},
                    ReportCase{"Assertion", [] { xAssertionFailed("Count > 0"); }, kAssertion,
                               "\nAssertion is false:\nCount > 0\n", false},
                    ReportCase{"User", [] { xUserError(4); }, kError,
                               "\nUser specified error: SDL error expression found\n\n", false},
                    ReportCase{"UnionTagAssign", [] { xUnionTagError("Alt", &three, &xTI_Integer, 1); }, kError,
                               "\nIllegal #UNION tag value for assignment to component Alt.\nTag value is 3\n", false},
                    ReportCase{"UnionTagAccess", [] { xUnionTagError("Alt", &three, &xTI_Integer, 0); }, kError,
                               "\nIllegal #UNION tag value for access to component Alt.\nTag value is 3\n", false},
                    ReportCase{"NotPresent", [] { xNotPresentError("Opt"); }, kError,
                               "\nError when accessing component Opt. Component is not Present.\n", false},
                    ReportCase{"Coding", [] { xCodingError("BER ", "length"); }, kError,
                               "\nError when encoding or decoding BER length\n", false},
                    ReportCase{"NotActive", [] { xNotActiveError("Alt", &three, &xTI_Integer); }, kError,
                               "\nComponent Alt is not active.\nPresent is 3\n", false},
                    ReportCase{"NullDeref", [] { xNullDerefError(); }, kError,
                               "\nDereferencing of NULL pointer.\nPointer assigned new data area at address .\n",
                               false}),
    [](const testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

TEST_F(Reports, DecisionErrorPutsTheRunningInstanceIntoTheDecisionErrorState) {
    ProcessInstance* sender = Create(&Sender);
    // Static, so that the inner lambda can use it without a capture.
    static i32 value = 7;
    std::string text;
    // The report has to be made from inside the transition, because xDecisionError is given no
    // instance and acts on the running one.
    OnTransition = [&](ProcessInstance*) { text = printed([] { xDecisionError(&xTI_Integer, &value); }); };
    RunTransition(sender);
    EXPECT_EQ(text, kError +
                        "\nError in SDL Decision: Value is 7:\n\nEntering decision error state\n"
                        "TRANSITION\n"
                        "  Process        : Sender:1\n"
                        "  State          : start state\n"
                        "  Input          : -\n" +
                        kSenderTraceBack + kClosing);
    EXPECT_EQ(ErrorStop, 1);
    // -2 is the number of the decision error state. The context printed above still says "start
    // state", the state this transition began in.
    EXPECT_EQ(sender->State, -2);
    // Being in neither the ready queue nor the check list, the instance has no way to get another
    // turn.
    EXPECT_FALSE(InReadyQueue(sender));
    EXPECT_TRUE(CheckList().empty());
    // The instance keeps every later signal in its port and never runs again.
    xOutputSignal(NewSignal(&Ping, sender, nullptr), nullptr);
    EXPECT_EQ(PortNodes(sender), std::vector<SymbolNode*>{&Ping});
    EXPECT_FALSE(InReadyQueue(sender));
}

TEST_F(Reports, UserErrorGivesZeroBytesFromOneSmallBufferOrANewBlock) {
    // The user error prints on each call, even while ErrorStop is set. The capture only keeps
    // these reports out of the test log.
    testing::internal::CaptureStdout();
    auto* small = static_cast<unsigned char*>(xUserError(8));
    // Leaves a dirty byte behind, so that the check below proves the buffer is cleared again and
    // not just zero from the start.
    small[0] = 0xFF;
    auto* again = static_cast<unsigned char*>(xUserError(2));
    auto* large = static_cast<unsigned char*>(xUserError(24));
    testing::internal::GetCapturedStdout();
    // Requests of 8 and 2 bytes share one buffer, so a small result is good only until the next
    // small request. The 24 byte request gets a block of its own.
    EXPECT_EQ(again, small);
    EXPECT_EQ(small[0], 0);
    ASSERT_NE(large, small);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(large[i], 0) << i;
    // Only the large block belongs to the caller. The small buffer is shared and must not be
    // freed.
    xFree(&large);
}

class ServiceContext : public Reports {
protected:
    // A Served instance in its start transition, with its service active and
    // a procedure called in the service.
    void SetUp() override {
        Reports::SetUp();
        served_ = Create(&Served);
        xNewServiceInstance(&Srv, served_);
        frame_ = xNewProcedureInstance(&Proc);
        // The call comes after the service is made, so that the frame is called in the service. 5
        // is the address at which the caller would resume.
        xProcedureCall(frame_, served_, -1, 5);
    }
    void TearDown() override {
        // Takes the frame off the instance while served_ still exists, in the reverse order of
        // SetUp.
        xProcedureReturn(served_);
        Reports::TearDown();
    }
    // Prints the context directly, without a report around it, so the text has no heading.
    std::string context() {
        return printed([this] { xPrintTransitionContext(served_); });
    }
    // Only the procedure state varies. The State line keeps showing the state of the caller,
    // whatever the frame waits in.
    static std::string expected(const std::string& procedureState) {
        return "TRANSITION\n"
               "  Process        : Served:1\n"
               "  Service        : Srv\n"
               "  Procedure      : Proc\n"
               "  State          : start state\n"
               "  Procedure state: " +
               procedureState +
               "\n"
               "  Input          : -\n"
               "TRACE BACK\n"
               "  Process        : Served\n"
               "  Block          : BlockB\n"
               "  System         : FixSystem\n" +
               kClosing;
    }
    ProcessInstance* served_ = nullptr;
    // Made by the kernel and not freed here. The tests set its State before they print the
    // context.
    ProcedureInstance* frame_ = nullptr;
};

TEST_F(ServiceContext, ShowsTheServiceBeforeItsProcedureAndStates) {
    frame_->State = 1;
    EXPECT_EQ(context(), expected("ProcWait"));
}

TEST_F(ServiceContext, NamesTheRemoteProcedureWaitOfAFrame) {
    // A negative number stands for a state of the kernel, so its name is not one of Proc's like
    // ProcWait above.
    frame_->State = -3;
    EXPECT_EQ(context(), expected("pWAIT_rpc"));
}

}  // namespace
