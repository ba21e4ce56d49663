/*
 * Turns the current world into render passes once per frame and hands them to a drawing device,
 * either GL with a window or a null device without one. Render advances the particles, then draws
 * each enabled camera through RenderCamera, where BuildPass gathers and culls what the camera sees
 * and DrawPass consumes the result at once. BuildPass calls into game behaviours, which may draw
 * further cameras, so passes can nest and the camera state they share is saved and restored around
 * those calls. The overlays go on top of the cameras, and the finished screen is read back, if
 * wanted, before it is presented. Shadow, light and fog values come from the global
 * RenderSettings, which follow the quality level while the module lives.
 */
#include "platform/render/Graphics.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Behaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/data/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/GL.h"
#include "platform/render/GLDevice.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/NullDevice.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Projector.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Skybox.h"

namespace engine {

namespace {

// Six planes (a, b, c, d) with a·x + b·y + c·z + d >= 0 inside, from a
// world-to-clip matrix.
struct Frustum {
    Vector4 planes[6];
    // A point is inside clip space when -w <= x <= w, and likewise for y and z. With x as row 0
    // times the point and w as row 3 times the point, the left side becomes (r3 + r0) · p >= 0 and
    // the right side (r3 - r0) · p >= 0. The planes are not normalised, so their values have a
    // usable sign but are not distances.
    explicit Frustum(const Matrix4x4& m) {
        Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
    }
    // Compares the box's centre with its reach along each plane's normal. For the plane x + 1 >=
    // 0, a box centred at x = -3 with extent 1 gives d = -2 and r = 1, so d + r = -1 and it is
    // out; at x = -1.5 the sum is 0.5 and it stays. The test errs towards keeping: a box near a
    // corner of the view can pass all six planes and still be outside.
    bool Intersects(const Bounds& b) const {
        for (const Vector4& p : planes) {
            float r = b.extents.x * std::fabs(p.x) + b.extents.y * std::fabs(p.y) +
                      b.extents.z * std::fabs(p.z);
            float d = p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w;
            if (d + r < 0.0f) return false;
        }
        return true;
    }
};

// The box around the corners of a frustum given by its inverse matrix.
Bounds FrustumBounds(const Matrix4x4& inverseViewProj, float nearZ = -1.0f, float farZ = 1.0f) {
    Bounds b;
    bool first = true;
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f})
            for (float z : {nearZ, farZ}) {
                Vector3 p = inverseViewProj.MultiplyPoint({x, y, z});
                // The first corner starts the box as a point, so the default value of `b` never
                // becomes part of the result.
                if (first) {
                    b = Bounds(p, Vector3::zero);
                    first = false;
                } else {
                    b.Encapsulate(p);
                }
            }
    return b;
}

// The bits of the lights whose sphere of reach touches the box.
std::uint8_t LightsReaching(const std::vector<LocalLight>& lights, const Bounds& b) {
    static_assert(PassLighting::kMaxLocalLights <= 8, "one bit per light");
    // Bit i stands for index i of `lights`, so the list must already be in its final order and cut
    // to eight; a ninth light would give 1 << 8, which the byte cannot hold. Lights 0 and 2
    // reaching the box give 1 + 4 = 5. Squared distances are compared, and a box exactly at the
    // range does not count.
    std::uint8_t bits = 0;
    for (size_t i = 0; i < lights.size(); ++i)
        if (b.SqrDistance(lights[i].position) < lights[i].range * lights[i].range)
            bits = static_cast<std::uint8_t>(bits | (1u << i));
    return bits;
}

// The light named in RenderSettings wins while it is active; otherwise the first directional light
// the world lists is taken. Null means the pass has neither sunlight nor shadows.
Light* FindSun() {
    if (Light* sun = RenderSettings::sun.get())
        if (sun->isActiveAndEnabled()) return sun;
    World* world = World::current();
    if (!world) return nullptr;
    for (Light* light : world->FindObjectsOfType<Light>())
        if (light->type == LightType::Directional) return light;
    return nullptr;
}

}

