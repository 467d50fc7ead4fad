// The Relayhub client's process-wide state and the operations its two
// transports share. Only the client's own files include this.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_registry.h"
#include "toolbus/relayhub/relayhub_client.h"
#include "toolbus/relayhub/relayhub_support.h"
#include "toolbus/relayhub/relayhub_wire.h"

enum class HubTransport { Window = 0, Tcp = 1 };

// A received message as both transports deliver it.
struct HubReceiveState {
    std::uint32_t Message = 0;
    std::string Data;  // exactly Length bytes, followed by a zero byte
    std::uint32_t Length = 0;
    std::uint32_t Sender = 0;
    std::uint32_t Stamp = 0;
};

// What the client window makes of a received block.
struct HubMessageRec {
    std::uint32_t Message = 0;
    std::vector<std::uint8_t> Data;
    std::uint32_t Length = 0;
    std::uint32_t Sender = 0;
    std::uint32_t Stamp = 0;
    std::uint32_t Receiver = 0;
};

struct HubClientState {
    int Socket = -1;
    std::vector<HubSubscription> Subscriptions;
    HubReceiveState Current;
    int OwnTool = 0;
    std::unique_ptr<HubBuffer> SendBuffer;  // exists from HubConnect to HubDisconnect
    bool Debug = false;
    std::vector<long> BrokerPids;
    platform::WindowHandle BrokerWindow = 0;
    platform::WindowHandle ClientWindow = 0;
    bool HandshakeWaiting = false;
    // Records that arrived while the handshake waited, in their order.
    std::vector<std::shared_ptr<HubMessageRec>> HeldRecords;
    HubTransport Transport = HubTransport::Window;
    std::optional<std::string> Host;
    int Port = 0;
    bool Connected = false;
    std::unique_ptr<HubBuffer> ReceiveBuffer;  // assembles the TCP header in both directions
    std::optional<long> BrokerPid;
    std::uint32_t OwnId = 0;
    std::int16_t LastError = 0;
};

extern HubClientState HubState;

// Sets the last error; returns -1.
int HubFail(int code);

// The TCP transport.
int HubSocketOpen();  // resolves, makes and connects the socket
int HubSocketSend(const HubWireHeader& header, const void* data);
int HubSocketReceive(HubReceiveState& state, int wait);
void HubSocketClose();

// The window transport.
int HubFindBrokerPid();  // discovery when no broker pid is given
int HubFindBrokerWindow();
int HubCreateClientWindow();
void HubDestroyClientWindow();
int HubWindowSend(std::uint32_t message, const void* data, int length, std::uint32_t receiver, std::uint32_t stamp);
int HubWindowReceive(HubReceiveState& state, int wait);
// Puts the records held back by the handshake into the queue again, ahead of
// those that came after them, so that the receive delivers them in order.
void HubReleaseHeldRecords();
