#include "platform/render/GLDevice.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/render/GLFunctions.h"
#include "platform/render/GLProgramCache.h"
#include "platform/render/GLResources.h"
#include "platform/render/GLScenePass.h"
#include "platform/render/GLUIPass.h"
#include "platform/render/Image.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Window.h"

namespace engine {

using namespace gl;

// The parts, built in this order and torn down in reverse: the passes free
// their GL objects while the resources' token still lives.
struct GLDevice::Impl {
    Window& window;
    int screenW = 0, screenH = 0;
    GLResources resources;
    GLProgramCache programs;
    GLScenePass scene;
    GLUIPass ui;
    // The multisampled screen the passes draw into while multisampling is
    // on, resolved into the window before the UI, a read-back or the swap.
    GLuint msFbo = 0, msColor = 0, msDepth = 0;
    int msW = 0, msH = 0, msSamples = 0, msAsked = 0;
    bool msPending = false;  // drawn into since the last resolve
    bool msBroken = false;   // the device refused it: no more tries
    bool software = false;   // a software rasteriser (see multisampleInSoftware)

    Impl(Window& w, FrameStats& stats)
        : window(w),
          programs(w.isGLES()),
          scene(programs, resources, stats),
          ui(programs, resources, stats) {}
    ~Impl() { FreeMultisample(); }

    void FreeMultisample() {
        if (msFbo) DeleteFramebuffers(1, &msFbo);
        if (msColor) DeleteRenderbuffers(1, &msColor);
        if (msDepth) DeleteRenderbuffers(1, &msDepth);
        msFbo = msColor = msDepth = 0;
        msW = msH = msSamples = msAsked = 0;
    }

    // A multisampled screen of `samples` (clamped to what the device takes)
    // at the window's size; false when there is none. GLES resolves only
    // into a window of the same colour format, which it does not tell: the
    // formats are tried with a blit each.
    bool EnsureMultisample(int w, int h, int samples) {
        if (msFbo && msW == w && msH == h && msAsked == samples) return true;
        FreeMultisample();
        GLint most = 0;
        GetIntegerv(MAX_SAMPLES, &most);
        const int count = std::min(samples, static_cast<int>(most));
        if (count < 2) return false;
        for (GLenum format : {RGBA8, RGB8}) {
            if (BuildMultisample(w, h, count, format)) {
                msAsked = samples;
                return true;
            }
            FreeMultisample();
        }
        return false;
    }

    bool BuildMultisample(int w, int h, int count, GLenum format) {
        ClearErrors();
        GenRenderbuffers(1, &msColor);
        BindRenderbuffer(RENDERBUFFER, msColor);
        RenderbufferStorageMultisample(RENDERBUFFER, count, format, w, h);
        // The device may round the count up (a software rasteriser takes 4 only).
        GLint actual = count;
        GetRenderbufferParameteriv(RENDERBUFFER, RENDERBUFFER_SAMPLES, &actual);
        GenRenderbuffers(1, &msDepth);
        BindRenderbuffer(RENDERBUFFER, msDepth);
        RenderbufferStorageMultisample(RENDERBUFFER, count, DEPTH_COMPONENT24, w, h);
        BindRenderbuffer(RENDERBUFFER, 0);
        GenFramebuffers(1, &msFbo);
        BindFramebuffer(FRAMEBUFFER, msFbo);
        FramebufferRenderbuffer(FRAMEBUFFER, COLOR_ATTACHMENT0, RENDERBUFFER, msColor);
        FramebufferRenderbuffer(FRAMEBUFFER, DEPTH_ATTACHMENT, RENDERBUFFER, msDepth);
        const bool complete = CheckFramebufferStatus(FRAMEBUFFER) == FRAMEBUFFER_COMPLETE;
        BindFramebuffer(FRAMEBUFFER, 0);
        msW = w, msH = h, msSamples = static_cast<int>(actual);
        return complete && GetError() == NO_ERROR_ && Blit();
    }

    static void ClearErrors() {
        // A lost context repeats its own error: a few reads at most.
        for (int i = 0; i < 16 && GetError() != NO_ERROR_; ++i) {
        }
    }

    // The multisampled screen averaged into the window; false when refused.
    bool Blit() {
        ClearErrors();
        BindFramebuffer(READ_FRAMEBUFFER, msFbo);
        BindFramebuffer(DRAW_FRAMEBUFFER, 0);
        Disable(SCISSOR_TEST);
        BlitFramebuffer(0, 0, msW, msH, 0, 0, msW, msH, COLOR_BUFFER_BIT, NEAREST);
        BindFramebuffer(FRAMEBUFFER, 0);
        return GetError() == NO_ERROR_;
    }

