#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Reflect.h"

namespace leanline {

// Drives the demo scene: circles around its start point, spins, and logs its
// position once per `logInterval`, so a run shows the frame loop at work.
class DemoMover : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "DemoMover";

    float radius = 3.0f;         // metres
    float angularSpeed = 90.0f;  // degrees per second around the centre
    float spinSpeed = 180.0f;    // degrees per second about its own up axis
    float logInterval = 1.0f;    // seconds

    static void Reflect(engine::FieldList<DemoMover>& f) {
        f.Field("radius", &DemoMover::radius).Unit("m");
        f.Field("angularSpeed", &DemoMover::angularSpeed).Unit("deg/s");
        f.Field("spinSpeed", &DemoMover::spinSpeed).Unit("deg/s");
        f.Field("logInterval", &DemoMover::logInterval).Range(0.01f, 3600.0f).Unit("s");
    }

    void Start() override;
    void Update() override;

private:
    engine::Routine ReportPosition();
    engine::Vector3 centre_;
    float angle_ = 0.0f;
};

}
