#pragma once

namespace engine::ui {

// Registers the UI components under their scene-file names and the font and
// picture loaders. Called from the engine's component registration.
void RegisterUIComponents();

}
