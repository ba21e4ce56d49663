#pragma once

#include <string>
#include <vector>

#include "platform/render/GraphicsDevice.h"

namespace engine {

// Draws nothing; remembers what it was asked to draw in the current frame, so
// tests can check the order, culling and sorting without a GL context.
class NullDevice : public GraphicsDevice {
public:
    struct PassRecord {
        const RenderTexture* target = nullptr;
        std::vector<DrawItem> items;  // opaque then transparent, as drawn
        int shadowCasters = 0;
        int projectors = 0;
        PassLighting lighting;
    };

    std::string name() const override { return "null"; }
    bool isNull() const override { return true; }
    void BeginFrame(int, int, int) override {
        passes.clear();
        uiCommands = 0;
        stats_ = {};
    }
    void DrawPass(const RenderPassDesc& pass) override;
    void DrawUI(const UIDrawList& list) override;
    bool ReadScreen(Image&) override { return false; }
    bool ReadTexture(const RenderTexture&, Image&) override { return false; }
    void Present() override {}

    // World positions of an item's vertices as drawn: skinned on the CPU the
    // way the GL backend skins them on the GPU.
    static std::vector<Vector3> DrawnVertices(const DrawItem& item);

    std::vector<PassRecord> passes;
    int uiCommands = 0;
};

}
