#include "platform/render/GLDevice.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "platform/core/Debug.h"
#include "platform/render/GL.h"
#include "platform/render/GLFunctions.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"
#include "platform/render/UIDrawList.h"
#include "platform/render/Window.h"

namespace engine {

using namespace gl;

namespace {

// Vertex attribute slots shared by every program.
enum Attribute : GLuint { kPosition = 0, kNormal = 1, kTangent = 2, kColor = 3, kUV = 4 };

// Set while a device lives, so resources freed after it (assets outliving the
// window) skip the GL calls.
std::shared_ptr<bool> g_alive;

struct GLMesh : GpuResource {
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::uint64_t version = 0;
    size_t vboBytes = 0, iboBytes = 0;
    std::vector<std::pair<size_t, size_t>> submeshes;  // first index, count
    bool valid = false;
    std::weak_ptr<bool> alive = g_alive;
    ~GLMesh() override {
        if (alive.expired()) return;
        DeleteVertexArrays(1, &vao);
        DeleteBuffers(1, &vbo);
        DeleteBuffers(1, &ibo);
    }
};

struct GLTexture : GpuResource {
    GLuint id = 0;
    std::uint64_t version = 0;
    int width = 0, height = 0;
    std::weak_ptr<bool> alive = g_alive;
    ~GLTexture() override {
        if (!alive.expired()) DeleteTextures(1, &id);
    }
};

struct GLTarget : GpuResource {
    GLuint fbo = 0, color = 0, depth = 0;
    int generation = -1;
    bool drawn = false;
    std::weak_ptr<bool> alive = g_alive;
    ~GLTarget() override {
        if (alive.expired()) return;
        DeleteFramebuffers(1, &fbo);
        DeleteTextures(1, &color);
        DeleteRenderbuffers(1, &depth);
    }
};

// Program switches beyond the shader's own features.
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
};

struct Program {
    GLuint id = 0;
    GLint model = -1, viewProj = -1, view = -1, normalMat = -1, mainST = -1, color = -1,
          mainTex = -1, toSun = -1, sunColor = -1, ambient = -1, shadowMat = -1, shadowMap = -1,
          shadowStrength = -1, shadowBias = -1, shadowTexel = -1, fogColor = -1, fogParams = -1,
          reflTex = -1, reflStrength = -1, projector = -1, sky = -1, horizon = -1, ground = -1,
          hasTex = -1, screen = -1, isFont = -1;
};

const char* kVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aTangent;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec2 aUV;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uView;
uniform mat4 uNormalMat;
uniform mat4 uShadowMat;
uniform mat4 uProjector;
uniform vec4 uMainST;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform float uShadowBias;
uniform vec2 uScreen;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUV;
out vec4 vShadow;
out vec4 vProj;
out vec4 vClip;
out float vEyeDist;
out vec3 vLight;
void main() {
#ifdef UI
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
#else
    vec4 world = uModel * vec4(aPosition, 1.0);
#ifdef SKYBOX
    world = vec4(aPosition, 1.0);
    vec4 clip = uViewProj * vec4(aPosition, 0.0);
    gl_Position = clip.xyww;
#else
    gl_Position = uViewProj * world;
#endif
    vWorld = world.xyz;
    vNormal = normalize(mat3(uNormalMat) * aNormal);
    vColor = aColor;
    vUV = aUV * uMainST.xy + uMainST.zw;
    vClip = gl_Position;
    vEyeDist = length((uView * world).xyz);
#ifdef SHADOWS
    vShadow = uShadowMat * vec4(world.xyz + vNormal * uShadowBias, 1.0);
#endif
#ifdef PROJECTOR
    vProj = uProjector * world;
#endif
#ifdef VERTEX_LIGHT
    vLight = uAmbient + uSunColor * max(dot(vNormal, uToSun), 0.0);
#endif
#endif
}
)";

