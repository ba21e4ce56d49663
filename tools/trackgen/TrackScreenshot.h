#pragma once

#include <string>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/Image.h"

namespace leanline::trackgen {

// A picture of a track scene taken with the game's own renderer by an
// orthographic camera straight above the road, north up, in the scene's own
// light (a low sun where it has none) without its fog, and in tiles where it
// has lamps: the track list's map and the check that a generated track draws.
class TrackScreenshot {
public:
    struct View {
        engine::Vector3 centre;   // the point under the middle of the picture
        float halfHeight = 0.0f;  // metres from the middle to the top edge
        int width = 0, height = 0;
        // Pixel (from the top left) that shows a map point.
        engine::Vector2 PixelOf(const engine::Vector3& p) const;
    };

    // Loads `sceneName` from the assets folder in a fresh engine with a hidden
    // window (the offscreen driver when there is no display), frames the road
    // ("Collider-Road") and draws one frame. False with the reason when the
    // scene cannot be loaded or no GL context can be made.
    static bool Take(const std::string& sceneName, int width, int height, engine::Image* image,
                     View* view, std::string* error);
};

}
