#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/data/MeshFile.h"
#include "platform/math/Vector3.h"

namespace engine {

// Triangles for mesh colliders, from assets/meshes/NAME.json through MeshFile
// (the reader the drawn meshes use too); only vertices and triangles are kept.
class CollisionMesh : public Object {
public:
    std::vector<Vector3> vertices;
    std::vector<int> triangles;  // three indices per triangle

    CollisionMesh() = default;
    CollisionMesh(std::vector<Vector3> v, std::vector<int> t)
        : vertices(std::move(v)), triangles(std::move(t)) {}

    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
    // Empty when the mesh is usable, else the reason (no triangles, an index
    // out of range, a count not divisible by 3, a non-finite vertex).
    std::string Validate() const;

    // Asset loader: assets/meshes/NAME.json.
    static std::shared_ptr<CollisionMesh> Load(std::string_view name, std::string* error);
    // Parses the JSON text of a mesh file.
    static std::shared_ptr<CollisionMesh> Parse(std::string_view json, std::string* error);
    // The file's triangles, when they make a usable collision mesh (see Validate).
    static std::shared_ptr<CollisionMesh> FromFile(MeshFile file, std::string* error);
};

}
