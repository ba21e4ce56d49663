#include "TrackBridge.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "TrackMeshes.h"

namespace leanline::trackgen {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

const Color kDeckConcrete(0.6f, 0.59f, 0.56f, 1.0f);
const Color kPierConcrete(0.52f, 0.51f, 0.49f, 1.0f);
constexpr float kDeg = 57.2957795f;
// A road is over a gap where the ground lies this far under it, m.
constexpr float kGap = 2.5f;
// The deck runs on this far into the banks at each end of the gap, m.
constexpr float kIntoBank = 6.0f;
// The deck's sides stand just outside the barriers' outer faces, m.
constexpr float kFasciaGap = 0.03f;
constexpr float kColumnSide = 1.0f;     // m square
constexpr float kBeamHeight = 0.9f;     // m
constexpr float kPierClearance = 1.5f;  // m from the lower road's barrier to a column's face
constexpr float kColumnInset = 1.2f;    // m from the deck's edge to a column's centre
constexpr float kColumnFooting = 0.5f;  // m into the ground

float Heading(const Vector3& v) {
    return std::atan2(v.x, v.z) * kDeg;
}

Vector3 Flat(const Vector3& v) {
    return Vector3::Normalize(Vector3(v.x, 0.0f, v.z));
}

// Half the width from barrier face to barrier face, m.
float DeckHalf(const CentreSample& s, const TrackDescription& d) {
    return 0.5f * s.width + d.vergeWidth + d.barrierThickness + kFasciaGap;
}

// The underside, the two sides and the ends of the deck from sample `first`
// to sample `last` (inclusive, indices into the lap, wrapping).
void AddDeck(MeshData& mesh, const CentreLine& line, const TrackDescription& d, int first,
             int last) {
    const auto& samples = line.samples();
    const int n = static_cast<int>(samples.size());
    // The top of the sides: tucked under the barriers' bottom edge.
    const float top = -0.3f, bottom = -TrackBridge::kDeckDepth;
    auto at = [&](const CentreSample& s, float lateral, float lift) {
        return s.position + Flat(s.right) * lateral + Vector3::up * lift;
    };
    for (int k = first; k != last; k = (k + 1) % n) {
        const CentreSample& a = samples[k];
        const CentreSample& b = samples[(k + 1) % n];
        const float ha = DeckHalf(a, d), hb = DeckHalf(b, d);
        const float va = a.distance / 4.0f, vb = va + line.spacing() / 4.0f;
        mesh.AddQuad(at(a, -ha, bottom), at(a, ha, bottom), at(b, -hb, bottom), at(b, hb, bottom),
                     -Vector3::up, -Vector3::up, -Vector3::up, Vector2(0, va), Vector2(1, va),
                     Vector2(0, vb), Vector2(1, vb), kDeckConcrete);
        for (float side : {-1.0f, 1.0f}) {
            const Vector3 out = Flat(a.right) * side;
            mesh.AddQuad(at(a, side * ha, bottom), at(a, side * ha, top), at(b, side * hb, bottom),
                         at(b, side * hb, top), out, out, out, Vector2(0, va), Vector2(1, va),
                         Vector2(0, vb), Vector2(1, vb), kDeckConcrete);
        }
    }
    for (int end : {first, last}) {
        const CentreSample& s = samples[end];
        const float h = DeckHalf(s, d);
        const Vector3 facing = Flat(s.forward) * (end == first ? -1.0f : 1.0f);
        mesh.AddQuad(at(s, -h, bottom), at(s, h, bottom), at(s, -h, top), at(s, h, top), facing,
                     facing, facing, Vector2(0, 0), Vector2(1, 0), Vector2(0, 1), Vector2(1, 1),
                     kDeckConcrete);
    }
}

// A pier on each side of the lower road `low` where the deck over the gap at
// `high` crosses it: two columns standing on the ground under a cap beam
// along the lower road, clear of its barriers.
void AddPiers(TrackBridge::Built& out, const CentreLine& line, const TrackDescription& d,
              const CentreSample& high, const CentreSample& low) {
    const Vector3 lowForward = Flat(low.forward), lowRight = Flat(low.right);
    const Vector3 highForward = Flat(high.forward), highRight = Flat(high.right);
    const float across = Vector3::Dot(highForward, lowRight);
    const float along = std::fabs(Vector3::Dot(lowForward, highRight));
    // Roads that meet at a slant too shallow for a pier between them.
    if (std::fabs(across) < 0.3f || along < 0.3f) return;
    const float offset =
        0.5f * low.width + d.vergeWidth + d.barrierThickness + kPierClearance + 0.5f * kColumnSide;
    const float spread = (DeckHalf(high, d) - kColumnInset) / along;
    for (float side : {-1.0f, 1.0f}) {
        // Where the pier's line beside the lower road meets the upper road's centre.
        const Vector3 toHigh = high.position - low.position;
        const float u = (side * offset - Vector3::Dot(toHigh, lowRight)) / across;
        Vector3 centre = high.position + highForward * u;
        centre.y = line.At(high.distance + u).position.y - TrackBridge::kDeckDepth;
        Vector3 feet[2];
        float grounds[2];
        bool standing = true;
        for (int end = 0; end < 2; ++end) {
            feet[end] = centre + lowForward * ((end == 0 ? -1.0f : 1.0f) * spread);
            grounds[end] =
                TrackMeshes::GroundHeight(line, d, feet[end].x, feet[end].z) - kColumnFooting;
            // A pier that would stand in the bank is left out.
            standing = standing && centre.y - grounds[end] > 2.0f;
        }
        if (!standing) continue;
        for (int end = 0; end < 2; ++end) {
            const Vector3 middle(feet[end].x, 0.5f * (grounds[end] + centre.y), feet[end].z);
            const Vector3 size(kColumnSide, centre.y - grounds[end], kColumnSide);
            out.mesh.AddBox(middle, size, kPierConcrete, Heading(lowForward));
            out.collision.AddBox(middle, size, Color::white, Heading(lowForward));
        }
        const Vector3 beam = centre - Vector3::up * (0.5f * kBeamHeight);
        out.mesh.AddBox(beam, Vector3(kColumnSide + 0.2f, kBeamHeight, 2.0f * spread + 2.0f),
                        kPierConcrete, Heading(lowForward));
    }
}

}