const char* kFragmentBody = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUV;
in vec4 vShadow;
in vec4 vProj;
in vec4 vClip;
in float vEyeDist;
in vec3 vLight;
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform vec4 uFogColor;
uniform vec4 uFogParams;
uniform sampler2D uReflectionTex;
uniform float uReflectionStrength;
uniform vec4 uSkyColor;
uniform vec4 uHorizonColor;
uniform vec4 uGroundColor;
uniform float uHasTex;
uniform float uIsFont;
out vec4 fragColor;
void main() {
#ifdef DEPTH_ONLY
    fragColor = vec4(1.0);
#elif defined(ERROR)
    fragColor = vec4(1.0, 0.0, 1.0, 1.0);
#elif defined(UI)
    vec4 t = texture(uMainTex, vUV);
    if (uIsFont > 0.5) t = vec4(1.0, 1.0, 1.0, t.a);
    fragColor = mix(vec4(1.0), t, uHasTex) * vColor;
#elif defined(SKYBOX)
    vec3 d = normalize(vWorld);
    if (uHasTex > 0.5) {
        vec2 uv = vec2(atan(d.x, d.z) / 6.2831853 + 0.5, asin(clamp(d.y, -1.0, 1.0)) / 3.1415927 + 0.5);
        fragColor = texture(uMainTex, uv) * uColor;
    } else if (d.y >= 0.0) {
        fragColor = mix(uHorizonColor, uSkyColor, pow(d.y, 0.5));
    } else {
        fragColor = mix(uHorizonColor, uGroundColor, pow(-d.y, 0.5));
    }
#elif defined(PROJECTOR)
    vec3 p = vProj.xyz / vProj.w;
    if (vProj.w <= 0.0 || abs(p.x) > 1.0 || abs(p.y) > 1.0 || p.z < -1.0 || p.z > 1.0) discard;
    fragColor = uColor * texture(uMainTex, p.xy * 0.5 + 0.5);
#else
    vec4 c = uColor;
#ifdef TINT
    c *= 2.0;
#endif
#ifdef FONT
    c.a *= texture(uMainTex, vUV).a;
#elif defined(TEXTURED)
    c *= texture(uMainTex, vUV);
#endif
#ifdef VERTEX_COLOR
    c *= vColor;
#endif
#ifdef LIT
#ifdef VERTEX_LIGHT
    c.rgb *= vLight;
#else
    float lambert = max(dot(normalize(vNormal), uToSun), 0.0);
    float lit = 1.0;
#ifdef SHADOWS
    vec3 s = vShadow.xyz / vShadow.w;
    if (s.x > 0.0 && s.x < 1.0 && s.y > 0.0 && s.y < 1.0 && s.z < 1.0) {
        float sum = 0.0;
        for (int i = -1; i <= 1; i += 2)
            for (int j = -1; j <= 1; j += 2)
                sum += texture(uShadowMap, vec3(s.xy + vec2(float(i), float(j)) * 0.5 * uShadowTexel, s.z));
        lit = mix(1.0, sum * 0.25, uShadowStrength);
    }
#endif
    c.rgb *= uAmbient + uSunColor * lambert * lit;
#endif
#endif
#ifdef REFLECTION
    vec2 screenUV = vClip.xy / vClip.w * 0.5 + 0.5;
    c.rgb = mix(c.rgb, texture(uReflectionTex, screenUV).rgb, uReflectionStrength);
#endif
#ifdef FOG
    float f = 1.0;
    if (uFogParams.x < 1.5) f = (uFogParams.w - vEyeDist) / max(uFogParams.w - uFogParams.z, 1e-4);
    else if (uFogParams.x < 2.5) f = exp(-uFogParams.y * vEyeDist);
    else f = exp(-(uFogParams.y * vEyeDist) * (uFogParams.y * vEyeDist));
    c.rgb = mix(uFogColor.rgb, c.rgb, clamp(f, 0.0, 1.0));
#endif
    fragColor = c;
#endif
}
)";

Matrix4x4 NormalMatrix(const Matrix4x4& model) {
    return model.inverse().transpose();
}

}

struct GLDevice::Impl {
    Window& window;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    std::unordered_map<unsigned, Program> programs;
    std::unordered_map<std::uint64_t, std::unique_ptr<GLTexture>> imageCache;  // by Image uid
    std::unordered_map<std::uint64_t, int> imageLastUse;
    int frame = 0;
    int screenW = 0, screenH = 0;
    std::shared_ptr<Mesh> skyCube;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    bool reportedMesh = false;
    bool reportedUI = false;
    FrameStats* stats = nullptr;

    explicit Impl(Window& w) : window(w) {}
    ~Impl() {
        for (auto& [key, p] : programs)
            DeleteProgram(p.id);
        imageCache.clear();
        skyCube.reset();
        DeleteFramebuffers(1, &shadowFbo);
        DeleteTextures(1, &shadowTex);
        DeleteVertexArrays(1, &uiVao);
        DeleteBuffers(1, &uiVbo);
        DeleteBuffers(1, &uiIbo);
    }

    GLuint Compile(GLenum type, const std::string& source, std::string* error) {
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

    Program* GetProgram(unsigned bits, std::string* errorOut = nullptr) {
        auto it = programs.find(bits);
        if (it != programs.end()) return it->second.id ? &it->second : nullptr;
        std::string header =
            window.isGLES()
                ? "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n"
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
                                                            {kUI, "UI"}};
        for (const auto& [bit, name] : defines)
            if (bits & bit) header += std::string("#define ") + name + "\n";
        std::string error;
        Program p;
        GLuint vs = Compile(VERTEX_SHADER, header + kVertexBody, &error);
        GLuint fs = vs ? Compile(FRAGMENT_SHADER, header + kFragmentBody, &error) : 0;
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
        if (vs) DeleteShader(vs);
        if (fs) DeleteShader(fs);
        if (!p.id) {
            Debug::LogError("Shader program " + std::to_string(bits) + " does not build: " + error);
            if (errorOut) *errorOut = error;
            programs[bits] = p;
            return nullptr;
        }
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
        p.reflTex = u("uReflectionTex");
        p.reflStrength = u("uReflectionStrength");
        p.projector = u("uProjector");
        p.sky = u("uSkyColor");
        p.horizon = u("uHorizonColor");
        p.ground = u("uGroundColor");
        p.hasTex = u("uHasTex");
        p.screen = u("uScreen");
        p.isFont = u("uIsFont");
        UseProgram(p.id);
        // Fixed texture units: main 0, shadow map 1, reflection 2.
        if (p.mainTex >= 0) Uniform1i(p.mainTex, 0);
        if (p.shadowMap >= 0) Uniform1i(p.shadowMap, 1);
        if (p.reflTex >= 0) Uniform1i(p.reflTex, 2);
        programs[bits] = p;
        return &programs[bits];
    }

