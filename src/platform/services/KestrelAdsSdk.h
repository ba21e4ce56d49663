#pragma once

#include <functional>
#include <string>

#include "platform/core/EngineModule.h"

namespace engine {

// The engine maker's ads SDK, as the game sees it: placements by name, loaded
// and shown one at a time, with listeners for initialisation, loading and
// showing. Listeners are always called on the main thread, between frames.
enum class KestrelShowError {
    NotInitialized,
    NotReady,
    VideoPlayerError,
    NoConnection,
    AlreadyShowing,
    InternalError
};
enum class KestrelShowCompletionState { Completed, Skipped, Unknown };

struct KestrelInitializationListener {
    std::function<void()> complete;
    std::function<void(const std::string& message)> failed;
};

struct KestrelLoadListener {
    std::function<void(const std::string& placementId)> loaded;
    std::function<void(const std::string& placementId, const std::string& message)> failed;
};

struct KestrelShowListener {
    std::function<void(const std::string& placementId, KestrelShowError error,
                       const std::string& message)>
        failure;
    std::function<void(const std::string& placementId)> start;
    std::function<void(const std::string& placementId)> click;
    std::function<void(const std::string& placementId, KestrelShowCompletionState state)> complete;
};

class KestrelAdsSdk : public EngineModule {
public:
    // The SDK of the running engine: a test's double added as a module, else
    // the desktop one, made on first use. Null without an engine.
    static KestrelAdsSdk* Get();
    // "NOT_READY" and so on, as the SDK names its errors.
    static const char* ErrorName(KestrelShowError error);

    virtual void Initialize(const std::string& gameId, bool testMode, bool perPlacementLoad,
                            KestrelInitializationListener listener) = 0;
    virtual bool isInitialized() const = 0;
    virtual void Load(const std::string& placementId, KestrelLoadListener listener = {}) = 0;
    virtual bool IsReady(const std::string& placementId) const = 0;
    virtual void Show(const std::string& placementId, KestrelShowListener listener) = 0;
};

}
