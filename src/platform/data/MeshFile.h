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
// Drawn meshes may add, all optional:
//   "submeshes": [[i,j,k,...], ...]   triangles per material slot (then
//                                     "triangles" holds them all, for collision)
//   "bones": ["Hips", ...]            names of the bones that move the vertices
//   "bindposes": [16 numbers per bone] bone space from the mesh's space at rest,
//                                     column-major
//   "boneWeights": [b0,b1,b2,b3,w0,w1,w2,w3, ...]  up to four bones per vertex
//                                     (indices into "bones") and their weights
struct MeshFile {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;  // three indices per triangle
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    std::vector<std::vector<int>> submeshes;
    std::vector<std::string> bones;
    std::vector<float> bindposes;    // 16 per bone
    std::vector<int> boneIndices;    // 4 per vertex
    std::vector<float> boneWeights;  // 4 per vertex

    // Parses the text of a mesh file; on failure nothing comes back and `error`
    // says what is wrong.
    static std::optional<MeshFile> Parse(std::string_view json, std::string* error);
    // Reads and parses a mesh file; the error names the file.
    static std::optional<MeshFile> Read(const std::filesystem::path& file, std::string* error);
};

}
