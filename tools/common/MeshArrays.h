#pragma once

#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace leanline::tools {

// A mesh as the generators build it, in the layout of the game's mesh files
// (assets/meshes/NAME.json), which the renderer and the physics layer both
// read: flat arrays, three floats per vertex position and normal, two per uv,
// four per colour (RGBA, 0..1), three vertex indices per triangle. A triangle
// (a, b, c) faces the side that Cross(b - a, c - a) points to. Units: metres.
struct MeshArrays {
    int vertexCount() const { return static_cast<int>(vertices.size() / 3); }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }

    // Appends one vertex to every per-vertex array; returns its index.
    int AppendVertex(const engine::Vector3& p, const engine::Vector3& n, const engine::Vector2& uv,
                     const engine::Color& c) {
        vertices.insert(vertices.end(), {p.x, p.y, p.z});
        normals.insert(normals.end(), {n.x, n.y, n.z});
        uvs.insert(uvs.end(), {uv.x, uv.y});
        colors.insert(colors.end(), {c.r, c.g, c.b, c.a});
        return vertexCount() - 1;
    }

    std::vector<float> vertices;
    std::vector<int> triangles;
    std::vector<float> normals;
    std::vector<float> uvs;
    std::vector<float> colors;
};

}
