// Signal texts that the environment tool sends: what reaches InputMan, the
// texts that are dropped or refused with their messages, and a bounded random
// run of the reader over texts built from its tokens; the commands that switch
// the links, and a KOVA signal without a channel.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "monitor/commands/tool_link_commands.h"
#include "runtime/input/command_line.h"
#include "runtime/kernel/kernel.h"
#include "session_fixture.h"
#include "toolbus/hub.h"
#include "toolbus/hub_bus.h"
#include "toolbus/tool_links.h"

namespace {

using session::Port;

// The number by which a signal text addresses this simulator, as text ready to be joined into one.
std::string Own() { return std::to_string(xOwnProcessNumber()); }

// Hands one text to the reader as if the environment tool had sent it, and returns what was
// printed meanwhile.
std::string Received(const std::string& text) {
    return wmtest::Printed([&] { xEnvInput(text.c_str(), 0); });
}

class EnvSignalTextTest : public SessionTest {};

TEST_F(EnvSignalTextTest, ButtonsReachInputMan) {
    // A text holds the signal name, two numbers for the receiver, two for the sender, and then the
    // parameters. In each pair the first number names the simulator and the second the instance.
    InSession([] {
        const std::string traced = "*   OUTPUT of bHourButtonPressed to InputMan:1\n";
        EXPECT_EQ(Received("bHourButtonPressed 0 0 0 0"), traced);
        // The name is matched without regard to case, and this simulator's own number with
        // instance 0 is treated like the pair 0 0.
        EXPECT_EQ(Received("BHOURBUTTONPRESSED " + Own() + " 0 0 0"), traced);
        EXPECT_EQ(Received("sBuzzerVolume 0 0 0 0 8"), "*   OUTPUT of sBuzzerVolume to InputMan:1\n");
        // All three signals wait in order of arrival. The parameter 8 appears as sixteen hex
        // digits with its low byte first.
        EXPECT_EQ(Port(InputManNode),
                  "*bHourButtonPressed from env:1; bHourButtonPressed from env:1; "
                  "sBuzzerVolume(0800000000000000) from env:1");
        // Reading a text borrows the command line reader; a null saved line shows that the
        // previous input has been put back.
        EXPECT_EQ(xCommandLine().SavedLineStart, nullptr);
    });
}

TEST_F(EnvSignalTextTest, NamesAreFoundOnTheEnvironmentsPathsOnly) {
    EXPECT_TRUE(xStrEqualNoCase("sBuzzerVolume", "SBUZZERvolume"));
    // A name that is merely a prefix of the other must not match.
    EXPECT_FALSE(xStrEqualNoCase("sBuzzerVolume", "sBuzzerVolum"));
    EXPECT_EQ(xEnvFindSignal("sbuzzervolume"), &sBuzzerVolumeNode);
    // The signal exists in the system, but no path from the environment carries it, so the search
    // must not find it.
    EXPECT_EQ(xEnvFindSignal("iTimeToShow"), nullptr);
    EXPECT_NE(xEnvFindChannel("inputreceived"), nullptr);
    EXPECT_EQ(xEnvFindChannel("Nowhere"), nullptr);
}

struct MalformedCase {
    const char* Name;
    // Held as a string and not a literal, because some texts contain the simulator's own number,
    // known only at run time.
    std::string Text;
    std::string Printed;  // what the refusal prints; nothing for a dropped text
};

void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.Name; }

// Builds the expected refusal. The name is repeated as it was spelled in the text, so
// "sbuzzervolume" stays in lower case. The argument before holds what the parameter reader prints
// ahead of the refusal.
std::string Refusal(const std::string& name, const std::string& text, const std::string& before = "") {
    return before + "\nError in signal parameter while receiving signal from the Relayhub\nSignal " + name +
           " discarded\nMessage was  " + text + "\n";
}

class MalformedTextTest : public SessionTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedTextTest, IsRefusedAndSendsNothing) {
    // The lambda captures nothing; GetParam can still be called in it because it is a static
    // member.
    InSession([] {
        const MalformedCase& c = GetParam();
        EXPECT_EQ(Received(c.Text), c.Printed);
        // Three ports are checked so that a rejected text cannot slip through to another process
        // unnoticed.
        EXPECT_EQ(Port(InputManNode), "");
        EXPECT_EQ(Port(AlarmManNode), "");
        EXPECT_EQ(Port(ActualAlarmNode), "");
        EXPECT_EQ(xCommandLine().SavedLineStart, nullptr);
    });
}

const std::string kOwn = Own();

