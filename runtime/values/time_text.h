// The text of a Time or Duration value, as the value writer and the trace show it.
#pragma once

#include <cstddef>

#include "runtime/kernel/records.h"

// Room for the longest time text and its terminating zero.
constexpr size_t xTimeTextRoom = 32;

// Writes the seconds of the time with four decimals, rounded half away from
// zero at the fourth ("-0.0000" for a small negative time); with exact set, a
// time that four decimals would round keeps every decimal up to its last
// non-zero one. Terminates the text and returns its length.
size_t xFormatTime(SdlTime time, bool exact, char (&out)[xTimeTextRoom]);
