#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"

namespace leanline {

// The first screen: asks once for the player's consent and remembers it; once
// given, it passes straight on to the splash screen.
class Consent : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Consent";
    // Empty: the privacy policy address of assets/config/links.json.
    std::string privacyLink;
    std::string nextSceneName = "SplashScreen";
    // The dialog with the accept and privacy buttons, hidden until needed.
    engine::Ref<engine::GameObject> consentDialog;

    static void Reflect(engine::FieldList<Consent>& f) {
        f.Field("privacyLink", &Consent::privacyLink);
        f.Field("nextSceneName", &Consent::nextSceneName);
        f.Field("consentDialog", &Consent::consentDialog);
    }

    void Start() override;

    void GiveConsent(bool consentValue);
    void LoadNextScene();
    void OpenPrivacyLink();

    static constexpr float kStartDelaySeconds = 0.1f;

private:
    engine::Routine StartRoutine();
};

}
