// The Relayhub client over TCP, against the stand-in Relayhub on the loopback
// address: the handshake and its replies, the exact frames, receiving,
// losing the peer, the settings that choose and reach the broker, the filter.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <thread>

#include "broker_fixture.h"
#include "platform/platform.h"
#include "toolbus/relayhub/relayhub_client.h"

namespace {

using namespace wmtest;

// Adds nothing to the fixture; it gives these tests their own suite name and is the common base of
// the parameterized suites below.
class TcpClientTest : public RelayhubTest {};

// The client puts its process id into the hello as sender, and keeps it as its id unless the
// handshake reply names another, so most tests compare against this value.
std::uint32_t OwnPid() { return static_cast<std::uint32_t>(getpid()); }

// The stamp changes from frame to frame and cannot be predicted. Tests read it back from the
// broker's log and build it into the expected frame, so that all the other bytes can still be
// compared exactly. A field that is not a number makes std::stoul throw, which fails the test.
std::uint32_t StampOf(const std::string& line) {
    return static_cast<std::uint32_t>(std::stoul(LogField(line, "stamp")));
}

// Follows one connection through its whole life: the hello 1111 goes out, 1211 comes back, the
// client reports itself with 1005 and leaves with 1003. The hello and the 1005 carry the same
// text, and all three client frames have receiver 0.
TEST_F(TcpClientTest, JoinsAndLeavesWithByteExactFrames) {
    StartBroker({"--tcp"});
    ASSERT_EQ(ConnectTcp(), static_cast<long>(OwnPid()));
    const std::string text = Text0("26000 /w/wakeminder");
    const auto hello = broker->WaitForLog({"in tcp", "msg 1111"});
    ASSERT_TRUE(hello);
    EXPECT_EQ(LogBytes(*hello), TcpFrame(1111, OwnPid(), 0, StampOf(*hello), text));
    EXPECT_LE(StampOf(*hello), 235959999u);
    const auto reply = broker->WaitForLog({"out tcp", "msg 1211"});
    ASSERT_TRUE(reply);
    EXPECT_EQ(LogField(*reply, "data"), "\"0");
    const auto joined = broker->WaitForLog({"in tcp", "msg 1005"});
    ASSERT_TRUE(joined);
    EXPECT_EQ(LogBytes(*joined), TcpFrame(1005, OwnPid(), 0, StampOf(*joined), text));
    ASSERT_EQ(HubDisconnect(), 0);
    const auto leave = broker->WaitForLog({"in tcp", "msg 1003"});
    ASSERT_TRUE(leave);
    EXPECT_EQ(LogBytes(*leave), TcpFrame(1003, OwnPid(), 0, StampOf(*leave), ""));
    // Twenty bytes are the bare header, five fields of four bytes each, with no data behind it.
    EXPECT_EQ(LogBytes(*leave).size(), 20u);
    EXPECT_TRUE(broker->WaitForLog({"gone tcp"}));
}

TEST_F(TcpClientTest, AMessageWithoutDataIsABareHeader) {
    StartBroker({"--tcp"}, "peer 7000 7001\ndefault-answer none\n");
    ASSERT_GT(ConnectTcp(), 0);
    ASSERT_EQ(HubSend(7001, 3160, nullptr, 0), 0);
    // The length decides, not the pointer: with length 0 the text is not sent, and the frame
    // equals the one sent with a null pointer.
    ASSERT_EQ(HubSend(7001, 4105, "ignored", 0), 0);
    const auto raise = broker->WaitForLog({"in tcp", "msg 3160"});
    ASSERT_TRUE(raise);
    EXPECT_EQ(LogBytes(*raise), TcpFrame(3160, OwnPid(), 7001, StampOf(*raise), ""));
    const auto empty = broker->WaitForLog({"in tcp", "msg 4105"});
    ASSERT_TRUE(empty);
    EXPECT_EQ(LogBytes(*empty), TcpFrame(4105, OwnPid(), 7001, StampOf(*empty), ""));
}

struct ConnectTextCase {
    const char* Name;
    std::string ProgramPath;
    std::string Text;  // "<cwd>" stands for the current directory
};

void PrintTo(const ConnectTextCase& c, std::ostream* os) { *os << c.Name; }

class ConnectTextTest : public TcpClientTest, public ::testing::WithParamInterface<ConnectTextCase> {};

TEST_P(ConnectTextTest, NamesTheToolAndWhereItWasStarted) {
    std::string cwd;
    ASSERT_EQ(platform::CurrentDir(cwd), 0);
    std::string text = GetParam().Text;
    // The working directory is only looked up while the test runs, so the table holds a
    // five-character marker that is replaced here. Cases without the marker are compared as they
    // stand.
    if (const std::size_t at = text.find("<cwd>"); at != std::string::npos) text.replace(at, 5, cwd);
    StartBroker({"--tcp"});
    ASSERT_GT(ConnectTcp(26000, GetParam().ProgramPath), 0);
    const auto hello = broker->WaitForLog({"in tcp", "msg 1111"});
    ASSERT_TRUE(hello);
    EXPECT_EQ(LogBytes(*hello), TcpFrame(1111, OwnPid(), 0, StampOf(*hello), Text0(text)));
}

// A path containing a separator is passed on as given, even a relative one such as "./wakeminder".
// Only a bare name gets the current directory put in front: started in /w, "wakeminder" would be
// announced as "26000 /w/wakeminder".
INSTANTIATE_TEST_SUITE_P(Paths, ConnectTextTest,
                         ::testing::Values(ConnectTextCase{"Absolute", "/w/wakeminder", "26000 /w/wakeminder"},
                                           ConnectTextCase{"Relative", "./wakeminder", "26000 ./wakeminder"},
                                           ConnectTextCase{"BareName", "wakeminder", "26000 <cwd>/wakeminder"},
                                           ConnectTextCase{"None", "", "26000"}),
                         [](const auto& info) { return info.param.Name; });

// A script for the broker and the expected outcome. Error is looked at only when Result is not
// positive; a successful case ignores it.
struct HandshakeCase {
    const char* Name;
    std::string Script;
    long Result;  // the id, or -1
    int Error;
};

void PrintTo(const HandshakeCase& c, std::ostream* os) { *os << c.Name; }

class HandshakeTest : public TcpClientTest, public ::testing::WithParamInterface<HandshakeCase> {};

TEST_P(HandshakeTest, TakesTheFirstFrameAsTheReply) {
    StartBroker({"--tcp"}, GetParam().Script);
    const long id = ConnectTcp();
    // A positive result means success. The check continues with the 1005 frame, because an id that
    // was merely returned, but not used as sender, would go unnoticed otherwise.
    if (GetParam().Result > 0) {
        ASSERT_EQ(id, GetParam().Result);
        // Every later frame carries the id the Relayhub gave.
        const auto joined = broker->WaitForLog({"in tcp", "msg 1005"});
        ASSERT_TRUE(joined);
        EXPECT_EQ(LogField(*joined, "sender"), std::to_string(id));
        return;
    }
    EXPECT_EQ(id, -1);
    EXPECT_EQ(HubLastError(), GetParam().Error);
    // The connection is closed, and nothing can be sent on it.
    EXPECT_TRUE(broker->WaitForLog({"gone tcp"}));
    // After a failed handshake the client is back in the state before any connect, so the error is
    // HubErrNotOpened and not the HubErrNotConnected that follows the loss of an established
    // connection.
    EXPECT_EQ(HubSend(5, 18101, "x", 2), -1);
    EXPECT_EQ(HubLastError(), HubErrNotOpened);
}

// The reply's data is read as a status, a number and a text, and all three must be there. With "0
// 4711 ok" the status 0 makes 4711 the id; with "5 1010 x" the status is not 0, so the second
// field, 1010, becomes the last error. "0 4711" fails for want of the third field. A 3003 that
// arrives first is not skipped but taken as a bad reply. The raw frame of the last case starts
// with 000004bb, which is 1211, so its number is right and only the data is lacking.
INSTANTIATE_TEST_SUITE_P(
    Replies, HandshakeTest,
    ::testing::Values(HandshakeCase{"AnotherId", "handshake reply \"0 4711 ok\"\n", 4711, 0},
                      HandshakeCase{"StatusGivesTheError", "handshake reply \"5 1010 x\"\n", -1, 1010},
                      HandshakeCase{"TwoFieldsOnly", "handshake reply \"0 4711\"\n", -1, HubErrHandshakeReply},
                      HandshakeCase{"EmptyText", "handshake reply \"\"\n", -1, HubErrHandshakeReply},
                      HandshakeCase{"NotNumbers", "handshake reply \"ok 1 2\"\n", -1, HubErrHandshakeReply},
                      HandshakeCase{"Refused", "handshake refuse\n", -1, HubErrHandshake},
                      HandshakeCase{"ANoticeComesFirst", "on hello do send 3003\n", -1, HubErrHandshakeReply},
                      HandshakeCase{"ReplyWithoutData",
                                    "on hello do raw 000004bb 00000000 00000000 00000000 00000000\n", -1,
                                    HubErrHandshakeReply}),
    [](const auto& info) { return info.param.Name; });

TEST_F(TcpClientTest, ReceivesWhatAPeerSendsWithItsSenderAndAZeroAfterTheData) {
    StartBroker({"--tcp"}, "peer 27000 5001\non joined do send 26001 \"InputReceived bMinButtonPressed 0 0 0 0\"\n");
    ASSERT_GT(ConnectTcp(), 0);
    const Received received = ReceiveMessage(kPatienceMs);
    ASSERT_EQ(received.Result, 0) << received.Error;
    EXPECT_EQ(received.Sender, 5001u);
    EXPECT_EQ(received.Message, 26001u);
    EXPECT_EQ(received.Data, Text0("InputReceived bMinButtonPressed 0 0 0 0"));
    EXPECT_EQ(received.Length, received.Data.size());
    // Length equals the size of the string, so this index is the one just past the data, which
    // c_str() still allows to be read.
    EXPECT_EQ(received.Data.c_str()[received.Length], '\0');
}

TEST_F(TcpClientTest, AMessageWithoutDataGivesAnEmptyText) {
    StartBroker({"--tcp"}, "peer 18000 5002\non joined do send 3003\n");
    ASSERT_GT(ConnectTcp(), 0);
    const Received received = ReceiveMessage(kPatienceMs);
    // A message without data is a success like any other; only Result tells it from a failure,
    // since Length is 0 and the text is empty.
    ASSERT_EQ(received.Result, 0) << received.Error;
    EXPECT_EQ(received.Message, 3003u);
    EXPECT_EQ(received.Length, 0u);
    EXPECT_EQ(received.Data, "");
}

TEST_F(TcpClientTest, NothingWithinTheWaitIs1005AndLeavesTheConnection) {
    StartBroker({"--tcp"}, "peer 6000 6001\n");
    ASSERT_GT(ConnectTcp(), 0);
    // Covers a mere poll, the shortest wait and a real one. Running out of time must give the same
    // error in all three.
    for (int wait : {0, 1, 100}) {
        const Received received = ReceiveMessage(wait);
        EXPECT_EQ(received.Result, -1);
        EXPECT_EQ(received.Error, HubErrNoMessage) << wait;
    }
    // A complete exchange after the timeouts shows that they neither closed the connection nor
    // disturbed the reading of later frames: the 3151 is answered with 3251.
    ASSERT_EQ(HubSend(6001, 3151, "\"&Breakpoints\"", 15), 0);
    const Received reply = ReceiveMessage(kPatienceMs);
    ASSERT_EQ(reply.Result, 0) << reply.Error;
    EXPECT_EQ(reply.Message, 3251u);
    EXPECT_EQ(reply.Data, Text0("0"));
}

// TCP delivers a stream of bytes, so one read need not yield one frame, and the client has to keep
// collecting until header and data are complete.
TEST_F(TcpClientTest, AFrameThatArrivesInPiecesIsReassembled) {
    const std::string frame = TcpFrame(18101, 5003, OwnPid(), 1, Text0("Next-Transition\n"));
    const std::string hex = broker::Hex(frame);
    // Two hex digits make one byte. The first cut, after 14 digits, falls at byte 7, inside the
    // second header field. The next 40 digits are 20 bytes and end at byte 27, which is 7 bytes
    // into the data behind the 20-byte header. Both header and data thus arrive split.
    StartBroker({"--tcp"}, "peer 18000 5003\non joined do raw " + hex.substr(0, 14) + "; pause 300; raw " +
                               hex.substr(14, 40) + "; pause 300; raw " + hex.substr(54) + "\n");
    ASSERT_GT(ConnectTcp(), 0);
    // The wait has to cover both pauses of 300, or the receive would run out of time before the
    // last piece.
    const Received received = ReceiveMessage(2000);
    ASSERT_EQ(received.Result, 0) << received.Error;
    EXPECT_EQ(received.Message, 18101u);
    EXPECT_EQ(received.Sender, 5003u);
    EXPECT_EQ(received.Data, Text0("Next-Transition\n"));
}

// The loss is reported once as HubErrChannelBroken, by the call that notices it. From then on
// send, receive and disconnect all fail with HubErrNotConnected, so a caller that misses the first
// error still learns that the connection is gone.
TEST_F(TcpClientTest, APeerThatClosesEndsTheConnectionWith1003Then1001) {
    StartBroker({"--tcp"}, "on joined do close\n");
    ASSERT_GT(ConnectTcp(), 0);
    EXPECT_EQ(ReceiveMessage(kPatienceMs).Error, HubErrChannelBroken);
    EXPECT_EQ(HubSend(5, 18101, "x", 2), -1);
    EXPECT_EQ(HubLastError(), HubErrNotConnected);
    EXPECT_EQ(ReceiveMessage(0).Error, HubErrNotConnected);
    EXPECT_EQ(HubDisconnect(), -1);
    EXPECT_EQ(HubLastError(), HubErrNotConnected);
}

TEST_F(TcpClientTest, SendingToAClosedPeerGives1003AndNoSignal) {
    StartBroker({"--tcp"}, "on joined do close\n");
    ASSERT_GT(ConnectTcp(), 0);
    // Sending starts only once the broker has logged the end of the connection; otherwise early
    // sends could reach a peer that is still there.
    ASSERT_TRUE(broker->WaitForLog({"gone tcp"}));
    int result = 0;
    // The first send after the peer has closed can still succeed, because the kernel accepts the
    // bytes before the peer's reset arrives. The loop therefore repeats until a send fails, for
    // 200 attempts 5 ms apart, about one second. By default SIGPIPE would end the whole test
    // process here, so reaching the checks below shows that no such signal got through.
    for (int attempt = 0; attempt < 200 && result == 0; ++attempt) {
        result = HubSend(5, 18101, "Go", 3);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(HubLastError(), HubErrChannelBroken);
}

// Does nothing, yet has to be a real handler: an ignored signal would not interrupt blocking
// calls, and the default action of SIGALRM ends the process.
void Interrupted(int) {}

// A timer that interrupts every wait and read every few milliseconds.
class Interruptions {
public:
    // The handler goes in before the timer starts, because a SIGALRM that arrived earlier would
    // meet the default action and end the process.
    Interruptions() {
        struct sigaction action {};
        action.sa_handler = Interrupted;  // no SA_RESTART: blocked calls fail with EINTR
        sigaction(SIGALRM, &action, &saved_);
        // Both values are in microseconds: the first signal comes after 3 ms and then one every 3
        // ms.
        const itimerval every{{0, 3000}, {0, 3000}};
        setitimer(ITIMER_REAL, &every, nullptr);
    }
    // Undoes the constructor in reverse. The timer stops first, since a late signal after the old
    // action is back could end the process.
    ~Interruptions() {
        // An all-zero interval disarms the timer.
        const itimerval off{};
        setitimer(ITIMER_REAL, &off, nullptr);
        sigaction(SIGALRM, &saved_, nullptr);
    }

private:
    // The action that was in force before, kept so that the destructor can put it back for later
    // tests.
    struct sigaction saved_ {};
};

TEST_F(TcpClientTest, SignalsDuringAWaitAreRiddenOut) {
    const std::string hex = broker::Hex(TcpFrame(26001, 5004, OwnPid(), 1, Text0("sig")));
    // The second half of the frame follows after a pause. The cut at 20 hex digits is byte 10, in
    // the middle of the header, so the signals also hit a read that is waiting for the rest of a
    // frame.
    StartBroker({"--tcp"}, "peer 27000 5004\non received 26001 do raw " + hex.substr(0, 20) + "; pause 200; raw " +
                               hex.substr(20) + "\n");
    ASSERT_GT(ConnectTcp(), 0);
    // Created after the connect, so that only the receives and the broadcast run under the
    // signals; it lasts until the end of the test.
    Interruptions interruptions;
    // Dozens of signals fall into this wait. An interrupted call must not surface as an error of
    // its own, only as the ordinary lack of a message.
    EXPECT_EQ(ReceiveMessage(200).Error, HubErrNoMessage);
    // The script holds its frame back until it receives a 26001, so the wait above is sure to find
    // nothing.
    ASSERT_EQ(HubBroadcast(26001, "go", 3), 0);
    const Received received = ReceiveMessage(kPatienceMs);
    ASSERT_EQ(received.Result, 0) << received.Error;
    EXPECT_EQ(received.Data, Text0("sig"));
}

struct PortCase {
    const char* Name;
    std::string Setting;  // "<port>" stands for the broker's port
    bool Tcp;
};

void PrintTo(const PortCase& c, std::ostream* os) { *os << c.Name; }

class HubPortTest : public TcpClientTest, public ::testing::WithParamInterface<PortCase> {};

// Only 1 to 32767 after a signed 16-bit reading chooses TCP; with no Relayhub
// window in the registry, every other setting ends in 1004.
TEST_P(HubPortTest, ChoosesTheTransport) {
    // The broker listens in every case, so a case that expects failure fails because of the
    // setting and not for want of a listener.
    StartBroker({"--tcp"});
    std::string setting = GetParam().Setting;
    if (setting == "<port>") setting = std::to_string(broker->Port());
    // Adding 65536 leaves the low 16 bits unchanged. With port 31000 the setting is 96536, which a
    // 16-bit reading turns back into 31000.
    if (setting == "<port+65536>") setting = std::to_string(broker->Port() + 65536);
    environment.Set("HUBPORT", setting);
    const long id = HubConnect(26000, "/w/wakeminder");
    if (GetParam().Tcp) {
        EXPECT_EQ(id, static_cast<long>(OwnPid()));
    } else {
        EXPECT_EQ(id, -1);
        EXPECT_EQ(HubLastError(), HubErrNoRelayhub);
    }
}

// 40000 does not fit into a signed 16-bit number and reads as 40000 - 65536 = -25536, so it is
// turned down just as -1 is.
INSTANTIATE_TEST_SUITE_P(Settings, HubPortTest,
                         ::testing::Values(PortCase{"Zero", "0", false}, PortCase{"Negative", "-1", false},
                                           PortCase{"Above32767", "40000", false}, PortCase{"NotANumber", "abc", false},
                                           PortCase{"Empty", "", false}, PortCase{"ThePort", "<port>", true},
                                           PortCase{"ThePortPlus65536", "<port+65536>", true}),
                         [](const auto& info) { return info.param.Name; });

TEST_F(TcpClientTest, NoListenerAfterTwentyAttemptsIs1006) {
    // A port held by a socket that does not listen: nobody else can take it,
    // and every connect to it is refused.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int port = 0;
    // Takes the first of 100 ports that can be bound; `port` stays 0 until then and ends the loop
    // once set. All candidates lie below 32768, so the setting does choose TCP.
    for (int candidate = 31000; candidate < 31100 && port == 0; ++candidate) {
        address.sin_port = htons(static_cast<std::uint16_t>(candidate));
        if (bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) port = candidate;
    }
    ASSERT_NE(port, 0);
    environment.Set("HUBPORT", std::to_string(port));
    EXPECT_EQ(HubConnect(26000, "/w/wakeminder"), -1);
    EXPECT_EQ(HubLastError(), HubErrConnectFailed);
    // The socket must stay open until HubConnect has given up, since it is what keeps the port
    // from being taken by a listener.
    close(probe);
}

TEST_F(TcpClientTest, HostSettingsThatNameTheLoopback) {
    StartBroker({"--tcp"});
    for (const char* host : {"127.0.0.1", "", "localhost"}) {
        environment.Set("HUBHOST", host);
        EXPECT_GT(ConnectTcp(), 0) << host;
        // Each round has to disconnect, or the next connect would fail with
        // HubErrAlreadyConnected. The one broker serves all the rounds in turn.
        EXPECT_EQ(HubDisconnect(), 0) << host;
    }
}

TEST_F(TcpClientTest, CallsOutOfTurn) {
    std::uint32_t sender = 0;
    std::uint32_t message = 0;
    std::uint32_t length = 0;
    std::string data;
    // Before any connect, send, broadcast and receive all fail with the same error. This part must
    // come before the connect below.
    EXPECT_EQ(HubSend(5, 18101, "x", 2), -1);
    EXPECT_EQ(HubLastError(), HubErrNotOpened);
    EXPECT_EQ(HubBroadcast(3003, nullptr, 0), -1);
    EXPECT_EQ(HubLastError(), HubErrNotOpened);
    EXPECT_EQ(HubReceive(0, sender, message, data, length), -1);
    EXPECT_EQ(HubLastError(), HubErrNotOpened);
    StartBroker({"--tcp"});
    ASSERT_GT(ConnectTcp(), 0);
    // A second connect is refused but does not harm the first: the broadcast further down still
    // goes out on it.
    EXPECT_EQ(ConnectTcp(), -1);
    EXPECT_EQ(HubLastError(), HubErrAlreadyConnected);
    // Receiver ids have to be positive. Zero and negative ones are turned down with an error of
    // their own, and the connection stays usable.
    for (std::int32_t receiver : {0, -3}) {
        EXPECT_EQ(HubSend(receiver, 18101, "x", 2), -1);
        EXPECT_EQ(HubLastError(), HubErrBadReceiver);
    }
    // A success over TCP leaves the last error as it was.
    EXPECT_EQ(HubBroadcast(3003, nullptr, 0), 0);
    EXPECT_EQ(HubLastError(), HubErrBadReceiver);
    // A negative length gives the same code as a refused handshake, so HubErrHandshake alone does
    // not tell a caller which of the two happened.
    EXPECT_EQ(HubSend(5, 18101, "x", -1), -1);
    EXPECT_EQ(HubLastError(), HubErrHandshake);
}

struct FilterCase {
    const char* Name;
    int Tool;
    bool Debug;
    std::uint32_t Message;
    bool Passes;
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.Name; }

class HubFilterTest : public TcpClientTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(HubFilterTest, LetsThroughWhatTheToolMaySend) {
    const FilterCase& c = GetParam();
    // The entry {0, 0} ends the list although the array goes on: 4105 before it counts as
    // subscribed, 4106 after it does not.
    const std::array<HubSubscription, 3> subscriptions = {{{0, 4105}, {0, 0}, {0, 4106}}};
    StartBroker({"--tcp"}, "peer 7000 7001\ndefault-answer none\n");
    if (c.Debug) environment.Set("HUBDEBUG", "");
    // The settings are made before the connect, which is called directly here because each case
    // brings its own tool number and the subscriptions.
    environment.Set("HUBPORT", std::to_string(broker->Port()));
    ASSERT_GT(HubConnect(c.Tool, "/w/tool", subscriptions), 0);
    const int result = HubSend(7001, c.Message, "0", 2);
    if (c.Passes) {
        EXPECT_EQ(result, 0);
    } else {
        EXPECT_EQ(result, -1);
        EXPECT_EQ(HubLastError(), HubErrFiltered);
    }
}

// Tool 5000 is the one held to its list. It may send the subscribed 4105, and also 26001 and
// 100001, which are not on the list. 7103 is refused to it and so serves as the probe for the
// exemptions: the same message passes with HUBDEBUG set, and for tools 26000 and 42000 without it.
INSTANTIATE_TEST_SUITE_P(Messages, HubFilterTest,
                         ::testing::Values(FilterCase{"Subscribed", 5000, false, 4105, true},
                                           FilterCase{"AfterTheListsEnd", 5000, false, 4106, false},
                                           FilterCase{"NotSubscribed", 5000, false, 7103, false},
                                           FilterCase{"AlwaysAllowed", 5000, false, 26001, true},
                                           FilterCase{"AboveOneHundredThousand", 5000, false, 100001, true},
                                           FilterCase{"HubDebugSet", 5000, true, 7103, true},
                                           FilterCase{"TheSimulatorSendsAnything", 26000, false, 7103, true},
                                           FilterCase{"KovaSendsAnything", 42000, false, 7103, true}),
                         [](const auto& info) { return info.param.Name; });

}  // namespace
