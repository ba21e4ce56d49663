/*
 * Records the bike's pose once per physics step and plays such a record back on a copy of the
 * bike. When a lap is completed, GhostVehicleLogic first settles which lap sits in vehicleState,
 * then asks the race manager for the ghost, and finally empties the record for the next lap.
 * StartGhost strips the copy and sets it playing; FixedUpdate then moves it on until the frames
 * run out and the object destroys itself. Frame and chassis records share one index, so they are
 * copied and cleared in pairs.
 */
#include "replay/GhostVehicle.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"
#include "race/ProgressTracker.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "replay/ReplayRules.h"
#include "replay/VehiclePose.h"
#include "vehicle/Motorbike_Controller.h"
#include "vehicle/Wheels.h"

namespace leanline {

namespace {

// Removed at the end of the frame and switched off at once, so that nothing
// counts the ghost as a racer in the meantime.
void Remove(engine::Component& c) {
    c.SetEnabled(false);
    engine::Object::Destroy(&c);
}

}

void GhostVehicle::Reflect(engine::FieldList<GhostVehicle>& f) {
    f.Field("record", &GhostVehicle::record);
    f.Field("play", &GhostVehicle::play);
    f.Field("CurrentFrame", &GhostVehicle::CurrentFrame);
}

void GhostVehicle::Start() {
    Motorbike_Controller* bike = GetComponent<Motorbike_Controller>();
    motorbikeController = engine::Ref<Motorbike_Controller>(bike);
    // Stays empty when there is no bike or no chassis; Record and Play both test for that, so such
    // a vehicle still records and rides its frames.
    motorbikeChassis = bike && bike->chassis ? engine::Ref<engine::GameObject>(bike->chassis.get())
                                             : engine::Ref<engine::GameObject>();
    CurrentFrame = 0;
}

void GhostVehicle::FixedUpdate() {
    if (record) Record();
    if (play) Play();
}

void GhostVehicle::Record() {
    Motorbike_Controller* bike = motorbikeController.get();
    if (!bike) return;
    vehicleState.push_back(VehiclePose::Capture<VehicleState>(*bike));
    if (engine::GameObject* chassis = motorbikeChassis.get())
        motorbikeChassisState.emplace_back(VehiclePose::ChassisRotation(*chassis));
}

void GhostVehicle::Play() {
    // Advances before reading, so from CurrentFrame 0 the first step applies vehicleState[1].
    CurrentFrame += 1;
    if (ReplayRules::GhostLapOver(CurrentFrame, static_cast<int>(vehicleState.size()))) {
        // The object lasts until the end of the frame, and another physics step may come before
        // that; with play off it does nothing.
        play = false;
        engine::Object::Destroy(gameObject());
        return;
    }
    Motorbike_Controller* bike = motorbikeController.get();
    if (!bike) return;
    const auto frame = static_cast<std::size_t>(CurrentFrame);
    VehiclePose::Apply(*bike, vehicleState[frame], true);
    bike->controllable = true;
    if (engine::GameObject* chassis = motorbikeChassis.get();
        chassis && frame < motorbikeChassisState.size())
        VehiclePose::SetChassisRotation(*chassis, motorbikeChassisState[frame].chassisRot);
}

void GhostVehicle::StartGhost() {
    record = false;
    play = true;
    engine::GameObject& root = *gameObject();
    for (Statistics* s : root.GetComponentsInChildren<Statistics>(true))
        Remove(*s);
    for (ProgressTracker* t : root.GetComponentsInChildren<ProgressTracker>(true))
        Remove(*t);
    for (engine::AudioSource* a : root.GetComponentsInChildren<engine::AudioSource>(true))
        a->mute = true;
    for (engine::ParticleSystem* p : root.GetComponentsInChildren<engine::ParticleSystem>(true))
        p->gameObject()->SetActive(false);
    for (Wheels* w : root.GetComponentsInChildren<Wheels>(true))
        w->SetEnabled(false);
    if (auto* bike = GetComponent<Motorbike_Controller>()) {
        if (engine::GameObject* lights = bike->brakelightGroup.get())
            engine::Object::Destroy(lights);
        // The group has just been destroyed, so the controller must not keep referring to it.
        bike->brakelightGroup = {};
    }
}

void GhostVehicle::CacheValues() {
    vehicleStateCache = vehicleState;
    motorbikeChassisStateCache = motorbikeChassisState;
}

void GhostVehicle::UseCachedValues() {
    // With no best lap kept yet, vehicleState is left alone and the ghost rides the lap just
    // recorded.
    if (vehicleStateCache.empty()) return;
    vehicleState = vehicleStateCache;
    motorbikeChassisState = motorbikeChassisStateCache;
}

void GhostVehicle::ClearValues() {
    vehicleState.clear();
    motorbikeChassisState.clear();
}

void GhostVehicle::GhostVehicleLogic(Statistics& racer, bool firstLap, bool beatLastLap) {
    RaceManager* race = RaceManager::instance.get();
    if (!race || !race->enableGhostVehicle) return;
    if (ReplayRules::ChooseGhostLap(firstLap, beatLastLap) == ReplayRules::GhostLap::LapJustRidden)
        CacheValues();
    else
        UseCachedValues();
    // Must come after the choice of lap and before ClearValues, because the ghost takes its frames
    // from vehicleState.
    race->CreateGhostVehicle(*racer.gameObject());
    ClearValues();
}

}
