#include "platform/physics/WheelFrictionCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

float WheelFrictionCurve::Evaluate(float slip) const {
    float s = std::fabs(slip);
    float exSlip = std::max(extremumSlip, 1e-4f);
    float asSlip = std::max(asymptoteSlip, exSlip);
    if (s <= exSlip) {
        // Rises steeply from zero and flattens into the peak.
        float t = s / exSlip;
        return extremumValue * t * (2.0f - t);
    }
    if (s >= asSlip) return asymptoteValue;
    // Smooth fall from the peak to the sliding value.
    float t = (s - exSlip) / (asSlip - exSlip);
    float smooth = t * t * (3.0f - 2.0f * t);
    return extremumValue + (asymptoteValue - extremumValue) * smooth;
}

}
