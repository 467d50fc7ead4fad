// External synonyms. The source of the values is decided at the first
// synonym: the file that KMTEXTSYNFILE names ("[[" for none, and every value
// zero), else the file named at the console ("[" or "-" for none, "[ [" to give
// every value zero). A file is searched for a line that begins with the
// synonym's name and holds its value; a synonym without a line is asked for at
// the console.
#include "monitor/input/external_synonyms.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "monitor/input/monitor_io.h"
#include "runtime/input/lexer.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/value_reader.h"
#include "runtime/values/value_writer.h"

namespace {

constexpr size_t kValueLimit = 998;  // characters of a value read from the file

struct SynonymSource {
    bool FirstUse = true;  // the source is not decided yet
    std::string FileName;  // empty: the values come from the console
    bool Aborted = false;  // the remaining synonyms are all zero
};
SynonymSource source;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The rest of the current line's word at the cursor (up to a blank, a tab or
// the line end); the cursor moves past it.
std::string wordAtCursor() {
    CommandLineRec& line = xCommandLine();
    const char* end = line.Cursor;
    while (*end != '\0' && !isBlank(*end) && *end != '\n') ++end;
    std::string word(line.Cursor, end);
    line.Cursor = end;
    return word;
}

void skipLine() {
    if (!xCommandLineUsedUp()) xMonSkipLine();
}

// Asks "External synonym file : " until an answer is accepted.
void askForFile() {
    for (;;) {
        xPrintString("External synonym file : ");
        std::string text;
        MonitorTokenCode token = xMonNextToken(text);
        while (token == xTokQuestion) {
            xPrintString(" Name of existing file (*.syn) : ");
            xMonSkipLine();
            token = xMonNextToken(text);
        }
        if (token == xTokLBracket) {
            token = xMonNextToken(text);
            if (token == xTokLBracket) {
                source.Aborted = true;
                xPrintString("Aborted input of external synonyms\n");
            }
            if (token != xTokEndOfLine) skipLine();
            return;
        }
        if (token == xTokEndOfLine || token == xTokEndOfInput) return;
        if (token == xTokMinus) {
            skipLine();
            return;
        }
        xMonPushBackToken(token, text);
        const std::string name = wordAtCursor();
        skipLine();
        if (std::ifstream(name).is_open()) {
            source.FileName = name;
            return;
        }
        xPrintf("File %s not found\n", name.c_str());
    }
}

void decideSource() {
    source.FirstUse = false;
    if (const char* named = std::getenv("KMTEXTSYNFILE")) {
        if (std::strcmp(named, "[[") == 0) {
            source.Aborted = true;
            xPrintString("Aborted input of external synonyms according to environment variable \"KMTEXTSYNFILE\".\n");
            return;
        }
        source.FileName = named;
        xPrintf("Using external synonym file \"%s\"", named);
        xPrintString(" according to environment variable \"KMTEXTSYNFILE\".\n");
        return;
    }
    askForFile();
}

// Reads the value from the synonym file; false when the file has no line for it.
bool readFromFile(void* value, const TypeInfo* type, const char* name) {
    std::ifstream file(source.FileName);
    if (!file.is_open()) {
        xPrintf("Cannot reopen external synonym file (%s)", source.FileName.c_str());
        xPrintString(" for reading more synonyms\n");
        xExitSimulator();
    }
    for (std::string line; std::getline(file, line);) {
        size_t end = 0;
        while (end < line.size() && !isBlank(line[end])) ++end;
        if (xMatchName(line.substr(0, end).c_str(), name) != 2) continue;
        while (end < line.size() && isBlank(line[end])) ++end;
        const std::string text = line.substr(end, kValueLimit) + "\n";
        xBeginPushedText(text.c_str());
        const int read = xReadValueEntry(value, type);
        xEndPushedText();
        if (!read) {
            xPrintf("Error in value for %s (%s)\n", name, type->Name);
            xExitSimulator();
        }
        return true;
    }
    xPrintf("Value not found for %s (%s)\n", name, type->Name);
    return false;
}

void readFromConsole(void* value, const TypeInfo* type, const char* name) {
    for (;;) {
        if (source.Aborted) {
            std::memset(value, 0, type->SortSize);
            return;
        }
        xPrintf("Synonym %s (%s) : ", name, type->Name);
        // An answer that begins with "[" gives zero, one with "[[" zero to all the rest.
        std::string text;
        const MonitorTokenCode first = xMonNextToken(text);
        const bool twice = first == xTokLBracket && *xCommandLine().Cursor == '[';
        xMonPushBackToken(first, text);
        if (xReadValueEntry(value, type)) {
            skipLine();
            return;
        }
        if (first == xTokLBracket) {
            std::memset(value, 0, type->SortSize);
            if (twice) {
                source.Aborted = true;
                xPrintString("Aborted input of external synonyms\n");
            }
            skipLine();
            return;
        }
        skipLine();
        xPrintString("Error in value\n");
    }
}

}  // namespace

void xReadExternalSynonym(void* value, const TypeInfo* type, const char* name) {
    if (source.FirstUse) decideSource();
    if (!source.FileName.empty() && readFromFile(value, type, name)) return;
    readFromConsole(value, type, name);
}

void xResetExternalSynonyms() { source = SynonymSource{}; }
