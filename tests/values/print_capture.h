// Captures what the monitor's print routine writes to standard output, so that
// tests compare the exact console text of reports and prints.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "monitor/interpreter/monitor.h"
#include "runtime/kernel/kernel.h"

// The first line of every runtime error report.
inline const std::string kErrorFrame = "\n*************************** ERROR **************************";

class PrintCapture {
public:
    PrintCapture() {
        std::fflush(stdout);
        testing::internal::CaptureStdout();
    }
    PrintCapture(const PrintCapture&) = delete;
    PrintCapture& operator=(const PrintCapture&) = delete;
    ~PrintCapture() {
        if (!taken_) Text();
    }
    // Everything printed since the capture began; ends the capture.
    std::string Text() {
        std::fflush(stdout);
        taken_ = true;
        return testing::internal::GetCapturedStdout();
    }

private:
    bool taken_ = false;
};

// The value tests run without the kernel's start-up: the monitor handles the
// events of the kernel and the values, as in the program. The runtime error
// reports print the context of the running instance, the head of the ready
// queue: the queues must exist. Each test starts with the error flag clear, so
// that its report is printed.
inline void PrepareReports() {
    static const bool installed = (xInstallMonitorEvents(), true);
    (void)installed;
    if (xQueues.ReadyQueue == nullptr) xInitQueues(0, nullptr, &xQueues);
    ErrorStop = 0;
}
