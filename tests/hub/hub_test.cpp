// The simulator's side of the tool bus within one process: the reply rule,
// the dispatch of what other tools send, and requests against the stand-in
// Relayhub: kept-back messages, requests that cannot be answered, the KOVA
// time request that runs the monitor inside its wait, and the tools found
// through the Relayhub.
#include <gtest/gtest.h>

#include <cstdio>

#include "monitor/input/monitor_io.h"
#include "monitor/interpreter/run_state.h"
#include "monitor/trace/msc_log.h"
#include "platform/platform.h"
#include "runtime/kernel/kernel_events.h"
#include "toolbus/broker_fixture.h"
#include "toolbus/hub.h"
#include "toolbus/hub_bus.h"
#include "toolbus/relayhub/relayhub_client.h"

namespace {

using namespace wmtest;

// Thrown where the program would end.
struct ProgramEnded {};

// Sender comes before message, and both are u32, so swapped arguments would compile.
HubMessage Message(u32 sender, u32 message, std::string data) { return {sender, message, std::move(data)}; }

// Gives each test the link, bus and command state of a fresh start. These are globals that the
// tests change directly, so they are reset before and after each test, and the event table is
// saved and put back.
class HubTest : public RelayhubTest {
protected:
    void SetUp() override {
        RelayhubTest::SetUp();
        savedEvents_ = xEvents;
        // Throwing leaves the dispatch at the point where the program would close its files and
        // end, so a test can expect the end with EXPECT_THROW and go on.
        xEvents.CloseMonitorFiles = [] { throw ProgramEnded{}; };
        clear();
    }
    void TearDown() override {
        RelayhubTest::TearDown();
        xEvents = savedEvents_;
        clear();
    }
    static void clear() {
        HubLink = {};
        HubBus = {};
        UiCommand = {};
        UiCapture.Active = 0;
        MscLog.Active = 0;
        MonitorRun.SystemName.clear();
    }
    // Joins the stand-in Relayhub over TCP as the simulator does.
    void connect(const std::string& script = "") {
        // A failed ASSERT leaves this function only, which is why the tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        StartBroker({"--tcp"}, script);
        const long id = ConnectTcp();
        ASSERT_GT(id, 0);
        // The link is filled in by hand from the id that ConnectTcp returned, as clear() left it
        // unconnected.
        HubLink.Connected = 1;
        HubLink.OwnId = static_cast<u32>(id);
    }
    // Counts the log lines that hold the fragment; a line holding it twice counts once.
    std::size_t logged(const std::string& fragment) const {
        std::size_t count = 0;
        for (const std::string& line : broker->LogLines()) count += line.find(fragment) != std::string::npos ? 1 : 0;
        return count;
    }

private:
    KernelEvents savedEvents_;
};

struct ReplyCase {
    u32 Request;
    u32 Receiver;
    u32 Message;
    u32 Sender;
    bool IsReply;
};

void PrintTo(const ReplyCase& c, std::ostream* out) {
    *out << c.Request << " to " << c.Receiver << ", " << c.Message << " from " << c.Sender;
}

// A reply has the request's number plus 100 and comes from the receiver asked or from 0. So 18203
// answers 18103 sent to 4242 when it comes from 4242 or 0, but not from 99, and 42301, which is
// 200 more than 42101, answers nothing.
TEST(HubMessageNumbers, FollowTheReplyRule) {
    const std::vector<ReplyCase> cases = {
        {18103, 4242, 18203, 4242, true},   {18103, 4242, 18203, 0, true},       {18103, 4242, 18203, 99, false},
        {18103, 4242, 18201, 4242, false},  {18103, 4242, 18103, 4242, false},   {1101, 0, 1201, 0, true},
        {42101, 42001, 42201, 42001, true}, {42101, 42001, 43201, 42001, false}, {42101, 42001, 42301, 42001, false},
    };
    for (const ReplyCase& c : cases) {
        EXPECT_EQ(xHubIsReplyTo(c.Request, c.Receiver, Message(c.Sender, c.Message, "")), c.IsReply)
            << ::testing::PrintToString(c);
    }
    // The hundreds digit decides: it is 1 in 18199, 2 in 18201 and 0 in 3003.
    EXPECT_TRUE(xHubIsRequest(18199));
    EXPECT_FALSE(xHubIsRequest(18201));
    EXPECT_FALSE(xHubIsRequest(3003));
}

// Direction 0 turns From into To, and 1 turns To back into From.
struct ConversionCase {
    std::string From, To;
    int Direction;
    std::string Text, Converted;
};

// In the first case the path holds /opt/ twice and just the first is replaced, giving
// /home/u/a/opt/b.spr. A text without the directory comes back unchanged.
TEST(GrConversion, ReplacesTheFirstOccurrenceEitherWay) {
    const std::vector<ConversionCase> cases = {
        {"/opt/", "/home/u/", 0, "#KMTREF(SDL,/opt/a/opt/b.spr,1)", "#KMTREF(SDL,/home/u/a/opt/b.spr,1)"},
        {"/opt/", "/home/u/", 1, "#KMTREF(SDL,/home/u/a.spr,1)", "#KMTREF(SDL,/opt/a.spr,1)"},
        {"/opt/", "/home/u/", 0, "#KMTREF(SDL,/srv/a.spr,1)", "#KMTREF(SDL,/srv/a.spr,1)"},
        // An empty to-text strips the directory, and is found at the start the other way.
        {"/opt/", "", 0, "x/opt/a", "xa"},
        {"/opt/", "", 1, "a", "/opt/a"},
    };
    for (const ConversionCase& c : cases) {
        HubBus = {};
        xHubGrConvSet(1, c.From, c.To);
        EXPECT_EQ(xHubGrConvApply(c.Direction, c.Text), c.Converted) << c.From << " " << c.To << " " << c.Text;
    }
    // With both texts empty there is nothing to convert, and the text has to come back as it was.
    xHubGrConvSet(1, "", "");
    EXPECT_EQ(xHubGrConvApply(0, "/opt/a"), "/opt/a");
}

TEST(GrConversion, QuotesAndBackslashesAreEscaped) {
    EXPECT_EQ(xEscapeQuotes("plain"), "plain");
    EXPECT_EQ(xEscapeQuotes("a\"b\\c"), "a\\\"b\\\\c");
    EXPECT_EQ(xEscapeQuotes("ends in \\"), "ends in \\\\");
    // Each of the 20000 quotes gains a backslash, so a long text must come out at double length
    // and not be cut.
    EXPECT_EQ(xEscapeQuotes(std::string(20000, '"')).size(), 40000u);
}

struct LineCase {
    u32 Message;
    u32 Sender;
    std::string Data;
    u32 Editor;
    std::string Pending;  // empty: no line waits
};

// Google Test finds this overload by the argument's type and uses it in the failure messages. The
// data goes through PrintToString so that a zero byte in it shows.
void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.Message << " from " << c.Sender << " with " << ::testing::PrintToString(c.Data) << ", editor "
         << c.Editor;
}

