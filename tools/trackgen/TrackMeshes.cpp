#include "TrackMeshes.h"

#include <algorithm>
#include <cmath>

namespace leanline::trackgen {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

const Color kAsphalt(0.23f, 0.23f, 0.25f, 1.0f);
const Color kLine(0.92f, 0.92f, 0.9f, 1.0f);
const Color kKerbRed(0.78f, 0.1f, 0.08f, 1.0f);
const Color kChequerDark(0.06f, 0.06f, 0.06f, 1.0f);
// The verge is a gravel run-off, a surface of its own between the road and the barrier.
const Color kVerge(0.66f, 0.58f, 0.44f, 1.0f);
const Color kGrass(0.29f, 0.48f, 0.2f, 1.0f);
const Color kBarrierRed(0.75f, 0.12f, 0.1f, 1.0f);
const Color kBarrierWhite(0.9f, 0.9f, 0.88f, 1.0f);
const Color kConcrete(0.55f, 0.55f, 0.52f, 1.0f);

constexpr float kEdgeLine = 0.3f;      // width of the white edge line, metres
constexpr float kKerbWidth = 1.0f;     // width of a kerb, metres
constexpr float kKerbRadius = 400.0f;  // every bend tighter than this gets kerbs
constexpr int kChequerColumns = 12;
constexpr float kChequerLength = 2.0f;   // metres of chequered line after the start/finish line
constexpr float kVergeDrop = 0.01f;      // the verge starts just below the road edge
constexpr float kVergeFall = 0.08f;      // and falls this much more to its outer edge
constexpr float kBarrierFooting = 0.3f;  // barriers reach this far into the ground
constexpr float kUvTile = 10.0f;         // metres per texture repeat
constexpr float kPaintLift = 0.01f;      // road markings lie this far above the asphalt

Vector3 SurfaceNormal(const CentreSample& s) {
    return Vector3::Normalize(Vector3::Cross(s.forward, s.right));
}

// One quad of a band that runs along the road between two lateral offsets
// (metres from the centre, positive to the right) at each end of a segment.
struct Band {
    float fromA, toA, fromB, toB;  // lateral offsets at the segment's two ends
    float liftFromA, liftToA, liftFromB, liftToB;
};

void AddBand(MeshData& mesh, const CentreSample& a, const CentreSample& b, float length,
             const Band& band, const Vector3& normalA, const Vector3& normalB,
             const Vector3& facing, float u0, float u1, const Color& color) {
    auto at = [](const CentreSample& s, float lateral, float lift) {
        return s.position + s.right * lateral + Vector3::up * lift;
    };
    float va = a.distance / kUvTile;
    float vb = (b.distance > a.distance ? b.distance : a.distance + length) / kUvTile;
    mesh.AddQuad(at(a, band.fromA, band.liftFromA), at(a, band.toA, band.liftToA),
                 at(b, band.fromB, band.liftFromB), at(b, band.toB, band.liftToB), normalA, normalB,
                 facing, Vector2(u0, va), Vector2(u1, va), Vector2(u0, vb), Vector2(u1, vb), color);
}

// One step along the closed centre line, from sample `k` to the next (the
// last wraps round to the first): both ends, the road surface's normals and
// half widths (metres) there.
struct Segment {
    int k;
    const CentreSample& a;
    const CentreSample& b;
    Vector3 na, nb;
    float ha, hb;
};

template <class F>
void ForEachSegment(const CentreLine& line, F&& f) {
    const auto& samples = line.samples();
    const int n = static_cast<int>(samples.size());
    for (int k = 0; k < n; ++k) {
        const CentreSample& a = samples[k];
        const CentreSample& b = samples[(k + 1) % n];
        f(Segment{k, a, b, SurfaceNormal(a), SurfaceNormal(b), 0.5f * a.width, 0.5f * b.width});
    }
}

Band Flat(float fromA, float toA, float fromB, float toB, float liftA = 0.0f, float liftB = 0.0f) {
    return {fromA, toA, fromB, toB, liftA, liftA, liftB, liftB};
}

// Height and half width of the road nearest to a map point, and the distance to its centre line.
struct NearestRoad {
    float distance = 1e9f;
    float height = 0.0f;
    float halfWidth = 0.0f;
};

NearestRoad Nearest(const CentreLine& line, float x, float z) {
    const auto& samples = line.samples();
    const int n = static_cast<int>(samples.size());
    int best = 0;
    float bestSq = 1e30f;
    for (int i = 0; i < n; ++i) {
        float dx = samples[i].position.x - x, dz = samples[i].position.z - z;
        float sq = dx * dx + dz * dz;
        if (sq < bestSq) bestSq = sq, best = i;
    }
    NearestRoad out;
    // Project onto the two segments beside the nearest sample for an exact height.
    for (int other : {(best - 1 + n) % n, (best + 1) % n}) {
        const CentreSample& a = samples[best];
        const CentreSample& b = samples[other];
        float ex = b.position.x - a.position.x, ez = b.position.z - a.position.z;
        float len2 = ex * ex + ez * ez;
        float t = len2 > 0 ? std::clamp(((x - a.position.x) * ex + (z - a.position.z) * ez) / len2,
                                        0.0f, 1.0f)
                           : 0.0f;
        float px = a.position.x + ex * t, pz = a.position.z + ez * t;
        float dist = std::hypot(x - px, z - pz);
        if (dist < out.distance) {
            out.distance = dist;
            out.height = a.position.y + (b.position.y - a.position.y) * t;
            out.halfWidth = 0.5f * (a.width + (b.width - a.width) * t);
        }
    }
    return out;
}

// The road the ground lies under: the nearest, unless a road lower by a
// bridge's height passes within `reach` metres of its edge, when the ground
// follows that one and the upper road crosses it on a bridge.
NearestRoad GroundRoad(const CentreLine& line, float x, float z, float reach) {
    NearestRoad road = Nearest(line, x, z);
    for (const auto& s : line.samples()) {
        if (s.position.y > road.height - 4.0f) continue;
        const float dist = std::hypot(s.position.x - x, s.position.z - z);
        if (dist > 0.5f * s.width + reach) continue;
        road.distance = dist;
        road.height = s.position.y;
        road.halfWidth = 0.5f * s.width;
    }
    return road;
}

// The lie of the land: a smooth, local average of the road's height.
float LandHeight(const CentreLine& line, float x, float z) {
    double sum = 0.0, weights = 0.0;
    for (const auto& s : line.samples()) {
        double dx = s.position.x - x, dz = s.position.z - z;
        double q = dx * dx + dz * dz + 400.0;
        double w = 1.0 / (q * q);
        sum += w * s.position.y;
        weights += w;
    }
    return weights > 0.0 ? static_cast<float>(sum / weights) : 0.0f;
}

float SmoothStep01(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}

MeshData TrackMeshes::BuildRoad(const CentreLine& line, const TrackDescription&) {
    MeshData mesh;
    ForEachSegment(line, [&](const Segment& s) {
        AddBand(mesh, s.a, s.b, line.spacing(), Flat(-s.ha, s.ha, -s.hb, s.hb), s.na, s.nb,
                s.na + s.nb, 0.0f, 1.0f, kAsphalt);
    });
    return mesh;
}

MeshData TrackMeshes::BuildRoadMarkings(const CentreLine& line, const TrackDescription&) {
    MeshData mesh;
    const int chequerRows =
        std::max(1, static_cast<int>(std::lround(kChequerLength / line.spacing())));
    ForEachSegment(line, [&](const Segment& s) {
        const CentreSample& a = s.a;
        const CentreSample& b = s.b;
        const int k = s.k;
        const Vector3 na = s.na, nb = s.nb, facing = na + nb;
        const float ha = s.ha, hb = s.hb;
        if (k < chequerRows) {
            for (int c = 0; c < kChequerColumns; ++c) {
                float f0 = static_cast<float>(c) / kChequerColumns;
                float f1 = static_cast<float>(c + 1) / kChequerColumns;
                Band band = Flat(-ha + f0 * a.width, -ha + f1 * a.width, -hb + f0 * b.width,
                                 -hb + f1 * b.width, kPaintLift, kPaintLift);
                AddBand(mesh, a, b, line.spacing(), band, na, nb, facing, f0, f1,
                        (c + k) % 2 == 0 ? kChequerDark : kLine);
            }
            return;
        }
        // Kerbs alternate red and white every two segments (about 4 m).
        bool kerb = line.RadiusAt(a.distance) < kKerbRadius;
        Color edge = kerb && (k / 2) % 2 == 0 ? kKerbRed : kLine;
        float e = kerb ? kKerbWidth : kEdgeLine;
        float edgeU = e / a.width;
        AddBand(mesh, a, b, line.spacing(),
                Flat(-ha, -ha + e, -hb, -hb + e, kPaintLift, kPaintLift), na, nb, facing, 0.0f,
                edgeU, edge);
        AddBand(mesh, a, b, line.spacing(), Flat(ha - e, ha, hb - e, hb, kPaintLift, kPaintLift),
                na, nb, facing, 1.0f - edgeU, 1.0f, edge);
    });
    return mesh;
}

float TrackMeshes::GroundHeight(const CentreLine& line, const TrackDescription& d, float x,
                                float z) {
    // Flat just under the road out to beyond the barriers, then easing over
    // this many metres to the lie of the land.
    constexpr float kBlend = 40.0f;
    const float flatBeyondEdge = d.vergeWidth + d.barrierThickness + 4.0f;
    NearestRoad road = GroundRoad(line, x, z, flatBeyondEdge);
    float t = SmoothStep01((road.distance - road.halfWidth - flatBeyondEdge) / kBlend);
    float nearHeight = road.height - kGroundBelowRoad;
    float farHeight = t > 0.0f ? LandHeight(line, x, z) - kGroundBelowRoad : nearHeight;
    return nearHeight + (farHeight - nearHeight) * t;
}

MeshData TrackMeshes::BuildGround(const CentreLine& line, const TrackDescription& d) {
    MeshData mesh;
    const auto& samples = line.samples();
    // Verges: grass from each road edge out to the barrier, falling gently outwards.
    ForEachSegment(line, [&](const Segment& s) {
        const float ha = s.ha, hb = s.hb;
        float v = d.vergeWidth;
        Band left{-ha - v,
                  -ha,
                  -hb - v,
                  -hb,
                  -kVergeDrop - kVergeFall,
                  -kVergeDrop,
                  -kVergeDrop - kVergeFall,
                  -kVergeDrop};
        Band right{ha,          ha + v,
                   hb,          hb + v,
                   -kVergeDrop, -kVergeDrop - kVergeFall,
                   -kVergeDrop, -kVergeDrop - kVergeFall};
        AddBand(mesh, s.a, s.b, line.spacing(), left, s.na, s.nb, s.na + s.nb, 0.0f, 1.0f, kVerge);
        AddBand(mesh, s.a, s.b, line.spacing(), right, s.na, s.nb, s.na + s.nb, 0.0f, 1.0f, kVerge);
    });

    // The ground plane: a regular grid over the track's extent and a margin.
    float minX = 1e30f, maxX = -1e30f, minZ = 1e30f, maxZ = -1e30f;
    for (const auto& s : samples) {
        minX = std::min(minX, s.position.x), maxX = std::max(maxX, s.position.x);
        minZ = std::min(minZ, s.position.z), maxZ = std::max(maxZ, s.position.z);
    }
    const float cell = d.groundCellSize;
    minX = std::floor((minX - d.groundMargin) / cell) * cell;
    minZ = std::floor((minZ - d.groundMargin) / cell) * cell;
    const int cols = static_cast<int>(std::ceil((maxX + d.groundMargin - minX) / cell));
    const int rows = static_cast<int>(std::ceil((maxZ + d.groundMargin - minZ) / cell));
    std::vector<float> heights(static_cast<size_t>(cols + 1) * (rows + 1));
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= cols; ++c) {
            heights[static_cast<size_t>(r) * (cols + 1) + c] =
                GroundHeight(line, d, minX + c * cell, minZ + r * cell);
        }
    }
    auto h = [&](int c, int r) {
        c = std::clamp(c, 0, cols);
        r = std::clamp(r, 0, rows);
        return heights[static_cast<size_t>(r) * (cols + 1) + c];
    };
    const int base = mesh.vertexCount();
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= cols; ++c) {
            float x = minX + c * cell, z = minZ + r * cell;
            Vector3 normal = Vector3::Normalize(
                Vector3(h(c - 1, r) - h(c + 1, r), 2.0f * cell, h(c, r - 1) - h(c, r + 1)));
            // A gentle, fixed variation of the grass so the ground does not look painted.
            float shade = 0.93f + 0.07f * std::sin(x * 0.045f) * std::cos(z * 0.037f);
            Color color(kGrass.r * shade, kGrass.g * shade, kGrass.b * shade, 1.0f);
            mesh.AddVertex(Vector3(x, h(c, r), z), normal, Vector2(x / kUvTile, z / kUvTile),
                           color);
        }
    }
    auto index = [&](int c, int r) { return base + r * (cols + 1) + c; };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // (c, r) -> (c, r + 1) is along +z, (c + 1, r) along +x: Cross(+z, +x) is up.
            int i00 = index(c, r), i01 = index(c, r + 1), i10 = index(c + 1, r),
                i11 = index(c + 1, r + 1);
            mesh.triangles.insert(mesh.triangles.end(), {i00, i01, i10, i10, i01, i11});
        }
    }
    return mesh;
}

