#pragma once

namespace engine {

// The animation module's components for scene files (`Animator`) and the
// loaders of its assets (poses, animator controllers).
void RegisterAnimationComponents();

}
