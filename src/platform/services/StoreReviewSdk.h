#pragma once

#include <functional>
#include <string>

#include "platform/core/EngineModule.h"

namespace engine {

// The app store's in-app review flow, as the game sees it: a request that
// yields the review information, then the flow launched with it. Each step
// reports once, on the main thread, with an empty error when it succeeded. The
// store alone decides whether its dialog is shown; the game learns nothing
// about the rating.
class StoreReviewSdk : public EngineModule {
public:
    using Done = std::function<void(const std::string& error)>;

    // The service of the running engine: a test's double added as a module,
    // else the desktop one, made on first use. Null without an engine.
    static StoreReviewSdk* Get();

    virtual void RequestReviewFlow(Done done) = 0;
    virtual void LaunchReviewFlow(Done done) = 0;
};

}
