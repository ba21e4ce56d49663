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
    for (std::size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] < 0 || triangles[i] >= static_cast<int>(vertices.size()))
            return "triangle index " + std::to_string(i) + " (" + std::to_string(triangles[i]) +
                   ") is out of range of " + std::to_string(vertices.size()) + " vertices";
    for (const Vector3& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return "a vertex is not a finite number";
    return {};
}

std::shared_ptr<CollisionMesh> CollisionMesh::Parse(std::string_view json, std::string* error) {
    std::string parseError;
    auto value = DataValue::Parse(json, &parseError);
    auto fail = [&](std::string why) -> std::shared_ptr<CollisionMesh> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!value) return fail(parseError);
    if (!value->isObject()) return fail("expected an object");
    const DataValue* verts = value->Find("vertices");
    const DataValue* tris = value->Find("triangles");
    if (!verts || !verts->isArray()) return fail("\"vertices\" must be an array of numbers");
    if (!tris || !tris->isArray()) return fail("\"triangles\" must be an array of indices");
    if (verts->AsArray().size() % 3 != 0) return fail("\"vertices\" must hold x, y, z triples");
    auto mesh = std::make_shared<CollisionMesh>();
    mesh->vertices.reserve(verts->AsArray().size() / 3);
    const auto& va = verts->AsArray();
    for (std::size_t i = 0; i < va.size(); i += 3) {
        if (!va[i].isNumber() || !va[i + 1].isNumber() || !va[i + 2].isNumber())
            return fail("vertex " + std::to_string(i / 3) + " is not three numbers");
        mesh->vertices.emplace_back(static_cast<float>(va[i].AsNumber()),
                                    static_cast<float>(va[i + 1].AsNumber()),
                                    static_cast<float>(va[i + 2].AsNumber()));
    }
    mesh->triangles.reserve(tris->AsArray().size());
    for (const DataValue& t : tris->AsArray()) {
        if (!t.isNumber() || t.AsNumber() != std::floor(t.AsNumber()))
            return fail("\"triangles\" must hold whole numbers");
        mesh->triangles.push_back(static_cast<int>(t.AsNumber()));
    }
    std::string problem = mesh->Validate();
    if (!problem.empty()) return fail(problem);
    return mesh;
}

std::shared_ptr<CollisionMesh> CollisionMesh::Load(std::string_view name, std::string* error) {
    auto file = Application::assetsPath() / "meshes" / (std::string(name) + ".json");
    auto text = ReadWholeFile(file, error);
    if (!text) return nullptr;
    std::string why;
    auto mesh = Parse(*text, &why);
    if (!mesh && error) *error = file.string() + ": " + why;
    return mesh;
}

}
