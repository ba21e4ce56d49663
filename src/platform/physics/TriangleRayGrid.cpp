/*
 * Sorts a static mesh's triangles into a grid of x-z columns once, then serves segment queries
 * from it. The constructor picks the column size and packs the entries into one array, where
 * column c owns those from start_[c] up to start_[c + 1]. Walk clips a segment to the grid and
 * steps from column to column, and Offer hands the triangles near the segment's piece to the
 * callback. Walk ends early only if the callback lowers the hit fraction it refers to. SetOrder
 * fills a separate table for breaking ties, which Walk does not read.
 */
#include "platform/physics/TriangleRayGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::detail {

namespace {

// Metres a triangle's box is widened by when sorted into columns, so that a
// ray through a column's edge or corner finds it from either side.
constexpr float kColumnPad = 0.01f;
// Metres the box of the ray's piece over a column is widened by, against
// rounding of its entry and exit.
constexpr float kHeightPad = 0.05f;
// Most columns a grid may have (four bytes of offsets and eight of heights each).
constexpr double kMaxColumns = 1 << 20;

}

TriangleRayGrid::TriangleRayGrid(const std::vector<float>& vertices,
                                 const std::vector<int>& indices)
    : vertices_(vertices), indices_(indices) {
    const std::size_t count = indices.size() / 3;
    // An empty mesh leaves nx_ at 0, which Walk takes as its sign to return before touching the
    // empty arrays.
    if (count == 0) return;
    auto vertex = [&](std::size_t triangle, int corner) {
        return &vertices[3 * static_cast<std::size_t>(indices[3 * triangle + corner])];
    };
    // The box of triangle t: x, y and z.
    auto box = [&](std::size_t t, float(&lo)[3], float(&hi)[3]) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min({vertex(t, 0)[a], vertex(t, 1)[a], vertex(t, 2)[a]});
            hi[a] = std::max({vertex(t, 0)[a], vertex(t, 1)[a], vertex(t, 2)[a]});
        }
    };
    float minX = std::numeric_limits<float>::max(), minZ = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxZ = maxX;
    double extent = 0.0;
    for (std::size_t t = 0; t < count; ++t) {
        float lo[3], hi[3];
        box(t, lo, hi);
        // Only the larger horizontal side counts, so a steep wall is measured by its length and
        // its height has no say in the column size.
        extent += std::max(hi[0] - lo[0], hi[2] - lo[2]);
        minX = std::min(minX, lo[0]), maxX = std::max(maxX, hi[0]);
        minZ = std::min(minZ, lo[2]), maxZ = std::max(maxZ, hi[2]);
    }
    minX -= kColumnPad, minZ -= kColumnPad, maxX += kColumnPad, maxZ += kColumnPad;
    // Columns about a triangle's size: a handful of triangles each.
    double cell = std::max(extent / static_cast<double>(count), 0.5);
    const double width = maxX - minX, depth = maxZ - minZ;
    // A 4096 m square of 1 m triangles would need over 16 million columns; the cell then grows to
    // sqrt(4096 * 4096 / 1048576) = 4 m, which brings the grid back to about a million.
    if ((width / cell) * (depth / cell) > kMaxColumns)
        cell = std::sqrt(width * depth / kMaxColumns);
    cell_ = static_cast<float>(cell);
    minX_ = minX;
    minZ_ = minZ;
    nx_ = std::max(1, static_cast<int>(std::ceil(width / cell)));
    nz_ = std::max(1, static_cast<int>(std::ceil(depth / cell)));
    const std::size_t columns = static_cast<std::size_t>(nx_) * static_cast<std::size_t>(nz_);

    // Each triangle's entry (its padded box) and the columns the box touches.
    struct Placed {
        Entry entry;
        // Kept apart from the padded box because the column's height range is built from these;
        // Walk pads the ray's side of that comparison.
        float lowY, highY;  // unpadded
        int x0, x1, z0, z1;
    };
    auto place = [&](std::size_t t) {
        Placed p{};
        box(t, p.entry.low, p.entry.high);
        p.lowY = p.entry.low[1];
        p.highY = p.entry.high[1];
        for (int a = 0; a < 3; ++a)
            p.entry.low[a] -= kColumnPad, p.entry.high[a] += kColumnPad;
        p.entry.triangle = static_cast<std::uint32_t>(t);
        // The clamp keeps a box that ends on the grid's far edge, or lands past it by rounding, in
        // the last column instead of outside the arrays.
        auto column = [&](float at, float origin, int n) {
            return std::clamp(static_cast<int>(std::floor((at - origin) / cell_)), 0, n - 1);
        };
        p.x0 = column(p.entry.low[0], minX_, nx_), p.x1 = column(p.entry.high[0], minX_, nx_);
        p.z0 = column(p.entry.low[2], minZ_, nz_), p.z1 = column(p.entry.high[2], minZ_, nz_);
        return p;
    };
    // Counted, then filled.
    start_.assign(columns + 1, 0);
    low_.assign(columns, std::numeric_limits<float>::max());
    high_.assign(columns, std::numeric_limits<float>::lowest());
    for (std::size_t t = 0; t < count; ++t) {
        const Placed p = place(t);
        for (int z = p.z0; z <= p.z1; ++z)
            for (int x = p.x0; x <= p.x1; ++x) {
                const std::size_t c = static_cast<std::size_t>(z) * nx_ + x;
                // Counts go one slot late so that the running sum turns them into offsets: columns
                // holding 2, 0 and 3 entries give 0, 2, 2, 5, and equal neighbours mark an empty
                // column.
                ++start_[c + 1];
                low_[c] = std::min(low_[c], p.lowY);
                high_[c] = std::max(high_[c], p.highY);
            }
    }
    for (std::size_t c = 0; c < columns; ++c)
        start_[c + 1] += start_[c];
    entries_.resize(start_[columns]);
    // A write cursor per column, starting at its offset; start_ itself must stay unchanged for
    // Offer. The second pass calls the same place(), so it fills exactly the slots counted.
    std::vector<std::uint32_t> fill(start_.begin(), start_.end() - 1);
    for (std::size_t t = 0; t < count; ++t) {
        const Placed p = place(t);
        for (int z = p.z0; z <= p.z1; ++z)
            for (int x = p.x0; x <= p.x1; ++x)
                entries_[fill[static_cast<std::size_t>(z) * nx_ + x]++] = p.entry;
    }
}

