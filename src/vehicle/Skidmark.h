#pragma once

#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/Reflect.h"
#include "platform/data/Assets.h"
#include "vehicle/SkidmarkRing.h"

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace leanline {

// The scene's tyre marks: every wheel of every racer adds sections while it
// slips, consecutive sections of a wheel are joined by quads on the ground,
// and all of them form one dynamic mesh uploaded at most once per frame. The
// ring holds 1024 sections; the oldest slot is reused first.
class Skidmark : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "Skidmark";

    static constexpr int MAX_MARKS = SkidmarkRing::MAX_MARKS;
    static constexpr float MARK_WIDTH = SkidmarkRing::MARK_WIDTH;
    static constexpr float GROUND_OFFSET = SkidmarkRing::GROUND_OFFSET;
    static constexpr float MIN_DISTANCE = SkidmarkRing::MIN_DISTANCE;
    static constexpr float MIN_SQR_DISTANCE = SkidmarkRing::MIN_SQR_DISTANCE;

    engine::AssetRef<engine::Material> skidmarksMaterial;

    static void Reflect(engine::FieldList<Skidmark>& f);

    void Start() override;
    void LateUpdate() override;

    // Adds a section; see SkidmarkRing::AddSkidMark. Callable before Start.
    int AddSkidMark(const engine::Vector3& pos, const engine::Vector3& normal, float intensity,
                    int lastIndex);
    // Empties the drawn marks (the replay clears them before it plays).
    void ClearSkidmarks();

    SkidmarkRing& ring() { return *ring_; }
    const SkidmarkRing& ring() const { return *ring_; }
    int markIndex() const { return ring_->markIndex; }
    bool haveSetBounds() const { return haveSetBounds_; }

    Skidmark();
    Skidmark(const Skidmark& other);

private:
    void UploadMesh();

    // The ring is large (sections and mesh arrays): allocated once, shared by
    // nothing, copied when the component is copied.
    std::unique_ptr<SkidmarkRing> ring_;
    bool haveSetBounds_ = false;
    std::shared_ptr<engine::Mesh> marksMesh_;
};

}
