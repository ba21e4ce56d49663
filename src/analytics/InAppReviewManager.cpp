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
    if (asked >= totalRequestCap) {
        engine::Debug::Log("Requests count exceeded...");
        return;
    }
    StartCoroutine(ReviewRoutine());
    engine::PlayerPrefs::SetInt(kAskedKey, asked + 1);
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
        request->error = error;
        request->done = true;
    });
    // The awaited waits are named locals, and their conditions hold plain
    // pointers: the compiler this game is built with can destroy a temporary
    // in a co_await expression twice, which dropped a shared step one owner
    // too many and freed it while the SDK still wrote to it.
    auto requested = engine::WaitUntil([step = request.get()] { return step->done; });
    co_await requested;
    if (!request->error.empty()) co_return;

    auto launch = std::make_shared<Step>();
    sdk->LaunchReviewFlow([launch](const std::string& error) {
        launch->error = error;
        launch->done = true;
    });
    auto launched = engine::WaitUntil([step = launch.get()] { return step->done; });
    co_await launched;
    if (launch->error.empty()) AnalyticsLogger::LogEvent("inapp_review_flow_completed");
}

}
