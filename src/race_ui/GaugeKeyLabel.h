#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/input/KeyCode.h"
#include "platform/ui/Text.h"

namespace leanline {

class PlayerControl;

// Which control a heads-up gauge answers to.
enum class GaugeControl {
    BikeNitro = 0,   // the bike's own tank: the player's nitro key or pad button
    NitroMeter = 1,  // the scene's nitro meter: its switch key
};
LEANLINE_REFLECT_ENUM(GaugeControl, {"BikeNitro", 0}, {"NitroMeter", 1})

// Names a gauge with the key or button that drives it, as bound now: "NOS
// [LEFT SHIFT]" on the keyboard, "NOS [A]" once the player rides with a pad.
// The label defaults to the text on the same object.
class GaugeKeyLabel : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "GaugeKeyLabel";

    engine::Ref<engine::ui::Text> label;
    std::string caption = "NOS";
    GaugeControl control = GaugeControl::BikeNitro;

    static void Reflect(engine::FieldList<GaugeKeyLabel>& f) {
        f.Field("label", &GaugeKeyLabel::label);
        f.Field("caption", &GaugeKeyLabel::caption);
        f.Field("control", &GaugeKeyLabel::control);
    }

    void Awake() override;
    void LateUpdate() override;

    // The label as it reads now.
    std::string Current();

private:
    // Looked up once: searching the scene every frame would cost a headless race.
    engine::Ref<PlayerControl> player_;
};

}
