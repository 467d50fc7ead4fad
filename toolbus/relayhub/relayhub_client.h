// The client of the Relayhub, the broker through which the tools of the suite
// exchange numbered messages. It finds the broker, joins it over window
// messages (the default) or over TCP (chosen by HUBPORT), sends messages to
// one client or to the Relayhub, receives them with a chosen wait, and leaves.
// It knows nothing of what the messages mean.
//
// Every client is known by its client id; receiver 0 is the Relayhub itself
// and the receiver of broadcasts. Every call returns when its work is done or
// has failed; a failure returns -1 and leaves a code in HubLastError().
//
// Environment, read when connecting: HUBPID (else kmthubpid) the broker's
// process id, HUBHOST the broker's host (the loopback address when unset or
// empty), HUBPORT the TCP port (1 to 32767 after a signed 16-bit reading;
// anything else keeps window messages), HUBDEBUG (present: nothing is filtered).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The last-error codes.
enum HubErrorCode : int {
    HubErrNotConnected = 1001,  // a send, receive or close finds no open connection
    HubErrAlreadyConnected = 1002,
    HubErrChannelBroken = 1003,  // the channel to the Relayhub is broken or cannot be set up
    HubErrNoRelayhub = 1004,     // no Relayhub found, its host unknown, or no socket
    HubErrNoMessage = 1005,      // nothing arrived within the wait
    HubErrConnectFailed = 1006,  // the TCP connection was not made in 20 attempts
    HubErrBadReceiver = 1009,    // a message to one receiver names a receiver below 1
    HubErrNotOpened = 1010,      // send or receive before HubConnect
    HubErrNoMemory = 1013,
    HubErrSeveralRelayhubs = 1018,
    HubErrOldRelayhub = 1019,     // only a Relayhub window titled "KMT Relayhub" exists
    HubErrHandshake = 1105,       // a handshake message not sent or its reply not received; a bad length
    HubErrHandshakeReply = 1107,  // the handshake reply has fewer than three fields
    HubErrFiltered = 1201,        // the send filter refuses the message number
};

// The messages of joining and leaving.
constexpr std::uint32_t kHubMsgConnect = 1111;
constexpr std::uint32_t kHubMsgConnectReply = 1211;
constexpr std::uint32_t kHubMsgConnected = 1005;
constexpr std::uint32_t kHubMsgLeave = 1003;

// One entry of a subscription list: the second word is a message number that
// the send filter lets pass. An entry whose message is 0 ends the list.
struct HubSubscription {
    std::uint32_t Tag = 0;
    std::uint32_t Message = 0;
};

// Joins the Relayhub as the tool with this number, started as programPath:
// the client id, or -1.
long HubConnect(int toolNumber, std::string_view programPath, std::span<const HubSubscription> subscriptions = {});
// Leaves the Relayhub (message 1003, then a pause of one second): 0 or -1.
int HubDisconnect();
// Sends length bytes of data (none: no data) to one client: 0 or -1.
int HubSend(std::int32_t receiver, std::uint32_t message, const void* data, int length);
// Sends to the Relayhub itself (receiver 0): 0 or -1.
int HubBroadcast(std::uint32_t message, const void* data, int length);
// Waits for the next message (wait in milliseconds; -1 without limit, 0 only
// what is already there): 0 with its sender, number, length and data, or -1.
// The data holds exactly length bytes, followed by a zero byte; a message
// without data gives an empty text.
int HubReceive(int wait, std::uint32_t& sender, std::uint32_t& message, std::string& data, std::uint32_t& length);
// Releases data received by HubReceive.
void HubFree(std::string& data);
// The last error as a signed 16-bit number; it keeps its value until the next
// failure, except that a send over window messages clears it when it starts.
int HubLastError();
// Ends the program's use of the socket layer. POSIX sockets need no start and
// no end, so there is nothing to do.
void HubWinsockStop();
