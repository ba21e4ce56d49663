#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/data/Assets.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Texture.h"

namespace leanline {

// One rider skin: the suit's texture and the helmet's.
struct RiderSkinTextures {
    engine::AssetRef<engine::Texture> bodyTex;
    engine::AssetRef<engine::Texture> helmetTex;

    static void Reflect(engine::FieldList<RiderSkinTextures>& f) {
        f.Field("bodyTex", &RiderSkinTextures::bodyTex);
        f.Field("helmetTex", &RiderSkinTextures::helmetTex);
    }
};

// Dresses the rider once when the scene starts: the first skinned mesh
// renderer of the object and its children gets `bodyTex` on its materials 0
// and 1 (suit, gloves and boots) and `helmetTex` on material 2. When
// `variants` are authored (the opponents' templates), each rider dressed
// takes the next of them in turn instead, so a grid of opponents wears
// different skins; the turn is kept for the run of the game, apart from the
// race's random numbers.
class RiderSkin : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "RiderSkin";

    engine::Ref<engine::SkinnedMeshRenderer> _renderer;
    engine::AssetRef<engine::Texture> bodyTex;
    engine::AssetRef<engine::Texture> helmetTex;
    std::vector<RiderSkinTextures> variants;

    static void Reflect(engine::FieldList<RiderSkin>& f);

    void Start() override;
    // Puts the skin on the renderer (three materials or more; fewer skip).
    void ApplySkin(const engine::AssetRef<engine::Texture>& body,
                   const engine::AssetRef<engine::Texture>& helmet);

private:
    static int nextVariant_;
};

}
