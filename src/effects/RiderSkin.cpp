/*
 * Picks a pair of textures when the scene starts and writes it into the materials of the first
 * skinned mesh renderer found. Start decides between the component's own pair and an entry of
 * `variants`, and ApplySkin does the writing. The turn counter is static, so all riders draw from
 * one sequence.
 */
#include "effects/RiderSkin.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"

namespace leanline {

int RiderSkin::nextVariant_ = 0;

void RiderSkin::Reflect(engine::FieldList<RiderSkin>& f) {
    f.Field("_renderer", &RiderSkin::_renderer);
    f.Field("bodyTex", &RiderSkin::bodyTex);
    f.Field("helmetTex", &RiderSkin::helmetTex);
    f.Field("variants", &RiderSkin::variants);
}

void RiderSkin::Start() {
    std::vector<engine::SkinnedMeshRenderer*> renderers;
    gameObject()->GetComponentsInChildren(renderers);
    _renderer = renderers.empty() ? nullptr : renderers.front();
    if (variants.empty()) {
        ApplySkin(bodyTex, helmetTex);
        return;
    }
    // The modulo on reading matters because riders may carry lists of different lengths: a counter
    // of 2 left by a three-entry list reads entry 0 of a two-entry one.
    const RiderSkinTextures& v = variants[static_cast<size_t>(nextVariant_) % variants.size()];
    nextVariant_ = (nextVariant_ + 1) % static_cast<int>(variants.size());
    ApplySkin(v.bodyTex, v.helmetTex);
}

void RiderSkin::ApplySkin(const engine::AssetRef<engine::Texture>& body,
                          const engine::AssetRef<engine::Texture>& helmet) {
    if (!_renderer) return;
    std::vector<engine::Material*> materials = _renderer->materials();
    if (materials.size() < 3) {
        engine::Debug::LogWarning("RiderSkin on " + gameObject()->name +
                                  ": the rider needs three materials (suit, gear, helmet)");
        return;
    }
    materials[0]->SetMainTexture(body.shared());
    materials[1]->SetMainTexture(body.shared());
    materials[2]->SetMainTexture(helmet.shared());
}

}