TrackBridge::Built TrackBridge::Build(const CentreLine& line, const TrackDescription& d) {
    Built out;
    const auto& samples = line.samples();
    const int n = static_cast<int>(samples.size());
    if (n == 0) return out;
    std::vector<bool> over(samples.size());
    for (int k = 0; k < n; ++k) {
        const Vector3& p = samples[k].position;
        over[k] = p.y - TrackMeshes::GroundHeight(line, d, p.x, p.z) > kGap;
    }
    const int bank = std::max(1, static_cast<int>(std::ceil(kIntoBank / line.spacing())));
    // Each run of samples over a gap, found from a sample on the ground so that
    // none is cut in two at the line.
    const auto ground = std::find(over.begin(), over.end(), false);
    if (ground == over.end()) return out;
    const int start = static_cast<int>(ground - over.begin());
    for (int i = 0; i < n;) {
        const int k = (start + i) % n;
        if (!over[k]) {
            ++i;
            continue;
        }
        int length = 0;
        while (length < n && over[(k + length) % n])
            ++length;
        const int first = (k - bank + n) % n;
        const int last = (k + length - 1 + bank) % n;
        AddDeck(out.mesh, line, d, first, last);
        // The piers stand where the deck passes nearest over the lower road.
        const CentreSample* high = nullptr;
        const CentreSample* low = nullptr;
        float nearest = 1e30f;
        for (int j = 0; j < length; ++j) {
            const CentreSample& h = samples[(k + j) % n];
            for (const CentreSample& s : samples) {
                if (s.position.y > h.position.y - kGap) continue;
                const float dx = s.position.x - h.position.x, dz = s.position.z - h.position.z;
                if (dx * dx + dz * dz < nearest) nearest = dx * dx + dz * dz, high = &h, low = &s;
            }
        }
        if (low) AddPiers(out, line, d, *high, *low);
        i += length;
    }
    return out;
}

}
