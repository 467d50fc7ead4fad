// Frames no Relayhub should send, sent by the stand-in Relayhub over a real
// socket: the client either reads them whole or ends the connection with
// 1003 and a line on standard error, and never reads the rest of a broken
// frame as the start of the next one.
#include <gtest/gtest.h>

#include <unistd.h>

#include "broker_fixture.h"
#include "toolbus/relayhub/relayhub_client.h"

namespace {

using namespace wmtest;

std::string HeaderHex(std::uint32_t message, std::uint32_t length) {
    std::string header = TcpFrame(message, 5005, static_cast<std::uint32_t>(getpid()), 1, "");
    for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<char>(length >> (24 - 8 * i));
    return broker::Hex(header);
}

struct MalformedCase {
    const char* Name;
    std::string RawHex;     // what the Relayhub sends after the handshake
    bool Read;              // the client reads it as a message
    std::string Data;       // for a message read
    const char* Complaint;  // for a refused one: what standard error says
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.Name; }

class MalformedFrameTest : public RelayhubTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedFrameTest, IsReadWholeOrEndsTheConnection) {
    const MalformedCase& c = GetParam();
    // After a frame that is read, a well-formed 3003 shows where the stream stands.
    StartBroker({"--tcp"},
                "peer 18000 5005\non joined do raw " + c.RawHex + (c.Read ? "; pause 50; send 3003" : "") + "\n");
    environment.Set("HUBPORT", std::to_string(broker->Port()));
    ASSERT_GT(HubConnect(26000, "/w/wakeminder"), 0);
    ::testing::internal::CaptureStderr();
    const Received first = ReceiveMessage(2000);
    const std::string complaint = ::testing::internal::GetCapturedStderr();
    if (c.Read) {
        ASSERT_EQ(first.Result, 0) << first.Error;
        EXPECT_EQ(first.Data, c.Data);
        EXPECT_EQ(first.Data.c_str()[first.Length], '\0');
        const Received next = ReceiveMessage(kPatienceMs);
        ASSERT_EQ(next.Result, 0) << next.Error;
        EXPECT_EQ(next.Message, 3003u);
        EXPECT_EQ(complaint, "");
        return;
    }
    EXPECT_EQ(first.Error, HubErrChannelBroken);
    EXPECT_NE(complaint.find(c.Complaint), std::string::npos) << complaint;
    EXPECT_EQ(ReceiveMessage(0).Error, HubErrNotConnected);
    EXPECT_TRUE(broker->WaitForLog({"gone tcp"}));
}

INSTANTIATE_TEST_SUITE_P(
    Frames, MalformedFrameTest,
    ::testing::Values(MalformedCase{"NoTerminator", HeaderHex(26001, 3) + "616263", true, "abc", ""},
                      MalformedCase{"LengthTooLarge", HeaderHex(26001, (16u << 20) + 1), false, "", "more than 16 MiB"},
                      MalformedCase{"LengthThatWrapsWhenOneIsAdded", HeaderHex(26001, 0xFFFFFFFFu), false, "",
                                    "more than 16 MiB"},
                      MalformedCase{"GarbageHeader", std::string(40, 'f') + "00112233", false, "", "more than 16 MiB"},
                      MalformedCase{"CutOffInTheHeader", HeaderHex(26001, 4).substr(0, 22), false, "", "part-way"},
                      MalformedCase{"CutOffInTheData", HeaderHex(26001, 10) + "61626364", false, "", "part-way"}),
    [](const auto& info) { return info.param.Name; });

}  // namespace
