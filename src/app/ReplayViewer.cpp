/*
 * Opens a recorded race for watching. Open checks the file against GameCatalog, loads the recorded
 * track with its race manager switched off, has the ReplayManager spawn the recorded racers, and
 * leaves a one-shot ReplayOpener behind to start playback. A failure at any of these steps returns
 * false before the opener is created.
 */
#include "app/ReplayViewer.h"

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/data/Prefab.h"
#include "platform/data/SceneManager.h"
#include "race/RaceManager.h"
#include "replay/ReplayManager.h"

namespace leanline {

namespace {

// Opens the replay once the scene's cameras and interface have started.
class ReplayOpener : public engine::Behaviour {
public:
    void Start() override {
        if (ReplayManager* replay = ReplayManager::instance.get()) replay->ViewReplay();
        // The opener has one job, so it removes its own object even when no replay manager was
        // found.
        engine::Object::Destroy(gameObject());
    }
};

}

ReplayFile::Catalog ReplayViewer::GameCatalog() {
    ReplayFile::Catalog c;
    // An empty name is refused before the scene lookup.
    c.trackExists = [](const std::string& name) {
        return !name.empty() && engine::SceneManager::SceneExists(name);
    };
    c.vehicleExists = [](const std::string& name) {
        return !name.empty() && engine::Assets::Load<engine::Prefab>(name) != nullptr;
    };
    c.physicsStep = engine::Time::fixedDeltaTime();
    return c;
}

bool ReplayViewer::Open(const std::filesystem::path& file, std::string* error) {
    std::optional<ReplayRecording> recording = ReplayFile::Load(file, GameCatalog(), error);
    if (!recording) return false;
    auto fail = [&](const std::string& why) {
        if (error) *error = "replay " + file.string() + ": " + why;
        return false;
    };
    std::string why;
    const bool loaded = engine::SceneManager::LoadSceneNow(
        recording->trackScene, &why, [](const std::vector<engine::GameObject*>& roots) {
            for (engine::GameObject* root : roots)
                for (RaceManager* race : root->GetComponentsInChildren<RaceManager>(true)) {
                    // The race itself never starts: it is over, and shown again.
                    race->SetEnabled(false);
                    race->raceStarted = true;
                    race->raceCompleted = true;
                    // Other components read this state: CameraManager::Update, for one, keeps the
                    // minimap camera off unless it is Racing.
                    race->_raceState = RaceState::Replay;
                }
        });
    // Only the first line of the loader's text is kept, so the reason stays on one line.
    if (!loaded)
        return fail("cannot load track \"" + recording->trackScene +
                    "\": " + why.substr(0, why.find('\n')));
    ReplayManager* replay = ReplayManager::instance.get();
    if (!replay) return fail("track \"" + recording->trackScene + "\" has no replay manager");
    if (!replay->SpawnRecording(*recording, &why)) return fail(why);
    engine::GameObject::Create("Replay Opener")->AddComponent<ReplayOpener>();
    return true;
}

}
