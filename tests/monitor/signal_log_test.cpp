// Signal logs: which signals each kind of unit logs, the instance log that
// keeps its PId, and the list and close commands.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "monitor/interpreter/run_state.h"
#include "monitor/trace/signal_log.h"
#include "monitor_fixture.h"
#include "runtime/kernel/kernel.h"
#include "session_fixture.h"

namespace {

using session::Command;
using wmtest::SelfOf;

// The process id keeps sessions running side by side apart. Call it inside the session body: the
// parent has another id and would get another path.
std::string LogPath() { return ::testing::TempDir() + "signal_log_test_" + std::to_string(getpid()) + ".log"; }

// The lines of the log file after its header.
std::string Logged() {
    // The log is still open in this same process, so its buffered lines are written out before the
    // file is read.
    std::fflush(nullptr);
    std::ifstream file(LogPath());
    std::string header;
    // The header is read off separately because it contains the path, which differs from run to
    // run. A log with nothing after it gives "".
    std::getline(file, header);
    std::ostringstream rest;
    rest << file.rdbuf();
    return rest.str();
}

// The signals of the table: from a process to another, to the environment, a
// timer, and from the environment.
enum SignalKind { Internal, ToEnv, Timer, FromEnv };

// Hands a signal straight to the kernel, without a command in between. The two signals that cross
// the system border name no receiver and leave it to the kernel to find one.
void Send(SignalKind kind) {
    switch (kind) {
        case Internal:
            xOutputSignal(xNewSignal(&iTimeToAlarmNode, SelfOf(AlarmManNode), SelfOf(TimeUpdaterNode)), nullptr);
            break;
        case ToEnv: xOutputSignal(xNewSignal(&iTimeToShowNode, NotDefinedPId, SelfOf(TimeUpdaterNode)), nullptr); break;
        case Timer:
            xOutputSignal(xNewSignal(&waitMinuteTimerNode, SelfOf(TimeUpdaterNode), SelfOf(TimeUpdaterNode)), nullptr);
            break;
        case FromEnv: xOutputSignal(xNewSignal(&bMinButtonPressedNode, NotDefinedPId, EnvPId), nullptr); break;
    }
}

// Logs is indexed by SignalKind, so its order has to follow that enumeration.
struct UnitCase {
    const char* Unit;  // as typed to Signal-Log
    bool Logs[4];      // Internal, ToEnv, Timer, FromEnv
};

void PrintTo(const UnitCase& c, std::ostream* out) { *out << c.Unit; }

class SignalLogUnitTest : public SessionTest, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(SignalLogUnitTest, LogsTheSignalsOfItsUnit) {
    const UnitCase c = GetParam();
    InSession([&c] {
        // Called inside the child, so LogPath gives the same name here, in Logged and at the
        // removal.
        const std::string defined = Command("Signal-Log " + std::string(c.Unit) + " " + LogPath() + "\n");
        // The confirmation is searched for, not compared, because other text such as the unit name
        // is printed with it.
        ASSERT_NE(defined.find("New signal log was defined\n"), std::string::npos) << defined;
        // Also indexed by SignalKind. Time stands at 0, and the parameters are 0 because Send does
        // not fill them in.
        const std::string lines[] = {
            "0.0000 iTimeToAlarm from TimeUpdater:1 to AlarmMan:1\nParameter(s) : 0, 0\n",
            "0.0000 iTimeToShow from TimeUpdater:1 to env:1\nParameter(s) : 0, 0\n",
            "0.0000 waitMinuteTimer from TimeUpdater:1 to TimeUpdater:1\n",
            "0.0000 bMinButtonPressed from env:1 to InputMan:1\n",
        };
        std::string expected;
        // All four signals are sent in every case, so a log that takes in too much fails as well
        // as one that misses something.
        for (const SignalKind kind : {Internal, ToEnv, Timer, FromEnv}) {
            Send(kind);
            if (c.Logs[kind]) expected += lines[kind];
        }
        EXPECT_EQ(Logged(), expected);
        std::remove(LogPath().c_str());
    });
}

// Reading the table: AlarmMan takes part only in the internal signal, while TimeUpdater:1 sends
// three of the four. The timer has TimeUpdater:1 as both sender and receiver but is logged once.
// The units without restriction, the system and its block, log everything.
INSTANTIATE_TEST_SUITE_P(Units, SignalLogUnitTest,
                         ::testing::Values(UnitCase{"-", {true, true, true, true}},
                                           UnitCase{"Wakeminder", {true, true, true, true}},
                                           UnitCase{"block WakeminderBlock", {true, true, true, true}},
                                           UnitCase{"AlarmMan", {true, false, false, false}},
                                           UnitCase{"TimeUpdater:1", {true, true, true, false}},
                                           UnitCase{"InputMan:1", {false, false, false, true}},
                                           UnitCase{"channel TimeToShow", {false, true, false, false}},
                                           UnitCase{"channel InputReceived", {false, false, false, true}},
                                           UnitCase{"signalroute TimeToShow", {false, true, false, false}},
                                           UnitCase{"DMA_ToAlarmMan", {true, false, false, false}}));

// The log belongs to the PId, not to the memory of the instance. The second AlarmMan occupies the
// same record, so comparing addresses alone would go on logging for it.
TEST_F(SessionTest, SignalLogOnAnInstanceEndsWithTheInstance) {
    InSession([] {
        ProcessInstance* const first = wmtest::Instance(AlarmManNode);
        ASSERT_NE(Command("Signal-Log AlarmMan:1 " + LogPath() + "\n").find("PId AlarmMan:1\n"), std::string::npos);
        Send(Internal);
        Command("Stop AlarmMan\n");
        Command("Create AlarmMan null\n");
        // Makes sure the record really is reused; otherwise the rest of the test would prove
        // nothing.
        ASSERT_EQ(wmtest::Instance(AlarmManNode), first);  // the record is taken over
        Send(Internal);
        // Of the two signals sent, only the one before the Stop is in the file.
        EXPECT_EQ(Logged(), "0.0000 iTimeToAlarm from TimeUpdater:1 to AlarmMan:1\nParameter(s) : 0, 0\n");
        // The log stays defined after its instance is gone, and the "+" in the listing shows that
        // the instance has stopped.
        EXPECT_EQ(Command("List-Signal-Log\n"),
                  "\n1\nUnit name : Process AlarmMan\nUnit name : PId AlarmMan:1+\n"
                  "File name : " +
                      LogPath() + "\n");
        std::remove(LogPath().c_str());
    });
}

TEST_F(SessionTest, SignalLogsAreListedAndClosed) {
    InSession([] {
        // The system name is part of the header line checked below.
        MonitorRun.SystemName = "Wakeminder";
        EXPECT_EQ(Command("List-Signal-Log\n"), "No signal log defined\n");
        EXPECT_EQ(Command("Close-Signal-Log\n"), "No signal log defined\n");
        // Refused definitions leave no entry behind, so the two logs defined below are numbers 1
        // and 2.
        EXPECT_EQ(Command("Signal-Log TimeUpdater:3 x.log\n"), "Instance with specified number is not active\n");
        EXPECT_EQ(Command("Signal-Log process nosuch x.log\n"), "Name was not found: nosuch\n");
        Command("Signal-Log - " + LogPath() + "\n");
        Command("Signal-Log AlarmMan " + LogPath() + "2\n");
        Send(Internal);
        EXPECT_EQ(Command("Close-Signal-Log 3\n"), "Entry number too large\n");
        // Closing entry 1 moves the remaining log up: AlarmMan was number 2 and is listed as 1
        // afterwards.
        EXPECT_EQ(Command("Close-Signal-Log 1\n"), "Signal log was closed\n");
        EXPECT_EQ(Command("List-Signal-Log\n"), "\n1\nUnit name : Process AlarmMan\nFile name : " + LogPath() + "2\n");
        // No number is needed when a single log is left.
        EXPECT_EQ(Command("Close-Signal-Log\n"), "Signal log was closed\n");
        EXPECT_EQ(xFirstSignalLog(), nullptr);
        // Both logs received the signal.
        std::ifstream second(LogPath() + "2");
        std::string header;
        std::getline(second, header);
        EXPECT_EQ(header, "Signal log for system Wakeminder with unit Process AlarmMan on file " + LogPath() + "2");
        EXPECT_EQ(Logged(), "0.0000 iTimeToAlarm from TimeUpdater:1 to AlarmMan:1\nParameter(s) : 0, 0\n");
        std::remove(LogPath().c_str());
        std::remove((LogPath() + "2").c_str());
    });
}

}  // namespace

