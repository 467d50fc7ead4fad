// The monitor tests run on the generated Wakeminder system. The kernel comes up
// once per test program and the four start transitions run, so that every
// instance is idle in its one state and TimeUpdater's minute timer is set.
// Each test starts with no trace level stored anywhere and the defaults of
// start-up.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/wakeminder.h"
#include "runtime/kernel.h"

namespace wmtest {

void Start();
// Every stored level -1, the defaults 4, 0 and 1, AllTraceOff and TraceSuppress
// 0, no run mode and no step counter armed.
void ResetTraceLevels();
// The newest live instance of the process.
ProcessInstance* Instance(ProcessNode& node);
// What the action prints through the monitor's print routine.
std::string Printed(const std::function<void()>& action);

}  // namespace wmtest

class MonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        wmtest::Start();
        wmtest::ResetTraceLevels();
    }
};
