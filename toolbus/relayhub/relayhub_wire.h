// The two wire forms of a Relayhub message, the reader of TCP frames, the time
// stamp and the reading of decimal numbers.
//
// TCP: a 20-byte header of five big-endian 32-bit words (message, data length,
// sender, receiver, time stamp), then the data.
// Window messages: a block of five little-endian 32-bit words (message,
// sender, receiver, time stamp, data length), then the data; the block is
// length + 24 bytes long when the length is 2 or more, else 24, and its bytes
// after the data are zero.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

constexpr std::size_t kHubWireHeaderSize = 20;
constexpr std::size_t kHubBlockHeaderSize = 20;
// No frame carries more data than this; a longer one is refused.
constexpr std::uint32_t kHubLongestData = std::uint32_t{16} << 20;

// The five quantities of a message, in either wire form.
struct HubWireHeader {
    std::uint32_t Message = 0;
    std::uint32_t Length = 0;
    std::uint32_t Sender = 0;
    std::uint32_t Receiver = 0;
    std::uint32_t Stamp = 0;
    bool operator==(const HubWireHeader&) const = default;
};

void HubPackHeader(const HubWireHeader& header, std::span<std::uint8_t, kHubWireHeaderSize> bytes);
HubWireHeader HubUnpackHeader(std::span<const std::uint8_t, kHubWireHeaderSize> bytes);

// A window block as it is read: its header and a view of its data.
struct HubCopyDataBlock {
    HubWireHeader Header;
    std::span<const std::uint8_t> Data;
};
std::size_t HubBlockSize(std::uint32_t length);
// The zero-filled block for a message whose header carries the data's length;
// false when memory is exhausted.
bool HubPackBlock(const HubWireHeader& header, const void* data, std::vector<std::uint8_t>& block);
// The block read back; none when it is shorter than its header or its length
// field promises more data than it holds.
std::optional<HubCopyDataBlock> HubUnpackBlock(std::span<const std::uint8_t> block);

// The local time of day as the decimal number HHMMSSmmm.
std::uint32_t HubTimeStamp();

// Reads a decimal number as "%d" does: leading white space, an optional sign,
// digits. Advances pos past it; none when there is no number or it does not
// fit in 32 bits.
std::optional<std::int32_t> HubScanDecimal(std::string_view text, std::size_t& pos);
// The decimal value of a whole setting as the client reads it: its leading
// number, or 0 when it has none.
std::int32_t HubDecimalValue(const char* text);

// Where TCP frames come from: a socket, or bytes in memory for tests.
class HubByteSource {
public:
    enum class Ready { Readable, TimedOut, Failed };
    virtual ~HubByteSource() = default;
    // Waits until bytes can be read; -1 waits without limit.
    virtual Ready WaitReadable(int ms) = 0;
    // Reads up to into.size() bytes: the count, 0 when the peer has closed, -1 on an error.
    virtual std::ptrdiff_t Read(std::span<std::uint8_t> into) = 0;
};

enum class HubFrameOutcome {
    Frame,      // a whole frame was read
    NoMessage,  // nothing arrived within the wait; the stream is untouched
    Broken,     // the peer closed the connection, or a wait or read failed
    CutOff,     // the frame stopped arriving part-way: the stream cannot go on
    TooLong,    // the header announces more data than any frame may carry
    NoMemory,   // no memory for the data
};

// The wait for each later piece of a frame: at least 2000 ms, longer when the
// caller waits longer, without limit when the caller waits without limit.
int HubContinuationWait(int wait);

// Reads one frame. The first wait is the caller's; each later piece is waited
// for with the continuation wait. headerArea assembles the header. The data
// holds exactly the frame's length bytes and is always followed by a zero byte.
HubFrameOutcome HubReadFrame(HubByteSource& source, int wait, std::span<std::uint8_t, kHubWireHeaderSize> headerArea,
                             HubWireHeader& header, std::string& data);
