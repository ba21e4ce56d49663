#include "app/GameApp.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/GameComponents.h"
#include "app/HeadlessRace.h"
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

// The window, its GL drawing with the UI over it, the sound card and the input
// devices. False with the reason when no window can be made.
bool AddDevices(engine::Engine& engine, const CommandLine& cl, std::string* error) {
    engine::Graphics::Settings settings;
    settings.window.width = cl.width;
    settings.window.height = cl.height;
    settings.window.fullscreen = cl.fullscreen;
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
    engine.AddModule(std::make_unique<engine::AudioSystem>(engine::AudioBackend::OpenAL));
    return true;
}

// Real time between frames, with the frame-rate cap when one is set (vsync
// paces the loop otherwise).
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

int GameApp::Run(const CommandLine& cl) {
    if (cl.help) {
        std::fputs(CommandLine::Usage().c_str(), stdout);
        return 0;
    }
    // A headless run without a scene is a race: the README's run command on a
    // machine without a display shows a race's results.
    const bool race =
        !cl.track.empty() || !cl.raceType.empty() || (cl.headless && cl.scene.empty());
    std::string error;
    if (race && !HeadlessRace::Validate(HeadlessRace::FromCommandLine(cl), &error)) {
        std::fprintf(stderr, "leanline: the race cannot start: %s\n", error.c_str());
        return 1;
    }
    std::optional<TemporaryDataFolder> temporary;
    std::string dataDir = cl.dataDir;
    if (race && dataDir.empty()) {
        temporary.emplace();
        dataDir = temporary->path.string();
    }
    std::unique_ptr<engine::DataFolderLock> lock;
    if (!PrepareDataFolder(dataDir, lock)) return 1;
    engine::RegisterPlatformComponents();
    RegisterGameComponents();

    int status = 0;
    {
        engine::Engine engine;
        if (race) {
            status = RunRace(cl);
            engine::PlayerPrefs::Close();
            engine::Debug::CloseLogFile();
            return status;
        }
        std::string scene = cl.scene.empty() ? kFirstScene : cl.scene;
        if (!engine::SceneManager::LoadSceneNow(scene, &error)) {
            std::fprintf(stderr, "leanline: cannot start scene %s: %s\n", scene.c_str(),
                         error.c_str());
            status = 1;
        } else if (!cl.screenshot.empty()) {
            if (!AddScreenshotDrawing(engine, cl, &error) ||
                !engine::CaptureScreenshot(engine, cl.screenshot, cl.screenshotAt, &error, cl.width,
                                           cl.height)) {
                std::fprintf(stderr, "leanline: no screenshot: %s\n", error.c_str());
                status = 1;
            }
        } else if (cl.headless) {
            status = RunHeadless(engine, cl.seconds.value_or(kDefaultHeadlessSeconds));
        } else if (!AddDevices(engine, cl, &error)) {
            std::fprintf(stderr, "leanline: no window (%s); running without one\n", error.c_str());
            status = RunHeadless(engine, cl.seconds.value_or(kDefaultHeadlessSeconds));
        } else {
            status = RunWindowed(engine);
        }
    }
    engine::PlayerPrefs::Close();
    engine::Debug::CloseLogFile();
    return status;
}

}
