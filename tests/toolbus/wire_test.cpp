// The wire forms of a message, the reading of decimal numbers, the time stamp
// and the TCP frame reader over bytes held in memory.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "broker_fixture.h"
#include "toolbus/relayhub/relayhub_wire.h"

namespace {

// Checks the relay hub's wire code in memory, with no socket involved. Packed headers and blocks
// are compared with literal bytes or with the ones the broker fixture builds, and two
// parameterized suites feed damaged and intact input to the block and frame readers. The frame
// reader draws on a scripted byte source that hands out prepared pieces and records the timeout of
// each wait, so a test can check both the outcome and the waiting.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(HubWireHeaders, AreFiveBigEndianWords) {
    std::uint8_t bytes[kHubWireHeaderSize];
    const HubWireHeader header{1111, 20, 0x01020304, 0, 123456789};
    HubPackHeader(header, bytes);
    // The explicit length 20 is needed because the literal contains zero bytes and would otherwise
    // end at the first. 1111 is 0x0457 and 123456789 is 0x075bcd15, highest byte first.
    const std::string expected("\x00\x00\x04\x57\x00\x00\x00\x14\x01\x02\x03\x04\x00\x00\x00\x00\x07\x5b\xcd\x15", 20);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 20), expected);
    EXPECT_EQ(HubUnpackHeader(bytes), header);
}

TEST(HubCopyDataBlocks, SizeIsLengthPlus24FromTwoBytesOnAndElse24) {
    // A length of 1 adds nothing to the 24 bytes, while 2 gives 26 and 20 gives 44.
    const std::vector<std::pair<std::uint32_t, std::size_t>> sizes = {{0, 24}, {1, 24}, {2, 26}, {20, 44}};
    for (const auto& [length, size] : sizes) EXPECT_EQ(HubBlockSize(length), size) << length;
}

TEST(HubCopyDataBlocks, AreFiveLittleEndianWordsThenTheDataThenZeros) {
    std::vector<std::uint8_t> block;
    // Length 3 counts the two characters and their closing zero, so the block comes to 27 bytes.
    ASSERT_TRUE(HubPackBlock({26001, 3, 4242, 0, 7}, "ab", block));
    EXPECT_EQ(block, Bytes(wmtest::WindowBlock(26001, 4242, 0, 7, wmtest::Text0("ab"))));
    // Null data is accepted with length 0. The vector is reused, so packing has to replace the
    // longer block left from before.
    ASSERT_TRUE(HubPackBlock({1003, 0, 4242, 0, 7}, nullptr, block));
    EXPECT_EQ(block.size(), 24u);
    EXPECT_EQ(block, Bytes(wmtest::WindowBlock(1003, 4242, 0, 7, "")));
}

struct BlockCase {
    const char* Name;
    std::string Block;
    bool Readable;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BlockCase; failures then show the case name.
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.Name; }

class HubUnpackBlockTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(HubUnpackBlockTest, RefusesWhatPromisesMoreThanItHolds) {
    const std::vector<std::uint8_t> block = Bytes(GetParam().Block);
    const auto read = HubUnpackBlock(block);
    ASSERT_EQ(read.has_value(), GetParam().Readable);
    if (read) {
        // The data is cut to the stated length, so padding behind it does not count as data.
        EXPECT_EQ(read->Data.size(), read->Header.Length);
    }
}

// Builds a block whose length word need not agree with its real size, which must be at least 20
// bytes for the word to fit.
std::string BlockWithLength(std::uint32_t length, std::size_t size) {
    std::string block = wmtest::WindowBlock(5104, 1, 2, 3, "");
    block.resize(size, '\0');
    // The length is the fifth word, bytes 16 to 19, lowest byte first: 5 is written as 05 00 00
    // 00.
    for (int i = 0; i < 4; ++i) block[16 + i] = static_cast<char>(length >> (8 * i));
    return block;
}

