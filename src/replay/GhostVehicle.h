#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "race/RacerGhostRecorderSeam.h"
#include "race/RacerGhostSeam.h"
#include "replay/MotorbikeChassisState.h"
#include "replay/VehicleState.h"
#include "vehicle/ChassisPlaybackSeam.h"

namespace leanline {

class Motorbike_Controller;

// The ghost of a time trial. On the player's bike it records the lap being
// ridden, one frame per physics step from the flying start on, and keeps the
// best lap's frames; at each lap completion the race manager copies the bike
// into a ghost that carries the lap to ride, plays it once and removes itself.
class GhostVehicle : public engine::Behaviour,
                     public RacerGhostSeam,
                     public RacerGhostRecorderSeam,
                     public ChassisPlaybackSeam {
public:
    static constexpr const char* kTypeName = "GhostVehicle";

    // The ghost's own records, laid out exactly as the replay's: position (m),
    // rotation, velocity (m/s), angular velocity (rad/s), throttle, brake,
    // handbrake (0 on a motorbike), steering; and the chassis's relative rotation.
    using VehicleState = BasicVehicleState<GhostVehicle>;
    using MotorbikeChassisState = BasicMotorbikeChassisState<GhostVehicle>;

    // The lap being recorded (on the player's bike) or the lap to ride (on a ghost).
    std::vector<VehicleState> vehicleState;
    // The best lap so far.
    std::vector<VehicleState> vehicleStateCache;
    // Chassis records, one per frame record of `vehicleState`.
    std::vector<MotorbikeChassisState> motorbikeChassisState;
    // The best lap's chassis records: kept, restored and cleared with the frame
    // records, so a ghost always leans with its own lap.
    std::vector<MotorbikeChassisState> motorbikeChassisStateCache;
    bool record = false;
    bool play = false;
    engine::Ref<Motorbike_Controller> motorbikeController;
    engine::Ref<engine::GameObject> motorbikeChassis;
    int CurrentFrame = 0;

    GhostVehicle() = default;
    GhostVehicle(const GhostVehicle&) = default;
    static void Reflect(engine::FieldList<GhostVehicle>& f);

    void Start() override;
    void FixedUpdate() override;

    // Turns a copied vehicle into a ghost: no racer record or tracker, silent,
    // no particles, wheel effects or brake lights; it plays its frames.
    void StartGhost() override;
    // Best lap := lap just ridden.
    void CacheValues();
    // Lap to ride := best lap (nothing changes while there is none).
    void UseCachedValues();
    // Empties the lap being recorded.
    void ClearValues();

    // RacerGhostSeam: a lap was completed.
    void GhostVehicleLogic(Statistics& racer, bool firstLap, bool beatLastLap) override;
    // RacerGhostRecorderSeam
    void SetRecord(bool value) override { record = value; }
    // ChassisPlaybackSeam
    bool PlaysChassis() const override { return play; }

private:
    void Record();
    void Play();
};

}
