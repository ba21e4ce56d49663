#pragma once

#include <string>

#include "career/TutorialSteps.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Text.h"

namespace leanline {

// The tutorial ride's guide: shows one lesson at a time and waits until the
// player has done it, then the next; after the last one it resumes the race if
// paused and goes back to the menu.
class TutorialGuide : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "TutorialGuide";

    engine::Ref<engine::ui::Text> instructionText;
    engine::Ref<engine::ui::Text> progressText;  // "2 / 6"
    float pauseBetweenSteps = 0.8f;              // s, unscaled
    float secondsBeforeLeaving = 3.0f;           // s, unscaled
    std::string menuScene = "Menu";

    static void Reflect(engine::FieldList<TutorialGuide>& f) {
        f.Field("instructionText", &TutorialGuide::instructionText);
        f.Field("progressText", &TutorialGuide::progressText);
        f.Field("pauseBetweenSteps", &TutorialGuide::pauseBetweenSteps).Unit("s");
        f.Field("secondsBeforeLeaving", &TutorialGuide::secondsBeforeLeaving).Unit("s");
        f.Field("menuScene", &TutorialGuide::menuScene);
    }

    void Start() override;
    void Update() override;

    TutorialSteps::Step step() const { return step_; }

private:
    TutorialSteps::Inputs Read() const;
    void Show();

    TutorialSteps::Step step_ = TutorialSteps::Step::Start;
    float wait_ = 0;  // unscaled seconds before the current step counts
    bool leaving_ = false;
};

}
