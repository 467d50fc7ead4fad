// The two wire forms of a Relayhub message, the reader of TCP frames, the time
// stamp and the reading of decimal numbers.
#include "toolbus/relayhub/relayhub_wire.h"

#include <cctype>
#include <cstring>
#include <ctime>
#include <limits>
#include <new>

namespace {

// Converts message headers to and from their two byte layouts and reads whole TCP frames from a
// byte source. HubReadFrame fills the header area, checks the announced length, then fills the
// data, both through FillFrom, which turns timeouts and failures into outcomes. Byte order is
// produced by shifts, so the result does not depend on the machine's own. The packing and
// unpacking functions must agree on the field offsets, which differ between the two forms.
void PutBigEndian(std::uint8_t* bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

std::uint32_t GetBigEndian(const std::uint8_t* bytes) {
    // Each byte is widened before its shift; as a plain int, a first byte of 128 or more would be
    // shifted into the sign bit.
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

void PutLittleEndian(std::uint8_t* bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetLittleEndian(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[3]} << 24 | std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[1]} << 8 | bytes[0];
}

// The cast matters because isspace is undefined for negative char values other than EOF.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Fills 'into' completely, waiting before each read; the outcome of the first
// failure. firstWait applies before the first read only.
HubFrameOutcome FillFrom(HubByteSource& source, std::span<std::uint8_t> into, int firstWait, int laterWait,
                         bool frameStarted) {
    std::size_t filled = 0;
    while (filled < into.size()) {
        // A timeout means different things before and after the first byte. With 0 of 20 header
        // bytes read it is NoMessage and the caller may try again; with 8 read it is CutOff,
        // because a new read would take byte 9 for the start of a header.
        const bool started = frameStarted || filled > 0;
        switch (source.WaitReadable(started ? laterWait : firstWait)) {
            case HubByteSource::Ready::Readable: break;
            case HubByteSource::Ready::TimedOut: return started ? HubFrameOutcome::CutOff : HubFrameOutcome::NoMessage;
            case HubByteSource::Ready::Failed: return HubFrameOutcome::Broken;
        }
        const std::ptrdiff_t got = source.Read(into.subspan(filled));
        if (got <= 0) return HubFrameOutcome::Broken;
        // The count is capped at the room left, so filled cannot pass the end of the span.
        filled += std::min(static_cast<std::size_t>(got), into.size() - filled);
    }
    return HubFrameOutcome::Frame;
}

}  // namespace

void HubPackHeader(const HubWireHeader& header, std::span<std::uint8_t, kHubWireHeaderSize> bytes) {
    PutBigEndian(&bytes[0], header.Message);
    PutBigEndian(&bytes[4], header.Length);
    PutBigEndian(&bytes[8], header.Sender);
    PutBigEndian(&bytes[12], header.Receiver);
    PutBigEndian(&bytes[16], header.Stamp);
}

HubWireHeader HubUnpackHeader(std::span<const std::uint8_t, kHubWireHeaderSize> bytes) {
    return {GetBigEndian(&bytes[0]), GetBigEndian(&bytes[4]), GetBigEndian(&bytes[8]), GetBigEndian(&bytes[12]),
            GetBigEndian(&bytes[16])};
}

// Lengths 0 and 1 give 24, length 2 gives 26. The size is at least 20 + length in each case, which
// the copy in HubPackBlock relies on.
std::size_t HubBlockSize(std::uint32_t length) { return length >= 2 ? std::size_t{length} + 24 : 24; }

bool HubPackBlock(const HubWireHeader& header, const void* data, std::vector<std::uint8_t>& block) {
    try {
        block.assign(HubBlockSize(header.Length), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    PutLittleEndian(&block[0], header.Message);
    PutLittleEndian(&block[4], header.Sender);
    PutLittleEndian(&block[8], header.Receiver);
    PutLittleEndian(&block[12], header.Stamp);
    PutLittleEndian(&block[16], header.Length);
    if (data != nullptr && header.Length > 0) std::memcpy(&block[kHubBlockHeaderSize], data, header.Length);
    return true;
}

std::optional<HubCopyDataBlock> HubUnpackBlock(std::span<const std::uint8_t> block) {
    if (block.size() < kHubBlockHeaderSize) return std::nullopt;
    // The length is the last word of a block but the second field of the header, hence the offsets
    // 0, 16, 4, 8, 12.
    const HubWireHeader header{GetLittleEndian(&block[0]), GetLittleEndian(&block[16]), GetLittleEndian(&block[4]),
                               GetLittleEndian(&block[8]), GetLittleEndian(&block[12])};
    // The size test above keeps this subtraction from wrapping; a 24-byte block may announce at
    // most 4 bytes. The data returned is a view, valid only as long as the caller's block.
    if (header.Length > block.size() - kHubBlockHeaderSize) return std::nullopt;
    return HubCopyDataBlock{header, block.subspan(kHubBlockHeaderSize, header.Length)};
}

std::uint32_t HubTimeStamp() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    // 13:05:09.042 becomes 130000000 + 500000 + 9000 + 42 = 130509042. Without a date the stamp
    // starts again from 0 at midnight, so a later message can carry a smaller one.
    return static_cast<std::uint32_t>(local.tm_hour) * 10000000u + static_cast<std::uint32_t>(local.tm_min) * 100000u +
           static_cast<std::uint32_t>(local.tm_sec) * 1000u + static_cast<std::uint32_t>(now.tv_nsec / 1000000);
}

std::optional<std::int32_t> HubScanDecimal(std::string_view text, std::size_t& pos) {
    std::size_t at = pos;
    while (at < text.size() && IsSpace(text[at])) ++at;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    const std::size_t digits = at;
    std::int64_t value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        value = value * 10 + (text[at] - '0');
        // One more than the largest positive value is let through because "-2147483648" needs it;
        // the same digits without the minus are refused below. Testing after each digit keeps the
        // 64-bit value from overflowing on long input.
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return std::nullopt;
        ++at;
    }
    if (at == digits) return std::nullopt;
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    // The position moves only on success, so a failed scan leaves the caller where it was.
    pos = at;
    return static_cast<std::int32_t>(value);
}

std::int32_t HubDecimalValue(const char* text) {
    std::size_t pos = 0;
    // "7x" gives 7; a missing text, one without a number and one out of range give 0.
    return text == nullptr ? 0 : HubScanDecimal(text, pos).value_or(0);
}

int HubContinuationWait(int wait) {
    if (wait < 0) return -1;
    // Without the minimum, a caller polling with a wait of 0 would see CutOff whenever a frame
    // came in two pieces.
    return wait <= 2000 ? 2000 : wait;
}

HubFrameOutcome HubReadFrame(HubByteSource& source, int wait, std::span<std::uint8_t, kHubWireHeaderSize> headerArea,
                             HubWireHeader& header, std::string& data) {
    const int continuation = HubContinuationWait(wait);
    HubFrameOutcome outcome = FillFrom(source, headerArea, wait, continuation, false);
    if (outcome != HubFrameOutcome::Frame) return outcome;
    header = HubUnpackHeader(headerArea);
    // The length is tested before memory is requested for it. The header is already filled in, so
    // the caller can name the message and its length when this or the allocation fails.
    if (header.Length > kHubLongestData) return HubFrameOutcome::TooLong;
    try {
        data.assign(header.Length, '\0');
    } catch (const std::bad_alloc&) {
        return HubFrameOutcome::NoMemory;
    }
    std::span<std::uint8_t> into(reinterpret_cast<std::uint8_t*>(data.data()), data.size());
    // The frame counts as started, so a timeout before the first data byte is CutOff, not
    // NoMessage. A length of 0 returns Frame without waiting.
    return FillFrom(source, into, continuation, continuation, true);
}
