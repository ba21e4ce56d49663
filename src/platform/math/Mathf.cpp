/*
 * Implements the scalar helpers that are too long for the header: rounding, angle arithmetic,
 * easing, damped motion, noise and powers of two. Repeat is the base of the angle functions, which
 * first reduce a difference to the short way round and then work on plain numbers. The functions
 * keep no state of their own; SmoothDamp carries its velocity in a variable that the caller must
 * preserve between steps. Noise is computed from a constant table, so equal inputs give equal
 * results.
 */
#include "platform/math/Mathf.h"

#include <algorithm>
#include <cfenv>
#include <cstdint>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace engine {

namespace {

template <typename T>
T MinOf(std::initializer_list<T> values) {
    // For an empty list min_element returns the end iterator, which must not be dereferenced.
    return values.size() == 0 ? T{} : *std::min_element(values.begin(), values.end());
}

template <typename T>
T MaxOf(std::initializer_list<T> values) {
    return values.size() == 0 ? T{} : *std::max_element(values.begin(), values.end());
}

// Fixed permutation of 0..255 for the noise lattice, repeated once so lookups need no wrap.
constexpr uint8_t kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103,
    30,  69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,
    197, 62,  94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174,
    20,  125, 136, 171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231,
    83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143,
    54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196,
    135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124,
    123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,
    182, 189, 28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101,
    155, 167, 43,  172, 9,   129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185,
    112, 104, 218, 246, 97,  228, 251, 34,  242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,
    51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176,
    115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114, 67,  29,  24,  72,  243,
    141, 128, 195, 78,  66,  215, 61,  156, 180};

int Perm(int i) {
    // The mask wraps any index into the table, including sums such as Perm(xi) + yi + 1, which can
    // reach 511.
    return kPermutation[i & 255];
}

float Fade(float t) {
    // Maps 0 to 0, 0.5 to 0.5 and 1 to 1, with zero first and second derivatives at both ends, so
    // neighbouring noise cells join without visible creases.
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// Dot product of the offset (x, y) with one of eight lattice gradients picked by the hash.
float Grad(int hash, float x, float y) {
    // The low three bits choose among four diagonal and four axis directions.
    switch (hash & 7) {
        case 0:
            return x + y;
        case 1:
            return -x + y;
        case 2:
            return x - y;
        case 3:
            return -x - y;
        case 4:
            return x;
        case 5:
            return -x;
        case 6:
            return y;
        default:
            return -y;
    }
}

}

float Mathf::Min(std::initializer_list<float> values) {
    return MinOf(values);
}
float Mathf::Max(std::initializer_list<float> values) {
    return MaxOf(values);
}
int Mathf::Min(std::initializer_list<int> values) {
    return MinOf(values);
}
int Mathf::Max(std::initializer_list<int> values) {
    return MaxOf(values);
}

