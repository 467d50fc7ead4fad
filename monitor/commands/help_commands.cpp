// Help, News and Cd. The help file starts with a title and the head of
// command names; its sections follow, each begun by a line "#<number>": a
// command's section carries the command's code, the news 998, and a last
// section numbered 999 or more ends the file.
#include "monitor/commands/help_commands.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "monitor/interpreter/command_table.h"
#include "monitor/interpreter/run_state.h"
#include "runtime/input/lexer.h"
#include "runtime/values/value_writer.h"
#include "toolbus/hub.h"

namespace {

constexpr const char* kHelpFileName = "help_pvw.hlp";
constexpr int kNewsSection = 998;
constexpr int kNoSection = 999;

// Opens the help file from the first place that has it; prints why not and
// returns false when there is none. path receives the last path tried.
bool openHelpFile(std::ifstream& file, std::string& path) {
    const auto tryPath = [&file, &path](std::string candidate) {
        path = std::move(candidate);
        file.open(path);
        return file.is_open();
    };
    if (HubLink.Connected) {
        const std::string installation = xHubGetInstallDirectory();
        if (!installation.empty() && tryPath(installation + "/kmt/kmtdir/wini386/" + kHelpFileName)) return true;
    }
    if (const char* dir = std::getenv("KMTPVWHELP")) {
        if (tryPath(std::string(dir) + "/" + kHelpFileName)) return true;
    }
    const char* const kmtDir = std::getenv("KMTDIR");
    if (kmtDir == nullptr) {
        xPrintString("Sorry, the help file is not available.\n");
        xPrintString("Environment variable \"KMTPVWHELP\" is not set.\n");
        xPrintString("\nPlease set the environment variable \"KMTPVWHELP\" to:\n");
        xPrintString("<Ostra installation>/kmt/kmtdir/wini386\n");
        return false;
    }
    if (tryPath(std::string(kmtDir) + kHelpFileName)) return true;
    if (tryPath(std::string(kmtDir) + "/" + kHelpFileName)) return true;
    xPrintf("File %s not found\n", path.c_str());
    return false;
}

bool namesOneCommand(const std::string& word) {
    SymbolNode* node = nullptr;
    int status = xNameNotFound;
    xFindNameInTree(word.c_str(), MonitorRun.CommandTableRoot, xCommandMask, &node, &status, nullptr);
    return status == xNameFound;
}

// The title and the head's command names that this simulator has, up to
// three a line.
void showCommandList(std::ifstream& file) {
    std::string line;
    if (!std::getline(file, line)) return;
    xPrintf("\n%s\n", line.c_str());
    while (std::getline(file, line) && (line.empty() || line[0] != '#')) {
        if (line.empty()) {
            xPrintString("\n");
            continue;
        }
        std::istringstream words(line);
        std::string word;
        int shown = 0;
        for (int read = 0; read < 3 && words >> word; ++read) {
            if (!namesOneCommand(word)) continue;
            xPrintf(shown < 2 ? "%-27s" : "%s", word.c_str());
            ++shown;
        }
        if (shown > 0) xPrintString("\n");
    }
}

// Shows the section with the number wanted. A section starts at a line that
// begins with "#" and follows a line that is not empty; the first line is the
// title and never starts one.
void showSection(std::ifstream& file, int wanted) {
    std::string line;
    bool previousEmpty = true;
    int number = -1;
    bool found = false;
    while (std::getline(file, line)) {
        const bool starts = !previousEmpty && !line.empty() && line[0] == '#';
        previousEmpty = line.empty();
        if (!starts) continue;
        char* end = nullptr;
        const long value = std::strtol(line.c_str() + 1, &end, 10);
        if (end == line.c_str() + 1) {
            xPrintString("Sorry, an error is found in the help file\n");
            number = kNoSection;
            break;
        }
        number = static_cast<int>(value);
        if (number == wanted) {
            found = true;
            xPrintf("%s\n", end);
            break;
        }
    }
    if (!found) {
        if (number >= kNoSection) xPrintString("Sorry, no help is available about this\n");
        return;
    }
    while (std::getline(file, line) && (line.empty() || line[0] != '#')) xPrintf("%s\n", line.c_str());
}

}  // namespace

void xCmdHelp(std::string& token, int isHelp) {
    std::ifstream file;
    if (!openHelpFile(file, token)) return;
    const MonitorTokenCode code = xMonNextToken(token);
    if (!isHelp) {
        showSection(file, kNewsSection);
    } else if (code == xTokEndOfLine || code == xTokEndOfInput) {
        showCommandList(file);
    } else if (const CommandNode* command = xLookupCommand(token, code, MonitorRun.CommandTableRoot)) {
        showSection(file, command->Code);
    } else {
        xPrintString("Type help to get available commands\n");
    }
}

int xReadDirectoryName(const char* help, std::string& name, int* isDefault) {
    *isDefault = 0;
    std::string text;
    const MonitorTokenCode token = xMonPromptToken("Directory name : ", help, text);
    if (token == xTokLBracket || token == xTokEndOfInput) return 0;
    if (token == xTokMinus) {
        *isDefault = 1;
        return 1;
    }
    if ((token == xTokQuoted || token == xTokDoubleQuoted) && text.size() >= 2) {
        name = text.substr(1, text.size() - 2);
        return 1;
    }
    xMonPushBackToken(token, text);
    CommandLineRec& line = xCommandLine();
    const char* end = line.Cursor;
    while (*end != '\0' && *end != ' ' && *end != '\t' && *end != '\n') ++end;
    name.assign(line.Cursor, end);
    line.Cursor = end;
    return name.empty() ? 0 : 1;
}

void xCmdCd(std::string& token) {
    int isDefault = 0;
    if (!xReadDirectoryName("Working directory : ", token, &isDefault)) return;
    if (!isDefault) {
        if (const char* error = xSetCurrentDir(token.c_str())) {
            xPrintf("Could not set current working directory : %s\n", error);
        }
    }
    std::string current;
    if (const char* error = xGetCurrentDir(current)) {
        xPrintf("Could not show current working directory : %s\n", error);
    } else {
        xPrintf("Current working directory : %s\n", current.c_str());
    }
}
