#pragma once

namespace leanline {

// Registers the race interface's components under their scene-file names,
// with the methods that authored UI events may call.
void RegisterRaceUIComponents();

}
