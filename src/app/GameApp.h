#pragma once

#include <string>

#include "app/CommandLine.h"

namespace engine {
class Engine;
struct WindowSettings;
}

namespace leanline {

// One run of the game from the command line: sets up the data folder, the log
// and the preferences, builds the engine with the modules the mode needs, runs
// the frame loop and shuts down cleanly. Returns the process exit status.
class GameApp {
public:
    static int Run(const CommandLine& commandLine);

    // The window with its GL drawing and UI, the input devices and the sound
    // card (its libraries' chatter kept off the terminal unless `verbose`).
    // False with the reason when no window can be made.
    static bool AddDevices(engine::Engine& engine, const engine::WindowSettings& window,
                           bool verbose, std::string* error);
    // A windowed run up to its first frame: the devices, then the scene (the
    // race the race flags ask for, else --scene or the first scene).
    static bool StartInWindow(engine::Engine& engine, const CommandLine& commandLine,
                              const engine::WindowSettings& window, std::string* error);
    // The scene a run starts in: the race the race flags ask for, the track of a
    // replay file, else --scene or the first scene. False with the reason.
    static bool LoadFirstScene(const CommandLine& commandLine, std::string* error);
    // DISPLAY or WAYLAND_DISPLAY is set: a window can be shown.
    static bool HasDisplay();

    // The scene the game starts in when no --scene is given: the start-up chain.
    static constexpr const char* kFirstScene = "Consent";
    // Frame time of headless runs, seconds: one physics step per frame.
    static constexpr double kHeadlessFrameSeconds = 0.02;
    // How long a headless run of a scene lasts without --seconds.
    static constexpr double kDefaultHeadlessSeconds = 5.0;
};

}