// Errors in the name, receiver or sender drop the text silently, while errors after them print a
// refusal. 4294967296 is the first handle that no longer fits 32 bits. With "1 2" the 1 is taken
// as the parameter and the 2 is left over, so no illegal Integer is reported.
INSTANTIATE_TEST_SUITE_P(
    Texts, MalformedTextTest,
    ::testing::Values(MalformedCase{"Empty", "", ""}, MalformedCase{"UnknownSignal", "bNoSuchButton 0 0 0 0", ""},
                      MalformedCase{"SignalTheEnvironmentCannotSend", "iTimeToShow 0 0 0 0 1 2", ""},
                      MalformedCase{"NoReceiver", "bHourButtonPressed", ""},
                      MalformedCase{"HalfAReceiver", "bHourButtonPressed 0", ""},
                      MalformedCase{"NoSender", "bHourButtonPressed 0 0", ""},
                      MalformedCase{"HalfASender", "bHourButtonPressed 0 0 0", ""},
                      MalformedCase{"ReceiverOfAnotherSimulator", "bHourButtonPressed 77 1 0 0", ""},
                      MalformedCase{"ReceiverOfNodeZero", "bHourButtonPressed 0 5 0 0", ""},
                      MalformedCase{"SenderOfThisSimulator", "bHourButtonPressed 0 0 " + Own() + " 1", ""},
                      MalformedCase{"LettersForANumber", "bHourButtonPressed x y 0 0", ""},
                      MalformedCase{"NegativeHandle", "bHourButtonPressed 0 -1 0 0", ""},
                      MalformedCase{"HandleTooLarge", "bHourButtonPressed 0 4294967296 0 0", ""},
                      MalformedCase{"QuotedName", "'bHourButtonPressed' 0 0 0 0", ""},
                      MalformedCase{"TrailingGarbage", "bHourButtonPressed 0 0 0 0 junk",
                                    Refusal("bHourButtonPressed", "bHourButtonPressed 0 0 0 0 junk")},
                      MalformedCase{"MissingParameter", "sBuzzerVolume 0 0 0 0",
                                    Refusal("sBuzzerVolume", "sBuzzerVolume 0 0 0 0", "Illegal Integer value\n")},
                      MalformedCase{"WrongParameter", "sBuzzerVolume 0 0 0 0 loud",
                                    Refusal("sBuzzerVolume", "sBuzzerVolume 0 0 0 0 loud", "Illegal Integer value\n")},
                      MalformedCase{"ParameterTooMany", "sbuzzervolume 0 0 0 0 1 2",
                                    Refusal("sbuzzervolume", "sbuzzervolume 0 0 0 0 1 2")}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return info.param.Name; });

TEST_F(EnvSignalTextTest, AStaleOrUnknownReceiverNamesNoLiveInstance) {
    InSession([] {
        // A handle that this simulator never gave out: the kernel's warning
        // for a receiver that is no live instance.
        const std::string printed = Received("bHourButtonPressed " + Own() + " 4000000000 0 0");
        EXPECT_EQ(Port(InputManNode), "");
        EXPECT_EQ(xCommandLine().SavedLineStart, nullptr);
        // Searches for the warning instead of comparing the whole output, so text around it does
        // not matter.
        EXPECT_NE(printed.find("Warning in SDL Output of signal bHourButtonPressed\n"
                               "Signal sent to stopped process instance. Signal discarded\n"),
                  std::string::npos)
            << printed;
    });
}

// Texts made of the reader's tokens in random order: nothing crashes, the
// input line is always put back, and every signal that arrives is whole.
TEST_F(EnvSignalTextTest, RandomTextsLeaveTheReaderClean) {
    InSession([] {
        // Mixes valid names and numbers with separators, quotes, out-of-range numbers and a
        // channel name, so that some texts get past the name and fail further on.
        const std::vector<std::string> words = {"bHourButtonPressed",
                                                "sBuzzerVolume",
                                                "iTimeToShow",
                                                "0",
                                                "1",
                                                "-1",
                                                kOwn,
                                                "4294967295",
                                                ",",
                                                "(",
                                                ")",
                                                "'x'",
                                                "\"y\"",
                                                "??",
                                                "99999999999",
                                                "InputReceived",
                                                ":",
                                                "*",
                                                "-",
                                                "true",
                                                "3.5"};
        // The fixed seed makes each run build the same texts, so a failure can be repeated.
        std::mt19937 random(18);
        for (int round = 0; round < 3000; ++round) {
            std::string text;
            // Gives 0 to 8 words; with 0 the reader gets an empty text, or a single stray
            // character.
            const int count = static_cast<int>(random() % 9);
            for (int i = 0; i < count; ++i) {
                text += words[random() % words.size()];
                // About one word in four is joined to the next without a blank, so "0" and "1" can
                // become "01".
                text += random() % 4 == 0 ? "" : " ";
            }
            // About every tenth text ends in a random printable character, with a code from 32 to
            // 126.
            if (random() % 10 == 0) text += static_cast<char>(random() % 95 + 32);
            wmtest::Printed([&] { xEnvInput(text.c_str(), static_cast<int>(random() % 2)); });
            // Stops at the first text that leaves the saved line behind, since later rounds would
            // start from a spoiled reader, and shows that text.
            ASSERT_EQ(xCommandLine().SavedLineStart, nullptr) << text;
        }
    });
}

}  // namespace

