#include "platform/data/SceneManager.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/World.h"
#include "platform/data/Engine.h"
#include "platform/data/SceneFile.h"

namespace engine {

namespace detail {
// A scene loading in the background: its file is read and parsed on a thread of
// its own, then its root objects are built a few per frame, dormant, and the
// whole scene replaces the old one in the frame after the last is built.
struct AsyncLoad {
    std::shared_ptr<AsyncOperation> op;
    std::future<SceneFile::Parsed> reading;
    std::unique_ptr<SceneFile::Staged> build;
    int sceneId = 0;
};

}

namespace {
// Share of the progress that reading and parsing stand for; building fills the
// rest up to 0.9.
constexpr float kReadShare = 0.1f;

struct State {
    Scene active;
    std::string pending;  // a LoadScene request for the end of this frame
    std::vector<detail::AsyncLoad> async;
    // Building time per frame, so the frame rate holds while a scene builds.
    double buildBudgetMs = SceneManager::kDefaultBuildBudgetMs;
};
State g_state;

bool ValidName(std::string_view name) {
    return !name.empty() && name.find("..") == std::string_view::npos &&
           name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos;
}

std::filesystem::path ScenePath(std::string_view name) {
    return Application::assetsPath() / "scenes" / (std::string(name) + ".json");
}
}

bool SceneManager::SceneExists(std::string_view name) {
    return ValidName(name) && std::filesystem::exists(ScenePath(name));
}

namespace {

// Puts built trees in place of the active scene and wakes them.
void Activate(int id, std::string_view name, const std::vector<GameObject*>& roots,
              const SceneManager::BeforeWake& beforeWake) {
    World* world = World::current();
    int old = g_state.active.id;
    if (old != 0) {
        if (Engine* engine = Engine::current()) engine->NotifySceneUnloading(old);
        world->DestroyScene(old);
    }
    world->SetActiveSceneId(id);
    g_state.active = Scene{id, std::string(name)};
    if (beforeWake) beforeWake(roots);
    for (GameObject* root : roots)
        world->Activate(*root);
}

}

namespace detail {

// One frame of a background load; true when it has ended (loaded or failed).
bool AdvanceAsyncLoad(AsyncLoad& load) {
    AsyncOperation& op = *load.op;
    auto fail = [&](const std::string& why) {
        Debug::LogError(why);
        op.failed_ = true;
        op.isDone_ = true;
        return true;
    };
    if (load.reading.valid()) {
        if (load.reading.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return false;
        SceneFile::Parsed parsed = load.reading.get();
        if (!parsed.file) return fail(parsed.error);
        World* world = World::current();
        if (!world) return fail("Scene '" + op.sceneName_ + "' couldn't be loaded: no world");
        load.sceneId = world->NewSceneId();
        load.build = std::make_unique<SceneFile::Staged>(std::move(*parsed.file),
                                                         std::move(parsed.label), load.sceneId);
        op.progress_ = kReadShare;
        return false;
    }
    if (!load.build->allBuilt()) {
        auto until = std::chrono::steady_clock::now() +
                     std::chrono::duration<double, std::milli>(g_state.buildBudgetMs);
        do {
            load.build->BuildNext();
        } while (!load.build->allBuilt() && std::chrono::steady_clock::now() < until);
        int total = std::max(load.build->rootCount(), 1);
        op.progress_ = kReadShare + (0.9f - kReadShare) * load.build->builtCount() / total;
        return false;
    }
    op.progress_ = 0.9f;
    if (!op.allowSceneActivation) return false;
    SceneFile::Result result = load.build->Finish();
    load.build.reset();
    if (!result.ok()) return fail(result.message());
    Activate(load.sceneId, op.sceneName_, result.roots, nullptr);
    op.progress_ = 1.0f;
    op.isDone_ = true;
    return true;
}

}

bool SceneManager::LoadSceneNow(std::string_view name, std::string* error,
                                const BeforeWake& beforeWake) {
    World* world = World::current();
    if (!world) return false;
    auto fail = [&](std::string why) {
        Debug::LogError(why);
        if (error) *error = std::move(why);
        return false;
    };
    if (!SceneExists(name))
        return fail("Scene '" + std::string(name) + "' couldn't be loaded: no such scene");
    int id = world->NewSceneId();
    SceneFile::Result result = SceneFile::BuildFromPath(ScenePath(name), id);
    if (!result.ok()) return fail(result.message());
    Activate(id, name, result.roots, beforeWake);
    return true;
}

void SceneManager::LoadScene(std::string_view name) {
    g_state.pending = std::string(name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = std::string(name);
    detail::AsyncLoad load;
    load.op = op;
    if (!SceneExists(name)) {
        Debug::LogError("Scene '" + std::string(name) + "' couldn't be loaded: no such scene");
        op->failed_ = true;
        op->isDone_ = true;
        return op;
    }
    load.reading = std::async(std::launch::async, SceneFile::Read, ScenePath(name));
    g_state.async.push_back(std::move(load));
    return op;
}

Scene SceneManager::GetActiveScene() {
    return g_state.active;
}

void SceneManager::ProcessPending() {
    for (size_t i = 0; i < g_state.async.size();) {
        if (detail::AdvanceAsyncLoad(g_state.async[i]))
            g_state.async.erase(g_state.async.begin() + static_cast<long>(i));
        else
            ++i;
    }
    if (!g_state.pending.empty()) {
        std::string name = std::move(g_state.pending);
        g_state.pending.clear();
        LoadSceneNow(name);
    }
}

void SceneManager::SetAsyncBuildBudget(double milliseconds) {
    g_state.buildBudgetMs = milliseconds;
}

void SceneManager::Reset() {
    g_state = State{};
}

}
