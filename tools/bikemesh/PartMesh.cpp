/*
 * Builds triangle meshes from simple solids and writes them out as JSON. The shape methods append
 * vertices with normals, texture coordinates and colours to the arrays inherited from MeshArrays,
 * then join them by index through AddTriangle, which settles the winding. Boxes and beams are
 * reduced to eight corners and go through AddHull; the round shapes lay out rings or grids of
 * their own. Shapes only append, so one mesh can hold many of them, overlapping or not.
 */
#include "PartMesh.h"

#include <cmath>
#include <cstdio>

#include "platform/math/Mathf.h"

namespace leanline::bikemesh {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// Vertices are stored as flat x, y, z triples, so vertex 2 starts at element 6. The index is not
// checked and must belong to a vertex already appended.
Vector3 PartMesh::Position(int i) const {
    const size_t k = static_cast<size_t>(i) * 3;
    return {vertices[k], vertices[k + 1], vertices[k + 2]};
}

// Callers need not care about corner order: if the cross product points against `outward`, two
// corners are swapped. For (0,0,0), (0,1,0), (1,1,0) it is (0,0,-1), so the order stays for an
// outward of -Z and flips for +Z. Only the sign matters, so `outward` need not be unit length.
void PartMesh::AddTriangle(int a, int b, int c, const Vector3& outward) {
    const Vector3 n = Vector3::Cross(Position(b) - Position(a), Position(c) - Position(a));
    if (Vector3::Dot(n, outward) < 0.0f) std::swap(b, c);
    triangles.insert(triangles.end(), {a, b, c});
}

void PartMesh::AddHull(const std::array<Vector3, 8>& q, const Color& color) {
    // The mean of the corners serves as an inside point for telling outward from inward, so the
    // solid should be convex.
    Vector3 centre;
    for (const Vector3& p : q)
        centre += p;
    centre = centre / 8.0f;
    // Faces as corner quads; each gets its own flat-shaded vertices.
    static constexpr int kFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                         {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}};
    for (const auto& f : kFaces) {
        const Vector3 a = q[f[0]], b = q[f[1]], c = q[f[2]], d = q[f[3]];
        // Crossing the diagonals gives one normal for the whole quad, even when its corners are
        // not quite in a plane or one edge has shrunk to a point. Since it is then turned away
        // from the centre, the order of corners in kFaces only has to run round each face, in
        // either direction.
        Vector3 n = Vector3::Cross(c - a, d - b);
        const Vector3 faceCentre = (a + b + c + d) / 4.0f;
        if (Vector3::Dot(n, faceCentre - centre) < 0.0f) n = -n;
        n = n.normalized();
        // Corners are not shared between faces, because each face needs its own normal for hard
        // edges: 24 vertices and 12 triangles a solid.
        const int ia = AppendVertex(a, n, {0, 0}, color), ib = AppendVertex(b, n, {1, 0}, color);
        const int ic = AppendVertex(c, n, {1, 1}, color), id = AppendVertex(d, n, {0, 1}, color);
        AddTriangle(ia, ib, ic, n);
        AddTriangle(ia, ic, id, n);
    }
}

void PartMesh::AddBox(const Vector3& c, const Vector3& s, const Color& color) {
    const Vector3 h = s * 0.5f;
    AddHull({Vector3(c.x - h.x, c.y - h.y, c.z - h.z), Vector3(c.x + h.x, c.y - h.y, c.z - h.z),
             Vector3(c.x + h.x, c.y + h.y, c.z - h.z), Vector3(c.x - h.x, c.y + h.y, c.z - h.z),
             Vector3(c.x - h.x, c.y - h.y, c.z + h.z), Vector3(c.x + h.x, c.y - h.y, c.z + h.z),
             Vector3(c.x + h.x, c.y + h.y, c.z + h.z), Vector3(c.x - h.x, c.y + h.y, c.z + h.z)},
            color);
}