    // Uploads a changed mesh; false when it cannot be drawn.
    GLMesh* Upload(const Mesh& mesh) {
        auto* gm = dynamic_cast<GLMesh*>(mesh.gpu.get());
        // A copy made for an earlier context is worthless in this one.
        if (gm && gm->alive.lock() != alive) gm = nullptr;
        if (!gm) {
            auto fresh = std::make_unique<GLMesh>();
            GenVertexArrays(1, &fresh->vao);
            GenBuffers(1, &fresh->vbo);
            GenBuffers(1, &fresh->ibo);
            gm = fresh.get();
            mesh.gpu = std::move(fresh);
        }
        if (gm->version == mesh.version()) return gm->valid ? gm : nullptr;
        gm->version = mesh.version();
        const size_t n = mesh.vertices().size();
        gm->valid = n > 0 && mesh.maxIndex() < static_cast<int>(n);
        if (!gm->valid) {
            if (n > 0 && !reportedMesh) {
                Debug::LogError("Mesh " + mesh.name +
                                " refers to vertices it does not have; not drawn");
                reportedMesh = true;
            }
            return nullptr;
        }
        const bool hasN = mesh.normals().size() == n, hasT = mesh.tangents().size() == n,
                   hasC = mesh.colors32().size() == n, hasUV = mesh.uv().size() == n;
        size_t bytes = n * 12 + (hasN ? n * 12 : 0) + (hasT ? n * 16 : 0) + (hasC ? n * 4 : 0) +
                       (hasUV ? n * 8 : 0);
        GLenum usage = mesh.isDynamic() ? DYNAMIC_DRAW : STATIC_DRAW;
        BindVertexArray(gm->vao);
        BindBuffer(ARRAY_BUFFER, gm->vbo);
        if (bytes > gm->vboBytes || !mesh.isDynamic()) {
            BufferData(ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, usage);
            gm->vboBytes = bytes;
        }
        size_t offset = 0;
        auto put = [&](GLuint slot, const void* data, size_t size, GLint comps, GLenum type,
                       bool norm) {
            BufferSubData(ARRAY_BUFFER, static_cast<GLintptr>(offset),
                          static_cast<GLsizeiptr>(size), data);
            EnableVertexAttribArray(slot);
            VertexAttribPointer(slot, comps, type, norm ? TRUE_ : FALSE_, 0,
                                reinterpret_cast<const void*>(offset));
            offset += size;
        };
        put(kPosition, mesh.vertices().data(), n * 12, 3, FLOAT, false);
        if (hasN)
            put(kNormal, mesh.normals().data(), n * 12, 3, FLOAT, false);
        else
            DisableVertexAttribArray(kNormal);
        if (hasT)
            put(kTangent, mesh.tangents().data(), n * 16, 4, FLOAT, false);
        else
            DisableVertexAttribArray(kTangent);
        if (hasC)
            put(kColor, mesh.colors32().data(), n * 4, 4, UNSIGNED_BYTE, true);
        else
            DisableVertexAttribArray(kColor);
        if (hasUV)
            put(kUV, mesh.uv().data(), n * 8, 2, FLOAT, false);
        else
            DisableVertexAttribArray(kUV);

        std::vector<std::uint32_t> indices;
        gm->submeshes.clear();
        for (int s = 0; s < mesh.subMeshCount(); ++s) {
            const auto& tri = mesh.GetTriangles(s);
            gm->submeshes.emplace_back(indices.size(), tri.size());
            indices.insert(indices.end(), tri.begin(), tri.end());
        }
        BindBuffer(ELEMENT_ARRAY_BUFFER, gm->ibo);
        size_t ibytes = indices.size() * 4;
        if (ibytes > gm->iboBytes || !mesh.isDynamic()) {
            BufferData(ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::max<size_t>(ibytes, 4)),
                       nullptr, usage);
            gm->iboBytes = ibytes;
        }
        if (ibytes)
            BufferSubData(ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), indices.data());
        BindVertexArray(0);
        return gm;
    }

    void SetDefaultAttributes() {
        // Values for arrays a mesh does not have.
        VertexAttrib4f(kNormal, 0, 1, 0, 0);
        VertexAttrib4f(kTangent, 1, 0, 0, 1);
        VertexAttrib4f(kColor, 1, 1, 1, 1);
        VertexAttrib4f(kUV, 0, 0, 0, 0);
    }

    static void SetSampler(const Texture& t, bool mipmaps) {
        GLint minFilter =
            t.filterMode == FilterMode::Point ? NEAREST : (mipmaps ? LINEAR_MIPMAP_LINEAR : LINEAR);
        GLint magFilter = t.filterMode == FilterMode::Point ? NEAREST : LINEAR;
        GLint wrap = t.wrapMode == TextureWrapMode::Clamp ? CLAMP_TO_EDGE : REPEAT;
        TexParameteri(TEXTURE_2D, TEXTURE_MIN_FILTER, minFilter);
        TexParameteri(TEXTURE_2D, TEXTURE_MAG_FILTER, magFilter);
        TexParameteri(TEXTURE_2D, TEXTURE_WRAP_S, wrap);
        TexParameteri(TEXTURE_2D, TEXTURE_WRAP_T, wrap);
    }

    // Material textures put the image's last row at v = 0 (the 3D convention,
    // `flip`); UI textures keep the first row at v = 0, matching y-down pixels.
    static void UploadImage(GLTexture& gt, const Image& image, bool mipmaps, bool flip) {
        BindTexture(TEXTURE_2D, gt.id);
        PixelStorei(UNPACK_ALIGNMENT, 1);
        const bool ok = image.width > 0 && image.height > 0 &&
                        image.rgba.size() >= static_cast<size_t>(image.width) * image.height * 4;
        static const std::uint8_t magenta[4] = {255, 0, 255, 255};
        int w = ok ? image.width : 1, h = ok ? image.height : 1;
        const void* data = ok ? image.rgba.data() : magenta;
        std::vector<std::uint8_t> flipped;
        if (ok && flip) {
            const size_t row = static_cast<size_t>(w) * 4;
            flipped.resize(row * static_cast<size_t>(h));
            for (int y = 0; y < h; ++y)
                std::memcpy(flipped.data() + static_cast<size_t>(h - 1 - y) * row,
                            image.rgba.data() + static_cast<size_t>(y) * row, row);
            data = flipped.data();
        }
        if (gt.width == w && gt.height == h)
            TexSubImage2D(TEXTURE_2D, 0, 0, 0, w, h, RGBA, UNSIGNED_BYTE, data);
        else
            TexImage2D(TEXTURE_2D, 0, RGBA8, w, h, 0, RGBA, UNSIGNED_BYTE, data);
        if (mipmaps) GenerateMipmap(TEXTURE_2D);
        gt.width = w;
        gt.height = h;
        gt.version = image.version;
    }

    GLTarget* Target(const RenderTexture& rt) {
        auto* tgt = dynamic_cast<GLTarget*>(rt.gpu.get());
        if (tgt && tgt->generation == rt.generation() && tgt->alive.lock() == alive) return tgt;
        auto fresh = std::make_unique<GLTarget>();
        fresh->generation = rt.generation();
        GenFramebuffers(1, &fresh->fbo);
        GenTextures(1, &fresh->color);
        BindTexture(TEXTURE_2D, fresh->color);
        TexImage2D(TEXTURE_2D, 0, RGBA8, std::max(rt.width(), 1), std::max(rt.height(), 1), 0, RGBA,
                   UNSIGNED_BYTE, nullptr);
        TexParameteri(TEXTURE_2D, TEXTURE_MIN_FILTER, LINEAR);
        TexParameteri(TEXTURE_2D, TEXTURE_MAG_FILTER, LINEAR);
        TexParameteri(TEXTURE_2D, TEXTURE_WRAP_S, CLAMP_TO_EDGE);
        TexParameteri(TEXTURE_2D, TEXTURE_WRAP_T, CLAMP_TO_EDGE);
        BindFramebuffer(FRAMEBUFFER, fresh->fbo);
        FramebufferTexture2D(FRAMEBUFFER, COLOR_ATTACHMENT0, TEXTURE_2D, fresh->color, 0);
        if (rt.depth() > 0) {
            GenRenderbuffers(1, &fresh->depth);
            BindRenderbuffer(RENDERBUFFER, fresh->depth);
            RenderbufferStorage(RENDERBUFFER,
                                rt.depth() <= 16 ? DEPTH_COMPONENT16 : DEPTH_COMPONENT24,
                                std::max(rt.width(), 1), std::max(rt.height(), 1));
            FramebufferRenderbuffer(FRAMEBUFFER, DEPTH_ATTACHMENT, RENDERBUFFER, fresh->depth);
        }
        if (CheckFramebufferStatus(FRAMEBUFFER) != FRAMEBUFFER_COMPLETE)
            Debug::LogError("Render texture " + rt.name + " cannot be drawn into");
        BindFramebuffer(FRAMEBUFFER, 0);
        tgt = fresh.get();
        rt.gpu = std::move(fresh);
        return tgt;
    }

    // Binds a material texture on unit 0 (or `unit`); white when none.
    void BindTexture2D(const Texture* texture, int unit) {
        ActiveTexture(TEXTURE0 + static_cast<GLenum>(unit));
        if (auto* rt = dynamic_cast<const RenderTexture*>(texture)) {
            GLTarget* tgt = Target(*rt);
            BindTexture(TEXTURE_2D, tgt->color);
        } else {
            const Texture2D* t2 = dynamic_cast<const Texture2D*>(texture);
            if (!t2) t2 = Texture2D::whiteTexture();
            auto* gt = dynamic_cast<GLTexture*>(t2->gpu.get());
            if (gt && gt->alive.lock() != alive) gt = nullptr;
            if (!gt) {
                auto fresh = std::make_unique<GLTexture>();
                GenTextures(1, &fresh->id);
                gt = fresh.get();
                t2->gpu = std::move(fresh);
            }
            if (gt->version != t2->image.version) {
                UploadImage(*gt, t2->image, t2->filterMode != FilterMode::Point, true);
                SetSampler(*t2, t2->filterMode != FilterMode::Point);
            } else {
                BindTexture(TEXTURE_2D, gt->id);
            }
        }
        ActiveTexture(TEXTURE0);
    }

    void EnsureShadowMap(int size) {
        if (shadowFbo && shadowSize == size) return;
        if (shadowFbo) {
            DeleteFramebuffers(1, &shadowFbo);
            DeleteTextures(1, &shadowTex);
        }
        shadowSize = size;
        GenTextures(1, &shadowTex);
        BindTexture(TEXTURE_2D, shadowTex);
        TexImage2D(TEXTURE_2D, 0, DEPTH_COMPONENT24, size, size, 0, DEPTH_COMPONENT, UNSIGNED_INT,
                   nullptr);
        TexParameteri(TEXTURE_2D, TEXTURE_MIN_FILTER, LINEAR);
        TexParameteri(TEXTURE_2D, TEXTURE_MAG_FILTER, LINEAR);
        TexParameteri(TEXTURE_2D, TEXTURE_WRAP_S, CLAMP_TO_EDGE);
        TexParameteri(TEXTURE_2D, TEXTURE_WRAP_T, CLAMP_TO_EDGE);
        TexParameteri(TEXTURE_2D, TEXTURE_COMPARE_MODE, COMPARE_REF_TO_TEXTURE);
        TexParameteri(TEXTURE_2D, TEXTURE_COMPARE_FUNC, LEQUAL);
        GenFramebuffers(1, &shadowFbo);
        BindFramebuffer(FRAMEBUFFER, shadowFbo);
        FramebufferTexture2D(FRAMEBUFFER, DEPTH_ATTACHMENT, TEXTURE_2D, shadowTex, 0);
        GLenum none = NONE;
        DrawBuffers(1, &none);
        ReadBuffer(NONE);
        if (CheckFramebufferStatus(FRAMEBUFFER) != FRAMEBUFFER_COMPLETE)
            Debug::LogError("The shadow map cannot be drawn into; shadows are off");
        BindFramebuffer(FRAMEBUFFER, 0);
    }

    void DrawSubmesh(GLMesh& gm, int submesh) {
        if (submesh < 0 || submesh >= static_cast<int>(gm.submeshes.size())) return;
        auto [first, count] = gm.submeshes[static_cast<size_t>(submesh)];
        if (!count) return;
        BindVertexArray(gm.vao);
        DrawElements(TRIANGLES, static_cast<GLsizei>(count), UNSIGNED_INT,
                     reinterpret_cast<const void*>(first * 4));
        ++stats->drawCalls;
        stats->triangles += static_cast<long long>(count / 3);
    }

    void RenderShadowMap(const RenderPassDesc& pass) {
        EnsureShadowMap(pass.lighting.shadowMapSize);
        BindFramebuffer(FRAMEBUFFER, shadowFbo);
        Viewport(0, 0, shadowSize, shadowSize);
        Disable(SCISSOR_TEST);
        DepthMask(TRUE_);
        Clear(DEPTH_BUFFER_BIT);
        Enable(DEPTH_TEST);
        DepthFunc(LEQUAL);
        Disable(BLEND);
        // Both faces: thin geometry (a quad floor, a flat sign) still casts.
        Disable(CULL_FACE);
        Enable(POLYGON_OFFSET_FILL);
        PolygonOffset(1.5f, 4.0f);
        Program* p = GetProgram(kDepthOnly);
        if (p) {
            UseProgram(p->id);
            UniformMatrix4fv(p->viewProj, 1, FALSE_, pass.lighting.shadowViewProjection.data());
            for (const DrawItem& item : pass.shadowCasters) {
                GLMesh* gm = Upload(*item.mesh);
                if (!gm) continue;
                UniformMatrix4fv(p->model, 1, FALSE_, item.model.data());
                DrawSubmesh(*gm, item.submesh);
            }
        }
        Disable(POLYGON_OFFSET_FILL);
    }

    unsigned VariantFor(const ShaderFeatures& f, const DrawItem& item, const RenderPassDesc& pass) {
        if (f.error) return kError;
        unsigned bits = 0;
        if (f.lit) {
            bits |= kLit;
            if (!pass.lighting.perPixel)
                bits |= kVertexLight;
            else if (pass.lighting.shadows && item.receiveShadows)
                bits |= kShadows;
        }
        if (f.texture) bits |= kTextured;
        if (f.vertexColor) bits |= kVertexColor;
        if (f.fog && pass.lighting.fog) bits |= kFog;
        if (f.reflection) bits |= kReflection;
        if (f.font) bits |= kFont;
        if (f.tintColor) bits |= kTint;
        return bits;
    }

    void ApplyState(const ShaderFeatures& f, bool mirrored, bool invert) {
        if (f.alphaBlend) {
            Enable(BLEND);
            BlendFuncSeparate(SRC_ALPHA, ONE_MINUS_SRC_ALPHA, ONE, ONE_MINUS_SRC_ALPHA);
        } else if (f.additive) {
            Enable(BLEND);
            BlendFuncSeparate(SRC_ALPHA, ONE, ZERO, ONE);
        } else if (f.multiply) {
            Enable(BLEND);
            BlendFunc(DST_COLOR, ZERO);
        } else {
            Disable(BLEND);
        }
        DepthMask(f.depthWrite ? TRUE_ : FALSE_);
        if (f.cull) {
            Enable(CULL_FACE);
            CullFace(BACK);
        } else {
            Disable(CULL_FACE);
        }
        // Front faces are clockwise on screen; a mirror (negative scale, a
        // reflection camera) turns them round.
        bool flip = mirrored != invert;
        FrontFace(flip ? CCW : CW);
        if (f.polygonOffset != 0.0f) {
            Enable(POLYGON_OFFSET_FILL);
            PolygonOffset(f.polygonOffset, f.polygonOffset);
        } else {
            Disable(POLYGON_OFFSET_FILL);
        }
    }

    void SetPassUniforms(Program& p, const RenderPassDesc& pass, const Matrix4x4& viewProj) {
        const PassLighting& l = pass.lighting;
        UniformMatrix4fv(p.viewProj, 1, FALSE_, viewProj.data());
        if (p.view >= 0) UniformMatrix4fv(p.view, 1, FALSE_, pass.view.data());
        Color sun = l.hasSun ? l.sunColor : Color::black;
        if (p.toSun >= 0) Uniform3f(p.toSun, l.toSun.x, l.toSun.y, l.toSun.z);
        if (p.sunColor >= 0) Uniform3f(p.sunColor, sun.r, sun.g, sun.b);
        if (p.ambient >= 0) Uniform3f(p.ambient, l.ambient.r, l.ambient.g, l.ambient.b);
        if (p.shadowMat >= 0) {
            // Clip space -1..1 to texture space 0..1.
            Matrix4x4 bias =
                Matrix4x4::Translate({0.5f, 0.5f, 0.5f}) * Matrix4x4::Scale({0.5f, 0.5f, 0.5f});
            Matrix4x4 m = bias * l.shadowViewProjection;
            UniformMatrix4fv(p.shadowMat, 1, FALSE_, m.data());
            Uniform1f(p.shadowStrength, l.shadowStrength);
            Uniform1f(p.shadowBias, l.shadowBias);
            Uniform1f(p.shadowTexel, 1.0f / static_cast<float>(std::max(shadowSize, 1)));
            ActiveTexture(TEXTURE0 + 1);
            BindTexture(TEXTURE_2D, shadowTex);
            ActiveTexture(TEXTURE0);
        }
        if (p.fogColor >= 0) {
            Uniform4f(p.fogColor, l.fogColor.r, l.fogColor.g, l.fogColor.b, l.fogColor.a);
            Uniform4f(p.fogParams, static_cast<float>(static_cast<int>(l.fogMode)), l.fogDensity,
                      l.fogStart, l.fogEnd);
        }
    }

    void DrawItems(const std::vector<DrawItem>& items, const RenderPassDesc& pass,
                   const Matrix4x4& viewProj) {
        unsigned current = ~0u;
        Program* p = nullptr;
        for (const DrawItem& item : items) {
            const Material* m = item.material;
            const ShaderFeatures& f = m->shader()->features();
            unsigned bits = VariantFor(f, item, pass);
            if (bits != current) {
                p = GetProgram(bits);
                current = bits;
                if (!p) continue;
                UseProgram(p->id);
                SetPassUniforms(*p, pass, viewProj);
            }
            if (!p) continue;
            GLMesh* gm = Upload(*item.mesh);
            if (!gm) continue;
            ApplyState(f, item.mirrored, pass.invertCulling);
            UniformMatrix4fv(p->model, 1, FALSE_, item.model.data());
            if (p->normalMat >= 0)
                UniformMatrix4fv(p->normalMat, 1, FALSE_, NormalMatrix(item.model).data());
            Color c = f.tintColor ? m->GetColor("_TintColor") : m->GetColor("_Color");
            if (p->color >= 0) Uniform4f(p->color, c.r, c.g, c.b, c.a);
            if (p->mainST >= 0) {
                Vector2 s = m->mainTextureScale(), o = m->mainTextureOffset();
                Uniform4f(p->mainST, s.x, s.y, o.x, o.y);
            }
            if (bits & (kTextured | kFont)) BindTexture2D(m->mainTexture(), 0);
            if (bits & kReflection) {
                const Texture* refl = m->GetTexture("_ReflectionTex");
                BindTexture2D(refl ? refl : Texture2D::blackTexture(), 2);
                Uniform1f(p->reflStrength, refl ? m->GetFloat("_ReflectionStrength") : 0.0f);
            }
            DrawSubmesh(*gm, item.submesh);
        }
    }

    void DrawProjectors(const RenderPassDesc& pass, const Matrix4x4& viewProj) {
        for (const ProjectorDraw& proj : pass.projectors) {
            const ShaderFeatures& f = proj.material->shader()->features();
            Program* p = GetProgram(f.projector ? kProjector : kError);
            if (!p) continue;
            UseProgram(p->id);
            SetPassUniforms(*p, pass, viewProj);
            UniformMatrix4fv(p->projector, 1, FALSE_, proj.viewProjection.data());
            Color c = proj.material->color();
            Uniform4f(p->color, c.r, c.g, c.b, c.a);
            const Texture* cookie = proj.material->GetTexture("_ShadowTex");
            if (!cookie) cookie = proj.material->mainTexture();
            BindTexture2D(cookie, 0);
            for (int index : proj.receivers) {
                const DrawItem& item = pass.opaque[static_cast<size_t>(index)];
                GLMesh* gm = Upload(*item.mesh);
                if (!gm) continue;
                ApplyState(f, item.mirrored, pass.invertCulling);
                UniformMatrix4fv(p->model, 1, FALSE_, item.model.data());
                DrawSubmesh(*gm, item.submesh);
            }
        }
    }

    void DrawSkybox(const RenderPassDesc& pass) {
        if (!skyCube) skyCube = Mesh::CreateCube();
        Program* p = GetProgram(kSkybox);
        GLMesh* gm = Upload(*skyCube);
        if (!p || !gm) return;
        UseProgram(p->id);
        // View without translation: the sky stays at infinity.
        Matrix4x4 view = pass.view;
        view[12] = view[13] = view[14] = 0.0f;
        Matrix4x4 vp = pass.projection * view;
        UniformMatrix4fv(p->viewProj, 1, FALSE_, vp.data());
        UniformMatrix4fv(p->model, 1, FALSE_, Matrix4x4::identity.data());
        const Material& m = *pass.skybox;
        const Texture* tex = m.mainTexture();
        Uniform1f(p->hasTex, tex ? 1.0f : 0.0f);
        Color c = m.color();
        Uniform4f(p->color, c.r, c.g, c.b, c.a);
        auto col = [&](GLint loc, const char* name, Color fallback) {
            Color v = m.HasProperty(name) && m.GetColor(name) != Color::white ? m.GetColor(name)
                                                                              : fallback;
            if (loc >= 0) Uniform4f(loc, v.r, v.g, v.b, v.a);
        };
        col(p->sky, "_SkyColor", {0.25f, 0.45f, 0.8f, 1});
        col(p->horizon, "_HorizonColor", {0.75f, 0.82f, 0.9f, 1});
        col(p->ground, "_GroundColor", {0.35f, 0.33f, 0.3f, 1});
        BindTexture2D(tex, 0);
        Disable(DEPTH_TEST);
        DepthMask(FALSE_);
        Disable(CULL_FACE);
        Disable(BLEND);
        Disable(POLYGON_OFFSET_FILL);
        DrawSubmesh(*gm, 0);
        Enable(DEPTH_TEST);
    }

    void DrawPass(const RenderPassDesc& pass) {
        const bool shadows = pass.lighting.shadows && !pass.shadowCasters.empty();
        if (shadows) RenderShadowMap(pass);
        GLuint fbo = 0;
        GLTarget* tgt = nullptr;
        if (pass.target) {
            tgt = Target(*pass.target);
            fbo = tgt->fbo;
            tgt->drawn = true;
        }
        BindFramebuffer(FRAMEBUFFER, fbo);
        GLint x = static_cast<GLint>(pass.viewport.x), y = static_cast<GLint>(pass.viewport.y);
        GLsizei w = static_cast<GLsizei>(pass.viewport.width),
                h = static_cast<GLsizei>(pass.viewport.height);
        if (w <= 0 || h <= 0) return;
        Viewport(x, y, w, h);
        Enable(SCISSOR_TEST);
        Scissor(x, y, w, h);
        DepthMask(TRUE_);
        ColorMask(TRUE_, TRUE_, TRUE_, TRUE_);
        Color bg = pass.background;
        switch (pass.clearFlags) {
            case CameraClearFlags::Skybox:
            case CameraClearFlags::SolidColor:
                ClearColor(bg.r, bg.g, bg.b, bg.a);
                Clear(COLOR_BUFFER_BIT | DEPTH_BUFFER_BIT);
                break;
            case CameraClearFlags::Depth:
                Clear(DEPTH_BUFFER_BIT);
                break;
            case CameraClearFlags::Nothing:
                break;
        }
        Enable(DEPTH_TEST);
        DepthFunc(LEQUAL);
        SetDefaultAttributes();
        if (pass.clearFlags == CameraClearFlags::Skybox && pass.skybox) DrawSkybox(pass);
        Matrix4x4 viewProj = pass.projection * pass.view;
        RenderPassDesc const* p = &pass;
        RenderPassDesc adjusted;
        if (pass.lighting.shadows && !shadows) {
            adjusted = pass;
            adjusted.lighting.shadows = false;
            p = &adjusted;
        }
        DrawItems(p->opaque, *p, viewProj);
        DrawProjectors(*p, viewProj);
        DrawItems(p->transparent, *p, viewProj);
        DepthMask(TRUE_);
        Disable(POLYGON_OFFSET_FILL);
        Disable(SCISSOR_TEST);
        BindFramebuffer(FRAMEBUFFER, 0);
    }

    GLTexture* ImageTexture(const Image& image) {
        imageLastUse[image.uid] = frame;
        auto& slot = imageCache[image.uid];
        if (!slot) {
            slot = std::make_unique<GLTexture>();
            GenTextures(1, &slot->id);
        }
        if (slot->version != image.version) {
            UploadImage(*slot, image, false, false);
            TexParameteri(TEXTURE_2D, TEXTURE_MIN_FILTER, LINEAR);
            TexParameteri(TEXTURE_2D, TEXTURE_MAG_FILTER, LINEAR);
            TexParameteri(TEXTURE_2D, TEXTURE_WRAP_S, CLAMP_TO_EDGE);
            TexParameteri(TEXTURE_2D, TEXTURE_WRAP_T, CLAMP_TO_EDGE);
        }
        return slot.get();
    }

    void DrawUI(const UIDrawList& list) {
        if (list.commands.empty() || list.vertices.empty()) return;
        // An index past the vertices would have the GPU read outside the buffer.
        for (std::uint32_t i : list.indices) {
            if (i >= list.vertices.size()) {
                if (!reportedUI)
                    Debug::LogError(
                        "A UI draw list refers to vertices it does not have; not drawn");
                reportedUI = true;
                return;
            }
        }
        Program* p = GetProgram(kUI);
        if (!p) return;
        if (!uiVao) {
            GenVertexArrays(1, &uiVao);
            GenBuffers(1, &uiVbo);
            GenBuffers(1, &uiIbo);
        }
        const int sw = list.screenWidth > 0 ? list.screenWidth : screenW;
        const int sh = list.screenHeight > 0 ? list.screenHeight : screenH;
        BindFramebuffer(FRAMEBUFFER, 0);
        Viewport(0, 0, screenW, screenH);
        UseProgram(p->id);
        Uniform2f(p->screen, static_cast<float>(sw), static_cast<float>(sh));
        BindVertexArray(uiVao);
        BindBuffer(ARRAY_BUFFER, uiVbo);
        BufferData(ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UIVertex)),
                   list.vertices.data(), STREAM_DRAW);
        EnableVertexAttribArray(kPosition);
        VertexAttribPointer(kPosition, 2, FLOAT, FALSE_, sizeof(UIVertex),
                            reinterpret_cast<const void*>(offsetof(UIVertex, position)));
        EnableVertexAttribArray(kUV);
        VertexAttribPointer(kUV, 2, FLOAT, FALSE_, sizeof(UIVertex),
                            reinterpret_cast<const void*>(offsetof(UIVertex, uv)));
        EnableVertexAttribArray(kColor);
        VertexAttribPointer(kColor, 4, FLOAT, FALSE_, sizeof(UIVertex),
                            reinterpret_cast<const void*>(offsetof(UIVertex, color)));
        BindBuffer(ELEMENT_ARRAY_BUFFER, uiIbo);
        BufferData(ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * 4),
                   list.indices.data(), STREAM_DRAW);
        Disable(DEPTH_TEST);
        DepthMask(FALSE_);
        Disable(CULL_FACE);
        Disable(POLYGON_OFFSET_FILL);
        Enable(BLEND);
        BlendFuncSeparate(SRC_ALPHA, ONE_MINUS_SRC_ALPHA, ONE, ONE_MINUS_SRC_ALPHA);
        // Screen pixels to framebuffer pixels (high-DPI drawables differ).
        const float sx = static_cast<float>(screenW) / static_cast<float>(std::max(sw, 1));
        const float sy = static_cast<float>(screenH) / static_cast<float>(std::max(sh, 1));
        ActiveTexture(TEXTURE0);
        for (const UIDrawCommand& cmd : list.commands) {
            if (cmd.indexCount == 0 ||
                static_cast<size_t>(cmd.firstIndex) + cmd.indexCount > list.indices.size())
                continue;
            if (cmd.clip) {
                Enable(SCISSOR_TEST);
                float x0 = cmd.clipRect.xMin() * sx, x1 = cmd.clipRect.xMax() * sx;
                float y0 = cmd.clipRect.yMin() * sy, y1 = cmd.clipRect.yMax() * sy;
                Scissor(static_cast<GLint>(x0),
                        static_cast<GLint>(static_cast<float>(screenH) - y1),
                        static_cast<GLsizei>(std::max(x1 - x0, 0.0f)),
                        static_cast<GLsizei>(std::max(y1 - y0, 0.0f)));
            } else {
                Disable(SCISSOR_TEST);
            }
            if (cmd.texture) {
                GLTexture* t = ImageTexture(*cmd.texture);
                BindTexture(TEXTURE_2D, t->id);
            }
            Uniform1f(p->hasTex, cmd.texture ? 1.0f : 0.0f);
            Uniform1f(p->isFont, cmd.isFont ? 1.0f : 0.0f);
            DrawElements(TRIANGLES, static_cast<GLsizei>(cmd.indexCount), UNSIGNED_INT,
                         reinterpret_cast<const void*>(static_cast<size_t>(cmd.firstIndex) * 4));
            ++stats->drawCalls;
        }
        Disable(SCISSOR_TEST);
        Disable(BLEND);
        Enable(DEPTH_TEST);
        DepthMask(TRUE_);
        BindVertexArray(0);
    }

    void EvictImages() {
        // UI images that were not drawn for a while lose their GL copy; they
        // come back on their next draw.
        for (auto it = imageLastUse.begin(); it != imageLastUse.end();) {
            if (frame - it->second > 300) {
                imageCache.erase(it->first);
                it = imageLastUse.erase(it);
            } else {
                ++it;
            }
        }
    }

    static void Flip(Image& out, int w, int h) {
        const size_t row = static_cast<size_t>(w) * 4;
        std::vector<std::uint8_t> tmp(row);
        for (int y = 0; y < h / 2; ++y) {
            std::uint8_t* a = out.rgba.data() + static_cast<size_t>(y) * row;
            std::uint8_t* b = out.rgba.data() + static_cast<size_t>(h - 1 - y) * row;
            std::memcpy(tmp.data(), a, row);
            std::memcpy(a, b, row);
            std::memcpy(b, tmp.data(), row);
        }
    }
};

