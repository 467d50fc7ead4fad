// The value layer's event handlers in force before the monitor installs its
// own, and the flags of a state file in progress.
#include "runtime/values/value_events.h"

ValueEvents xValueEvents;

int SavingStateFile = 0;
int RestoringStateFile = 0;
