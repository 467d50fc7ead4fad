// Drives the frame reader's fuzz target without libFuzzer: random streams of
// well-formed frames, cut short, with garbage and over-long headers mixed in,
// for a bounded time and a bounded number of inputs.
//
//   relayhub_frame_fuzz [--seconds S] [--inputs N] [--seed X]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

// The entry point that libFuzzer would call, with C linkage so that the name matches; main below
// takes libFuzzer's place and calls it directly.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size);

namespace {

void PutBigEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The first byte is the control byte that the fuzz target takes off; zero to four frames follow
// it. The result is never empty.
std::vector<std::uint8_t> RandomStream(std::mt19937& random) {
    std::vector<std::uint8_t> stream{static_cast<std::uint8_t>(random())};
    const int frames = static_cast<int>(random() % 5);
    for (int i = 0; i < frames; ++i) {
        const std::uint32_t kind = random() % 10;
        std::uint32_t length = random() % 300;
        if (kind == 0) length = 0xFFFFFFFFu - random() % 16;               // wraps when one is added
        if (kind == 1) length = (std::uint32_t{16} << 20) + random() % 3;  // around the limit
        PutBigEndian(stream, static_cast<std::uint32_t>(random()));
        PutBigEndian(stream, length);
        for (int word = 0; word < 3; ++word) PutBigEndian(stream, static_cast<std::uint32_t>(random()));
        // A header that claims more than 300 bytes gets at most 63, so the over-long cases cost no
        // 16 MiB of random data. Shorter lengths, 0 to 299, get their data in full.
        const std::uint32_t present = length > 300 ? random() % 64 : length;
        for (std::uint32_t b = 0; b < present; ++b) stream.push_back(static_cast<std::uint8_t>(random()));
    }
    // Cuts anywhere but keeps the control byte: a stream of 21 bytes ends up with 1 to 20. The
    // size test keeps the divisor of the remainder from being zero.
    if (random() % 3 == 0 && stream.size() > 1) stream.resize(1 + random() % (stream.size() - 1));
    if (random() % 5 == 0) {
        const std::size_t garbage = random() % 40;
        for (std::size_t b = 0; b < garbage; ++b) stream.push_back(static_cast<std::uint8_t>(random()));
    }
    return stream;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 3;
    long inputs = 2000000;
    unsigned seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);
        if (std::strcmp(argv[i], "--inputs") == 0) inputs = std::atol(argv[i + 1]);
        if (std::strcmp(argv[i], "--seed") == 0) seed = static_cast<unsigned>(std::atol(argv[i + 1]));
    }
    // The same seed gives the same sequence of streams; the time limit only changes how far along
    // it the run gets.
    std::mt19937 random(seed);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long done = 0;
    while (done < inputs && std::chrono::steady_clock::now() < end) {
        const std::vector<std::uint8_t> stream = RandomStream(random);
        LLVMFuzzerTestOneInput(stream.data(), stream.size());
        ++done;
    }
    // Reached only when each check held, since a failed one aborts the process inside the target.
    std::printf("frame reader: %ld random streams read without a fault\n", done);
    return 0;
}
