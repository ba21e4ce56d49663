/*
 * Rewrites a gauge's label in LateUpdate from the key or button bound at that moment, touching the
 * text only when the wording changes. Current builds the wording from the nitro meter or from the
 * input bindings, depending on the gauge.
 */
#include "race_ui/GaugeKeyLabel.h"

#include "control/InputManager.h"
#include "control/PlayerControl.h"
#include "platform/core/Application.h"
#include "platform/core/World.h"
#include "vehicle/NitroManager.h"

namespace leanline {

void GaugeKeyLabel::Awake() {
    if (!label) label = GetComponent<engine::ui::Text>();
}

void GaugeKeyLabel::LateUpdate() {
    if (engine::Application::isHeadless()) return;  // only drawn
    engine::ui::Text* text = label.get();
    if (!text) return;
    std::string now = Current();
    if (text->text != now) text->text = std::move(now);
}

std::string GaugeKeyLabel::Current() {
    std::string control;
    // The local string hides the member of the same name, hence `this->`.
    if (this->control == GaugeControl::NitroMeter) {
        if (NitroManager* meter = NitroManager::Instance.get())
            control = engine::KeyDisplayName(meter->key);
    } else if (InputManager* bindings = InputManager::instance.get()) {
        // Repeated until a player turns up; until then the keyboard key is shown.
        if (!player_)
            if (engine::World* world = engine::World::current())
                player_ = world->FindObjectOfType<PlayerControl>();
        const PlayerControl* player = player_.get();
        const bool pad = player && player->inputController == InputController::XboxController;
        control = pad ? bindings->xboxControllerInput.nitroButton
                      : engine::KeyDisplayName(bindings->keyboardInput.nitroKey);
    }
    // Without a known control the caption stands alone, with no empty brackets.
    return control.empty() ? caption : caption + " [" + control + "]";
}

}
