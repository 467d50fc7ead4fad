// The monitor's run state.
#include "monitor/interpreter/run_state.h"

MonitorRunRec MonitorRun;
