/*
 * Holds the tyre marks in a ring buffer and puts them on screen through one dynamic mesh.
 * AddSkidMark writes into the ring's arrays, which raises the ring's updated flag once a quad is
 * built; LateUpdate sees the flag, lowers it and copies the arrays into the mesh. The ring exists
 * from construction but the mesh only from Start, so every use of the mesh first checks that it is
 * there.
 */
#include "vehicle/Skidmark.h"

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/math/Bounds.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace leanline {

Skidmark::Skidmark() : ring_(std::make_unique<SkidmarkRing>()) {}

// Copies the sections and arrays but neither the mesh nor the bounds flag, so two components never
// draw into one mesh; the copy makes its own in Start.
Skidmark::Skidmark(const Skidmark& other)
    : engine::Behaviour(other),
      skidmarksMaterial(other.skidmarksMaterial),
      ring_(std::make_unique<SkidmarkRing>(*other.ring_)) {}

void Skidmark::Reflect(engine::FieldList<Skidmark>& f) {
    f.Field("skidmarksMaterial", &Skidmark::skidmarksMaterial);
}

void Skidmark::Start() {
    auto* filter = GetComponent<engine::MeshFilter>();
    if (!filter) filter = gameObject()->AddComponent<engine::MeshFilter>();
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (!renderer) renderer = gameObject()->AddComponent<engine::MeshRenderer>();
    marksMesh_ = std::make_shared<engine::Mesh>();
    marksMesh_->MarkDynamic();
    filter->SetMesh(marksMesh_);
    renderer->castShadows = false;
    renderer->receiveShadows = false;
    if (skidmarksMaterial) renderer->SetSharedMaterial(skidmarksMaterial.shared());
}

int Skidmark::AddSkidMark(const engine::Vector3& pos, const engine::Vector3& normal,
                          float intensity, int lastIndex) {
    return ring_->AddSkidMark(pos, normal, intensity, lastIndex);
}

// The sections and the write position survive this, so indexes held by callers stay within the
// ring.
void Skidmark::ClearSkidmarks() {
    if (marksMesh_) marksMesh_->Clear();
    ring_->ClearMeshArrays();
}

void Skidmark::LateUpdate() {
    if (engine::Application::isHeadless()) return;  // the marks' mesh is only drawn
    if (!ring_->updated) return;
    ring_->updated = false;
    UploadMesh();
}

void Skidmark::UploadMesh() {
    if (!marksMesh_) return;
    SkidmarkRing& r = *ring_;
    // The arrays go up whole, 4096 vertices and 6144 indices, however few slots changed.
    marksMesh_->SetVertices(r.vertices);
    marksMesh_->SetNormals(r.normals);
    marksMesh_->SetTangents(r.tangents);
    marksMesh_->SetTriangles(r.triangles);
    marksMesh_->SetColors32(r.colors);
    marksMesh_->SetUVs(r.uvs);
    if (!haveSetBounds_) {
        // One huge box: the marks never need their bounds recalculated.
        marksMesh_->SetBounds(
            engine::Bounds(engine::Vector3(), engine::Vector3(10000, 10000, 10000)));
        haveSetBounds_ = true;
    }
    if (auto* filter = GetComponent<engine::MeshFilter>()) filter->SetMesh(marksMesh_);
}

}
