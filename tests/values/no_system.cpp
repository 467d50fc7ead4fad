// The value tests run without a generated system.
#include "runtime/kernel.h"

void InitGeneratedSystem() {}
