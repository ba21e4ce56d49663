/*
 * Replaces the running scene with one built from a JSON file, either at once or at the end of a
 * frame. Requests wait in one file-wide state: LoadScene keeps a single name, LoadSceneAsync a
 * list of operations that callers poll for progress. ProcessPending works through the list, then
 * the name, and both routes end in LoadSceneNow, which builds the new trees before it touches the
 * old scene.
 */
#include "platform/data/SceneManager.h"

#include <filesystem>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/World.h"
#include "platform/data/Engine.h"
#include "platform/data/SceneFile.h"

namespace engine {

namespace {
struct State {
    Scene active;
    // Holds one name, so a second LoadScene before the frame ends replaces the first.
    std::string pending;  // a LoadScene request for the end of this frame
    std::vector<std::shared_ptr<AsyncOperation>> async;
};
State g_state;

// A slash, a backslash or ".." makes a name invalid, so "Track/Night" is reported as no such scene
// even if that file exists.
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
    // The new scene is complete by now, so every failure above leaves the old one running. Id 0
    // means none was active, as on the first load.
    int old = g_state.active.id;
    if (old != 0) {
        if (Engine* engine = Engine::current()) engine->NotifySceneUnloading(old);
        world->DestroyScene(old);
    }
    // Set before anything wakes, so waking code that asks for the active scene gets the new one.
    world->SetActiveSceneId(id);
    g_state.active = Scene{id, std::string(name)};
    if (beforeWake) beforeWake(result.roots);
    for (GameObject* root : result.roots)
        world->Activate(*root);
    return true;
}

void SceneManager::LoadScene(std::string_view name) {
    g_state.pending = std::string(name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = std::string(name);
    // Reading and building happen in the frame that activates; the frames
    // before it report progress so loading screens have something to show.
    op->framesLeft_ = 3;
    g_state.async.push_back(op);
    return op;
}

Scene SceneManager::GetActiveScene() {
    return g_state.active;
}

void SceneManager::ProcessPending() {
    for (size_t i = 0; i < g_state.async.size();) {
        auto op = g_state.async[i];
        if (op->framesLeft_ > 0) {
            --op->framesLeft_;
            // The three waiting frames report about 0.3, 0.6 and 0.9; the fourth call loads.
            op->progress_ = 0.9f * (1.0f - op->framesLeft_ / 3.0f);
            ++i;
            continue;
        }
        if (!op->allowSceneActivation) {
            op->progress_ = 0.9f;
            ++i;
            continue;
        }
        // Removed before loading, since waking objects may queue further loads and grow this list.
        // The local shared pointer keeps the operation alive, and index i now names the next one.
        g_state.async.erase(g_state.async.begin() + static_cast<long>(i));
        if (LoadSceneNow(op->sceneName_)) {
            op->progress_ = 1.0f;
        } else {
            op->failed_ = true;
        }
        op->isDone_ = true;
    }
    // Runs after the asynchronous loads, so a plain LoadScene wins when both fall due together.
    // The name is taken out first, which keeps a request made during the load for the next call.
    if (!g_state.pending.empty()) {
        std::string name = std::move(g_state.pending);
        g_state.pending.clear();
        LoadSceneNow(name);
    }
}

void SceneManager::Reset() {
    g_state = State{};
}

}
