/*
 * Builds a separate layer of flat scenery for the minimap and keeps its markers and camera over
 * the racers. Start waits briefly, then SetUp finds the racers, resolves the layer, adjusts the
 * camera masks and creates the markers and road copies under one container. LateUpdate does
 * nothing until SetUp has finished; after that it moves the markers and the camera rig. Opponents
 * and their circles are paired by index, so the two lists have to stay in the same order.
 */
#include "camera/MiniMap.h"

#include "camera/CameraManager.h"
#include "camera/MarkerRules.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/RawImage.h"

namespace leanline {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr const char* kRoadName = "Collider-Road";
constexpr float kMarkerHeight = 5.0f;  // m above the racer
constexpr float kRoadDrop = 0.1f;      // m the road copy lies under its source
constexpr float kMarkerTilt = 270.0f;  // degrees about x at creation

// Looks at direct children only and returns the first match, or null.
GameObject* ChildNamed(GameObject& parent, std::string_view name) {
    for (engine::Transform* child : parent.transform()->children())
        if (child->gameObject()->name == name) return child->gameObject();
    return nullptr;
}

// The old holder is destroyed at once rather than later, so two children of the same name never
// exist side by side.
GameObject* FreshHolder(GameObject& parent, const char* name) {
    if (GameObject* old = ChildNamed(parent, name)) engine::Object::DestroyImmediate(old);
    return GameObject::Create(name, &parent);
}

}

// The layer number, the set-up flag and the created texture are not listed here, as SetUp works
// them out at run time.
void MiniMap::Reflect(engine::FieldList<MiniMap>& f) {
    f.Field("player1", &MiniMap::player1);
    f.Field("player2", &MiniMap::player2);
    f.Field("opponents", &MiniMap::opponents);
    f.Field("miniMapScale", &MiniMap::miniMapScale).Range(1, 5000).Unit("m");
    f.Field("miniMapSize", &MiniMap::miniMapSize).Range(0, 10);
    f.Field("miniMapSpritePlayer1", &MiniMap::miniMapSpritePlayer1);
    f.Field("miniMapSpritePlayer2", &MiniMap::miniMapSpritePlayer2);
    f.Field("miniMapSpriteOpponents", &MiniMap::miniMapSpriteOpponents);
    f.Field("miniMapTargetCircle", &MiniMap::miniMapTargetCircle);
    f.Field("miniMapTargetArrow1", &MiniMap::miniMapTargetArrow1);
    f.Field("miniMapTargetArrow2", &MiniMap::miniMapTargetArrow2);
    f.Field("miniMapCamera", &MiniMap::miniMapCamera);
    f.Field("miniMapTargetContainer", &MiniMap::miniMapTargetContainer);
    f.Field("miniObj", &MiniMap::miniObj);
    f.Field("colorRoad", &MiniMap::colorRoad);
}

void MiniMap::Start() {
    StartCoroutine(SetUpAfterSpawn());
}

engine::Routine MiniMap::SetUpAfterSpawn() {
    // The racers are placed in the race manager's Start; give it a moment.
    co_await engine::WaitForSeconds(0.1f);
    SetUp();
}

// Null when the rig is unset, has no child named "Camera", or that child has no camera component.
// Callers have to check.
engine::Camera* MiniMap::mapCamera() const {
    if (!miniMapCamera) return nullptr;
    GameObject* child = ChildNamed(*miniMapCamera, "Camera");
    return child ? child->GetComponent<engine::Camera>() : nullptr;
}

