/*
 * Turns a bike's tuning into three bars by dividing each figure by a fixed full-scale value and
 * clamping to 0 to 1. Of collects the figures from the components and hands them to FromTuning,
 * which holds the formulas.
 */
#include "career/BikeStats.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/Motorbike_Controller.h"

namespace leanline {

namespace {
float Fraction(float value, float full) {
    return std::clamp(value / full, 0.0f, 1.0f);
}
}

BikeStats BikeStats::FromTuning(float topSpeed, float engineTorque, float boost, float mass,
                                float maxSteerAngle, float maxLeanAngle) {
    BikeStats s;
    s.speed = Fraction(topSpeed, 180.0f);
    // Engine torque acts through a rear wheel of about 0.5 m lever (tyre and
    // gearing together); a massless bike reads as full.
    s.acceleration = mass > 0.0f ? Fraction((boost + engineTorque / 0.5f) / mass, 14.0f) : 1.0f;
    // A steering limit of 20 gives 0.5 and a lean limit of 55 gives 1, so the bar reads 0.75.
    s.handling = 0.5f * (Fraction(maxSteerAngle, 40.0f) + Fraction(maxLeanAngle, 55.0f));
    return s;
}

BikeStats BikeStats::Of(const engine::GameObject& bike) {
    const auto* controller = bike.GetComponent<Motorbike_Controller>();
    if (!controller) return {};
    const auto* body = bike.GetComponent<engine::Rigidbody>();
    return FromTuning(controller->topSpeed, controller->engineTorque, controller->boost,
                      body ? body->mass : 0.0f, controller->maxSteerAngle,
                      controller->maxLeanAngle);
}

}
