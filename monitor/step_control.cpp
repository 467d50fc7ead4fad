#include "monitor/step_control.h"

#include "runtime/kernel.h"

SdlTime xGetProceedUntilTime() { return MaxTime; }
