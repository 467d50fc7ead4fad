// Save-State and Restore-State on the running Wakeminder system: a saved state
// replays to the same state (saved again it gives the same file) and runs on
// as the saved one would have; a restore that must be refused changes nothing;
// a damaged or truncated state file is refused line by line and never harms
// memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "input_fixture.h"
#include "monitor/input/monitor_io.h"
#include "monitor/interpreter/command_table.h"
#include "monitor/interpreter/monitor.h"
#include "monitor/scope/running_unit.h"
#include "monitor/scope/scope.h"
#include "monitor/scope/pid_text.h"
#include "monitor/state/state_file.h"
#include "monitor/trace/step_control.h"
#include "monitor/trace/text_trace.h"
#include "monitor/trace/trace_levels.h"
#include "runtime/values/predefined.h"
#include "runtime/values/value_writer.h"
#include "session_fixture.h"

namespace {

using ::testing::PrintToString;
using wmtest::Instance;
using wmtest::Printed;

// Passes over the rest of a command, up to the next ";" or the line's end.
void skipToNextCommand() {
    while (!xCommandLineUsedUp()) {
        const int c = xMonGetChar();
        if (c == ';' || c == '\n' || c == -1) return;
    }
}

// Executes the commands of the current line and then every line of the
// command files it opened, as the interpreter does.
void runInput() {
    std::string text;
    for (;;) {
        while (!xCommandLineUsedUp()) {
            const MonitorTokenCode token = xMonNextToken(text);
            if (token == xTokEndOfLine || token == xTokEndOfInput || token == xTokSemicolon) continue;
            const CommandNode* const command = xLookupCommand(text, token, MonitorRun.CommandTableRoot);
            if (command == nullptr) {
                if (!xCommandLineUsedUp()) xMonSkipLine();
                continue;
            }
            xExecuteCommand(command, text);
            skipToNextCommand();
        }
        if (!xReadingIncludeFile()) return;
        xReadCommandLine();
    }
}

bool inTransition(const ProcessInstance* instance) {
    return instance->InTransition != 0 || (instance->ActiveSrv != nullptr && instance->ActiveSrv->InTransition != 0);
}

// Runs a command line (and the command files it opens); what it prints.
std::string run(const std::string& line) {
    return Printed([&] {
        InputTest::Feed(line + "\n");
        runInput();
    });
}

// What the next scheduler turns print at trace level 6.
std::string turns(int count) {
    DefaultTraceLevel = 6;
    const std::string trace = Printed([count] {
        for (int turn = 0; turn < count; ++turn) xSchedulerTurn();
    });
    DefaultTraceLevel = 4;
    return trace;
}

// Suspends TimeUpdater in the middle of its transition on
// bHourButtonPressed, after the RESET of its timer.
void suspendTimeUpdater() {
    run("Output-To bHourButtonPressed InputMan");
    turns(1);
    StepControl.StepStatementCount = 3;
    turns(1);
    xClearStepCounters();
    ASSERT_EQ(xFirstReady(), Instance(TimeUpdaterNode));
    ASSERT_EQ(Instance(TimeUpdaterNode)->InTransition, 1);
}

// Lets a transition suspended at the head of the ready queue run to its end.
// A damaged file may leave an instance marked suspended outside the ready
// queue, where it can never resume (nor be stopped by a restore): the mark is
// taken away.
void finishTransitions() {
    for (ProcessNode* node : {&TimeUpdaterNode, &InputManNode, &AlarmManNode, &ActualAlarmNode}) {
        for (ProcessInstance* i = *node->ActiveListHead; i != nullptr; i = i->NextAlive) {
            if (i->Link.Pre == nullptr) i->InTransition = 0;
        }
    }
    ErrorStop = 0;
    xClearStepCounters();
    Printed([] {
        for (ProcessInstance* first = xFirstReady(); first != nullptr && inTransition(first); first = xFirstReady()) {
            xSchedulerTurn();
        }
    });
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

// The state file of the current state, saved as the monitor would when it
// stops now.
std::string saveState(const std::string& path) {
    MonitorRun.MonitorNow = xQueues.Now;
    EXPECT_EQ(run("Save-State " + path), "");
    return fileText(path);
}

// Replays the state file; what the restore printed.
std::string restoreState(const std::string& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
    return run("Restore-State " + path);
}

std::vector<ProcessInstance*> readyInstances() {
    std::vector<ProcessInstance*> ready;
    xLink* const head = &xQueues.ReadyQueue->Link;
    for (xLink* link = head->Suc; link != head; link = link->Suc) ready.push_back(xInstanceOf(link));
    return ready;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
    return lines;
}

class StateFileTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        path_ = WriteFile("state.sta", "");
        initial_ = Save();
        ASSERT_NE(initial_.find("xSet RestoreDone\n"), std::string::npos);
    }

