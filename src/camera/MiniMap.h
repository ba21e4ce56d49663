#pragma once

#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/data/Assets.h"
#include "platform/data/Prefab.h"
#include "platform/render/Material.h"

namespace engine {
class Camera;
class RenderTexture;
}

namespace leanline {

// The turning top-down map in the corner of the race: a camera that hovers
// over the player and sees only the "MiniMap" layer, on which this builds its
// own scenery 0.1 s after the scene starts (under "TargetContainer", a child of
// this object): flat copies of the road colliders
// in the road colour, an arrow over the player and a circle over every
// opponent. The camera draws into a render texture shown by the display
// (`miniObj`, a RawImage on it or below it). Every other camera leaves the
// layer out; the camera manager switches the map's camera on only while racing.
class MiniMap : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "MiniMap";
    static constexpr const char* kLayerName = "MiniMap";
    // Edge of the render texture the map camera draws into, pixels.
    static constexpr int kTextureSize = 256;

    engine::Ref<engine::GameObject> player1;
    engine::Ref<engine::GameObject> player2;
    std::vector<engine::Ref<engine::GameObject>> opponents;
    int miniMapScale = 260;    // world height of the camera rig, m (1..5000)
    float miniMapSize = 0.5f;  // the display is scaled to miniMapSize + 0.5
    engine::Ref<engine::GameObject> miniMapSpritePlayer1;
    engine::Ref<engine::GameObject> miniMapSpritePlayer2;
    std::vector<engine::Ref<engine::GameObject>> miniMapSpriteOpponents;
    engine::AssetRef<engine::Prefab> miniMapTargetCircle;
    engine::AssetRef<engine::Prefab> miniMapTargetArrow1;
    engine::AssetRef<engine::Prefab> miniMapTargetArrow2;
    // The rig; its child "Camera" carries the map camera.
    engine::Ref<engine::GameObject> miniMapCamera;
    engine::Ref<engine::GameObject> miniMapTargetContainer;
    engine::Ref<engine::GameObject> miniObj;
    engine::AssetRef<engine::Material> colorRoad;

    static void Reflect(engine::FieldList<MiniMap>& f);

    void Start() override;
    void LateUpdate() override;

    // The set-up, run by Start after 0.1 s of game time; public for tests.
    void SetUp();
    bool isSetUp() const { return setUp_; }
    // The camera on the rig's child "Camera", or null.
    engine::Camera* mapCamera() const;

private:
    engine::Routine SetUpAfterSpawn();
    void ApplyCameraMasks();
    engine::GameObject* MakeMarker(const engine::AssetRef<engine::Prefab>& prefab,
                                   engine::Transform* parent);
    void FollowWithArrow(engine::Ref<engine::GameObject>& racer,
                         engine::Ref<engine::GameObject>& arrow,
                         const engine::AssetRef<engine::Prefab>& prefab, bool moveCamera);
    void ScaleDisplay();
    void ShowOnDisplay(engine::Camera& camera);

    int layer_ = -1;
    bool setUp_ = false;
    std::shared_ptr<engine::RenderTexture> texture_;
};

}
