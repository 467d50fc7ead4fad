// The few operating-system services the simulator needs: the console key test
// and the console output, a monotonic clock, the process id, the current directory, file identities
// and error texts.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace platform {

// True when standard input is a terminal. Only a terminal has keys to test:
// a pipe or a file on standard input delivers command lines and nothing else.
bool ConsoleIsTerminal();

// True when input waits on standard input within timeoutMs milliseconds
// (0: test once without waiting).
bool ConsoleInputWaiting(int timeoutMs);

// Standard output that is not a terminal (a file, a pipe) is written in large
// blocks; a terminal keeps its line buffering. Called before anything is
// written. Whatever is buffered reaches the file, in order with every other
// write to standard output, when it is flushed and when the program exits.
void ConsoleOutputInBlocks();
// Writes length characters of text to standard output.
void ConsoleWrite(const char* text, size_t length);

// Milliseconds of a clock that never goes backwards, counted from an arbitrary
// fixed point.
int64_t MonotonicMillis();

// The operating system's id of this process.
long ProcessId();

// Fills path with the current directory; returns 0 or the error number.
int CurrentDir(std::string& path);
// Makes path the current directory; returns 0 or the error number.
int SetCurrentDir(const char* path);

// The identity of a file in the file system, the same for every name and every
// open stream of one file.
struct FileId {
    uint64_t Device = 0;
    uint64_t Inode = 0;
    bool operator==(const FileId&) const = default;
};
// The file an open stream reads or writes; none for a stream without a file.
std::optional<FileId> StreamFileId(std::FILE* stream);
// The file a path names; none when nothing is there.
std::optional<FileId> PathFileId(const char* path);
// True when the open stream is a directory (which opens for reading but has no
// lines to read).
bool StreamIsDirectory(std::FILE* stream);

// The system's text for an error number.
std::string ErrorText(int errorNumber);

}  // namespace platform
