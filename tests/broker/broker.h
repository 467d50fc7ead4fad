// The stand-in Relayhub: serves clients over TCP on the loopback address and
// over emulated window messages, answers the handshake, routes messages by
// client id, serves the Relayhub's own requests and plays the scripted peers.
// Every sender is stamped from the connection it came by, never taken from
// the frame. Every frame it sees is one line of its log. It also starts
// programs, as the Relayhub starts tools, and logs their end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "broker_codec.h"
#include "platform/window_messages.h"
#include "script_reader.h"

namespace broker {

struct Options {
    bool Tcp = false;
    int Port = 0;  // 0: a free port from 20000 to 32767
    bool Window = false;
    std::optional<std::string> WindowTitle;  // default: the broker's pid
    std::vector<std::string> ExtraWindows;   // titles of further windows of the Relayhub's class
    std::string LogPath;
    int LifetimeSeconds = 120;
};

class Broker {
public:
    Broker(Options options, Script script);
    ~Broker();
    Broker(const Broker&) = delete;
    Broker& operator=(const Broker&) = delete;

    // Opens the endpoints; false, with a line on standard error, when one cannot be opened.
    bool Open();
    // "ready pid P port N window H": what the starter needs to reach this broker.
    std::string ReadyLine() const;
    // Serves until standard input ends, SIGTERM arrives or the lifetime is over.
    void Run();

private:
    enum class Transport { Tcp, Window };
    struct Client {
        int Key = 0;
        Transport Kind = Transport::Tcp;
        int Socket = -1;
        std::string Input;
        std::string Output;
        bool CloseWhenWritten = false;
        platform::WindowHandle Window = 0;
        std::deque<std::vector<std::uint8_t>> Blocks;
        int InFlight = -1;
        std::uint32_t Id = 0;
        int Tool = 0;
        bool Hello = false;
        bool Joined = false;
        bool Gone = false;
    };
    struct Peer {
        PeerScript Script;
        bool Running = true;
        std::map<std::uint32_t, std::size_t> AnswersGiven;
        std::map<std::uint32_t, int> LastRequester;  // request number -> client key
        std::vector<int> RulesFired;
    };
    // Actions still to run, from a rule whose run met a pause.
    struct PendingActions {
        std::int64_t DueMs = 0;
        const std::vector<Action>* Actions = nullptr;
        std::size_t Next = 0;
        int PeerIndex = -1;  // -1: the Relayhub's own rule
        int ClientKey = 0;
    };
    struct Inbound {
        platform::WindowHandle From = 0;
        Frame Message;
        std::string Bytes;
    };

    bool OpenTcp();
    bool OpenWindows();
    std::intptr_t WindowProcedure(const platform::WindowMessage& message);

    void Log(const std::string& line);
    std::string ChannelOf(const Client& client) const;
    void LogFrame(const char* direction, const std::string& channel, const Frame& frame, std::string_view bytes);

    void AcceptTcp();
    void ReadTcp(Client& client);
    void WriteTcp(Client& client);
    void TakeInbound();
    void StartNextBlock(Client& client);
    void FinishBlock(Client& client);
    void Forget(Client& client);

    Client* ClientById(std::uint32_t id);
    Client* ClientByKey(int key);
    int PeerIndexById(std::uint32_t id);

    void Route(Client& from, Frame frame);
    void Hello(Client& client, const Frame& frame);
    void ServeRelayhub(Client& from, const Frame& frame);
    void ReplyFromRelayhub(Client& to, std::uint32_t message, const std::string& text, std::uint32_t sender = 0);
    void DeliverToPeer(int peerIndex, const Frame& frame, int fromKey);
    void Deliver(Client& to, const Frame& frame);
    void DeliverRaw(Client& to, const std::string& bytes);

    void FireEvent(EventKind event, int clientKey);
    void FireRules(const std::vector<Rule>& rules, std::vector<int>& fired, int peerIndex, int clientKey,
                   EventKind event, const Frame* received);
    void RunActions(PendingActions run);
    void RunDueActions();
    void Perform(const Action& action, int peerIndex, int clientKey);
    void StartProgram(const std::vector<std::string>& command);
    std::vector<std::string> ProgramEnvironment() const;
    void ReapPrograms();
    void KillPrograms();

    Options options_;
    Script script_;
    std::vector<Peer> peers_;
    std::vector<int> brokerRulesFired_;
    std::map<int, std::unique_ptr<Client>> clients_;
    int nextKey_ = 1;
    int listening_ = -1;
    int port_ = 0;
    std::vector<platform::WindowHandle> windows_;
    std::deque<Inbound> inbound_;
    std::vector<PendingActions> pending_;
    std::FILE* log_ = nullptr;
    std::uint32_t ownId_ = 0;
    std::vector<pid_t> programs_;  // started and not yet ended
};

}  // namespace broker
