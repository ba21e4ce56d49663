#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/data/Assets.h"
#include "platform/data/Prefab.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace leanline {

// The career's level grid: the open levels numbered and clickable, the others
// locked; the coin balance; back. Choosing a level writes its race settings and
// the ridden bike to the race keys and loads its track (the levels are those of
// the gameplay controller in `levelsTemplate`, the part every track scene places).
class LevelSelection : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "LevelSelection";
    static constexpr int kAdSceneIndex = 2;

    // Loaded for a level whose entry names no track.
    std::string nextSceneName;
    std::string previousSceneName;
    // One button per level, in level order; each one's first child is its lock.
    std::vector<engine::Ref<engine::ui::Button>> levelButtons;
    bool useLocks = true;
    engine::Ref<engine::ui::Text> availableCoinsText;
    engine::Ref<engine::GameObject> loadingScreen;
    engine::Ref<engine::ui::Image> loadingBarFg;
    engine::Ref<engine::ui::Text> loadingPercentageText;  // optional
    // The template holding the gameplay controller with the career's levels.
    engine::AssetRef<engine::Prefab> levelsTemplate;

    static void Reflect(engine::FieldList<LevelSelection>& f) {
        f.Field("nextSceneName", &LevelSelection::nextSceneName);
        f.Field("previousSceneName", &LevelSelection::previousSceneName);
        f.Field("levelButtons", &LevelSelection::levelButtons);
        f.Field("useLocks", &LevelSelection::useLocks);
        f.Field("availableCoinsText", &LevelSelection::availableCoinsText);
        f.Field("loadingScreen", &LevelSelection::loadingScreen);
        f.Field("loadingBarFg", &LevelSelection::loadingBarFg);
        f.Field("loadingPercentageText", &LevelSelection::loadingPercentageText);
        f.Field("levelsTemplate", &LevelSelection::levelsTemplate);
    }

    void Start() override;

    void PlayLevel(int levelIndex);
    void BackBtnClick();

private:
    void SetUpLevelButtons();
    void Load(const std::string& scene);
};

}
