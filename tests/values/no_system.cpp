// The value tests run without a generated system.
#include "runtime/kernel/kernel.h"

void InitGeneratedSystem() {}
