#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/data/MeshFile.h"
#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"
#include "platform/render/BoneWeight.h"
#include "platform/render/GpuResource.h"

namespace engine {

// Triangles with per-vertex positions, normals, tangents, colours and UVs, in
// one or more submeshes (one per material of the renderer). Every change bumps
// `version()`; the backend uploads a changed mesh once before its next draw,
// in place when the sizes allow (cheap for meshes marked dynamic).
//
// Assets load from assets/meshes/NAME.json through MeshFile, the reader the
// collision meshes use too; missing normals are computed.
class Mesh : public Object {
public:
    Mesh();
    Mesh(const Mesh& other);
    ~Mesh() override;

    std::string name;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector4>& tangents() const { return tangents_; }
    const std::vector<Color32>& colors32() const { return colors_; }
    std::vector<Color> colors() const;
    const std::vector<Vector2>& uv() const { return uv_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    // Skin: per vertex the bones that move it, per bone its bind pose (bone
    // space from mesh space at rest) and name. Empty for rigid meshes.
    const std::vector<BoneWeight>& boneWeights() const { return boneWeights_; }
    const std::vector<Matrix4x4>& bindposes() const { return bindposes_; }
    const std::vector<std::string>& boneNames() const { return boneNames_; }
    bool isSkinned() const {
        return !bindposes_.empty() && boneWeights_.size() == vertices_.size();
    }
    void SetBoneWeights(std::vector<BoneWeight> weights);
    void SetBindposes(std::vector<Matrix4x4> bindposes, std::vector<std::string> names);

    void SetVertices(std::vector<Vector3> vertices);
    void SetNormals(std::vector<Vector3> normals);
    void SetTangents(std::vector<Vector4> tangents);
    void SetColors(const std::vector<Color>& colors);
    void SetColors32(std::vector<Color32> colors);
    void SetUVs(std::vector<Vector2> uv);

    // All triangles of every submesh, in submesh order.
    std::vector<int> triangles() const;
    const std::vector<int>& GetTriangles(int submesh) const;
    // Indices must be in range of the vertices set before; otherwise the call
    // is refused with a log line and the mesh keeps its triangles.
    bool SetTriangles(std::vector<int> triangles, int submesh = 0);
    int subMeshCount() const { return static_cast<int>(submeshes_.size()); }
    void SetSubMeshCount(int count);

    // Drops every array and submesh.
    void Clear();
    // Smooth normals from the triangles (area weighted).
    void RecalculateNormals();
    // Tangents from the UVs (needed only by normal-mapped materials).
    void RecalculateTangents();
    void RecalculateBounds();
    const Bounds& bounds() const { return bounds_; }
    void SetBounds(const Bounds& bounds) { bounds_ = bounds; }

    // A run of one submesh's triangles that lie close together, with their
    // box in mesh space: a big mesh is drawn and culled by such runs, so a
    // camera or the sun's shadow map takes only the parts of a track it sees.
    struct Chunk {
        int submesh = 0;
        int first = 0;  // index into the submesh's triangle list
        int count = 0;  // indices
        Bounds bounds;
    };
    // Orders each submesh's triangles by squares of `cell` world units over
    // x/z (by their middles, row by row, so neighbours stay neighbours in the
    // list) and records one chunk per square; the vertices are renumbered in
    // the order the triangles use them. Opaque drawing looks the same in any
    // order. A later change of the triangles drops the chunks.
    void SplitIntoChunks(float cell);
    const std::vector<Chunk>& chunks() const { return chunks_; }
    // Meshes loaded from files with at least this many triangles are split
    // into chunks of kChunkCell metres.
    static constexpr int kChunkedTriangles = 4096;
    static constexpr float kChunkCell = 40.0f;

    // Hints that the mesh changes often (tyre marks, particles, text).
    void MarkDynamic() { dynamic_ = true; }
    bool isDynamic() const { return dynamic_; }
    std::uint64_t version() const { return version_; }
    // Largest index used by any submesh, -1 when there are none.
    int maxIndex() const { return maxIndex_; }

    // Parses the text of a mesh file.
    static std::shared_ptr<Mesh> FromJson(std::string_view text, std::string* error);
    // A mesh of the file's contents (already checked by MeshFile).
    static std::shared_ptr<Mesh> FromFile(MeshFile file);
    // Asset loader: assets/meshes/NAME.json.
    static std::shared_ptr<Mesh> Load(std::string_view name, std::string* error);

    // Built-in shapes, unit sized and centred on the origin: a cube, a quad in
    // the XY plane facing -Z (towards a default camera), a plane of 10x10 in XZ
    // facing up, a UV sphere of diameter 1.
    static std::shared_ptr<Mesh> CreateCube();
    static std::shared_ptr<Mesh> CreateQuad();
    static std::shared_ptr<Mesh> CreatePlane();
    static std::shared_ptr<Mesh> CreateSphere(int segments = 24);

    // Filled by the drawing backend.
    mutable std::unique_ptr<GpuResource> gpu;

private:
    void Changed() { ++version_; }
    // Replaces one vertex stream and counts the change.
    template <class T>
    void Replace(std::vector<T>& stream, std::vector<T> values) {
        stream = std::move(values);
        Changed();
    }
    void UpdateMaxIndex();

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector4> tangents_;
    std::vector<Color32> colors_;
    std::vector<Vector2> uv_;
    std::vector<BoneWeight> boneWeights_;
    std::vector<Matrix4x4> bindposes_;
    std::vector<std::string> boneNames_;
    std::vector<std::vector<int>> submeshes_;
    std::vector<Chunk> chunks_;
    Bounds bounds_;
    bool dynamic_ = false;
    std::uint64_t version_ = 1;
    int maxIndex_ = -1;
};

}
