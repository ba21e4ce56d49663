/*
 * Plans the props beside a generated track, builds their simple box and pyramid meshes and turns
 * the plan into scene objects. Build first runs the placing functions, which walk the centre line
 * through a shared Placer and fill one Plan with instances grouped by kind, collision boxes, lamp
 * positions and an object count. Only then does it make the prop meshes that the planned kinds ask
 * for, so a mesh name must read the same in the placing code and in the mesh tables. SceneObjects
 * later writes the plan out. Trees and rocks share one seeded number sequence, so the order of
 * those calls decides where they stand.
 */
#include "TrackScenery.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "TrackMeshes.h"
#include "TrackScene.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

namespace leanline::trackgen {

using engine::Color;
using engine::DataValue;
using engine::Vector2;
using engine::Vector3;

namespace {

// Degrees in one radian: multiply to get degrees, divide to get radians.
constexpr float kDeg = 57.2957795f;
const char* const kLit = "SceneryLit";    // lit, vertex colours
const char* const kGlow = "SceneryGlow";  // unlit, vertex colours: lamps and lit windows

// A fixed sequence from the description's seed: the same track, the same trees.
class Dice {
public:
    // The multiplication spreads neighbouring seeds far apart, and the added 1 gives seed 0 the
    // start value 1. Unsigned arithmetic wraps in a defined way, so a seed gives the same sequence
    // everywhere.
    explicit Dice(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    float Next() {  // 0 .. 1
        // One step of a linear congruential generator. Its low bits have the shortest periods, so
        // the result is taken from the top 24. A float holds 24 bits exactly, and dividing by 2^24
        // gives 0 up to but not including 1.
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>((state_ >> 40) & 0xFFFFFF) / 16777216.0f;
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }

private:
    std::uint64_t state_;
};

// Solids for the props, flat shaded, facing out.
void Quad(MeshData& m, Vector3 a0, Vector3 a1, Vector3 b0, Vector3 b1, Vector3 n, Color c) {
    // One normal for the whole face gives the flat shading. The corners are not given round the
    // rim: b0 lies across from a0 and b1 across from a1, which is why the pyramid's base passes
    // its corners as 0, 1, 3, 2.
    m.AddQuad(a0, a1, b0, b1, n, n, n, Vector2(0, 0), Vector2(1, 0), Vector2(0, 1), Vector2(1, 1),
              c);
}

// A box about `centre`, turned `yaw` degrees about the upright.
void Box(MeshData& m, Vector3 centre, Vector3 size, Color c, float yaw = 0.0f) {
    m.AddBox(centre, size, c, yaw);
}

// A four-sided pyramid standing on `base`.
void Pyramid(MeshData& m, Vector3 base, float half, float height, Color c) {
    const Vector3 top = base + Vector3(0, height, 0);
    const Vector3 corners[4] = {base + Vector3(-half, 0, -half), base + Vector3(half, 0, -half),
                                base + Vector3(half, 0, half), base + Vector3(-half, 0, half)};
    for (int i = 0; i < 4; ++i) {
        const Vector3 a = corners[i], b = corners[(i + 1) % 4];
        const Vector3 mid = (a + b) * 0.5f;
        Vector3 out = mid - base;
        // The horizontal part of out has length half, and the face rises by height over that same
        // run, so this y makes out perpendicular to the face. With half 2 and height 4 it is 2
        // across and 1 up. The lower limit keeps a flat pyramid from dividing by zero.
        out.y = half * half / std::max(height, 0.01f);
        // The top is passed twice, so the quad narrows to a triangle.
        Quad(m, a, b, top, top, Vector3::Normalize(out), c);
    }
    Quad(m, corners[0], corners[1], corners[3], corners[2], Vector3(0, -1, 0), c);
}

// A 3 m trunk with three pyramids that overlap: they start at 2.0, 4.2 and 6.4 m and are 3.6 m
// high each, so the tree ends at 10 m. Scatter repeats the trunk's size for its collision box, so
// the two have to change together.
MeshData TreeMesh() {
    MeshData m;
    Box(m, {0, 1.5f, 0}, {0.45f, 3.0f, 0.45f}, Color(0.36f, 0.24f, 0.14f, 1));
    const Color greens[3] = {Color(0.13f, 0.36f, 0.16f, 1), Color(0.16f, 0.42f, 0.18f, 1),
                             Color(0.2f, 0.48f, 0.2f, 1)};
    for (int i = 0; i < 3; ++i)
        Pyramid(m, {0, 2.0f + 2.2f * i, 0}, 2.6f - 0.7f * i, 3.6f, greens[i]);
    return m;
}

MeshData RockMesh() {
    MeshData m;
    // The lower block reaches from 0.1 m below the origin to 1 m above it. Scatter uses this
    // block's size for the collision box and leaves out the turned one on top.
    Box(m, {0, 0.45f, 0}, {2.2f, 1.1f, 1.6f}, Color(0.52f, 0.49f, 0.45f, 1), 0.0f);
    Box(m, {0.3f, 0.9f, 0.1f}, {1.2f, 0.8f, 1.0f}, Color(0.58f, 0.55f, 0.5f, 1), 30.0f);
    return m;
}

// Sizes in metres. Once RowsOfBuildings has turned a block, its width runs along the road and its
// depth away from it.
struct BuildingShape {
    float width, height, depth;
};
// Index 0 goes by the name "Low" and index 1 by "Tall" in RowsOfBuildings and in Build, so the
// order matters.
const BuildingShape kBuildings[2] = {{12, 9, 10}, {10, 22, 10}};

// The variant picks the wall colour and must be 0 or 1. The roof slab lies on top of the walls, so
// the drawn block ends 0.6 m above b.height and overhangs by 0.2 m on each side.
MeshData BuildingMesh(const BuildingShape& b, int variant) {
    MeshData m;
    const Color walls[2] = {Color(0.62f, 0.55f, 0.47f, 1), Color(0.45f, 0.47f, 0.52f, 1)};
    Box(m, {0, 0.5f * b.height, 0}, {b.width, b.height, b.depth}, walls[variant]);
    Box(m, {0, b.height + 0.3f, 0}, {b.width + 0.4f, 0.6f, b.depth + 0.4f},
        Color(0.3f, 0.3f, 0.32f, 1));
    return m;
}

// Window panes a hand's breadth proud of the walls, one floor every 3 m.
MeshData WindowsMesh(const BuildingShape& b, const Color& pane) {
    MeshData m;
    // A floor is added only while 1.2 m above its sill is still below the top of the wall. The 9 m
    // block gets floors at 1.6, 4.6 and 7.6 m, the 22 m block seven of them.
    for (float y = 1.6f; y + 1.2f < b.height; y += 3.0f) {
        for (int face = 0; face < 4; ++face) {
            // Faces 0 and 1 are the walls at +z and -z, whose panes run along x; faces 2 and 3 are
            // the walls at +x and -x. The offset is half the block's other dimension plus 0.05 m,
            // so that the panes do not lie in the wall's own plane.
            const bool alongX = face < 2;
            const float span = alongX ? b.width : b.depth;
            const float off = (alongX ? b.depth : b.width) * 0.5f + 0.05f;
            const float sign = face % 2 == 0 ? 1.0f : -1.0f;
            // Here u is a pane's near edge measured from the middle of the wall. A 12 m wall gets
            // panes at -4.5, -2, 0.5 and 3, a 10 m wall at -3.5, -1 and 1.5.
            for (float u = -0.5f * span + 1.5f; u + 1.0f < 0.5f * span; u += 2.5f) {
                const Vector3 c = alongX ? Vector3(u + 0.6f, y + 0.7f, sign * off)
                                         : Vector3(sign * off, y + 0.7f, u + 0.6f);
                Box(m, c, alongX ? Vector3(1.2f, 1.4f, 0.04f) : Vector3(0.04f, 1.4f, 1.2f), pane);
            }
        }
    }
    return m;
}

// Rows of seats rising away from the road (the road lies towards +x), a roof on posts.
MeshData GrandstandMesh() {
    MeshData m;
    const Color seats[2] = {Color(0.75f, 0.12f, 0.1f, 1), Color(0.9f, 0.9f, 0.92f, 1)};
    // Height and centre grow together so that each row stands on the ground: row 5 is centred at
    // 3.5 m and 7 m high, reaching from 0 to 7 m, just over a metre below the roof.
    for (int row = 0; row < 6; ++row)
        Box(m, {-1.0f * row, 0.5f + 0.6f * row, 0}, {1.0f, 1.0f + 1.2f * row, 30.0f},
            seats[row % 2]);
    Box(m, {-2.5f, 8.2f, 0}, {8.0f, 0.3f, 31.0f}, Color(0.85f, 0.85f, 0.88f, 1));
    for (float z : {-14.5f, 0.0f, 14.5f})
        Box(m, {-6.0f, 4.0f, z}, {0.3f, 8.0f, 0.3f}, Color(0.4f, 0.4f, 0.42f, 1));
    return m;
}

MeshData TyreWallMesh() {
    MeshData m;
    const Color tyres[2] = {Color(0.08f, 0.08f, 0.08f, 1), Color(0.85f, 0.85f, 0.85f, 1)};
    // Four stacks of three, 0.75 m apart and centred on the origin, make a wall just under 3 m
    // long, which BendFurniture matches with a 3 m collision box. Adding i and level alternates
    // the colours both ways.
    for (int i = 0; i < 4; ++i)
        for (int level = 0; level < 3; ++level)
            Box(m, {0, 0.15f + 0.3f * level, -1.125f + 0.75f * i}, {0.7f, 0.28f, 0.7f},
                tyres[(i + level) % 2]);
    return m;
}

MeshData ConeMesh() {
    MeshData m;
    Box(m, {0, 0.02f, 0}, {0.4f, 0.04f, 0.4f}, Color(0.95f, 0.45f, 0.05f, 1));
    // The pyramid starts at 0.04 m, on the upper face of the base plate.
    Pyramid(m, {0, 0.04f, 0}, 0.15f, 0.6f, Color(0.95f, 0.45f, 0.05f, 1));
    return m;
}

// A yellow board with a black arrow, facing the oncoming rider (-z).
MeshData ChevronMesh() {
    MeshData m;
    // The post stands behind the board at +z, and the two dark bars lie on its front face, which
    // ends at z = -0.03.
    Box(m, {0, 0.6f, 0.05f}, {0.1f, 1.2f, 0.1f}, Color(0.4f, 0.4f, 0.42f, 1));
    Box(m, {0, 1.6f, 0}, {1.6f, 1.0f, 0.06f}, Color(0.95f, 0.8f, 0.1f, 1));
    for (int i = 0; i < 2; ++i)
        Box(m, {-0.3f + 0.6f * i, 1.6f, -0.04f}, {0.25f, 0.8f, 0.02f},
            Color(0.05f, 0.05f, 0.05f, 1));
    return m;
}

// A white board with one black bar per hundred metres to the braking point.
MeshData DistanceBoardMesh(int bars) {
    MeshData m;
    for (float x : {-0.5f, 0.5f})
        Box(m, {x, 0.9f, 0.05f}, {0.08f, 1.8f, 0.08f}, Color(0.4f, 0.4f, 0.42f, 1));
    Box(m, {0, 2.2f, 0}, {1.4f, 1.0f, 0.06f}, Color(0.95f, 0.95f, 0.95f, 1));
    // Bars fill from the left, 0.4 m apart. Three of them sit evenly at -0.4, 0 and 0.4; a fourth
    // would lie beyond the 1.4 m board.
    for (int i = 0; i < bars; ++i)
        Box(m, {-0.4f + 0.4f * i, 2.2f, -0.04f}, {0.16f, 0.8f, 0.02f},
            Color(0.05f, 0.05f, 0.05f, 1));
    return m;
}

// A lamp post at the origin with its arm out over the road (+x).
MeshData LampPostMesh() {
    MeshData m;
    const Color grey(0.35f, 0.36f, 0.38f, 1);
    Box(m, {0, 3.5f, 0}, {0.18f, 7.0f, 0.18f}, grey);
    Box(m, {0.9f, 7.0f, 0}, {1.8f, 0.12f, 0.12f}, grey);
    return m;
}

// Kept apart from the post because a kind is drawn with one material, and the lamp head needs the
// unlit one. It shares the post's origin, so both are placed with the same pose.
MeshData LampMesh() {
    MeshData m;
    Box(m, {1.7f, 6.85f, 0}, {0.55f, 0.16f, 0.3f}, Color(1.0f, 0.88f, 0.55f, 1));
    return m;
}

float NearestRoadDistance(const CentreLine& line, float x, float z) {
    return TrackScenery::RoadDistance(line, x, z);
}

// Zero along +z and growing towards +x, so x is the first argument: a forward of (1, 0, 0) gives
// 90.
float Heading(const CentreSample& s) {
    return std::atan2(s.forward.x, s.forward.z) * kDeg;
}

// What the placing functions share: measurements along the road and the ways to add to the plan.
// It keeps references to the line, the description and the plan, so it must not outlive them.
class Placer {
public:
    Placer(const CentreLine& line, const TrackDescription& d, TrackScenery::Plan& plan)
        : line_(line), d_(d), plan_(plan) {}

