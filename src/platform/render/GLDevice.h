#pragma once

#include <memory>
#include <string>

#include "platform/render/GraphicsDevice.h"

namespace engine {

class Window;

// Draws with OpenGL ES 3.0 or desktop GL 3.3 core through the window's
// context. The shader programs are built on first use per feature set
// (GLProgramCache); assets go to GL before their first draw (GLResources);
// GLScenePass draws a camera's pass, GLUIPass the UI overlay.
class GLDevice : public GraphicsDevice {
public:
    // Takes the window's current context; null with the reason in `error`
    // when the context lacks a function or a shader does not build.
    static std::unique_ptr<GLDevice> Create(Window& window, std::string* error);
    ~GLDevice() override;

    std::string name() const override;
    bool isNull() const override { return false; }
    void BeginFrame(int screenWidth, int screenHeight, int samples) override;
    void DrawPass(const RenderPassDesc& pass) override;
    void DrawUI(const UIDrawList& list) override;
    bool ReadScreen(Image& out) override;
    bool ReadTexture(const RenderTexture& texture, Image& out) override;
    void Present() override;

    struct Impl;

private:
    explicit GLDevice(Window& window);
    std::unique_ptr<Impl> impl_;
};

}