// The command is the data up to its first zero byte or its end, with a newline added; empty data
// queues nothing. For 26002 the sender must also be the known editor, and an editor id of 0 does
// not match sender 0.
TEST_F(HubTest, CommandLinesAreQueuedFromWhatTheDataHolds) {
    const std::vector<LineCase> cases = {
        {18101, 7, Text0("Now"), 0, "Now\n"},
        {18101, 7, "Now", 0, "Now\n"},  // no zero byte after the text
        {18101, 7, "", 0, ""},          // no data at all
        {18103, 7, std::string("Now\0Exit\n", 9), 0, "Now\n"},
        {26002, 6001, Text0("Now"), 6001, "Now\n"},
        {26002, 6002, Text0("Now"), 6001, ""},  // not the editor the link knows
        {26002, 0, Text0("Now"), 0, ""},        // no editor connected
        {26002, 6001, "", 6001, ""},
    };
    for (const LineCase& c : cases) {
        // A line left by the case before would otherwise still be pending here.
        UiCommand = {};
        HubBus.EditorPid = c.Editor;
        xBusDispatch(Message(c.Sender, c.Message, c.Data));
        EXPECT_EQ(UiCommand.Pending, c.Pending.empty() ? 0 : 1) << ::testing::PrintToString(c);
        EXPECT_EQ(UiCommand.Text, c.Pending) << ::testing::PrintToString(c);
    }
}

