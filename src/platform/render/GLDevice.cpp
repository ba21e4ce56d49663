#include "platform/render/GLDevice.h"

#include <cstring>
#include <memory>
#include <vector>

#include "platform/render/GLFunctions.h"
#include "platform/render/GLProgramCache.h"
#include "platform/render/GLResources.h"
#include "platform/render/GLScenePass.h"
#include "platform/render/GLUIPass.h"
#include "platform/render/Image.h"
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

    Impl(Window& w, FrameStats& stats)
        : window(w),
          programs(w.isGLES()),
          scene(programs, resources, stats),
          ui(programs, resources, stats) {}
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

void GLDevice::BeginFrame(int screenWidth, int screenHeight) {
    stats_ = {};
    impl_->screenW = screenWidth;
    impl_->screenH = screenHeight;
    BindFramebuffer(FRAMEBUFFER, 0);
    Viewport(0, 0, screenWidth, screenHeight);
    Disable(SCISSOR_TEST);
    DepthMask(TRUE_);
    ColorMask(TRUE_, TRUE_, TRUE_, TRUE_);
    ClearColor(0, 0, 0, 1);
    Clear(COLOR_BUFFER_BIT | DEPTH_BUFFER_BIT);
    impl_->resources.BeginFrame();
}

void GLDevice::DrawPass(const RenderPassDesc& pass) {
    ++stats_.passes;
    impl_->scene.Draw(pass);
}

void GLDevice::DrawUI(const UIDrawList& list) {
    impl_->ui.Draw(list, impl_->screenW, impl_->screenH);
}

bool GLDevice::ReadScreen(Image& out) {
    int w = impl_->screenW, h = impl_->screenH;
    if (w <= 0 || h <= 0) return false;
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
    impl_->window.SwapBuffers();
}

}
