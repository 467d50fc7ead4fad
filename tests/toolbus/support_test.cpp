// The Relayhub client's support routines: blocks, buffers, string lists,
// path splitting, the current directory and error texts.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "toolbus/relayhub/relayhub_support.h"

namespace {

TEST(HubBlocks, ZeroBytesGiveTheOneEmptyBlockThatIsNeverFreed) {
    // Two requests for zero bytes must compare equal, so callers may hold the same pointer at the
    // same time and none of them owns it.
    void* empty = HubAlloc(0);
    EXPECT_EQ(HubAlloc(0), empty);
    // Freeing the shared block must leave it usable: the same pointer goes into HubRealloc at the
    // end of this test.
    HubFreeBlock(empty);
    void* block = HubAlloc(16);
    ASSERT_NE(block, nullptr);
    EXPECT_NE(block, empty);
    // Resizing to zero hands back the shared block, so `block` must not be used after this and the
    // test has nothing left to free.
    EXPECT_EQ(HubRealloc(block, 0), empty);
    EXPECT_EQ(HubRealloc(empty, 0), empty);
}

TEST(HubBlocks, ReallocKeepsTheBytesAndReallocOrAllocMakesANewBlock) {
    auto* block = static_cast<char*>(HubReallocOrAlloc(nullptr, 4));
    // The fourth byte is the terminating zero, so the string comparisons after growing to 4000 and
    // shrinking to 8 stay within bytes that were written here.
    std::memcpy(block, "abc", 4);
    block = static_cast<char*>(HubRealloc(block, 4000));
    EXPECT_STREQ(block, "abc");
    block = static_cast<char*>(HubReallocOrAlloc(block, 8));
    EXPECT_STREQ(block, "abc");
    HubFreeBlock(block);
    // The shared empty block is a valid starting point for growth, but the result must be a block
    // of its own, otherwise the free below would act on the shared one.
    auto* fromEmpty = static_cast<char*>(HubRealloc(HubAlloc(0), 3));
    ASSERT_NE(fromEmpty, HubAlloc(0));
    HubFreeBlock(fromEmpty);
}

TEST(HubBuffers, AreZeroWhenMadeAndBeyondTheOldSizeWhenGrown) {
    auto buffer = HubBufferNew(3);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->Bytes, (std::vector<std::uint8_t>{0, 0, 0}));
    // Nonzero values tell kept bytes from new ones: growing from 3 to 5 must leave 7, 8, 9 alone
    // and add exactly two zeros.
    buffer->Bytes = {7, 8, 9};
    ASSERT_TRUE(HubBufferGrow(*buffer, 5));
    EXPECT_EQ(buffer->Bytes, (std::vector<std::uint8_t>{7, 8, 9, 0, 0}));
    EXPECT_EQ(buffer->Size(), 5u);
    // Freeing also clears the caller's handle, which is why it can be tested for false afterwards.
    HubBufferFree(buffer);
    EXPECT_FALSE(buffer);
}

TEST(HubStringLists, AppendCopiesAndRefusesNothing) {
    auto list = HubStrListNew();
    std::string text = "first";
    // Append returns the index of the new item, here 0 and then 1, and -1 for a null text or a
    // null list. A refused append leaves the count as it was.
    EXPECT_EQ(HubStrListAppend(list.get(), text.c_str()), 0);
    // Overwriting the source after the append would show through in item 0 if the list had kept
    // the pointer.
    text = "changed";
    EXPECT_EQ(HubStrListAppend(list.get(), ""), 1);
    EXPECT_STREQ(HubStrListGet(list.get(), 0), "first");
    EXPECT_STREQ(HubStrListGet(list.get(), 1), "");
    EXPECT_EQ(HubStrListAppend(list.get(), nullptr), -1);
    EXPECT_EQ(HubStrListAppend(nullptr, "x"), -1);
    EXPECT_EQ(HubStrListCount(list.get()), 2);
    EXPECT_EQ(HubStrListCount(nullptr), 0);
}

TEST(HubStringLists, AnIndexOutsideTheListGivesTheEmptyText) {
    auto list = HubStrListNew();
    HubStrListAppend(list.get(), "only");
    // With one item, index 0 is the only valid one; -1 lies below it, 1 is the first past the end
    // and 2 lies further out.
    for (int index : {-1, 1, 2}) EXPECT_STREQ(HubStrListGet(list.get(), index), "") << index;
    EXPECT_STREQ(HubStrListGet(nullptr, 0), "");
    HubStrListClear(list.get());
    EXPECT_EQ(HubStrListCount(list.get()), 0);
    HubStrListClear(nullptr);
    HubStrListFree(list);
    EXPECT_FALSE(list);
}

