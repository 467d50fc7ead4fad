// The monitor tests run on the generated Wakeminder system. The kernel comes up
// once per test program and the four start transitions run, so that every
// instance is idle in its one state and TimeUpdater's minute timer is set.
// Each test starts with no trace level stored anywhere, the defaults of
// start-up and the step position the start transitions left.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/wakeminder.h"
#include "runtime/kernel/kernel.h"

namespace wmtest {

void Start();
// Every stored level -1, the defaults 4, 0 and 1, AllTraceOff and TraceSuppress
// 0, no run mode and no step counter armed.
void ResetTraceLevels();
// The current symbol and the step hook's position (previous symbol, C file and
// line, between transitions) as the start transitions left them.
void ResetStepPosition();
// The newest live instance of the process.
ProcessInstance* Instance(ProcessNode& node);
// What the action prints through the monitor's print routine.
std::string Printed(const std::function<void()>& action);

// Puts an instance at the head of the ready queue for as long as it lives.
class ReadyHead {
public:
    explicit ReadyHead(ProcessInstance* instance) : instance_(instance) {
        xLinkAfter(&instance->Link, &xQueues.ReadyQueue->Link);
    }
    ~ReadyHead() { xUnlink(&instance_->Link); }
    ReadyHead(const ReadyHead&) = delete;
    ReadyHead& operator=(const ReadyHead&) = delete;

private:
    ProcessInstance* instance_;
};

// A copy of the process's newest live instance with an empty input port and no
// queue links of its own, for the printers and the step hook to read and mark.
inline ProcessInstance CopyOf(ProcessNode& node) {
    ProcessInstance copy = *Instance(node);
    copy.InputPort.Pre = copy.InputPort.Suc = &copy.InputPort;
    copy.Link = {nullptr, nullptr};
    return copy;
}

// The Self of the process's newest live instance.
inline PId SelfOf(ProcessNode& node) { return Instance(node)->Self; }

// A signal record (Record begins with a SignalRec) of the node, for the
// printers and writers to read; parameters zero.
template <typename Record>
Record MakeSignal(SignalNode& node, PId receiver, PId sender) {
    Record record{};
    SignalRec& header = reinterpret_cast<SignalRec&>(record);
    header.Node = &node;
    header.Receiver = receiver;
    header.Sender = sender;
    return record;
}

// A record of a signal without parameters.
inline SignalRec Plain(SignalNode& node, PId receiver, PId sender) {
    return MakeSignal<SignalRec>(node, receiver, sender);
}

}  // namespace wmtest

class MonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        wmtest::Start();
        wmtest::ResetTraceLevels();
        wmtest::ResetStepPosition();
    }
};
