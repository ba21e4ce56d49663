#pragma once

namespace leanline {

// Registers the race's components under their scene-file names.
void RegisterRaceComponents();

}
