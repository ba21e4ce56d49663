/*
 * Runs the store's review flow for one registered manager and limits how often it is started.
 * RequestReview forwards to that manager, AskForReview checks and raises the stored count, and
 * ReviewRoutine first requests the flow and then launches it, waiting for each callback.
 */
#include "analytics/InAppReviewManager.h"

#include <memory>
#include <string>

#include "analytics/AnalyticsLogger.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/data/PlayerPrefs.h"
#include "platform/services/StoreReviewSdk.h"

namespace leanline {

InAppReviewManager::~InAppReviewManager() {
    if (instance_ == this) instance_ = nullptr;
}

void InAppReviewManager::Start() {
    // Returning early leaves a later copy unregistered and tied to its own scene.
    if (instance_) return;
    instance_ = this;
    if (engine::World* world = engine::World::current()) world->DontDestroyOnLoad(*gameObject());
}

void InAppReviewManager::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void InAppReviewManager::RequestReview() {
    if (instance_) instance_->AskForReview();
}

void InAppReviewManager::AskForReview() {
    int asked = engine::PlayerPrefs::GetInt(kAskedKey, 0);
    // With a cap of 2, stored counts of 0 and 1 start a request and become 1 and 2; at 2 the
    // request is refused.
    if (asked >= totalRequestCap) {
        engine::Debug::Log("Requests count exceeded...");
        return;
    }
    StartCoroutine(ReviewRoutine());
    engine::PlayerPrefs::SetInt(kAskedKey, asked + 1);
    // Saved at once, so the count does not depend on a later save.
    engine::PlayerPrefs::Save();
}

engine::Routine InAppReviewManager::ReviewRoutine() {
    engine::StoreReviewSdk* sdk = engine::StoreReviewSdk::Get();
    if (!sdk) co_return;
    // Shared with the SDK's callbacks, which may outlive this routine.
    struct Step {
        bool done = false;
        std::string error;
    };
    auto request = std::make_shared<Step>();
    sdk->RequestReviewFlow([request](const std::string& error) {
        // The error is stored before done is set, since done is what lets the routine go on and
        // read it.
        request->error = error;
        request->done = true;
    });
    // The waits are named rather than temporaries of the co_await: GCC 12
    // destroys a temporary's captures there twice, freeing the shared step
    // while the SDK's callback still holds it.
    engine::detail::WaitAwaiter requested = engine::WaitUntil([request] { return request->done; });
    co_await requested;
    // An error in the first step ends the routine, so the launch is not attempted.
    if (!request->error.empty()) co_return;

    auto launch = std::make_shared<Step>();
    sdk->LaunchReviewFlow([launch](const std::string& error) {
        launch->error = error;
        launch->done = true;
    });
    engine::detail::WaitAwaiter launched = engine::WaitUntil([launch] { return launch->done; });
    co_await launched;
    if (launch->error.empty()) AnalyticsLogger::LogEvent("inapp_review_flow_completed");
}

}
