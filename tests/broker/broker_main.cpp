// relayhub_broker: the stand-in Relayhub that the tool-bus tests start.
//
//   relayhub_broker [--tcp] [--port N] [--window] [--window-title TEXT]
//                   [--extra-window TITLE]... [--script FILE] [--log FILE]
//                   [--lifetime SECONDS]
//
// --tcp listens on 127.0.0.1, on port N or on a free port from 20000 to 32767
// (a port a client reaches through HUBPORT). --window makes the Relayhub's
// window (class "KMT3-KMT3", titled with the broker's pid unless
// --window-title says otherwise) in the window registry that
// WAKEMINDER_WINDOW_DIR names; each --extra-window makes one more window of
// that class. When it is ready it writes one line on standard output:
//   ready pid P port N window H
// It ends when its standard input (a pipe) ends, on SIGTERM, or after its
// lifetime (default 120 s). The script format is described in script_reader.h.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "broker.h"
#include "script_reader.h"

namespace {

int Usage(const char* why) {
    std::fprintf(stderr, "relayhub_broker: %s\n", why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    broker::Options options;
    std::string scriptPath;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--tcp") {
            options.Tcp = true;
        } else if (option == "--window") {
            options.Window = true;
        } else if (option == "--port" && hasValue) {
            options.Port = std::atoi(argv[++i]);
        } else if (option == "--window-title" && hasValue) {
            options.WindowTitle = argv[++i];
        } else if (option == "--extra-window" && hasValue) {
            options.ExtraWindows.push_back(argv[++i]);
        } else if (option == "--script" && hasValue) {
            scriptPath = argv[++i];
        } else if (option == "--log" && hasValue) {
            options.LogPath = argv[++i];
        } else if (option == "--lifetime" && hasValue) {
            options.LifetimeSeconds = std::atoi(argv[++i]);
        } else {
            return Usage(("unknown option " + option).c_str());
        }
    }
    broker::Script script;
    if (!scriptPath.empty()) {
        std::ifstream input(scriptPath);
        if (!input) return Usage(("cannot read the script " + scriptPath).c_str());
        std::string error;
        auto read = broker::ReadScript(input, error);
        if (!read) return Usage((scriptPath + ", " + error).c_str());
        script = std::move(*read);
    }
    broker::Broker relayhub(std::move(options), std::move(script));
    if (!relayhub.Open()) return 1;
    std::printf("%s\n", relayhub.ReadyLine().c_str());
    std::fflush(stdout);
    relayhub.Run();
    return 0;
}
