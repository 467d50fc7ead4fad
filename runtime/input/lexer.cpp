// The command-line lexer.
#include "runtime/input/lexer.h"

#include <cstring>
#include <utility>

#include "runtime/input/command_line.h"
#include "runtime/kernel/kernel.h"
#include "runtime/kernel/kernel_events.h"

namespace {

// The line read until the monitor's input puts its own in place.
CommandLineRec emptyLine;
void noNextLine() {}
int notFromCommandFile() { return 0; }

// The keywords, in the order of their token codes from xTokSystem on.
constexpr const char* kKeywords[] = {
    "system",      "package", "block", "process", "service", "procedure", "operator",  "substructure", "channel",
    "signalroute", "type",    "null",  "env",     "self",    "parent",    "offspring", "sender",
};
constexpr int kKeywordCount = sizeof kKeywords / sizeof kKeywords[0];
static_assert(xTokSystem + kKeywordCount - 1 == xTokSender);

// The spelling of each symbol token (codes 3 to 35).
constexpr const char* kSymbols[] = {
    "/", ":", "-", "+",  "*",  ",", ";",  "^", "(",  ")", "(.", ".)", "(:", ":)", ".",  "[",  "]",
    "{", "}", "@", "<<", ">>", "<", "<=", ">", ">=", "=", "/=", "?",  "??", "!",  "->", "*>",
};
static_assert(xTokSlash + sizeof kSymbols / sizeof kSymbols[0] - 1 == xTokStarArrow);

// The characters that end a name (besides blank, tab, newline and the end).
constexpr const char* kNameEnders = "\"+!/>*(),;<={}[]:?";

CommandLineRec& line() { return xCommandLine(); }
const char*& cursor() { return line().Cursor; }

// The next character without reading it: 0 when the current text holds no
// more. A piece of a longer line is followed into the next piece.
int peekChar() {
    if (*cursor() == '\0' && !xReadingPushedText() && !line().LineComplete) xCommandLineSource.ReadNextLine();
    return static_cast<unsigned char>(*cursor());
}

// The character after the next one within the current text (0 when none).
int peekSecond() {
    const char* const at = cursor();
    return at[0] == '\0' ? 0 : static_cast<unsigned char>(at[1]);
}

// Puts the character just read back.
void ungetChar(int c) {
    if (c >= 0 && cursor() > line().LineStart) --cursor();
}

// Takes the second character of a two-character symbol when it follows.
bool takeIf(int c) {
    if (peekChar() != c) return false;
    ++cursor();
    return true;
}

bool isUpper(int c) { return c >= 'A' && c <= 'Z'; }

// Skips a comment whose opening pair was read, up to and including its closing
// pair; the end of the line or of the input is left unread.
void skipComment(int closer1, int closer2) {
    for (;;) {
        const int c = xMonGetChar();
        if (c == '\n' || c == -1) {
            ungetChar(c);
            return;
        }
        if (c != closer1) continue;
        const int next = xMonGetChar();
        if (next == closer2) return;
        ungetChar(next);  // examined again: it may end the line or open the closing pair
    }
}

MonitorTokenCode readLiteral(int quote, std::string& text) {
    text.push_back(static_cast<char>(quote));
    bool paired = false;  // the last quote taken opened a pair of quotes inside the literal
    bool first = true;
    for (;;) {
        const int c = xMonGetChar();
        if (c == '\n' && first) return xTokName;  // a quote that ends the line is a name
        first = false;
        if (c == '\n' || c == -1) {
            ungetChar(c);
            xEvents.Print("Missing end of string\n");
            return xTokError;
        }
        text.push_back(static_cast<char>(c));
        if (c != quote) continue;
        if (paired) {
            paired = false;
            continue;
        }
        const int next = peekChar();
        if (next == quote || (isUpper(next) && (isUpper(peekSecond()) || peekSecond() == '_'))) {
            paired = true;
            continue;
        }
        return quote == '\'' ? xTokQuoted : xTokDoubleQuoted;
    }
}

bool endsName(int c) {
    return c == '\0' || c == ' ' || c == '\t' || c == '\n' || std::strchr(kNameEnders, c) != nullptr;
}

MonitorTokenCode readName(int first, std::string& text) {
    text.push_back(static_cast<char>(first));
    for (;;) {
        const int c = peekChar();
        if (endsName(c)) break;
        if ((c == '-' && peekSecond() == '>') || (c == '.' && peekSecond() == ')')) break;
        text.push_back(static_cast<char>(c));
        ++cursor();
    }
    for (int i = 0; i < kKeywordCount; ++i) {
        if (xMatchName(text.c_str(), kKeywords[i]) == 2) return static_cast<MonitorTokenCode>(xTokSystem + i);
    }
    return xTokName;
}

// The characters a token takes in the line, as it was read.
std::string spelling(MonitorTokenCode token, const std::string& text) {
    if (token >= xTokSlash && token <= xTokStarArrow) return kSymbols[token - xTokSlash];
    if (token == xTokEndOfLine) return "\n";
    if (token == xTokEndOfInput) return "";
    return text;
}

// A lone quote at the end of a line was read together with the newline.
bool isLoneQuoteName(MonitorTokenCode token, const std::string& text) {
    if (token != xTokName || text.size() != 1 || (text[0] != '\'' && text[0] != '"')) return false;
    const char* const at = cursor();
    return at - line().LineStart >= 2 && at[-1] == '\n' && at[-2] == text[0];
}

}  // namespace

CommandLineSource xCommandLineSource = {&emptyLine, noNextLine, notFromCommandFile};

