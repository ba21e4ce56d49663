/*
 * Exposes a track's driver settings to scene files and copies them onto a computer driver and its
 * progress tracker. Each field borrows its range and unit from the component that will receive it,
 * so the limits are written down once, in the receiver's own field list.
 */
#include "control/DriverTuning.h"

#include <cassert>

#include "control/OpponentControl.h"
#include "race/ProgressTracker.h"

namespace leanline {

namespace {

// A tuning field with the range and unit of the field of the same name in
// `owner`'s list, so a track can set nothing its driver would refuse.
template <class Owner>
void Mirrored(engine::FieldList<DriverTuning>& f, const char* name, float DriverTuning::*member) {
    // The reference points at the new entry in the list, so the metadata assigned below lands
    // there.
    engine::FieldInfo& info = f.Field(name, member);
    for (const engine::FieldInfo& theirs : engine::FieldsOf<Owner>())
        if (theirs.name == name) {
            info.meta = theirs.meta;
            return;
        }
    // The negated string is always false, so an assert-enabled build stops here when a name has no
    // match in the owner's list.
    assert(!"a driver tuning field the driver does not have");
}

}

void DriverTuning::Reflect(engine::FieldList<DriverTuning>& f) {
    using T = DriverTuning;
    // The name must match the receiver's field exactly. A new tuning value needs a member, a line
    // here and a copy in ApplyTo.
    Mirrored<OpponentControl>(f, "steerSensitivity", &T::steerSensitivity);
    Mirrored<OpponentControl>(f, "cautionSpeed", &T::cautionSpeed);
    Mirrored<OpponentControl>(f, "cautionAngle", &T::cautionAngle);
    Mirrored<OpponentControl>(f, "cautionAmount", &T::cautionAmount);
    Mirrored<OpponentControl>(f, "maxWanderDistance", &T::maxWanderDistance);
    Mirrored<ProgressTracker>(f, "lookAheadForTargetOffset", &T::lookAheadForTargetOffset);
    Mirrored<ProgressTracker>(f, "lookAheadForTargetFactor", &T::lookAheadForTargetFactor);
    Mirrored<ProgressTracker>(f, "lookAheadForSpeedOffset", &T::lookAheadForSpeedOffset);
    Mirrored<ProgressTracker>(f, "lookAheadForSpeedFactor", &T::lookAheadForSpeedFactor);
}

void DriverTuning::ApplyTo(OpponentControl& driver, ProgressTracker* tracker) const {
    driver.steerSensitivity = steerSensitivity;
    driver.cautionSpeed = cautionSpeed;
    driver.cautionAngle = cautionAngle;
    driver.cautionAmount = cautionAmount;
    driver.maxWanderDistance = maxWanderDistance;
    // The driver's own values are already set by now; the rest belong to the tracker.
    if (!tracker) return;
    tracker->lookAheadForTargetOffset = lookAheadForTargetOffset;
    tracker->lookAheadForTargetFactor = lookAheadForTargetFactor;
    tracker->lookAheadForSpeedOffset = lookAheadForSpeedOffset;
    tracker->lookAheadForSpeedFactor = lookAheadForSpeedFactor;
}

}
