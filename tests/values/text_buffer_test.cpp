// Tests of the growable text buffers.
#include "runtime/values/text_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A buffer that is freed at the end of the test.
class Buffer {
public:
    explicit Buffer(u32 n) : handle_(xNewTextBuffer(n)) {}
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    ~Buffer() { xFreeTextBuffer(&handle_); }
    TextBuffer handle() const { return handle_; }
    std::string text() const { return std::string(xTextOf(handle_), xTextLength(handle_)); }

private:
    TextBuffer handle_;
};

struct SizeCase {
    u32 n;
    u32 capacity;
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << "{" << c.n << " bytes, capacity " << c.capacity << "}"; }

class BlockSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(BlockSizeTest, CapacityFollowsTheSizeRule) {
    const Buffer buffer(GetParam().n);
    EXPECT_EQ(xTextCapacity(buffer.handle()), GetParam().capacity);
    EXPECT_EQ(xTextLength(buffer.handle()), 0u);
    // The block holds the two header words and the text.
    EXPECT_EQ(xTextBlockSize(GetParam().n), GetParam().capacity + 8);
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockSizeTest,
                         testing::Values(SizeCase{0, 48}, SizeCase{15, 48}, SizeCase{16, 16}, SizeCase{17, 32},
                                         SizeCase{49, 80}, SizeCase{1000, 1008}, SizeCase{1008, 1008},
                                         SizeCase{1009, 1520}));

TEST(TextBufferTest, NeverShrinks) {
    const Buffer buffer(1000);
    EXPECT_EQ(xGrowTextBuffer(buffer.handle(), 10), 0);
    EXPECT_EQ(xTextCapacity(buffer.handle()), 1008u);
}

TEST(TextBufferTest, GrowthKeepsTheHandleAndTheText) {
    const Buffer buffer(16);
    const TextBuffer handle = buffer.handle();
    for (char c = 'a'; c < 'a' + 16; ++c) ASSERT_EQ(xAppendChar(handle, c), 0);
    EXPECT_EQ(xTextCapacity(handle), 16u);
    // A full buffer grows by 64 characters' worth before the next character.
    ASSERT_EQ(xAppendChar(handle, 'q'), 0);
    EXPECT_EQ(xTextCapacity(handle), 112u);
    EXPECT_EQ(buffer.handle(), handle);
    EXPECT_EQ(buffer.text(), "abcdefghijklmnopq");
    // New room is zero-filled.
    EXPECT_EQ(xTextOf(handle)[17], '\0');
    EXPECT_EQ(xTextOf(handle)[111], '\0');
}

TEST(TextBufferTest, AppendTextAndBuffer) {
    const Buffer buffer(0);
    const Buffer other(0);
    EXPECT_EQ(xAppendText(buffer.handle(), "abcdef", 3), 0);
    EXPECT_EQ(xAppendText(other.handle(), "xyz", 0), 0);
    EXPECT_EQ(xAppendBuffer(buffer.handle(), other.handle()), 0);
    EXPECT_EQ(buffer.text(), "abcxyz");
    // Appending a buffer to itself doubles it, also when that makes it grow.
    const std::string long_text(40, 'k');
    EXPECT_EQ(xAppendText(other.handle(), long_text.c_str(), 0), 0);
    EXPECT_EQ(xAppendBuffer(other.handle(), other.handle()), 0);
    EXPECT_EQ(std::string(xTextOf(other.handle()), xTextLength(other.handle())), "xyz" + long_text + "xyz" + long_text);
}

TEST(TextBufferTest, AppendTextAtTheGrowthBoundary) {
    const Buffer buffer(16);
    EXPECT_EQ(xAppendText(buffer.handle(), "0123456789abcde", 0), 0);  // Length + len + 1 reaches 16
    EXPECT_EQ(xAppendText(buffer.handle(), "f", 0), 0);
    EXPECT_EQ(buffer.text(), "0123456789abcdef");
    EXPECT_GE(xTextCapacity(buffer.handle()), 17u);
}

TEST(TextBufferTest, AppendFormatRefusesALongerResult) {
    const Buffer buffer(0);
    EXPECT_EQ(xAppendFormat(buffer.handle(), 5, "%d-%s", 12, "ab"), 0);
    EXPECT_EQ(buffer.text(), "12-ab");
    EXPECT_EQ(xAppendFormat(buffer.handle(), 5, "%s", "abcdef"), 1);
    EXPECT_EQ(buffer.text(), "12-ab");
}

TEST(TextBufferTest, TerminateKeepsTheLength) {
    const Buffer buffer(16);
    for (int i = 0; i < 15; ++i) xAppendChar(buffer.handle(), 'x');
    EXPECT_EQ(xTerminateText(buffer.handle()), 0);
    EXPECT_EQ(xTextLength(buffer.handle()), 15u);
    EXPECT_EQ(std::string(xTextOf(buffer.handle())), std::string(15, 'x'));
    EXPECT_GE(xTextCapacity(buffer.handle()), 17u);
}

// The result is sized by the formatter itself: star widths, "%%" and long
// results come out whole.
TEST(TextBufferTest, BufferPrintfWritesTheWholeText) {
    const Buffer buffer(0);
    EXPECT_EQ(xBufferPrintf(buffer.handle(), "%-*s|%5.1f%%|%s", 21, "Signal name", 12.34, "end"), 0);
    EXPECT_EQ(buffer.text(), "Signal name          | 12.3%|end");
    xClearText(buffer.handle());
    EXPECT_EQ(xBufferPrintf(buffer.handle(), "%.4f", 1e30), 0);
    EXPECT_EQ(buffer.text(), "1000000000000000019884624838656.0000");
    xClearText(buffer.handle());
    const std::string long_text(10000, 'w');
    EXPECT_EQ(xBufferPrintf(buffer.handle(), "<%s>", long_text.c_str()), 0);
    EXPECT_EQ(buffer.text(), "<" + long_text + ">");
    EXPECT_EQ(xTextOf(buffer.handle())[xTextLength(buffer.handle())], '\0');
}

// Formatting into the room that is left: a text that just fits, fills the
// room or runs past it comes out whole and grows the block as appending the
// same text does.
TEST(TextBufferTest, BufferPrintfAtTheRoomBoundaryGrowsAsAppending) {
    const std::string prefix(10, 'p');
    const u32 room = xTextCapacity(Buffer(40).handle()) - static_cast<u32>(prefix.size());
    for (u32 n = room - 3; n <= room + 2; ++n) {
        const std::string text(n, 'x');
        const Buffer printed(40);
        const Buffer appended(40);
        xAppendText(printed.handle(), prefix.c_str(), 0);
        xAppendText(appended.handle(), prefix.c_str(), 0);
        EXPECT_EQ(xBufferPrintf(printed.handle(), "%s", text.c_str()), 0);
        xAppendText(appended.handle(), text.c_str(), 0);
        xTerminateText(appended.handle());
        EXPECT_EQ(printed.text(), prefix + text) << n;
        EXPECT_EQ(xTextOf(printed.handle())[xTextLength(printed.handle())], '\0') << n;
        EXPECT_EQ(xTextCapacity(printed.handle()), xTextCapacity(appended.handle())) << n;
    }
}

TEST(TextBufferTest, FreeClearsTheHandle) {
    TextBuffer handle = xNewTextBuffer(10);
    ASSERT_NE(handle, nullptr);
    xFreeTextBuffer(&handle);
    EXPECT_EQ(handle, nullptr);
    xFreeTextBuffer(&handle);  // nothing to free
}

}  // namespace