// Can be run again: the opponent list, container, circles and road are rebuilt rather than added
// to. A missing player is only logged, and the rest of the map is still built.
void MiniMap::SetUp() {
    player1 = GameObject::FindWithTag("Player");
    if (!player1) engine::Debug::Log("Player not found");
    opponents.clear();
    for (GameObject* o : GameObject::FindGameObjectsWithTag("Opponent"))
        opponents.emplace_back(o);
    ScaleDisplay();

    layer_ = engine::LayerMask::NameToLayer(kLayerName);
    // A negative layer would make the bit shift in ApplyCameraMasks undefined, so the set-up stops
    // before any mask or marker is touched.
    if (layer_ < 0) {
        engine::Debug::LogError("Layer MiniMapLayer must be assigned in Layer Manager.");
        return;
    }
    ApplyCameraMasks();

    // The old container goes before the road scan below, because the road copies carry the same
    // name as their sources and would otherwise be copied again.
    if (miniMapTargetContainer) engine::Object::DestroyImmediate(miniMapTargetContainer.get());
    GameObject* container = GameObject::Create("TargetContainer", gameObject());
    miniMapTargetContainer = container;

    if (player1 && !miniMapSpritePlayer1)
        miniMapSpritePlayer1 = MakeMarker(miniMapTargetArrow1, container->transform());
    if (player2 && !miniMapSpritePlayer2)
        miniMapSpritePlayer2 = MakeMarker(miniMapTargetArrow2, container->transform());

    GameObject* marks = FreshHolder(*container, "OpponentsMarks");
    // Exactly one entry is added per opponent, even when MakeMarker returns null, which keeps
    // index i of both lists on the same racer.
    miniMapSpriteOpponents.clear();
    for (size_t i = 0; i < opponents.size(); ++i)
        miniMapSpriteOpponents.emplace_back(MakeMarker(miniMapTargetCircle, marks->transform()));

    // The road: the collider meshes drawn flat in the road colour. Built as
    // plain drawn objects, so the physics world never sees a copy.
    GameObject* road = FreshHolder(*container, "RoadMinimap");
    for (GameObject* source : engine::World::current()->objects()) {
        // Only live, active objects with exactly this name count as road; those without a mesh are
        // dropped just below.
        if (!source || !source->isLive() || !source->activeInHierarchy() ||
            source->name != kRoadName)
            continue;
        auto* filter = source->GetComponent<engine::MeshFilter>();
        if (!filter || !filter->sharedMesh) continue;
        GameObject* copy = GameObject::Create(kRoadName);
        copy->transform()->SetPositionAndRotation(
            source->transform()->position() + Vector3::down * kRoadDrop,
            source->transform()->rotation());
        // The copy has no parent yet, so giving it the source's world scale makes it the same size
        // even when the source sits under scaled parents.
        copy->transform()->SetLocalScale(source->transform()->lossyScale());
        copy->transform()->SetParent(road->transform(), true);
        copy->SetLayer(layer_);
        // The mesh is shared with the source, not duplicated, so changing it through the copy
        // would change the source too.
        copy->AddComponent<engine::MeshFilter>()->sharedMesh = filter->sharedMesh;
        auto* renderer = copy->AddComponent<engine::MeshRenderer>();
        renderer->castShadows = false;
        renderer->receiveShadows = false;
        if (colorRoad) renderer->sharedMaterials = {colorRoad};
    }
    // Set last, so that LateUpdate never works on a half-built map.
    setUp_ = true;
}

// Needs a valid layer_. Calling it repeatedly does no harm, since clearing a cleared bit or
// setting the same mask changes nothing.
void MiniMap::ApplyCameraMasks() {
    engine::Camera* own = mapCamera();
    // A mask holds one bit per layer: layer 8 gives 0x100. Other cameras lose just this bit and
    // keep the rest, while the map camera gets this bit alone.
    const std::uint32_t bit = 1u << layer_;
    // Every camera of the scene, the ones switched off for now included: the
    // player's camera is off on the starting grid when this runs.
    for (engine::Camera* camera : engine::World::current()->FindObjectsOfType<engine::Camera>(true))
        if (camera != own) camera->cullingMask &= ~bit;
    if (!own) return;
    own->cullingMask = bit;
    ShowOnDisplay(*own);
    // The camera manager switches the map on while racing; a scene that did
    // not wire it gets this one.
    if (CameraManager* manager = CameraManager::instance.get())
        if (!manager->minimapCamera) manager->minimapCamera = own;
}

void MiniMap::ShowOnDisplay(engine::Camera& camera) {
    // A texture already assigned to the camera is kept and shown as it is. Otherwise one is
    // created on first need and held in texture_, so later calls reuse it.
    if (!camera.targetTexture) {
        if (!texture_) {
            texture_ = std::make_shared<engine::RenderTexture>(kTextureSize, kTextureSize, 16);
            texture_->name = "MiniMap";
            texture_->wrapMode = engine::TextureWrapMode::Clamp;
        }
        camera.targetTexture = engine::AssetRef<engine::RenderTexture>(texture_);
    }
    if (!miniObj) return;
    if (auto* display = miniObj->GetComponentInChildren<engine::ui::RawImage>(true))
        display->texture = camera.targetTexture.shared();
}

