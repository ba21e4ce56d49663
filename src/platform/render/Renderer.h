#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/data/Assets.h"
#include "platform/math/Bounds.h"
#include "platform/math/Matrix4x4.h"
#include "platform/render/Material.h"

namespace engine {

class Camera;
class Mesh;

// Base of everything that draws geometry with materials: mesh renderers,
// particle systems, 3D text. Material slot i draws submesh i.
//
// `sharedMaterials` are the assets as authored and shared with other
// renderers. `material()` / `materials()` give this renderer its own copies
// on first use (named "<name> (Instance)"), so changing them changes only
// this renderer. A copied renderer (Instantiate) shares the original's
// materials until it asks for its own.
class Renderer : public Component {
public:
    Renderer() = default;
    Renderer(const Renderer& other);

    std::vector<AssetRef<Material>> sharedMaterials;
    bool castShadows = true;
    bool receiveShadows = true;

    Material* sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // This renderer's own instance of slot 0 (made on first use).
    Material* material();
    // Replaces slot 0 with `material`; it counts as this renderer's own.
    void SetMaterial(std::shared_ptr<Material> material);
    // Own instances of every slot.
    std::vector<Material*> materials();
    void SetMaterials(std::vector<std::shared_ptr<Material>> materials);

    // World-space box around what is drawn.
    virtual Bounds bounds() const;
    // Drawn by some camera in the last frame.
    bool isVisible() const { return visibleFrame_ >= 0 && visibleFrame_ + 1 >= lastFrameSeen(); }

    // For the drawing pass: the mesh to draw for `camera` and its
    // object-to-world matrix; null when there is nothing to draw.
    virtual const Mesh* PrepareMesh(const Camera& camera, Matrix4x4& localToWorld);
    // Object-to-world matrices of a renderer that draws its mesh at many
    // places in one instanced draw, with a number that changes with them;
    // null for a renderer drawn once.
    virtual const std::vector<Matrix4x4>* instances(std::uint64_t* version) const {
        (void)version;
        return nullptr;
    }
    // Skinning matrices of the pose just prepared (one per bone of the mesh,
    // renderer space); null for rigid renderers.
    virtual const std::vector<Matrix4x4>* skinMatrices() const { return nullptr; }
    // Called by the drawing pass when a camera draws this renderer.
    void MarkVisible(int frame) { visibleFrame_ = frame; }

protected:
    template <class T>
    static void ReflectRenderer(FieldList<T>& f) {
        f.Field("materials",
                static_cast<std::vector<AssetRef<Material>> T::*>(&T::sharedMaterials));
        f.Field("castShadows", static_cast<bool T::*>(&T::castShadows));
        f.Field("receiveShadows", static_cast<bool T::*>(&T::receiveShadows));
    }
    // The mesh the base implementation draws; MeshRenderer takes it from the
    // object's MeshFilter.
    virtual const Mesh* mesh() const { return nullptr; }

private:
    static int lastFrameSeen();
    Material* Instance(size_t slot);

    std::vector<bool> owned_;  // per slot: the material is this renderer's own
    int visibleFrame_ = -1;
};

}