namespace {
Window* g_loading = nullptr;
void* LoadProc(const char* name) {
    return g_loading->GetProcAddress(name);
}
}

std::unique_ptr<GLDevice> GLDevice::Create(Window& window, std::string* error) {
    const char* missing = nullptr;
    g_loading = &window;
    if (!gl::LoadFunctions(&LoadProc, &missing)) {
        if (error)
            *error = std::string("the GL context lacks ") + (missing ? missing : "a function");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>(window);
    g_alive = impl->alive;
    std::string why;
    // Builds the most common program now, so a broken driver shows at start.
    if (!impl->GetProgram(kLit | kTextured | kFog, &why)) {
        if (error) *error = "the shaders do not build: " + why;
        g_alive.reset();
        return nullptr;
    }
    return std::unique_ptr<GLDevice>(new GLDevice(std::move(impl)));
}

GLDevice::GLDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
    impl_->stats = &stats_;
}

GLDevice::~GLDevice() {
    impl_.reset();
    g_alive.reset();
}

std::string GLDevice::name() const {
    const GLubyte* version = gl::GetString(VERSION);
    const GLubyte* renderer = gl::GetString(RENDERER);
    return std::string(version ? reinterpret_cast<const char*>(version) : "GL") + " on " +
           (renderer ? reinterpret_cast<const char*>(renderer) : "unknown");
}

