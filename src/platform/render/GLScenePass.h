#pragma once

// One camera's pass on the GL device. Internal to src/platform/render.

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/GLFunctions.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/Shader.h"

namespace engine {

class GLProgramCache;
class GLResources;
class Mesh;
struct GLMesh;
struct GLProgram;

// Draws one camera's pass: the sun's shadow map, then into the pass's target
// the clear, the sky, the opaque items, the projectors and the transparent
// items, each item with the program of its material's features.
class GLScenePass {
public:
    GLScenePass(GLProgramCache& programs, GLResources& resources, FrameStats& stats);
    ~GLScenePass();
    GLScenePass(const GLScenePass&) = delete;
    GLScenePass& operator=(const GLScenePass&) = delete;

    void Draw(const RenderPassDesc& pass);
    // Where passes without a target draw: the window (0) or the device's
    // multisampled screen.
    void SetScreenFramebuffer(gl::GLuint fbo) { screenFbo_ = fbo; }

private:
    static void SetDefaultAttributes();
    void EnsureShadowMap(int size);
    void DrawSubmesh(GLMesh& gm, int submesh, int firstIndex = 0, int indexCount = -1);
    // An item's mesh part once per instance matrix, in one draw.
    void DrawInstanced(GLMesh& gm, const DrawItem& item);
    // The skinned item's bone matrices, when the program skins.
    static void SetBones(const GLProgram& p, const DrawItem& item);
    void RenderShadowMap(const RenderPassDesc& pass);
    static unsigned VariantFor(const ShaderFeatures& f, const DrawItem& item,
                               const RenderPassDesc& pass);
    static void ApplyState(const ShaderFeatures& f, bool mirrored, bool invert);
    void SetPassUniforms(GLProgram& p, const RenderPassDesc& pass, const Matrix4x4& viewProj);
    // The pass's local lights marked in `which`, in their order, as the
    // program's light list.
    static void SetLocalLights(const GLProgram& p, const PassLighting& l, std::uint8_t which);
    void DrawItems(const std::vector<DrawItem>& items, const RenderPassDesc& pass,
                   const Matrix4x4& viewProj);
    void DrawProjectors(const RenderPassDesc& pass, const Matrix4x4& viewProj);
    void DrawSkybox(const RenderPassDesc& pass);

    GLProgramCache& programs_;
    GLResources& resources_;
    FrameStats& stats_;
    std::shared_ptr<Mesh> skyCube_;
    gl::GLuint screenFbo_ = 0;
    gl::GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    // Instance matrices uploaded per list, again when its version changes.
    struct InstanceBuffer {
        gl::GLuint vbo = 0;
        std::uint64_t version = 0;
        size_t bytes = 0;
        int lastFrame = 0;
    };
    std::unordered_map<const void*, InstanceBuffer> instanceBuffers_;
    int frame_ = 0;
};

}
