/*
 * Colours a vehicle's body and rims from stored choices and can return them to their first
 * colours. ApplySaved reads the two indexes, and ShowPaint and ShowRim each pass their own
 * renderers, table and list of originals to Show. A missing preference reads as -1, which takes
 * the same restoring path as any index outside the table.
 */
#include "vehicle/VehiclePaint.h"

#include <algorithm>

#include "platform/data/PlayerPrefs.h"
#include "race/PreferenceKeys.h"

namespace leanline {

void VehiclePaint::Start() {
    if (applySavedOnStart) ApplySaved();
}

int VehiclePaint::savedPaint() const {
    return engine::PlayerPrefs::TryGetInt(PreferenceKeys::CurrentBodyColor.For(vehicleName))
        .value_or(-1);
}

int VehiclePaint::savedRim() const {
    return engine::PlayerPrefs::TryGetInt(PreferenceKeys::CurrentRim.For(vehicleName)).value_or(-1);
}

void VehiclePaint::ApplySaved() {
    ShowPaint(savedPaint());
    ShowRim(savedRim());
}

void VehiclePaint::ShowPaint(int index) {
    Show(bodyRenderers, paints, index, bodyOriginals_);
    // Records what is really shown: with 4 paints, index 7 restores the originals and is stored as
    // -1.
    shownPaint_ = index >= 0 && index < static_cast<int>(paints.size()) ? index : -1;
}

void VehiclePaint::ShowRim(int index) {
    Show(rimRenderers, rims, index, rimOriginals_);
    shownRim_ = index >= 0 && index < static_cast<int>(rims.size()) ? index : -1;
}

void VehiclePaint::Show(const std::vector<engine::Ref<engine::MeshRenderer>>& renderers,
                        const std::vector<engine::Color>& table, int index,
                        std::vector<Original>& originals) {
    bool inTable = index >= 0 && index < static_cast<int>(table.size());
    for (const auto& ref : renderers) {
        engine::MeshRenderer* renderer = ref.get();
        if (!renderer) continue;
        auto original = std::find_if(originals.begin(), originals.end(),
                                     [&](const Original& o) { return o.renderer == renderer; });
        if (original == originals.end()) {
            // Nothing to restore on a renderer never changed.
            if (!inTable) continue;
            // The colour is noted once, before the first change, so later paints cannot replace it
            // with one of their own. White stands in when there is no shared material.
            engine::Material* shared = renderer->sharedMaterial();
            originals.push_back({renderer, shared ? shared->color() : engine::Color{1, 1, 1, 1}});
            // push_back may move the elements, so the iterator is taken again.
            original = originals.end() - 1;
        }
        if (engine::Material* own = renderer->material())
            own->SetColor(inTable ? table[static_cast<std::size_t>(index)] : original->color);
    }
}

}
