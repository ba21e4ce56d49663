#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/math/Color.h"
#include "platform/render/MeshRenderer.h"

namespace leanline {

// A bike's paint and rim finish. The bike carries its own table of paints and
// rim finishes (entry i is paint item i of the set-up menu) and, at start,
// shows the ones stored for it ("CurrentBodyColor" / "CurrentRim" + vehicle
// name), in the showroom and in the race alike. Only this bike's own material
// copies change, so opponents on the same model keep theirs.
class VehiclePaint : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "VehiclePaint";

    // Stem of the keys, the same name the set-up menu gives the vehicle.
    std::string vehicleName;
    std::vector<engine::Ref<engine::MeshRenderer>> bodyRenderers;
    std::vector<engine::Ref<engine::MeshRenderer>> rimRenderers;
    // Linear RGBA, one entry per paint / rim item.
    std::vector<engine::Color> paints;
    std::vector<engine::Color> rims;
    // Off for a bike the menu paints itself.
    bool applySavedOnStart = true;

    static void Reflect(engine::FieldList<VehiclePaint>& f) {
        f.Field("vehicleName", &VehiclePaint::vehicleName);
        f.Field("bodyRenderers", &VehiclePaint::bodyRenderers);
        f.Field("rimRenderers", &VehiclePaint::rimRenderers);
        f.Field("paints", &VehiclePaint::paints);
        f.Field("rims", &VehiclePaint::rims);
        f.Field("applySavedOnStart", &VehiclePaint::applySavedOnStart);
    }

    void Start() override;

    // The stored paint and rim, when stored and in the table.
    void ApplySaved();
    // Shows item `index`; -1 (or any index outside the table) the authored finish.
    void ShowPaint(int index);
    void ShowRim(int index);
    int shownPaint() const { return shownPaint_; }
    int shownRim() const { return shownRim_; }
    // The stored item index for this vehicle, -1 when none is stored.
    int savedPaint() const;
    int savedRim() const;

private:
    struct Original {
        engine::MeshRenderer* renderer;
        engine::Color color;
    };
    void Show(const std::vector<engine::Ref<engine::MeshRenderer>>& renderers,
              const std::vector<engine::Color>& table, int index, std::vector<Original>& originals);
    std::vector<Original> bodyOriginals_, rimOriginals_;
    int shownPaint_ = -1;
    int shownRim_ = -1;
};

}
