#pragma once

namespace leanline {

// Registers every game component with the engine, by the name scene files use.
void RegisterGameComponents();

}
