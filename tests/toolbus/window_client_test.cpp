// The Relayhub client over emulated window messages, against the stand-in
// Relayhub's window: the exact blocks, finding the Relayhub, the handshake
// that holds back other messages, refused blocks, a Relayhub that is gone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include "broker_fixture.h"
#include "platform/window_messages.h"
#include "toolbus/relayhub/relayhub_client.h"

namespace {

using namespace wmtest;

// Adds nothing to RelayhubTest, but gives these tests a suite name of their own and the
// parameterized fixtures below a common base.
class WindowClientTest : public RelayhubTest {};

std::uint32_t OwnPid() { return static_cast<std::uint32_t>(getpid()); }

// The time stamp cannot be known in advance, so it is read back from the log and put into the
// expected block; the other bytes are still compared exactly.
std::uint32_t StampOf(const std::string& line) {
    return static_cast<std::uint32_t>(std::stoul(LogField(line, "stamp")));
}

std::vector<platform::WindowInfo> OwnClientWindows() {
    std::vector<platform::WindowInfo> windows;
    for (const platform::WindowInfo& window : platform::EnumWindows()) {
        // The class name alone would also match clients in other processes, for example tests that
        // run in parallel, so the owner is compared too.
        if (window.ClassName == "KMT3-Client" && window.OwnerPid == static_cast<long>(getpid()))
            windows.push_back(window);
    }
    return windows;
}

TEST_F(WindowClientTest, JoinsAndLeavesWithByteExactBlocks) {
    StartBroker({"--window"});
    ASSERT_EQ(ConnectWindow(), static_cast<long>(OwnPid()));
    const std::string text = Text0("26000 /w/wakeminder");
    const auto hello = broker->WaitForLog({"in win", "msg 1111"});
    ASSERT_TRUE(hello);
    EXPECT_EQ(LogBytes(*hello), WindowBlock(1111, OwnPid(), 0, StampOf(*hello), text));
    // A block is 24 bytes longer than its text: the 20 bytes of "26000 /w/wakeminder" with its
    // zero byte make a block of 44.
    EXPECT_EQ(LogBytes(*hello).size(), text.size() + 24);
    // After the reply the client announces itself with 1005, which repeats the type and directory
    // of the 1111.
    const auto joined = broker->WaitForLog({"in win", "msg 1005"});
    ASSERT_TRUE(joined);
    EXPECT_EQ(LogBytes(*joined), WindowBlock(1005, OwnPid(), 0, StampOf(*joined), text));
    // The hidden client window is titled with the client's pid.
    const auto windows = OwnClientWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows.front().Title, std::to_string(OwnPid()));
    EXPECT_EQ(LogField(*hello, "win"), std::to_string(windows.front().Handle));
    ASSERT_EQ(HubDisconnect(), 0);
    const auto leave = broker->WaitForLog({"in win", "msg 1003"});
    ASSERT_TRUE(leave);
    const std::string block = LogBytes(*leave);
    EXPECT_EQ(block, WindowBlock(1003, OwnPid(), 0, StampOf(*leave), ""));
    // Has to stop the test on a wrong size, as the next line reads byte 20. That is the first byte
    // after the length field at 16 to 19, and it is zero when there is no data.
    ASSERT_EQ(block.size(), 24u);
    EXPECT_EQ(block[20], '\0');
    EXPECT_TRUE(OwnClientWindows().empty());
}

TEST_F(WindowClientTest, AMessageWithoutDataIsA24ByteBlock) {
    // The peer gives no answers, so the log holds just what the client sends.
    StartBroker({"--window"}, "peer 7000 7001\ndefault-answer none\n");
    ASSERT_GT(ConnectWindow(), 0);
    ASSERT_EQ(HubSend(7001, 3160, nullptr, 0), 0);
    const auto raise = broker->WaitForLog({"in win", "msg 3160"});
    ASSERT_TRUE(raise);
    EXPECT_EQ(LogBytes(*raise), WindowBlock(3160, OwnPid(), 7001, StampOf(*raise), ""));
    EXPECT_EQ(LogBytes(*raise).size(), 24u);
}

struct DiscoveryCase {
    // Also becomes part of the test's name through the lambda at the instantiation, so it may hold
    // only letters, digits and underscores.
    const char* Name;
    std::vector<std::string> BrokerArguments;  // empty: no Relayhub at all
    int Error;                                 // 0: the connect succeeds
};

// GoogleTest finds this through the namespace of the type and then prints the case's name in a
// failure instead of its raw bytes.
void PrintTo(const DiscoveryCase& c, std::ostream* os) { *os << c.Name; }

class DiscoveryTest : public WindowClientTest, public ::testing::WithParamInterface<DiscoveryCase> {};