MeshData TrackMeshes::BuildBarriers(const CentreLine& line, const TrackDescription& d) {
    MeshData mesh;
    const float top = d.barrierHeight;
    const float bottom = -(kVergeDrop + kVergeFall + kGroundBelowRoad + kBarrierFooting);
    ForEachSegment(line, [&](const Segment& s) {
        const CentreSample& a = s.a;
        const CentreSample& b = s.b;
        const int k = s.k;
        // Red and white blocks of three segments (about 6 m) face the road.
        Color face = (k / 3) % 2 == 0 ? kBarrierRed : kBarrierWhite;
        for (float side : {-1.0f, 1.0f}) {
            float ia = side * (0.5f * a.width + d.vergeWidth);
            float ib = side * (0.5f * b.width + d.vergeWidth);
            float oa = ia + side * d.barrierThickness;
            float ob = ib + side * d.barrierThickness;
            Vector3 inwardA = a.right * -side, inwardB = b.right * -side;
            AddBand(mesh, a, b, line.spacing(), {ia, ia, ib, ib, bottom, top, bottom, top}, inwardA,
                    inwardB, inwardA + inwardB, 0.0f, 1.0f, face);
            AddBand(mesh, a, b, line.spacing(), Flat(ia, oa, ib, ob, top, top), Vector3::up,
                    Vector3::up, Vector3::up, 0.0f, 1.0f, face);
            AddBand(mesh, a, b, line.spacing(), {oa, oa, ob, ob, top, bottom, top, bottom},
                    -inwardA, -inwardB, -(inwardA + inwardB), 0.0f, 1.0f, kConcrete);
        }
    });
    return mesh;
}