    // Every test leaves the simulation as it found it: a suspended transition
    // runs to its end, and the state of the start is restored, without the
    // scope that the restore sets.
    void TearDown() override {
        RestoringStateFile = 0;
        finishTransitions();
        Restore(initial_);
        MonitorScope = {nullptr, nullptr, nullptr};
        InputTest::TearDown();
    }

    std::string Save() { return saveState(path_); }
    std::string Restore(const std::string& contents) { return restoreState(path_, contents); }

    std::string path_;
    std::string initial_;
};

// ---------------------------------------------------------------------------
// Round trips.

struct RoundTripCase {
    const char* Name;
    std::function<void()> Prepare;
};

void PrintTo(const RoundTripCase& c, std::ostream* out) { *out << c.Name; }

class StateRoundTripTest : public StateFileTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(StateRoundTripTest, RestoredStateSavesAlikeAndRunsOnAlike) {
    GetParam().Prepare();
    const std::string saved = Save();
    const std::string original = turns(12);
    EXPECT_EQ(Restore(saved), "");
    EXPECT_EQ(RestoringStateFile, 0);
    EXPECT_EQ(Save(), saved);
    EXPECT_EQ(turns(12), original);
}

INSTANTIATE_TEST_SUITE_P(States, StateRoundTripTest,
                         ::testing::Values(RoundTripCase{"Idle", [] {}},
                                           RoundTripCase{"ButtonsAndAlarmSet",
                                                         [] {
                                                             turns(3);
                                                             for (const char* signal :
                                                                  {"bMinButtonPressed", "bWakeButtonPressed",
                                                                   "bWakeHourButtonPressed", "bWakeMinButtonPressed",
                                                                   "sTypeRadioSel", "sBuzzerVolume (3)"}) {
                                                                 turns(1);
                                                                 run(std::string("Output-To ") + signal + " InputMan");
                                                             }
                                                             turns(4);
                                                         }},
                                           RoundTripCase{"CreatedAndStoppedWithStalePId",
                                                         [] {
                                                             run("Create TimeUpdater null");
                                                             run("Create InputMan null");
                                                             turns(2);
                                                             run("Assign-Value (AlarmMan) Sender TimeUpdater:2");
                                                             run("Stop TimeUpdater:2");
                                                             run("Output-To bMinButtonPressed InputMan:2");
                                                         }},
                                           RoundTripCase{"SuspendedInTransition", [] { suspendTimeUpdater(); }},
                                           // The first number given out is stopped as well as any later one.
                                           RoundTripCase{"FirstInstanceStopped", [] { run("Stop AlarmMan:1"); }}),
                         [](const auto& info) { return info.param.Name; });

