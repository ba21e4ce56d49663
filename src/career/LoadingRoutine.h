#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace leanline {

// The loading panel every career screen shows while it changes scene.
struct LoadingScreen {
    engine::Ref<engine::GameObject> loadingScreen;
    engine::Ref<engine::ui::Image> loadingBarFg;
    engine::Ref<engine::ui::Text> loadingPercentageText;  // optional
};

// Shows the panel, loads `scene` in the background and, each frame until it is
// done, sets the bar's fill to the progress (0 to 1) and the text to the whole
// percent followed by "%". A scene that cannot be loaded hides the panel again
// (the reason is logged by the loader) and the screen stays usable.
engine::Routine LoadSceneWithProgress(std::string scene, LoadingScreen screen);

}
