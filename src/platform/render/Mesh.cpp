/*
 * Keeps a mesh's vertex streams and its triangle lists, one per submesh, and builds meshes from
 * files or as basic shapes. Vertices must be set before triangles, since SetTriangles checks each
 * index against the current vertex count. Changing triangles drops the chunks and recomputes the
 * largest index. The bounds come from RecalculateBounds, which the builders here call after
 * filling the streams. Load goes through MeshFile and FromFile, and then sorts large static meshes
 * into chunks for drawing.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Debug.h"
#include "platform/data/MeshFile.h"
#include "platform/math/Mathf.h"

namespace engine {

// Starts with one empty submesh, the minimum that SetSubMeshCount and Clear keep as well.
Mesh::Mesh() : submeshes_(1) {}

// The chunks are not copied. A copy of a split mesh keeps the sorted triangles and renumbered
// vertices but has no chunk list until it is split itself.
Mesh::Mesh(const Mesh& other)
    : Object(other),
      name(other.name),
      vertices_(other.vertices_),
      normals_(other.normals_),
      tangents_(other.tangents_),
      colors_(other.colors_),
      uv_(other.uv_),
      boneWeights_(other.boneWeights_),
      bindposes_(other.bindposes_),
      boneNames_(other.boneNames_),
      submeshes_(other.submeshes_),
      bounds_(other.bounds_),
      dynamic_(other.dynamic_),
      maxIndex_(other.maxIndex_) {}

Mesh::~Mesh() = default;

std::vector<Color> Mesh::colors() const {
    std::vector<Color> out;
    out.reserve(colors_.size());
    for (const Color32& c : colors_)
        out.push_back(c.ToColor());
    return out;
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    Replace(vertices_, std::move(vertices));
}
void Mesh::SetNormals(std::vector<Vector3> normals) {
    Replace(normals_, std::move(normals));
}
void Mesh::SetTangents(std::vector<Vector4> tangents) {
    Replace(tangents_, std::move(tangents));
}
void Mesh::SetColors(const std::vector<Color>& colors) {
    std::vector<Color32> packed;
    packed.reserve(colors.size());
    for (const Color& c : colors)
        packed.emplace_back(c);
    Replace(colors_, std::move(packed));
}
void Mesh::SetColors32(std::vector<Color32> colors) {
    Replace(colors_, std::move(colors));
}
void Mesh::SetUVs(std::vector<Vector2> uv) {
    Replace(uv_, std::move(uv));
}

// Joins the lists in submesh order into a new vector; where one submesh ends and the next begins
// is lost.
std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    for (const auto& s : submeshes_)
        all.insert(all.end(), s.begin(), s.end());
    return all;
}

const std::vector<int>& Mesh::GetTriangles(int submesh) const {
    // A lasting empty list, so that a reference can be returned for an index out of range too.
    static const std::vector<int> none;
    if (submesh < 0 || submesh >= subMeshCount()) return none;
    return submeshes_[static_cast<size_t>(submesh)];
}

// All checks come before the first write, so a refused list leaves the mesh as it was.
bool Mesh::SetTriangles(std::vector<int> triangles, int submesh) {
    if (submesh < 0) {
        Debug::LogError("Mesh " + name + ": negative submesh index");
        return false;
    }
    if (triangles.size() % 3 != 0) {
        Debug::LogError("Mesh " + name + ": the number of triangle indices is not a multiple of 3");
        return false;
    }
    for (int i : triangles) {
        if (i < 0 || i >= vertexCount()) {
            Debug::LogError("Mesh " + name + ": triangle index " + std::to_string(i) +
                            " is out of range for " + std::to_string(vertexCount()) + " vertices");
            return false;
        }
    }
    // Setting submesh 3 on a mesh with one submesh grows it to four, with 1 and 2 left empty.
    if (submesh >= subMeshCount()) submeshes_.resize(static_cast<size_t>(submesh) + 1);
    submeshes_[static_cast<size_t>(submesh)] = std::move(triangles);
    // Chunks point into the index lists by first index and count, so they do not survive a change
    // of any list.
    chunks_.clear();
    UpdateMaxIndex();
    Changed();
    return true;
}

void Mesh::SetSubMeshCount(int count) {
    // Shrinking discards the lists beyond the new count, which may lower the largest index.
    submeshes_.resize(static_cast<size_t>(std::max(count, 1)));
    chunks_.clear();
    UpdateMaxIndex();
    Changed();
}

// Sorts each submesh's triangles by the square of an x/z grid their middle falls in, records one
// chunk per occupied square, then renumbers the vertices to match. The shape stays the same, but
// indices and vertex order change, so numbers a caller noted earlier no longer fit.
void Mesh::SplitIntoChunks(float cell) {
    chunks_.clear();
    // Written as a negation so that NaN is turned away along with zero and negative sizes.
    if (!(cell > 0.0f)) return;
    // The bounds must be up to date here: measured from their lowest corner, the column and row
    // numbers start at 0.
    const Vector3 origin = bounds_.min();
    for (size_t s = 0; s < submeshes_.size(); ++s) {
        std::vector<int>& tri = submeshes_[s];
        const size_t n = tri.size() / 3;
        // Square of each triangle's middle, row (z) by row.
        std::vector<std::pair<long long, std::uint32_t>> order(n);
        for (size_t t = 0; t < n; ++t) {
            const Vector3 mid = (vertices_[static_cast<size_t>(tri[3 * t])] +
                                 vertices_[static_cast<size_t>(tri[3 * t + 1])] +
                                 vertices_[static_cast<size_t>(tri[3 * t + 2])]) /
                                3.0f;
            const auto cx = static_cast<long long>(std::floor((mid.x - origin.x) / cell));
            const auto cz = static_cast<long long>(std::floor((mid.z - origin.z) / cell));
            // Row and column in one sortable number: column 2 of row 3 gives 3 * 1048576 + 2 =
            // 3145730. Squares stay distinct while there are fewer than 2^20 columns.
            order[t] = {cz * (1LL << 20) + cx, static_cast<std::uint32_t>(t)};
        }
        // Stable, so triangles within one square keep their former order.
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<int> sorted;
        sorted.reserve(tri.size());
        for (size_t k = 0; k < n; ++k) {
            const size_t t = order[k].second;
            // Equal keys are now neighbours, so a changed key opens a new chunk. As k restarts at
            // 0 for each submesh, no chunk spans two.
            if (k == 0 || order[k].first != order[k - 1].first) {
                Chunk c;
                c.submesh = static_cast<int>(s);
                c.first = static_cast<int>(sorted.size());
                // Starts as a point on the triangle, so the box grows around the chunk's own
                // vertices alone. It covers whole triangles and may therefore reach past the
                // square.
                c.bounds = Bounds(vertices_[static_cast<size_t>(tri[3 * t])], Vector3::zero);
                chunks_.push_back(c);
            }
            Chunk& c = chunks_.back();
            for (int j = 0; j < 3; ++j) {
                sorted.push_back(tri[3 * t + static_cast<size_t>(j)]);
                c.bounds.Encapsulate(
                    vertices_[static_cast<size_t>(tri[3 * t + static_cast<size_t>(j)])]);
            }
            // Counts indices, not triangles, in the same unit as `first`.
            c.count += 3;
        }
        tri = std::move(sorted);
    }
    // Vertices renumbered in the order the sorted triangles first use them:
    // a chunk's draw then spans only its own stretch of the vertex arrays (a
    // software rasteriser shades every vertex between the lowest and the
    // highest index a draw uses).
    const size_t count = vertices_.size();
    // Maps old numbers to new ones, with -1 for not met yet; `order` is the reverse. Indices 7, 2,
    // 7, 5 become 0, 1, 0, 2, and order holds 7, 2, 5.
    std::vector<int> renumber(count, -1);
    std::vector<size_t> order;
    order.reserve(count);
    for (auto& tri : submeshes_)
        for (int& i : tri) {
            int& to = renumber[static_cast<size_t>(i)];
            if (to < 0) {
                to = static_cast<int>(order.size());
                order.push_back(static_cast<size_t>(i));
            }
            i = to;
        }
    // Vertices no triangle uses go to the end, which makes `order` complete and keeps the streams
    // at their length.
    for (size_t v = 0; v < count; ++v)
        if (renumber[v] < 0) {
            renumber[v] = static_cast<int>(order.size());
            order.push_back(v);
        }
    auto reorder = [&](auto& stream) {
        // Leaves alone a stream that is empty or does not hold one entry per vertex.
        if (stream.size() != count) return;
        // Reads from a copy, as writing in place would overwrite entries still needed.
        auto old = stream;
        for (size_t k = 0; k < count; ++k)
            stream[k] = old[order[k]];
    };
    reorder(vertices_);
    reorder(normals_);
    reorder(tangents_);
    reorder(colors_);
    reorder(uv_);
    reorder(boneWeights_);
    Changed();
}

void Mesh::UpdateMaxIndex() {
    // Stays -1 when there are no triangles at all.
    maxIndex_ = -1;
    for (const auto& s : submeshes_)
        for (int i : s)
            maxIndex_ = std::max(maxIndex_, i);
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    tangents_.clear();
    colors_.clear();
    uv_.clear();
    boneWeights_.clear();
    bindposes_.clear();
    boneNames_.clear();
    submeshes_.assign(1, {});
    chunks_.clear();
    maxIndex_ = -1;
    bounds_ = {};
    Changed();
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(vertices_.size(), Vector3::zero);
    for (const auto& s : submeshes_) {
        for (size_t t = 0; t + 2 < s.size(); t += 3) {
            int a = s[t], b = s[t + 1], c = s[t + 2];
            // Indices were checked when they were set, but a shorter vertex list may have been set
            // since.
            if (std::max({a, b, c}) >= vertexCount()) continue;
            // Clockwise triangles seen from the front, as a mainstream engine winds them.
            Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            n[a] += face;
            n[b] += face;
            n[c] += face;
        }
    }
    for (auto& v : n)
        v = v.normalized();
    normals_ = std::move(n);
    Changed();
}

void Mesh::RecalculateTangents() {
    // Sums, per vertex, of the directions in which u and v grow across the triangles that use it.
    std::vector<Vector3> tan(vertices_.size(), Vector3::zero);
    std::vector<Vector3> bit(vertices_.size(), Vector3::zero);
    if (uv_.size() != vertices_.size()) return;
    for (const auto& s : submeshes_) {
        for (size_t t = 0; t + 2 < s.size(); t += 3) {
            int a = s[t], b = s[t + 1], c = s[t + 2];
            Vector3 e1 = vertices_[b] - vertices_[a], e2 = vertices_[c] - vertices_[a];
            Vector2 d1 = uv_[b] - uv_[a], d2 = uv_[c] - uv_[a];
            // Twice the signed area of the triangle in uv space. Near zero the uvs give no
            // direction and the division below would blow up, so the triangle is skipped.
            float r = d1.x * d2.y - d2.x * d1.y;
            if (std::fabs(r) < 1e-12f) continue;
            r = 1.0f / r;
            // With edges (1, 0, 0) and (0, 1, 0) and uv steps (1, 0) and (0, 1), r is 1, sdir is
            // the first edge and tdir the second.
            Vector3 sdir = (e1 * d2.y - e2 * d1.y) * r;
            Vector3 tdir = (e2 * d1.x - e1 * d2.x) * r;
            for (int i : {a, b, c}) {
                tan[i] += sdir;
                bit[i] += tdir;
            }
        }
    }
    tangents_.assign(vertices_.size(), Vector4(1, 0, 0, 1));
    for (size_t i = 0; i < vertices_.size(); ++i) {
        // A missing normal counts as up, so normals should be in place before this method runs.
        Vector3 n = i < normals_.size() ? normals_[i] : Vector3::up;
        // Removes the part along the normal, which leaves the tangent in the surface's plane.
        Vector3 t = (tan[i] - n * Vector3::Dot(n, tan[i])).normalized();
        // The sign tells mirrored uvs apart: Cross(n, t) * w points to the side where v grows.
        float w = Vector3::Dot(Vector3::Cross(n, t), bit[i]) < 0.0f ? -1.0f : 1.0f;
        tangents_[i] = Vector4(t, w);
    }
    Changed();
}

void Mesh::RecalculateBounds() {
    // Without vertices there is no first one to start from, so the box is reset.
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const auto& v : vertices_) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds_.SetMinMax(lo, hi);
}

void Mesh::SetBoneWeights(std::vector<BoneWeight> weights) {
    Replace(boneWeights_, std::move(weights));
}

void Mesh::SetBindposes(std::vector<Matrix4x4> bindposes, std::vector<std::string> names) {
    // Cut or padded with empty names, so that there is exactly one name per bind pose.
    names.resize(bindposes.size());
    bindposes_ = std::move(bindposes);
    boneNames_ = std::move(names);
    Changed();
}

std::shared_ptr<Mesh> Mesh::FromFile(MeshFile file) {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(file.vertices));
    if (file.submeshes.empty()) {
        mesh->SetTriangles(std::move(file.triangles));
    } else {
        // All submeshes are made first, so if SetTriangles refuses one, it stays empty and the
        // others keep their numbers.
        mesh->SetSubMeshCount(static_cast<int>(file.submeshes.size()));
        for (size_t s = 0; s < file.submeshes.size(); ++s)
            mesh->SetTriangles(std::move(file.submeshes[s]), static_cast<int>(s));
    }
    if (!file.bones.empty()) {
        std::vector<Matrix4x4> bindposes(file.bones.size());
        // Sixteen values per bone, one after another: those of bone 2 start at 32.
        for (size_t b = 0; b < bindposes.size(); ++b)
            for (int i = 0; i < 16; ++i)
                bindposes[b][i] = file.bindposes[b * 16 + static_cast<size_t>(i)];
        mesh->SetBindposes(std::move(bindposes), std::move(file.bones));
    }
    if (!file.boneWeights.empty()) {
        // Four influences per vertex: influence 1 of vertex 3 is at 13, in the weights and the
        // indices alike.
        std::vector<BoneWeight> weights(file.boneWeights.size() / 4);
        for (size_t v = 0; v < weights.size(); ++v)
            for (size_t k = 0; k < 4; ++k) {
                weights[v].boneIndex[k] = file.boneIndices[v * 4 + k];
                weights[v].weight[k] = file.boneWeights[v * 4 + k];
            }
        mesh->SetBoneWeights(std::move(weights));
    }
    if (!file.uvs.empty()) mesh->SetUVs(std::move(file.uvs));
    if (!file.colors.empty()) mesh->SetColors(file.colors);
    // Runs after the triangles are set, because RecalculateNormals works from them.
    if (!file.normals.empty())
        mesh->SetNormals(std::move(file.normals));
    else
        mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::FromJson(std::string_view text, std::string* error) {
    std::optional<MeshFile> file = MeshFile::Parse(text, error);
    return file ? FromFile(std::move(*file)) : nullptr;
}

std::shared_ptr<Mesh> Mesh::Load(std::string_view name, std::string* error) {
    // Subfolders are allowed, so "props/cone" means props/cone.json below the meshes folder. The
    // empty test guards front().
    if (name.empty() || name.find("..") != std::string_view::npos ||
        name.find('\\') != std::string_view::npos || name.front() == '/') {
        if (error) *error = "\"" + std::string(name) + "\" is not a mesh name";
        return nullptr;
    }
    auto path = Application::assetsPath() / "meshes" / (std::string(name) + ".json");
    if (!std::filesystem::exists(path)) {
        if (error) *error = "no mesh named \"" + std::string(name) + "\"";
        return nullptr;
    }
    std::string why;
    std::optional<MeshFile> file = MeshFile::Read(path, &why);
    if (!file) {
        Debug::LogError("Mesh " + why);
        if (error) *error = "mesh \"" + std::string(name) + "\" is damaged";
        return nullptr;
    }
    std::shared_ptr<Mesh> mesh = FromFile(std::move(*file));
    mesh->name = std::string(name);
    // Summed over all submeshes, as the threshold applies to the whole mesh. Splitting relies on
    // the bounds FromFile has just computed.
    size_t indices = 0;
    for (int s = 0; s < mesh->subMeshCount(); ++s)
        indices += mesh->GetTriangles(s).size();
    // Chunks serve drawing only: a headless race would sort a track's
    // triangles for nothing.
    if (!mesh->isSkinned() && indices / 3 >= static_cast<size_t>(kChunkedTriangles) &&
        !Application::isHeadless())
        mesh->SplitIntoChunks(kChunkCell);
    return mesh;
}

// Uses 24 vertices, four per face, because the faces meeting at a corner need different normals
// and uvs there.
std::shared_ptr<Mesh> Mesh::CreateCube() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Cube";
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<int> tri;
    // One face per axis direction: normal, and two axes spanning the face so
    // that the corners run clockwise seen from outside.
    const Vector3 normals[6] = {Vector3::right, Vector3::left,    Vector3::up,
                                Vector3::down,  Vector3::forward, Vector3::back};
    for (const Vector3& normal : normals) {
        // Up would be parallel to the normal of the top and bottom faces and make the cross
        // product zero, so those use forward.
        Vector3 a = std::fabs(normal.y) > 0.5f ? Vector3::forward : Vector3::up;
        Vector3 b = Vector3::Cross(normal, a);
        // The third face starts at 8 and is made of triangles 8, 9, 10 and 8, 10, 11.
        int base = static_cast<int>(v.size());
        Vector3 c = normal * 0.5f;
        v.push_back(c + (-a - b) * 0.5f);
        v.push_back(c + (a - b) * 0.5f);
        v.push_back(c + (a + b) * 0.5f);
        v.push_back(c + (-a + b) * 0.5f);
        uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        for (int i = 0; i < 4; ++i)
            n.push_back(normal);
        // Cross(normal, a) = b, so (-a-b) -> (a-b) -> (a+b) is clockwise seen from outside.
        tri.insert(tri.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(n));
    mesh->SetUVs(std::move(uv));
    mesh->SetTriangles(std::move(tri));
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::CreateQuad() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Quad";
    mesh->SetVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}});
    mesh->SetNormals({Vector3::back, Vector3::back, Vector3::back, Vector3::back});
    mesh->SetUVs({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    // This winding faces back, the same way as the normals: Cross of the edges 0 to 2 and 0 to 1
    // points along -z.
    mesh->SetTriangles({0, 2, 1, 2, 3, 1});
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::CreatePlane() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Plane";
    // Ten units square and level. The index order is the quad's, which here makes the front face
    // look up.
    mesh->SetVertices({{-5, 0, -5}, {5, 0, -5}, {-5, 0, 5}, {5, 0, 5}});
    mesh->SetNormals({Vector3::up, Vector3::up, Vector3::up, Vector3::up});
    mesh->SetUVs({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    mesh->SetTriangles({0, 2, 1, 2, 3, 1});
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::CreateSphere(int segments) {
    // At least 4, so that there are two rings or more. Four segments give 3 rows of 5 vertices and
    // 16 triangles.
    segments = std::max(segments, 4);
    const int rings = segments / 2;
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Sphere";
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<int> tri;
    for (int r = 0; r <= rings; ++r) {
        float phi = Mathf::PI * r / rings;  // from the top
        // Runs to `segments` inclusive: the last column repeats the first one's positions with u =
        // 1, so the texture does not run backwards across the seam.
        for (int s = 0; s <= segments; ++s) {
            float theta = 2.0f * Mathf::PI * s / segments;
            // Has length 1, so it serves as the normal, and half of it as a point on a sphere of
            // radius 0.5.
            Vector3 p(std::sin(phi) * std::sin(theta), std::cos(phi),
                      std::sin(phi) * std::cos(theta));
            n.push_back(p);
            v.push_back(p * 0.5f);
            uv.push_back({static_cast<float>(s) / segments, 1.0f - static_cast<float>(r) / rings});
        }
    }
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // b lies straight below a, one row further on. With 24 segments a row has 25 vertices,
            // so r = 1, s = 3 gives a = 28 and b = 53. At the poles one triangle of each pair has
            // no area.
            int a = r * (segments + 1) + s, b = a + segments + 1;
            tri.insert(tri.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(n));
    mesh->SetUVs(std::move(uv));
    mesh->SetTriangles(std::move(tri));
    mesh->RecalculateBounds();
    return mesh;
}

}
