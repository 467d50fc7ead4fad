// The stand-in Relayhub itself: two clients exchange messages through it on
// both transports, senders are stamped from the connection, notices to the
// Relayhub reach every other client, its own services answer, and scripted
// peers answer and send as their script says.
#include <gtest/gtest.h>

#include <unistd.h>

#include <regex>

#include "broker_fixture.h"
#include "toolbus/relayhub/relayhub_client.h"

namespace {

using namespace wmtest;

// Checks the broker from outside, mostly with the client library at one end and raw clients or
// scripted peers at the other. A test starts the broker, lets its clients join, sends, and
// compares the sender, message number and data that arrive. The library's connection is known by
// this process's pid, whereas raw clients choose their ids in Join and scripted peers get theirs
// from the script. Replies are read one by one in the order they are due, so an unexpected extra
// message would upset the next comparison.
class BrokerTest : public RelayhubTest {};

std::uint32_t OwnPid() { return static_cast<std::uint32_t>(getpid()); }

void ExpectMessage(const Received& received, std::uint32_t sender, std::uint32_t message, const std::string& data) {
    // ASSERT leaves only this helper; the calling test carries on with its next line.
    ASSERT_EQ(received.Result, 0) << "last error " << received.Error;
    EXPECT_EQ(received.Sender, sender);
    EXPECT_EQ(received.Message, message);
    EXPECT_EQ(received.Data, data);
}

void ExpectFrame(const std::optional<broker::Frame>& frame, std::uint32_t sender, std::uint32_t receiver,
                 std::uint32_t message, const std::string& data) {
    // Has to stop here when no frame came, since the lines below dereference it.
    ASSERT_TRUE(frame) << "no frame arrived";
    EXPECT_EQ(frame->Sender, sender);
    EXPECT_EQ(frame->Receiver, receiver);
    EXPECT_EQ(frame->Message, message);
    EXPECT_EQ(frame->Data, data);
}

TEST_F(BrokerTest, TwoTcpClientsExchangeMessagesWithStampedSenders) {
    StartBroker({"--tcp"});
    ASSERT_GT(ConnectTcp(), 0);
    RawTcpClient other(broker->Port());
    ASSERT_TRUE(other.Join(18000, 7777));
    // The length counts the zero byte: 15 characters, the line end and the zero make 17.
    ASSERT_EQ(HubSend(7777, 18103, "Next-Transition\n", 17), 0);
    ExpectFrame(other.Receive(), OwnPid(), 7777, 18103, Text0("Next-Transition\n"));
    // The other client claims to be someone else; the Relayhub knows better.
    other.Send({18203, 999, OwnPid(), 0, Text0("0")});
    // The sender must be 7777, the id given in Join, and not the 999 written in the frame.
    ExpectMessage(ReceiveMessage(kPatienceMs), 7777, 18203, Text0("0"));
}

TEST_F(BrokerTest, TwoWindowClientsExchangeMessagesWithStampedSenders) {
    StartBroker({"--window"});
    ASSERT_GT(ConnectWindow(), 0);
    RawWindowClient other;
    ASSERT_TRUE(other.Join(broker->Window(), 18000, 7778));
    ASSERT_EQ(HubSend(7778, 18103, "Next-Transition\n", 17), 0);
    ExpectFrame(other.Receive(), OwnPid(), 7778, 18103, Text0("Next-Transition\n"));
    // A window message is answered at once, and an answer other than 0 means the broker took the
    // block.
    EXPECT_NE(other.Send(broker->Window(), {18203, 999, OwnPid(), 0, Text0("0")}), 0);
    ExpectMessage(ReceiveMessage(kPatienceMs), 7778, 18203, Text0("0"));
}

TEST_F(BrokerTest, NoticesToTheRelayhubReachEveryOtherClient) {
    StartBroker({"--tcp"});
    ASSERT_GT(ConnectTcp(), 0);
    RawTcpClient first(broker->Port());
    RawTcpClient second(broker->Port());
    ASSERT_TRUE(first.Join(27000, 8001));
    ASSERT_TRUE(second.Join(42000, 8002));
    ASSERT_EQ(HubBroadcast(26001, "iTimeToShow 0 0 4242 1 7", 25), 0);
    // The receiver stays 0 in the copies that are passed on, which tells a notice from a message
    // sent to one client.
    ExpectFrame(first.Receive(), OwnPid(), 0, 26001, Text0("iTimeToShow 0 0 4242 1 7"));
    ExpectFrame(second.Receive(), OwnPid(), 0, 26001, Text0("iTimeToShow 0 0 4242 1 7"));
    first.Send({3003, 8001, 0, 0, ""});
    ExpectMessage(ReceiveMessage(kPatienceMs), 8001, 3003, "");
    ExpectFrame(second.Receive(), 8001, 0, 3003, "");
    // Nothing is expected here, so a short wait of 200 ms replaces the long one.
    EXPECT_FALSE(first.Receive(200)) << "a notice came back to its sender";
}

TEST_F(BrokerTest, ServesTheRelayhubsOwnRequests) {
    StartBroker({"--tcp"}, "install-dir \"/opt/relayhub\"\npeer 6000 6001\npeer 11000 11001 stopped\n");
    ASSERT_GT(ConnectTcp(), 0);
    const std::string relayhub = std::to_string(broker->Pid());
    struct Case {
        std::uint32_t Message;
        std::string Text;
        std::string Reply;
    };
    // The order matters: 1104 gives 0 for tool 11000 while it is stopped, 1101 starts it, and the
    // same 1104 then gives 11001.
    const std::vector<Case> cases = {
        {1104, "6000", "0 0 6001"},
        {1104, "11000", "0 0 0"},
        {1104, "1000", "0 0 " + relayhub},
        {1104, "26000", "0 0 " + std::to_string(OwnPid())},
        {1103, "6001", "0 1"},
        {1103, "11001", "0 0"},
        {1103, "424242", "0 0"},
        {1101, "11000", "0 11001"},
        {1104, "11000", "0 0 11001"},
        {1101, "18000 simulator Wakeminder 4242", "1 0"},
    };
    for (const Case& c : cases) {
        // The extra byte is the zero that c_str() guarantees after the text.
        ASSERT_EQ(HubBroadcast(c.Message, c.Text.c_str(), static_cast<int>(c.Text.size() + 1)), 0);
        // The reply number is the request number plus 100, so 1104 is answered by 1204. Requests
        // sent to receiver 0 are answered with sender 0.
        ExpectMessage(ReceiveMessage(kPatienceMs), 0, c.Message + 100, Text0(c.Reply));
    }
    // Addressed to the broker's pid instead of 0, so the reply carries that pid as its sender.
    ASSERT_EQ(HubSend(static_cast<std::int32_t>(broker->Pid()), 1112, "", 1), 0);
    ExpectMessage(ReceiveMessage(kPatienceMs), static_cast<std::uint32_t>(broker->Pid()), 1212,
                  Text0("0 /opt/relayhub"));
}

TEST_F(BrokerTest, ScriptedPeersAnswerAsTold) {
    // In a raw string the script's quotes need no escaping, and each line reaches the broker as
    // written.
    StartBroker({"--tcp"}, R"(# the peers of the suite
peer 6000 6001
answer 6112 "0 1"
peer 7000 7001
answer 7103 "0 5"
answer 4106 "0 9"
answer 4106 "0 10"
peer 5000 5001
answer 5104 "1"
answer 5118 "0 /src/wakeminder"
peer 11000 11001
answer 11101 none
peer 18000 18001
default-answer none
)");
    ASSERT_GT(ConnectTcp(), 0);
    struct Case {
        std::int32_t Receiver;
        std::uint32_t Message;
        std::optional<std::string> Reply;
    };
    // The three 4106 rows show that several answers are used in turn and the last one repeats: "0
    // 9", "0 10", "0 10". Messages with no answer line, such as 3151 and 11102, get "0", but 26002
    // gets nothing, and "default-answer none" silences peer 18001.
    const std::vector<Case> cases = {
        {6001, 6112, "0 1"},          {6001, 3151, "0"},   {6001, 26002, std::nullopt},
        {7001, 7103, "0 5"},          {7001, 4106, "0 9"}, {7001, 4106, "0 10"},
        {7001, 4106, "0 10"},         {5001, 5104, "1"},   {5001, 5118, "0 /src/wakeminder"},
        {11001, 11101, std::nullopt}, {11001, 11102, "0"}, {18001, 18102, std::nullopt},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(HubSend(c.Receiver, c.Message, "0", 2), 0);
        // A case without a reply waits only 200 ms, since that time is spent in full whenever the
        // test passes.
        const Received received = ReceiveMessage(c.Reply ? kPatienceMs : 200);
        if (!c.Reply) {
            EXPECT_EQ(received.Error, HubErrNoMessage) << c.Message << " was answered";
            continue;
        }
        ExpectMessage(received, static_cast<std::uint32_t>(c.Receiver), c.Message + 100, Text0(*c.Reply));
    }
}

TEST_F(BrokerTest, ScriptedPeersSendOnTheirEvents) {
    // In the raw string \n stays a backslash and an n, which the broker's script reader turns into
    // a line end, as the expected texts below show.
    StartBroker({"--tcp"}, R"(peer 18000 18001
default-answer none
on joined do send 18101 "Next-Transition\n"
on received 18201 "0" once do send 18101 "Exit\n"
peer 42000 42001
answer 42101 none
on received 42101 do send 18101 "Go\n"
on received 18201 do reply 42101 "0 60.0000 0"
peer 27000 27001
on received 26001 do send 26001 "InputReceived bMinButtonPressed 0 0 0 0" to all
)");
    ASSERT_GT(ConnectTcp(), 0);
    // The front end sends its first command line as soon as the simulator has joined.
    ExpectMessage(ReceiveMessage(kPatienceMs), 18001, 18101, Text0("Next-Transition\n"));
    ASSERT_EQ(HubSend(18001, 18201, "0", 2), 0);
    ExpectMessage(ReceiveMessage(kPatienceMs), 18001, 18101, Text0("Exit\n"));
    // Sends the same message again; the rule marked "once" is used up, and the peer's default
    // answer is none.
    ASSERT_EQ(HubSend(18001, 18201, "0", 2), 0);
    EXPECT_EQ(ReceiveMessage(200).Error, HubErrNoMessage) << "a rule marked once fired twice";
    // KOVA runs the monitor with a command line before it answers the time request.
    ASSERT_EQ(HubSend(42001, 42101, "0.0000", 7), 0);
    // "answer 42101 none" holds back the automatic reply, so the command arrives first. The reply,
    // 42201, comes only after the peer has received 18201.
    ExpectMessage(ReceiveMessage(kPatienceMs), 42001, 18101, Text0("Go\n"));
    ASSERT_EQ(HubSend(42001, 18201, "0", 2), 0);
    ExpectMessage(ReceiveMessage(kPatienceMs), 42001, 42201, Text0("0 60.0000 0"));
    // The environment tool answers a signal with a signal.
    ASSERT_EQ(HubBroadcast(26001, "iTimeToShow 0 0 4242 1 7", 25), 0);
    ExpectMessage(ReceiveMessage(kPatienceMs), 27001, 26001, Text0("InputReceived bMinButtonPressed 0 0 0 0"));
}

TEST_F(BrokerTest, LogsEveryFrameOnOneLine) {
    StartBroker({"--tcp"}, "peer 6000 6001\n");
    ASSERT_GT(ConnectTcp(), 0);
    ASSERT_EQ(HubSend(6001, 3151, "\"&Breakpoints\"", 15), 0);
    // Waiting for the reply ensures that the peer's answer has passed through the broker before
    // the client disconnects.
    ASSERT_EQ(ReceiveMessage(kPatienceMs).Result, 0);
    ASSERT_EQ(HubDisconnect(), 0);
    // The broker writes its log in another process, so the frames are counted only after the line
    // for the closed connection has appeared.
    ASSERT_TRUE(broker->WaitForLog({"gone tcp"}));
    const std::regex frameLine(
        R"((in|out) (tcp|win|peer) \d+ msg \d+ sender \d+ receiver \d+ stamp \d+ length \d+ data ".*"( bytes [0-9a-f]+)?)");
    int frames = 0;
    for (const std::string& line : broker->LogLines()) {
        // The log has other lines too, such as the "gone tcp" one; only those for frames must fit
        // the pattern.
        if (line.rfind("in ", 0) != 0 && line.rfind("out ", 0) != 0) continue;
        EXPECT_TRUE(std::regex_match(line, frameLine)) << line;
        ++frames;
    }
    // 1111, 1211, 1005, 3151 in and to the peer, 3251, 1003.
    EXPECT_EQ(frames, 7);
}

TEST_F(BrokerTest, RefusesAFrameLongerThan16MiBFromAClient) {
    StartBroker({"--tcp"});
    RawTcpClient client(broker->Port());
    ASSERT_TRUE(client.Join(18000, 8003));
    // Starts from a valid frame with no data, so the length is the only field that is wrong.
    std::string header = TcpFrame(18101, 8003, 0, 0, "");
    // The length takes bytes 4 to 7, which become 01 00 00 01, or 16777217, one more than
    // 16777216. It reads the same from either end, so byte order plays no part.
    header[4] = '\x01';  // a length of 16 MiB and one byte
    header[7] = '\x01';
    // Only the header is sent, so the broker has to refuse on the announced length without waiting
    // for the data.
    client.SendBytes(header);
    EXPECT_TRUE(broker->WaitForLog({"refuse tcp", "longer than 16 MiB"}));
    EXPECT_FALSE(client.Receive()) << "the connection stayed open";
}

}  // namespace