TEST_F(StateFileTest, FreshStateFileNamesEveryInstanceAndTheQueues) {
    EXPECT_EQ(initial_.substr(0, initial_.find("\n\n")),
              "! System " + MonitorRun.SystemName +
                  "\nCreate env null\nCreate TimeUpdater null\nCreate InputMan null\nCreate AlarmMan null\n"
                  "Create ActualAlarm null\nxSet Now " +
                  xTimeToText(MonitorRun.MonitorNow));
    EXPECT_NE(initial_.find("Set-Scope TimeUpdater:1\nxSet Nextstate 1\nxSet RestartAddress 0\n"
                            "Assign-Value Parent null\nAssign-Value Offspring null\nAssign-Value Sender null\n"
                            "Assign-Value Hour 0\nAssign-Value Minute 0\nAssign-Value Delay 60.0000\n"
                            "xSet SignalEntry 0\n"),
              std::string::npos);
    EXPECT_NE(initial_.find("Set-Scope TimeUpdater:1\n/*1*/ Set-Timer waitMinuteTimer "), std::string::npos);
}

// A ReadyQ line puts its instance at the place it names among the instances
// already in the queue, before the one that held the place.
TEST_F(StateFileTest, ReadyQueuePlaceCountsTheEntriesAlreadyThere) {
    run("Output-To bMinButtonPressed InputMan");
    run("Output-Internal bHourButtonPressed TimeUpdater:1 env");
    ASSERT_EQ(readyInstances(), (std::vector<ProcessInstance*>{Instance(InputManNode), Instance(TimeUpdaterNode)}));
    const std::string saved = Save();
    const std::string inOrder = "xSet ReadyQ 1 InputMan:1\nxSet ReadyQ 2 TimeUpdater:1\n";
    ASSERT_NE(saved.find(inOrder), std::string::npos);
    for (const std::string& lines : {std::string("xSet ReadyQ 2 TimeUpdater:1\nxSet ReadyQ 1 InputMan:1\n"),
                                     std::string("xSet ReadyQ 1 TimeUpdater:1\nxSet ReadyQ 1 InputMan:1\n"),
                                     std::string("xSet ReadyQ 1 InputMan:1\nxSet ReadyQ 2 TimeUpdater:1\n"
                                                 "xSet ReadyQ 1 InputMan:1\n")}) {
        std::string reordered = saved;
        reordered.replace(reordered.find(inOrder), inOrder.size(), lines);
        EXPECT_EQ(Restore(reordered), "") << lines;
        EXPECT_EQ(Save(), saved) << lines;
    }
}

TEST_F(StateFileTest, DecisionErrorStateAndNegativeDurationsSurvive) {
    Instance(AlarmManNode)->State = -2;
    xQueues.Now = MonitorRun.MonitorNow = {30, 0};  // a signed duration is not taken relative to Now
    EXPECT_EQ(run("Assign-Value (TimeUpdater) Delay -1.5"), "Value assigned\nDelay (duration) = -1.5000\n");
    const std::string saved = Save();
    EXPECT_NE(saved.find("xSet Nextstate -2\n"), std::string::npos);
    Restore(saved);
    EXPECT_EQ(Instance(AlarmManNode)->State, -2);
    const SdlDuration delay = reinterpret_cast<TimeUpdaterInstance*>(Instance(TimeUpdaterNode))->Delay;
    EXPECT_EQ(delay.Seconds, -1);
    EXPECT_EQ(delay.NanoSeconds, -500000000);
    EXPECT_EQ(Save(), saved);
}

// PIds kept from before a restore name no instance any more and say so;
// the environment's PId and those in the restored ports are live.
TEST_F(StateFileTest, PIdsHeldAcrossARestoreAreLiveOrStale) {
    run("Output-To bMinButtonPressed InputMan");
    const PId oldAlarmMan = Instance(AlarmManNode)->Self;
    const PId oldEnv = EnvPId;
    Restore(Save());
    EXPECT_EQ(xPIdInstance(oldAlarmMan), nullptr);
    EXPECT_EQ(xPIdIsStale(oldAlarmMan), 1);
    EXPECT_EQ(xPIdInstance(oldEnv), nullptr);
    ASSERT_NE(xPIdInstance(EnvPId), nullptr);
    EXPECT_EQ(xPIdInstance(EnvPId)->Node, &xEnvProcessNode);
    ProcessInstance* const inputMan = Instance(InputManNode);
    ASSERT_NE(inputMan->Signal, nullptr);
    EXPECT_EQ(xPIdInstance(inputMan->Signal->Receiver), inputMan);
    EXPECT_EQ(xPIdInstance(inputMan->Signal->Sender), xPIdInstance(EnvPId));
}

