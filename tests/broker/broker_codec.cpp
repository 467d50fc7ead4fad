// The stand-in Relayhub's own reading and writing of both wire forms, written
// apart from the client library so that each side checks the other, and the
// texts of its log.
#include "broker_codec.h"

#include <cstdio>
#include <ctime>

namespace broker {

namespace {

// Both limits count input bytes, so the logged text can be longer: 4096 bytes become 8192 hex
// digits, and an escaped byte can take four characters.
constexpr std::size_t kLongestEscaped = 2000;
constexpr std::size_t kLongestHex = 4096;

// Appends exactly four bytes, whatever the host's own byte order. 0x01020304 goes out as 01 02 03
// 04 when bigEndian is set, otherwise as 04 03 02 01.
void Put(std::string& out, std::uint32_t value, bool bigEndian) {
    for (int i = 0; i < 4; ++i) {
        const int shift = bigEndian ? 24 - 8 * i : 8 * i;
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

// The inverse of Put. The caller must make sure that four bytes can be read.
std::uint32_t Get(const std::uint8_t* bytes, bool bigEndian) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const int shift = bigEndian ? 24 - 8 * i : 8 * i;
        // Widened before the shift, since a plain byte would become a signed int and 0x80 << 24
        // does not fit in one.
        value |= std::uint32_t{bytes[i]} << shift;
    }
    return value;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string EncodeTcp(const Frame& frame) {
    std::string bytes;
    Put(bytes, frame.Message, true);
    Put(bytes, static_cast<std::uint32_t>(frame.Data.size()), true);
    Put(bytes, frame.Sender, true);
    Put(bytes, frame.Receiver, true);
    Put(bytes, frame.Stamp, true);
    return bytes + frame.Data;
}

// Needs 20 readable bytes. Data stays empty: the caller gets its size in length, unchecked, and
// has to fetch that many bytes itself.
Frame DecodeTcpHeader(const std::uint8_t* header, std::uint32_t& length) {
    length = Get(header + 4, true);
    return Frame{Get(header, true), Get(header + 8, true), Get(header + 12, true), Get(header + 16, true), {}};
}

// Unlike the TCP form, the words are little-endian and the data length comes last, after the
// stamp.
std::vector<std::uint8_t> EncodeBlock(const Frame& frame) {
    std::string words;
    Put(words, frame.Message, false);
    Put(words, frame.Sender, false);
    Put(words, frame.Receiver, false);
    Put(words, frame.Stamp, false);
    Put(words, static_cast<std::uint32_t>(frame.Data.size()), false);
    // A block is never shorter than 24 bytes: 0 or 1 data bytes give 24, 2 give 26. The zero fill
    // covers what the data leaves over, and the length word tells the two apart.
    const std::size_t size = frame.Data.size() >= 2 ? frame.Data.size() + 24 : 24;
    std::vector<std::uint8_t> block(size, 0);
    std::copy(words.begin(), words.end(), block.begin());
    std::copy(frame.Data.begin(), frame.Data.end(), block.begin() + kHeaderSize);
    return block;
}

std::optional<Frame> DecodeBlock(std::span<const std::uint8_t> block) {
    if (block.size() < kHeaderSize) return std::nullopt;
    const std::uint32_t length = Get(&block[16], false);
    // The size check above keeps this subtraction from wrapping, and adding to length instead
    // could overflow. Bytes beyond length are accepted and dropped, as EncodeBlock's padding
    // requires.
    if (length > block.size() - kHeaderSize) return std::nullopt;
    return Frame{Get(&block[0], false), Get(&block[4], false), Get(&block[8], false), Get(&block[12], false),
                 std::string(block.begin() + kHeaderSize, block.begin() + kHeaderSize + length)};
}

std::uint32_t TimeStamp() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    // Local time as decimal digits HHMMSSmmm: 14:05:09.123 gives 1405, then 140509, then
    // 140509123. The value starts again at midnight, so stamps do not order frames across days.
    return static_cast<std::uint32_t>(((local.tm_hour * 100 + local.tm_min) * 100 + local.tm_sec) * 1000 +
                                      now.tv_nsec / 1000000);
}

std::string Escape(std::string_view bytes) {
    std::string text = "\"";
    for (std::size_t i = 0; i < bytes.size() && i < kLongestEscaped; ++i) {
        // Unsigned, so that bytes from 0x80 up do not turn negative and print as more than two hex
        // digits.
        const auto c = static_cast<unsigned char>(bytes[i]);
        switch (c) {
            case '\\': text += "\\\\"; break;
            case '"': text += "\\\""; break;
            case '\n': text += "\\n"; break;
            case '\t': text += "\\t"; break;
            case '\r': text += "\\r"; break;
            case 0: text += "\\0"; break;
            default:
                if (c >= 0x20 && c < 0x7F) {
                    text += static_cast<char>(c);
                } else {
                    char escaped[5];
                    std::snprintf(escaped, sizeof(escaped), "\\x%02x", c);
                    text += escaped;
                }
        }
    }
    text += "\"";
    // Outside the closing quote, so a cut text differs from data that itself ends in dots.
    if (bytes.size() > kLongestEscaped) text += "...";
    return text;
}

std::string Hex(std::span<const std::uint8_t> bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes.size() && i < kLongestHex; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xF];
    }
    if (bytes.size() > kLongestHex) text += "...";
    return text;
}

std::string Hex(std::string_view bytes) {
    return Hex(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<std::string> ParseHex(std::string_view text) {
    std::string bytes;
    // The high digit waiting for its partner; -1 means none, because 0 is a valid digit. Blanks
    // are skipped even inside a pair, so "4 1" gives the single byte 0x41.
    int pending = -1;
    for (char c : text) {
        if (c == ' ' || c == '\t') continue;
        const int digit = HexDigit(c);
        if (digit < 0) return std::nullopt;
        if (pending < 0) {
            pending = digit;
        } else {
            bytes.push_back(static_cast<char>(pending * 16 + digit));
            pending = -1;
        }
    }
    // An odd number of digits fails, while empty or blank text gives an empty string.
    if (pending >= 0) return std::nullopt;
    return bytes;
}

}  // namespace broker
