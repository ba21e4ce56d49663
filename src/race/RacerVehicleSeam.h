#pragma once

namespace leanline {

// A racer's vehicle controller, as the race holds and reads it. Implemented by
// Motorbike_Controller and CarController (vehicle).
class RacerVehicleSeam {
public:
    virtual ~RacerVehicleSeam() = default;
    // Driving input is ignored while the vehicle is not controllable.
    virtual void SetControllable(bool value) = 0;
    // The speed the controller reports, in its own display unit.
    virtual float CurrentSpeed() const = 0;
    // Whether the drift scorer counts this vehicle's slides; motorbikes do not
    // drift-score, so a scorer on one switches itself off.
    virtual bool ScoresDrift() const { return true; }
    // Whether a wheel is on a surface the track marks as a penalty (slides
    // there score no drift points).
    virtual bool OnPenaltySurface() const { return false; }
};

}