// The kept PId texts after a restore: a PId held from before is stale, the
// restored instance with the same name and number is live.
TEST_F(StateFileTest, PIdTextsAfterARestore) {
    const PId oldAlarmMan = Instance(AlarmManNode)->Self;
    EXPECT_STREQ(xPIdToText(&oldAlarmMan), "AlarmMan:1");
    Restore(Save());
    const PId newAlarmMan = Instance(AlarmManNode)->Self;
    ASSERT_FALSE(xPIdEqual(oldAlarmMan, newAlarmMan));
    EXPECT_STREQ(xPIdToText(&oldAlarmMan), "AlarmMan:1+");
    EXPECT_STREQ(xPIdToText(&newAlarmMan), "AlarmMan:1");
}

// ---------------------------------------------------------------------------
// Settings while saving.

// A struct sort whose one component has a default, laid over AlarmHour.
constexpr i32 kLevelDefault = 5;
const ComponentExtra kLevelExtra{0, &kLevelDefault};
const ComponentInfo kLevelComponents[] = {{&xTI_Integer, "Value", 0, &kLevelExtra}};
const StructTypeInfo kLevelType{{xTC_Struct, 0, sizeof(i32), nullptr, "Level", nullptr, nullptr}, kLevelComponents, 1};

TEST_F(StateFileTest, WritesDefaultedComponentsInSdlFormAndPutsTheSettingsBack) {
    VariableNode level{};
    level.Kind = xVariableEC;
    level.Parent = &AlarmManNode;
    level.Name = "Level";
    level.TypeInfo = &kLevelType;
    level.Offset = offsetof(AlarmManInstance, AlarmHour);
    SymbolNode** last = &AlarmManNode.FirstChild;
    while (*last != nullptr) last = &(*last)->NextSibling;
    *last = &level;
    reinterpret_cast<AlarmManInstance*>(Instance(AlarmManNode))->AlarmHour = 7;
    WriterModes.Asn1Notation = 1;
    WriterModes.IntegerWriteFormat = "%#x";
    const std::string saved = Save();
    *last = nullptr;
    EXPECT_NE(saved.find("Assign-Value AlarmHour 7\nAssign-Value Level (. 7 .)\n"), std::string::npos);
    EXPECT_EQ(WriterModes.Asn1Notation, 1);
    EXPECT_STREQ(WriterModes.IntegerWriteFormat, "%#x");
    EXPECT_EQ(WriterModes.DetailedExaVar, 0);
    EXPECT_EQ(WriterModes.RefValueNotation, 0);
    WriterModes.Asn1Notation = 0;
    WriterModes.IntegerWriteFormat = "%d";
}

// A Save-State given by a tool writes the file, not the tool's answer.
TEST_F(StateFileTest, SavesIntoTheFileWhileAToolsAnswerIsCollected) {
    xStartCapture();
    const std::string saved = Save();
    EXPECT_EQ(UiCapture.Active, 1);
    EXPECT_EQ(UiCapture.Text, "0 ");
    UiCapture = {};
    EXPECT_EQ(saved, initial_);
}

TEST_F(StateFileTest, SavingClosesTheInteractionLogAndKeepsItsName) {
    const std::string log = WriteFile("session.log", "");
    run("Log-On " + log);
    EXPECT_EQ(run("Save-State " + path_), "Interaction Logfile is closed\n");
    EXPECT_EQ(MonitorIo.LogOn, 0);
    EXPECT_EQ(MonitorIo.LogName, log);
    EXPECT_EQ(ReadFile(path_), initial_);
    EXPECT_EQ(ReadFile(log), "Interaction Logfile is closed\n");
}

// ---------------------------------------------------------------------------
// Procedure frames, of the procedure Check that the session fixture lends
// TimeUpdater (its variable Count, then its IN/OUT parameter Target), each
// test in a session of its own.

