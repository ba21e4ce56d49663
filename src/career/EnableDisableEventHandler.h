#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Reflect.h"
#include "platform/ui/UIEvent.h"

namespace leanline {

// Raises scene-authored calls each time its object becomes enabled or disabled
// (a panel that pauses the game while it is shown).
class EnableDisableEventHandler : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "EnableDisableEventHandler";
    engine::ui::UIEvent<> onEnableEvent;
    engine::ui::UIEvent<> onDisableEvent;

    static void Reflect(engine::FieldList<EnableDisableEventHandler>& f) {
        f.Field("onEnableEvent", &EnableDisableEventHandler::onEnableEvent);
        f.Field("onDisableEvent", &EnableDisableEventHandler::onDisableEvent);
    }

    void OnEnable() override { onEnableEvent.Invoke(); }
    void OnDisable() override { onDisableEvent.Invoke(); }
    // Sets the global time scale; meant to be bound to the events above.
    void SetTimeScale(float timescale);
};

}
