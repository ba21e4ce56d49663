#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/data/Assets.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace TarnwickStudio {

// One promoted app of the maker.
struct CrossPromotionAd {
    std::string appName;
    engine::AssetRef<engine::ui::Sprite> icon;
    std::string url;  // the app's store page

    static void Reflect(engine::FieldList<CrossPromotionAd>& f) {
        f.Field("appName", &CrossPromotionAd::appName);
        f.Field("icon", &CrossPromotionAd::icon);
        f.Field("url", &CrossPromotionAd::url);
    }
};

// A small panel that advertises the maker's other apps: name, icon and a
// button to the app's store page, one app at a time, fixed or at random,
// switching every few seconds. Only http and https pages are opened.
class CrossPrromotionAdHandler final : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "CrossPrromotionAdHandler";
    std::vector<CrossPromotionAd> ads;
    int adIndexToShow = 0;
    bool randomShow = true;
    bool shuffleAds = true;
    float shuffleIntervalInSec = 3;  // seconds of game time
    engine::Ref<engine::ui::Text> appNameText;
    engine::Ref<engine::ui::Image> iconHolder;
    engine::Ref<engine::ui::Button> urlOpenerBtn;

    static void Reflect(engine::FieldList<CrossPrromotionAdHandler>& f) {
        f.Field("ads", &CrossPrromotionAdHandler::ads);
        f.Field("adIndexToShow", &CrossPrromotionAdHandler::adIndexToShow);
        f.Field("randomShow", &CrossPrromotionAdHandler::randomShow);
        f.Field("shuffleAds", &CrossPrromotionAdHandler::shuffleAds);
        f.Field("shuffleIntervalInSec", &CrossPrromotionAdHandler::shuffleIntervalInSec)
            .Range(0.1f, 3600.0f)
            .Unit("s");
        f.Field("appNameText", &CrossPrromotionAdHandler::appNameText);
        f.Field("iconHolder", &CrossPrromotionAdHandler::iconHolder);
        f.Field("urlOpenerBtn", &CrossPrromotionAdHandler::urlOpenerBtn);
    }

    void Start() override;
    void Display();
    // Opens a promoted page: http and https only, else refused and logged.
    static bool OpenPage(const std::string& url);

    // Displays so far (for tests and diagnostics).
    int displayCount() const { return displays_; }

private:
    engine::Routine ShuffleRoutine();
    int displays_ = 0;
};

}
