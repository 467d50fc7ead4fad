/*
 * Provides the sweep as an empty body, so calling it changes nothing.
 */
#include "runtime/own_data.h"

void xOwnSweep() {}
