#pragma once

// A ray index over a static triangle mesh. Internal to src/platform/physics.

#include <cstdint>
#include <vector>

#include "platform/physics/PhysicsInternal.h"

namespace engine::detail {

// The mesh's triangles sorted into square columns of its own x-z plane, each
// column knowing the height range of its triangles and the box of each. A
// ray walks the columns it crosses in order, skips columns whose height range
// it passes over or under, and tests only the triangles whose box its piece
// in the column touches, stopping at the first column beyond the nearest hit
// so far. A track's ground seen by a level ray just above it, or a long
// barrier seen by a ray along the road, costs a few columns instead of a walk
// down Bullet's tree, whose boxes a long ray crosses in their hundreds.
// Triangles are tested by Bullet's own ray-triangle test, and of triangles
// hit at the same distance (a ray through a shared edge) the one Bullet's
// tree meets first counts (`order`), so a hit is the one Bullet's tree would
// find, to the bit.
class TriangleRayGrid {
public:
    // `vertices` x, y, z per vertex and `indices` three per triangle, in the
    // mesh's own frame; both must outlive the grid.
    TriangleRayGrid(const std::vector<float>& vertices, const std::vector<int>& indices);

    // Takes the order in which `tree` (Bullet's tree over the same triangles)
    // meets the triangles.
    void SetOrder(const btQuantizedBvh& tree);
    // Place of a triangle in that order (its index until one is set).
    std::uint32_t order(int triangle) const {
        return order_.empty() ? static_cast<std::uint32_t>(triangle)
                              : order_[static_cast<std::size_t>(triangle)];
    }

    // Offers `callback` every triangle the segment between two points of the
    // mesh's frame may cross, nearest columns first, while the column lies
    // before the callback's nearest hit fraction.
    void Walk(const btVector3& from, const btVector3& to, btTriangleCallback& callback,
              const btScalar& hitFraction) const;

private:
    // A triangle's entry in a column: its box, padded, and its index.
    struct Entry {
        float low[3], high[3];
        std::uint32_t triangle;
    };
    void Offer(int cell, const float (&low)[3], const float (&high)[3],
               btTriangleCallback& callback) const;

    const std::vector<float>& vertices_;
    const std::vector<int>& indices_;
    float minX_ = 0.0f, minZ_ = 0.0f;
    float cell_ = 1.0f;  // metres per column side
    int nx_ = 0, nz_ = 0;
    std::vector<std::uint32_t> start_;  // nx * nz + 1 offsets into entries_
    std::vector<Entry> entries_;
    std::vector<float> low_, high_;  // height range of each column's triangles
    std::vector<std::uint32_t> order_;  // per triangle: place in the order of Bullet's tree
};

}
