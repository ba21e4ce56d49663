#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Reflect.h"

namespace leanline {

// The buttons of the small menu scene that waits between races: load a scene
// by name (the race again) or leave the game.
class MenuSceneActions : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "MenuSceneActions";

    static void Reflect(engine::FieldList<MenuSceneActions>&) {}

    // Loads `scene` at the end of the frame; an unknown name is logged and the
    // menu stays.
    void LoadScene(const std::string& scene);
    void Quit();
};

}
