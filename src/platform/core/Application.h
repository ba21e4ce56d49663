#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Values of Application::sleepTimeout(); positive values are seconds of idle time
// before the screen may dim, which the desktop leaves to the system.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

// Process-wide application services: where the assets and the player's data live,
// who the application is, quitting, frame rate, screen sleep and opening addresses.
// Main thread only.
class Application {
public:
    // The assets folder. Default, decided at first use: $LEANLINE_ASSETS when set;
    // else an "assets" folder beside the executable or in one of its three parent
    // folders; else the source tree's assets folder.
    static void SetAssetsPath(const std::filesystem::path& path);
    static const std::filesystem::path& assetsPath();
    static std::filesystem::path DefaultAssetsPath();

    // Where preferences, the career file and the log live. Default:
    // $XDG_DATA_HOME/leanline when that is an absolute path, else
    // $HOME/.local/share/leanline. The folder is created at the first call for a
    // given path (a failure is logged once); EnsureDataFolder creates it on demand
    // and reports the reason.
    static void SetDataFolder(const std::filesystem::path& path);
    static const std::filesystem::path& persistentDataPath();
    static std::filesystem::path DefaultDataFolder();
    static bool EnsureDataFolder(std::string* error = nullptr);

    // Reverse-domain application id, used for store pages and the ad service.
    static void SetIdentifier(std::string identifier);
    static const std::string& identifier();

    // The runtime platform, "LinuxPlayer" on desktop Linux and "Android" on phones;
    // a setting because web services receive it. platformName() is the operating
    // system's name derived from it: platform() without a trailing "Player"
    // ("LinuxPlayer" gives "Linux", "Android" stays "Android").
    static void SetPlatform(std::string platform);
    static const std::string& platform();
    static std::string platformName();

    static void SetVersion(std::string version);
    static const std::string& version();

    // A request only: the main loop ends the frame and exits with the code.
    static void Quit(int exitCode = 0);
    static bool isQuitRequested();
    static int exitCode();
    static void ClearQuitRequest();

    // Frames per second the main loop aims for; -1 (any value <= 0) means as fast
    // as the display's sync allows.
    static void SetTargetFrameRate(int framesPerSecond);
    static int targetFrameRate();

    // SleepTimeout::NeverSleep keeps the screen awake while the game runs. Applied
    // at once when video is up; the window code calls ApplySleepTimeout() after it
    // creates the window.
    static void SetSleepTimeout(int timeout);
    static int sleepTimeout();
    static void ApplySleepTimeout();

    // Opens an address in the system's browser or store. Only the schemes http,
    // https, market and mailto are opened; anything else (file:, javascript:,
    // custom handlers, control characters, overlong text) is refused and logged,
    // because some addresses arrive from a remote configuration.
    static bool OpenURL(std::string_view url);
    static bool IsOpenableURL(std::string_view url, std::string* reason = nullptr);
    // Tests: receives accepted addresses instead of the system; empty restores it.
    static void SetUrlOpener(std::function<bool(std::string_view)> opener);

    // Another full-screen view (an ad) covers the game, as a phone pauses an
    // app behind another activity: while any cover is on, game time stands
    // still and sound is held; unscaled time, input and UI go on, so the view
    // can be closed. Each BeginCover is ended by one EndCover.
    static void BeginCover();
    static void EndCover();
    static bool isCovered();

    // A run that nobody watches or hears (a headless race): work whose only
    // result is what is drawn or heard (the riders' poses, the speedometer's
    // texts, the UI's pointer) is skipped. The simulation is the same either
    // way, so a race ends alike with or without a window.
    static void SetHeadless(bool headless);
    static bool isHeadless();

    // Tests: every setting back to its default.
    static void Reset();
};

}