    // From the centre line out past the verge and the barrier. A road 12 m wide with a 3 m verge
    // and a 0.5 m barrier gives 9.5.
    float Edge(const CentreSample& s) const {
        return 0.5f * s.width + d_.vergeWidth + d_.barrierThickness;
    }
    // The edge at the road's widest sample, for use where a point is not tied to a particular
    // sample, as in Scatter.
    float MaxEdge() const {
        float w = 0.0f;
        for (const auto& s : line_.samples())
            w = std::max(w, s.width);
        return 0.5f * w + d_.vergeWidth + d_.barrierThickness;
    }
    float Ground(float x, float z) const { return TrackMeshes::GroundHeight(line_, d_, x, z); }

    TrackScenery::Kind& KindOf(const std::string& object, const std::string& mesh,
                               const std::string& material) {
        // Kinds are found by object name alone, so the mesh and material count only on the first
        // call with that name. Callers use the returned reference before they ask for another
        // kind.
        for (auto& k : plan_.kinds)
            if (k.object == object) return k;
        plan_.kinds.push_back({object, mesh, material, {}});
        return plan_.kinds.back();
    }
    void Place(TrackScenery::Kind& kind, Vector3 at, float yaw, float scale) {
        // Five numbers per instance in a fixed order: x, y, z, yaw, scale. SceneObjects hands the
        // flat list on as it is, so the order here is the format of "placements".
        for (float v : {at.x, at.y, at.z, yaw, scale})
            kind.placements.push_back(static_cast<float>(MeshData::Rounded(v, 3)));
        // Counts instances. Callers that place a prop in two parts take one off again.
        ++plan_.objectCount;
    }
    // A solid box a rider can hit, in the collision mesh.
    void Collide(Vector3 centre, Vector3 size, float yaw) {
        // The boxes go into one mesh in scene coordinates. SceneObjects gives that mesh a collider
        // and no renderer, so the colour is never seen.
        Box(plan_.collision, centre, size, Color::white, yaw);
    }

