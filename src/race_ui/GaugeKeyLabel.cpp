#include "race_ui/GaugeKeyLabel.h"

#include <cctype>

#include "control/InputManager.h"
#include "control/PlayerControl.h"
#include "platform/core/World.h"
#include "vehicle/NitroManager.h"

namespace leanline {

void GaugeKeyLabel::Awake() {
    if (!label) label = GetComponent<engine::ui::Text>();
}

void GaugeKeyLabel::LateUpdate() {
    engine::ui::Text* text = label.get();
    if (!text) return;
    std::string now = Current();
    if (text->text != now) text->text = std::move(now);
}

std::string GaugeKeyLabel::Current() {
    std::string control;
    if (this->control == GaugeControl::NitroMeter) {
        if (NitroManager* meter = NitroManager::Instance.get()) control = KeyName(meter->key);
    } else if (InputManager* bindings = InputManager::instance.get()) {
        if (!player_)
            if (engine::World* world = engine::World::current())
                player_ = world->FindObjectOfType<PlayerControl>();
        const PlayerControl* player = player_.get();
        const bool pad = player && player->inputController == InputController::XboxController;
        control = pad ? bindings->xboxControllerInput.nitroButton
                      : KeyName(bindings->keyboardInput.nitroKey);
    }
    return control.empty() ? caption : caption + " [" + control + "]";
}

std::string GaugeKeyLabel::KeyName(engine::KeyCode key) {
    std::string_view name = engine::EnumName(key);
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // A word starts at a capital after a small letter ("LeftShift") or a digit run.
        if (i > 0 && std::isupper(static_cast<unsigned char>(c)) &&
            std::islower(static_cast<unsigned char>(name[i - 1])))
            out += ' ';
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

}
