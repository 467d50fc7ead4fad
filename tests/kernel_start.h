// Test programs bring the kernel up as the program does with "-nokmt".
#pragma once

#include "runtime/kernel/kernel.h"

namespace wmtest {

// Runs the kernel's start-up (xInitKernel) as `wakeminder -nokmt` would.
inline void InitKernelStandAlone() {
    static char program[] = "wakeminder";
    static char option[] = "-nokmt";
    static char* argv[] = {program, option, nullptr};
    xInitKernel(2, argv);
}

}  // namespace wmtest
