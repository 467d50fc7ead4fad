// The few operating-system services the simulator needs: the console key test,
// a monotonic clock, the process id, the current directory and error texts.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// True when standard input is a terminal. Only a terminal has keys to test:
// a pipe or a file on standard input delivers command lines and nothing else.
bool ConsoleIsTerminal();

// True when input waits on standard input within timeoutMs milliseconds
// (0: test once without waiting).
bool ConsoleInputWaiting(int timeoutMs);

// Milliseconds of a clock that never goes backwards, counted from an arbitrary
// fixed point.
int64_t MonotonicMillis();

// The operating system's id of this process.
long ProcessId();

// Fills path with the current directory; returns 0 or the error number.
int CurrentDir(std::string& path);
// Makes path the current directory; returns 0 or the error number.
int SetCurrentDir(const char* path);

// The system's text for an error number.
std::string ErrorText(int errorNumber);

}  // namespace platform
