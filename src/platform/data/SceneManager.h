#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

namespace detail {
struct AsyncLoad;
bool AdvanceAsyncLoad(AsyncLoad& load);
}

struct Scene {
    int id = 0;
    std::string name;
    bool isValid() const { return id != 0; }
};

// Progress of a scene loaded in the background: its file is read and parsed off
// the main thread (progress 0 to 0.1), its objects are built over the following
// frames (up to 0.9), and the new scene replaces the old at the end of the frame
// after that. While `allowSceneActivation` is off, progress stops at 0.9, as
// players know it from loading bars. A scene that cannot be loaded ends with
// `failed()` and the current scene stays.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return isDone_; }
    bool allowSceneActivation = true;
    bool failed() const { return failed_; }

private:
    friend class SceneManager;
    friend bool detail::AdvanceAsyncLoad(detail::AsyncLoad& load);
    std::string sceneName_;
    float progress_ = 0.0f;
    bool isDone_ = false;
    bool failed_ = false;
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

    // Milliseconds per frame spent building a scene loaded in the background; at
    // least one root object is built per frame whatever the budget.
    static constexpr double kDefaultBuildBudgetMs = 8.0;
    static void SetAsyncBuildBudget(double milliseconds);

    // Called by the engine at the end of every frame.
    static void ProcessPending();
    // Forget queued loads and the active scene record (engine shutdown, tests).
    static void Reset();
};

}