namespace {

// An axis-aligned box between two corners, each face in its own colour:
// `front` for the -z face, `other` for the rest.
void AddBox(MeshData& mesh, const Vector3& lo, const Vector3& hi, const Color& front,
            const Color& other) {
    auto face = [&](Vector3 a0, Vector3 a1, Vector3 b0, Vector3 b1, Vector3 normal,
                    const Color& c) {
        mesh.AddQuad(a0, a1, b0, b1, normal, normal, normal, Vector2(0, 0), Vector2(1, 0),
                     Vector2(0, 1), Vector2(1, 1), c);
    };
    const float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
    face({x0, y0, z0}, {x1, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, -Vector3::forward, front);
    face({x0, y0, z1}, {x1, y0, z1}, {x0, y1, z1}, {x1, y1, z1}, Vector3::forward, other);
    face({x0, y0, z0}, {x0, y0, z1}, {x0, y1, z0}, {x0, y1, z1}, -Vector3::right, other);
    face({x1, y0, z0}, {x1, y0, z1}, {x1, y1, z0}, {x1, y1, z1}, Vector3::right, other);
    face({x0, y1, z0}, {x1, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, Vector3::up, other);
    face({x0, y0, z0}, {x1, y0, z0}, {x0, y0, z1}, {x1, y0, z1}, -Vector3::up, other);
}

}

MeshData TrackMeshes::BuildDistanceBoard() {
    const Color white(0.95f, 0.95f, 0.93f, 1.0f);
    const Color rim(0.08f, 0.08f, 0.08f, 1.0f);
    const Color grey(0.45f, 0.45f, 0.45f, 1.0f);
    constexpr float kHalfWidth = 0.8f, kHalfHeight = 0.55f, kRim = 0.07f;
    MeshData mesh;
    // The rim is the board itself; the white face stands a centimetre proud of it.
    AddBox(mesh, Vector3(-kHalfWidth, -kHalfHeight, -0.03f),
           Vector3(kHalfWidth, kHalfHeight, 0.03f), rim, grey);
    AddBox(mesh, Vector3(-kHalfWidth + kRim, -kHalfHeight + kRim, -0.04f),
           Vector3(kHalfWidth - kRim, kHalfHeight - kRim, -0.03f), white, white);
    for (float x : {-0.55f, 0.55f})
        AddBox(mesh, Vector3(x - 0.04f, -2.4f, 0.03f), Vector3(x + 0.04f, -kHalfHeight, 0.09f),
               grey, grey);
    return mesh;
}

}
