/*
 * Manages a renderer's material slots and supplies the default bounds and mesh for drawing. Each
 * slot in sharedMaterials holds what is drawn, whether shared or private; owned_ marks the private
 * ones and may be shorter, a missing entry meaning shared. Asking for a material through the
 * instance methods copies a shared one into its slot, while the setters replace slots and update
 * the marks.
 */
#include "platform/render/Renderer.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"

namespace engine {

// owned_ is left empty on purpose: if the marks were copied, both renderers would treat the same
// material as their own and edit it together.
Renderer::Renderer(const Renderer& other)
    : Component(other),
      sharedMaterials(other.sharedMaterials),
      castShadows(other.castShadows),
      receiveShadows(other.receiveShadows) {}

Material* Renderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front().get();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (sharedMaterials.empty()) sharedMaterials.emplace_back();
    sharedMaterials[0] = AssetRef<Material>(std::move(material));
    // Without this, a slot that once held an instance would still count as owned, and material()
    // would hand out the shared asset for editing.
    if (!owned_.empty()) owned_[0] = false;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    sharedMaterials.clear();
    for (auto& m : materials)
        sharedMaterials.emplace_back(std::move(m));
    owned_.clear();
}

// `slot` must be below sharedMaterials.size(). The slot keeps the returned material alive, so the
// pointer may dangle once the slot is replaced.
Material* Renderer::Instance(size_t slot) {
    if (owned_.size() < sharedMaterials.size()) owned_.resize(sharedMaterials.size(), false);
    Material* shared = sharedMaterials[slot].get();
    // An empty slot stays empty, so materials() can contain nulls and keeps its indices in step
    // with the slots.
    if (!shared) return nullptr;
    if (!owned_[slot]) {
        auto copy = std::make_shared<Material>(*shared);
        copy->name = shared->name + " (Instance)";
        sharedMaterials[slot] = AssetRef<Material>(std::move(copy));
        owned_[slot] = true;
    }
    return sharedMaterials[slot].get();
}

Material* Renderer::material() {
    if (sharedMaterials.empty()) {
        // A renderer without material gets a plain one, as asking for it means
        // the caller is about to change it.
        SetSharedMaterial(std::make_shared<Material>(Shader::Find("Standard")));
    }
    return Instance(0);
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
    SetSharedMaterial(std::move(material));
    if (owned_.size() < sharedMaterials.size()) owned_.resize(sharedMaterials.size(), false);
    // Must follow SetSharedMaterial, which clears the mark; with it set, material() returns this
    // very object instead of a copy.
    owned_[0] = true;
}

std::vector<Material*> Renderer::materials() {
    std::vector<Material*> out;
    for (size_t i = 0; i < sharedMaterials.size(); ++i)
        out.push_back(Instance(i));
    return out;
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> materials) {
    SetSharedMaterials(std::move(materials));
    owned_.assign(sharedMaterials.size(), true);
}

Bounds Renderer::bounds() const {
    const Mesh* m = mesh();
    // With no mesh the box has no size but still sits at the object's position.
    if (!m) return Bounds(transform()->position(), Vector3::zero);
    return transform()->localToWorldMatrix().MultiplyBounds(m->bounds());
}

const Mesh* Renderer::PrepareMesh(const Camera&, Matrix4x4& localToWorld) {
    const Mesh* m = mesh();
    if (!m) return nullptr;
    localToWorld = transform()->localToWorldMatrix();
    return m;
}

int Renderer::lastFrameSeen() {
    return Time::frameCount();
}

}
