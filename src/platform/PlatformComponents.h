#pragma once

namespace engine {

// Registers every engine module's components and asset loaders, once per
// process (later calls do nothing). Each program calls it at start, before it
// makes an Engine or loads a scene: the game, the tools, the test and
// benchmark programs.
void RegisterPlatformComponents();

}
