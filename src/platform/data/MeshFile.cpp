#include "platform/data/MeshFile.h"

#include <cmath>

#include "platform/core/AtomicFile.h"
#include "platform/core/DataValue.h"

namespace engine {

namespace {

// Reads the list `key` of `stride` numbers per entry as floats; a missing or
// null list reads as empty.
bool ReadFloats(const DataValue& file, const char* key, std::size_t stride, std::vector<float>& out,
                std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = std::string("\"") + key + "\" " + why;
        return false;
    };
    const DataValue* list = file.Find(key);
    if (!list || list->isNull()) return true;
    if (!list->isArray()) return fail("is not an array");
    out.reserve(list->AsArray().size());
    for (const DataValue& v : list->AsArray()) {
        if (!v.isNumber()) return fail("holds a value that is not a number");
        float f = static_cast<float>(v.AsNumber());
        if (!std::isfinite(f)) return fail("holds a number out of range");
        out.push_back(f);
    }
    if (out.size() % stride != 0)
        return fail("does not hold a multiple of " + std::to_string(stride) + " numbers");
    return true;
}

// Index lists that must name vertices below `count`.
bool ReadIndices(const DataValue& list, std::size_t count, const std::string& what,
                 std::vector<int>& out, std::string* error) {
    if (!list.isArray()) {
        if (error) *error = what + " is not an array";
        return false;
    }
    for (const DataValue& v : list.AsArray()) {
        const double d = v.isNumber() ? v.AsNumber() : -1.0;
        if (d != std::floor(d) || d < 0 || d >= static_cast<double>(count)) {
            if (error) *error = what + " refers to an entry that does not exist";
            return false;
        }
        out.push_back(static_cast<int>(d));
    }
    return true;
}

// The optional submeshes and skin of a drawn mesh.
bool ReadSkin(const DataValue& file, std::size_t count, MeshFile& mesh, std::string* error) {
    if (const DataValue* subs = file.Find("submeshes"); subs && !subs->isNull()) {
        if (!subs->isArray()) {
            if (error) *error = "\"submeshes\" is not an array";
            return false;
        }
        for (const DataValue& s : subs->AsArray()) {
            mesh.submeshes.emplace_back();
            if (!ReadIndices(s, count, "a submesh", mesh.submeshes.back(), error)) return false;
            if (mesh.submeshes.back().size() % 3 != 0) {
                if (error) *error = "a submesh does not hold whole triangles";
                return false;
            }
        }
    }
    if (const DataValue* bones = file.Find("bones"); bones && !bones->isNull()) {
        if (!bones->isArray()) {
            if (error) *error = "\"bones\" is not an array";
            return false;
        }
        for (const DataValue& b : bones->AsArray()) {
            if (!b.isString()) {
                if (error) *error = "\"bones\" holds a value that is not a name";
                return false;
            }
            mesh.bones.push_back(b.AsString());
        }
    }
    std::vector<float> weights;
    if (!ReadFloats(file, "bindposes", 16, mesh.bindposes, error) ||
        !ReadFloats(file, "boneWeights", 8, weights, error))
        return false;
    if (mesh.bindposes.size() != mesh.bones.size() * 16) {
        if (error) *error = "\"bindposes\" does not have one matrix per bone";
        return false;
    }
    if (weights.empty()) return true;
    if (weights.size() != count * 8) {
        if (error) *error = "\"boneWeights\" does not have one entry per vertex";
        return false;
    }
    for (std::size_t v = 0; v < count; ++v) {
        for (std::size_t k = 0; k < 4; ++k) {
            const float index = weights[v * 8 + k], weight = weights[v * 8 + 4 + k];
            if (index != std::floor(index) || index < 0 ||
                index >= static_cast<float>(mesh.bones.size()) || weight < 0) {
                if (error)
                    *error = "\"boneWeights\" entry " + std::to_string(v) +
                             " names a bone that does not exist or weighs less than 0";
                return false;
            }
            mesh.boneIndices.push_back(static_cast<int>(index));
            mesh.boneWeights.push_back(weight);
        }
    }
    return true;
}

}

std::optional<MeshFile> MeshFile::Parse(std::string_view json, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<MeshFile> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::string parseError;
    std::optional<DataValue> file = DataValue::Parse(json, &parseError);
    if (!file) return fail("not a JSON object (" + parseError + ")");
    if (!file->isObject()) return fail("not a JSON object");
    std::vector<float> v, n, uv, c, t;
    if (!ReadFloats(*file, "vertices", 3, v, error) || !ReadFloats(*file, "normals", 3, n, error) ||
        !ReadFloats(*file, "uvs", 2, uv, error) || !ReadFloats(*file, "colors", 4, c, error) ||
        !ReadFloats(*file, "triangles", 3, t, error))
        return std::nullopt;
    if (v.empty()) return fail("\"vertices\" is missing or empty");
    const std::size_t count = v.size() / 3;
    for (auto [list, stride, key] : {std::tuple{&n, 3u, "normals"}, std::tuple{&uv, 2u, "uvs"},
                                     std::tuple{&c, 4u, "colors"}}) {
        if (!list->empty() && list->size() / stride != count)
            return fail(std::string("\"") + key + "\" does not have one entry per vertex");
    }
    MeshFile mesh;
    mesh.triangles.reserve(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] != std::floor(t[i]) || t[i] < 0 || t[i] >= static_cast<float>(count))
            return fail("\"triangles\" entry " + std::to_string(i) +
                        " refers to a vertex that does not exist (there are " +
                        std::to_string(count) + ")");
        mesh.triangles.push_back(static_cast<int>(t[i]));
    }
    mesh.vertices.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        mesh.vertices.emplace_back(v[i * 3], v[i * 3 + 1], v[i * 3 + 2]);
    mesh.normals.reserve(n.size() / 3);
    for (std::size_t i = 0; i + 2 < n.size(); i += 3)
        mesh.normals.emplace_back(n[i], n[i + 1], n[i + 2]);
    mesh.uvs.reserve(uv.size() / 2);
    for (std::size_t i = 0; i + 1 < uv.size(); i += 2)
        mesh.uvs.emplace_back(uv[i], uv[i + 1]);
    if (!ReadSkin(*file, count, mesh, error)) return std::nullopt;
    mesh.colors.reserve(c.size() / 4);
    for (std::size_t i = 0; i + 3 < c.size(); i += 4)
        mesh.colors.emplace_back(c[i], c[i + 1], c[i + 2], c[i + 3]);
    return mesh;
}

std::optional<MeshFile> MeshFile::Read(const std::filesystem::path& file, std::string* error) {
    std::optional<std::string> text = ReadWholeFile(file, error);
    if (!text) return std::nullopt;
    std::string why;
    std::optional<MeshFile> mesh = Parse(*text, &why);
    if (!mesh && error) *error = file.string() + ": " + why;
    return mesh;
}

}