namespace {
// Two unit directions square to `axis`.
void Basis(const Vector3& axis, Vector3& u, Vector3& v) {
    // The helper must not be nearly parallel to the axis, or the cross product would shrink
    // towards zero; hence the switch to X for steep axes. `axis` must be unit length for the 0.9
    // test to hold. An axis along X gives u = (0,0,-1) and v = (0,1,0).
    const Vector3 helper = std::fabs(axis.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    u = Vector3::Cross(helper, axis).normalized();
    v = Vector3::Cross(axis, u).normalized();
}
}

void PartMesh::AddBeam(const Vector3& p0, const Vector3& p1, float width, float depth,
                       const Color& color) {
    // The two ends must differ, since the direction comes from their difference.
    const Vector3 axis = (p1 - p0).normalized();
    Vector3 u, v;
    Basis(axis, u, v);
    // Keep the width across the bike (X) where the beam allows it.
    if (std::fabs(axis.x) < 0.9f) {
        // Removing the part of X that lies along the axis leaves the direction nearest to X that
        // is still square to the beam. For a wheel spoke, whose axis has no X part, that is X
        // itself, so `width` runs along the axle and `depth` in the wheel's plane.
        u = Vector3(1, 0, 0) - axis * axis.x;
        u = u.normalized();
        v = Vector3::Cross(axis, u).normalized();
    }
    const Vector3 hu = u * (width * 0.5f), hv = v * (depth * 0.5f);
    AddHull({p0 - hu - hv, p0 + hu - hv, p0 + hu + hv, p0 - hu + hv, p1 - hu - hv, p1 + hu - hv,
             p1 + hu + hv, p1 - hu + hv},
            color);
}

void PartMesh::AddCylinder(const Vector3& p0, const Vector3& p1, float radius, int segments,
                           const Color& color) {
    const Vector3 axis = (p1 - p0).normalized();
    Vector3 u, v;
    Basis(axis, u, v);
    // Each rim point is stored twice, once with a radial normal for the smooth side and once with
    // the axis normal for the flat cap; sharing them would blur the edge. With the two cap
    // centres, 20 segments make 82 vertices.
    std::vector<int> ring0, ring1, cap0, cap1;
    for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * engine::Mathf::PI * static_cast<float>(i) / segments;
        const Vector3 n = u * std::cos(a) + v * std::sin(a);
        const float s = static_cast<float>(i) / segments;
        ring0.push_back(AppendVertex(p0 + n * radius, n, {s, 0}, color));
        ring1.push_back(AppendVertex(p1 + n * radius, n, {s, 1}, color));
        cap0.push_back(AppendVertex(p0 + n * radius, -axis, {s, 0}, color));
        cap1.push_back(AppendVertex(p1 + n * radius, axis, {s, 1}, color));
    }
    const int c0 = AppendVertex(p0, -axis, {0.5f, 0.5f}, color);
    const int c1 = AppendVertex(p1, axis, {0.5f, 0.5f}, color);
    for (int i = 0; i < segments; ++i) {
        // The last panel wraps round to the first vertices, which closes the tube.
        const int j = (i + 1) % segments;
        // Half a step further round is the middle of the panel, a direction that surely faces out
        // for both of its triangles.
        const float a = 2.0f * engine::Mathf::PI * (static_cast<float>(i) + 0.5f) / segments;
        const Vector3 out = u * std::cos(a) + v * std::sin(a);
        AddTriangle(ring0[i], ring0[j], ring1[j], out);
        AddTriangle(ring0[i], ring1[j], ring1[i], out);
        AddTriangle(c0, cap0[i], cap0[j], -axis);
        AddTriangle(c1, cap1[i], cap1[j], axis);
    }
}

void PartMesh::AddEllipsoid(const Vector3& c, const Vector3& r, int segments, const Color& color) {
    const int rings = std::max(segments / 2, 3);
    std::vector<std::vector<int>> grid;
    for (int i = 0; i <= rings; ++i) {
        const float lat = engine::Mathf::PI * static_cast<float>(i) / rings;
        std::vector<int> row;
        // One column more than there are segments: the last repeats the first one's positions so
        // that the texture coordinate can reach 1 at the seam.
        for (int j = 0; j <= segments; ++j) {
            const float lon = 2.0f * engine::Mathf::PI * static_cast<float>(j) / segments;
            const Vector3 unit(std::sin(lat) * std::cos(lon), std::cos(lat),
                               std::sin(lat) * std::sin(lon));
            const Vector3 p(c.x + unit.x * r.x, c.y + unit.y * r.y, c.z + unit.z * r.z);
            // Dividing by the radii a second time gives the true surface normal of a stretched
            // sphere; the plain direction from the centre would be right only for equal radii. No
            // radius may be zero.
            const Vector3 n = Vector3(unit.x / r.x, unit.y / r.y, unit.z / r.z).normalized();
            row.push_back(AppendVertex(
                p, n, {static_cast<float>(j) / segments, static_cast<float>(i) / rings}, color));
        }
        grid.push_back(std::move(row));
    }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const int a = grid[i][j], b = grid[i][j + 1], d = grid[i + 1][j],
                      e = grid[i + 1][j + 1];
            const Vector3 mid = (Position(a) + Position(e)) * 0.5f - c;
            // At each pole a whole row falls on one point, so one triangle of each quad there
            // would have no area and is left out. With 12 segments and 6 rings that leaves 120
            // triangles instead of 144.
            if (i > 0) AddTriangle(a, b, e, mid);
            if (i < rings - 1) AddTriangle(a, e, d, mid);
        }
}

