#pragma once

namespace engine {

// Registers the object model's own components (Transform) for scene files.
void RegisterCoreComponents();

}
