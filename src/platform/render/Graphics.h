#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/Image.h"
#include "platform/render/UIDrawList.h"
#include "platform/render/Window.h"

namespace engine {

class Camera;
class Engine;

// The drawing module. Each frame (Render, after LateUpdate):
//   1. particle systems advance by the frame time;
//   2. every enabled camera draws, cameras with a target texture first, then
//      by `depth`: the renderers on its culling mask inside its view, after
//      OnWillRenderObject on their behaviours (Camera::current() set), opaque
//      front to back, projectors, transparent back to front;
//   3. the UI: every overlay drawer fills a UIDrawList in screen pixels, which
//      is drawn over the cameras in the order the drawers were added;
//   4. a requested screenshot is taken, and the frame is shown.
// BeginFrame pumps the window's events (quit, fullscreen keys, focus loss,
// listeners). The quality level (QualitySettings) sets the shadow and light
// costs in RenderSettings while the module lives.
//
// The UI hooks in with AddOverlayDrawer:
//   graphics->AddOverlayDrawer([&](UIDrawList& list) { canvas.Build(list); });
// The list arrives cleared with screenWidth/screenHeight set.
class Graphics : public EngineModule {
public:
    struct Settings {
        WindowSettings window;
        // No window, no GL: the null device (headless races, tests that do
        // not look at pixels).
        bool headless = false;
    };

    // With a window and GL, or the null device when `settings.headless`.
    // Null with the reason in `error` when no window or GL context can be made.
    static std::unique_ptr<Graphics> Create(const Settings& settings, std::string* error);
    static std::unique_ptr<Graphics> CreateNull(int width = 1280, int height = 720);
    ~Graphics() override;

    // The module of the current engine, or null.
    static Graphics* current();

    GraphicsDevice& device() { return *device_; }
    bool isNull() const { return device_->isNull(); }
    // Null for the null device.
    Window* window() const { return window_.get(); }
    int screenWidth() const;
    int screenHeight() const;
    // The null device's screen size (the GL one follows its window).
    void SetNullScreenSize(int width, int height);

    void BeginFrame() override;
    void Render() override;
    // The scene's lighting goes back to the defaults with the old scene.
    void OnSceneUnloading(int sceneId) override;

    // Draws one camera now, into its target texture or viewport; used by
    // Camera::Render for cameras drawn on request.
    void RenderCamera(Camera& camera);

    using OverlayDrawer = std::function<void(UIDrawList& list)>;
    int AddOverlayDrawer(OverlayDrawer drawer);
    void RemoveOverlayDrawer(int id);

    // Saves the next frame drawn as a PNG at its end (false when the path's
    // folder does not exist).
    void CaptureScreenshot(std::filesystem::path path);
    // Keeps a copy of every frame drawn, for ReadPixels.
    void SetKeepLastFrame(bool keep) { keepLastFrame_ = keep; }
    // The last frame kept (SetKeepLastFrame or a screenshot), rows from the top.
    bool ReadPixels(Image& out) const;
    // Writes an image as PNG; `error` tells why not.
    static bool SavePNG(const Image& image, const std::filesystem::path& path, std::string* error);
    // The image as the bytes of a PNG file ("" for an empty image): the same
    // pixels always give the same bytes, so generated textures diff cleanly.
    static std::string EncodePNG(const Image& image);

    const FrameStats& lastFrameStats() const { return lastStats_; }
    // Cameras that drew to the screen (not a texture) in the last frame.
    int lastScreenCameras() const { return screenCameras_; }

private:
    Graphics(std::unique_ptr<Window> window, std::unique_ptr<GraphicsDevice> device);
    void BuildPass(Camera& camera, RenderPassDesc& pass);

    std::unique_ptr<Window> window_;
    std::unique_ptr<GraphicsDevice> device_;
    int nullWidth_ = 1280;
    int nullHeight_ = 720;
    std::vector<std::pair<int, OverlayDrawer>> overlays_;
    int nextOverlayId_ = 1;
    UIDrawList uiList_;
    bool keepLastFrame_ = false;
    bool frameKept_ = false;
    Image lastFrame_;
    std::vector<std::filesystem::path> pendingScreenshots_;
    FrameStats lastStats_;
    int nesting_ = 0;
    int screenCameras_ = 0;
    int qualityListener_ = 0;
};

}
