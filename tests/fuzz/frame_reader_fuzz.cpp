// Fuzz target of the TCP frame reader: the input is the byte stream a peer
// sends, cut into pieces by its first byte, ending either in silence (the
// wait times out) or with the peer closing. Every frame read must be exactly
// what the stream held; the reader must never read past a frame, never wrap
// a size, and must end every stream in one of its outcomes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "toolbus/relayhub/relayhub_wire.h"

namespace {

// Aborts instead of returning, so that a failure ends the process under libFuzzer and under the
// plain driver alike. Unlike assert it stays active when NDEBUG is defined.
#define FUZZ_CHECK(condition)                                                    \
    do {                                                                         \
        if (!(condition)) {                                                      \
            std::fprintf(stderr, "frame reader check failed: %s\n", #condition); \
            std::abort();                                                        \
        }                                                                        \
    } while (false)

// Plays the peer's connection from memory: it hands out the stream in small pieces and notes each
// wait it is asked for. No time passes and the pieces depend on the seed alone, so an input
// behaves the same on each run.
class PiecewiseSource : public HubByteSource {
public:
    PiecewiseSource(std::span<const std::uint8_t> bytes, unsigned pieceSeed, bool closesAtEnd)
        : bytes_(bytes), seed_(pieceSeed | 1), closesAtEnd_(closesAtEnd) {}

    Ready WaitReadable(int ms) override {
        waits_.push_back(ms);
        // A closed connection counts as readable, as with a socket, and the following Read then
        // returns 0. A silent one times out once its bytes are used up.
        if (position_ < bytes_.size() || closesAtEnd_) return Ready::Readable;
        return Ready::TimedOut;
    }
    std::ptrdiff_t Read(std::span<std::uint8_t> into) override {
        if (position_ >= bytes_.size()) return 0;
        // The unsigned arithmetic may wrap. The piece is 1 to 37 bytes, so for a non-empty target
        // a result of 0 means the end of the stream, and a header or its data may need several
        // reads.
        seed_ = seed_ * 1103515245u + 12345u;
        const std::size_t piece = 1 + (seed_ >> 16) % 37;
        const std::size_t count = std::min({piece, into.size(), bytes_.size() - position_});
        std::copy(bytes_.begin() + position_, bytes_.begin() + position_ + count, into.begin());
        position_ += count;
        return static_cast<std::ptrdiff_t>(count);
    }
    std::size_t Position() const { return position_; }
    std::vector<int>& Waits() { return waits_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
    unsigned seed_;
    bool closesAtEnd_;
    std::vector<int> waits_;
};

constexpr int kCallerWaits[] = {0, 1, 2000, 5000, -1};

// Checks a frame against the raw bytes at start. Packing the header again and comparing it with
// the stream tests its parsing without a second parser.
void CheckFrame(std::span<const std::uint8_t> stream, std::size_t start, const HubWireHeader& header,
                const std::string& data) {
    // Comes first because the comparison below reads a whole header from the stream.
    FUZZ_CHECK(stream.size() - start >= kHubWireHeaderSize);
    std::uint8_t packed[kHubWireHeaderSize];
    HubPackHeader(header, packed);
    FUZZ_CHECK(std::equal(packed, packed + kHubWireHeaderSize, stream.begin() + start));
    FUZZ_CHECK(header.Length <= kHubLongestData);
    FUZZ_CHECK(data.size() == header.Length);
    FUZZ_CHECK(data.c_str()[data.size()] == '\0');
    // The cast matters where char is signed: the byte 0xE9 would be -23 as a char and differ from
    // 233.
    FUZZ_CHECK(std::equal(data.begin(), data.end(), stream.begin() + start + kHubWireHeaderSize,
                          [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
    if (size == 0) return 0;
    // One byte picks the whole setting: the top bit the ending, the upper four bits the caller's
    // wait, the lower four the piece seed. For 0xA3 the stream closes at its end, the wait is
    // entry 10 % 5 = 0 and the seed is 3.
    const std::uint8_t control = input[0];
    const std::span<const std::uint8_t> stream(input + 1, size - 1);
    const bool closesAtEnd = (control & 0x80) != 0;
    const int wait = kCallerWaits[(control >> 4) % 5];
    PiecewiseSource source(stream, control & 0x0F, closesAtEnd);
    std::uint8_t headerArea[kHubWireHeaderSize];
    for (;;) {
        const std::size_t start = source.Position();
        // Cleared for each frame, so that the front entry is the first wait of this call.
        source.Waits().clear();
        HubWireHeader header;
        std::string data;
        const HubFrameOutcome outcome = HubReadFrame(source, wait, headerArea, header, data);
        const std::vector<int>& waits = source.Waits();
        // The caller's wait applies to the first wait of a frame only; the later ones, inside a
        // frame already begun, must use the continuation wait.
        FUZZ_CHECK(!waits.empty() && waits.front() == wait);
        for (std::size_t i = 1; i < waits.size(); ++i) FUZZ_CHECK(waits[i] == HubContinuationWait(wait));
        const std::size_t left = stream.size() - start;
        switch (outcome) {
            case HubFrameOutcome::Frame:
                CheckFrame(stream, start, header, data);
                FUZZ_CHECK(source.Position() == start + kHubWireHeaderSize + header.Length);
                // The one outcome that goes round again. The position check above shows that at
                // least a header was consumed, so the loop comes to an end.
                continue;
            // The three endings without a frame differ by how the stream stops: silence with
            // nothing left is NoMessage, a close is Broken whether or not part of a frame came,
            // and silence after part of a frame is CutOff.
            case HubFrameOutcome::NoMessage: FUZZ_CHECK(left == 0 && !closesAtEnd); return 0;
            case HubFrameOutcome::Broken: FUZZ_CHECK(closesAtEnd && source.Position() == stream.size()); return 0;
            case HubFrameOutcome::CutOff:
                FUZZ_CHECK(!closesAtEnd && left > 0 && source.Position() == stream.size());
                return 0;
            case HubFrameOutcome::TooLong:
                // The reader must stop right after the header, without taking any of the data it
                // has refused.
                FUZZ_CHECK(left >= kHubWireHeaderSize && source.Position() == start + kHubWireHeaderSize);
                FUZZ_CHECK(header.Length > kHubLongestData);
                return 0;
            case HubFrameOutcome::NoMemory: FUZZ_CHECK(false);
        }
    }
}