TEST_P(DiscoveryTest, FindsExactlyOneRelayhubWindow) {
    if (!GetParam().BrokerArguments.empty()) StartBroker(GetParam().BrokerArguments);
    const long id = HubConnect(26000, "/w/wakeminder");
    if (GetParam().Error == 0) {
        EXPECT_EQ(id, static_cast<long>(OwnPid()));
    } else {
        EXPECT_EQ(id, -1);
        EXPECT_EQ(HubLastError(), GetParam().Error);
        // A connect that fails has to destroy the hidden window it may have created, or a later
        // attempt would find it left over.
        EXPECT_TRUE(OwnClientWindows().empty());
    }
}

// A window counts as a Relayhub when its title is a whole number other than 0. Two of them, as
// with "999999", are an error, while "0" and "12ab" are passed over. The older title "KMT
// Relayhub" matters only when no numbered window exists: alone it gives its own error, beside a
// numbered one it is ignored.
INSTANTIATE_TEST_SUITE_P(
    Registries, DiscoveryTest,
    ::testing::Values(DiscoveryCase{"NoRelayhub", {}, HubErrNoRelayhub}, DiscoveryCase{"One", {"--window"}, 0},
                      DiscoveryCase{"Several", {"--window", "--extra-window", "999999"}, HubErrSeveralRelayhubs},
                      DiscoveryCase{
                          "OnlyAnOlderOne", {"--window", "--window-title", "KMT Relayhub"}, HubErrOldRelayhub},
                      DiscoveryCase{"AnOlderOneBesideIt", {"--window", "--extra-window", "KMT Relayhub"}, 0},
                      DiscoveryCase{"TitleZeroDoesNotCount", {"--window", "--extra-window", "0"}, 0},
                      DiscoveryCase{"TitleNotANumber", {"--window", "--extra-window", "12ab"}, 0},
                      DiscoveryCase{"OtherTitleOnly", {"--window", "--window-title", "Relayhub"}, HubErrNoRelayhub}),
    [](const auto& info) { return info.param.Name; });

struct BrokerPidCase {
    const char* Name;
    // No value leaves the variable unset, which is not the same as "0": a HUBPID of "0" keeps
    // kmthubpid from being looked at.
    std::optional<std::string> HubPid;  // "<pid>" stands for the broker's pid
    std::optional<std::string> KmtHubPid;
    int Error;  // 0: connects
};

void PrintTo(const BrokerPidCase& c, std::ostream* os) { *os << c.Name; }

class BrokerPidTest : public WindowClientTest, public ::testing::WithParamInterface<BrokerPidCase> {};

// Two numbered Relayhub windows, so that discovery alone gives 1018.
TEST_P(BrokerPidTest, ComesFromHubpidElseKmthubpid) {
    StartBroker({"--window", "--extra-window", "999999"});
    // The broker's pid is known only once it runs, so the table holds a placeholder of five
    // characters. For a pid of 4321, "<pid>x" becomes "4321x".
    auto withPid = [&](std::string value) {
        if (const std::size_t at = value.find("<pid>"); at != std::string::npos) {
            value.replace(at, 5, std::to_string(broker->Pid()));
        }
        return value;
    };
    if (GetParam().HubPid) environment.Set("HUBPID", withPid(*GetParam().HubPid));
    if (GetParam().KmtHubPid) environment.Set("kmthubpid", withPid(*GetParam().KmtHubPid));
    const long id = HubConnect(26000, "/w/wakeminder");
    if (GetParam().Error == 0) {
        EXPECT_EQ(id, static_cast<long>(OwnPid()));
    } else {
        EXPECT_EQ(id, -1);
        EXPECT_EQ(HubLastError(), GetParam().Error);
    }
}

// A positive HUBPID picks the window, and text after the number is ignored. Zero or a negative
// number leads back to discovery, which fails here with two windows, and the zero case shows that
// kmthubpid is then not used. For kmthubpid just 0 leads back to discovery: -7 is taken as a pid,
// and no window belongs to it.
INSTANTIATE_TEST_SUITE_P(
    Settings, BrokerPidTest,
    ::testing::Values(BrokerPidCase{"Neither", std::nullopt, std::nullopt, HubErrSeveralRelayhubs},
                      BrokerPidCase{"Hubpid", "<pid>", std::nullopt, 0},
                      BrokerPidCase{"HubpidWithTrailingText", "<pid>x", std::nullopt, 0},
                      BrokerPidCase{"HubpidZeroHidesKmthubpid", "0", "<pid>", HubErrSeveralRelayhubs},
                      BrokerPidCase{"HubpidNegative", "-3", std::nullopt, HubErrSeveralRelayhubs},
                      BrokerPidCase{"HubpidOfNoWindow", "123456789", std::nullopt, HubErrNoRelayhub},
                      BrokerPidCase{"Kmthubpid", std::nullopt, "<pid>", 0},
                      BrokerPidCase{"KmthubpidZero", std::nullopt, "0", HubErrSeveralRelayhubs},
                      BrokerPidCase{"KmthubpidNegativeCounts", std::nullopt, "-7", HubErrNoRelayhub}),
    [](const auto& info) { return info.param.Name; });

