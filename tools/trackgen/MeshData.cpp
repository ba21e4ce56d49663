/*
 * Collects quads and boxes into shared vertex and triangle arrays and writes them out as JSON.
 * Boxes are made of quads, and quads pass each corner through a lookup that reuses an identical
 * earlier vertex. Rounding happens only on writing, so vertices are compared at full precision and
 * two that differ by less than a millimetre stay separate even if they print alike.
 */
#include "MeshData.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/DataValue.h"
#include "platform/math/Quaternion.h"

namespace leanline::trackgen {

using engine::Color;
using engine::DataValue;
using engine::Vector2;
using engine::Vector3;

int MeshData::AddVertex(const Vector3& position, const Vector3& normal, const Vector2& uv,
                        const Color& color) {
    // All twelve numbers must match, so corners at one position with different normals, uvs or
    // colours stay apart and hard edges stay hard.
    std::array<float, 12> key = {position.x, position.y, position.z, normal.x, normal.y, normal.z,
                                 uv.x,       uv.y,       color.r,    color.g,  color.b,  color.a};
    // The index is stored before the vertex exists, so the append must follow at once with nothing
    // added in between.
    auto [it, added] = known_.emplace(key, vertexCount());
    if (!added) return it->second;
    return AppendVertex(position, normal, uv, color);
}

void MeshData::AddQuad(const Vector3& a0, const Vector3& a1, const Vector3& b0, const Vector3& b1,
                       const Vector3& normalA, const Vector3& normalB, const Vector3& facing,
                       const Vector2& uvA0, const Vector2& uvA1, const Vector2& uvB0,
                       const Vector2& uvB1, const Color& color) {
    int ia0 = AddVertex(a0, normalA, uvA0, color);
    int ia1 = AddVertex(a1, normalA, uvA1, color);
    int ib0 = AddVertex(b0, normalB, uvB0, color);
    int ib1 = AddVertex(b1, normalB, uvB1, color);
    // With a0 at the origin, b0 at +z and a1 at +x the cross product points up, so an upward
    // facing keeps the order a0, b0, a1 and a downward one swaps it. Only the corner at a0 is
    // tested, and both triangles follow its result.
    bool forward = Vector3::Dot(Vector3::Cross(b0 - a0, a1 - a0), facing) >= 0.0f;
    if (forward) {
        triangles.insert(triangles.end(), {ia0, ib0, ia1, ia1, ib0, ib1});
    } else {
        triangles.insert(triangles.end(), {ia0, ia1, ib0, ia1, ib1, ib0});
    }
}

namespace {

DataValue RoundedArray(const std::vector<float>& values, int decimals) {
    DataValue::Array out;
    out.reserve(values.size());
    for (float v : values)
        out.emplace_back(MeshData::Rounded(v, decimals));
    return DataValue(std::move(out));
}

}

double MeshData::Rounded(double value, int decimals) {
    // Printed and read back without the locale, so every machine writes the same files.
    char buffer[64];
    // The end pointer marks the last character written, so the buffer needs no terminator. At 3
    // decimals 12.3449 prints as 12.345 and is read back as the double nearest to that.
    auto end = fmt::format_to_n(buffer, sizeof(buffer), "{:.{}f}", value, decimals).out;
    double out = 0.0;
    std::from_chars(buffer, end, out);
    return out == 0.0 ? 0.0 : out;  // no "-0" in the files
}

void MeshData::AddBox(const Vector3& centre, const Vector3& size, const Color& c, float yaw) {
    const engine::Quaternion q = engine::Quaternion::Euler(0, yaw, 0);
    const Vector3 h = size * 0.5f;
    // Takes corner signs of -1 or 1, scales them to half the size, turns them by the yaw and only
    // then moves them to the centre, so the box turns about its own middle.
    auto p = [&](float x, float y, float z) {
        return centre + q * Vector3(x * h.x, y * h.y, z * h.z);
    };
    // One normal serves both ends and the facing, so the caller may give corners in either
    // winding. Since normals differ between faces, each box corner becomes three vertices.
    auto quad = [&](Vector3 a0, Vector3 a1, Vector3 b0, Vector3 b1, Vector3 n) {
        AddQuad(a0, a1, b0, b1, n, n, n, Vector2(0, 0), Vector2(1, 0), Vector2(0, 1), Vector2(1, 1),
                c);
    };
    const Vector3 X = q * Vector3(1, 0, 0), Z = q * Vector3(0, 0, 1), Y(0, 1, 0);
    quad(p(1, -1, -1), p(1, 1, -1), p(1, -1, 1), p(1, 1, 1), X);
    quad(p(-1, -1, -1), p(-1, 1, -1), p(-1, -1, 1), p(-1, 1, 1), -X);
    quad(p(-1, 1, -1), p(1, 1, -1), p(-1, 1, 1), p(1, 1, 1), Y);
    quad(p(-1, -1, -1), p(1, -1, -1), p(-1, -1, 1), p(1, -1, 1), -Y);
    quad(p(-1, -1, 1), p(1, -1, 1), p(-1, 1, 1), p(1, 1, 1), Z);
    quad(p(-1, -1, -1), p(1, -1, -1), p(-1, 1, -1), p(1, 1, -1), -Z);
}

std::string MeshData::ToJson() const {
    DataValue::Array tris;
    tris.reserve(triangles.size());
    for (int t : triangles)
        tris.emplace_back(t);
    // This order is the order in the file; the object is put together by hand below to keep it and
    // to give each array its own line.
    const std::pair<const char*, DataValue> members[] = {
        {"vertices", RoundedArray(vertices, 3)}, {"triangles", DataValue(std::move(tris))},
        {"normals", RoundedArray(normals, 4)},   {"uvs", RoundedArray(uvs, 4)},
        {"colors", RoundedArray(colors, 3)},
    };
    std::string out = "{\n";
    bool first = true;
    for (const auto& [key, value] : members) {
        if (!first) out += ",\n";
        first = false;
        out += "  \"";
        out += key;
        out += "\": ";
        out += value.ToJson(-1);
    }
    out += "\n}\n";
    return out;
}

}
