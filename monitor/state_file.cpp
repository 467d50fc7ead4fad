// No state file is written or replayed in this build: both flags stay 0.
#include "monitor/state_file.h"

int SavingStateFile = 0;
int RestoringStateFile = 0;
