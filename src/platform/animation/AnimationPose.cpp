/*
 * Reads keyframe files into poses and samples them by time. Load passes through LoadAnimationFile,
 * which hands the parsed tree to FromData; that either builds the whole keyframe list or stops at
 * the first fault with a reason. Sample relies on the rising times FromData enforces to find the
 * two keyframes around a moment and blend them.
 */
#include "platform/animation/AnimationPose.h"

#include <cmath>

#include "platform/animation/AnimationFiles.h"
#include "platform/core/DataValue.h"

namespace engine {

SkeletonPose AnimationPose::Sample(float seconds) const {
    // Covers the cases without a span to play, and keeps a zero length out of the fmod below. An
    // empty list gives a default pose.
    if (keyframes.size() < 2 || length() <= 0.0f)
        return keyframes.empty() ? SkeletonPose() : keyframes.front().pose;
    // Negative times count as 0. With a length of 2 s, 5 s samples at 1 s, and exactly 2 s wraps
    // to 0, the start of the loop.
    const float t = std::fmod(std::fmax(seconds, 0.0f), length());
    // Starting at 1 and stopping at the last index keeps both `next - 1` and `next` valid. With
    // keyframes at 0, 1 and 2 s and t = 1.5, `next` ends at 2 and f is 0.5, an even mix of the
    // last two.
    size_t next = 1;
    while (next + 1 < keyframes.size() && keyframes[next].time < t)
        ++next;
    const Keyframe& a = keyframes[next - 1];
    const Keyframe& b = keyframes[next];
    const float span = b.time - a.time;
    const float f = span > 0.0f ? (t - a.time) / span : 1.0f;
    const SkeletonPose* poses[] = {&a.pose, &b.pose};
    const float weights[] = {1.0f - f, f};
    return SkeletonPose::Blend(poses, weights, 2);
}

std::shared_ptr<AnimationPose> AnimationPose::FromData(const DataValue& file, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AnimationPose> {
        if (error) *error = why;
        return nullptr;
    };
    if (!file.isObject()) return fail("not a JSON object");
    const DataValue* frames = file.Find("keyframes");
    if (!frames || !frames->isArray() || frames->AsArray().empty())
        return fail("\"keyframes\" is missing or empty");
    auto pose = std::make_shared<AnimationPose>();
    // Below zero, so that a first keyframe at time 0 passes the rising test.
    float last = -1.0f;
    for (size_t k = 0; k < frames->AsArray().size(); ++k) {
        const DataValue& frame = frames->AsArray()[k];
        const std::string where = "keyframe " + std::to_string(k);
        if (!frame.isObject()) return fail(where + " is not an object");
        Keyframe key;
        if (const DataValue* t = frame.Find("time")) {
            if (!t->isNumber() || !std::isfinite(t->AsNumber()))
                return fail(where + ": \"time\" is not a number");
            key.time = static_cast<float>(t->AsNumber());
        }
        // A missing time counts as 0, so a keyframe that omits it after one at 0 is refused. Equal
        // times are refused too, which keeps the spans in Sample above zero.
        if (key.time <= last) return fail(where + ": times must rise");
        last = key.time;
        const DataValue* bones = frame.Find("bones");
        if (!bones || !bones->isObject()) return fail(where + ": \"bones\" is not an object");
        for (const auto& [boneName, value] : bones->AsObject()) {
            auto bone = HumanBoneFromName(boneName);
            if (!bone) return fail(where + ": unknown bone \"" + boneName + "\"");
            if (!value.isObject()) return fail(where + ": \"" + boneName + "\" is not an object");
            const auto i = static_cast<size_t>(*bone);
            Vector3 v;
            std::string why;
            if (const DataValue* r = value.Find("rotation")) {
                if (!ReadVector3(*r, v, &why)) return fail(where + ": " + boneName + " " + why);
                key.pose.rotation[i] = Quaternion::Euler(v);
                // Set only for bones the file gives a rotation, which tells an absent bone from
                // one authored at zero degrees.
                key.pose.hasRotation.set(i);
            }
            if (const DataValue* p = value.Find("position")) {
                // The pose has a position slot for the hips alone, so a position on another bone
                // fails the file instead of being dropped.
                if (*bone != HumanBone::Hips)
                    return fail(where + ": only the hips carry a position");
                if (!ReadVector3(*p, v, &why)) return fail(where + ": " + boneName + " " + why);
                key.pose.hipsPosition = v;
                key.pose.hasHipsPosition = true;
            }
        }
        pose->keyframes.push_back(std::move(key));
    }
    return pose;
}

std::shared_ptr<AnimationPose> AnimationPose::Load(std::string_view name, std::string* error) {
    auto pose = LoadAnimationFile<AnimationPose>("animations", "pose", name, error,
                                                 &AnimationPose::FromData);
    // FromData sees only the tree, so the name is filled in here.
    if (pose) pose->name = std::string(name);
    return pose;
}

}
