// The reader of the stand-in Relayhub's scripts.
#include <gtest/gtest.h>

#include <sstream>

#include "broker/script_reader.h"

namespace {

using namespace broker;

std::optional<Script> Read(const std::string& text, std::string& error) {
    std::istringstream input(text);
    return ReadScript(input, error);
}

// Covers which owner a statement gets: those before the peer line belong to the Relayhub, those
// after it to the peer.
TEST(ScriptReader, ReadsTheRelayhubAndItsPeers) {
    std::string error;
    // A raw literal, so that \n, \x41 and \0 reach the reader as written and it has to decode them
    // itself.
    const auto script = Read(R"(# a whole script
handshake reply "0 4711 ok"   # another id
install-dir "/opt/hub"
on hello do send 3003 to all
peer 42000 42001 stopped
answer 42101 none
answer 42103 "0"
default-answer none
on received 42101 "60.0000" once do send 18101 "Go\n" to 4242; pause 20; reply 42101 "0 \x41\0"
on left do raw 0000 0bbb; close
)",
                             error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->HandshakeReply, "0 4711 ok");
    EXPECT_EQ(script->InstallDir, "/opt/hub");
    // Only "on hello" counts here; the two rules below the peer line are in the peer's own list.
    ASSERT_EQ(script->Rules.size(), 1u);
    EXPECT_EQ(script->Rules[0].Actions[0].Target, TargetKind::All);
    // A send without a text has no data at all, whereas a quoted text brings at least its zero
    // byte.
    EXPECT_FALSE(script->Rules[0].Actions[0].Data);
    ASSERT_EQ(script->Peers.size(), 1u);
    const PeerScript& kova = script->Peers[0];
    EXPECT_EQ(kova.Tool, 42000);
    EXPECT_EQ(kova.Id, 42001u);
    EXPECT_TRUE(kova.Stopped);
    // "none" puts the number in a set of its own, apart from the answers that have a text.
    EXPECT_EQ(kova.Unanswered, (std::set<std::uint32_t>{42101}));
    EXPECT_EQ(kova.Answers.at(42103), (std::vector<std::string>{"0"}));
    EXPECT_FALSE(kova.DefaultAnswer);
    ASSERT_EQ(kova.Rules.size(), 2u);
    const Rule& time = kova.Rules[0];
    EXPECT_EQ(time.Event, EventKind::Received);
    EXPECT_EQ(time.Message, 42101u);
    EXPECT_EQ(time.Match, "60.0000");
    EXPECT_TRUE(time.Once);
    ASSERT_EQ(time.Actions.size(), 3u);
    // The length is given because a plain literal would stop at the zero byte: G, o, the newline
    // and the zero that the reader appends make 4.
    EXPECT_EQ(time.Actions[0].Data, std::string("Go\n\0", 4));
    EXPECT_EQ(time.Actions[0].TargetId, 4242u);
    EXPECT_EQ(time.Actions[1].PauseMs, 20);
    EXPECT_EQ(time.Actions[2].Kind, ActionKind::Reply);
    // Five bytes: 0, a space, A from \x41, the zero written as \0 and the appended one.
    EXPECT_EQ(time.Actions[2].Data, std::string("0 A\0\0", 5));
    // The two groups of digits join into four bytes, and raw data gets no zero byte appended.
    EXPECT_EQ(kova.Rules[1].Actions[0].Data, std::string("\x00\x00\x0b\xbb", 4));
    EXPECT_EQ(kova.Rules[1].Actions[1].Kind, ActionKind::Close);
}

TEST(ScriptReader, ReadsTheProgramsTheRelayhubStarts) {
    std::string error;
    const auto script = Read("run-output \"/tmp/out\"\non joined once do run \"/bin/sim\" \"-hub\" \"4242\"\n", error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->RunOutput, "/tmp/out");
    ASSERT_EQ(script->Rules.size(), 1u);
    const Action& run = script->Rules[0].Actions.at(0);
    EXPECT_EQ(run.Kind, ActionKind::Run);
    // The texts after run form one command, the program first and its arguments in order.
    EXPECT_EQ(run.Command, (std::vector<std::string>{"/bin/sim", "-hub", "4242"}));
}

TEST(ScriptReader, NamesTheLineOfWhatItDoesNotKnow) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"handshake shout", "line 1: \"reply\" expected"},
        {"\nfly away", "line 2: unknown statement fly"},
        {"peer 6000", "line 1: a word expected"},
        {"peer x 1", "line 1: number expected: x"},
        {"peer 6000 6001\nanswer 6112", "line 2: a text in double quotes expected"},
        {"on joined do jump", "line 1: unknown action jump"},
        {"on arrived do close", "line 1: unknown event arrived"},
        {"on joined close", "line 1: \"do\" expected"},
        {"on joined do raw 0g", "line 1: hexadecimal bytes expected after raw"},
        {"install-dir \"open", "line 1: text without its closing quote"},
        {"install-dir \"\\q\"", "line 1: unknown escape \\q"},
        {"on joined do close close", "line 1: unexpected \"close\""},
        {"on joined do run", "line 1: a text in double quotes expected"},
    };
    for (const auto& [text, message] : cases) {
        // A fresh error for each case, so that a message left by the case before cannot satisfy
        // the comparison.
        std::string error;
        EXPECT_FALSE(Read(text, error)) << text;
        EXPECT_EQ(error, message) << text;
    }
}

}  // namespace