void TriangleRayGrid::SetOrder(const btQuantizedBvh& tree) {
    order_.clear();
    // With no quantized nodes to read, order_ stays empty and order() falls back to the triangle's
    // index.
    if (!const_cast<btQuantizedBvh&>(tree).isQuantized()) return;
    const std::size_t count = indices_.size() / 3;
    // Real places run from 0 to count - 1, so a triangle the tree does not hold keeps count and
    // ranks behind those it does.
    order_.assign(count, static_cast<std::uint32_t>(count));
    // The tree is walked front to back through its node array, so the leaves
    // are met in array order.
    const QuantizedNodeArray& nodes = const_cast<btQuantizedBvh&>(tree).getQuantizedNodeArray();
    std::uint32_t place = 0;
    for (int i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].isLeafNode()) continue;
        const auto t = static_cast<std::size_t>(nodes[i].getTriangleIndex());
        if (t < count) order_[t] = place++;
    }
}

void TriangleRayGrid::Offer(int cell, const float (&low)[3], const float (&high)[3],
                            btTriangleCallback& callback) const {
    btVector3 corners[3];
    for (std::uint32_t i = start_[cell]; i < start_[cell + 1]; ++i) {
        const Entry& e = entries_[i];
        // Boxes that merely touch are kept, since the comparisons are strict.
        if (e.high[0] < low[0] || e.low[0] > high[0] || e.high[1] < low[1] || e.low[1] > high[1] ||
            e.high[2] < low[2] || e.low[2] > high[2])
            continue;
        const std::uint32_t t = e.triangle;
        for (int k = 0; k < 3; ++k) {
            const float* v = &vertices_[3 * static_cast<std::size_t>(indices_[3 * t + k])];
            corners[k].setValue(v[0], v[1], v[2]);
        }
        // A triangle spanning several columns has an entry in each, so one walk may offer it more
        // than once; the callback must cope with repeats.
        callback.processTriangle(corners, 0, static_cast<int>(t));
    }
}

