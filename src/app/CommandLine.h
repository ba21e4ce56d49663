#pragma once

#include <optional>
#include <string>
#include <vector>

namespace leanline {

// The game's command line. Everything is optional; a headless race takes its
// settings from the race flags.
struct CommandLine {
    bool help = false;
    bool headless = false;
    bool windowed = false;
    bool fullscreen = false;
    int width = 1280;  // pixels
    int height = 720;
    std::string scene;              // start scene; empty: the game's first scene
    std::optional<double> seconds;  // simulated seconds to run, headless
    bool json = false;
    bool verbose = false;  // diagnostics on the terminal, not only in the log file
    std::string dataDir;
    std::optional<std::string> adService;  // ad configuration service; overrides the setting
    std::string screenshot;                // PNG path
    std::string saveReplay;                // headless race: where its replay file goes
    std::string replay;                    // a replay file to watch
    double screenshotAt = 0.0;             // seconds of game time

    // Race settings: a race in the window, or a headless one.
    std::string track;
    std::string raceType;
    std::optional<int> laps;
    std::optional<int> opponents;
    std::string difficulty;
    std::optional<int> seed;
    std::string vehicle;  // the player's vehicle template

    // Parses arguments after the program name; on a usage error returns nullopt
    // with a one-line reason.
    static std::optional<CommandLine> Parse(const std::vector<std::string>& args,
                                            std::string* error);
    static std::string Usage();
    // Any race setting given (track, race type, laps, opponents, difficulty, seed).
    bool HasRaceFlags() const;
};

}