    // The multisampled screen averaged into the window, once per frame.
    void Resolve() {
        if (!msPending) return;
        msPending = false;
        scene.SetScreenFramebuffer(0);
        if (!Blit()) {
            Debug::LogError(
                "The window does not take the multisampled picture; drawing "
                "without multisampling");
            msBroken = true;
            FreeMultisample();
        }
    }
};

namespace {

Window* g_loading = nullptr;
void* LoadProc(const char* name) {
    return g_loading->GetProcAddress(name);
}

// GL reads rows bottom up; images keep their first row at the top.
void Flip(Image& out, int w, int h) {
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

}

std::unique_ptr<GLDevice> GLDevice::Create(Window& window, std::string* error) {
    const char* missing = nullptr;
    g_loading = &window;
    if (!gl::LoadFunctions(&LoadProc, &missing)) {
        if (error)
            *error = std::string("the GL context lacks ") + (missing ? missing : "a function");
        return nullptr;
    }
    std::unique_ptr<GLDevice> device(new GLDevice(window));
    if (const GLubyte* renderer = gl::GetString(RENDERER)) {
        std::string name = reinterpret_cast<const char*>(renderer);
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const char* software :
             {"llvmpipe", "softpipe", "swiftshader", "swrast", "software rasterizer"})
            if (name.find(software) != std::string::npos) device->impl_->software = true;
        if (device->impl_->software && !RenderSettings::multisampleInSoftware)
            Debug::Log("A software renderer draws (" +
                       std::string(reinterpret_cast<const char*>(renderer)) +
                       "): the screen is drawn without multisampling");
    }
    std::string why;
    // Builds the most common program now, so a broken driver shows at start.
    if (!device->impl_->programs.Get(kLit | kTextured | kFog, &why)) {
        if (error) *error = "the shaders do not build: " + why;
        return nullptr;
    }
    return device;
}

GLDevice::GLDevice(Window& window) : impl_(std::make_unique<Impl>(window, stats_)) {}

GLDevice::~GLDevice() = default;

std::string GLDevice::name() const {
    const GLubyte* version = gl::GetString(VERSION);
    const GLubyte* renderer = gl::GetString(RENDERER);
    return std::string(version ? reinterpret_cast<const char*>(version) : "GL") + " on " +
           (renderer ? reinterpret_cast<const char*>(renderer) : "unknown");
}

void GLDevice::BeginFrame(int screenWidth, int screenHeight, int samples) {
    stats_ = {};
    Impl& d = *impl_;
    d.screenW = screenWidth;
    d.screenH = screenHeight;
    if (d.software && !RenderSettings::multisampleInSoftware) samples = 1;
    bool multisample = samples > 1 && !d.msBroken && screenWidth > 0 && screenHeight > 0;
    if (multisample && !d.EnsureMultisample(screenWidth, screenHeight, samples)) {
        Debug::LogWarning("This device draws without multisampling");
        d.msBroken = true;
        multisample = false;
    }
    if (!multisample) d.FreeMultisample();
    const GLuint screen = multisample ? d.msFbo : 0;
    d.scene.SetScreenFramebuffer(screen);
    d.msPending = multisample;
    stats_.screenSamples = multisample ? d.msSamples : 1;
    Viewport(0, 0, screenWidth, screenHeight);
    Disable(SCISSOR_TEST);
    DepthMask(TRUE_);
    ColorMask(TRUE_, TRUE_, TRUE_, TRUE_);
    ClearColor(0, 0, 0, 1);
    // The resolve covers the whole window, so only the screen drawn into is cleared.
    BindFramebuffer(FRAMEBUFFER, screen);
    Clear(COLOR_BUFFER_BIT | DEPTH_BUFFER_BIT);
    d.resources.BeginFrame();
}

void GLDevice::DrawPass(const RenderPassDesc& pass) {
    ++stats_.passes;
    impl_->scene.Draw(pass);
}

void GLDevice::DrawUI(const UIDrawList& list) {
    impl_->Resolve();
    impl_->ui.Draw(list, impl_->screenW, impl_->screenH);
}

bool GLDevice::ReadScreen(Image& out) {
    int w = impl_->screenW, h = impl_->screenH;
    if (w <= 0 || h <= 0) return false;
    impl_->Resolve();
    out.Resize(w, h);
    BindFramebuffer(FRAMEBUFFER, 0);
    PixelStorei(PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, w, h, RGBA, UNSIGNED_BYTE, out.rgba.data());
    Flip(out, w, h);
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
    Flip(out, w, h);
    return true;
}

void GLDevice::Present() {
    impl_->Resolve();
    impl_->window.SwapBuffers();
}

}
