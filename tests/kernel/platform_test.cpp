// Tests of the platform layer and the kernel's small services: allocation, the
// own node number and the timed wait for a key.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "runtime/kernel/kernel.h"

namespace {

// Puts a pipe or a pseudo terminal on standard input for one test, with or
// without a line typed, and restores the real standard input afterwards.
class ConsoleInput {
public:
    enum class Kind { Pipe, Terminal };

    ConsoleInput(Kind kind, bool lineTyped) : savedStdin_(dup(STDIN_FILENO)) {
        kind == Kind::Pipe ? openPipe() : openTerminal();
        dup2(reader_, STDIN_FILENO);
        if (lineTyped) type("\n");
    }
    ~ConsoleInput() {
        dup2(savedStdin_, STDIN_FILENO);
        for (int fd : {savedStdin_, reader_, writer_}) close(fd);
    }
    ConsoleInput(const ConsoleInput&) = delete;
    ConsoleInput& operator=(const ConsoleInput&) = delete;

private:
    void openPipe() {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        reader_ = fds[0];
        writer_ = fds[1];
    }
    void openTerminal() {
        writer_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(writer_, 0);
        ASSERT_EQ(grantpt(writer_), 0);
        ASSERT_EQ(unlockpt(writer_), 0);
        reader_ = open(ptsname(writer_), O_RDWR | O_NOCTTY);
        ASSERT_GE(reader_, 0);
    }
    // The terminal delivers typed input a moment later: wait until it arrived.
    void type(const std::string& text) {
        ASSERT_EQ(write(writer_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        pollfd arrived = {reader_, POLLIN, 0};
        ASSERT_EQ(poll(&arrived, 1, 5000), 1);
    }

    int savedStdin_;
    int reader_ = -1;
    int writer_ = -1;
};

class BatchMode {
public:
    explicit BatchMode(bool on) {
        if (const char* value = std::getenv(kName)) saved_ = value;
        on ? setenv(kName, "", 1) : unsetenv(kName);
    }
    ~BatchMode() { saved_ ? setenv(kName, saved_->c_str(), 1) : unsetenv(kName); }

private:
    static constexpr const char* kName = "SIMULATOR_BATCH_MODE";
    std::optional<std::string> saved_;
};

struct WaitCase {
    const char* name;
    ConsoleInput::Kind input;
    bool lineTyped;
    bool batch;
    long ticks;
    int expected;
};

void PrintTo(const WaitCase& c, std::ostream* out) {
    *out << std::boolalpha << "{" << (c.input == ConsoleInput::Kind::Terminal ? "terminal" : "pipe") << ", line typed "
         << c.lineTyped << ", batch " << c.batch << ", ticks " << c.ticks << ", expected " << c.expected << "}";
}

class WaitOrKey : public testing::TestWithParam<WaitCase> {};

TEST_P(WaitOrKey, AnswersByConsoleAndBatchMode) {
    const WaitCase& c = GetParam();
    ConsoleInput input(c.input, c.lineTyped);
    BatchMode batch(c.batch);
    EXPECT_EQ(xWaitOrKey(c.ticks), c.expected);
}

using enum ConsoleInput::Kind;
INSTANTIATE_TEST_SUITE_P(KernelUtil, WaitOrKey,
                         testing::Values(
                             // A terminal: the key test proper.
                             WaitCase{"TerminalIdleTestOnce", Terminal, false, false, 0, 0},
                             WaitCase{"TerminalKeyTestOnce", Terminal, true, false, 0, 1},
                             WaitCase{"TerminalIdleTimedWaitEnds", Terminal, false, false, 10000, 0},
                             WaitCase{"TerminalKeyTimedWait", Terminal, true, false, 100000, 1},
                             // Batch mode answers a wait at once but leaves the single test alone.
                             WaitCase{"BatchTimedWait", Terminal, false, true, 100000, 1},
                             WaitCase{"BatchTestOnce", Terminal, false, true, 0, 0},
                             // A pipe has lines, never keys: the reader goes on at once.
                             WaitCase{"PipeTestOnce", Pipe, true, false, 0, 0},
                             WaitCase{"PipeTimedWait", Pipe, false, false, 100000, 1}),
                         [](const testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

TEST(KernelUtil, AllocZeroBytesGivesNullAndFreeOfNullIsHarmless) {
    EXPECT_EQ(xAlloc(0), nullptr);
    void* block = nullptr;
    xFree(&block);
    EXPECT_EQ(block, nullptr);
}

TEST(KernelUtil, AllocIsZeroFilledAndFreeClearsThePointer) {
    auto* block = static_cast<unsigned char*>(xAlloc(64));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(block[i], 0) << i;
    xFree(&block);
    EXPECT_EQ(block, nullptr);
}

// A block grown (or a NULL block made) keeps its contents; a size of zero frees
// the block and clears the pointer.
TEST(KernelUtil, ReallocKeepsTheContentsAndZeroBytesFreeTheBlock) {
    auto* block = static_cast<unsigned char*>(xAlloc(8));
    for (int i = 0; i < 8; ++i) block[i] = static_cast<unsigned char>(i + 1);
    void* old = block;
    block = static_cast<unsigned char*>(xRealloc(&old, 4096));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(block[i], i + 1) << i;
    old = block;
    EXPECT_EQ(xRealloc(&old, 0), nullptr);
    EXPECT_EQ(old, nullptr);

    void* made = nullptr;
    made = xRealloc(&made, 16);
    ASSERT_NE(made, nullptr);
    xFree(&made);
}

TEST(KernelUtil, OwnProcessNumberIsTheProcessId) { EXPECT_EQ(xOwnProcessNumber(), static_cast<u32>(getpid())); }

TEST(Platform, CurrentDirectoryRoundTripsAndReportsErrors) {
    std::string start;
    ASSERT_EQ(platform::CurrentDir(start), 0);
    ASSERT_EQ(platform::SetCurrentDir("/"), 0);
    std::string now;
    EXPECT_EQ(platform::CurrentDir(now), 0);
    EXPECT_EQ(now, "/");
    const int error = platform::SetCurrentDir("/no/such/directory");
    EXPECT_EQ(platform::ErrorText(error), "No such file or directory");
    EXPECT_EQ(platform::SetCurrentDir(start.c_str()), 0);
}

}  // namespace
