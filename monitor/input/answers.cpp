// Answer readers that many commands share.
#include "monitor/input/answers.h"

#include <charconv>
#include <cstdio>
#include <string>

#include "monitor/input/monitor_io.h"
#include "runtime/input/lexer.h"
#include "runtime/values/value_writer.h"

namespace {

// Turns the tokens of the command line into small results: yes or no, the index of a word, a count
// or a name. The readers take what is already on the line first and prompt only when it is used
// up, which lets one command be typed whole or step by step. A token that belongs to a later
// reader is pushed back. The on/off and choice questions share one loop and differ in how they
// number their results.
constexpr const char* kYesNoHelp = "Yes if first nonblank character is 'y' or 'Y', otherwise No : ";

void listWords(const char* const* words) {
    for (int i = 0; words[i] != nullptr; ++i) xPrintf("%s ", words[i]);
    xPrintString(": ");
}

// The index of the first word that the text matches (in full or as an
// abbreviation), -1 for none or an empty text.
int matchWord(const std::string& text, const char* const* words) {
    if (text.empty()) return -1;
    // The first match wins, so the order of the list settles an abbreviation that fits several
    // words.
    for (int i = 0; words[i] != nullptr; ++i) {
        if (xMatchName(text.c_str(), words[i]) != 0) return i;
    }
    return -1;
}

// Reads one of the words. On/off answers differ from a choice in what "-"
// does after the prompt (it starts the reading over) and in having no "[".
int askWord(const char* prompt, const char* const* words, bool choice) {
    // For on/off questions both codes are 0, so "-" and an unknown word alike mean unchanged; a
    // choice keeps the two apart.
    const int byDefault = choice ? xChoiceDefault : 0;
    const int none = choice ? xChoiceNone : 0;
    std::string text;
    for (;;) {
        MonitorTokenCode token = xMonNextToken(text);
        if (token == xTokMinus) return byDefault;
        if (choice && token == xTokLBracket) return xChoiceAbandon;
        if (token == xTokQuestion || token == xTokEndOfLine) {
            if (token == xTokQuestion) {
                xMonSkipLine();
                listWords(words);
            } else if (!xReadingPushedText() && !xReadingIncludeFile()) {
                xPrintString(prompt);
            }
            token = xMonNextToken(text);
            // The prompt is not repeated: each further empty line or "?" lists the words and reads
            // again.
            while (token == xTokEndOfLine || token == xTokQuestion) {
                if (token == xTokQuestion) xMonSkipLine();
                listWords(words);
                token = xMonNextToken(text);
            }
            if (token == xTokMinus) {
                if (choice) return xChoiceDefault;
                continue;  // read again from the line, prompting when it holds no more
            }
            if (choice && token == xTokLBracket) return xChoiceAbandon;
        }
        const int index = matchWord(text, words);
        // On/off results are shifted by one because 0 means unchanged there. For the second word,
        // index 1, a choice returns 1 and an on/off question 2.
        return index < 0 ? none : (choice ? index : index + 1);
    }
}

}  // namespace

int xAskYesNo(const char* prompt) {
    std::string text;
    xMonPromptToken(prompt, kYesNoHelp, text);
    // The emptiness test must come first, as an empty answer has no first character to compare and
    // counts as No.
    return !text.empty() && (text[0] == 'y' || text[0] == 'Y') ? 1 : 0;
}

int xAskOnOff(const char* prompt, const char* first, const char* second) {
    const char* const words[] = {first, second, nullptr};
    return askWord(prompt, words, false);
}

int xAskChoice(const char* prompt, const char* const* words) { return askWord(prompt, words, true); }

int xReadCount() {
    std::string text;
    const MonitorTokenCode token = xMonNextToken(text);
    // The semicolon is left for the reader of the next command. Other tokens are used up, even
    // when they hold no number and the count stays 1.
    if (token == xTokSemicolon) {
        xMonPushBackToken(token, text);
        return 1;
    }
    int count = 1;
    if (token == xTokName && std::sscanf(text.c_str(), "%d", &count) == 1) return count;
    return 1;
}

bool xSkipOptionalToken(MonitorTokenCode wanted) {
    std::string text;
    const MonitorTokenCode token = xMonNextToken(text);
    if (token == wanted) return true;
    xMonPushBackToken(token, text);
    return false;
}

MonitorTokenCode xReadPromptedName(const char* prompt, std::string& name, int* isDefault, int allowDefault,
                                   const std::function<void()>& listCandidates) {
    *isDefault = 0;
    MonitorTokenCode token = xMonNextToken(name);
    // Pushed text gets neither a prompt nor a second read here; its end of line goes straight to
    // the loop.
    if (token == xTokEndOfLine && !xReadingPushedText()) {
        if (!xReadingIncludeFile()) xPrintString(prompt);
        token = xMonNextToken(name);
    }
    for (;;) {
        if (token == xTokEndOfLine && allowDefault) {
            *isDefault = 1;
            // The end of line is given back, so the caller still finds the end of its command.
            xMonPushBackToken(token, name);
            return token;
        }
        if (token == xTokMinus) {
            if (allowDefault) {
                *isDefault = 1;
            } else {
                xPrintString("Default name not allowed\n");
            }
            return token;
        }
        if (token != xTokQuestion && token != xTokEndOfLine) return token;
        listCandidates();
        xPrintString(": ");
        // After "?" the rest of the line is dropped, so the new name comes from fresh input; after
        // an end of line there is nothing to drop.
        if (token != xTokEndOfLine) xMonSkipLine();
        token = xMonNextToken(name);
    }
}

bool xLeadingInteger(const std::string& text, i32* value) {
    const char* const end = text.data() + text.size();
    // The minus sign is refused by hand because from_chars would accept it for a signed type. On
    // failure, overflow included, from_chars leaves the value unchanged.
    return !text.empty() && text[0] != '-' && std::from_chars(text.data(), end, *value).ec == std::errc();
}