// Each row names, by a pointer to member, the one id that the end of its sender must clear; the
// other pointer is null.
TEST_F(HubTest, AToolsEndForgetsThatToolOnly) {
    struct Case {
        u32 Sender;
        u32 HubLinkState::*LinkPid;
        u32 HubBusState::*BusPid;
    };
    const std::vector<Case> cases = {
        {7001, &HubLinkState::MscePid, nullptr},
        {18001, &HubLinkState::ViewdeckPid, nullptr},
        {11001, nullptr, &HubBusState::CoverageViewerPid},
        {6001, nullptr, &HubBusState::EditorPid},
    };
    for (const Case& c : cases) {
        // The ids are set again in each round, because the dispatch of the round before cleared
        // one of them.
        HubLink.MscePid = 7001;
        HubLink.ViewdeckPid = 18001;
        HubBus.CoverageViewerPid = 11001;
        HubBus.EditorPid = 6001;
        MscLog.Active = 1;
        // Whatever the dispatch prints is caught and dropped, so that it does not mix with the
        // test's own output.
        testing::internal::CaptureStdout();
        xBusDispatch(Message(c.Sender, HubMsgToolStopped, ""));
        testing::internal::GetCapturedStdout();
        const auto expect = [&](u32 value, bool forgotten, u32 pid) {
            EXPECT_EQ(value, forgotten ? 0u : pid) << "after the end of " << c.Sender;
        };
        // The comparison of member pointers is true for the row's own id alone, so the four calls
        // check both that it was forgotten and that the other three were kept.
        expect(HubLink.MscePid, c.LinkPid == &HubLinkState::MscePid, 7001);
        expect(HubLink.ViewdeckPid, c.LinkPid == &HubLinkState::ViewdeckPid, 18001);
        expect(HubBus.CoverageViewerPid, c.BusPid == &HubBusState::CoverageViewerPid, 11001);
        expect(HubBus.EditorPid, c.BusPid == &HubBusState::EditorPid, 6001);
        // The MSC log hears of its editor's end only.
        EXPECT_EQ(MscLog.Active, c.LinkPid == &HubLinkState::MscePid ? 0 : 1) << c.Sender;
    }
}

// The tool ids are 0 after clear(), so a plain comparison with sender 0 would match each unset
// one. With StartedByHub set, a match with the front end would end the program, and one with the
// MSC editor would switch the log off.
TEST_F(HubTest, AnEndFromSenderZeroNamesNoTool) {
    HubLink.StartedByHub = 1;
    MscLog.Active = 1;
    EXPECT_NO_THROW(xBusDispatch(Message(0, HubMsgToolStopped, "")));
    EXPECT_EQ(MscLog.Active, 1);
}

// The two ends differ in what they need: the front end's end is tested with StartedByHub set,
// while a stop request ends the program with it cleared too.
TEST_F(HubTest, TheEndOfTheFrontEndOrAStopRequestEndsTheProgram) {
    HubLink.StartedByHub = 1;
    HubLink.ViewdeckPid = 18001;
    EXPECT_THROW(xBusDispatch(Message(18001, HubMsgToolStopped, "")), ProgramEnded);
    HubLink.StartedByHub = 0;
    EXPECT_THROW(xBusDispatch(Message(5001, HubMsgStopRequest, Text0("1"))), ProgramEnded);
}

// The sender must be the tool whose run is under way. With no run the id is 0, and the same reply
// is not captured.
TEST_F(HubTest, KovaReplyIsCapturedOnlyDuringItsRun) {
    struct Case {
        u32 RunPid;
        u32 Sender;
        bool Captured;
    };
    for (const Case& c : std::vector<Case>{{42001, 42001, true}, {42001, 42002, false}, {0, 42001, false}}) {
        HubBus = {};
        HubBus.KovaRunPid = c.RunPid;
        xBusDispatch(Message(c.Sender, 42201, Text0("0 60.0000 0")));
        EXPECT_EQ(HubBus.KovaReplyCaptured, c.Captured) << c.RunPid << " " << c.Sender;
        EXPECT_EQ(HubBus.KovaReplyData, c.Captured ? Text0("0 60.0000 0") : "");
    }
}

TEST_F(HubTest, ARequestToNobodyFailsAtOnce) {
    ASSERT_NO_FATAL_FAILURE(connect());
    std::optional<std::string> reply;
    // Refused before anything is sent: the call fails at once, the reply stays unset and the log
    // shows no 18103.
    EXPECT_EQ(HubRequest(0, HubMsgUiPrint, "x", reply), kHubSendFailed);
    EXPECT_EQ(HubRequest(0, 5118, "0", reply), kHubSendFailed);
    EXPECT_FALSE(reply);
    EXPECT_EQ(logged("msg 18103"), 0u);
    // The Relayhub's own services are asked at 0.
    EXPECT_EQ(HubRequest(0, HubMsgFindTool, "1000", reply), 0);
    EXPECT_EQ(reply, "0 0 " + std::to_string(broker->Pid()));
}