    const CentreLine& line_;
    const TrackDescription& d_;
    TrackScenery::Plan& plan_;
};

// Picks random points in a rectangle round the track and keeps those in a band beside the road. An
// item gets up to 40 tries and is dropped if none fits, so the plan can hold fewer than count.
void Scatter(Placer& p, Dice& dice, int count, float nearGap, bool trees) {
    const auto& samples = p.line_.samples();
    float minX = 1e30f, maxX = -1e30f, minZ = 1e30f, maxZ = -1e30f;
    for (const auto& s : samples) {
        minX = std::min(minX, s.position.x), maxX = std::max(maxX, s.position.x);
        minZ = std::min(minZ, s.position.z), maxZ = std::max(maxZ, s.position.z);
    }
    const float edge = p.MaxEdge(), reach = p.d_.scenery.reach;
    // Widened by the band's outer limit so that the whole band lies inside the rectangle.
    minX -= edge + reach, maxX += edge + reach, minZ -= edge + reach, maxZ += edge + reach;
    TrackScenery::Kind& kind =
        trees ? p.KindOf("Trees", "Scenery-Tree", kLit) : p.KindOf("Rocks", "Scenery-Rock", kLit);
    for (int i = 0; i < count; ++i) {
        for (int attempt = 0; attempt < 40; ++attempt) {
            // Four numbers are drawn on each try, before the point is tested. Changing their
            // number or order moves the trees and rocks that come after.
            const float x = dice.Range(minX, maxX), z = dice.Range(minZ, maxZ);
            const float yaw = dice.Range(0.0f, 360.0f);
            const float scale = trees ? dice.Range(0.8f, 1.4f) : dice.Range(0.5f, 1.6f);
            const float dist = NearestRoadDistance(p.line_, x, z);
            // With an edge of 9.5, a gap of 6 and a reach of 100, points from 15.5 to 109.5 m off
            // the centre line are kept. Measuring to the nearest sample of the whole line also
            // keeps props off other stretches of the road.
            if (dist < edge + nearGap || dist > edge + reach) continue;
            // Sunk by 0.1 m so that no gap shows beneath on sloping ground.
            const Vector3 at(x, p.Ground(x, z) - 0.1f, z);
            p.Place(kind, at, yaw, scale);
            // Trunks and rocks near enough to be reached by a rider who leaves the road.
            if (dist < edge + 30.0f) {
                // These sizes repeat the trunk of TreeMesh and the lower block of RockMesh, scaled
                // like the drawn prop.
                if (trees)
                    p.Collide(at + Vector3(0, 1.5f * scale, 0), Vector3(0.45f, 3.0f, 0.45f) * scale,
                              yaw);
                else
                    p.Collide(at + Vector3(0, 0.55f * scale, 0), Vector3(2.2f, 1.1f, 1.6f) * scale,
                              yaw);
            }
            break;
        }
    }
}

void RowsOfBuildings(Placer& p, int count) {
    const auto& samples = p.line_.samples();
    if (count <= 0 || samples.empty()) return;
    // Each stop offers a place on both sides, so half as many stops as blocks are needed: 100
    // blocks on a 3000 m lap come 60 m apart. The lower limit of 14 m allows for the wider block,
    // which takes 12 m along the road.
    const float spacing = std::max(2.0f * p.line_.length() / static_cast<float>(count), 14.0f);
    // At least one sample, or the loop below would never move on.
    const int step = std::max(1, static_cast<int>(spacing / p.line_.spacing()));
    int placed = 0, variant = 0;
    for (size_t i = 0; i < samples.size() && placed < count; i += static_cast<size_t>(step)) {
        const CentreSample& s = samples[i];
        for (float side : {-1.0f, 1.0f}) {
            const BuildingShape& b = kBuildings[variant % 2];
            // Leaves 4 m between the barrier and the front of the block. With an edge of 9.5 and a
            // depth of 10 the centre lies 18.5 m out.
            const float off = p.Edge(s) + 4.0f + 0.5f * b.depth;
            const Vector3 c = s.position + s.right * (side * off);
            // The whole block clear of every road, the bends' insides too.
            bool clear = NearestRoadDistance(p.line_, c.x, c.z) >= off - 0.5f;
            for (float u : {-1.0f, 1.0f})
                for (float v : {-1.0f, 1.0f}) {
                    // The corners are tested as well because a bend, or another stretch of the
                    // road, can come close to one end of a block whose centre is far enough away.
                    const Vector3 corner =
                        c + s.forward * (u * 0.5f * b.width) + s.right * (v * 0.5f * b.depth);
                    clear = clear &&
                            NearestRoadDistance(p.line_, corner.x, corner.z) >= p.Edge(s) + 2.0f;
                }
            if (!clear) continue;
            // Taken before variant moves on. Since variant advances only when a block is placed,
            // low and tall alternate among the built ones, even where places were skipped.
            const int shape = variant % 2;
            ++variant;
            const Vector3 at(c.x, p.Ground(c.x, c.z) - 0.3f, c.z);
            // The quarter turn lays the width along the road and the depth across it, as the
            // corner test above assumes.
            const float yaw = Heading(s) + 90.0f;
            const std::string name = shape == 0 ? "Low" : "Tall";
            p.Place(p.KindOf("Buildings " + name, "Scenery-Building" + name, kLit), at, yaw, 1.0f);
            // Lit and dark windows have different mesh names as well as materials; Build picks the
            // pane colour by that name.
            const bool lit = p.d_.scenery.litWindows;
            p.Place(p.KindOf("Windows " + name,
                             "Scenery-Building" + name + (lit ? "LitWindows" : "Windows"),
                             lit ? kGlow : kLit),
                    at, yaw, 1.0f);
            p.plan_.objectCount -= 1;  // the windows belong to their block
            p.Collide(at + Vector3(0, 0.5f * b.height, 0), Vector3(b.width, b.height, b.depth),
                      yaw);
            ++placed;
        }
    }
}

void Grandstands(Placer& p, int count) {
    const auto& samples = p.line_.samples();
    const float lap = p.line_.length();
    for (int k = 0; k < count; ++k) {
        // The first stand is 30 m before the line and the others follow 36 m further back each,
        // leaving 6 m between the 30 m rows of seats. On a 3000 m lap they are at 2970, 2934, 2898
        // and so on, and none goes into the first half of the lap.
        const float at = lap - 30.0f - 36.0f * static_cast<float>(k);
        if (at < lap * 0.5f) break;
        const CentreSample& s =
            samples[static_cast<size_t>(at / p.line_.spacing()) % samples.size()];
        // A stand that would fall in a bend is left out and not moved, so fewer than count may be
        // built.
        if (p.line_.RadiusAt(s.distance) < 300.0f) continue;
        const float side = -1.0f;  // the pit side, left of the riders
        const Vector3 c = s.position + s.right * (side * (p.Edge(s) + 2.0f));
        const Vector3 pos(c.x, p.Ground(c.x, c.z), c.z);
        p.Place(p.KindOf("Grandstands", "Scenery-Grandstand", kLit), pos, Heading(s), 1.0f);
        // The seats rise away from the road from the stand's origin, so the 7 m deep box has its
        // middle 3.5 m further out.
        p.Collide(pos + s.right * (side * 3.5f) + Vector3(0, 4.0f, 0), Vector3(7.0f, 8.0f, 30.0f),
                  Heading(s));
    }
}

// The tight bends: runs of samples under `radius`, each with its apex and the
// side its outside lies on (+1 right).
struct Bend {
    // Indices into the samples. A run may cross the start line, which makes first greater than
    // last, so it has to be walked modulo the sample count.
    size_t first, last, apex;
    float outside;
};
std::vector<Bend> BendsUnder(const CentreLine& line, float radius) {
    std::vector<Bend> out;
    const auto& samples = line.samples();
    const size_t n = samples.size();
    size_t i = 0;
    // Start outside a bend so that none is cut in two at the line.
    while (i < n && line.RadiusAt(samples[i].distance) < radius)
        ++i;
    // Here k counts steps from the starting sample i, so one lap is covered wherever i lies. If
    // the whole line is under the radius, i ends at n and the lap becomes a single bend.
    for (size_t k = 0; k < n; ++k) {
        const size_t a = (i + k) % n;
        if (line.RadiusAt(samples[a].distance) >= radius) continue;
        Bend b{a, a, a, 0};
        size_t j = k;
        float tightest = 1e9f;
        while (j < n && line.RadiusAt(samples[(i + j) % n].distance) < radius) {
            const size_t at = (i + j) % n;
            if (line.RadiusAt(samples[at].distance) < tightest)
                tightest = line.RadiusAt(samples[at].distance), b.apex = at;
            b.last = at;
            ++j;
        }
        // Curving right: the outside is on the left.
        b.outside = samples[b.apex].curvature > 0.0f ? -1.0f : 1.0f;
        out.push_back(b);
        // Sample j is where the run ended, so it is known to be outside the bend and the loop's
        // own step may pass over it.
        k = j;
    }
    return out;
}

void BendFurniture(Placer& p) {
    const auto& samples = p.line_.samples();
    const size_t n = samples.size();
    const ScenerySettings& sc = p.d_.scenery;
    if (sc.tyreWalls)
        for (const Bend& b : BendsUnder(p.line_, 45.0f))
            for (size_t i = b.first;; i = (i + 2) % n) {
                const CentreSample& s = samples[i];
                // On the verge, 0.4 m inside its outer limit, so the wall stands on the road's
                // side of the barrier.
                const Vector3 c =
                    s.position + s.right * (b.outside * (0.5f * s.width + p.d_.vergeWidth - 0.4f));
                p.Place(p.KindOf("Tyre Walls", "Scenery-TyreWall", kLit), c - Vector3(0, 0.1f, 0),
                        Heading(s), 1.0f);
                p.Collide(c + Vector3(0, 0.35f, 0), Vector3(0.7f, 0.9f, 3.0f), Heading(s));
                // Steps of two can jump over the last sample, so standing one short of it ends the
                // run too. A bend from 10 to 15 gets walls at 10, 12 and 14; without the second
                // test the loop would run on past the bend.
                if (i == b.last || (i + 1) % n == b.last) break;
            }
    if (sc.cones)
        for (const Bend& b : BendsUnder(p.line_, 45.0f))
            for (int k = -2; k <= 2; ++k) {
                // The cast sees 0 to 4, never a negative number, and adding n keeps the sum above
                // zero before the 2 is taken off: apex 0 of 500 samples with k = -2 gives 498.
                const CentreSample& s = samples[(b.apex + n + static_cast<size_t>(k + 2) - 2) % n];
                // The minus sign puts the cones on the inside of the bend, two samples either way
                // from the apex.
                const Vector3 c =
                    s.position + s.right * (-b.outside * (0.5f * s.width + p.d_.vergeWidth - 0.3f));
                p.Place(p.KindOf("Cones", "Scenery-Cone", kLit), c - Vector3(0, 0.1f, 0), 0.0f,
                        1.0f);
                p.Collide(c + Vector3(0, 0.3f, 0), Vector3(0.4f, 0.6f, 0.4f), 0.0f);
            }
    if (sc.signs)
        for (const Bend& b : BendsUnder(p.line_, 80.0f))
            for (size_t i = b.first;; i = (i + 6) % n) {
                const CentreSample& s = samples[i];
                const Vector3 c = s.position + s.right * (b.outside * (p.Edge(s) + 1.2f));
                // The signs stand beyond the barrier, so their height comes from the ground there,
                // whereas the tyre walls and cones on the verge go by the height of the road.
                const Vector3 at(c.x, p.Ground(c.x, c.z), c.z);
                p.Place(p.KindOf("Chevrons", "Scenery-Chevron", kLit), at, Heading(s), 1.0f);
                p.Collide(at + Vector3(0, 1.1f, 0), Vector3(1.6f, 2.2f, 0.2f), Heading(s));
                // Samples still to go to the bend's end, also when the run crosses the start line.
                // With fewer than six left, another step would pass it: a bend from 10 to 25 gets
                // signs at 10, 16 and 22.
                const size_t left = (b.last + n - i) % n;
                if (left < 6) break;
            }
}

void DistanceBoards(Placer& p, const TrackLayout& layout) {
    const auto& samples = p.line_.samples();
    const float lap = p.line_.length();
    // Far enough below zero that the first box counts as the start of a zone.
    float lastZone = -1e9f;
    for (const auto& z : layout.brakeZones) {
        // The first box of each zone starts its braking.
        if (z.distance - lastZone < 60.0f) {
            // Moves on with each box, so the 60 m is measured from the box before and not from the
            // zone's start: boxes at 500, 540 and 580 make one zone with one set of boards. This
            // relies on the layout listing its brake zones by rising distance.
            lastZone = z.distance;
            continue;
        }
        lastZone = z.distance;
        // The box is centred on its distance, so braking starts half a length earlier. A 40 m box
        // at 500 starts at 480 and has its boards at 380, 280 and 180.
        const float start = z.distance - 0.5f * z.size.z;
        for (int bars = 1; bars <= 3; ++bars) {
            float at = start - 100.0f * static_cast<float>(bars);
            // Adding a lap brings a board that falls before the start line onto the end of the
            // lap: for braking at 150 on a 3000 m lap, the 300 m board stands at 2850.
            at = std::fmod(at + lap, lap);
            const CentreSample& s =
                samples[static_cast<size_t>(at / p.line_.spacing()) % samples.size()];
            const Vector3 c = s.position + s.right * (p.Edge(s) + 1.0f);
            const Vector3 pos(c.x, p.Ground(c.x, c.z), c.z);
            p.Place(p.KindOf(fmt::format("Distance Boards {}", bars * 100),
                             fmt::format("Scenery-Board{}", bars * 100), kLit),
                    pos, Heading(s), 1.0f);
            p.Collide(pos + Vector3(0, 1.35f, 0), Vector3(1.4f, 2.7f, 0.2f), Heading(s));
        }
    }
}

void StreetLights(Placer& p) {
    const auto& samples = p.line_.samples();
    // Rounded down to whole samples: with samples 4 m apart the step is 7, a post every 28 m. The
    // sides alternate, so posts on the same side are twice that apart.
    const int step = std::max(1, static_cast<int>(30.0f / p.line_.spacing()));
    int k = 0;
    for (size_t i = 0; i < samples.size(); i += static_cast<size_t>(step), ++k) {
        const CentreSample& s = samples[i];
        const float side = k % 2 == 0 ? 1.0f : -1.0f;
        const Vector3 c = s.position + s.right * (side * (p.Edge(s) + 0.6f));
        const Vector3 at(c.x, p.Ground(c.x, c.z), c.z);
        // The arm (+x of the post) reaches over the road.
        const float yaw = Heading(s) + (side > 0.0f ? 180.0f : 0.0f);
        p.Place(p.KindOf("Lamp Posts", "Scenery-LampPost", kLit), at, yaw, 1.0f);
        p.Place(p.KindOf("Lamps", "Scenery-Lamp", kGlow), at, yaw, 1.0f);
        // The lamp and its post count as one object.
        p.plan_.objectCount -= 1;
        // The lamp head hangs 1.7 m out along the arm, 6.85 m up.
        const float rad = yaw / kDeg;
        // Turning local +x by yaw gives (cos, 0, -sin). The light is put at 6.7 m, just below the
        // head, whose underside is at 6.77 m.
        p.plan_.lamps.emplace_back(
            at + Vector3(std::cos(rad), 0, -std::sin(rad)) * 1.7f + Vector3(0, 6.7f, 0), yaw);
        // Only the upright gets a collision box; the arm and the lamp are left out.
        p.Collide(at + Vector3(0, 3.5f, 0), Vector3(0.2f, 7.0f, 0.2f), yaw);
    }
}

// Two towers beside the line and a chequered beam over it.
// A dark sheen a hair above the asphalt over the wet stretch, fading in and
// out over its first and last 10 m.
MeshData WetMesh(const CentreLine& line, float from, float to) {
    MeshData m;
    const auto& samples = line.samples();
    const size_t n = samples.size();
    for (size_t k = 0; k < n; ++k) {
        const CentreSample& a = samples[k];
        const CentreSample& b = samples[(k + 1) % n];
        // A strip belongs to the wet stretch if its first sample does. Its far end may lie past
        // the limit, where the clamp below makes it fully transparent.
        if (a.distance < from || a.distance >= to) continue;
        auto alpha = [&](float d) {
            // For a stretch from 100 to 140 m, the alpha is 0 at 100, 0.3 at 104 and 0.75 from 110
            // to 130.
            return std::clamp(std::min(d - from, to - d) / 10.0f, 0.0f, 1.0f) * 0.75f;
        };
        // Lying in the same plane as the road, the two surfaces would flicker through each other.
        const Vector3 lift(0, 0.012f, 0);
        const float ha = 0.5f * a.width, hb = 0.5f * b.width;
        const Color ca(0.05f, 0.06f, 0.08f, alpha(a.distance));
        const Color cb(0.05f, 0.06f, 0.08f, alpha(b.distance));
        const Vector3 a0 = a.position - a.right * ha + lift, a1 = a.position + a.right * ha + lift;
        const Vector3 b0 = b.position - b.right * hb + lift, b1 = b.position + b.right * hb + lift;
        const Vector3 up(0, 1, 0);
        // Each strip has four vertices of its own. Neighbours still match without a seam, as the
        // alpha depends only on the distance along the line.
        const int i0 = m.AddVertex(a0, up, Vector2(0, 0), ca);
        const int i1 = m.AddVertex(a1, up, Vector2(1, 0), ca);
        const int j0 = m.AddVertex(b0, up, Vector2(0, 1), cb);
        const int j1 = m.AddVertex(b1, up, Vector2(1, 1), cb);
        // Clockwise seen from above: (a0, b0, a1) and (a1, b0, b1).
        m.triangles.insert(m.triangles.end(), {i0, j0, i1, i1, j0, j1});
    }
    return m;
}

// The start gantry, built round the line's first sample. It takes the Placer because it also adds
// its two towers to the plan's collision mesh, so it must run once per plan; the beam gets no
// collision. The points are in scene coordinates, so the object is placed at the origin.
MeshData GantryMesh(Placer& p) {
    MeshData m;
    const CentreSample& s = p.line_.samples().front();
    const float yaw = Heading(s);
    const float half = p.Edge(s) + 0.8f;
    for (float side : {-1.0f, 1.0f}) {
        const Vector3 c = s.position + s.right * (side * half);
        const float ground = p.Ground(c.x, c.z);
        // Both towers end 7 m above the road whatever the ground does beside it: where the ground
        // lies 0.5 m lower, the tower is 7.5 m high.
        const float height = s.position.y + 7.0f - ground;
        Box(m, Vector3(c.x, ground + 0.5f * height, c.z), Vector3(0.8f, height, 0.8f),
            Color(0.3f, 0.3f, 0.33f, 1), yaw);
        p.Collide(Vector3(c.x, ground + 0.5f * height, c.z), Vector3(0.8f, height, 0.8f), yaw);
    }
    const int squares = 16;
    for (int i = 0; i < squares; ++i) {
        // The middle of square i, counted from the left tower. With half = 8 the squares are 1 m
        // wide and their middles run from -7.5 to 7.5.
        const float u = -half + (2.0f * half) * (static_cast<float>(i) + 0.5f) / squares;
        for (int row = 0; row < 2; ++row) {
            const Vector3 c = s.position + s.right * u + Vector3(0, 6.75f + 0.5f * row, 0);
            Box(m, c, Vector3(2.0f * half / squares, 0.5f, 0.5f),
                (i + row) % 2 == 0 ? Color(0.05f, 0.05f, 0.05f, 1) : Color(0.95f, 0.95f, 0.95f, 1),
                yaw);
        }
    }
    return m;
}

DataValue Comp(const std::string& type, DataValue::Members fields) {
    return DataValue(DataValue::Members{{"type", type}, {"fields", DataValue(std::move(fields))}});
}

// The pose is written as the origin because most props carry their places in "placements" or in
// their mesh points. Objects that need another pose have "transform" set again afterwards.
DataValue Obj(const std::string& name, const char* layer, DataValue::Array components,
              DataValue::Array children = {}) {
    DataValue o = DataValue::MakeObject();
    o.Set("name", name);
    o.Set("tag", "Untagged");
    o.Set("layer", layer);
    o.Set("active", true);
    DataValue t = DataValue::MakeObject();
    t.Set("position", TrackScene::Vec(Vector3::zero));
    t.Set("rotation", TrackScene::Vec(Vector3::zero));
    o.Set("transform", std::move(t));
    o.Set("components", DataValue(std::move(components)));
    if (!children.empty()) o.Set("children", DataValue(std::move(children)));
    return o;
}

}

float TrackScenery::RoadDistance(const CentreLine& line, float x, float z) {
    // Squared distances are enough for comparing, so only the best one needs a root. It is
    // measured to the sample points of the centre line, not to the road's edge, and reads slightly
    // long between them: 10 m off and midway between samples 4 m apart gives about 10.2. Without
    // samples the result is 1e9.
    float best = 1e18f;
    for (const auto& s : line.samples()) {
        const float dx = s.position.x - x, dz = s.position.z - z;
        best = std::min(best, dx * dx + dz * dz);
    }
    return std::sqrt(best);
}

TrackScenery::Plan TrackScenery::Build(const CentreLine& line, const TrackDescription& d,
                                       const TrackLayout& layout) {
    Plan plan;
    const ScenerySettings& sc = d.scenery;
    // The placing functions take the first sample or divide by the sample count, so a line without
    // samples has to stop here.
    if (!sc.any() || line.samples().empty()) return plan;
    Placer p(line, d, plan);
    Dice dice(static_cast<std::uint64_t>(sc.seed));
    // Both calls draw from the same dice, trees first, so a change in the number of trees moves
    // the rocks as well.
    if (sc.trees) Scatter(p, dice, sc.trees, 6.0f, true);
    if (sc.rocks) Scatter(p, dice, sc.rocks, 3.0f, false);
    RowsOfBuildings(p, sc.buildings);
    Grandstands(p, sc.grandstands);
    BendFurniture(p);
    if (sc.distanceBoards) DistanceBoards(p, layout);
    if (sc.streetLights) StreetLights(p);

    // The props' meshes, written once for every track that uses them.
    auto need = [&](const std::string& mesh) {
        // Has to be asked after the placing above, since a kind's presence in the plan is what
        // calls for its mesh.
        for (const auto& k : plan.kinds)
            if (k.mesh == mesh) return true;
        return false;
    };
    const Color darkPane(0.16f, 0.2f, 0.26f, 1), litPane(1.0f, 0.85f, 0.5f, 1);
    // Functions and not finished meshes, so that only those needed are built. A new prop needs an
    // entry under exactly the mesh name it passes to KindOf.
    const std::pair<const char*, MeshData (*)()> props[] = {{"Scenery-Tree", TreeMesh},
                                                            {"Scenery-Rock", RockMesh},
                                                            {"Scenery-Grandstand", GrandstandMesh},
                                                            {"Scenery-TyreWall", TyreWallMesh},
                                                            {"Scenery-Cone", ConeMesh},
                                                            {"Scenery-Chevron", ChevronMesh},
                                                            {"Scenery-LampPost", LampPostMesh},
                                                            {"Scenery-Lamp", LampMesh}};
    for (const auto& [name, make] : props)
        if (need(name)) plan.meshes.emplace_back(name, make());
    for (int shape = 0; shape < 2; ++shape) {
        const std::string name = shape == 0 ? "Low" : "Tall";
        if (need("Scenery-Building" + name))
            plan.meshes.emplace_back("Scenery-Building" + name,
                                     BuildingMesh(kBuildings[shape], shape));
        if (need("Scenery-Building" + name + "Windows"))
            plan.meshes.emplace_back("Scenery-Building" + name + "Windows",
                                     WindowsMesh(kBuildings[shape], darkPane));
        if (need("Scenery-Building" + name + "LitWindows"))
            plan.meshes.emplace_back("Scenery-Building" + name + "LitWindows",
                                     WindowsMesh(kBuildings[shape], litPane));
    }
    for (int bars = 1; bars <= 3; ++bars)
        if (need(fmt::format("Scenery-Board{}", bars * 100)))
            plan.meshes.emplace_back(fmt::format("Scenery-Board{}", bars * 100),
                                     DistanceBoardMesh(bars));
    if (sc.gantry) {
        // Named after the track, unlike the shared props, because its shape follows this road's
        // width and ground.
        plan.meshes.emplace_back(d.name + "-Gantry", GantryMesh(p));
        ++plan.objectCount;
    }
    // Equal or reversed limits leave plan.wet empty, which SceneObjects takes to mean that there
    // is no wet road.
    if (sc.wetTo > sc.wetFrom) plan.wet = WetMesh(line, sc.wetFrom, sc.wetTo);
    return plan;
}

namespace {

// The light and air of one time of day: a directional light with its colour, strength and angles,
// the ambient colour, linear fog and the sky to draw.
struct SkyLook {
    Color sunColor;
    float sunIntensity;
    Vector3 sunEuler;  // degrees
    Color ambient;
    Color fog;
    float fogStart, fogEnd;  // m
    const char* skybox;
};

SkyLook LookOf(const std::string& sky) {
    // Names other than "night" all get the dusk look. "day" does not reach this function, as
    // SceneObjects adds no sky for it.
    if (sky == "night")
        return {Color(0.55f, 0.62f, 0.85f, 1),
                0.25f,
                Vector3(55, 210, 0),
                Color(0.07f, 0.08f, 0.12f, 1),
                Color(0.04f, 0.05f, 0.09f, 1),
                60.0f,
                450.0f,
                "SkyNight"};
    return {Color(1.0f, 0.62f, 0.38f, 1),
            0.9f,
            Vector3(8, 250, 0),
            Color(0.36f, 0.3f, 0.34f, 1),
            Color(0.62f, 0.45f, 0.4f, 1),
            150.0f,
            900.0f,
            "SkyDusk"};
}

DataValue ColorValue(const Color& c) {
    return DataValue(DataValue::Array{MeshData::Rounded(c.r, 3), MeshData::Rounded(c.g, 3),
                                      MeshData::Rounded(c.b, 3), MeshData::Rounded(c.a, 3)});
}

}

std::vector<DataValue> TrackScenery::SceneObjects(const Plan& plan, const TrackDescription& d,
                                                  std::vector<DataValue>* first) {
    // Holds at most two objects: "Scenery", with the props as its children, and "Sky". The sun or
    // moon does not go here but into the list that first points to.
    std::vector<DataValue> out;
    DataValue::Array children;
    for (const Kind& k : plan.kinds) {
        DataValue::Array places;
        for (float v : k.placements)
            places.emplace_back(static_cast<double>(v));
        children.push_back(Obj(
            k.object, "Default",
            {Comp("InstancedMeshRenderer", {{"materials", DataValue(DataValue::Array{k.material})},
                                            {"mesh", k.mesh},
                                            {"placements", DataValue(std::move(places))}})}));
    }
    // This name must match the one Build stored the mesh under, so both functions need the same
    // description.
    if (d.scenery.gantry)
        children.push_back(
            Obj("Start Gantry", "Default",
                {Comp("MeshFilter", {{"mesh", d.name + "-Gantry"}}),
                 Comp("MeshRenderer", {{"materials", DataValue(DataValue::Array{kLit})}})}));
    // Decided by the planned mesh and not by the settings, so no object refers to an empty mesh.
    if (plan.wet.vertexCount() > 0)
        children.push_back(
            Obj("Wet Road", "Track",
                {Comp("MeshFilter", {{"mesh", WetMeshName(d)}}),
                 Comp("MeshRenderer", {{"materials", DataValue(DataValue::Array{"WetSheen"})},
                                       {"castShadows", false}})}));
    if (plan.collision.vertexCount() > 0)
        children.push_back(Obj(
            "Scenery Collision", "Barrier",
            {Comp("MeshCollider", {{"mesh", CollisionMeshName(d)}, {"material", "Concrete"}})}));
    // At night each lamp throws a cone of light down onto the road.
    if (d.scenery.sky == "night" && !plan.lamps.empty()) {
        DataValue::Array lights;
        // Raised before use, so the names start at "Lamp 001".
        int number = 0;
        for (const auto& [at, yaw] : plan.lamps) {
            DataValue lamp = Obj(fmt::format("Lamp {:03}", ++number), "Default",
                                 {Comp("Light", {{"type", "Spot"},
                                                 {"color", ColorValue(Color(1.0f, 0.85f, 0.6f, 1))},
                                                 {"intensity", 1.6f},
                                                 {"range", 16.0f},
                                                 {"spotAngle", 120.0f}})});
            DataValue t = DataValue::MakeObject();
            t.Set("position", TrackScene::Vec(at));
            // A pitch of 90 degrees turns the light's forward axis straight down.
            t.Set("rotation", TrackScene::Vec(Vector3(90, 0, 0)));
            lamp.Set("transform", std::move(t));
            lights.push_back(std::move(lamp));
        }
        children.push_back(Obj("Lamp Lights", "Default", {}, std::move(lights)));
    }
    // A plan that yields no children adds no empty "Scenery" object.
    if (!children.empty()) out.push_back(Obj("Scenery", "Default", {}, std::move(children)));
    if (d.scenery.sky != "day") {
        const SkyLook look = LookOf(d.scenery.sky);
        out.push_back(Obj("Sky", "Default",
                          {Comp("LightingSettings", {{"ambientLight", ColorValue(look.ambient)},
                                                     {"fog", true},
                                                     {"fogColor", ColorValue(look.fog)},
                                                     {"fogMode", "Linear"},
                                                     {"fogStartDistance", look.fogStart},
                                                     {"fogEndDistance", look.fogEnd},
                                                     {"skybox", look.skybox}})}));
        // Without a list to put it in, the sun or moon is left out and only the sky settings are
        // returned.
        if (first) {
            DataValue sun = Obj(d.scenery.sky == "night" ? "Moon" : "Low Sun", "Default",
                                {Comp("Light", {{"type", "Directional"},
                                                {"color", ColorValue(look.sunColor)},
                                                {"intensity", look.sunIntensity},
                                                {"shadows", "Soft"},
                                                {"shadowStrength", 0.6f}})});
            DataValue t = DataValue::MakeObject();
            // A directional light shines the same from anywhere, so only its rotation matters.
            t.Set("position", TrackScene::Vec(Vector3::zero));
            t.Set("rotation", TrackScene::Vec(look.sunEuler));
            sun.Set("transform", std::move(t));
            first->push_back(std::move(sun));
        }
    }
    return out;
}

}
