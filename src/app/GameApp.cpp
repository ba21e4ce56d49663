#include "app/GameApp.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "ads/AdServiceSettings.h"
#include "app/GameComponents.h"
#include "app/HeadlessRace.h"
#include "app/ReplayViewer.h"
#include "platform/PlatformComponents.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/DataFolderLock.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/data/Engine.h"
#include "platform/data/PlayerPrefs.h"
#include "platform/data/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Graphics.h"
#include "platform/render/ScreenshotCapture.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputUISource.h"
#include "platform/ui/UISystem.h"

namespace leanline {

namespace {

// A headless race without --data-dir keeps its preferences in a folder of its
// own, so it never touches the player's settings; removed at exit.
struct TemporaryDataFolder {
    std::filesystem::path path;
    TemporaryDataFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "leanline-race-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TemporaryDataFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

bool PrepareDataFolder(const std::string& dataDir, std::unique_ptr<engine::DataFolderLock>& lock) {
    using engine::Application;
    if (!dataDir.empty()) Application::SetDataFolder(dataDir);
    std::string error;
    if (!Application::EnsureDataFolder(&error)) {
        std::fprintf(stderr, "leanline: cannot use the data folder %s: %s\n",
                     Application::persistentDataPath().c_str(), error.c_str());
        return false;
    }
    lock = engine::DataFolderLock::Acquire(Application::persistentDataPath(), &error);
    if (!lock) {
        std::fprintf(stderr, "leanline: %s\n", error.c_str());
        return false;
    }
    engine::Debug::OpenLogFile(Application::persistentDataPath() / "leanline.log");
    engine::PlayerPrefs::Open(Application::persistentDataPath());
    return true;
}

// The ad configuration service: the build's setting, or --ad-service. An
// unusable setting is logged and leaves the game without the service; an
// unusable --ad-service is a usage error.
bool ConfigureAdService(const CommandLine& cl) {
    using TarnwickStudio::AdServiceSettings;
    std::string error;
    std::filesystem::path file =
        engine::Application::assetsPath() / "config" / AdServiceSettings::kFileName;
    if (!AdServiceSettings::Load(file, &error)) engine::Debug::LogError(error);
    if (cl.adService && !AdServiceSettings::SetServiceAddress(*cl.adService, &error)) {
        std::fprintf(stderr, "leanline: --ad-service: %s\n", error.c_str());
        return false;
    }
    return true;
}

int RunRace(const CommandLine& cl) {
    HeadlessRace::Settings settings = HeadlessRace::FromCommandLine(cl);
    HeadlessRace::Result result;
    std::string error;
    if (!HeadlessRace::Run(settings, result, &error)) {
        std::fprintf(stderr, "leanline: the race cannot start: %s\n", error.c_str());
        return 1;
    }
    std::string text =
        settings.json ? HeadlessRace::FormatJson(result) : HeadlessRace::FormatText(result);
    std::fputs(text.c_str(), stdout);
    if (!settings.saveReplay.empty() && !HeadlessRace::SaveReplay(settings.saveReplay, &error)) {
        std::fprintf(stderr, "leanline: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// The UI draws over the cameras, in the window and in screenshots alike.
void AddUIOverlay(engine::Graphics& graphics) {
    graphics.AddOverlayDrawer(
        [](engine::UIDrawList& list) { engine::ui::UISystem::Get()->BuildInto(list); });
}

// --screenshot: a hidden GL window of the asked size with the UI over the
// cameras, so the file shows what the window would. False with the reason
// when no GL context can be made.
bool AddScreenshotDrawing(engine::Engine& engine, const CommandLine& cl, std::string* error) {
    engine::Graphics::Settings settings;
    settings.window = engine::WindowSettings::Hidden(cl.width, cl.height);
    std::string why;
    std::unique_ptr<engine::Graphics> graphics = engine::Graphics::Create(settings, &why);
    if (!graphics) {
        if (error) *error = "no drawing: " + why;
        return false;
    }
    AddUIOverlay(*engine.AddModule(std::move(graphics)));
    return true;
}

// While it lives, what C libraries print on stderr (ALSA's complaints on a
// machine without a sound card, OpenAL Soft's notes) goes to the log file
// instead of the player's terminal.
class StderrToLog {
public:
    StderrToLog() {
        const std::filesystem::path log = engine::Debug::logFilePath();
        if (log.empty()) return;
        std::fflush(stderr);
        int file = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (file < 0) return;
        saved_ = ::dup(STDERR_FILENO);
        if (saved_ >= 0) {
            ::dup2(file, STDERR_FILENO);
            // The game's own warnings still reach the terminal.
            terminal_ = ::fdopen(::dup(saved_), "w");
            engine::Debug::SetEchoStream(terminal_);
        }
        ::close(file);
    }
    ~StderrToLog() {
        if (saved_ < 0) return;
        engine::Debug::SetEchoStream(nullptr);
        if (terminal_) std::fclose(terminal_);
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    StderrToLog(const StderrToLog&) = delete;
    StderrToLog& operator=(const StderrToLog&) = delete;

private:
    int saved_ = -1;
    std::FILE* terminal_ = nullptr;
};

// Real time between frames// Real time between frames, with the frame-rate cap when one is set
// (vsync paces the loop otherwise).
int RunWindowed(engine::Engine& engine) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!engine::Application::isQuitRequested()) {
        int target = engine::Application::targetFrameRate();
        if (target > 0) {
            auto due = last + std::chrono::duration<double>(1.0 / target);
            std::this_thread::sleep_until(due);
        }
        auto now = Clock::now();
        engine.RunFrame(std::chrono::duration<double>(now - last).count());
        last = now;
    }
    return engine::Application::exitCode();
}

int RunHeadless(engine::Engine& engine, double seconds) {
    while (engine::Time::unscaledTime() + 1e-9 < seconds && !engine::Application::isQuitRequested())
        engine.RunFrame(GameApp::kHeadlessFrameSeconds);
    return engine::Application::exitCode();
}

}

bool GameApp::AddDevices(engine::Engine& engine, const engine::WindowSettings& window, bool verbose,
                         std::string* error) {
    engine::Graphics::Settings settings;
    settings.window = window;
    std::unique_ptr<engine::Graphics> graphics = engine::Graphics::Create(settings, error);
    if (!graphics) return false;
    // The window pumps its events in the drawing module's BeginFrame; input
    // comes after it so that the frame sees them.
    engine::Graphics* g = engine.AddModule(std::move(graphics));
    engine::InputSystem* input = engine.AddModule(std::make_unique<engine::InputSystem>());
    input->EnableSdlDevices();
    g->window()->AddEventListener([input](const void* event) { input->HandleSdlEvent(event); });
    g->window()->AddFocusListener([input](bool focused) {
        if (!focused) input->ReleaseAll();
    });
    AddUIOverlay(*g);
    // Buttons and panels read the mouse, fingers, keys and pad through the input module.
    engine::ui::EventSystem::SetDefaultInputSource(std::make_shared<engine::InputUISource>());
    std::optional<StderrToLog> quiet;
    if (!verbose) quiet.emplace();
    engine.AddModule(std::make_unique<engine::AudioSystem>(engine::AudioBackend::OpenAL));
    return true;
}

bool GameApp::StartInWindow(engine::Engine& engine, const CommandLine& cl,
                            const engine::WindowSettings& window, std::string* error) {
    // The sound card, the window and the input first: the scene's sources and
    // listeners join the modules there are when they wake, and one woken
    // without them would play to a silent stand-in.
    if (!AddDevices(engine, window, cl.verbose, error)) return false;
    return LoadFirstScene(cl, error);
}

bool GameApp::LoadFirstScene(const CommandLine& cl, std::string* error) {
    if (cl.HasRaceFlags()) return HeadlessRace::LoadTrack(HeadlessRace::FromCommandLine(cl), error);
    // A replay file opens the track it was recorded on.
    if (!cl.replay.empty()) return ReplayViewer::Open(cl.replay, error);
    std::string scene = cl.scene.empty() ? kFirstScene : cl.scene;
    std::string why;
    if (engine::SceneManager::LoadSceneNow(scene, &why)) return true;
    if (error) *error = "cannot start scene " + scene + ": " + why;
    return false;
}

bool GameApp::HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

int GameApp::Run(const CommandLine& cl) {
    if (cl.help) {
        std::fputs(CommandLine::Usage().c_str(), stdout);
        return 0;
    }
    const bool screenshot = !cl.screenshot.empty();
    const bool display = HasDisplay();
    if (!cl.headless && !screenshot && !display && (!cl.scene.empty() || !cl.replay.empty())) {
        std::fprintf(stderr,
                     "leanline: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are "
                     "unset); run the scene with --headless\n");
        return 1;
    }
    // A headless race: asked for, or the README's run command on a machine
    // without a display, which shows a race's results.
    const bool headlessRace =
        (cl.headless && ((cl.scene.empty() && cl.replay.empty()) || cl.HasRaceFlags())) ||
        (!cl.headless && !screenshot && !display && cl.replay.empty());
    if (!cl.headless && !screenshot && !display)
        std::fprintf(stderr, "leanline: no display; riding a headless race instead\n");
    std::string error;
    if ((headlessRace || cl.HasRaceFlags()) &&
        !HeadlessRace::Validate(HeadlessRace::FromCommandLine(cl), &error)) {
        std::fprintf(stderr, "leanline: the race cannot start: %s\n", error.c_str());
        return 1;
    }
    std::optional<TemporaryDataFolder> temporary;
    std::string dataDir = cl.dataDir;
    if (headlessRace && dataDir.empty()) {
        temporary.emplace();
        dataDir = temporary->path.string();
    }
    std::unique_ptr<engine::DataFolderLock> lock;
    if (!PrepareDataFolder(dataDir, lock)) return 1;
    // The terminal shows warnings, errors and the results; the game's own
    // diagnostics are in the log file, whose place is said once.
    engine::Debug::SetEchoLevel(cl.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
    if (!temporary && !cl.verbose)
        std::fprintf(stderr, "leanline: log in %s\n", engine::Debug::logFilePath().c_str());
    if (!cl.verbose && !std::getenv("ALSOFT_LOGFILE"))
        setenv("ALSOFT_LOGFILE", (engine::Application::persistentDataPath() / "openal.log").c_str(),
               1);
    engine::RegisterPlatformComponents();
    RegisterGameComponents();
    // Races never ask the ad service: only the game's own scenes do.
    if (!headlessRace && !ConfigureAdService(cl)) {
        engine::PlayerPrefs::Close();
        engine::Debug::CloseLogFile();
        return 2;
    }

    int status = 0;
    {
        engine::Engine engine;
        if (headlessRace) {
            status = RunRace(cl);
        } else if (screenshot) {
            const bool loaded = LoadFirstScene(cl, &error);
            if (!loaded) {
                std::fprintf(stderr, "leanline: cannot start: %s\n", error.c_str());
                status = 1;
            } else if (!AddScreenshotDrawing(engine, cl, &error) ||
                       !engine::CaptureScreenshot(engine, cl.screenshot, cl.screenshotAt, &error,
                                                  cl.width, cl.height)) {
                std::fprintf(stderr, "leanline: no screenshot: %s\n", error.c_str());
                status = 1;
            }
        } else if (cl.headless) {
            if (!LoadFirstScene(cl, &error)) {
                std::fprintf(stderr, "leanline: cannot start: %s\n", error.c_str());
                status = 1;
            } else {
                status = RunHeadless(engine, cl.seconds.value_or(kDefaultHeadlessSeconds));
            }
        } else {
            engine::WindowSettings window;
            window.width = cl.width;
            window.height = cl.height;
            window.fullscreen = cl.fullscreen;
            if (!StartInWindow(engine, cl, window, &error)) {
                std::fprintf(stderr, "leanline: %s\n", error.c_str());
                status = 1;
            } else {
                status = RunWindowed(engine);
            }
        }
    }
    engine::PlayerPrefs::Close();
    engine::Debug::CloseLogFile();
    return status;
}

}
