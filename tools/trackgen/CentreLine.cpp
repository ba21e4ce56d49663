/*
 * Turns a loop of control points into evenly spaced cross-sections of road and answers questions
 * about any distance along them. The build first walks the spline in small steps to measure it,
 * then places samples by length, then takes directions from neighbouring positions, and last takes
 * curvature from those directions; each pass needs the one before it complete for the whole lap.
 * Lookups afterwards wrap the distance into the lap and blend two neighbouring samples. Indices
 * wrap everywhere, since the last sample is followed by the first.
 */
#include "CentreLine.h"

#include <algorithm>
#include <cmath>

namespace leanline::trackgen {

using engine::Vector3;

namespace {

// Position and width along the spline, kept in double so a lap of a few
// kilometres sums up without drift.
struct Point4 {
    double x = 0, y = 0, z = 0, w = 0;
    Point4 operator+(const Point4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    Point4 operator*(double s) const { return {x * s, y * s, z * s, w * s}; }
};

Point4 Lerp(const Point4& a, const Point4& b, double ta, double tb, double t) {
    double span = tb - ta;
    // Two control points at the same place on the map give equal knots; returning the first point
    // avoids a division by zero.
    if (span <= 0.0) return a;
    return a * ((tb - t) / span) + b * ((t - ta) / span);
}

// One span of a centripetal Catmull-Rom spline (Barry and Goldman's pyramid),
// u in [0, 1] running from p1 to p2.
Point4 Span(const Point4& p0, const Point4& p1, const Point4& p2, const Point4& p3, double u) {
    // Knots grow by the square root of the map distance, so points 16 m apart are 4 apart in t.
    // Height is left out of the knots but is still interpolated.
    auto knot = [](const Point4& a, const Point4& b) {
        return std::sqrt(std::hypot(b.x - a.x, b.z - a.z));
    };
    double t0 = 0.0;
    double t1 = t0 + knot(p0, p1);
    double t2 = t1 + knot(p1, p2);
    double t3 = t2 + knot(p2, p3);
    double t = t1 + (t2 - t1) * u;
    Point4 a1 = Lerp(p0, p1, t0, t1, t);
    Point4 a2 = Lerp(p1, p2, t1, t2, t);
    Point4 a3 = Lerp(p2, p3, t2, t3, t);
    Point4 b1 = Lerp(a1, a2, t0, t2, t);
    Point4 b2 = Lerp(a2, a3, t1, t3, t);
    return Lerp(b1, b2, t1, t2, t);
}

// Width is left out, so a road that only widens gets no longer.
double Distance3(const Point4& a, const Point4& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

// Heading on the map in radians: 0 along +z, growing as the road turns right (+x).
double Heading(const Vector3& v) {
    return std::atan2(v.x, v.z);
}

// Brings a difference of headings to the short way round: from 3.1 to -3.1 is -6.2, which becomes
// about 0.08, a slight right turn instead of nearly a full circle left.
double WrapAngle(double a) {
    while (a > M_PI)
        a -= 2.0 * M_PI;
    while (a < -M_PI)
        a += 2.0 * M_PI;
    return a;
}

}

CentreLine CentreLine::FromControlPoints(const std::vector<ControlPoint>& points,
                                         float wantedSpacing) {
    CentreLine line;
    const int n = static_cast<int>(points.size());
    // The empty line has length 0, for which Wrap gives 0 and At a default sample.
    if (n < 4 || wantedSpacing <= 0.0f) return line;
    std::vector<Point4> p;
    p.reserve(n);
    for (const auto& c : points)
        p.push_back({c.x, c.y, c.z, c.width});

    // Dense table of (cumulative length, span, u) to turn distance into a
    // spline parameter.
    constexpr int kSteps = 200;
    struct Entry {
        double length;
        int span;
        double u;
    };
    std::vector<Entry> table;
    table.reserve(static_cast<size_t>(n) * kSteps + 1);
    // Span i runs from point i to point i + 1, and the last one runs back to point 0, which closes
    // the lap.
    auto eval = [&](int span, double u) {
        return Span(p[(span - 1 + n) % n], p[span], p[(span + 1) % n], p[(span + 2) % n], u);
    };
    double total = 0.0;
    Point4 prev = eval(0, 0.0);
    table.push_back({0.0, 0, 0.0});
    for (int span = 0; span < n; ++span) {
        for (int k = 1; k <= kSteps; ++k) {
            double u = static_cast<double>(k) / kSteps;
            Point4 q = eval(span, u);
            total += Distance3(prev, q);
            table.push_back({total, span, u});
            prev = q;
        }
    }

    // A whole number of samples has to fill the lap, so the spacing gives way: 1000 m at a wanted
    // 3 m makes 333 samples 3.003 m apart.
    const int count = std::max(8, static_cast<int>(std::lround(total / wantedSpacing)));
    const double spacing = total / count;
    line.length_ = static_cast<float>(total);
    line.spacing_ = static_cast<float>(spacing);
    line.samples_.resize(count);
    size_t cursor = 0;
    for (int k = 0; k < count; ++k) {
        double s = spacing * k;
        // Distances only grow from sample to sample, so the cursor never goes back and one sweep
        // of the table serves the whole lap.
        while (cursor + 1 < table.size() && table[cursor + 1].length < s)
            ++cursor;
        const Entry& a = table[cursor];
        const Entry& b = table[std::min(cursor + 1, table.size() - 1)];
        double f = b.length > a.length ? (s - a.length) / (b.length - a.length) : 0.0;
        // Neighbouring entries are in the same span except across a span's end.
        int span = b.span;
        // When a closes the span before, its u of 1 is the same point as u = 0 in b's span.
        // Halfway to b at 0.005 then gives 0.0025, not a value near 0.5.
        double ua = (a.span == b.span) ? a.u : 0.0;
        double u = ua + (b.u - ua) * f;
        Point4 q = eval(span, u);
        CentreSample& out = line.samples_[k];
        out.position =
            Vector3(static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z));
        out.width = static_cast<float>(q.w);
        out.distance = static_cast<float>(s);
    }