TEST(HubStringLists, GrowFiftyItemsAtATime) {
    auto list = HubStrListNew();
    HubStrListAppend(list.get(), "a");
    EXPECT_EQ(list->Items.capacity(), 50u);
    // One item is already in, and the loop adds 50 more. The 51st no longer fits into the first 50
    // places and forces the second step, to 100.
    for (int i = 1; i < 51; ++i) HubStrListAppend(list.get(), "a");
    EXPECT_EQ(list->Items.capacity(), 100u);
}

// One input of HubPathSplit with all it should yield. Name is unset, not empty, when nothing
// follows the last separator.
struct SplitCase {
    const char* Text;
    std::vector<std::string> Components;
    std::optional<std::string> Name;
    bool Relative;
    const char* DirText;
};

// GoogleTest finds this through the parameter's type and prints the path in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.Text; }

class HubPathSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(HubPathSplitTest, GivesDirectoriesNameAndDirectoryText) {
    const SplitCase& c = GetParam();
    const auto path = HubPathSplit(c.Text);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->Components.Items, c.Components);
    EXPECT_EQ(path->Name, c.Name);
    EXPECT_EQ(path->Relative, c.Relative);
    EXPECT_EQ(HubPathDirText(*path), c.DirText);
    // The directory text has two routes that must agree: rebuilt from the split path above, and
    // taken straight from the raw text here.
    EXPECT_EQ(HubPathDirectory(c.Text), c.DirText);
}

// Runs of separators count as one, so "//a///b" gives directory "a", name "b" and the rebuilt text
// "/a/". Leading blanks are dropped, while "." stays as a component. A leading separator alone
// decides Relative: "sim" and "/sim" differ in nothing else but the directory text.
INSTANTIATE_TEST_SUITE_P(
    Paths, HubPathSplitTest,
    ::testing::Values(SplitCase{"/usr/bin/wakeminder", {"usr", "bin"}, "wakeminder", false, "/usr/bin/"},
                      SplitCase{"tools/sim", {"tools"}, "sim", true, "tools/"}, SplitCase{"sim", {}, "sim", true, ""},
                      SplitCase{"/sim", {}, "sim", false, "/"}, SplitCase{"  ./sim", {"."}, "sim", true, "./"},
                      SplitCase{"//a///b", {"a"}, "b", false, "/a/"},
                      SplitCase{"dir/", {"dir"}, std::nullopt, true, "dir/"},
                      SplitCase{"/", {}, std::nullopt, false, "/"}));

TEST(HubPaths, AnEmptyOrBlankTextCannotBeSplit) {
    for (const char* text : {"", "   ", " \t"}) {
        EXPECT_FALSE(HubPathSplit(text)) << '"' << text << '"';
        // What cannot be split comes back unchanged, blanks included, while a null pointer below
        // gives an empty string.
        EXPECT_EQ(HubPathDirectory(text), text);
    }
    EXPECT_FALSE(HubPathSplit(nullptr));
    EXPECT_EQ(HubPathDirectory(nullptr), "");
}

TEST(HubPaths, SetNameReplacesOrRemovesTheName) {
    auto path = HubPathSplit("/w/old");
    HubPathSetName(*path, "new");
    EXPECT_EQ(path->Name, "new");
    // Null removes the name altogether, the same state that splitting "dir/" gives.
    HubPathSetName(*path, nullptr);
    EXPECT_EQ(path->Name, std::nullopt);
    HubPathFree(path);
    EXPECT_FALSE(path);
}

TEST(HubPaths, JoinPutsOneSeparatorBetween) {
    EXPECT_EQ(HubJoinPath("/w", "sim"), "/w/sim");
    // A directory that already ends in a separator gets no second one; this also covers the root,
    // where "/" and "sim" give "/sim".
    EXPECT_EQ(HubJoinPath("/w/", "sim"), "/w/sim");
    EXPECT_EQ(HubJoinPath("/", "sim"), "/sim");
}

TEST(HubSystemTexts, CurrentDirectoryAndErrorTexts) {
    std::string cwd;
    ASSERT_EQ(platform::CurrentDir(cwd), 0);
    std::string errorText;
    EXPECT_EQ(HubGetCwd(errorText), cwd);
    EXPECT_EQ(HubErrnoText(ENOENT), std::strerror(ENOENT));
    EXPECT_EQ(HubErrnoText(EPIPE), std::strerror(EPIPE));
    // Numbers that name no error get one fixed text. Zero belongs here too, although strerror has
    // a text of its own for it.
    for (int unknown : {0, -1, 100000}) EXPECT_EQ(HubErrnoText(unknown), "unknown error") << unknown;
    EXPECT_FALSE(HubSocketOk(-1));
    // Zero is a valid descriptor, so the check has to look for a negative value and not simply for
    // a nonzero one.
    EXPECT_TRUE(HubSocketOk(0));
    EXPECT_TRUE(HubSocketOk(7));
}

}  // namespace
