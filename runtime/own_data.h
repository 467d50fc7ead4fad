// Own and ref data tracking.
#pragma once

// The own-data sweep after every transition step.
void xOwnSweep();
