// Reads the script format described in script_reader.h.
#include "script_reader.h"

#include <charconv>

#include "broker_codec.h"

namespace broker {

namespace {

// Quoted keeps a text apart from a bare word with the same letters. Is() fails for a quoted token,
// so default-answer "none" sets the answer to that text, while default-answer none switches
// answers off.
struct Token {
    bool Quoted = false;
    std::string Text;
    bool Is(const char* word) const { return !Quoted && Text == word; }
};

// Thrown inside the reader only, for the line being read.
struct ScriptError {
    std::string What;
};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw ScriptError{"bad \\x escape"};
}

// On entry i is at the character after the backslash; on return it is at the last character used,
// because the loop in Tokens moves on by one itself. For \x41, i goes from the x to the 1 and the
// result is 4 * 16 + 1 = 65, an 'A'.
char Unescape(const std::string& line, std::size_t& i) {
    const char c = line.at(i);
    switch (c) {
        case 'n': return '\n';
        case 't': return '\t';
        case 'r': return '\r';
        case '0': return '\0';
        case '\\': return '\\';
        case '"': return '"';
        case 'x':
            // The second digit is at i + 2, so that index is tested before either digit is read.
            if (i + 2 >= line.size()) throw ScriptError{"bad \\x escape"};
            i += 2;
            return static_cast<char>(HexValue(line[i - 1]) * 16 + HexValue(line[i]));
        default: throw ScriptError{std::string("unknown escape \\") + c};
    }
}

// Splits one line into tokens. '#', ';' and '"' end a word even without a blank before them, so
// close;pause 5 gives the four tokens close, ;, pause and 5. Inside quotes the inner loop takes
// '#' and ';' as part of the text.
std::vector<Token> Tokens(const std::string& line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == ';') {
            tokens.push_back({false, ";"});
            ++i;
        } else if (c == '"') {
            Token text{true, ""};
            // Starts after the opening quote and stops on the closing one, which the ++i after the
            // loop skips. An empty pair of quotes still yields a token, with an empty text.
            for (++i;; ++i) {
                if (i >= line.size()) throw ScriptError{"text without its closing quote"};
                if (line[i] == '"') break;
                // The character after a backslash is consumed here, so an escaped quote does not
                // reach the test for the closing quote.
                text.Text += line[i] == '\\' ? Unescape(line, ++i) : line[i];
            }
            ++i;
            tokens.push_back(std::move(text));
        } else {
            Token word;
            // The characters that stop a word are the ones the branches above handle. The first
            // character was none of them, so the word gets at least one character and the outer
            // loop advances.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != ';' && line[i] != '#' &&
                   line[i] != '"' && line[i] != '\r') {
                word.Text += line[i++];
            }
            tokens.push_back(std::move(word));
        }
    }
    return tokens;
}