void TriangleRayGrid::Walk(const btVector3& from, const btVector3& to, btTriangleCallback& callback,
                           const btScalar& hitFraction) const {
    if (nx_ == 0) return;
    const btVector3 d = to - from;
    const float lo[2] = {minX_, minZ_};
    const float hi[2] = {minX_ + cell_ * nx_, minZ_ + cell_ * nz_};
    const float p[2] = {from.x(), from.z()}, dir[2] = {d.x(), d.z()};
    // The part of the segment over the grid.
    float t0 = 0.0f, t1 = 1.0f;
    for (int a = 0; a < 2; ++a) {
        if (std::fabs(dir[a]) < 1e-12f) {
            // A segment that does not move along this axis has no crossings to compute: it is
            // either within the grid's band all the way or misses it.
            if (p[a] < lo[a] || p[a] > hi[a]) return;
            continue;
        }
        float ta = (lo[a] - p[a]) / dir[a], tb = (hi[a] - p[a]) / dir[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    if (t0 > t1) return;

    int cell[2], step[2], count[2] = {nx_, nz_};
    float next[2], delta[2];
    for (int a = 0; a < 2; ++a) {
        const float at = p[a] + dir[a] * t0;
        cell[a] = std::clamp(static_cast<int>(std::floor((at - lo[a]) / cell_)), 0, count[a] - 1);
        if (std::fabs(dir[a]) < 1e-12f) {
            step[a] = 0;
            next[a] = delta[a] = std::numeric_limits<float>::infinity();
            continue;
        }
        step[a] = dir[a] > 0.0f ? 1 : -1;
        // Moving up from column 3 the next edge is at 4 cells, moving down it is at 3. From there
        // each crossing lies a fixed delta further on, as a fraction of the segment.
        const float edge = lo[a] + cell_ * static_cast<float>(cell[a] + (dir[a] > 0.0f ? 1 : 0));
        next[a] = (edge - p[a]) / dir[a];
        delta[a] = cell_ / std::fabs(dir[a]);
    }
    float enter = t0;
    for (;;) {
        // The fraction is read afresh for each column, so a hit in the last one counts here.
        // Equality goes on, so a triangle at the same distance in the next column still gets
        // offered.
        if (enter > hitFraction) return;
        const float leave = std::min({next[0], next[1], t1});
        const int c = cell[1] * nx_ + cell[0];
        if (start_[c] != start_[c + 1]) {
            // The box of the ray's piece over this column, padded against rounding.
            float low[3], high[3];
            for (int k = 0; k < 3; ++k) {
                const float a = from[k] + d[k] * enter, b = from[k] + d[k] * leave;
                low[k] = std::min(a, b) - kHeightPad;
                high[k] = std::max(a, b) + kHeightPad;
            }
            if (high[1] >= low_[c] && low[1] <= high_[c]) Offer(c, low, high, callback);
        }
        if (leave >= t1) return;
        // At an exact corner both crossings are equal and z steps first; the next turn covers a
        // piece of no length, whose padded box still finds triangles there, and then x steps.
        const int a = next[0] < next[1] ? 0 : 1;
        cell[a] += step[a];
        if (cell[a] < 0 || cell[a] >= count[a]) return;
        enter = next[a];
        next[a] += delta[a];
    }
}

}