namespace {

// A folder more than 256 characters deep below the test's scratch folder.
std::string DeepFolder() {
    // Each of the six levels adds a slash and 50 letters, 306 characters in all, on top of the
    // scratch folder. The single names stay short because file systems commonly limit one name to
    // 255 bytes.
    std::string path = ::testing::TempDir() + "signal_log_deep_" + std::to_string(getpid());
    for (int level = 0; level < 6; ++level) {
        path += "/" + std::string(50, static_cast<char>('a' + level));
        std::filesystem::create_directories(path);
    }
    return path;
}

TEST_F(SessionTest, SignalLogKeepsAFileNameOfAnyLength) {
    InSession([] {
        MonitorRun.SystemName = "Wakeminder";
        const std::string name = DeepFolder() + "/signals.log";
        // Guards the point of the test: with a shorter path it would pass without trying a long
        // name.
        ASSERT_GT(name.size(), 300u);
        EXPECT_EQ(Command("Signal-Log AlarmMan " + name + "\n"), "Process AlarmMan\nNew signal log was defined\n");
        // The listing and the header line must both give the name in full, and the file must exist
        // under it.
        EXPECT_EQ(Command("List-Signal-Log\n"), "\n1\nUnit name : Process AlarmMan\nFile name : " + name + "\n");
        std::ifstream file(name);
        std::string header;
        std::getline(file, header);
        EXPECT_EQ(header, "Signal log for system Wakeminder with unit Process AlarmMan on file " + name);
        // Removes the tree from its top folder, so the path here has to match the one DeepFolder
        // starts from.
        std::filesystem::remove_all(::testing::TempDir() + "signal_log_deep_" + std::to_string(getpid()));
    });
}

}  // namespace
