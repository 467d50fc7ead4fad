// The window-message emulation within one process: the private registry,
// windows and their entries, sends to a window of this process, the posted
// queue, timers, and the packet a send travels in.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "broker_fixture.h"
#include "platform/window_messages.h"

namespace {

using namespace wmtest;

// Runs the window-message emulation against a registry folder inside a scratch directory. SetUp
// points the environment variable at that folder and registers a window class whose procedure
// writes down what reaches it. The tests then create windows of that class, send or post to them,
// and compare the returned answer with the recorded message numbers and bytes. The last test needs
// none of this and checks the packet encoding alone.
class WindowMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        environment.Set(platform::kWindowDirVariable, Registry());
        // The procedure captures this fixture, so it must not stay registered once the test object
        // is gone.
        platform::RegisterWindowClass(kClass, [this](const platform::WindowMessage& message) {
            seen.push_back(message.Message);
            // Other messages are recorded and answered with 0 before the cast below, which would
            // throw if LParam held something else.
            if (message.Message != platform::kWmCopyData) return std::intptr_t{0};
            const auto& copyData = std::any_cast<const platform::CopyDataView&>(message.LParam);
            // The view does not own its bytes, so they are copied to be compared after the send
            // has returned.
            received.assign(copyData.Block.begin(), copyData.Block.end());
            // Adding 1000 keeps the answer apart from the 0 of a failed send, even for an empty
            // block; five bytes answer 1005.
            return static_cast<std::intptr_t>(copyData.Block.size() + 1000);
        });
    }
    // Besides dropping the captured pointer, this frees the name: a second registration of a class
    // is refused, so the next SetUp would fail.
    void TearDown() override { platform::UnregisterWindowClass(kClass); }
    std::string Registry() const { return scratch.File("windows"); }

    static constexpr const char* kClass = "Test-Window";
    ScratchDir scratch;
    Environment environment;
    // Message numbers in the order the procedure was called; taking a message from the queue adds
    // nothing here until it is dispatched.
    std::vector<std::uint32_t> seen;
    std::string received;
};

TEST_F(WindowMessagesTest, TheRegistryIsMadePrivate) {
    // Nothing has made the folder yet, so the stat below succeeds only if this call creates it.
    const auto directory = platform::WindowRegistryDir();
    ASSERT_EQ(directory, Registry());
    struct stat status {};
    ASSERT_EQ(stat(Registry().c_str(), &status), 0);
    // The mask drops the file type bits and leaves the permissions, which must give access to the
    // owner alone.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(WindowMessagesTest, ARegistryOthersCanReachIsRefused) {
    struct Case {
        const char* Name;
        void (*Make)(const std::string& path, const std::string& scratch);
    };
    const std::vector<Case> cases = {
        {"OpenToOthers", [](const std::string& path, const std::string&) { mkdir(path.c_str(), 0755); }},
        {"ASymbolicLink",
         [](const std::string& path, const std::string& scratch) {
             // The real folder has acceptable permissions, so the link is the one thing left to
             // refuse.
             mkdir((scratch + "/real").c_str(), 0700);
             symlink((scratch + "/real").c_str(), path.c_str());
         }},
        {"AFile", [](const std::string& path, const std::string&) { std::ofstream(path) << "x"; }},
        {"AnotherOwner",
         [](const std::string& path, const std::string&) {
             // Mode 0700 would be accepted, which leaves the foreign owner as the reason for
             // refusal.
             mkdir(path.c_str(), 0700);
             if (chown(path.c_str(), 65534, 65534) != 0) {
                 // Only the superuser can give a folder away; without that the
                 // folder stays this user's and the case shows nothing.
             }
         }},
    };
    for (const Case& c : cases) {
        const std::string path = scratch.File(std::string("registry-") + c.Name);
        c.Make(path, scratch.Path());
        struct stat status {};
        // If the folder still belongs to the effective user it is a valid registry, and the
        // expectations below would fail.
        if (std::string(c.Name) == "AnotherOwner" && stat(path.c_str(), &status) == 0 && status.st_uid == geteuid()) {
            continue;
        }
        // The new value has to take effect at once, although SetUp had already set another path.
        environment.Set(platform::kWindowDirVariable, path);
        EXPECT_EQ(platform::WindowRegistryDir(), std::nullopt) << c.Name;
        // A refused registry shows up as handle 0 and an empty list.
        EXPECT_EQ(platform::CreateHiddenWindow(kClass, "x"), 0u) << c.Name;
        EXPECT_TRUE(platform::EnumWindows().empty()) << c.Name;
    }
}

TEST_F(WindowMessagesTest, WindowsAreListedWithClassTitleAndOwnerUntilDestroyed) {
    const platform::WindowHandle first = platform::CreateHiddenWindow(kClass, "KMT Relayhub");
    const platform::WindowHandle second = platform::CreateHiddenWindow(kClass, "4242");
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    // The failed creation must also leave no entry behind, which the count of two below confirms.
    EXPECT_EQ(platform::CreateHiddenWindow("No-Such-Class", "x"), 0u);
    const auto windows = platform::EnumWindows();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0].Handle, first);
    EXPECT_EQ(windows[0].ClassName, kClass);
    EXPECT_EQ(windows[0].Title, "KMT Relayhub");
    EXPECT_EQ(windows[0].OwnerPid, static_cast<long>(getpid()));
    // Both windows share the class, so the title has to decide which one is found.
    EXPECT_EQ(platform::FindWindow(kClass, "4242"), second);
    EXPECT_EQ(platform::FindWindow(kClass, "4243"), std::nullopt);
    EXPECT_TRUE(platform::IsWindow(second));
    platform::DestroyWindow(second);
    EXPECT_FALSE(platform::IsWindow(second));
    EXPECT_EQ(platform::EnumWindows().size(), 1u);
    platform::DestroyWindow(first);
    EXPECT_TRUE(platform::EnumWindows().empty());
    EXPECT_FALSE(platform::RegisterWindowClass(kClass, {})) << "a class was registered twice";
}

