// KMT references.
#include "monitor/trace/kmt_refs.h"

#include <cstdint>
#include <optional>

#include "monitor/input/monitor_io.h"
#include "monitor/scope/running_unit.h"
#include "runtime/input/lexer.h"
#include "runtime/kernel/kernel.h"
#include "runtime/kernel/symbol_kinds.h"
#include "runtime/values/value_writer.h"
#include "toolbus/hub.h"

namespace {

constexpr const char* kPrompt = "KMT reference : ";
constexpr std::string_view kKeyword = "#KMTREF(";
constexpr int kFromEditor = 1;  // direction of the path conversion

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool sameLetters(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (xFoldCase(text[i]) != xFoldCase(word[i])) return false;
    }
    return true;
}

// The type word ZK: the first letter in either case, the second as written.
bool isZkWord(std::string_view word) { return word.size() == 2 && xFoldCase(word[0]) == 'z' && word[1] == 'K'; }

std::string illegalCharacter(char c, const char* where) {
    return std::string("Illegal character '") + c + "' in " + where + "\n";
}

// A hand-written scanner over one reference. Each step either moves on or
// gives the message of the fault it found.
class ReferenceParser {
public:
    explicit ReferenceParser(std::string_view text) : text_(text) {}

    // The message of the first fault; nothing when the reference is well formed.
    std::optional<std::string> Parse(std::string& file, i32& symbolId, i32& line) {
        file.clear();
        symbolId = 0;
        line = 0;
        if (isDigit(text_[0])) return bareId(symbolId);
        if (text_.size() < kKeyword.size() || text_[0] != '#' || !sameLetters(text_.substr(1, 6), "KMTREF") ||
            text_[7] != '(') {
            return "KMT reference should start with #KMTREF(\n";
        }
        at_ = kKeyword.size();
        const std::string_view type = part();
        if (sameLetters(type, "SDL")) return sdlForm(file, symbolId, line);
        if (sameLetters(type, "TEXT")) return textForm(file, symbolId);
        if (isZkWord(type)) {
            zkForm(file, line);
            return std::nullopt;
        }
        return "Reference type: " + std::string(type) + "  not recognized\n";
    }

private:
    bool atEnd() const { return at_ >= text_.size(); }
    char next() const { return atEnd() ? '\0' : text_[at_]; }
    // At most n characters from the read position.
    std::string_view rest(size_t n) const { return atEnd() ? std::string_view() : text_.substr(at_, n); }
    bool atDelimiter() const { return !atEnd() && (next() == ',' || next() == ')' || next() == '('); }

    void skipComma() {
        if (next() == ',') ++at_;
    }

    // The text up to the next ",", ")", "(" or the end.
    std::string_view part() {
        const size_t begin = at_;
        while (!atEnd() && !atDelimiter()) ++at_;
        return text_.substr(begin, at_ - begin);
    }

    // A run of digits; a number too large for a word saturates, so that it
    // names no symbol rather than another one.
    i32 digits() {
        int64_t value = 0;
        for (; !atEnd() && isDigit(next()); ++at_) {
            value = value * 10 + (next() - '0');
            if (value > INT32_MAX) value = INT32_MAX;
        }
        return static_cast<i32>(value);
    }

    // Past the next ")"; false when there is none.
    bool skipPastParenthesis() {
        const size_t close = text_.find(')', at_);
        if (close == std::string_view::npos) return false;
        at_ = close + 1;
        return true;
    }

    // After a number: it must be followed by ",", ")" or "(".
    std::optional<std::string> numberEnd(const char* where, const char* endMessage) const {
        if (atEnd()) return endMessage;
        if (!atDelimiter()) return illegalCharacter(next(), where);
        return std::nullopt;
    }

    std::optional<std::string> bareId(i32& symbolId) {
        symbolId = digits();
        if (!atEnd() && next() != '-') return illegalCharacter(next(), "symbol number");
        return std::nullopt;
    }

    std::optional<std::string> sdlForm(std::string& file, i32& symbolId, i32& line) {
        skipComma();
        file = part();
        if (atEnd() || next() == ')') return "Ending ) or end of string found before symbol number was found\n";
        if (next() == '(' && !skipPastParenthesis()) return "End of string found before symbol number was found\n";
        skipComma();
        if (atDelimiter()) return "Symbol number not found\n";
        symbolId = digits();
        if (auto fault = numberEnd("symbol number", "End of string found before symbol number was complete\n")) {
            return fault;
        }
        if (next() == '(' && !skipPastParenthesis()) return "End of string found before line number was found\n";
        skipComma();
        line = digits();
        return numberEnd("line number", "End of string found before line number was complete\n");
    }

    std::optional<std::string> textForm(std::string& file, i32& symbolId) {
        skipComma();
        file = part();
        if (atEnd() || next() == ')') return "Ending ) or end of string found before line number was found\n";
        skipComma();
        if (atDelimiter()) return "Line number not found\n";
        symbolId = digits();
        return numberEnd("line number", "End of string found before line number was complete\n");
    }

    // The identifier runs to "|" or ")"; its compared form closes with a double
    // quote when the bar followed, then ")". After the bar, "pos(" (in any
    // case) introduces the line.
    void zkForm(std::string& file, i32& line) {
        skipComma();
        const size_t begin = at_;
        while (!atEnd() && next() != '|' && next() != ')') ++at_;
        file = text_.substr(begin, at_ - begin);
        if (next() == '|') {
            file += '"';
            ++at_;
            const std::string_view word = rest(4);
            if (word.size() == 4 && sameLetters(word.substr(0, 3), "pos") && word[3] == '(') {
                at_ += 4;
                line = digits();
            }
        }
        file += ')';
    }