int xMonGetChar() {
    for (;;) {
        const unsigned char c = static_cast<unsigned char>(*cursor());
        if (c != '\0') {
            ++cursor();
            return c;
        }
        if (xReadingPushedText()) return -1;
        xCommandLineSource.ReadNextLine();
    }
}

MonitorTokenCode xMonNextToken(std::string& text) {
    text.clear();
    for (;;) {
        int c = xMonGetChar();
        while (c == ' ' || c == '\t') c = xMonGetChar();
        switch (c) {
            case -1: return xTokEndOfInput;
            case '\n': return xTokEndOfLine;
            case '/':
                if (takeIf('*')) {
                    skipComment('*', '/');
                    continue;
                }
                return takeIf('=') ? xTokNotEqual : xTokSlash;
            case '-':
                if (takeIf('-')) {
                    skipComment('-', '-');
                    continue;
                }
                return takeIf('>') ? xTokArrow : xTokMinus;
            case ':': return takeIf(')') ? xTokRArray : xTokColon;
            case '+': return xTokPlus;
            case '*': return takeIf('>') ? xTokStarArrow : xTokStar;
            case ',': return xTokComma;
            case ';': return xTokSemicolon;
            case '^': return xTokCaret;
            case '(':
                if (takeIf('.')) return xTokLStruct;
                return takeIf(':') ? xTokLArray : xTokLParen;
            case ')': return xTokRParen;
            case '.': return takeIf(')') ? xTokRStruct : xTokDot;
            case '[': return xTokLBracket;
            case ']': return xTokRBracket;
            case '{': return xTokLBrace;
            case '}': return xTokRBrace;
            case '@': text.assign(1, '@'); return xTokAt;
            case '<':
                if (takeIf('<')) return xTokLQualifier;
                return takeIf('=') ? xTokLessEqual : xTokLess;
            case '>':
                if (takeIf('>')) return xTokRQualifier;
                return takeIf('=') ? xTokGreaterEqual : xTokGreater;
            case '=': return xTokEqual;
            case '?': return takeIf('?') ? xTokDoubleQuestion : xTokQuestion;
            case '!': return xTokExclamation;
            case '\'':
            case '"': return readLiteral(c, text);
            default: return readName(c, text);
        }
    }
}

void xMonPushBackToken(MonitorTokenCode token, const std::string& text) {
    if (token == xTokEndOfInput) return;  // the read position stays at the end
    std::string spelled = spelling(token, text);
    if (isLoneQuoteName(token, text)) spelled.push_back('\n');
    const size_t length = spelled.size();
    const size_t available = static_cast<size_t>(cursor() - line().LineStart);
    if (length <= available) {
        cursor() -= length;
        return;
    }
    if (xReadingPushedText()) {
        cursor() = line().LineStart;
        return;
    }
    // The token began in an earlier piece of a long line: put its spelling in
    // front of the rest of the current piece.
    std::string joined = spelled + cursor();
    CommandLineRec& current = line();
    current.LineBuffer = std::move(joined);
    current.LineStart = current.Cursor = current.LineBuffer.c_str();
}

int xMonSkipLine() {
    int c = 0;
    do {
        c = xMonGetChar();
    } while (c != '\n' && c != -1);
    return c;
}

MonitorTokenCode xMonPromptToken(const char* prompt, const char* help, std::string& text) {
    MonitorTokenCode token = xMonNextToken(text);
    if (token == xTokEndOfInput) return token;
    if (token == xTokEndOfLine) {
        if (xReadingPushedText()) return xTokEndOfInput;
        if (!xCommandLineSource.ReadingCommandFile()) xEvents.Print(prompt);
        token = xMonNextToken(text);
    }
    if (help != nullptr) {
        while (token == xTokQuestion || token == xTokEndOfLine) {
            xEvents.Print(help);
            if (token == xTokQuestion) xMonSkipLine();
            token = xMonNextToken(text);
        }
    } else {
        while (token == xTokQuestion) {
            xEvents.Print(prompt);
            xMonSkipLine();
            token = xMonNextToken(text);
        }
    }
    return token;
}

int xMatchName(const char* typed, const char* name) {
    if (typed == nullptr || name == nullptr) return 0;
    const auto isSeparator = [](char c) { return c == '-' || c == '_'; };
    size_t at = 0;  // position in the name
    bool passedOver = false;
    for (const char* t = typed; *t != '\0' && *t != ' '; ++t) {
        if (isSeparator(*t)) {
            size_t next = at;
            while (name[next] != '\0' && !isSeparator(name[next])) ++next;
            if (name[next] == '\0') return 0;
            if (next > at) passedOver = true;
            at = next + 1;
            continue;
        }
        if (name[at] == '\0' || xFoldCase(*t) != xFoldCase(name[at])) return 0;
        ++at;
    }
    return !passedOver && (name[at] == '\0' || name[at] == ' ') ? 2 : 1;
}

int xPtrListLength(void* const* list) {
    int length = 0;
    if (list != nullptr) {
        while (list[length] != nullptr) ++length;
    }
    return length;
}

void xPtrListAppend(void*** list, void* item) {
    const int length = xPtrListLength(*list);
    void** grown = static_cast<void**>(xAlloc(sizeof(void*) * static_cast<size_t>(length + 2)));
    for (int i = 0; i < length; ++i) grown[i] = (*list)[i];
    grown[length] = item;
    xFree(list);
    *list = grown;
}

int xPtrListIndex(void* const* list, const void* item) {
    const int length = xPtrListLength(list);
    for (int i = 0; i < length; ++i) {
        if (list[i] == item) return i;
    }
    return -1;
}

void xPtrListFree(void*** list) { xFree(list); }
