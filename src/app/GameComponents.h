#pragma once

namespace leanline {

// Registers every game component under its scene-file name. Safe to call more
// than once; only the first call registers.
void RegisterGameComponents();

}