GameObject* MiniMap::MakeMarker(const engine::AssetRef<engine::Prefab>& prefab,
                                engine::Transform* parent) {
    // The late pass only moves the circles, so they keep this tilt; the player arrows are given a
    // new rotation every frame.
    GameObject* marker =
        engine::Instantiate(prefab, Vector3::zero, Quaternion::Euler(kMarkerTilt, 0, 0));
    if (!marker) return nullptr;
    marker->transform()->SetParent(parent, true);
    // Children of the prefab need the layer too, or the map camera would not draw them.
    marker->SetLayerRecursively(layer_);
    // Masks are applied again so that cameras added since the last pass, including any inside the
    // prefab, leave out the map layer as well.
    ApplyCameraMasks();
    return marker;
}

void MiniMap::ScaleDisplay() {
    if (!miniObj) return;
    // The default size 0.5 gives a scale of 1; a size of 0 still shows the display at half scale.
    const float s = miniMapSize + 0.5f;
    miniObj->transform()->SetLocalScale({s, s, 0.0f});
}

// Keeps one player's arrow in step with the racer: removes it when the racer is gone, creates it
// when missing, and otherwise places it above the bike. With moveCamera set, the rig follows the
// same racer.
void MiniMap::FollowWithArrow(engine::Ref<GameObject>& racer, engine::Ref<GameObject>& arrow,
                              const engine::AssetRef<engine::Prefab>& prefab, bool moveCamera) {
    if (!racer) {
        if (arrow) engine::Object::Destroy(arrow.get());
        arrow.reset();
        return;
    }
    // Covers a racer assigned after SetUp, which has no arrow yet. If the prefab yields nothing,
    // this is tried again next frame.
    if (!arrow && miniMapTargetContainer)
        arrow = MakeMarker(prefab, miniMapTargetContainer->transform());
    const Vector3 euler = racer->transform()->eulerAngles();
    const Vector3 at = racer->transform()->position();
    if (arrow)
        arrow->transform()->SetPositionAndRotation(
            at + Vector3::up * kMarkerHeight, MarkerRules::MinimapArrowRotation(euler.y, euler.z));
    // The rig takes the racer's x and z but a fixed world height, so hills do not change the map's
    // scale. Only the yaw is passed on, which turns the map with the heading and ignores the
    // bike's lean.
    if (moveCamera && miniMapCamera)
        miniMapCamera->transform()->SetPositionAndRotation(
            {at.x, static_cast<float>(miniMapScale), at.z}, Quaternion::Euler(0, euler.y, 0));
}

void MiniMap::LateUpdate() {
    if (engine::Application::isHeadless()) return;  // only drawn
    if (!setUp_) return;
    ScaleDisplay();
    FollowWithArrow(player1, miniMapSpritePlayer1, miniMapTargetArrow1, true);
    // The second condition lets the call through once more after player2 has gone, so that its
    // leftover arrow is removed.
    if (player2 || miniMapSpritePlayer2)
        FollowWithArrow(player2, miniMapSpritePlayer2, miniMapTargetArrow2, false);
    // Both lists are open to change from outside, so the loop stops at the shorter one.
    for (size_t i = 0; i < opponents.size() && i < miniMapSpriteOpponents.size(); ++i) {
        engine::Ref<GameObject>& circle = miniMapSpriteOpponents[i];
        GameObject* opponent = opponents[i].get();
        // A racer that no longer exists loses its circle for good, but the empty entry stays so
        // that later indices do not shift.
        if (!opponent) {
            if (circle) engine::Object::Destroy(circle.get());
            circle.reset();
            continue;
        }
        if (!circle) continue;
        // An inactive opponent may come back, so its circle is only switched off and is switched
        // on again below.
        if (!opponent->activeInHierarchy()) {
            circle->SetActive(false);
            continue;
        }
        circle->SetActive(true);
        circle->transform()->SetPosition(opponent->transform()->position() +
                                         Vector3::up * kMarkerHeight);
    }
}

}