float Mathf::Round(float f) {
    // Done by hand rather than trusting the current floating-point rounding mode.
    float lower = std::floor(f);
    float diff = f - lower;
    if (diff < 0.5f) return lower;
    if (diff > 0.5f) return lower + 1.0f;
    // An exact tie goes to the even neighbour. For -2.5, lower is -3 and fmod gives -1, so the
    // result is -3 + 1 = -2.
    return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

int Mathf::ToInt(float whole) {
    if (std::isnan(whole)) return std::numeric_limits<int>::min();
    // INT_MAX has no exact float, so the test uses 2^31, the next float up; any float below it
    // fits the cast.
    if (whole >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (whole <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(whole);
}

bool Mathf::Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude: near 1000 it is about 0.001. The tiny fixed
    // minimum lets two zeros pass the strict comparison.
    return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

float Mathf::LerpAngle(float a, float b, float t) {
    // From 350 to 10 the wrapped difference is 20, so t = 0.5 gives 360; the result is not wrapped
    // back.
    float delta = Repeat(b - a, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return a + delta * Clamp01(t);
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    // Landing on the target once it is within reach prevents stepping past it. A negative maxDelta
    // fails this test and moves away from the target.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    // Aims at the equivalent angle nearest to current: 350 towards 10 with a step of 5 heads for
    // 370 and returns 355.
    return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // From 10 to 350 the wrapped value 340 becomes -20. Exactly half a turn stays at +180.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float Mathf::Repeat(float t, float length) {
    // floor rounds downwards, so negatives wrap too: -30 with length 360 gives 330. The clamp
    // absorbs rounding error, and the upper end itself can be returned. length must be positive;
    // zero gives NaN.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // With length 3, t = 4 gives 3 - |4 - 3| = 2, on the way back down.
    return length - std::fabs(t - length);
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                        float maxSpeed, float deltaTime) {
    // Keeps omega finite when smoothTime is zero or negative.
    smoothTime = Max(0.0001f, smoothTime);
    // Without elapsed time the velocity is left as it was, and the division by deltaTime below is
    // avoided.
    if (deltaTime <= 0.0f) return current;
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Pade-style approximation of exp(-x), good for the small x seen per frame.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the gap limits the speed: with maxSpeed 10 and smoothTime 0.3, a gap of 20 is
    // treated as 3. The working target moves to match, so the real one is saved first.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        // output now equals originalTarget, so this sets the velocity to 0.
        currentVelocity = (output - originalTarget) / deltaTime;
    }
    return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                             float maxSpeed, float deltaTime) {
    // Rebases the target to the nearest equivalent angle, 370 for 350 towards 10, so the spring
    // takes the short way; results can pass 360.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

float Mathf::PerlinNoise(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    float fx = std::floor(x);
    float fy = std::floor(y);
    // Wrap the lattice cell into the 256-periodic table; the int64 path keeps huge inputs sane.
    int xi = static_cast<int>(static_cast<int64_t>(fx) & 255);
    int yi = static_cast<int>(static_cast<int64_t>(fy) & 255);
    float xf = x - fx;
    float yf = y - fy;
    float u = Fade(xf);
    float v = Fade(yf);
    // Hashes the four cell corners; the first letter is the x side and the second the y side.
    // Neighbouring cells hash their shared corners alike, which keeps the noise continuous.
    int aa = Perm(Perm(xi) + yi);
    int ab = Perm(Perm(xi) + yi + 1);
    int ba = Perm(Perm(xi + 1) + yi);
    int bb = Perm(Perm(xi + 1) + yi + 1);
    // Each gradient takes the offset from its own corner, hence the -1 for the far side. At whole
    // coordinates the offset and both weights are 0, so the function returns 0.5.
    float x1 = LerpUnclamped(Grad(aa, xf, yf), Grad(ba, xf - 1.0f, yf), u);
    float x2 = LerpUnclamped(Grad(ab, xf, yf - 1.0f), Grad(bb, xf - 1.0f, yf - 1.0f), u);
    float n = LerpUnclamped(x1, x2, v);
    // The raw noise lies within about -1..1.
    return Clamp01(n * 0.5f + 0.5f);
}

bool Mathf::IsFinite(const Vector2& v) {
    return IsFinite(v.x) && IsFinite(v.y);
}
bool Mathf::IsFinite(const Vector3& v) {
    return IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z);
}
bool Mathf::IsFinite(const Vector4& v) {
    return IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z) && IsFinite(v.w);
}
bool Mathf::IsFinite(const Quaternion& q) {
    return IsFinite(q.x) && IsFinite(q.y) && IsFinite(q.z) && IsFinite(q.w);
}

int Mathf::NextPowerOfTwo(int value) {
    if (value <= 1) return 1;
    // Subtracting 1 first leaves exact powers unchanged. The shifts fill every bit below the
    // highest one: 100 becomes 99, then 127, then 128. value must not exceed 2^30, the largest
    // power an int can hold.
    unsigned v = static_cast<unsigned>(value - 1);
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int>(v + 1);
}

int Mathf::ClosestPowerOfTwo(int value) {
    if (value <= 1) return 1;
    int next = NextPowerOfTwo(value);
    int prev = next >> 1;
    // A tie goes up: 6 lies 2 from both 4 and 8 and gives 8, while 5 gives 4.
    return (value - prev) < (next - value) ? prev : next;
}

}
