/*
 * Turns mesh files into triangle lists that are fit for collision. Load reads a named file and
 * Parse takes JSON text; both go through FromFile, which hands out a mesh only when Validate finds
 * no problem. Otherwise it returns null and, if error is not null, stores the reason there.
 */
#include "platform/physics/CollisionMesh.h"

#include <cmath>

#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/DataValue.h"

namespace engine {

std::string CollisionMesh::Validate() const {
    if (triangles.empty()) return "the mesh has no triangles";
    if (triangles.size() % 3 != 0)
        return "the triangle list has " + std::to_string(triangles.size()) +
               " indices, not a multiple of 3";
    // With 4 vertices the valid indices are 0 to 3, so 4 is refused.
    for (std::size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] < 0 || triangles[i] >= static_cast<int>(vertices.size()))
            return "triangle index " + std::to_string(i) + " (" + std::to_string(triangles[i]) +
                   ") is out of range of " + std::to_string(vertices.size()) + " vertices";
    // Checks vertices that no triangle uses as well.
    for (const Vector3& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return "a vertex is not a finite number";
    return {};
}

std::shared_ptr<CollisionMesh> CollisionMesh::FromFile(MeshFile file, std::string* error) {
    auto mesh =
        std::make_shared<CollisionMesh>(std::move(file.vertices), std::move(file.triangles));
    std::string problem = mesh->Validate();
    if (problem.empty()) return mesh;
    if (error) *error = std::move(problem);
    return nullptr;
}

std::shared_ptr<CollisionMesh> CollisionMesh::Parse(std::string_view json, std::string* error) {
    std::optional<MeshFile> file = MeshFile::Parse(json, error);
    return file ? FromFile(std::move(*file), error) : nullptr;
}

std::shared_ptr<CollisionMesh> CollisionMesh::Load(std::string_view name, std::string* error) {
    auto path = Application::assetsPath() / "meshes" / (std::string(name) + ".json");
    std::optional<MeshFile> file = MeshFile::Read(path, error);
    if (!file) return nullptr;
    // FromFile's reason is caught locally so that the file's path can go in front of it.
    std::string why;
    auto mesh = FromFile(std::move(*file), &why);
    if (!mesh && error) *error = path.string() + ": " + why;
    return mesh;
}

}