// Walks forward over the tokens of one line and does not step back. Next and NextIsText look
// without moving, Take moves on a match, and Expect, Word, Text and Number throw a ScriptError
// when the token does not fit.
class Cursor {
public:
    explicit Cursor(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    bool AtEnd() const { return at_ >= tokens_.size(); }
    bool Next(const char* word) const { return !AtEnd() && tokens_[at_].Is(word); }
    bool NextIsText() const { return !AtEnd() && tokens_[at_].Quoted; }
    bool Take(const char* word) {
        if (!Next(word)) return false;
        ++at_;
        return true;
    }
    void Expect(const char* word) {
        if (!Take(word)) throw ScriptError{std::string("\"") + word + "\" expected"};
    }
    std::string Word() {
        if (AtEnd() || tokens_[at_].Quoted) throw ScriptError{"a word expected"};
        return tokens_[at_++].Text;
    }
    std::string Text() {
        if (!NextIsText()) throw ScriptError{"a text in double quotes expected"};
        return tokens_[at_++].Text;
    }
    // The entire word has to be a decimal number that fits 32 bits: 12a leaves a rest, -1 has a
    // sign that from_chars does not accept for an unsigned type, and 4294967296 overflows, so each
    // of them is refused.
    std::uint32_t Number() {
        const std::string word = Word();
        std::uint32_t value = 0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (error != std::errc() || end != word.data() + word.size()) throw ScriptError{"number expected: " + word};
        return value;
    }
    void ExpectEnd() {
        if (!AtEnd()) throw ScriptError{"unexpected \"" + tokens_[at_].Text + "\""};
    }

private:
    std::vector<Token> tokens_;
    std::size_t at_ = 0;
};

// The zero byte is made as a string of length one, because appending the literal "\0" would add
// nothing: it counts as an empty C string.
std::string WithZero(const std::string& text) { return text + std::string(1, '\0'); }

// Reads one action and leaves the cursor behind it, on the ';' or at the end of the line, where
// ReadRule decides whether another one follows.
Action ReadAction(Cursor& cursor) {
    Action action;
    const std::string verb = cursor.Word();
    if (verb == "send") {
        action.Kind = ActionKind::Send;
        action.Message = cursor.Number();
        // Without a text Data stays unset, which is different from the empty text "": that one
        // becomes a single zero byte.
        if (cursor.NextIsText()) action.Data = WithZero(cursor.Text());
        if (cursor.Take("to")) {
            if (cursor.Take("client")) {
                action.Target = TargetKind::Client;
            } else if (cursor.Take("all")) {
                action.Target = TargetKind::All;
            } else {
                action.Target = TargetKind::Id;
                action.TargetId = cursor.Number();
            }
        }
    } else if (verb == "reply") {
        action.Kind = ActionKind::Reply;
        action.Message = cursor.Number();
        action.Data = WithZero(cursor.Text());
    } else if (verb == "raw") {
        action.Kind = ActionKind::Raw;
        // The words up to the ';' are joined before they are decoded, so raw 00 0a and raw 000a
        // give the same bytes.
        std::string digits;
        while (!cursor.AtEnd() && !cursor.Next(";")) digits += cursor.Word();
        action.Data = ParseHex(digits);
        if (!action.Data || action.Data->empty()) throw ScriptError{"hexadecimal bytes expected after raw"};
    } else if (verb == "pause") {
        action.Kind = ActionKind::Pause;
        action.PauseMs = static_cast<int>(cursor.Number());
    } else if (verb == "close") {
        action.Kind = ActionKind::Close;
    } else if (verb == "run") {
        action.Kind = ActionKind::Run;
        do {
            action.Command.push_back(cursor.Text());
        } while (cursor.NextIsText());
    } else {
        throw ScriptError{"unknown action " + verb};
    }
    return action;
}

// The parts have a fixed order: the event with its own arguments, once, do, then the actions. A
// ';' calls for another action, so one at the end of the line fails in ReadAction with "a word
// expected".
Rule ReadRule(Cursor& cursor) {
    Rule rule;
    const std::string event = cursor.Word();
    if (event == "hello") {
        rule.Event = EventKind::Hello;
    } else if (event == "joined") {
        rule.Event = EventKind::Joined;
    } else if (event == "left") {
        rule.Event = EventKind::Left;
    } else if (event == "received") {
        rule.Event = EventKind::Received;
        rule.Message = cursor.Number();
        if (cursor.NextIsText()) rule.Match = cursor.Text();
    } else {
        throw ScriptError{"unknown event " + event};
    }
    rule.Once = cursor.Take("once");
    cursor.Expect("do");
    do {
        rule.Actions.push_back(ReadAction(cursor));
    } while (cursor.Take(";"));
    cursor.ExpectEnd();
    return rule;
}

void ReadPeerStatement(const std::string& keyword, Cursor& cursor, PeerScript& peer) {
    if (keyword == "answer") {
        const std::uint32_t message = cursor.Number();
        if (cursor.Take("none")) {
            peer.Unanswered.insert(message);
        } else {
            // Appended, not replaced, since the order of the lines is the order in which several
            // answers are given.
            peer.Answers[message].push_back(cursor.Text());
        }
    } else if (keyword == "default-answer") {
        peer.DefaultAnswer = cursor.Take("none") ? std::nullopt : std::optional<std::string>(cursor.Text());
    } else if (keyword == "on") {
        peer.Rules.push_back(ReadRule(cursor));
    } else {
        throw ScriptError{"unknown statement " + keyword};
    }
    cursor.ExpectEnd();
}

void ReadBrokerStatement(const std::string& keyword, Cursor& cursor, Script& script) {
    if (keyword == "handshake") {
        if (cursor.Take("refuse")) {
            script.HandshakeRefuse = true;
        } else {
            cursor.Expect("reply");
            script.HandshakeReply = cursor.Text();
        }
    } else if (keyword == "install-dir") {
        script.InstallDir = cursor.Text();
    } else if (keyword == "run-output") {
        script.RunOutput = cursor.Text();
    } else if (keyword == "on") {
        script.Rules.push_back(ReadRule(cursor));
    } else {
        throw ScriptError{"unknown statement " + keyword};
    }
    cursor.ExpectEnd();
}

// The peers read so far decide who gets a statement: after the first peer line, whatever is not a
// peer line goes to the last peer. A handshake line there is therefore an unknown statement.
void ReadStatement(const std::string& line, Script& script) {
    Cursor cursor(Tokens(line));
    if (cursor.AtEnd()) return;
    const std::string keyword = cursor.Word();
    if (keyword == "peer") {
        PeerScript peer;
        peer.Tool = static_cast<int>(cursor.Number());
        peer.Id = cursor.Number();
        peer.Stopped = cursor.Take("stopped");
        cursor.ExpectEnd();
        script.Peers.push_back(std::move(peer));
    } else if (!script.Peers.empty()) {
        ReadPeerStatement(keyword, cursor, script.Peers.back());
    } else {
        ReadBrokerStatement(keyword, cursor, script);
    }
}

}  // namespace

// Stops at the first line that fails and gives up what was read before it; error is written in
// that case only. Lines count from 1, with blank and comment lines included, so the number fits
// what an editor shows.
std::optional<Script> ReadScript(std::istream& input, std::string& error) {
    Script script;
    std::string line;
    for (int number = 1; std::getline(input, line); ++number) {
        try {
            ReadStatement(line, script);
        } catch (const ScriptError& failure) {
            error = "line " + std::to_string(number) + ": " + failure.What;
            return std::nullopt;
        }
    }
    return script;
}

}  // namespace broker
