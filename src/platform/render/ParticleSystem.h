#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Reflect.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace engine {

enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
LEANLINE_REFLECT_ENUM(ParticleSystemSimulationSpace, {"Local", 0}, {"World", 1})

// Camera-facing particles: emitted continuously at `emissionRate` per second
// while playing and `enableEmission` is on, or on demand with Emit(n) (nitro
// flames, tyre smoke). Particles leave along the object's forward axis within
// a cone of `shapeAngle`, fall with `gravityModifier`, grow towards
// `endSizeMultiplier` × size (metres) and fade out over their life. Drawn with
// the renderer's material ("Particles/Alpha Blended" by default) as quads
// facing the camera. Near the camera a particle is capped at
// `maxParticleSize` of the view and fades out before its quad would reach the
// near plane; one behind the near plane is not drawn.
class ParticleSystem : public Renderer {
public:
    ParticleSystem();
    ParticleSystem(const ParticleSystem& other);

    float duration = 5.0f;  // s, one cycle of emission
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 5.0f;  // s
    float startSpeed = 5.0f;     // m/s
    float startSize = 1.0f;      // m
    Color startColor = Color::white;
    float gravityModifier = 0.0f;  // × 9.81 m/s² downwards
    int maxParticles = 1000;
    bool enableEmission = true;
    float emissionRate = 10.0f;  // particles per second
    float shapeAngle = 25.0f;    // degrees, half angle of the emission cone
    float shapeRadius = 0.1f;    // m, the cone's base
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    float endSizeMultiplier = 1.0f;
    bool fadeOut = true;
    // Largest a particle is drawn, as a fraction of the view's height: a puff of
    // smoke that drifts past the lens never fills the screen.
    float maxParticleSize = 0.5f;

    static void Reflect(FieldList<ParticleSystem>& f);

    void Play();
    // Stops emitting; live particles play out.
    void Stop();
    void Pause();
    // Removes every live particle.
    void Clear();
    // Emits `count` particles now (also while stopped).
    void Emit(int count);
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    bool isEmitting() const { return playing_ && enableEmission; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }

    // Advances by `seconds` of game time (the drawing module calls it each frame).
    void Simulate(float seconds);

    void Awake() override;
    Bounds bounds() const override;
    const Mesh* PrepareMesh(const Camera& camera, Matrix4x4& localToWorld) override;

    // A soft white dot, the texture of the default particle material.
    static std::shared_ptr<Material> defaultMaterial();

private:
    struct Particle {
        Vector3 position;  // world, or local in Local space
        Vector3 velocity;
        float age = 0.0f;
        float lifetime = 1.0f;
        float size = 1.0f;
        Color color;
    };
    float Random01();
    void EmitOne();

    std::vector<Particle> particles_;
    float time_ = 0.0f;
    float emitCarry_ = 0.0f;
    bool playing_ = false;
    bool paused_ = false;
    std::uint32_t rng_ = 0x2545F491u;
    std::shared_ptr<Mesh> mesh_;
};

}
