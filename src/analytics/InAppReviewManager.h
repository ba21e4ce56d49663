#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Reflect.h"

namespace leanline {

// Asks the player to rate the game through the store's review flow, at most
// `totalRequestCap` times over the life of the installation, counted in the
// preference "IN_APP_REVIEW_ASKED". The count grows when a request starts,
// whether or not the store then shows its dialog. The first manager to start
// registers and survives scene changes; later copies stay inert.
class InAppReviewManager final : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "InAppReviewManager";
    static constexpr const char* kAskedKey = "IN_APP_REVIEW_ASKED";
    static InAppReviewManager* Instance() { return instance_; }

    int totalRequestCap = 2;

    static void Reflect(engine::FieldList<InAppReviewManager>& f) {
        f.Field("totalRequestCap", &InAppReviewManager::totalRequestCap).Range(0, 1000);
    }

    ~InAppReviewManager() override;
    void Start() override;
    void OnDestroy() override;

    void AskForReview();
    // The registered manager's AskForReview; nothing while none is registered.
    // The race asks through this at the end of every race.
    static void RequestReview();

private:
    engine::Routine ReviewRoutine();
    static inline InAppReviewManager* instance_ = nullptr;
};

}