    std::string_view text_;
    size_t at_ = 0;
};

bool isSearchedUnit(const SymbolNode* node) {
    switch (node->Kind) {
        case xProcessTypeEC:
        case xServiceTypeEC:
        case xProcedureEC: return true;
        case xProcessEC: return static_cast<const ProcessNode*>(node)->SuperType == nullptr;
        case xServiceEC: return static_cast<const ServiceNode*>(node)->SuperType == nullptr;
        default: return false;
    }
}

struct WantedSymbol {
    const std::string& File;
    i32 SymbolId;
    i32 Line;
};

bool matches(const char* reference, const WantedSymbol& wanted) {
    std::string file;
    i32 symbolId = 0;
    i32 line = 0;
    if (!xParseReference(reference, file, &symbolId, &line)) return false;
    return symbolId == wanted.SymbolId && (wanted.Line == 0 || line == wanted.Line) &&
           (wanted.File.empty() || file == wanted.File);
}

// The first symbol of the unit's own references that matches; every further
// match is noted.
bool findInUnit(const SymbolNode* unit, const WantedSymbol& wanted, i32* symbolNo) {
    const UnitTables tables = xUnitTables(unit);
    if (tables.SymbolRefFn == nullptr) return false;
    bool found = false;
    for (i32 s = 0; s <= tables.MaxSymbolNo; ++s) {
        i32 kind = xNoSymbol;
        if (!matches(tables.SymbolRefFn(s, &kind), wanted)) continue;
        if (found) {
            xPrintf("\nNOTE! Found another symbol (%s) matching the KMT reference\n", xSymbolKindName(kind));
            continue;
        }
        found = true;
        *symbolNo = s;
    }
    return found;
}

bool findInTree(SymbolNode* node, const WantedSymbol& wanted, SymbolNode** owner, i32* symbolNo) {
    if (isSearchedUnit(node) && findInUnit(node, wanted, symbolNo)) {
        *owner = node;
        return true;
    }
    for (SymbolNode* child = node->FirstChild; child != nullptr; child = child->NextSibling) {
        if (findInTree(child, wanted, owner, symbolNo)) return true;
    }
    return false;
}

// Copies the reference from the read position: to the end of the line, or
// up to and including the ")" that closes the first "(". The read position
// moves past the copy. Nothing when the parentheses do not balance.
std::optional<std::string> copyReference() {
    std::string copy;
    int depth = 0;
    bool opened = false;
    const char* at = MonitorIo.Cursor;
    while (*at != '\0' && *at != '\n') {
        const char c = *at++;
        copy += c;
        if (c == '(') {
            ++depth;
            opened = true;
        } else if (c == ')' && --depth == 0 && opened) {
            break;
        }
    }
    MonitorIo.Cursor = at;
    if (depth != 0) return std::nullopt;
    return copy;
}

// A "-" that ends the copy is the mark for "no command" of the command that
// reads the reference: it goes back to the line. Trailing blanks go too.
void trimReference(std::string& copy) {
    if (!copy.empty() && copy.back() == '-') {
        copy.pop_back();
        --MonitorIo.Cursor;
    }
    while (!copy.empty() && (copy.back() == ' ' || copy.back() == '\t')) copy.pop_back();
}

}  // namespace

int xParseReference(std::string_view text, std::string& file, i32* symbolId, i32* line) {
    if (text.empty()) return 0;
    ReferenceParser parser(text);
    const std::optional<std::string> fault = parser.Parse(file, *symbolId, *line);
    if (!fault) return 1;
    const std::string whole(text);
    xPrintf("Illegal KMT reference: %s\n", whole.c_str());
    xPrintString(fault->c_str());
    return 0;
}

int xFindSymbolByReference(SymbolNode* node, const std::string& file, i32 symbolId, i32 line, SymbolNode** owner,
                           i32* symbolNo) {
    const WantedSymbol wanted{file, symbolId, line};
    return findInTree(node, wanted, owner, symbolNo) ? 1 : 0;
}

int xReadReference(std::string& buffer, SymbolNode** owner, i32* symbolNo) {
    buffer.clear();
    std::string text;
    const MonitorTokenCode token = xMonPromptToken(kPrompt, kPrompt, text);
    if (token == xTokLBracket || token == xTokEndOfInput) return 0;
    xMonPushBackToken(token, text);
    std::optional<std::string> copy = copyReference();
    if (!copy) {
        xPrintString("Mismatch of parentheses in KMT reference\n");
        return 0;
    }
    trimReference(*copy);
    buffer = *copy;
    std::string file;
    i32 symbolId = 0;
    i32 line = 0;
    if (!xParseReference(buffer, file, &symbolId, &line)) return 0;
    file = xHubGrConvApply(kFromEditor, file);
    if (xFindSymbolByReference(&xSymbolTableRoot, file, symbolId, line, owner, symbolNo)) return 1;
    if (line > 0 && xFindSymbolByReference(&xSymbolTableRoot, file, symbolId, 0, owner, symbolNo)) {
        xPrintString(
            "\nNo symbol with given KMT reference was found (line mismatch),\n"
            "a symbol was found when linenumber was removed.\n");
        return 1;
    }
    xPrintString("No symbol with given KMT reference was found\n");
    return 0;
}
