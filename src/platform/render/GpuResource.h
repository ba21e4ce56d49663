#pragma once

namespace engine {

// The drawing backend's copy of an asset (buffers, a texture, a framebuffer).
// Meshes and textures keep one in a slot the backend fills on first draw; it
// goes with the asset.
class GpuResource {
public:
    virtual ~GpuResource() = default;
};

}
