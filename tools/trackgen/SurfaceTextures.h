#pragma once

#include <string>

#include "platform/render/Image.h"

namespace leanline::trackgen {

// The grey detail textures of the generated scenery. The meshes carry the paint
// in their vertex colours (asphalt grey, grass green, gravel, red and white
// barrier blocks); these add the grain on top, so each reads as its own
// surface from the rider's seat. Grey values near white keep the paint's hue.
// Every texture tiles seamlessly and is the same, byte for byte, on every run.
class SurfaceTextures {
public:
    // Fine speckle of stones in the tarmac, with faint darker patches. 128 × 128.
    static engine::Image Asphalt();
    // Blades of grass running in one direction, over coarse patches. 128 × 128.
    static engine::Image Grass();
    // Barrier panels: u runs up the face, v along the road (one tile per 10 m).
    // A dark joint every 2 m and a groove below the top edge. 64 × 64.
    static engine::Image BarrierPanel();

    // Texture asset names, as the materials refer to them.
    static constexpr const char* kAsphaltName = "Asphalt";
    static constexpr const char* kGrassName = "GrassDetail";
    static constexpr const char* kBarrierName = "BarrierPanel";
};

}
