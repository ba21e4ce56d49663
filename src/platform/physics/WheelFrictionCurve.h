#pragma once

#include "platform/core/Reflect.h"

namespace engine {

// Tyre grip as a function of slip (see docs/physics.md): from no slip the
// friction coefficient rises to extremumValue at extremumSlip, then falls to
// asymptoteValue at asymptoteSlip and stays there. The force is the
// coefficient times the wheel's load (newtons) times stiffness.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;

    // Friction coefficient (before stiffness) at a slip magnitude.
    float Evaluate(float slip) const;

    static void Reflect(FieldList<WheelFrictionCurve>& f) {
        f.Field("extremumSlip", &WheelFrictionCurve::extremumSlip).Range(0, 1e6f);
        f.Field("extremumValue", &WheelFrictionCurve::extremumValue).Range(0, 1e6f);
        f.Field("asymptoteSlip", &WheelFrictionCurve::asymptoteSlip).Range(0, 1e6f);
        f.Field("asymptoteValue", &WheelFrictionCurve::asymptoteValue).Range(0, 1e6f);
        f.Field("stiffness", &WheelFrictionCurve::stiffness).Range(0, 1e6f);
    }
};

}
