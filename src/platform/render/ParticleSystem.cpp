/*
 * Simulates particles and draws them as quads facing the camera. Simulate moves and ages the
 * living ones, removes the expired, and while the system plays turns elapsed time into new ones
 * through Emit and EmitOne. PrepareMesh then builds one world-space mesh from the list for a given
 * camera; the next call refills that same mesh, so a result holds only until then. Positions are
 * stored in the space chosen by simulationSpace, so emission, gravity, bounds and mesh building
 * must all convert by the same rule.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture2D.h"

namespace engine {

ParticleSystem::ParticleSystem() {
    castShadows = false;
    receiveShadows = false;
}

// The random state is scrambled so that a copy does not repeat the original's sequence. `mesh_` is
// not copied: each system refills its own, and a shared one would be overwritten by the other.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Renderer(other),
      duration(other.duration),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      startLifetime(other.startLifetime),
      startSpeed(other.startSpeed),
      startSize(other.startSize),
      startColor(other.startColor),
      gravityModifier(other.gravityModifier),
      maxParticles(other.maxParticles),
      enableEmission(other.enableEmission),
      emissionRate(other.emissionRate),
      shapeAngle(other.shapeAngle),
      shapeRadius(other.shapeRadius),
      simulationSpace(other.simulationSpace),
      endSizeMultiplier(other.endSizeMultiplier),
      fadeOut(other.fadeOut),
      maxParticleSize(other.maxParticleSize),
      particles_(other.particles_),
      time_(other.time_),
      emitCarry_(other.emitCarry_),
      playing_(other.playing_),
      paused_(other.paused_),
      rng_(other.rng_ * 747796405u + 2891336453u) {}

void ParticleSystem::Reflect(FieldList<ParticleSystem>& f) {
    ReflectRenderer(f);
    f.Field("duration", &ParticleSystem::duration).Unit("s");
    f.Field("loop", &ParticleSystem::loop);
    f.Field("playOnAwake", &ParticleSystem::playOnAwake);
    f.Field("startLifetime", &ParticleSystem::startLifetime).Unit("s");
    f.Field("startSpeed", &ParticleSystem::startSpeed).Unit("m/s");
    f.Field("startSize", &ParticleSystem::startSize).Unit("m");
    f.Field("startColor", &ParticleSystem::startColor);
    f.Field("gravityModifier", &ParticleSystem::gravityModifier);
    f.Field("maxParticles", &ParticleSystem::maxParticles).Range(0, 100000);
    f.Field("enableEmission", &ParticleSystem::enableEmission);
    f.Field("emissionRate", &ParticleSystem::emissionRate).Unit("1/s");
    f.Field("shapeAngle", &ParticleSystem::shapeAngle).Range(0, 90).Unit("degrees");
    f.Field("shapeRadius", &ParticleSystem::shapeRadius).Unit("m");
    f.Field("simulationSpace", &ParticleSystem::simulationSpace);
    f.Field("endSizeMultiplier", &ParticleSystem::endSizeMultiplier);
    f.Field("fadeOut", &ParticleSystem::fadeOut);
    f.Field("maxParticleSize", &ParticleSystem::maxParticleSize).Range(0, 10);
}

void ParticleSystem::Awake() {
    if (sharedMaterials.empty()) SetSharedMaterial(defaultMaterial());
    if (playOnAwake) Play();
}

// Clock and emission carry restart only from a stopped state; after a pause they go on where they
// were.
void ParticleSystem::Play() {
    if (!playing_) {
        time_ = 0.0f;
        emitCarry_ = 0.0f;
    }
    playing_ = true;
    paused_ = false;
}

// Living particles stay in the list, and Simulate moves them until they expire. Clear removes them
// at once.
void ParticleSystem::Stop() {
    playing_ = false;
    paused_ = false;
}

void ParticleSystem::Pause() {
    if (playing_) paused_ = true;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

float ParticleSystem::Random01() {
    // xorshift32: particles need variety, not the game's seeded stream.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The upper 24 bits fit a float exactly, so the result can be 0 but stays below 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::EmitOne() {
    // The quality level keeps a part of the authored limit.
    int limit = static_cast<int>(
        std::lround(std::max(maxParticles, 0) * Mathf::Clamp01(RenderSettings::particleBudget)));
    // At the limit the request is dropped, not queued. With maxParticles 1000 and a budget of
    // 0.25, the limit is 250.
    if (static_cast<int>(particles_.size()) >= limit) return;
    // A direction inside the cone around +Z and a start point on its base.
    float angle = Mathf::Clamp(shapeAngle, 0.0f, 90.0f) * Mathf::Deg2Rad;
    float cosMax = std::cos(angle);
    // An even spread in z is an even spread over the cone's cap of the sphere; picking the angle
    // evenly would crowd the axis. A shapeAngle of 0 gives z = 1, straight along +Z.
    float z = cosMax + (1.0f - cosMax) * Random01();
    float phi = 2.0f * Mathf::PI * Random01();
    // Rounding could push the value slightly below zero, and the root would then be NaN.
    float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    Vector3 dir(s * std::cos(phi), s * std::sin(phi), z);
    // The root spreads start points evenly over the disc, as area grows with the square of the
    // radius. `phi` is shared with the direction, so off-centre particles lean outwards.
    float r = shapeRadius * std::sqrt(Random01());
    Vector3 start(r * std::cos(phi), r * std::sin(phi), 0.0f);
    Particle p;
    // Kept above zero because PrepareMesh divides the age by it.
    p.lifetime = std::max(startLifetime, 1e-3f);
    p.size = startSize;
    p.color = startColor;
    // World particles are placed once and stay behind when the object moves; local ones follow it,
    // as they are transformed only for bounds and drawing.
    if (simulationSpace == ParticleSystemSimulationSpace::World) {
        Transform* t = transform();
        p.position = t->TransformPoint(start);
        p.velocity = t->TransformDirection(dir) * startSpeed;
    } else {
        p.position = start;
        p.velocity = dir * startSpeed;
    }
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i)
        EmitOne();
}

void ParticleSystem::Simulate(float seconds) {
    if (paused_ || seconds <= 0.0f) return;
    Vector3 gravity = Vector3(0, -9.81f, 0) * gravityModifier;
    // Local particles are turned with the object later, so gravity is turned the opposite way here
    // to keep pointing down in the world.
    if (simulationSpace == ParticleSystemSimulationSpace::Local && gameObject())
        gravity = transform()->InverseTransformDirection(gravity);
    for (Particle& p : particles_) {
        p.age += seconds;
        p.velocity += gravity * seconds;
        p.position += p.velocity * seconds;
    }
    // Expired particles go before new ones are emitted, which frees room under the limit in the
    // same step.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    // A stopped system gets this far, so its remaining particles still live out their time.
    if (!playing_) return;
    time_ += seconds;
    if (time_ >= duration && !loop) {
        playing_ = false;
        return;
    }
    // A zero duration is kept out because fmod by zero gives NaN.
    if (loop && duration > 0.0f) time_ = std::fmod(time_, duration);
    if (enableEmission && emissionRate > 0.0f) {
        // The fraction of a particle is carried over, so the rate holds at any step length. At 20
        // per second, full budget and steps of 0.125 s, the first step makes 2.5: 2 are emitted
        // and 0.5 is kept, and the next step emits 3.
        emitCarry_ += emissionRate * Mathf::Clamp01(RenderSettings::particleBudget) * seconds;
        int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        Emit(n);
    }
}

Bounds ParticleSystem::bounds() const {
    Vector3 origin = transform()->position();
    if (particles_.empty()) return Bounds(origin, Vector3::zero);
    Matrix4x4 toWorld = simulationSpace == ParticleSystemSimulationSpace::Local
                            ? transform()->localToWorldMatrix()
                            : Matrix4x4::identity;
    // Starts at a particle and not at the object, which world-space particles may have left far
    // behind.
    Bounds b(toWorld.MultiplyPoint3x4(particles_[0].position), Vector3::zero);
    float largest = 0.0f;
    for (const Particle& p : particles_) {
        b.Encapsulate(toWorld.MultiplyPoint3x4(p.position));
        // Size runs linearly from 1 to endSizeMultiplier times the start size, so its peak is at
        // one of the two ends.
        largest = std::max(largest, p.size * std::max(1.0f, endSizeMultiplier));
    }
    b.Expand(largest);
    return b;
}

const Mesh* ParticleSystem::PrepareMesh(const Camera& camera, Matrix4x4& localToWorld) {
    if (particles_.empty()) return nullptr;
    if (!mesh_) {
        mesh_ = std::make_shared<Mesh>();
        mesh_->name = "Particles";
        mesh_->MarkDynamic();
    }
    Matrix4x4 toWorld = simulationSpace == ParticleSystemSimulationSpace::Local
                            ? transform()->localToWorldMatrix()
                            : Matrix4x4::identity;
    // Quads facing the camera, in world space, farthest first so that
    // blending reads right within the system.
    Matrix4x4 camToWorld = camera.cameraToWorldMatrix();
    Vector3 right = camToWorld.MultiplyVector(Vector3::right).normalized();
    Vector3 up = camToWorld.MultiplyVector(Vector3::up).normalized();
    Vector3 camPos = camToWorld.GetPosition();
    // The camera looks along its own -Z, hence `back`; depths along this direction are positive in
    // front of it.
    Vector3 viewDir = camToWorld.MultiplyVector(Vector3::back).normalized();
    const float nearPlane = camera.orthographic ? -1e9f : camera.nearClipPlane;
    // Half the view's height per metre of depth.
    const float halfViewPerMetre = std::tan(0.5f * camera.fieldOfView * Mathf::Deg2Rad);
    std::vector<std::pair<float, size_t>> order;
    order.reserve(particles_.size());
    std::vector<Vector3> centres(particles_.size());
    for (size_t i = 0; i < particles_.size(); ++i) {
        centres[i] = toWorld.MultiplyPoint3x4(particles_[i].position);
        // Squared distances sort the same as real ones and save the root.
        order.emplace_back((centres[i] - camPos).sqrMagnitude(), i);
    }
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<Color32> colors;
    std::vector<int> tri;
    v.reserve(order.size() * 4);
    uv.reserve(order.size() * 4);
    colors.reserve(order.size() * 4);
    tri.reserve(order.size() * 6);
    for (const auto& [d, i] : order) {
        const Particle& p = particles_[i];
        float t = Mathf::Clamp01(p.age / p.lifetime);
        float half = 0.5f * p.size * Mathf::Lerp(1.0f, endSizeMultiplier, t);
        Color c = p.color;
        if (fadeOut) c.a *= 1.0f - t;
        if (!camera.orthographic) {
            float depth = Vector3::Dot(centres[i] - camPos, viewDir);
            if (depth <= nearPlane) continue;
            // Caps the quad's height at maxParticleSize of the view's height. With 0.5, a 90
            // degree view and depth 4, the view is 8 high and `half` is at most 2, a quad 4 high.
            half = std::min(half, maxParticleSize * depth * halfViewPerMetre);
            // Fades over the last quad-width before the quad would cut the near plane.
            c.a *= Mathf::Clamp01((depth - nearPlane - half) / std::max(2.0f * half, 1e-3f));
            // With a near plane of 0.3 and `half` 1, the fade factor is 0 at depth 1.3, one half
            // at 2.3 and 1 from 3.3 on.
            if (c.a <= 0.0f) continue;
        }
        Color32 c32(c);
        // Taken from the vertices written so far, since skipped particles leave no gap in the
        // list.
        int base = static_cast<int>(v.size());
        Vector3 a = right * half, b = up * half;
        v.push_back(centres[i] - a - b);
        v.push_back(centres[i] + a - b);
        v.push_back(centres[i] - a + b);
        v.push_back(centres[i] + a + b);
        uv.insert(uv.end(), {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
        colors.insert(colors.end(), {c32, c32, c32, c32});
        // Both triangles share the edge between corners 1 and 2 and wind the same way, clockwise
        // as the camera sees them.
        tri.insert(tri.end(), {base, base + 2, base + 1, base + 2, base + 3, base + 1});
    }
    if (v.empty()) return nullptr;
    // The old triangles go first so that they never index past a shorter vertex list. The new ones
    // come last because SetTriangles checks them against the vertices already set.
    mesh_->SetTriangles({});
    mesh_->SetVertices(std::move(v));
    mesh_->SetUVs(std::move(uv));
    mesh_->SetColors32(std::move(colors));
    mesh_->SetTriangles(std::move(tri));
    mesh_->RecalculateBounds();
    // The vertices are already in world space, whichever space the simulation uses.
    localToWorld = Matrix4x4::identity;
    return mesh_.get();
}

std::shared_ptr<Material> ParticleSystem::defaultMaterial() {
    // Built at the first call and shared by every system without materials of its own, so a change
    // to it shows in all of them.
    static std::shared_ptr<Material> material = [] {
        auto texture = std::make_shared<Texture2D>(32, 32);
        texture->name = "Default-Particle";
        texture->wrapMode = TextureWrapMode::Clamp;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Maps pixel centres to -1..1 across the texture: x = 0 gives -0.96875 and x = 15
                // gives -0.03125.
                float dx = (static_cast<float>(x) + 0.5f) / 16.0f - 1.0f;
                float dy = (static_cast<float>(y) + 0.5f) / 16.0f - 1.0f;
                float a = Mathf::Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
                // Squaring softens the edge: alpha is 0.25 halfway out and 0 from the inscribed
                // circle to the corners.
                texture->SetPixel(x, y, Color(1, 1, 1, a * a));
            }
        texture->Apply();
        auto m = std::make_shared<Material>(Shader::Find("Particles/Alpha Blended"));
        m->name = "Default-Particle";
        m->SetMainTexture(std::static_pointer_cast<Texture>(texture));
        return m;
    }();
    return material;
}

}
