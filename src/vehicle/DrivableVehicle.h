#pragma once

#include "vehicle/SpeedUnit.h"

namespace leanline {

// What a driver, the heads-up display, a replay and the brake lamps see of a
// racer's vehicle, whatever rides on it: the motorbike and the car both are
// one. Drivers write the four inputs and the nitro switch; the controller
// turns them into forces in its physics step. Inputs: motor, brake and
// handbrake 0..1, steer -1 (left) .. 1 (right).
class DrivableVehicle {
public:
    virtual ~DrivableVehicle() = default;

    // The driver's inputs for the next physics steps. A motorbike has no
    // handbrake and ignores it.
    virtual void SetDriveInputs(float motor, float brake, float steer, float handbrake) = 0;
    virtual float MotorInput() const = 0;
    virtual float BrakeInput() const = 0;
    virtual float SteerInput() const = 0;
    virtual float HandbrakeInput() const = 0;

    virtual void SetNitro(bool on) = 0;
    virtual bool NitroOn() const = 0;
    // What is left in the vehicle's own nitro tank, 0..1.
    virtual float NitroLeft() const = 0;

    // The shown speed and the top speed, in ShownUnit(); the gear on the dial.
    virtual float ShownSpeed() const = 0;
    virtual float ShownTopSpeed() const = 0;
    virtual SpeedUnit ShownUnit() const = 0;
    virtual int ShownGear() const = 0;
};

}