// The peer leaves 18103 unanswered and sends 3003 instead. The request must take that as the end
// of its receiver and give up, yet keep the message for the normal dispatch.
TEST_F(HubTest, ARequestEndsWhenItsReceiverEnds) {
    ASSERT_NO_FATAL_FAILURE(connect("peer 18000 18001\nanswer 18103 none\non received 18103 do send 3003\n"));
    std::optional<std::string> reply;
    EXPECT_EQ(HubRequest(18001, HubMsgUiPrint, "x", reply), kHubNoReply);
    EXPECT_FALSE(reply);
    // The kept 3003 is also what a second request to 18001 has to go by: the log shows 18103 once,
    // so the second one was not sent.
    ASSERT_EQ(HubBus.DeferredMessages.size(), 1u);
    EXPECT_EQ(HubBus.DeferredMessages.front().Message, 3003u);
    // The ended tool is asked nothing more.
    EXPECT_EQ(HubRequest(18001, HubMsgUiPrint, "y", reply), kHubNoReply);
    EXPECT_EQ(logged("out peer 18001 msg 18103"), 1u);
}

// The peer sends both messages before its reply, so the request meets them while it waits. It has
// to lay them aside and still find 5218, and they must come out later in the order of arrival.
TEST_F(HubTest, MessagesDuringARequestAreKeptInOrder) {
    ASSERT_NO_FATAL_FAILURE(
        connect("peer 5000 5001\nanswer 5118 none\n"
                "on received 5118 do send 26001 \"a\"; send 5001 \"b\"; reply 5118 \"0 /src\"\n"));
    std::optional<std::string> reply;
    EXPECT_EQ(HubRequest(5001, 5118, "0", reply), 0);
    // The reply is handed over without its terminating zero byte, while the kept messages below
    // still have theirs.
    EXPECT_EQ(reply, "0 /src");
    HubMessage next;
    for (const auto& [message, data] : std::vector<std::pair<u32, std::string>>{{26001, "a"}, {5001, "b"}}) {
        ASSERT_EQ(HubNextMessage(0, next), 0);
        EXPECT_EQ(next.Sender, 5001u);
        EXPECT_EQ(next.Message, message);
        EXPECT_EQ(next.Data, Text0(data));
    }
    // After the two kept messages nothing is left, so the reply was not queued as a message as
    // well.
    EXPECT_NE(HubNextMessage(0, next), 0);
    EXPECT_EQ(HubLastError(), HubErrNoMessage);
}

// What the monitor turn saw while KOVA's time request waited.
struct KovaTurn {
    int Calls = 0;
    u32 RunPid = 0;
    std::string Line;
    // Stays -1 when no nested request is made, since 0 is the result of a successful one.
    int NestedResult = -1;
    bool Poll = false;
};
// The monitor turn is a plain function without arguments, so the test passes its setting in and
// gets its findings back through this variable.
KovaTurn kovaTurn;

// Stands in for the monitor while the outer request to 42001 still waits. It covers the two ways
// in which that request's reply can arrive early: taken in by a poll, or met by another request.
void monitorTurnForKova() {
    ++kovaTurn.Calls;
    kovaTurn.RunPid = HubBus.KovaRunPid;
    kovaTurn.Line = UiCommand.Text;
    if (kovaTurn.Poll) {
        // The poll dispatches KOVA's reply, which the run then holds.
        const std::int64_t deadline = platform::MonotonicMillis() + kPatienceMs;
        while (!HubBus.KovaReplyCaptured && platform::MonotonicMillis() < deadline) xHubPoll();
        return;
    }
    // A request of the run: KOVA's reply comes meanwhile and is kept.
    std::optional<std::string> reply;
    kovaTurn.NestedResult = HubRequest(5001, 5118, "0", reply);
}

