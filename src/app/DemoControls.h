#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/input/KeyCode.h"
#include "platform/ui/Text.h"

namespace leanline {

// The demo scene's player: arrows, WASD or the left stick move the selected
// object over the ground, Tab or pad X selects the next one, Space or pad A
// plays the sound (as the "Play sound" button does), Escape or pad Start quits.
// The status text shows the last key or pad button pressed, what is selected
// and how many sounds were played. The demo's event system sends no
// navigation events, so keys and pad buttons are these controls' alone (pad A
// would otherwise also press a selected button); the button takes the pointer.
class DemoControls : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "DemoControls";

    std::vector<engine::Ref<engine::Transform>> targets;  // what the controls can move
    float moveSpeed = 3.0f;                               // m/s at full stick or key
    float areaHalfSize = 8.0f;  // m; targets stay within this square around the origin
    engine::Ref<engine::AudioSource> sound;
    engine::Ref<engine::ui::Text> statusText;

    static void Reflect(engine::FieldList<DemoControls>& f) {
        f.Field("targets", &DemoControls::targets);
        f.Field("moveSpeed", &DemoControls::moveSpeed).Range(0, 100).Unit("m/s");
        f.Field("areaHalfSize", &DemoControls::areaHalfSize).Range(0, 1000).Unit("m");
        f.Field("sound", &DemoControls::sound);
        f.Field("statusText", &DemoControls::statusText);
    }

    void Start() override;
    void Update() override;

    // Plays the sound from the start; the "Play sound" button calls this.
    void PlaySound();
    // Selects the next live target, wrapping round.
    void SelectNext();

    // The object the controls move now, or null when no target is left.
    engine::Transform* selected() const;
    const std::string& lastInput() const { return lastInput_; }
    int soundsPlayed() const { return soundsPlayed_; }

    // How the status text names a key or pad button ("Space", "pad 1 A").
    static std::string InputName(engine::KeyCode key);

private:
    void NoteInput();
    void MoveSelected();
    void ShowStatus();

    int selected_ = 0;
    std::string lastInput_ = "none yet";
    int soundsPlayed_ = 0;
    bool stickPushed_ = false;
};

}
