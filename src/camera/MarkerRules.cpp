/*
 * Pure functions that turn poses and race ranks into marker rotations, name tag decisions and
 * label text. They keep no state, so the caller passes the current arrow rotation in and stores
 * the result.
 */
#include "camera/MarkerRules.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace leanline {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

Quaternion MarkerRules::MinimapArrowRotation(float yaw, float roll) {
    return Quaternion::Euler(0, yaw, 0) * Quaternion::Euler(90, 0, 0) *
           Quaternion::Euler(0, 0, roll);
}

bool MarkerRules::NameTagEligible(bool alwaysDisplay, float distance, float visibleDistance,
                                  bool inFront, int playerRank, int opponentRank) {
    // Distance and facing rule out a tag even with alwaysDisplay set; a racer exactly at
    // visibleDistance still passes.
    if (distance > visibleDistance || !inFront) return false;
    return alwaysDisplay || playerRank == opponentRank + 1;
}

bool MarkerRules::InFront(const Vector3& playerPosition, const Quaternion& playerRotation,
                          const Vector3& opponentPosition) {
    const Vector3 local = Quaternion::Inverse(playerRotation) * (opponentPosition - playerPosition);
    return local.z >= 0.0f;
}

std::string MarkerRules::DistanceText(float distance) {
    // 17.9 gives "17M", with no rounding up.
    return std::to_string(static_cast<long long>(std::trunc(distance))) + "M";
}

Quaternion MarkerRules::YawOnly(const Quaternion& q) {
    const float len = std::sqrt(q.y * q.y + q.w * q.w);
    // With y and w both near zero there is no yaw to keep, and dividing would blow up.
    if (len < 1e-6f) return Quaternion::identity;
    return {0.0f, q.y / len, 0.0f, q.w / len};
}

Quaternion MarkerRules::ArrowStep(const Quaternion& current, const Vector3& from, const Vector3& to,
                                  float dt, float rotateSpeed) {
    const Vector3 towards = to - from;
    // Coinciding points give no direction, so the arrow holds its present heading.
    const Quaternion wanted =
        towards.sqrMagnitude() > 1e-8f ? Quaternion::LookRotation(towards) : current;
    const Quaternion step = Quaternion::Lerp(current, wanted, Mathf::Clamp01(dt * rotateSpeed));
    return Quaternion::Euler(0, step.eulerAngles().y, 0);
}

}