    // The direction comes from the neighbours on both sides, so all positions must be filled in
    // first. The gradient is removed before the cross product, which keeps right level on a slope.
    for (int k = 0; k < count; ++k) {
        const Vector3& before = line.samples_[(k - 1 + count) % count].position;
        const Vector3& after = line.samples_[(k + 1) % count].position;
        Vector3 forward = Vector3::Normalize(after - before);
        Vector3 flat = Vector3::Normalize(Vector3(forward.x, 0.0f, forward.z));
        line.samples_[k].forward = forward;
        line.samples_[k].right = Vector3::Normalize(Vector3::Cross(Vector3::up, flat));
    }
    // Curvature from the change of heading over 8 m either side: what a rider
    // feels, without the small wobbles a spline has between its points.
    const int half = std::max(1, static_cast<int>(std::lround(8.0 / spacing)));
    for (int k = 0; k < count; ++k) {
        double h0 = Heading(line.samples_[(k - half + count) % count].forward);
        double h1 = Heading(line.samples_[(k + half) % count].forward);
        // Heading change over the length between the two samples: 0.16 rad in 16 m is 0.01, a
        // radius of 100 m.
        line.samples_[k].curvature =
            static_cast<float>(WrapAngle(h1 - h0) / (2.0 * half * spacing));
    }
    return line;
}

float CentreLine::Wrap(float distance) const {
    if (length_ <= 0.0f) return 0.0f;
    float d = std::fmod(distance, length_);
    // fmod keeps the sign, so -5 on a 1000 m lap becomes 995. A tiny negative value can round up
    // to the full length here, which the next line turns into 0.
    if (d < 0.0f) d += length_;
    if (d >= length_) d = 0.0f;
    return d;
}

CentreSample CentreLine::At(float distance) const {
    if (samples_.empty()) return {};
    float d = Wrap(distance);
    const int count = static_cast<int>(samples_.size());
    // Rounding in the division can reach count just before the line, hence the limit.
    int i = std::min(count - 1, static_cast<int>(d / spacing_));
    const CentreSample& a = samples_[i];
    const CentreSample& b = samples_[(i + 1) % count];
    float f = std::clamp((d - a.distance) / spacing_, 0.0f, 1.0f);
    CentreSample out;
    out.position = Vector3::Lerp(a.position, b.position, f);
    out.forward = Vector3::Normalize(Vector3::Lerp(a.forward, b.forward, f));
    out.right = Vector3::Normalize(Vector3::Lerp(a.right, b.right, f));
    out.width = a.width + (b.width - a.width) * f;
    out.curvature = a.curvature + (b.curvature - a.curvature) * f;
    // Taken from d, not blended: between the last sample and sample 0 a blend would run backwards
    // to 0.
    out.distance = d;
    return out;
}

float CentreLine::RadiusAt(float distance) const {
    float c = std::fabs(At(distance).curvature);
    // The limit of 1e5 m meets 1 / c at the threshold, so the radius does not jump there, and a
    // straight never divides by zero.
    return c > 1e-5f ? 1.0f / c : 1e5f;
}

}
