/*
 * Parses the arguments after the program name and runs the game inside RunSavingPreferences;
 * arguments that do not parse print the reason and exit with code 2.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ExitGuard.h"
#include "app/GameApp.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto commandLine = leanline::CommandLine::Parse(args, &error);
    if (!commandLine) {
        std::fprintf(stderr, "leanline: %s\n", error.c_str());
        return 2;
    }
    return leanline::RunSavingPreferences([&] { return leanline::GameApp::Run(*commandLine); });
}