void PartMesh::AddTorusX(const Vector3& c, float major, float minor, int segments,
                         const Color& color) {
    const int sides = 8;
    std::vector<std::vector<int>> grid;
    for (int i = 0; i <= segments; ++i) {
        const float a = 2.0f * engine::Mathf::PI * static_cast<float>(i) / segments;
        const Vector3 radial(0, std::cos(a), std::sin(a));
        std::vector<int> row;
        for (int j = 0; j <= sides; ++j) {
            const float b = 2.0f * engine::Mathf::PI * static_cast<float>(j) / sides;
            // At b = 0 the normal points straight away from the axle, where the surface is major +
            // minor from it; at half a turn it points back towards the axle.
            const Vector3 n = radial * std::cos(b) + Vector3(1, 0, 0) * std::sin(b);
            row.push_back(AppendVertex(
                c + radial * major + n * minor, n,
                {static_cast<float>(i) / segments, static_cast<float>(j) / sides}, color));
        }
        grid.push_back(std::move(row));
    }
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < sides; ++j) {
            const int a = grid[i][j], b = grid[i][j + 1], d = grid[i + 1][j],
                      e = grid[i + 1][j + 1];
            const float ang = 2.0f * engine::Mathf::PI * (static_cast<float>(i) + 0.5f) / segments;
            const float bng = 2.0f * engine::Mathf::PI * (static_cast<float>(j) + 0.5f) / sides;
            const Vector3 radial(0, std::cos(ang), std::sin(ang));
            // Outward is measured from the tube's centre line, not from the ring's centre, because
            // on the inner half of the tube the surface faces the axle.
            const Vector3 out = radial * std::cos(bng) + Vector3(1, 0, 0) * std::sin(bng);
            AddTriangle(a, b, e, out);
            AddTriangle(a, e, d, out);
        }
}

Vector3 PartMesh::Min() const {
    // An empty mesh returns these starting values, so its Min lies above its Max.
    Vector3 m(1e9f, 1e9f, 1e9f);
    for (int i = 0; i < vertexCount(); ++i)
        m = Vector3::Min(m, Position(i));
    return m;
}

Vector3 PartMesh::Max() const {
    Vector3 m(-1e9f, -1e9f, -1e9f);
    for (int i = 0; i < vertexCount(); ++i)
        m = Vector3::Max(m, Position(i));
    return m;
}

namespace {
void AppendNumbers(std::string& out, const std::vector<float>& values, const char* format) {
    char buffer[32];
    for (size_t i = 0; i < values.size(); ++i) {
        float v = values[i];
        // Rounding leftovers, such as a cosine of about -4e-8 at a quarter turn, and negative zero
        // are written as a plain 0.
        if (std::fabs(v) < 5e-5f) v = 0.0f;
        std::snprintf(buffer, sizeof buffer, format, static_cast<double>(v));
        if (i) out += ',';
        out += buffer;
    }
}
}

std::string PartMesh::ToJson() const {
    std::string out = "{\n  \"vertices\": [";
    // Four significant digits keep positions below 10 m to the millimetre; normals, texture
    // coordinates and colours get three.
    AppendNumbers(out, vertices, "%.4g");
    out += "],\n  \"triangles\": [";
    for (size_t i = 0; i < triangles.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(triangles[i]);
    }
    out += "],\n  \"normals\": [";
    AppendNumbers(out, normals, "%.3g");
    out += "],\n  \"uvs\": [";
    AppendNumbers(out, uvs, "%.3g");
    out += "],\n  \"colors\": [";
    AppendNumbers(out, colors, "%.3g");
    out += "]\n}\n";
    return out;
}

}
