#include "runtime/kernel/kernel.h"

// Initialises the kernel from the command line, then runs its scheduler.
int main(int argc, char** argv) {
    xInitKernel(argc, argv);
    xRunScheduler();
}