Graphics::Graphics(std::unique_ptr<Window> window, std::unique_ptr<GraphicsDevice> device)
    : window_(std::move(window)), device_(std::move(device)) {
    // Applied once directly so the settings match the current level from the start, without
    // waiting for a change. The listener captures nothing, and its id is kept for the destructor
    // to remove it.
    RenderSettings::ApplyQualityLevel(QualitySettings::GetQualityLevel());
    qualityListener_ = QualitySettings::AddChangeListener(
        [](int level, bool expensive) { RenderSettings::ApplyQualityLevel(level, expensive); });
}

Graphics::~Graphics() {
    QualitySettings::RemoveChangeListener(qualityListener_);
    // The device goes before its window's context.
    device_.reset();
    window_.reset();
}

// `error` may be null, and is written only on failure. If the device cannot be made, the window
// already opened is closed again as its unique_ptr goes out of scope.
std::unique_ptr<Graphics> Graphics::Create(const Settings& settings, std::string* error) {
    if (settings.headless) return CreateNull(settings.window.width, settings.window.height);
    std::string why;
    auto window = Window::Create(settings.window, &why);
    if (!window) {
        if (error) *error = why;
        return nullptr;
    }
    auto device = GLDevice::Create(*window, &why);
    if (!device) {
        if (error) *error = why;
        return nullptr;
    }
    Debug::Log("Drawing with " + device->name() + " (" + window->videoDriver() + ")");
    // The constructor is private, so make_unique cannot reach it and a plain `new` is needed.
    return std::unique_ptr<Graphics>(new Graphics(std::move(window), std::move(device)));
}

// Leaves `window_` null, which is what screenWidth, screenHeight and BeginFrame go by to tell that
// there is no window.
std::unique_ptr<Graphics> Graphics::CreateNull(int width, int height) {
    auto g = std::unique_ptr<Graphics>(new Graphics(nullptr, std::make_unique<NullDevice>()));
    g->SetNullScreenSize(width, height);
    return g;
}

Graphics* Graphics::current() {
    Engine* engine = Engine::current();
    return engine ? engine->GetModule<Graphics>() : nullptr;
}

int Graphics::screenWidth() const {
    return window_ ? window_->drawableWidth() : nullWidth_;
}
int Graphics::screenHeight() const {
    return window_ ? window_->drawableHeight() : nullHeight_;
}

// At least 1 each way, so (0, -5) becomes 1 by 1 and a ratio of the two never divides by zero.
// With a window the values are stored but not used.
void Graphics::SetNullScreenSize(int width, int height) {
    nullWidth_ = std::max(width, 1);
    nullHeight_ = std::max(height, 1);
}

void Graphics::BeginFrame() {
    if (window_) window_->PumpEvents();
}

void Graphics::OnSceneUnloading(int) {
    // A scene brings its own lighting (LightingSettings); one without gets the
    // defaults rather than the last scene's.
    RenderSettings::ResetSceneLighting();
}

// Ids count up and are not handed out again, so an old id cannot remove a later drawer. Appending
// keeps the list in drawing order.
int Graphics::AddOverlayDrawer(OverlayDrawer drawer) {
    int id = nextOverlayId_++;
    overlays_.emplace_back(id, std::move(drawer));
    return id;
}

// An unknown id changes nothing. A drawer may call this while Render runs, since Render walks a
// copy of the list; one removed that way may still be called in that frame.
void Graphics::RemoveOverlayDrawer(int id) {
    std::erase_if(overlays_, [id](const auto& o) { return o.first == id; });
}

// Only queues the path. Render takes the picture at the end of the frame and logs any failure, so
// the caller gets no result here.
void Graphics::CaptureScreenshot(std::filesystem::path path) {
    pendingScreenshots_.push_back(std::move(path));
}

// On false `out` is left as it was. The flag is set anew by each Render, so a frame kept only for
// a screenshot can be read until the next frame is drawn.
bool Graphics::ReadPixels(Image& out) const {
    if (!frameKept_) return false;
    out = lastFrame_;
    return true;
}

std::string Graphics::EncodePNG(const Image& image) {
    // The encoder reads through a bare pointer and cannot check its length, so the buffer must
    // hold width * height * 4 bytes: 16 for a 2 by 2 image. The cast comes first so the product is
    // worked out in size_t; 30000 by 30000 pixels would overflow an int.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4)
        return {};
    std::string bytes;
    // The encoder takes a plain function pointer, so the lambda captures nothing and the string
    // travels through `context`. Appending works however many pieces the data comes in.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &bytes, image.width, image.height, 4, image.rgba.data(),
                                image.width * 4))
        return {};
    return bytes;
}

