#pragma once

namespace engine {

// Low-level drawing switches shared by every camera.
struct GL {
    // Swaps which triangle side is culled: a mirrored camera (planar
    // reflection) sets it around its render, as the mirror flips the winding.
    static inline bool invertCulling = false;
};

}
