// The script of the stand-in Relayhub: how it answers the handshake, and the
// scripted peers it plays, each a tool of the suite known by a client id.
//
// FORMAT. One statement a line; '#' outside a text begins a comment. Words and
// numbers are separated by blanks; a TEXT is written in double quotes with the
// escapes \n \t \r \\ \" \0 and \xHH. Message data given as a TEXT is sent
// with a terminating zero byte after it, as every tool of the suite sends its
// texts; a message written without a TEXT carries no data at all.
//
// Statements of the Relayhub itself (before the first "peer"):
//   handshake reply TEXT    the data of every 1211, default "0 %id ok"; %id is
//                           the id the client gave as the sender of its 1111.
//                           When the reply's status is 0 its second number
//                           becomes the client's id (so "0 4711 ok" assigns 4711).
//   handshake refuse        refuse every 1111: a TCP connection is closed, a
//                           window block is answered 0.
//   install-dir TEXT        the directory that 1112, sent to the Relayhub's own
//                           id (tool 1000), answers after "0 ".
//   run-output TEXT         the file to which the standard output and standard
//                           error of the programs that "run" starts are
//                           appended; without it they are dropped.
//   on EVENT do ACTIONS     a rule whose actions the Relayhub performs (sender 0).
//
// peer TOOL ID [stopped]    a scripted peer: a running client of tool number
//                           TOOL with client id ID, or one that a 1101 for its
//                           tool starts. The statements after it, up to the
//                           next "peer", belong to it:
//   answer MSG TEXT         answers the request MSG with MSG + 100 and TEXT.
//                           Several answers for one MSG are given in turn; the
//                           last one is given again from then on.
//   answer MSG none         leaves MSG unanswered (a rule may reply later).
//   default-answer TEXT     the answer to every other request (kind 1, i.e.
//                           the hundreds digit of MSG is 1); default "0".
//   default-answer none     other requests stay unanswered.
//   on EVENT [once] do ACTIONS
//                           a rule of this peer; "once" fires it only the first time.
//
// EVENT, with its "client" (whom actions address by default):
//   hello                   a client's 1111 arrived; the actions up to the
//                           first pause run before the 1211 is sent.
//   joined                  a client's 1005 arrived.
//   received MSG [TEXT]     the peer received MSG (with exactly TEXT as its
//                           text); the client is the message's sender. Rules
//                           fire after the peer's answer to a request.
//   left                    a client sent 1003 or its connection ended.
//
// ACTIONS: one or more, separated by ";":
//   send MSG [TEXT] [to TARGET]  a message from the peer (from 0 for the
//                           Relayhub's own rules). TARGET: client (default), a
//                           client id, or all (every connected client).
//   reply MSG TEXT          answers the last request MSG the peer received,
//                           with MSG + 100, to the client that sent it.
//   raw HEX                 bytes exactly as written (hexadecimal digits,
//                           blanks allowed) to the client: into the TCP stream,
//                           or as one block on the window transport.
//   pause MS                waits MS milliseconds before the next action.
//   close                   ends the client's TCP connection once all that was
//                           sent to it is written.
//   run TEXT [TEXT]...      starts a program (the first TEXT; the others are its
//                           arguments) as the Relayhub starts a tool: it finds
//                           this Relayhub through HUBPORT (TCP) or HUBPID
//                           (window messages), reads an empty standard input
//                           and writes to the "run-output" file. The log shows
//                           "run pid P program TEXT" and, when it has ended,
//                           "exit pid P status S" (S is "signal N" after a
//                           signal); one still running when the Relayhub ends
//                           is killed.
//
// Later needs extend this format by new EVENTs, ACTIONs and peer statements;
// the reader refuses what it does not know, naming the line.
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace broker {

enum class EventKind { Hello, Joined, Received, Left };
enum class TargetKind { Client, Id, All };
enum class ActionKind { Send, Reply, Raw, Pause, Close, Run };

struct Action {
    ActionKind Kind = ActionKind::Send;
    std::uint32_t Message = 0;
    std::optional<std::string> Data;  // Send, Reply: the data with its zero byte; Raw: the bytes
    TargetKind Target = TargetKind::Client;
    std::uint32_t TargetId = 0;
    int PauseMs = 0;
    std::vector<std::string> Command;  // Run: the program and its arguments
};

struct Rule {
    EventKind Event = EventKind::Hello;
    std::uint32_t Message = 0;         // Received
    std::optional<std::string> Match;  // Received: the text the data must hold
    bool Once = false;
    std::vector<Action> Actions;
};

struct PeerScript {
    int Tool = 0;
    std::uint32_t Id = 0;
    bool Stopped = false;
    std::map<std::uint32_t, std::vector<std::string>> Answers;  // texts without their zero byte
    std::set<std::uint32_t> Unanswered;
    std::optional<std::string> DefaultAnswer = std::string("0");
    std::vector<Rule> Rules;
};

struct Script {
    std::string HandshakeReply = "0 %id ok";
    bool HandshakeRefuse = false;
    std::string InstallDir = "/opt/relayhub";
    std::string RunOutput;  // empty: the output of started programs is dropped
    std::vector<Rule> Rules;
    std::vector<PeerScript> Peers;
};

// Reads a script; none, with "line N: what is wrong", when it is not one.
std::optional<Script> ReadScript(std::istream& input, std::string& error);

}  // namespace broker
