/*
 * Runs a gate at start-up: after a short wait, a coroutine reads the stored answer and either
 * moves on to the next scene or shows the dialog. Only acceptance is stored, so a player who has
 * not accepted is asked again next time.
 */
#include "career/Consent.h"

#include "career/LinkSettings.h"
#include "platform/data/PlayerPrefs.h"
#include "platform/data/SceneManager.h"
#include "race/PreferenceKeys.h"

namespace leanline {

void Consent::Start() {
    if (privacyLink.empty()) privacyLink = LinkSettings::Load().privacyPolicyUrl;
    StartCoroutine(StartRoutine());
}

engine::Routine Consent::StartRoutine() {
    co_await engine::WaitForSeconds(kStartDelaySeconds);
    const auto& key = PreferenceKeys::ConsentGiven;
    if (engine::PlayerPrefs::TryGetInt(key.name).value_or(key.absent) == 1) {
        GiveConsent(true);
        LoadNextScene();
    } else if (consentDialog) {
        consentDialog->SetActive(true);
    }
}

void Consent::GiveConsent(bool consentValue) {
    // A false leaves the store untouched, so it does not withdraw an earlier yes.
    if (!consentValue) return;
    engine::PlayerPrefs::SetInt(PreferenceKeys::ConsentGiven.name, 1);
    engine::PlayerPrefs::Save();
}

void Consent::LoadNextScene() {
    engine::SceneManager::LoadScene(nextSceneName);
}

void Consent::OpenPrivacyLink() {
    LinkSettings::OpenWebAddress(privacyLink);
}

}
