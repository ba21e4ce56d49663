#pragma once

#include <string>
#include <string_view>

#include "platform/math/Color.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}

namespace leanline {

// Small operations the career screens share.
class Helper {
public:
    // The first object named exactly `name` among `parent` and all its
    // descendants, active or not, depth first in child order; null if none.
    static engine::GameObject* FindChild(engine::GameObject* parent, std::string_view name);

    // Shows `msg` in `messageUi` in `textClr`: it fades in over 0.3 s, stays
    // `stayDuration` seconds, fades out over 0.3 s and its object is deactivated.
    // Runs on unscaled time, so it also plays while the game is paused.
    static void ShowMessage(engine::ui::Text& messageUi, const std::string& msg,
                            const engine::Color& textClr, float stayDuration);

    // Gives keyboard and game pad the first active, interactable button among
    // `screen` and its descendants (depth first), when there is an event system.
    static void SelectFirstButton(engine::GameObject* screen);

    static constexpr float kMessageFadeSeconds = 0.3f;
};

}
