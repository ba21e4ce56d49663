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
    if (count == 0) return;
    auto vertex = [&](std::size_t triangle, int corner) {
        return &vertices[3 * static_cast<std::size_t>(indices[3 * triangle + corner])];
    };
    float minX = std::numeric_limits<float>::max(), minZ = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxZ = maxX;
    double extent = 0.0;
    for (std::size_t t = 0; t < count; ++t) {
        float lx = std::numeric_limits<float>::max(), lz = lx;
        float hx = std::numeric_limits<float>::lowest(), hz = hx;
        for (int k = 0; k < 3; ++k) {
            const float* v = vertex(t, k);
            lx = std::min(lx, v[0]), hx = std::max(hx, v[0]);
            lz = std::min(lz, v[2]), hz = std::max(hz, v[2]);
        }
        extent += std::max(hx - lx, hz - lz);
        minX = std::min(minX, lx), maxX = std::max(maxX, hx);
        minZ = std::min(minZ, lz), maxZ = std::max(maxZ, hz);
    }
    minX -= kColumnPad, minZ -= kColumnPad, maxX += kColumnPad, maxZ += kColumnPad;
    // Columns about a triangle's size: a handful of triangles each.
    double cell = std::max(extent / static_cast<double>(count), 0.5);
    const double width = maxX - minX, depth = maxZ - minZ;
    if ((width / cell) * (depth / cell) > kMaxColumns)
        cell = std::sqrt(width * depth / kMaxColumns);
    cell_ = static_cast<float>(cell);
    minX_ = minX;
    minZ_ = minZ;
    nx_ = std::max(1, static_cast<int>(std::ceil(width / cell)));
    nz_ = std::max(1, static_cast<int>(std::ceil(depth / cell)));
    const std::size_t columns = static_cast<std::size_t>(nx_) * static_cast<std::size_t>(nz_);

    // The columns each triangle's padded box touches, counted, then filled.
    auto range = [&](std::size_t t, int& x0, int& x1, int& z0, int& z1) {
        float lx = std::numeric_limits<float>::max(), lz = lx;
        float hx = std::numeric_limits<float>::lowest(), hz = hx;
        for (int k = 0; k < 3; ++k) {
            const float* v = vertex(t, k);
            lx = std::min(lx, v[0]), hx = std::max(hx, v[0]);
            lz = std::min(lz, v[2]), hz = std::max(hz, v[2]);
        }
        auto column = [&](float p, float origin, int n) {
            return std::clamp(static_cast<int>(std::floor((p - origin) / cell_)), 0, n - 1);
        };
        x0 = column(lx - kColumnPad, minX_, nx_), x1 = column(hx + kColumnPad, minX_, nx_);
        z0 = column(lz - kColumnPad, minZ_, nz_), z1 = column(hz + kColumnPad, minZ_, nz_);
    };
    start_.assign(columns + 1, 0);
    low_.assign(columns, std::numeric_limits<float>::max());
    high_.assign(columns, std::numeric_limits<float>::lowest());
    for (std::size_t t = 0; t < count; ++t) {
        int x0, x1, z0, z1;
        range(t, x0, x1, z0, z1);
        float ly = std::min({vertex(t, 0)[1], vertex(t, 1)[1], vertex(t, 2)[1]});
        float hy = std::max({vertex(t, 0)[1], vertex(t, 1)[1], vertex(t, 2)[1]});
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                const std::size_t c = static_cast<std::size_t>(z) * nx_ + x;
                ++start_[c + 1];
                low_[c] = std::min(low_[c], ly);
                high_[c] = std::max(high_[c], hy);
            }
    }
    for (std::size_t c = 0; c < columns; ++c)
        start_[c + 1] += start_[c];
    entries_.resize(start_[columns]);
    std::vector<std::uint32_t> fill(start_.begin(), start_.end() - 1);
    for (std::size_t t = 0; t < count; ++t) {
        int x0, x1, z0, z1;
        range(t, x0, x1, z0, z1);
        Entry e{};
        e.triangle = static_cast<std::uint32_t>(t);
        for (int a = 0; a < 3; ++a) {
            e.low[a] = std::min({vertex(t, 0)[a], vertex(t, 1)[a], vertex(t, 2)[a]}) - kColumnPad;
            e.high[a] = std::max({vertex(t, 0)[a], vertex(t, 1)[a], vertex(t, 2)[a]}) + kColumnPad;
        }
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                entries_[fill[static_cast<std::size_t>(z) * nx_ + x]++] = e;
    }
}

void TriangleRayGrid::SetOrder(const btQuantizedBvh& tree) {
    order_.clear();
    if (!const_cast<btQuantizedBvh&>(tree).isQuantized()) return;
    const std::size_t count = indices_.size() / 3;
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
        if (e.high[0] < low[0] || e.low[0] > high[0] || e.high[1] < low[1] || e.low[1] > high[1] ||
            e.high[2] < low[2] || e.low[2] > high[2])
            continue;
        const std::uint32_t t = e.triangle;
        for (int k = 0; k < 3; ++k) {
            const float* v = &vertices_[3 * static_cast<std::size_t>(indices_[3 * t + k])];
            corners[k].setValue(v[0], v[1], v[2]);
        }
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
        const float edge = lo[a] + cell_ * static_cast<float>(cell[a] + (dir[a] > 0.0f ? 1 : 0));
        next[a] = (edge - p[a]) / dir[a];
        delta[a] = cell_ / std::fabs(dir[a]);
    }
    float enter = t0;
    for (;;) {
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
        const int a = next[0] < next[1] ? 0 : 1;
        cell[a] += step[a];
        if (cell[a] < 0 || cell[a] >= count[a]) return;
        enter = next[a];
        next[a] += delta[a];
    }
}

}
