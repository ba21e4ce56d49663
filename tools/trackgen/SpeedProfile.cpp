#include "SpeedProfile.h"

#include <algorithm>
#include <cmath>

namespace leanline::trackgen {

namespace {
constexpr float kGravity = 9.81f;
}

float SpeedProfile::CorneringSpeed(float radius, float grip) {
    return std::sqrt(grip * kGravity * std::max(radius, 0.0f));
}

SpeedProfile SpeedProfile::Compute(const CentreLine& line, const TrackDescription& d) {
    SpeedProfile profile;
    const auto& samples = line.samples();
    const int n = static_cast<int>(samples.size());
    if (n == 0) return profile;
    const float ds = line.spacing();
    profile.spacing_ = ds;

    std::vector<float> limit(n);
    for (int i = 0; i < n; ++i) {
        float c = std::fabs(samples[i].curvature);
        float v = c > 1e-6f ? CorneringSpeed(1.0f / c, d.grip) : d.topSpeed;
        limit[i] = std::min(v, d.topSpeed);
    }
    // Two laps each way so the result no longer depends on where the passes start.
    std::vector<float> accel = limit;
    for (int k = 1; k < 2 * n; ++k) {
        int i = k % n, prev = (k - 1) % n;
        accel[i] =
            std::min(accel[i], std::sqrt(accel[prev] * accel[prev] + 2 * d.acceleration * ds));
    }
    std::vector<float> v = accel;
    for (int k = 2 * n - 2; k >= 0; --k) {
        int i = k % n, next = (k + 1) % n;
        v[i] = std::min(v[i], std::sqrt(v[next] * v[next] + 2 * d.braking * ds));
    }
    profile.speeds_ = v;

    double time = 0.0;
    for (int i = 0; i < n; ++i)
        time += ds / std::max(0.5f * (v[i] + v[(i + 1) % n]), 0.1f);
    profile.lapTime_ = static_cast<float>(time);

    // Braking: where the braking pass holds the speed below what acceleration
    // alone would reach. Regions are collected starting from a sample that is
    // not braking, so none is cut in two by the start of the arrays.
    auto braking = [&](int i) { return v[i] < accel[i] - 0.05f; };
    int origin = -1;
    for (int i = 0; i < n && origin < 0; ++i)
        if (!braking(i)) origin = i;
    if (origin < 0) return profile;
    for (int k = 0; k < n; ++k) {
        int i = (origin + k) % n;
        if (!braking(i)) continue;
        int startK = k;
        while (k + 1 < n && braking((origin + k + 1) % n))
            ++k;
        // Braking ends where the bend's limit takes over; the apex is where
        // that limit is lowest, a little further on.
        int apexK = k + 1;
        while (apexK + 1 < startK + n && v[(origin + apexK + 1) % n] <= v[(origin + apexK) % n])
            ++apexK;
        BrakingRegion region;
        int startIndex = (origin + startK - 1 + n) % n;
        int apexIndex = (origin + apexK) % n;
        region.start = samples[startIndex].distance;
        region.apex = samples[apexIndex].distance;
        if (region.apex < region.start) region.apex += line.length();
        region.entrySpeed = v[startIndex];
        region.apexSpeed = v[apexIndex];
        profile.braking_.push_back(region);
    }
    std::sort(profile.braking_.begin(), profile.braking_.end(),
              [](const BrakingRegion& a, const BrakingRegion& b) { return a.start < b.start; });
    return profile;
}

float SpeedProfile::TimeBetween(float from, float to) const {
    const int n = static_cast<int>(speeds_.size());
    if (n == 0 || spacing_ <= 0.0f) return 0.0f;
    float length = spacing_ * n;
    while (to < from)
        to += length;
    double time = 0.0;
    // Whole samples are enough: checkpoints are hundreds of metres apart.
    int first = static_cast<int>(std::floor(from / spacing_));
    int last = static_cast<int>(std::floor(to / spacing_));
    for (int k = first; k < last; ++k) {
        int i = ((k % n) + n) % n;
        time += spacing_ / std::max(0.5f * (speeds_[i] + speeds_[(i + 1) % n]), 0.1f);
    }
    return static_cast<float>(time);
}

}
