// The few operating-system services the simulator needs.
#include "platform/platform.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

namespace platform {

bool ConsoleIsTerminal() { return isatty(STDIN_FILENO) == 1; }

bool ConsoleInputWaiting(int timeoutMs) {
    pollfd input = {STDIN_FILENO, POLLIN, 0};
    // A negative timeout would make poll wait without limit, so it is taken as 0. Poll can also
    // report only a hang-up or an error, so POLLIN is tested by itself.
    return poll(&input, 1, timeoutMs < 0 ? 0 : timeoutMs) > 0 && (input.revents & POLLIN) != 0;
}

void ConsoleOutputInBlocks() {
    constexpr size_t kBlockSize = 64 * 1024;
    // setvbuf has to come before any other operation on the stream.
    if (isatty(STDOUT_FILENO) != 1) std::setvbuf(stdout, nullptr, _IOFBF, kBlockSize);
}

// The simulator runs in one thread: the stream needs no lock.
void ConsoleWrite(const char* text, size_t length) { fwrite_unlocked(text, 1, length, stdout); }

int64_t MonotonicMillis() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds are widened to 64 bits before the multiplication; 5 s and 250000000 ns give 5250.
    return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

long ProcessId() { return static_cast<long>(getpid()); }

int CurrentDir(std::string& path) {
    std::vector<char> buffer(256);
    // getcwd fails with ERANGE while the buffer is too small, so it doubles from 256 to 512 and
    // on; another error ends the loop, and path keeps its old content.
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return errno;
        buffer.resize(buffer.size() * 2);
    }
    path = buffer.data();
    return 0;
}

int SetCurrentDir(const char* path) { return chdir(path) == 0 ? 0 : errno; }

namespace {

FileId IdOf(const struct stat& status) {
    return {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}

}  // namespace

std::optional<FileId> StreamFileId(std::FILE* stream) {
    // fstat asks about the open stream itself, so renaming the file after opening does not change
    // the answer.
    struct stat status {};
    if (stream == nullptr || fstat(fileno(stream), &status) != 0) return std::nullopt;
    return IdOf(status);
}

std::optional<FileId> PathFileId(const char* path) {
    struct stat status {};
    if (stat(path, &status) != 0) return std::nullopt;
    return IdOf(status);
}

bool StreamIsDirectory(std::FILE* stream) {
    struct stat status {};
    return stream != nullptr && fstat(fileno(stream), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string ErrorText(int errorNumber) { return std::strerror(errorNumber); }

}  // namespace platform