bool Graphics::SavePNG(const Image& image, const std::filesystem::path& path, std::string* error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
        if (error) *error = "the image is empty";
        return false;
    }
    std::filesystem::path folder = path.parent_path();
    // The error_code overloads report failure without throwing; a folder that cannot be examined
    // counts as missing. A bare file name has an empty parent path and skips the check, as it goes
    // to the working directory.
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        if (error) *error = "the folder " + folder.string() + " does not exist";
        return false;
    }
    // Written next to the target and renamed over it, so a failed write never
    // leaves half a file under the name asked for.
    std::filesystem::path temp = path;
    // Appends to the name without a separator, so "shot.png" becomes "shot.png.part" in the same
    // folder and the rename stays within one file system.
    temp += ".part";
    if (!stbi_write_png(temp.string().c_str(), image.width, image.height, 4, image.rgba.data(),
                        image.width * 4)) {
        std::filesystem::remove(temp, ec);
        if (error) *error = "cannot write " + path.string();
        return false;
    }
    // Replaces a file already under that name. If it fails, the temporary file is removed, and the
    // target has not been written to.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        if (error) *error = "cannot write " + path.string() + ": " + ec.message();
        return false;
    }
    return true;
}

// Needs a current world, which RenderCamera checks. The order of the steps matters: visibility,
// then the behaviours' callbacks, then the sorted items, then the lights whose indices the items
// refer to, and last the projectors, which store indices into the sorted opaque list. The pass
// holds raw pointers to meshes, materials and textures, so it is meant to be drawn at once and not
// kept.
void Graphics::BuildPass(Camera& camera, RenderPassDesc& pass) {
    World& world = *World::current();
    pass.target = camera.targetTexture.get();
    pass.viewport = camera.pixelRect();
    pass.clearFlags = camera.clearFlags;
    pass.background = camera.backgroundColor;
    pass.skybox = nullptr;
    if (camera.clearFlags == CameraClearFlags::Skybox) {
        // A Skybox component on the camera's own object goes before the global one, but only when
        // it is enabled and has a material. With neither, the pointer stays null.
        Skybox* own = camera.gameObject()->GetComponent<Skybox>();
        if (own && own->enabled() && own->material)
            pass.skybox = own->material.get();
        else if (RenderSettings::skybox)
            pass.skybox = RenderSettings::skybox.get();
    }
    pass.view = camera.worldToCameraMatrix();
    pass.projection = camera.projectionMatrix();
    pass.cameraPosition = camera.transform()->position();
    pass.invertCulling = GL::invertCulling;
    const Matrix4x4 viewProj = pass.projection * pass.view;
    const Frustum frustum(viewProj);
    const Vector3 camPos = pass.cameraPosition;
    const std::uint32_t mask = camera.cullingMask;
    const int frame = Time::frameCount();

    // Who is seen: layer, something to draw, inside the view.
    struct Seen {
        // Held through a Ref because the callbacks below run game code that may destroy a
        // renderer; it is checked again before each use.
        Ref<Renderer> renderer;
        const Mesh* mesh;
        Matrix4x4 model;
        Bounds bounds;
    };
    std::vector<Seen> seen;
    std::vector<Renderer*> casters;
    for (Renderer* r : world.FindObjectsOfType<Renderer>()) {
        // Layer 5 tests bit 32 of the mask. The `& 31` keeps the shift within the 32 bits, as a
        // longer one would be undefined.
        if (!(mask & (1u << (r->gameObject()->layer() & 31)))) continue;
        Matrix4x4 model;
        const Mesh* mesh = r->PrepareMesh(camera, model);
        if (!mesh || mesh->vertexCount() == 0) continue;
        Bounds b = r->bounds();
        // Noted before the view test, because something outside the view can still throw its
        // shadow into it. The sun's own frustum sorts these out later.
        if (r->castShadows) casters.push_back(r);
        if (!frustum.Intersects(b)) continue;
        seen.push_back({Ref<Renderer>(r), mesh, model, b});
    }

    // The per-camera call before drawing: reflections render here.
    Camera* previous = Camera::current();
    // A callback may draw another camera, which comes back through BuildPass and sets its own
    // current camera. Each level restores the one it found, so the outer camera is current again
    // for the next callback.
    Camera::SetCurrent(&camera);
    for (const Seen& s : seen) {
        Renderer* r = s.renderer.get();
        if (!r) continue;
        r->MarkVisible(frame);
        for (const auto& c : r->gameObject()->components()) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (b && b->isActiveAndEnabled()) b->OnWillRenderObject();
        }
    }
    Camera::SetCurrent(previous);
    // A reflection drawn above set the shared winding switch back; this
    // camera keeps the value it started with.

    auto addItems = [&](Renderer& r, const Mesh* mesh, const Matrix4x4& model, const Bounds& b,
                        const Frustum& view, std::vector<DrawItem>* opaqueOut,
                        std::vector<DrawItem>* transparentOut) {
        // An odd number of negative axes turns the winding round: scale (-1, 1, 1) has determinant
        // -1 and is mirrored, while (-1, -1, 1) has +1 and is just a half turn.
        const bool mirrored = model.determinant() < 0.0f;
        const int submeshes = std::max(mesh->subMeshCount(), 1);
        // At least one slot, so a renderer without materials still shows up, drawn with the error
        // material.
        size_t slots = std::max<size_t>(r.sharedMaterials.size(), 1);
        for (size_t i = 0; i < slots; ++i) {
            const Material* m = i < r.sharedMaterials.size() ? r.sharedMaterials[i].get() : nullptr;
            if (!m) {
                // Static because the items keep a pointer to it after this function has returned.
                static const Material error(Shader::errorShader());
                m = &error;
            }
            DrawItem item;
            item.mesh = mesh;
            // Extra materials draw the last submesh again: with two submeshes and three materials,
            // the slots draw submeshes 0, 1 and 1. Submeshes beyond the number of slots are not
            // drawn.
            item.submesh = std::min(static_cast<int>(i), submeshes - 1);
            item.material = m;
            item.model = model;
            item.bounds = b;
            item.distance = Vector3::Distance(camPos, b.center);
            item.queue = m->renderQueue();
            item.layer = r.gameObject()->layer();
            item.receiveShadows = r.receiveShadows;
            item.mirrored = mirrored;
            item.instances = r.instances(&item.instancesVersion);
            if (mesh->isSkinned()) item.skin = r.skinMatrices();
            std::vector<DrawItem>* out = m->isTransparent() ? transparentOut : opaqueOut;
            // The shadow pass gives no transparent list, which drops those materials.
            if (!out) continue;
            // Chunk boxes are placed by `model` alone, so they say nothing about where instances
            // or bent skin end up; such meshes are drawn whole.
            if (mesh->chunks().empty() || item.instances || item.skin) {
                out->push_back(item);
                continue;
            }
            // A big mesh: the runs of its chunks in view, each one draw.
            const size_t start = out->size();
            // The draw being extended, or null when the next visible chunk must start a new one.
            // For chunks of 300 indices starting at 0, 300 and 600, all in view give one draw of
            // 900; with the middle one hidden there are two draws of 300. If no chunk is in view,
            // nothing is added.
            DrawItem* run = nullptr;
            for (const Mesh::Chunk& chunk : mesh->chunks()) {
                if (chunk.submesh != item.submesh) continue;
                const Bounds cb = model.MultiplyBounds(chunk.bounds);
                if (!view.Intersects(cb)) {
                    run = nullptr;
                    continue;
                }
                if (run && run->firstIndex + run->indexCount == chunk.first) {
                    run->indexCount += chunk.count;
                    run->bounds.Encapsulate(cb);
                    continue;
                }
                out->push_back(item);
                // Taken after the push, which may move the vector's storage. The pointer is only
                // used until the next push, which replaces it.
                run = &out->back();
                run->firstIndex = chunk.first;
                run->indexCount = chunk.count;
                run->bounds = cb;
            }
            // Distances from the runs' own boxes, for the draw order.
            for (size_t k = start; k < out->size(); ++k)
                (*out)[k].distance = Vector3::Distance(camPos, (*out)[k].bounds.center);
        }
    };
    pass.opaque.clear();
    pass.transparent.clear();
    for (const Seen& s : seen)
        if (Renderer* r = s.renderer.get())
            addItems(*r, s.mesh, s.model, s.bounds, frustum, &pass.opaque, &pass.transparent);
    // The queue decides first, so an item in queue 2000 at 50 m comes before one in queue 2450 at
    // 10 m. Within a queue, near items first let the depth test reject what they hide; equal
    // distances keep the order they were gathered in.
    std::stable_sort(pass.opaque.begin(), pass.opaque.end(),
                     [](const DrawItem& a, const DrawItem& b) {
                         if (a.queue != b.queue) return a.queue < b.queue;
                         return a.distance < b.distance;
                     });
    // Farthest first within a queue, since blending needs what lies behind to be on the screen
    // already.
    std::stable_sort(pass.transparent.begin(), pass.transparent.end(),
                     [](const DrawItem& a, const DrawItem& b) {
                         if (a.queue != b.queue) return a.queue < b.queue;
                         return a.distance > b.distance;
                     });

    // Light, fog and the sun's shadow.
    PassLighting& l = pass.lighting;
    l = {};
    l.ambient = RenderSettings::ambientLight;
    // The count serves only as a switch here: zero turns off per-pixel light and, further down,
    // the sun's shadow.
    l.perPixel = RenderSettings::pixelLightCount > 0;
    l.fog = RenderSettings::fog;
    l.fogMode = RenderSettings::fogMode;
    l.fogColor = RenderSettings::fogColor;
    l.fogDensity = RenderSettings::fogDensity;
    l.fogStart = RenderSettings::fogStartDistance;
    l.fogEnd = RenderSettings::fogEndDistance;
    // Point and spot lights: the nearest whose reach touches the view.
    for (Light* light : world.FindObjectsOfType<Light>()) {
        if (light->type == LightType::Directional || !light->isActiveAndEnabled()) continue;
        if (!(mask & (1u << (light->gameObject()->layer() & 31)))) continue;
        const Vector3 at = light->transform()->position();
        const float reach = std::max(light->range, 0.0f);
        // The light's sphere is tested by the box around it, whose full size is twice the reach: a
        // range of 10 gives sides of 20. A light with no range is dropped.
        if (reach <= 0.0f || !frustum.Intersects(Bounds(at, Vector3::one * (2.0f * reach))))
            continue;
        LocalLight q;
        q.position = at;
        q.direction = (light->transform()->rotation() * Vector3::forward).normalized();
        q.color = light->color * light->intensity;
        q.range = reach;
        // `spotAngle` is the whole cone, so 60 degrees gives cos 30, about 0.87. Point lights keep
        // the default of -2, which is below any cosine.
        if (light->type == LightType::Spot)
            q.cosHalfAngle = std::cos(0.5f * light->spotAngle * Mathf::Deg2Rad);
        l.localLights.push_back(q);
    }
    // Sorted before the cut, so the lights nearest the camera are the ones that stay.
    std::sort(
        l.localLights.begin(), l.localLights.end(), [&](const LocalLight& a, const LocalLight& b) {
            return (a.position - camPos).sqrMagnitude() < (b.position - camPos).sqrMagnitude();
        });
    if (l.localLights.size() > static_cast<size_t>(PassLighting::kMaxLocalLights))
        l.localLights.resize(PassLighting::kMaxLocalLights);
    // Must follow the sort and the cut, as the bits are positions in the final list. Runs of a big
    // mesh are tested by their own boxes, so each can have different lights.
    for (std::vector<DrawItem>* items : {&pass.opaque, &pass.transparent})
        for (DrawItem& item : *items)
            item.localLights = LightsReaching(l.localLights, item.bounds);
    pass.shadowCasters.clear();
    if (Light* sun = FindSun()) {
        l.hasSun = true;
        Quaternion rot = sun->transform()->rotation();
        // The light shines along its forward axis, so the way towards it is the reverse.
        l.toSun = -(rot * Vector3::forward).normalized();
        l.sunColor = sun->color * sun->intensity;
        if (sun->shadows != LightShadows::None && l.perPixel &&
            RenderSettings::shadowDistance > 0.0f) {
            // The light's box around the part of the view that gets shadows,
            // stretched towards the sun for casters outside the view.
            float farZ = std::min(camera.farClipPlane, RenderSettings::shadowDistance);
            // The camera's own projection with the far plane drawn in: a far plane of 1000 and a
            // shadow distance of 150 give 150, so the map's texels go to the part of the view that
            // shows shadows.
            Matrix4x4 shadowProj =
                camera.orthographic
                    ? Matrix4x4::Ortho(-camera.orthographicSize * camera.aspect(),
                                       camera.orthographicSize * camera.aspect(),
                                       -camera.orthographicSize, camera.orthographicSize,
                                       camera.nearClipPlane, farZ)
                    : Matrix4x4::Perspective(camera.fieldOfView, camera.aspect(),
                                             camera.nearClipPlane, farZ);
            Bounds region = FrustumBounds((shadowProj * pass.view).inverse());
            // A sphere around that region, in light space from the world's
            // origin, with its centre snapped to whole shadow-map texels: the
            // map neither grows nor swims as the camera turns and moves.
            const int mapSize = std::clamp(RenderSettings::shadowMapSize, 64, 4096);
            // Half the box's diagonal: extents of 3, 4 and 12 give 13. The lower limit keeps the
            // texel size, a divisor below, above zero.
            const float radius = std::max(region.extents.magnitude(), 0.01f);
            // Only the sun's rotation is used; its position has no effect on the shadows.
            const Matrix4x4 lightView = Matrix4x4::WorldToCamera(Vector3::zero, rot);
            Vector3 c = lightView.MultiplyPoint3x4(region.center);
            // With a radius of 51.2 and a map of 1024, a texel is 0.1 wide and a centre at x =
            // 7.26 snaps to 7.2. Depth is left alone, as moving along the light does not shift the
            // texel grid.
            const float texel = 2.0f * radius / static_cast<float>(mapSize);
            c.x = std::floor(c.x / texel) * texel;
            c.y = std::floor(c.y / texel) * texel;
            // For c.z = -50 and a radius of 20, the near plane is 50 - 20 - 200 = -170 and the far
            // plane 50 + 20 + 1 = 71. A near plane behind the origin is fine in an orthographic
            // box.
            const float reach = 200.0f;  // m towards the sun, for casters outside the view
            // Light space looks down -Z: distances in front are -z.
            Matrix4x4 lightProj =
                Matrix4x4::Ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                 -c.z - radius - reach, -c.z + radius + 1.0f);
            l.shadowViewProjection = lightProj * lightView;
            l.shadows = true;
            l.shadowStrength = Mathf::Clamp01(sun->shadowStrength);
            l.shadowBias = sun->shadowBias;
            l.shadowMapSize = mapSize;
            const Frustum lightFrustum(l.shadowViewProjection);
            for (Renderer* r : casters) {
                Matrix4x4 model;
                const Mesh* mesh = r->PrepareMesh(camera, model);
                if (!mesh) continue;
                Bounds b = r->bounds();
                if (!lightFrustum.Intersects(b)) continue;
                std::vector<DrawItem> items;
                // Chunks are picked by the light's frustum here, so parts of a big mesh outside
                // the camera's view still cast. Of the resulting items, only those whose shader
                // writes depth are kept.
                addItems(*r, mesh, model, b, lightFrustum, &items, nullptr);
                for (auto& item : items)
                    if (item.material->shader()->features().depthWrite)
                        pass.shadowCasters.push_back(item);
            }
        }
    }

    // Projectors over the opaque geometry they reach.
    pass.projectors.clear();
    for (Projector* p : world.FindObjectsOfType<Projector>()) {
        if (!p->material || !(mask & (1u << (p->gameObject()->layer() & 31)))) continue;
        ProjectorDraw draw;
        draw.material = p->material.get();
        draw.viewProjection = p->viewProjectionMatrix();
        // The box around the projector's whole reach gives a cheap way out before the opaque items
        // are tested one by one.
        Bounds reach = FrustumBounds(draw.viewProjection.inverse());
        if (!frustum.Intersects(reach)) continue;
        const Frustum pf(draw.viewProjection);
        // Receivers are stored as positions, so `opaque` must not be sorted or changed after this.
        for (size_t i = 0; i < pass.opaque.size(); ++i) {
            const DrawItem& item = pass.opaque[i];
            // The opposite sense to the camera's mask: a set bit leaves that layer out.
            if (p->ignoreLayers & (1u << (item.layer & 31))) continue;
            if (!item.material->shader()->features().depthWrite) continue;
            // Projectors draw their receivers rigidly and once: characters and
            // instanced scenery (one box round thousands of props) take no decals.
            if (item.skin || item.instances) continue;
            if (pf.Intersects(item.bounds)) draw.receivers.push_back(static_cast<int>(i));
        }
        if (!draw.receivers.empty()) pass.projectors.push_back(std::move(draw));
    }
}