TEST_F(WindowClientTest, MessagesThatComeBeforeTheReplyAreDeliveredAfterTheHandshakeInOrder) {
    StartBroker({"--window"}, "peer 18000 5006\non hello do send 3003; send 26001 \"sig\"\n");
    ASSERT_EQ(ConnectWindow(), static_cast<long>(OwnPid()));
    const Received first = ReceiveMessage(kPatienceMs);
    ASSERT_EQ(first.Result, 0) << first.Error;
    EXPECT_EQ(first.Message, 3003u);
    EXPECT_EQ(first.Sender, 5006u);
    const Received second = ReceiveMessage(kPatienceMs);
    ASSERT_EQ(second.Result, 0) << second.Error;
    EXPECT_EQ(second.Message, 26001u);
    EXPECT_EQ(second.Data, Text0("sig"));
    // The Relayhub sent both before its reply.
    const std::vector<std::string> log = broker->LogLines();
    // Gives the position of the first such line sent to a window. A message that was not sent gets
    // log.size(), so a missing 3003 or 26001 cannot pass as the earlier one.
    const auto firstOut = [&](const std::string& message) {
        return std::find_if(log.begin(), log.end(),
                            [&](const std::string& line) {
                                return line.rfind("out win", 0) == 0 && LogField(line, "msg") == message;
                            }) -
               log.begin();
    };
    EXPECT_LT(firstOut("3003"), firstOut("26001"));
    // 1211 is the reply to 1111. Its place after both messages proves that the client really had
    // to hold them back.
    EXPECT_LT(firstOut("26001"), firstOut("1211"));
}

TEST_F(WindowClientTest, WaitsGiveNothingWithin1005AndTheMessageLater) {
    StartBroker({"--window"}, "peer 6000 6001\n");
    ASSERT_GT(ConnectWindow(), 0);
    // A wait of 0 ms looks once and returns; one of 50 ms runs out. Both end with the same error.
    EXPECT_EQ(ReceiveMessage(0).Error, HubErrNoMessage);
    EXPECT_EQ(ReceiveMessage(50).Error, HubErrNoMessage);
    ASSERT_EQ(HubSend(6001, 6112, "0 1", 4), 0);
    const Received reply = ReceiveMessage(kPatienceMs);
    ASSERT_EQ(reply.Result, 0) << reply.Error;
    EXPECT_EQ(reply.Message, 6212u);
    EXPECT_EQ(reply.Sender, 6001u);
    EXPECT_EQ(reply.Data, Text0("0"));
    EXPECT_EQ(reply.Data.c_str()[reply.Length], '\0');
}

struct RefusedBlockCase {
    const char* Name;
    std::string Block;
};

void PrintTo(const RefusedBlockCase& c, std::ostream* os) { *os << c.Name; }

class RefusedBlockTest : public WindowClientTest, public ::testing::WithParamInterface<RefusedBlockCase> {};

TEST_P(RefusedBlockTest, IsAnswered0AndNotDelivered) {
    StartBroker({"--window"},
                "peer 18000 5007\non joined do raw " + broker::Hex(GetParam().Block) + "; pause 100; send 3003\n");
    ASSERT_GT(ConnectWindow(), 0);
    const Received next = ReceiveMessage(kPatienceMs);
    ASSERT_EQ(next.Result, 0) << next.Error;
    EXPECT_EQ(next.Message, 3003u);
    // The refused block was answered before the 3003 went out.
    std::vector<std::string> answers;
    for (const std::string& line : broker->LogLines()) {
        // The client's answer is the last field of the line, after the last space.
        if (line.rfind("answer win", 0) == 0) answers.push_back(line.substr(line.rfind(' ') + 1));
    }
    // Stops the test when an answer is missing, since the next lines read the first two entries.
    ASSERT_GE(answers.size(), 2u);
    EXPECT_EQ(answers[0], "1");  // the 1211
    EXPECT_EQ(answers[1], "0");  // the malformed block
}

// Makes a block whose length field and real size disagree: a proper header is cut or filled with x
// to the given size, then the length is overwritten.
std::string BlockClaiming(std::uint32_t length, std::size_t size) {
    std::string block = WindowBlock(26001, 5007, OwnPid(), 1, "");
    block.resize(size, 'x');
    // Writes the length at bytes 16 to 19, lowest byte first: 100 becomes 64 00 00 00 in hex.
    for (int i = 0; i < 4; ++i) block[16 + i] = static_cast<char>(length >> (8 * i));
    return block;
}

