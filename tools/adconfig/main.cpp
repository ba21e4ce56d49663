// leanline_adconfig: serves the ad configuration to a game on this machine.
//   leanline_adconfig [--config FILE] [--pushes DIR] [--port N] [--host ADDRESS]
// then start the game with --ad-service http://127.0.0.1:PORT/

#include <cstdio>
#include <string>

#include "AdConfigServer.h"

// Reads the options left to right, so a repeated option keeps its last value, and host stays at
// what Settings gives it unless --host is passed. Exits with 0 when Run succeeds or for --help, 1
// when Run fails and 2 for a bad command line.
int main(int argc, char** argv) {
    using leanline::adconfig::AdConfigServer;
    AdConfigServer::Settings settings;
    settings.configFile = "tools/adconfig/apps.json";
    settings.pushFolder = "adconfig-pushes";
    settings.port = 8099;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Guards each argv[++i] below: an option that comes last without its value matches no
        // branch and ends in the usage text.
        bool hasValue = i + 1 < argc;
        if (a == "--config" && hasValue) {
            settings.configFile = argv[++i];
        } else if (a == "--pushes" && hasValue) {
            settings.pushFolder = argv[++i];
        } else if (a == "--host" && hasValue) {
            settings.host = argv[++i];
        } else if (a == "--port" && hasValue) {
            try {
                settings.port = std::stoi(argv[++i]);
            } catch (...) {
                // stoi throws on text without a leading number and on values too large for int; -1
                // sends both to the range check, so they share its message.
                settings.port = -1;
            }
            if (settings.port < 1 || settings.port > 65535) {
                std::fprintf(stderr, "leanline_adconfig: --port needs a number from 1 to 65535\n");
                return 2;
            }
        } else {
            std::fprintf(stderr,
                         "usage: leanline_adconfig [--config FILE] [--pushes DIR] [--port N] "
                         "[--host ADDRESS]\n");
            return a == "--help" ? 0 : 2;
        }
    }
    AdConfigServer server(settings);
    std::string error;
    std::printf("Serving %s at http://%s:%d/ (pushes go to %s)\n",
                settings.configFile.string().c_str(), settings.host.c_str(), settings.port,
                settings.pushFolder.string().c_str());
    // Stdout is usually block-buffered when it goes to a pipe or file, so without the flush this
    // line could stay hidden while Run is busy.
    std::fflush(stdout);
    if (!server.Run(&error)) {
        std::fprintf(stderr, "leanline_adconfig: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