// The peer answers 42101 only after it got 18201, the answer to its own command line. So the wait
// for the reply has to dispatch 18101, answer it and run the monitor once; a wait that merely laid
// the message aside would get no reply.
TEST_F(HubTest, KovaTimeRequestRunsTheMonitorForACommandLine) {
    ASSERT_NO_FATAL_FAILURE(
        connect("peer 42000 42001\nanswer 42101 none\n"
                "on received 42101 do send 18101 \"Now\\n\"\n"
                "on received 18201 do reply 42101 \"0 60.0000 0\"\n"
                "peer 5000 5001\n"));
    xEvents.MonitorTurn = monitorTurnForKova;
    // The first round makes a nested request and the second polls; the result must be the same in
    // both.
    for (const bool poll : {false, true}) {
        kovaTurn = {};
        kovaTurn.Poll = poll;
        UiCommand = {};
        std::optional<std::string> reply;
        EXPECT_EQ(HubRequest(42001, HubMsgKovaTime, "0.0000", reply), 0) << "poll " << poll;
        EXPECT_EQ(reply, "0 60.0000 0");
        EXPECT_EQ(kovaTurn.Calls, 1);
        EXPECT_EQ(kovaTurn.RunPid, 42001u);
        // The data already ends in a newline, and the queued line must not get a second one.
        EXPECT_EQ(kovaTurn.Line, "Now\n");
        EXPECT_EQ(kovaTurn.NestedResult, poll ? -1 : 0);
        // A run has to leave nothing behind: a run id or captured reply still set, or a reply
        // still queued, could be taken for part of the next run.
        EXPECT_EQ(HubBus.KovaRunPid, 0u);
        EXPECT_FALSE(HubBus.KovaReplyCaptured);
        EXPECT_TRUE(HubBus.DeferredMessages.empty());
    }
    // The command line from KOVA was answered at once, each time.
    EXPECT_EQ(logged("out peer 42001 msg 18201"), 2u);
}

// A tool is given by its number and found by its client id: 11000 is stopped and starts as 11001,
// and 6000 runs as 6001. The numbers 9000 and 7000 are not in the script and give 0.
TEST_F(HubTest, ToolsAreFoundAndStartedThroughTheRelayhub) {
    ASSERT_NO_FATAL_FAILURE(connect("peer 11000 11001 stopped\npeer 6000 6001\npeer 18000 18001 stopped\n"));
    MonitorRun.SystemName = "Wakeminder";
    EXPECT_EQ(HubStartTool(11000), 11001u);
    EXPECT_EQ(HubStartTool(9000), 0u);
    EXPECT_EQ(HubGetPid(6000), 6001u);
    EXPECT_EQ(HubGetPid(7000), 0u);
    EXPECT_NE(HubGetTool(6001), 0u);
    EXPECT_EQ(HubGetTool(99), 0u);
    EXPECT_EQ(HubStartToolWithArgs(18000), 18001u);
    // The arguments name the tool, this program's role, the system name set above and the own
    // client id, in that order.
    EXPECT_EQ(logged("arguments \"18000 simulator Wakeminder " + std::to_string(HubLink.OwnId) + "\""), 1u);
    HubStopTool(6001);
    EXPECT_EQ(logged("out peer 6001 msg 3101 sender " + std::to_string(HubLink.OwnId)), 1u);
}

// The wait must return once the connection is gone instead of waiting on, and leave a state
// without a Relayhub: not connected and no front end known.
TEST_F(HubTest, LosingTheRelayhubInTheFrontEndsWaitReachesTheConsole) {
    ASSERT_NO_FATAL_FAILURE(connect());
    HubLink.ViewdeckPid = 18001;
    broker->Kill();
    testing::internal::CaptureStdout();
    xHubWaitForUiCommand();
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nLost contact with the Relayhub. Running stand alone.\n");
    EXPECT_EQ(HubLink.Connected, 0);
    EXPECT_EQ(HubLink.ViewdeckPid, 0u);
}

// The peer sends its end first and a command line right after it. The wait has to return at the
// 3003, so the command line is not taken and Pending stays 0.
TEST_F(HubTest, TheWaitForTheFrontEndEndsWithTheFrontEnd) {
    ASSERT_NO_FATAL_FAILURE(connect("peer 18000 18001\non joined do send 3003; send 18101 \"Now\\n\"\n"));
    HubLink.ViewdeckPid = 18001;
    xHubWaitForUiCommand();
    EXPECT_EQ(HubLink.ViewdeckPid, 0u);
    EXPECT_EQ(UiCommand.Pending, 0);
    // What came after the end is still there.
    HubMessage next;
    // Waits up to kPatienceMs instead of 0, as the second message may still be on its way when the
    // first has ended the wait.
    ASSERT_EQ(HubNextMessage(kPatienceMs, next), 0);
    EXPECT_EQ(next.Message, 18101u);
}

}  // namespace
