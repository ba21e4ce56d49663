/*
 * Walks the player through the tutorial one step at a time. Each frame that is not spent waiting,
 * Update samples the race, the player's bike and the camera key into a fresh record, lets
 * TutorialSteps judge it, and on success advances one step, refreshes the texts and starts a short
 * wait. The last step resumes a paused race, waits again and loads the menu. Waits count unscaled
 * time, so they also run out while the time scale is zero.
 */
#include "career/TutorialGuide.h"

#include "control/InputManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/data/SceneManager.h"
#include "platform/input/Input.h"
#include "race/RaceManager.h"
#include "vehicle/Motorbike_Controller.h"

namespace leanline {

using Step = TutorialSteps::Step;

void TutorialGuide::Start() {
    Show();
}

// A missing race, player or binding table leaves its inputs at their resting defaults, so the step
// that needs them stays open.
TutorialSteps::Inputs TutorialGuide::Read() const {
    TutorialSteps::Inputs in;
    if (RaceManager* race = RaceManager::instance.get()) {
        in.raceStarted = race->raceStarted;
        in.paused = race->_raceState == RaceState::Paused;
    }
    if (engine::GameObject* player = engine::GameObject::FindWithTag("Player"))
        if (auto* bike = player->GetComponent<Motorbike_Controller>()) {
            in.motorInput = bike->motorInput;
            in.steerInput = bike->steerInput;
            in.brakeInput = bike->brakeInput;
            in.usingNitro = bike->usingNitro;
        }
    if (InputManager* bindings = InputManager::instance.get())
        in.cameraSwitched = engine::Input::GetKeyDown(bindings->keyboardInput.switchCamera);
    return in;
}

void TutorialGuide::Show() {
    if (instructionText) instructionText->text = std::string(TutorialSteps::Text(step_));
    if (progressText) {
        // Start is 0, so the enum value is the lesson number: Throttle shows "1 / 6" and Pause "6
        // / 6".
        int lesson = static_cast<int>(step_);
        progressText->text =
            step_ == Step::Start || step_ == Step::Done
                ? std::string()
                : std::to_string(lesson) + " / " + std::to_string(TutorialSteps::kLessons);
    }
}

void TutorialGuide::Update() {
    float dt = engine::Time::unscaledDeltaTime();
    if (wait_ > 0) {
        wait_ -= dt;
        return;
    }
    // Done takes two passes: the first starts the leaving wait, the second, once it has run out,
    // loads the menu.
    if (step_ == Step::Done) {
        if (!leaving_) {
            leaving_ = true;
            wait_ = secondsBeforeLeaving;
            return;
        }
        // The race may still be paused from the last lesson.
        engine::Time::SetTimeScale(1.0f);
        engine::SceneManager::LoadScene(menuScene);
        // Stops further updates, so the scene load is requested once.
        SetEnabled(false);
        return;
    }
    if (!TutorialSteps::Completed(step_, Read())) return;
    step_ = TutorialSteps::Next(step_);
    if (step_ == Step::Done) {
        // Back to riding before leaving.
        if (RaceManager* race = RaceManager::instance.get();
            race && race->_raceState == RaceState::Paused)
            race->PauseRace();
    }
    Show();
    wait_ = pauseBetweenSteps;
}

}
