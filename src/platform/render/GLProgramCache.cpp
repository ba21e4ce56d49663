/*
 * Builds shader programs on demand and keeps them by variant bits. A lookup that misses puts a
 * version line and one define per set bit in front of the shared sources, compiles both stages,
 * links them, then reads the uniform locations. Failed builds are stored too, with program id 0,
 * so a set is built at most once. Building and destroying both issue GL calls, so the context must
 * be current for them.
 */
#include "platform/render/GLProgramCache.h"

#include <utility>

#include "platform/core/Debug.h"
#include "platform/render/ShaderSources.h"

namespace engine {

using namespace gl;

GLProgramCache::GLProgramCache(bool gles) : gles_(gles) {}

// Entries of failed builds hold id 0, which glDeleteProgram ignores.
GLProgramCache::~GLProgramCache() {
    for (auto& [key, p] : programs_)
        DeleteProgram(p.id);
}

// Returns 0 on failure, with the compile log in `error` if given. On success the caller owns the
// shader and must delete it.
GLuint GLProgramCache::Compile(GLenum type, const std::string& source, std::string* error) {
    GLuint s = CreateShader(type);
    const char* text = source.c_str();
    ShaderSource(s, 1, &text, nullptr);
    CompileShader(s);
    GLint ok = 0;
    GetShaderiv(s, COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        GetShaderInfoLog(s, sizeof(log), nullptr, log);
        if (error) *error = log;
        DeleteShader(s);
        return 0;
    }
    return s;
}

GLProgram* GLProgramCache::Get(unsigned bits, std::string* errorOut) {
    auto it = programs_.find(bits);
    // An entry with id 0 records an earlier failure: it gives null at once, without a new log
    // line, and `errorOut` stays untouched.
    if (it != programs_.end()) return it->second.id ? &it->second : nullptr;
    // GLSL wants #version ahead of everything but comments and blanks, so this text must stay in
    // front of the defines and the sources.
    std::string header =
        gles_ ? "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n"
              : "#version 330 core\n";
    const std::pair<unsigned, const char*> defines[] = {{kLit, "LIT"},
                                                        {kTextured, "TEXTURED"},
                                                        {kVertexColor, "VERTEX_COLOR"},
                                                        {kFog, "FOG"},
                                                        {kShadows, "SHADOWS"},
                                                        {kVertexLight, "VERTEX_LIGHT"},
                                                        {kReflection, "REFLECTION"},
                                                        {kFont, "FONT"},
                                                        {kTint, "TINT"},
                                                        {kProjector, "PROJECTOR"},
                                                        {kSkybox, "SKYBOX"},
                                                        {kError, "ERROR"},
                                                        {kDepthOnly, "DEPTH_ONLY"},
                                                        {kInstanced, "INSTANCED"},
                                                        {kUI, "UI"},
                                                        {kSkinned, "SKINNED"},
                                                        {kWet, "WET"},
                                                        {kLocalLights, "LOCAL_LIGHTS"}};
    // With bits = 9 (kLit | kFog) the header gains "#define LIT" and "#define FOG". A new variant
    // bit needs a row in this table, or its program comes out the same as without it.
    for (const auto& [bit, name] : defines)
        if (bits & bit) header += std::string("#define ") + name + "\n";
    std::string error;
    GLProgram p;
    GLuint vs = Compile(VERTEX_SHADER, header + shaders::kVertex, &error);
    // The wet surface's functions come before the fragment stage that calls them.
    const std::string fragment =
        header + ((bits & kWet) ? shaders::kWetSurface : "") + shaders::kFragment;
    // Skipped when the vertex stage failed, so `error` keeps the vertex log.
    GLuint fs = vs ? Compile(FRAGMENT_SHADER, fragment, &error) : 0;
    if (vs && fs) {
        p.id = CreateProgram();
        AttachShader(p.id, vs);
        AttachShader(p.id, fs);
        LinkProgram(p.id);
        GLint ok = 0;
        GetProgramiv(p.id, LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            GetProgramInfoLog(p.id, sizeof(log), nullptr, log);
            error = log;
            DeleteProgram(p.id);
            p.id = 0;
        }
    }
    // A shader attached to a linked program is only marked here; GL frees it together with the
    // program. After a failed build it goes right away.
    if (vs) DeleteShader(vs);
    if (fs) DeleteShader(fs);
    if (!p.id) {
        Debug::LogError("Shader program " + std::to_string(bits) + " does not build: " + error);
        if (errorOut) *errorOut = error;
        // Remembers the failure, so the next Get with these bits stops at the lookup.
        programs_[bits] = p;
        return nullptr;
    }
    // GL gives -1 for a uniform the linked program does not use, including one that is declared
    // but optimised out.
    auto u = [&](const char* n) { return GetUniformLocation(p.id, n); };
    p.model = u("uModel");
    p.viewProj = u("uViewProj");
    p.view = u("uView");
    p.normalMat = u("uNormalMat");
    p.mainST = u("uMainST");
    p.color = u("uColor");
    p.mainTex = u("uMainTex");
    p.toSun = u("uToSun");
    p.sunColor = u("uSunColor");
    p.ambient = u("uAmbient");
    p.shadowMat = u("uShadowMat");
    p.shadowMap = u("uShadowMap");
    p.shadowStrength = u("uShadowStrength");
    p.shadowBias = u("uShadowBias");
    p.shadowTexel = u("uShadowTexel");
    p.fogColor = u("uFogColor");
    p.fogParams = u("uFogParams");
    p.lightCount = u("uLightCount");
    p.lightPos = u("uLightPos");
    p.lightColor = u("uLightColor");
    p.lightDir = u("uLightDir");
    p.reflTex = u("uReflectionTex");
    p.reflStrength = u("uReflectionStrength");
    p.projector = u("uProjector");
    p.sky = u("uSkyColor");
    p.horizon = u("uHorizonColor");
    p.ground = u("uGroundColor");
    p.hasTex = u("uHasTex");
    p.screen = u("uScreen");
    p.isFont = u("uIsFont");
    p.bones = u("uBones");
    p.wetness = u("uWetness");
    p.puddleScale = u("uPuddleScale");
    // Uniform1i writes to the program in use, so this must come before the sampler units are set.
    // The new program stays current afterwards, which matters to a caller in the middle of drawing
    // with another one.
    UseProgram(p.id);
    // Fixed texture units: main 0, shadow map 1, reflection 2.
    if (p.mainTex >= 0) Uniform1i(p.mainTex, 0);
    if (p.shadowMap >= 0) Uniform1i(p.shadowMap, 1);
    if (p.reflTex >= 0) Uniform1i(p.reflTex, 2);
    programs_[bits] = p;
    // References to unordered_map elements survive rehashing and entries are never erased, so the
    // pointer holds as long as the cache does.
    return &programs_[bits];
}

}
