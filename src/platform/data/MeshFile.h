#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace engine {

// The contents of one mesh file, assets/meshes/NAME.json, read by both the drawn
// meshes and the collision meshes:
//   { "vertices": [x,y,z,...], "triangles": [i,j,k,...], "normals": [x,y,z,...],
//     "uvs": [u,v,...], "colors": [r,g,b,a,...] }
// Everything but "vertices" may be missing or null (an empty list here). Each
// per-vertex list holds one entry per vertex; triangles index the vertices.
struct MeshFile {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;  // three indices per triangle
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;

    // Parses the text of a mesh file; on failure nothing comes back and `error`
    // says what is wrong.
    static std::optional<MeshFile> Parse(std::string_view json, std::string* error);
    // Reads and parses a mesh file; the error names the file.
    static std::optional<MeshFile> Read(const std::filesystem::path& file, std::string* error);
};

}
