#pragma once

// Shader programs of the GL device. Internal to src/platform/render.

#include <string>
#include <unordered_map>

#include "platform/render/GLFunctions.h"

namespace engine {

namespace gl {

// Vertex attribute slots shared by every program (the shaders' layout locations).
// kInstance takes four locations (5 to 8): one object-to-world matrix per instance.
enum Attribute : GLuint {
    kPosition = 0,
    kNormal = 1,
    kTangent = 2,
    kColor = 3,
    kUV = 4,
    kInstance = 5,
    kBoneIndex = 9,
    kBoneWeight = 10
};

// Program switches beyond the shader's own features; each set of them is one
// program, built from the same sources with one #define per bit.
enum VariantBits : unsigned {
    kLit = 1u << 0,
    kTextured = 1u << 1,
    kVertexColor = 1u << 2,
    kFog = 1u << 3,
    kShadows = 1u << 4,
    kVertexLight = 1u << 5,
    kReflection = 1u << 6,
    kFont = 1u << 7,
    kTint = 1u << 8,
    kProjector = 1u << 9,
    kSkybox = 1u << 10,
    kError = 1u << 11,
    kDepthOnly = 1u << 12,
    kUI = 1u << 13,
    kInstanced = 1u << 14,
    kSkinned = 1u << 15,
    kWet = 1u << 16,
    kLocalLights = 1u << 17,
};

}

// A linked program and its uniform locations (-1 where the variant has none).
struct GLProgram {
    gl::GLuint id = 0;
    gl::GLint model = -1, viewProj = -1, view = -1, normalMat = -1, mainST = -1, color = -1,
              mainTex = -1, toSun = -1, sunColor = -1, ambient = -1, shadowMat = -1, shadowMap = -1,
              shadowStrength = -1, shadowBias = -1, shadowTexel = -1, fogColor = -1, fogParams = -1,
              reflTex = -1, reflStrength = -1, projector = -1, sky = -1, horizon = -1, ground = -1,
              hasTex = -1, screen = -1, isFont = -1, lightCount = -1, lightPos = -1,
              lightColor = -1, lightDir = -1, bones = -1, wetness = -1, puddleScale = -1;
};

// Compiles, links and keeps one program per variant set, built on first use
// from the embedded shader sources. GLES and desktop GL differ only in the
// first lines (version and precision).
class GLProgramCache {
public:
    explicit GLProgramCache(bool gles);
    ~GLProgramCache();
    GLProgramCache(const GLProgramCache&) = delete;
    GLProgramCache& operator=(const GLProgramCache&) = delete;

    // The program of a variant set; null when it does not build (logged once,
    // with the reason in `errorOut`; a failed set is not tried again).
    GLProgram* Get(unsigned bits, std::string* errorOut = nullptr);

private:
    static gl::GLuint Compile(gl::GLenum type, const std::string& source, std::string* error);

    bool gles_;
    std::unordered_map<unsigned, GLProgram> programs_;
};

}
