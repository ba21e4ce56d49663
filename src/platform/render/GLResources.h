#pragma once

// GL copies of meshes, textures and render targets. Internal to src/platform/render.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/render/GLFunctions.h"
#include "platform/render/GpuResource.h"

namespace engine {

class Mesh;
class RenderTexture;
class Texture;
struct Image;

// A mesh's vertex array and buffers. Every GL copy holds its device's token:
// once the device is gone the copy frees nothing (assets outliving the window),
// and a copy made for another device is not used.
struct GLMesh : GpuResource {
    gl::GLuint vao = 0, vbo = 0, ibo = 0;
    std::uint64_t version = 0;
    size_t vboBytes = 0, iboBytes = 0;
    std::vector<std::pair<size_t, size_t>> submeshes;  // first index, count
    bool valid = false;
    std::weak_ptr<bool> alive;
    ~GLMesh() override;
};

// A material texture or a UI image.
struct GLTexture : GpuResource {
    gl::GLuint id = 0;
    std::uint64_t version = 0;
    int width = 0, height = 0;
    std::weak_ptr<bool> alive;
    ~GLTexture() override;
};

// A render texture: framebuffer, colour texture and, when asked for, a depth buffer.
struct GLTarget : GpuResource {
    gl::GLuint fbo = 0, color = 0, depth = 0;
    int generation = -1;
    bool drawn = false;
    std::weak_ptr<bool> alive;
    ~GLTarget() override;
};

// Puts assets into GL before they are drawn: meshes (again when changed, in
// place when they fit), material textures, render targets, and the UI's images
// (kept by image; an image not drawn for a while loses its copy).
class GLResources {
public:
    GLResources();
    ~GLResources();
    GLResources(const GLResources&) = delete;
    GLResources& operator=(const GLResources&) = delete;

    // Once per frame: counts frames for the UI image cache and trims it.
    void BeginFrame();

    // Uploads a changed mesh; null when it cannot be drawn.
    GLMesh* Upload(const Mesh& mesh);
    // The framebuffer of a render texture, made (again) when its size or depth changed.
    GLTarget* Target(const RenderTexture& rt);
    // Binds a material texture on `unit` (white when none), uploading it when changed.
    void BindTexture2D(const Texture* texture, int unit);
    // The GL copy of a UI image, uploaded when changed; marks it used this frame.
    GLTexture* ImageTexture(const Image& image);

private:
    static void SetSampler(const Texture& t, bool mipmaps);
    // Material textures put the image's last row at v = 0 (the 3D convention,
    // `flip`); UI textures keep the first row at v = 0, matching y-down pixels.
    static void UploadImage(GLTexture& gt, const Image& image, bool mipmaps, bool flip);
    void EvictImages();

    // Declared first, so it outlives every copy this class frees.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::unordered_map<std::uint64_t, std::unique_ptr<GLTexture>> imageCache_;  // by Image uid
    std::unordered_map<std::uint64_t, int> imageLastUse_;
    int frame_ = 0;
    bool reportedMesh_ = false;
};

}
