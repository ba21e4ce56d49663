#include "app/GameApp.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/GameComponents.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/data/PlayerPrefs.h"
#include "platform/services/Application.h"

namespace leanline {

namespace {

bool PrepareDataFolder(const CommandLine& cl) {
    using engine::Application;
    if (!cl.dataDir.empty()) Application::SetDataFolder(cl.dataDir);
    std::string error;
    if (!Application::EnsureDataFolder(&error)) {
        std::fprintf(stderr, "leanline: cannot use the data folder %s: %s\n",
                     Application::persistentDataPath().c_str(), error.c_str());
        return false;
    }
    engine::Debug::OpenLogFile(Application::persistentDataPath() / "leanline.log");
    engine::PlayerPrefs::Open(Application::persistentDataPath());
    return true;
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
    if (!PrepareDataFolder(cl)) return 1;
    RegisterGameComponents();

    int status = 0;
    {
        engine::Engine engine;
        std::string scene = cl.scene.empty() ? kFirstScene : cl.scene;
        std::string error;
        if (!engine::SceneManager::LoadSceneNow(scene, &error)) {
            std::fprintf(stderr, "leanline: cannot start scene %s: %s\n", scene.c_str(),
                         error.c_str());
            status = 1;
        } else {
            status = RunHeadless(engine, cl.seconds.value_or(kDefaultHeadlessSeconds));
        }
    }
    engine::PlayerPrefs::Close();
    engine::Debug::CloseLogFile();
    return status;
}

}
