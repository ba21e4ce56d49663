#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

struct Scene {
    int id = 0;
    std::string name;
    bool isValid() const { return id != 0; }
};

// Progress of a scene loaded in the background. The new scene replaces the old
// at the end of the frame in which loading finished; while
// `allowSceneActivation` is off, progress stops at 0.9, as players know it
// from loading bars.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return isDone_; }
    bool allowSceneActivation = true;
    bool failed() const { return failed_; }

private:
    friend class SceneManager;
    std::string sceneName_;
    float progress_ = 0.0f;
    bool isDone_ = false;
    bool failed_ = false;
    int framesLeft_ = 0;
};

// Scenes are loaded by name from assets/scenes/NAME.json.
class SceneManager {
public:
    // Queues a scene change for the end of this frame. A scene that cannot be
    // loaded is reported and the current scene stays.
    static void LoadScene(std::string_view name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    // Loads at once (start-up, tools, tests); false with a reason on failure.
    // `beforeWake`, when given, sees the new scene's root objects after they are
    // built and before any of them wakes (runners use it to adjust settings that
    // Awake reads).
    using BeforeWake = std::function<void(const std::vector<GameObject*>& roots)>;
    static bool LoadSceneNow(std::string_view name, std::string* error = nullptr,
                             const BeforeWake& beforeWake = nullptr);
    static Scene GetActiveScene();
    static bool SceneExists(std::string_view name);

    // Called by the engine at the end of every frame.
    static void ProcessPending();
    // Forget queued loads and the active scene record (engine shutdown, tests).
    static void Reset();
};

}