namespace {

// The link commands and the KOVA output as they are while connected; the
// session's child process keeps the link state to itself.
TEST_F(EnvSignalTextTest, LinkCommandsSwitchTheLinks) {
    InSession([] {
        EXPECT_EQ(wmtest::Printed(xCmdStartEnv), "No connection with the Relayhub\n");
        // Sets the flag by hand to get past the connection check; no hub is contacted to make the
        // connection.
        HubLink.Connected = 1;
        EXPECT_EQ(wmtest::Printed(xCmdStopEnv), "Handling of SDL environment already off\n");
        EXPECT_EQ(wmtest::Printed(xCmdStartEnv), "Handling of SDL environment started\n");
        EXPECT_EQ(wmtest::Printed(xCmdStartEnv), "Handling of SDL environment already on\n");
        // The two start commands exclude each other, so the environment link has to be stopped
        // before the KOVA link can start.
        EXPECT_EQ(wmtest::Printed(xCmdStartKovaCom),
                  "You cannot have both KOVA communication and communicating\nsimulation at the same time\n");
        EXPECT_EQ(wmtest::Printed(xCmdStopEnv), "Handling of SDL environment stopped\n");
        EXPECT_EQ(wmtest::Printed(xCmdStartKovaCom), "Handling of KOVA communication started\n");
        EXPECT_EQ(wmtest::Printed(xCmdStartEnv),
                  "You cannot have both KOVA communication and communicating\nsimulation at the same time\n");
        EXPECT_EQ(wmtest::Printed(xCmdStopKovaCom), "Handling of KOVA communication stopped\n");
        EXPECT_EQ(wmtest::Printed(xCmdStopKovaCom), "Handling of KOVA communication already off\n");
        // Answers the command's question for a channel name.
        InputTest::Feed("Speaker\n");
        EXPECT_EQ(wmtest::Printed(xCmdKovaChannel),
                  "Handling of KOVA communication started\nHandling of SDL environment started\n");
        // Choosing a channel turns on both links together, which the separate start commands
        // refuse to do.
        EXPECT_TRUE(HubLink.KovaLinkOn && HubLink.EnvLinkOn);
        InputTest::Feed("Speaker\n");
        // Naming the channel again leaves the list as it is and reports the duplicate.
        EXPECT_EQ(wmtest::Printed(xCmdKovaChannel), "Channel already in list: Speaker\n");
        EXPECT_EQ(xKovaChannelListed(xEnvFindChannel("Speaker")), 1);
        // A null channel, as xEnvFindChannel returns for an unknown name, counts as not listed.
        EXPECT_EQ(xKovaChannelListed(nullptr), 0);
        // Puts the link state back to its defaults, so the pretended connection does not last
        // beyond the checks.
        HubLink = {};
    });
}

TEST_F(EnvSignalTextTest, AKovaSignalWithoutAChannelIsReportedAndReleased) {
    InSession([] {
        // Connected and with the KOVA link on, the output goes to the KOVA branch, where the
        // missing channel is the error to be reported.
        HubLink.Connected = 1;
        HubLink.KovaLinkOn = 1;
        HubLink.KovaPid = 42001;
        SignalRec* signal = xNewSignal(&aBuzzerOnNode, EnvPId, wmtest::Instance(ActualAlarmNode)->Self);
        // The signal is passed by address because the call takes it over and clears the caller's
        // pointer.
        EXPECT_EQ(wmtest::Printed([&] { xHubEnvOutput(&signal, nullptr); }),
                  "Error while sending signal to KOVA.\nError in connection with KOVA for SDL signal aBuzzerOn\n");
        // Holds on the error path too, so the caller must neither use nor release the signal after
        // a failed output.
        EXPECT_EQ(signal, nullptr);
        HubLink = {};
    });
}

}  // namespace
