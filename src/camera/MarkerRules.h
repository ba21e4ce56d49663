#pragma once

#include <string>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace leanline {

// The geometry and display rules of the minimap markers, name tags, pointers
// and the waypoint arrow, apart from any scene so they are tested directly.
// Angles in degrees, distances in metres.
class MarkerRules {
public:
    // The minimap arrow of a racer with this yaw and roll (its lean): turned
    // by the roll about its own normal first, laid flat by 90° about x, then
    // turned to the heading. Upright, it points along the heading.
    static engine::Quaternion MinimapArrowRotation(float yaw, float roll);

    // Whether a name tag shows. `alwaysDisplay` false: only for the racer one
    // place ahead of the player (playerRank == opponentRank + 1).
    static bool NameTagEligible(bool alwaysDisplay, float distance, float visibleDistance,
                                bool inFront, int playerRank, int opponentRank);
    // The opponent is in front unless it lies behind the player's own axes
    // (a negative forward component); level with the player counts as in front.
    static bool InFront(const engine::Vector3& playerPosition,
                        const engine::Quaternion& playerRotation,
                        const engine::Vector3& opponentPosition);
    // "17M": the distance truncated towards zero, then "M".
    static std::string DistanceText(float distance);

    // The rotation with only its turn about the vertical axis kept (x and z
    // of the quaternion zeroed, renormalised).
    static engine::Quaternion YawOnly(const engine::Quaternion& q);
    // The waypoint arrow's next rotation: a normalised linear step from
    // `current` towards looking from `from` to `to`, by dt × rotateSpeed
    // (clamped to 0..1), keeping only the yaw of the result.
    static engine::Quaternion ArrowStep(const engine::Quaternion& current,
                                        const engine::Vector3& from, const engine::Vector3& to,
                                        float dt, float rotateSpeed);
};

}
