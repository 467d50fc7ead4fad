// The path check keeps the paths it found: a path is found again as it was
// found the first time, whatever was searched in between, and a change of the
// symbol table makes the check search again.
#include <gtest/gtest.h>

#include <vector>

#include "fixture_system.h"

namespace {

using namespace fixture;

struct Search {
    SignalNode* Signal;
    SymbolNode* From;
    SymbolNode* To;
};

struct Found {
    int Result;
    int Depth;
    std::vector<SymbolNode*> Path;  // the depth + 1 nodes the check left

    bool operator==(const Found&) const = default;
};

Found check(const Search& search) {
    SymbolNode* path[xPathBufferSize] = {};
    int depth = -1;
    const int result = xCheckSignalPath(search.Signal, search.From, search.To, nullptr, path, &depth);
    return {result, depth, std::vector<SymbolNode*>(path, path + depth + 1)};
}

// Registers a node outside the tree: the symbol table has changed.
void changeSymbolTable() {
    static SymbolNode loose{};
    loose.Parent = nullptr;
    xAddSymbolNode(&loose);
}

class FoundPathsTest : public KernelTest {};

TEST_F(FoundPathsTest, APathIsFoundAgainAsItWasFoundFirst) {
    // Searches that share their signal, their sender or their receiver.
    const std::vector<Search> searches = {
        {&Ping, &Sender, &Receiver}, {&Ping, &Sender, &Served},     {&Unlisted, &Sender, &Receiver},
        {&ToEnv, &Sender, EnvNode},  {&Unlisted, EnvNode, &Sender},
    };
    std::vector<Found> first;
    for (const Search& search : searches) first.push_back(check(search));
    for (size_t i = searches.size(); i-- > 0;) {
        ASSERT_EQ(first[i].Result, 1) << i;
        EXPECT_EQ(check(searches[i]), first[i]) << i;
    }
}

TEST_F(FoundPathsTest, AChangedSymbolTableIsSearchedAgain) {
    const Search toServed{&Ping, &Sender, &Served};
    const Found found = check(toServed);
    ASSERT_EQ(found.Result, 1);

    static SymbolNode* carriesNothing[] = {nullptr};
    SymbolNode** const carried = ChAServed.SignalList;
    ChAServed.SignalList = carriesNothing;
    changeSymbolTable();
    EXPECT_EQ(check(toServed).Result, -1);

    ChAServed.SignalList = carried;
    changeSymbolTable();
    EXPECT_EQ(check(toServed), found);
}

}  // namespace
