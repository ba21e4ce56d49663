#pragma once

#include <string>

#include "support/TestWorld.h"

namespace engine {
class Graphics;
}

namespace engine::test {

// Real GL drawing for screenshot tests: a hidden window of `width` x `height`
// pixels (SDL's offscreen driver when there is no display), added to the world's
// engine with the last frame kept for reading and the UI drawn over the cameras,
// as the game's window draws it. Null when no GL context can be made here; `error`
// says why.
Graphics* AddOffscreenDrawing(TestWorld& world, int width, int height, std::string* error);

}
