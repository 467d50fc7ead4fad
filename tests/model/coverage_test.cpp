// Transition coverage as the scheduler counts it when a transition starts: a
// start transition at its process node, an input at its column of the state it
// arrives in.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"

namespace {

using namespace wm;

// "<start count>:<counts of the state's input columns>".
std::string Coverage(const ProcessNode& process, const StateNode& state) {
    std::string text = std::to_string(process.StartCounter) + ":";
    for (i32 column = 0; column < process.NumberOfInputSignals; ++column) {
        text += " " + std::to_string(state.InputCounters[column]);
    }
    return text;
}

TEST(Coverage, CountsEachStartAndEachInputAtItsColumn) {
    const std::string counts = InFreshSimulator([] {
        RunUntil(180);  // the start transitions and three ticks
        FromEnv(bMinButtonPressedNode);
        FromEnv(bWakeButtonPressedNode);
        RunReady();
        return Coverage(TimeUpdaterNode, WaitForTimeUpdateState) + "\n" + Coverage(InputManNode, InputIdleState) +
               "\n" + Coverage(AlarmManNode, AlarmIdleState) + "\n" + Coverage(ActualAlarmNode, ActualAlarmIdleState) +
               "\n";
    });
    // TimeUpdater: three ticks and the minute button; InputMan: both buttons;
    // AlarmMan: the time after each of the four changes and the wake button.
    EXPECT_EQ(counts,
              "1: 1 0 0 3\n"
              "1: 1 0 0 1 0 0 0 0 0 0 0 0\n"
              "1: 4 1 0 0 0\n"
              "1: 0 0 0 0 0 0 0\n");
}

}  // namespace