std::string hex(size_t value) {
    std::ostringstream text;
    text << std::hex << value;
    return text.str();
}

// The state file with lines in TimeUpdater's block, after its variables.
std::string withFrameLines(const std::string& file, const std::string& lines) {
    std::string result = file;
    result.insert(result.find("xSet SignalEntry 0\n", result.find("Set-Scope TimeUpdater:1\n")), lines);
    return result;
}

session::CheckFrame* topFrame() {
    return reinterpret_cast<session::CheckFrame*>(Instance(TimeUpdaterNode)->ProcedureStack);
}

class ProcedureFrameTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        path_ = WriteFile("frames.sta", "");
    }
    // Runs the body in a session that knows the procedure Check; file is the
    // state file of the session's start.
    void InCheckSession(const std::function<void(const std::string& file)>& body) {
        InSession([this, &body] {
            session::CallCheck(0);
            body(saveState(path_));
        });
    }
    std::string path_;
};

TEST_F(ProcedureFrameTest, FramesAndTheirAddressesRoundTrip) {
    InCheckSession([this](const std::string& initial) {
        const std::string file = withFrameLines(
            initial,
            "\nxSet Call-Procedure Check TimeUpdater:1\nxSet Nextstate 1\nxSet RestartAddress 0\n"
            "Assign-Value Count 4\nxSet Address Target Process TimeUpdater:1 " +
                hex(offsetof(TimeUpdaterInstance, Minute)) +
                "\n\nxSet Call-Procedure Check TimeUpdater:1\nxSet Nextstate 0\nxSet RestartAddress 0\n"
                "xSet StaticFather Check:1\nAssign-Value Count 9\nxSet Address Target Procedure Check:1 " +
                hex(offsetof(session::CheckFrame, Count)) + "\n");
        EXPECT_EQ(restoreState(path_, file), "");
        session::CheckFrame* const inner = topFrame();
        ASSERT_NE(inner, nullptr);
        auto* const outer = reinterpret_cast<session::CheckFrame*>(inner->Header.Caller);
        ASSERT_NE(outer, nullptr);
        EXPECT_EQ(outer->Target, &session::Clock().Minute);
        EXPECT_EQ(outer->Count, 4);
        EXPECT_EQ(outer->Header.State, 1);
        EXPECT_EQ(inner->Target, &outer->Count);
        EXPECT_EQ(inner->Count, 9);
        EXPECT_EQ(inner->Header.StaticFather, &outer->Header);
        EXPECT_EQ(saveState(path_), file);
    });
}

// An address must name a place for an integer inside the data of the area.
struct AddressCase {
    const char* Name;
    std::string Line;
};

void PrintTo(const AddressCase& c, std::ostream* out) { *out << "{" << PrintToString(c.Line) << "}"; }

