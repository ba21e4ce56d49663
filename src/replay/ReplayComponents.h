#pragma once

namespace leanline {

// Registers the replay and ghost components under their scene-file names,
// with the replay panel's methods that authored UI events may call, and hands
// the race its maker of a time trial's ghost recorder.
void RegisterReplayComponents();

}
