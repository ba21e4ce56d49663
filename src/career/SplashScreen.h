#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Reflect.h"

namespace leanline {

// The splash screen: sets the run-time settings, waits and loads the main menu
// in the background.
class SplashScreen : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "SplashScreen";
    std::string nextSceneName = "MainMenu";
    float startingDelay = 2.0f;  // seconds of game time

    static void Reflect(engine::FieldList<SplashScreen>& f) {
        f.Field("nextSceneName", &SplashScreen::nextSceneName);
        f.Field("startingDelay", &SplashScreen::startingDelay).Range(0, 60);
    }

    void Start() override;

private:
    engine::Routine StartRoutine();
};

}