// After the 20 header bytes a 24-byte block holds four data bytes, so length 4 fits and 5 does
// not. 0xFFFFFFF0 + 20 wraps to 4 in 32 bits and would pass a check that adds before comparing.
INSTANTIATE_TEST_SUITE_P(Blocks, HubUnpackBlockTest,
                         ::testing::Values(BlockCase{"Empty", "", false},
                                           BlockCase{"ShorterThanItsHeader", std::string(19, '\0'), false},
                                           BlockCase{"HeaderOnly", BlockWithLength(0, 20), true},
                                           BlockCase{"DataFillsIt", BlockWithLength(4, 24), true},
                                           BlockCase{"LengthOneTooLarge", BlockWithLength(5, 24), false},
                                           BlockCase{"LengthWrapsWhenAdded", BlockWithLength(0xFFFFFFF0u, 24), false}),
                         [](const auto& info) { return info.param.Name; });

TEST(HubDecimals, AreReadAsPercentD) {
    struct Case {
        const char* Text;
        std::optional<std::int32_t> Value;
        std::size_t End;
    };
    // End is the position after the last digit read, and it stays 0 when no number is read. Values
    // outside 32 bits are refused and not clamped. The smallest value is written as a subtraction
    // because 2147483648 does not fit an int.
    const std::vector<Case> cases = {
        {" 42x", 42, 3},
        {"-7", -7, 2},
        {"+5 1", 5, 2},
        {"abc", std::nullopt, 0},
        {"", std::nullopt, 0},
        {"-", std::nullopt, 0},
        {"2147483647", 2147483647, 10},
        {"2147483648", std::nullopt, 0},
        {"-2147483648", -2147483647 - 1, 11},
        {"99999999999999999999", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        std::size_t pos = 0;
        EXPECT_EQ(HubScanDecimal(c.Text, pos), c.Value) << c.Text;
        EXPECT_EQ(pos, c.End) << c.Text;
    }
    EXPECT_EQ(HubDecimalValue("12abc"), 12);
    // Here unreadable text and a null pointer both become 0, so the result does not tell them from
    // a real zero.
    EXPECT_EQ(HubDecimalValue("abc"), 0);
    EXPECT_EQ(HubDecimalValue(nullptr), 0);
}

TEST(HubTimeStamps, AreTheTimeOfDayAsHhmmssmmm) {
    const std::uint32_t stamp = HubTimeStamp();
    EXPECT_LE(stamp, 235959999u);
    // The upper bound alone would let 126099000 through. Dividing by 100000 and keeping two digits
    // gives 60 there, which this line rejects.
    EXPECT_LT(stamp / 100000 % 100, 60u);  // minutes
    EXPECT_LT(stamp / 1000 % 100, 60u);    // seconds
}

TEST(HubContinuationWaits, AreAtLeastTwoSecondsAndUnlimitedForUnlimited) {
    // -1 passes through as unlimited; other waits below 2000 are raised to it, and 2001 stays as
    // it is.
    const std::vector<std::pair<int, int>> waits = {{-1, -1}, {0, 2000}, {1, 2000}, {2000, 2000}, {2001, 2001}};
    for (const auto& [wait, continuation] : waits) EXPECT_EQ(HubContinuationWait(wait), continuation) << wait;
}

// Bytes arriving in the given pieces; after the last one the peer is silent
// (every wait times out) or has closed.
class PieceSource : public HubByteSource {
public:
    PieceSource(std::vector<std::string> pieces, bool closes)
        : pieces_(pieces.begin(), pieces.end()), closes_(closes) {}
    Ready WaitReadable(int ms) override {
        waits.push_back(ms);
        // A closed source counts as readable, as a socket at end of stream does, so the reader
        // learns of the closing from a Read that returns 0. A silent source times out at once and
        // keeps the test fast.
        return !pieces_.empty() || closes_ ? Ready::Readable : Ready::TimedOut;
    }
    std::ptrdiff_t Read(std::span<std::uint8_t> into) override {
        if (pieces_.empty()) return 0;
        std::string& piece = pieces_.front();
        // One call returns bytes from a single piece at most, which forces the reader to cope with
        // short reads; the rest of the piece stays in front.
        const std::size_t count = std::min(into.size(), piece.size());
        std::copy(piece.begin(), piece.begin() + count, into.begin());
        piece.erase(0, count);
        // A used-up piece left in front would make the next Read return 0, which means closed.
        if (piece.empty()) pieces_.pop_front();
        return static_cast<std::ptrdiff_t>(count);
    }
    std::vector<int> waits;

private:
    std::deque<std::string> pieces_;
    bool closes_;
};

// Makes a frame header that may announce more data than follows it.
std::string Header(std::uint32_t message, std::uint32_t length) {
    std::string header = wmtest::TcpFrame(message, 7, 4242, 99, "");
    // The length is the second word, bytes 4 to 7, highest byte first, so 5 becomes 00 00 00 05.
    for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<char>(length >> (24 - 8 * i));
    return header;
}

struct FrameCase {
    const char* Name;
    std::vector<std::string> Pieces;
    bool Closes;
    HubFrameOutcome Outcome;
    std::string Data;  // for a frame
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.Name; }

class HubReadFrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(HubReadFrameTest, ReadsWholeFramesAndNothingElse) {
    const FrameCase& c = GetParam();
    PieceSource source(c.Pieces, c.Closes);
    std::uint8_t area[kHubWireHeaderSize];
    HubWireHeader header;
    std::string data;
    ASSERT_EQ(HubReadFrame(source, 50, area, header, data), c.Outcome);
    ASSERT_FALSE(source.waits.empty());
    // The caller's wait covers the first bytes of a frame. Later waits use the continuation wait,
    // which is 2000 for 50.
    EXPECT_EQ(source.waits.front(), 50);
    for (std::size_t i = 1; i < source.waits.size(); ++i) EXPECT_EQ(source.waits[i], 2000);
    if (c.Outcome != HubFrameOutcome::Frame) return;
    EXPECT_EQ(header, (HubWireHeader{26001, static_cast<std::uint32_t>(c.Data.size()), 7, 4242, 99}));
    EXPECT_EQ(data, c.Data);
    EXPECT_EQ(data.c_str()[data.size()], '\0');
}

// Silence before any byte is NoMessage, silence inside a frame is CutOff, and a closed peer is
// Broken. A length of 16u << 20, or 16777216, is still allowed and ends as CutOff because no data
// follows; one more is TooLong. 0xFFFFFFFF would wrap to 0 if room for a terminator were added
// before the check, and the garbage header carries that same length.
INSTANTIATE_TEST_SUITE_P(
    Streams, HubReadFrameTest,
    ::testing::Values(
        FrameCase{"Whole",
                  {wmtest::TcpFrame(26001, 7, 4242, 99, wmtest::Text0("sig"))},
                  false,
                  HubFrameOutcome::Frame,
                  wmtest::Text0("sig")},
        FrameCase{"InPieces",
                  {Header(26001, 5).substr(0, 3), Header(26001, 5).substr(3), "ab", "c\nd"},
                  false,
                  HubFrameOutcome::Frame,
                  "abc\nd"},
        FrameCase{"WithoutData", {Header(26001, 0)}, false, HubFrameOutcome::Frame, ""},
        FrameCase{"WithoutTerminator", {Header(26001, 3) + "abc"}, false, HubFrameOutcome::Frame, "abc"},
        FrameCase{"Nothing", {}, false, HubFrameOutcome::NoMessage, ""},
        FrameCase{"Closed", {}, true, HubFrameOutcome::Broken, ""},
        FrameCase{"ClosedInTheData", {Header(26001, 4) + "ab"}, true, HubFrameOutcome::Broken, ""},
        FrameCase{"CutOffInTheHeader", {Header(26001, 4).substr(0, 11)}, false, HubFrameOutcome::CutOff, ""},
        FrameCase{"CutOffInTheData", {Header(26001, 4) + "ab"}, false, HubFrameOutcome::CutOff, ""},
        FrameCase{"LongestAllowedIsNotRefused", {Header(26001, 16u << 20)}, false, HubFrameOutcome::CutOff, ""},
        FrameCase{"OneByteTooLong", {Header(26001, (16u << 20) + 1)}, false, HubFrameOutcome::TooLong, ""},
        FrameCase{"LengthThatWrapsWhenOneIsAdded", {Header(26001, 0xFFFFFFFFu)}, false, HubFrameOutcome::TooLong, ""},
        FrameCase{"GarbageHeader", {std::string(20, '\xff') + "rest"}, false, HubFrameOutcome::TooLong, ""}),
    [](const auto& info) { return info.param.Name; });

}  // namespace