TEST_F(WindowMessagesTest, AnEntryLeftByAnEndedProcessIsNotAWindow) {
    // This call makes the folder; without it the stream below could not create its file and the
    // test would prove nothing.
    ASSERT_TRUE(platform::WindowRegistryDir());
    const pid_t child = fork();
    // _exit skips the exit handlers and destructors the child inherited, so it cannot tear down
    // state the parent still uses.
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    // Until it is reaped, an ended child remains as a zombie and its process number still counts
    // as existing.
    waitpid(child, nullptr, 0);
    const std::string entry = Registry() + "/77.info";
    // The number in the file name is the handle asked for below. The temporary stream closes at
    // the end of the statement, so the entry is complete before it is listed.
    std::ofstream(entry) << child << "\nKMT3-KMT3\n" << child << "\n";
    EXPECT_TRUE(platform::EnumWindows().empty());
    EXPECT_FALSE(platform::IsWindow(77));
    EXPECT_NE(access(entry.c_str(), F_OK), 0) << "the leftover entry was not cleared away";
}

TEST_F(WindowMessagesTest, ASendToAWindowOfThisProcessCallsItsProcedure) {
    const platform::WindowHandle window = platform::CreateHiddenWindow(kClass, "w");
    const std::string block = "block";
    // The view points into block, which therefore has to outlive both sends.
    const platform::CopyDataView copyData{0, {reinterpret_cast<const std::uint8_t*>(block.data()), block.size()}};
    EXPECT_EQ(platform::SendCopyData(window, 5, copyData), 1005);
    EXPECT_EQ(received, "block");
    platform::DestroyWindow(window);
    EXPECT_EQ(platform::SendCopyData(window, 5, copyData), 0) << "a destroyed window answered";
}

TEST_F(WindowMessagesTest, ASendThatTravelsThroughTheRegistryIsAnswered) {
    // Two windows of this process, reached through the socket as another
    // process would reach them: the packet is taken in while the send waits.
    const platform::WindowHandle target = platform::CreateHiddenWindow(kClass, "target");
    const platform::CopyDataPacket packet{42, 0, {'a', 'b', 'c'}};
    const int answer = platform::BeginCopyDataSend(target, packet);
    ASSERT_GE(answer, 0);
    // Beginning the send does not run the procedure. With a single thread, the packet has to be
    // served here before the finish collects the answer, 3 + 1000 for "abc".
    platform::ServeSentMessages();
    EXPECT_EQ(platform::FinishCopyDataSend(answer), 1003);
    EXPECT_EQ(received, "abc");
    platform::DestroyWindow(target);
    EXPECT_EQ(platform::BeginCopyDataSend(target, packet), -1);
}

TEST_F(WindowMessagesTest, PostedMessagesComeInOrderAndTimersWhenNothingElseWaits) {
    const platform::WindowHandle window = platform::CreateHiddenWindow(kClass, "w");
    // The timer is set before anything is posted and with a short interval, yet it must be
    // delivered after the posted messages.
    platform::SetTimer(window, 7, 1);
    for (std::uint32_t message : {1029u, 1030u, 1031u}) platform::PostMessage({window, message, 0, {}});
    platform::WindowMessage taken;
    // The filter takes 1030 from the middle of the queue and leaves 1029 and 1031 in their order;
    // the repeated peek shows that it was removed.
    ASSERT_TRUE(platform::PeekMessage(taken, window, 1030));
    EXPECT_EQ(taken.Message, 1030u);
    EXPECT_FALSE(platform::PeekMessage(taken, window, 1030));
    EXPECT_EQ(platform::GetMessage().Message, 1029u);
    EXPECT_EQ(platform::GetMessage().Message, 1031u);
    // The queue is empty by now, so this call returns once the timer is due.
    const platform::WindowMessage timer = platform::GetMessage();
    EXPECT_EQ(timer.Message, platform::kWmTimer);
    EXPECT_EQ(timer.WParam, 7u);
    platform::DispatchMessage(timer);
    // The three posted messages were taken but not dispatched, so the procedure saw the timer
    // alone.
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{platform::kWmTimer}));
    platform::KillTimer(window, 7);
    platform::DestroyWindow(window);
}

TEST(WindowPackets, CarryWParamAndDwDataBesideTheBlockUnchanged) {
    const platform::CopyDataPacket packet{0x0102030405060708u, 9, {1, 2, 3}};
    const std::vector<std::uint8_t> bytes = platform::EncodeCopyDataPacket(packet);
    // Two eight-byte numbers and the three block bytes make 19. Byte 0 is the lowest byte of
    // WParam, and byte 8 starts the second number.
    ASSERT_EQ(bytes.size(), 19u);
    EXPECT_EQ(bytes[0], 0x08);
    EXPECT_EQ(bytes[8], 9);
    const auto decoded = platform::DecodeCopyDataPacket(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->WParam, packet.WParam);
    EXPECT_EQ(decoded->Block, packet.Block);
    // Fifteen bytes are one short of the two leading numbers, so there is no packet to decode even
    // with an empty block.
    EXPECT_FALSE(platform::DecodeCopyDataPacket(std::vector<std::uint8_t>(15, 0)));
}

}  // namespace
