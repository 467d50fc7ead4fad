// The stand-in Relayhub's own reading and writing of both wire forms, written
// apart from the client library so that each side checks the other, and the
// texts of its log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace broker {

constexpr std::size_t kHeaderSize = 20;
constexpr std::uint32_t kLongestData = std::uint32_t{16} << 20;

struct Frame {
    std::uint32_t Message = 0;
    std::uint32_t Sender = 0;
    std::uint32_t Receiver = 0;
    std::uint32_t Stamp = 0;
    std::string Data;  // the bytes of the data; the length is its size
};

// TCP: five big-endian words (message, length, sender, receiver, stamp), then the data.
std::string EncodeTcp(const Frame& frame);
// The header of a TCP frame: the frame without data, and the data length.
Frame DecodeTcpHeader(const std::uint8_t* header, std::uint32_t& length);

// Window messages: five little-endian words (message, sender, receiver, stamp,
// length), the data, zero bytes up to length + 24 (at least 24 bytes).
std::vector<std::uint8_t> EncodeBlock(const Frame& frame);
// None when the block is shorter than its header or its length runs past its end.
std::optional<Frame> DecodeBlock(std::span<const std::uint8_t> block);

// The local time of day as HHMMSSmmm.
std::uint32_t TimeStamp();

// Bytes as a text in double quotes: printable characters as they are, \\ \" \n
// \t \r \0 and \xHH for the rest; at most 2000 bytes, then "...".
std::string Escape(std::string_view bytes);
// Bytes as lower-case hexadecimal digits, at most 4096 bytes, then "...".
std::string Hex(std::span<const std::uint8_t> bytes);
std::string Hex(std::string_view bytes);
// Hexadecimal digits, blanks between them allowed; none when the text is not that.
std::optional<std::string> ParseHex(std::string_view text);

}  // namespace broker
