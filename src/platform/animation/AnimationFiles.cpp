/*
 * Turns a JSON list into a vector, accepting exactly three finite numbers.
 */
#include "platform/animation/AnimationFiles.h"

#include <cmath>

namespace engine {

bool ReadVector3(const DataValue& value, Vector3& out, std::string* why) {
    if (!value.isArray() || value.AsArray().size() != 3) {
        if (why) *why = "is not a list of three numbers";
        return false;
    }
    // The numbers are collected here first, so a bad third entry leaves `out` as it was.
    float v[3];
    for (size_t i = 0; i < 3; ++i) {
        const DataValue& n = value.AsArray()[i];
        if (!n.isNumber() || !std::isfinite(n.AsNumber())) {
            if (why) *why = "is not a list of three numbers";
            return false;
        }
        v[i] = static_cast<float>(n.AsNumber());
    }
    out = Vector3(v[0], v[1], v[2]);
    return true;
}

}
