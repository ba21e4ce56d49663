#pragma once

#include <cstdint>

#include <string>
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector3.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"

namespace engine {

class Material;
class Mesh;
class RenderTexture;
struct Image;
struct UIDrawList;

// One mesh part with one material, as a camera draws it.
struct DrawItem {
    const Mesh* mesh = nullptr;
    int submesh = 0;
    // A run of the submesh's triangle list (chunks of a big mesh seen
    // together); `indexCount` -1: all of it.
    int firstIndex = 0;
    int indexCount = -1;
    const Material* material = nullptr;
    Matrix4x4 model;
    Bounds bounds;          // world
    float distance = 0.0f;  // from the camera, world units
    int queue = 2000;
    int layer = 0;
    bool receiveShadows = true;
    bool mirrored = false;  // negative scale: winding flipped
    // Drawn once per matrix (object to world each) in one instanced draw
    // instead of once at `model`; `instancesVersion` changes with the list.
    const std::vector<Matrix4x4>* instances = nullptr;
    std::uint64_t instancesVersion = 0;
    // Bit i: the pass's local light i reaches the item's bounds. Only those
    // are summed per pixel; most of a track is beyond every lamp's reach.
    std::uint8_t localLights = 0;
    // Skinned meshes: per bone, rest pose to current pose in model space
    // (owned by the renderer, valid for this frame); null when rigid.
    const std::vector<Matrix4x4>* skin = nullptr;
};

struct ProjectorDraw {
    const Material* material = nullptr;
    Matrix4x4 viewProjection;    // world to the projector's clip space
    std::vector<int> receivers;  // indices into RenderPassDesc::opaque
};

// A point or spot light reaching into a pass.
struct LocalLight {
    Vector3 position;
    Vector3 direction = Vector3::forward;  // spot lights: unit, the way it shines
    Color color;                           // colour times intensity
    float range = 10.0f;                   // m
    float cosHalfAngle = -2.0f;            // spot lights: cosine of half the cone; points: -2
};

struct PassLighting {
    // The nearest point and spot lights whose reach touches the view, at most
    // this many per pass (the bits of DrawItem::localLights).
    static constexpr int kMaxLocalLights = 8;
    std::vector<LocalLight> localLights;
    bool hasSun = false;
    Vector3 toSun = Vector3::up;  // unit direction towards the light
    Color sunColor = Color::white;
    Color ambient;
    bool perPixel = true;
    bool shadows = false;
    Matrix4x4 shadowViewProjection;  // world to the shadow map's clip space
    float shadowStrength = 1.0f;
    float shadowBias = 0.05f;
    int shadowMapSize = 1024;
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor;
    float fogDensity = 0.01f;
    float fogStart = 0.0f;
    float fogEnd = 300.0f;
};

// Everything one camera draws, sorted: opaque front to back, transparent back
// to front, each after its render queue.
struct RenderPassDesc {
    const RenderTexture* target = nullptr;  // null: the screen
    Rect viewport;                          // pixels from the bottom left
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color background;
    const Material* skybox = nullptr;
    Matrix4x4 view;
    Matrix4x4 projection;
    Vector3 cameraPosition;
    bool invertCulling = false;
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;
    std::vector<DrawItem> shadowCasters;
    std::vector<ProjectorDraw> projectors;
    PassLighting lighting;
};

struct FrameStats {
    // Samples per pixel the screen's passes were drawn with (1: none).
    int screenSamples = 1;
    int passes = 0;
    int drawCalls = 0;
    long long triangles = 0;
};

// The drawing backend: GL, or the null device for headless runs and tests
// that do not look at pixels. Both take the same passes.
class GraphicsDevice {
public:
    virtual ~GraphicsDevice() = default;
    virtual std::string name() const = 0;
    virtual bool isNull() const = 0;
    // `samples` per pixel for what the passes draw to the screen (1: none).
    virtual void BeginFrame(int screenWidth, int screenHeight, int samples) = 0;
    virtual void DrawPass(const RenderPassDesc& pass) = 0;
    virtual void DrawUI(const UIDrawList& list) = 0;
    // The screen as drawn so far this frame, rows from the top.
    virtual bool ReadScreen(Image& out) = 0;
    virtual bool ReadTexture(const RenderTexture& texture, Image& out) = 0;
    virtual void Present() = 0;
    const FrameStats& stats() const { return stats_; }

protected:
    FrameStats stats_;
};

}
