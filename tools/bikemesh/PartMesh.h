#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/MeshArrays.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace leanline::bikemesh {

// A mesh built from simple solids, in the shared mesh file layout. Every
// solid is closed and faces outward. Units: metres.
class PartMesh : public tools::MeshArrays {
public:
    // A solid of eight corners: the -Z face (left-bottom, right-bottom,
    // right-top, left-top) then the +Z face in the same order. Flat shaded.
    void AddHull(const std::array<engine::Vector3, 8>& corners, const engine::Color& color);
    void AddBox(const engine::Vector3& centre, const engine::Vector3& size,
                const engine::Color& color);
    // A box of `width` (across X) by `depth` from p0 to p1 (a limb, a strut).
    void AddBeam(const engine::Vector3& p0, const engine::Vector3& p1, float width, float depth,
                 const engine::Color& color);
    // A round tube from p0 to p1, capped, smooth along its side.
    void AddCylinder(const engine::Vector3& p0, const engine::Vector3& p1, float radius,
                     int segments, const engine::Color& color);
    void AddEllipsoid(const engine::Vector3& centre, const engine::Vector3& radii, int segments,
                      const engine::Color& color);
    // A ring about the X axis: the tyre. `major` is the distance of the tube's
    // centre from the axle, `minor` the tube's radius.
    void AddTorusX(const engine::Vector3& centre, float major, float minor, int segments,
                   const engine::Color& color);

    // Lowest and highest points (for checks).
    engine::Vector3 Min() const;
    engine::Vector3 Max() const;

    std::string ToJson() const;

private:
    // Adds a triangle wound to face `outward`.
    void AddTriangle(int a, int b, int c, const engine::Vector3& outward);
    engine::Vector3 Position(int index) const;
};

}