// The first block claims 100 bytes of data but has 24 in all. The second is aimed at the sum of
// length and header: 0xFFFFFFFC plus 24 wraps to 20 in 32 bits, which would seem to fit into its
// 30 bytes. The third ends before the length field.
INSTANTIATE_TEST_SUITE_P(Blocks, RefusedBlockTest,
                         ::testing::Values(RefusedBlockCase{"LengthBeyondThePacket", BlockClaiming(100, 24)},
                                           RefusedBlockCase{"LengthThatWraps", BlockClaiming(0xFFFFFFFCu, 30)},
                                           RefusedBlockCase{"ShorterThanItsHeader", std::string(12, '\x01')}),
                         [](const auto& info) { return info.param.Name; });

struct WindowHandshakeCase {
    const char* Name;
    std::string Script;
    long Result;
    int Error;
};

void PrintTo(const WindowHandshakeCase& c, std::ostream* os) { *os << c.Name; }

class WindowHandshakeTest : public WindowClientTest, public ::testing::WithParamInterface<WindowHandshakeCase> {};

TEST_P(WindowHandshakeTest, EndsAsTheReplySays) {
    StartBroker({"--window"}, GetParam().Script);
    const long id = ConnectWindow();
    // A positive result is the id that the reply gave. The client must use it from then on in
    // place of its pid, so the 1005 has to carry 4711 as its sender.
    if (GetParam().Result > 0) {
        ASSERT_EQ(id, GetParam().Result);
        const auto joined = broker->WaitForLog({"in win", "msg 1005"});
        ASSERT_TRUE(joined);
        EXPECT_EQ(LogField(*joined, "sender"), std::to_string(id));
        return;
    }
    EXPECT_EQ(id, -1);
    EXPECT_EQ(HubLastError(), GetParam().Error);
    EXPECT_TRUE(OwnClientWindows().empty());
}

// The reply has three fields: a status, a number and a text. With status 0 the number is the id,
// with another status it is the error, so "5 1010 x" gives 1010. A reply of two fields has an
// error of its own, as has a handshake that the Relayhub refuses.
INSTANTIATE_TEST_SUITE_P(
    Replies, WindowHandshakeTest,
    ::testing::Values(WindowHandshakeCase{"AnotherId", "handshake reply \"0 4711 ok\"\n", 4711, 0},
                      WindowHandshakeCase{"StatusGivesTheError", "handshake reply \"5 1010 x\"\n", -1, 1010},
                      WindowHandshakeCase{"TwoFieldsOnly", "handshake reply \"0 4711\"\n", -1, HubErrHandshakeReply},
                      WindowHandshakeCase{"Refused", "handshake refuse\n", -1, HubErrHandshake}),
    [](const auto& info) { return info.param.Name; });

TEST_F(WindowClientTest, EverySendStartsWithAClearedLastError) {
    StartBroker({"--window"}, "peer 7000 7001\ndefault-answer none\n");
    ASSERT_GT(ConnectWindow(), 0);
    // Receiver 0 is refused and leaves an error behind, so that the good send after it can show
    // that the error is cleared.
    EXPECT_EQ(HubSend(0, 4105, "0", 2), -1);
    EXPECT_EQ(HubLastError(), HubErrBadReceiver);
    EXPECT_EQ(HubSend(7001, 4105, "0", 2), 0);
    EXPECT_EQ(HubLastError(), 0);
    // A negative length is refused as well, and its error replaces the 0 of the send before it.
    EXPECT_EQ(HubSend(7001, 4105, "0", -2), -1);
    EXPECT_EQ(HubLastError(), HubErrHandshake);
}

TEST_F(WindowClientTest, ARelayhubThatIsGoneRefusesEverySend) {
    StartBroker({"--window"});
    ASSERT_GT(ConnectWindow(), 0);
    broker->Kill();
    // The send itself has to notice that the Relayhub's window is gone, as no message tells the
    // client of it. The broadcast below takes the same check.
    EXPECT_EQ(HubSend(5, 18101, "Go", 3), -1);
    EXPECT_EQ(HubLastError(), HubErrChannelBroken);
    EXPECT_EQ(HubBroadcast(3003, nullptr, 0), -1);
    EXPECT_EQ(HubLastError(), HubErrChannelBroken);
    // The receive does not look at the Relayhub's window: it only waits.
    EXPECT_EQ(ReceiveMessage(20).Error, HubErrNoMessage);
}

}  // namespace