void GLDevice::BeginFrame(int screenWidth, int screenHeight) {
    stats_ = {};
    impl_->frame++;
    impl_->screenW = screenWidth;
    impl_->screenH = screenHeight;
    BindFramebuffer(FRAMEBUFFER, 0);
    Viewport(0, 0, screenWidth, screenHeight);
    Disable(SCISSOR_TEST);
    DepthMask(TRUE_);
    ColorMask(TRUE_, TRUE_, TRUE_, TRUE_);
    ClearColor(0, 0, 0, 1);
    Clear(COLOR_BUFFER_BIT | DEPTH_BUFFER_BIT);
    if (impl_->frame % 60 == 0) impl_->EvictImages();
}

void GLDevice::DrawPass(const RenderPassDesc& pass) {
    ++stats_.passes;
    impl_->DrawPass(pass);
}

void GLDevice::DrawUI(const UIDrawList& list) {
    impl_->DrawUI(list);
}

bool GLDevice::ReadScreen(Image& out) {
    int w = impl_->screenW, h = impl_->screenH;
    if (w <= 0 || h <= 0) return false;
    out.Resize(w, h);
    BindFramebuffer(FRAMEBUFFER, 0);
    PixelStorei(PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, w, h, RGBA, UNSIGNED_BYTE, out.rgba.data());
    Impl::Flip(out, w, h);
    return true;
}

bool GLDevice::ReadTexture(const RenderTexture& texture, Image& out) {
    auto* tgt = dynamic_cast<GLTarget*>(texture.gpu.get());
    if (!tgt || !tgt->drawn || tgt->generation != texture.generation()) return false;
    int w = texture.width(), h = texture.height();
    out.Resize(w, h);
    BindFramebuffer(FRAMEBUFFER, tgt->fbo);
    PixelStorei(PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, w, h, RGBA, UNSIGNED_BYTE, out.rgba.data());
    BindFramebuffer(FRAMEBUFFER, 0);
    Impl::Flip(out, w, h);
    return true;
}

void GLDevice::Present() {
    impl_->window.SwapBuffers();
}

}
