#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"
#include "platform/physics/RaycastHit.h"

namespace engine {

// Scene queries and global settings of the physics world (created on first use).
// Queries never hit triggers; they see colliders as of the last physics step
// plus any collider added or removed since.
class Physics {
public:
    // Every layer except "Ignore Raycast" (layer 2).
    static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr float kInfinity = 1e30f;

    // Closest hit along the ray within maxDistance metres.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity,
                        std::uint32_t layerMask = kDefaultRaycastLayers);
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = kInfinity,
                        std::uint32_t layerMask = kDefaultRaycastLayers);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        std::uint32_t layerMask = kDefaultRaycastLayers);
    // Every collider hit, one hit each (its nearest), nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = kInfinity,
                                              std::uint32_t layerMask = kDefaultRaycastLayers);
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                              std::uint32_t layerMask = kDefaultRaycastLayers);
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         std::uint32_t layerMask = kDefaultRaycastLayers);

    // m/s^2; (0, -9.81, 0) by default.
    static Vector3 gravity();
    static void SetGravity(const Vector3& value);

    // The collision matrix (from assets/config/layers.json), changeable at run
    // time; changes take effect at the next step.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
};

}