class AddressTest : public ProcedureFrameTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(AddressTest, AddressOutsideItsAreaIsRefused) {
    InCheckSession([this](const std::string& initial) {
        EXPECT_EQ(restoreState(path_, withFrameLines(initial, "\nxSet Call-Procedure Check TimeUpdater:1\n" +
                                                                  GetParam().Line + "\n")),
                  "");
        ASSERT_NE(topFrame(), nullptr);
        EXPECT_EQ(topFrame()->Target, nullptr);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Areas, AddressTest,
    ::testing::Values(AddressCase{"BeyondTheInstance",
                                  "xSet Address Target Process TimeUpdater:1 " + hex(sizeof(TimeUpdaterInstance))},
                      AddressCase{"PartlyBeyondTheInstance",
                                  "xSet Address Target Process TimeUpdater:1 " + hex(sizeof(TimeUpdaterInstance) - 2)},
                      AddressCase{"InTheInstanceHeader",
                                  "xSet Address Target Process TimeUpdater:1 " + hex(offsetof(ProcessInstance, State))},
                      AddressCase{"Misaligned", "xSet Address Target Process TimeUpdater:1 " +
                                                    hex(offsetof(TimeUpdaterInstance, Minute) + 1)},
                      AddressCase{"HugeOffset", "xSet Address Target Process TimeUpdater:1 ffffffffffff"},
                      AddressCase{"NotHexadecimal", "xSet Address Target Process TimeUpdater:1 8g"},
                      AddressCase{"FrameNotOnTheStack", "xSet Address Target Procedure Check:2 20"},
                      AddressCase{"NoReplySignal", "xSet Address Target Signal bMinButtonPressed 0"},
                      AddressCase{"PlainVariable", "xSet Address Count Process TimeUpdater:1 " +
                                                       hex(offsetof(TimeUpdaterInstance, Minute))},
                      AddressCase{"UnknownArea", "xSet Address Target Channel X 0"}),
    [](const auto& info) { return info.param.Name; });

TEST_F(ProcedureFrameTest, StaticFatherMustCallTheFrame) {
    InCheckSession([this](const std::string& initial) {
        EXPECT_EQ(restoreState(path_, withFrameLines(initial,
                                                     "\nxSet Call-Procedure Check TimeUpdater:1\n"
                                                     "xSet StaticFather Check:1\n")),
                  "");
        ASSERT_NE(topFrame(), nullptr);
        EXPECT_EQ(topFrame()->Header.StaticFather, nullptr);
    });
}

// ---------------------------------------------------------------------------
// Refused restores.

TEST_F(StateFileTest, RestoreInTheMiddleOfATransitionIsRefused) {
    suspendTimeUpdater();
    const std::string before = Save();
    EXPECT_EQ(Restore(initial_), "Command not possible when in transition\n");
    EXPECT_EQ(Save(), before);
}

// The suspended instance moved away from the head is found before anything
// is stopped: every instance lives on with its PId and its number.
TEST_F(StateFileTest, RestoreWithAnInstanceThatCannotStopChangesNothing) {
    suspendTimeUpdater();
    run("Output-To bMinButtonPressed InputMan");
    EXPECT_EQ(run("Rearrange-Ready-Queue 1 2"), "Rearranged!\nProcess scope : InputMan:1\n");
    const std::string before = Save();
    const PId alarmMan = Instance(AlarmManNode)->Self;
    EXPECT_EQ(Restore(initial_),
              "Stop command on the executing process may not be used\n"
              "All PId's not stopped, please restart simulation\n");
    EXPECT_EQ(RestoringStateFile, 0);
    EXPECT_EQ(xPIdInstance(alarmMan), Instance(AlarmManNode));
    EXPECT_EQ(Save(), before);
    EXPECT_EQ(run("Rearrange-Ready-Queue 2 1"), "Rearranged!\nProcess scope : TimeUpdater:1\n");
}

TEST_F(StateFileTest, RestoreBeyondTwentyCommandFilesIsRefused) {
    for (int depth = 0; depth < xMaxIncludeDepth; ++depth) xPushIncludeFile(std::tmpfile(), {});
    EXPECT_EQ(Printed([this] {
                  Feed("Restore-State " + path_ + "\n");
                  const CommandNode* const command =
                      xLookupCommand("Restore-State", xTokName, MonitorRun.CommandTableRoot);
                  std::string text;
                  xMonNextToken(text);
                  xExecuteCommand(command, text);
              }),
              "Too many nested include files, maximum is 20\n");
    xAbandonIncludeFiles();
    EXPECT_EQ(Save(), initial_);
}

TEST_F(StateFileTest, XSetOutsideARestoreIsRefused) {
    EXPECT_EQ(run("xSet Nextstate 0"), "Command only allowed when doing Restore-State\n");
    EXPECT_EQ(Save(), initial_);
}

// ---------------------------------------------------------------------------
// Damaged state files: a broken line is refused and changes nothing, so the
// restore ends as if the line were not there.

struct DamageCase {
    const char* Name;
    const char* Broken;             // the broken line
    const char* Anchor = nullptr;   // the line it replaces (from TimeUpdater's block on, else from the
                                    // start); NULL: it follows TimeUpdater's Set-Scope
    bool Follows = false;           // it follows the anchor instead
    const char* Context = nullptr;  // sound lines before it; both go in front of "xSet RestoreDone"
};

// The file with the broken line, and the same file without it.
std::pair<std::string, std::string> damage(const std::string& file, const DamageCase& c) {
    std::string damaged = file;
    std::string without = file;
    if (c.Context != nullptr) {
        const size_t end = file.find("xSet RestoreDone\n");
        damaged.insert(end, std::string(c.Context) + c.Broken + "\n");
        without.insert(end, c.Context);
        return {damaged, without};
    }
    const std::string scope = "Set-Scope TimeUpdater:1\n";
    const std::string anchor = c.Anchor != nullptr ? std::string(c.Anchor) + "\n" : scope;
    size_t at = file.find(anchor, file.find(scope));
    if (at == std::string::npos) at = file.find(anchor);
    if (at == std::string::npos) return {};
    if (c.Anchor != nullptr && !c.Follows) {
        damaged.replace(at, anchor.size(), std::string(c.Broken) + "\n");
        without.erase(at, anchor.size());
    } else {
        damaged.insert(at + anchor.size(), std::string(c.Broken) + "\n");
    }
    return {damaged, without};
}

void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << std::boolalpha << "{broken " << PrintToString(c.Broken) << ", anchor " << PrintToString(c.Anchor)
         << ", follows " << c.Follows << ", context " << PrintToString(c.Context) << "}";
}

class DamagedStateFileTest : public StateFileTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStateFileTest, BrokenLineIsRefusedAlone) {
    const auto [damaged, without] = damage(initial_, GetParam());
    ASSERT_FALSE(damaged.empty());
    EXPECT_EQ(Restore(without), "");
    const std::string expected = Save();
    finishTransitions();
    EXPECT_EQ(Restore(damaged), "");
    EXPECT_EQ(RestoringStateFile, 0);
    EXPECT_EQ(Save(), expected);
    turns(6);  // the restored simulation runs on unharmed
    finishTransitions();
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DamagedStateFileTest,
    ::testing::Values(DamageCase{"EnvironmentNotCreated", "Create envy null", "Create env null"},
                      DamageCase{"UnknownKeyword", "xSet Restart 3"},
                      DamageCase{"KeywordInLowerCase", "xSet nextstate 1", "xSet Nextstate 1"},
                      DamageCase{"SymbolForKeyword", "xSet ( 1"},
                      DamageCase{"StateNotOfTheProcess", "xSet Nextstate 2", "xSet Nextstate 1"},
                      DamageCase{"StateNotANumber", "xSet Nextstate one", "xSet Nextstate 1"},
                      DamageCase{"StateOverflowing", "xSet Nextstate 99999999999", "xSet Nextstate 1"},
                      DamageCase{"StateWithTrailingText", "xSet Nextstate 1x", "xSet Nextstate 1"},
                      DamageCase{"SymbolBeyondTheDiagram", "xSet RestartAddress 51"},
                      DamageCase{"NegativeSymbol", "xSet RestartAddress -1"},
                      DamageCase{"StepsBeyondTheProcessChain", "xSet RestartPAD 1"},
                      DamageCase{"ProcedureStepsWithoutFrame", "xSet RestartPRD 0"},
                      DamageCase{"InTransitionNotAFlag", "xSet InTransition 2"},
                      DamageCase{"NegativeBlockInstance", "xSet BlockInstNumber -1"},
                      DamageCase{"EntryBeyondThePort", "xSet SignalEntry 10007", "xSet SignalEntry 0"},
                      DamageCase{"NegativeEntry", "xSet SignalEntry -4", "xSet SignalEntry 0"},
                      DamageCase{"ReadyPositionZero", "xSet ReadyQ 0 InputMan:1"},
                      DamageCase{"ReadyInstanceUnknown", "xSet ReadyQ 1 Nosuch"},
                      DamageCase{"ReadyInstanceNotActive", "xSet ReadyQ 1 InputMan:9"},
                      DamageCase{"ReadyWithoutASignal", "xSet ReadyQ 1 TimeUpdater:1", "xSet SignalEntry 0", true},
                      DamageCase{"PriorityNotANumber", "xSet ContSignal high"},
                      DamageCase{"NowNotATime", "xSet Now soon"},
                      DamageCase{"NowAtTheEndOfTime", "xSet Now 2147483647"},
                      DamageCase{"ActiveServiceWithoutServices", "xSet ActiveSrv Nosuch"},
                      DamageCase{"ReplyOfUnknownSignal", "xSet pREPLY_Signal Nosuch TimeUpdater:1 TimeUpdater:1"},
                      DamageCase{"ReplyWithoutSender", "xSet pREPLY_Signal bMinButtonPressed TimeUpdater:1 Nosuch"},
                      DamageCase{"AwaitedReplyNotARemoteSignal", "xSet pREPLY_Waited_For bMinButtonPressed"},
                      DamageCase{"AddressOutsideAProcedure", "xSet Address Hour Process TimeUpdater:1 90"},
                      DamageCase{"CallOfUnknownProcedure", "xSet Call-Procedure Nosuch TimeUpdater:1"},
                      DamageCase{"StaticFatherWithoutFrame", "xSet StaticFather Nosuch:1"},
                      DamageCase{"ExportedValueOfPlainVariable", "xSet ExportedValue Hour 5"},
                      DamageCase{"ExportedValueOfUnknownVariable", "xSet ExportedValue Nosuch 5"},
                      DamageCase{"NoSuchSynthesizedVariable", "xSet SyntVariable 1 5"},
                      DamageCase{"ServicesOfAProcessWithout", "xSet Services"},
                      DamageCase{"StartUpParametersWithoutStartUp", "xSet StartUpSignalPar 5", "xSet SignalEntry 0",
                                 true},
                      DamageCase{"StopOfUnknownService", "xSet Stop TimeUpdater:1 Nosuch"},
                      DamageCase{"ReadyAtARestartOfAnotherInput", "xSet ReadyQ 1 ActualAlarm:1", nullptr, false,
                                 "Set-Scope ActualAlarm:1\nOutput-Internal bSnoozeButtonPressed ActualAlarm:1 env:1\n"
                                 "xSet RestartAddress 7\n"},
                      DamageCase{"ReadyResumingAtAnInput", "xSet ReadyQ 1 ActualAlarm:1", nullptr, false,
                                 "Set-Scope ActualAlarm:1\nOutput-Internal sBuzzerVolume (4) ActualAlarm:1 env:1\n"
                                 "xSet InTransition 1\n"},
                      DamageCase{"ReadyStartingInAState", "xSet ReadyQ 1 TimeUpdater:2", nullptr, false,
                                 "Create TimeUpdater null\nSet-Scope TimeUpdater:2\nxSet Nextstate 1\n"}),
    [](const auto& info) { return info.param.Name; });

// A file cut after any of its lines leaves the replay unfinished (and the
// monitor silent) but the kernel's records whole: the state can be saved and
// a complete file restores.
TEST_F(StateFileTest, TruncatedFileLeavesTheRecordsWhole) {
    run("Create TimeUpdater null");
    run("Output-To bMinButtonPressed InputMan");
    run("Output-To bWakeButtonPressed InputMan");
    turns(1);
    run("Output-To sBuzzerVolume (5) InputMan");
    const std::string saved = Save();
    const std::vector<std::string> lines = linesOf(saved);
    std::string prefix;
    for (const std::string& line : lines) {
        EXPECT_EQ(Restore(prefix), "");
        const bool done = prefix.find("xSet RestoreDone\n") != std::string::npos;
        EXPECT_EQ(RestoringStateFile, done ? 0 : 1);
        RestoringStateFile = 0;
        for (const ProcessInstance* ready : readyInstances()) EXPECT_NE(ready->Signal, nullptr);
        Save();
        turns(3);
        finishTransitions();
        prefix += line;
    }
    Restore(saved);
    EXPECT_EQ(Save(), saved);
}

}  // namespace
