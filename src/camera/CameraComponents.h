#pragma once

namespace leanline {

// Registers the cameras' components under their scene-file names.
void RegisterCameraComponents();

}