// The outermost call enters with `nesting_` at 0 and nested ones with 1 to 3, so four levels draw
// and a fifth returns at once. Nested cameras run inside BuildPass, so their textures are drawn
// before the outer DrawPass uses them, and each level has a pass of its own.
void Graphics::RenderCamera(Camera& camera) {
    // Reflections of reflections stop here.
    if (nesting_ > 3 || !World::current()) return;
    ++nesting_;
    RenderPassDesc pass;
    BuildPass(camera, pass);
    device_->DrawPass(pass);
    --nesting_;
}

void Graphics::Render() {
    World* world = World::current();
    const int w = screenWidth(), h = screenHeight();
    device_->BeginFrame(w, h, RenderSettings::antiAliasing);
    screenCameras_ = 0;
    if (world) {
        const float dt = Time::deltaTime();
        // Once per frame and before any camera, so that all cameras show the particles at the same
        // moment.
        for (ParticleSystem* ps : world->FindObjectsOfType<ParticleSystem>())
            ps->Simulate(dt);
        std::vector<Camera*> cameras = world->FindObjectsOfType<Camera>();
        // A camera with a target texture and depth 5 still draws before a screen camera with depth
        // -1, so its texture is ready for the screen cameras.
        std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
            bool at = static_cast<bool>(a->targetTexture), bt = static_cast<bool>(b->targetTexture);
            if (at != bt) return at;
            return a->depth < b->depth;
        });
        // Drawing a camera runs game code that may destroy or disable a later one, so each is
        // looked up and checked when its turn comes.
        std::vector<Ref<Camera>> refs(cameras.begin(), cameras.end());
        for (const Ref<Camera>& c : refs) {
            Camera* cam = c.get();
            if (!cam || !cam->isActiveAndEnabled()) continue;
            // Counted here and not in RenderCamera, so cameras drawn on request are left out.
            if (!cam->targetTexture) ++screenCameras_;
            RenderCamera(*cam);
        }
    }
    // Walks a copy, so a drawer may add or remove drawers while it runs; one added now is first
    // called in the next frame. This also runs without a world, so a UI can show before a scene is
    // loaded.
    for (auto& [id, drawer] : std::vector(overlays_)) {
        uiList_.Clear();
        uiList_.screenWidth = w;
        uiList_.screenHeight = h;
        drawer(uiList_);
        device_->DrawUI(uiList_);
    }
    frameKept_ = false;
    // Read after the UI and before Present, as the back buffer's contents are not reliable once it
    // has been swapped. One read serves every waiting screenshot.
    if (keepLastFrame_ || !pendingScreenshots_.empty())
        frameKept_ = device_->ReadScreen(lastFrame_);
    for (const auto& path : pendingScreenshots_) {
        std::string error;
        if (!frameKept_)
            Debug::LogError("Screenshot " + path.string() +
                            " not taken: nothing is drawn without a GL device");
        else if (!SavePNG(lastFrame_, path, &error))
            Debug::LogError("Screenshot not saved: " + error);
    }
    // Emptied after failures too, so a bad path is reported once and not tried again each frame.
    pendingScreenshots_.clear();
    // Copied after the frame's last draw, so callers see the totals of a whole frame and not a
    // running count.
    lastStats_ = device_->stats();
    device_->Present();
}

}
