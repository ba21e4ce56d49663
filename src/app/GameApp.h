#pragma once

#include "app/CommandLine.h"

namespace leanline {

// One run of the game from the command line: sets up the data folder, the log
// and the preferences, builds the engine with the modules the mode needs, runs
// the frame loop and shuts down cleanly. Returns the process exit status.
class GameApp {
public:
    static int Run(const CommandLine& commandLine);

    // The scene the game starts in when no --scene is given.
    // Until the career's menus exist, the game opens on a race; its exit leads to
    // the "Menu" scene, which offers the race again.
    static constexpr const char* kFirstScene = "Consent";
    // Frame time of headless runs, seconds: one physics step per frame.
    static constexpr double kHeadlessFrameSeconds = 0.02;
    // How long a headless run of a scene lasts without --seconds.
    static constexpr double kDefaultHeadlessSeconds = 5.0;
};

}
