#include "TrackLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <fmt/format.h>

namespace leanline::trackgen {

using engine::Quaternion;
using engine::Vector3;

namespace {

// Trigger boxes reach from just under the road to well above a rider.
constexpr float kTriggerHeight = 6.0f;
// Height between two roads where one crosses over the other, m: a rider on
// the lower one passes under the upper one's triggers and a rider above
// stays clear of the lower one's.
constexpr float kBridgeClearance = 8.0f;
constexpr float kTriggerBelowRoad = 0.5f;
// Racers and the time-trial start are placed this far above the road and
// settle onto their suspension before the start.
constexpr float kSpawnHeight = 0.5f;
// Checkpoints lock for half a second after one is touched, whichever it is,
// so two checkpoints must be more than half a second apart at top speed.
constexpr float kCheckpointSeparation = 60.0f;
constexpr float kCheckpointClearOfLine = 40.0f;
constexpr float kMaxGradient = 0.12f;
// Braking stretches closer than this become one brake zone.
constexpr float kMergeBrakingGap = 60.0f;
// Bends that take off less than this (m/s) get no brake zone.
constexpr float kMinSpeedDrop = 4.0f;

Vector3 Flat(const Vector3& v) {
    return Vector3::Normalize(Vector3(v.x, 0.0f, v.z));
}

Quaternion Facing(const Vector3& forward) {
    return Quaternion::LookRotation(forward, Vector3::up);
}

float RoundUpTo(float value, float step) {
    return std::ceil(value / step - 1e-4f) * step;
}

// Smallest bend radius within `reach` metres either side of a distance.
float MinRadiusNear(const CentreLine& line, float distance, float reach) {
    float r = 1e5f;
    for (float off = -reach; off <= reach + 1e-3f; off += line.spacing())
        r = std::min(r, line.RadiusAt(distance + off));
    return r;
}

float AverageCurvature(const CentreLine& line, float distance, float reach) {
    float sum = 0.0f;
    int count = 0;
    for (float off = -reach; off <= reach + 1e-3f; off += line.spacing(), ++count)
        sum += line.At(distance + off).curvature;
    return count ? sum / count : 0.0f;
}

float LapDistance(float a, float b, float length) {
    float d = std::fabs(a - b);
    d = std::fmod(d, length);
    return std::min(d, length - d);
}

Marker TriggerBox(const CentreLine& line, const TrackDescription& d, float from, float to,
                  std::string name) {
    CentreSample mid = line.At(0.5f * (from + to));
    Vector3 along = Flat(line.At(to).position - line.At(from).position);
    if (to - from < 0.5f * line.spacing()) along = Flat(mid.forward);
    Marker m;
    m.name = std::move(name);
    m.position = mid.position + Vector3::up * (0.5f * kTriggerHeight - kTriggerBelowRoad);
    m.rotation = Facing(along);
    m.size = Vector3(mid.width + 2.0f * d.vergeWidth, kTriggerHeight, to - from);
    m.distance = line.Wrap(0.5f * (from + to));
    return m;
}

void PlaceWaypoints(const CentreLine& line, const TrackDescription& d, TrackLayout& out) {
    const auto& samples = line.samples();
    const int n = static_cast<int>(samples.size());
    const float ds = line.spacing();
    // Waypoints every 25 m on straights, closer in bends (down to 8 m in a
    // hairpin), so that the circuit's curve through them stays on the road.
    auto spacingAt = [&](float s) {
        return std::clamp(0.3f * MinRadiusNear(line, s, 12.0f), 8.0f, 25.0f);
    };
    std::vector<double> density(n);
    double total = 0.0;
    const float first = d.firstWaypointAfterLine;
    for (int k = 0; k < n; ++k) {
        density[k] = ds / spacingAt(first + k * ds);
        total += density[k];
    }
    int count = std::max(4, static_cast<int>(std::lround(total)));
    double step = total / count;
    std::vector<float> distances;
    double acc = 0.0;
    int k = 0;
    for (int w = 0; w < count; ++w) {
        double wanted = w * step;
        while (k < n && acc + density[k] <= wanted)
            acc += density[k++];
        double f =
            density[std::min(k, n - 1)] > 0 ? (wanted - acc) / density[std::min(k, n - 1)] : 0;
        distances.push_back(first + static_cast<float>((k + f) * ds));
    }
    // The last waypoint has to lie before the line, or a lap could be counted
    // before the rider has ridden all of it.
    while (distances.size() > 4 && distances.back() > line.length() - 3.0f)
        distances.pop_back();
    for (size_t i = 0; i < distances.size(); ++i) {
        CentreSample c = line.At(distances[i]);
        CentreSample next = line.At(distances[(i + 1) % distances.size()]);
        Marker m;
        m.name = fmt::format("Waypoint {:03}", i);
        m.position = c.position;
        m.rotation = Facing(Vector3::Normalize(next.position - c.position));
        m.distance = line.Wrap(distances[i]);
        out.waypoints.push_back(m);
    }
}

void PlaceGrid(const CentreLine& line, const TrackDescription& d, TrackLayout& out) {
    // Pole position on the inside of the first bend after the line.
    float pole = 1.0f;
    for (float s = 0.0f; s < line.length(); s += line.spacing()) {
        float c = line.At(s).curvature;
        if (std::fabs(c) > 1.0f / 300.0f) {
            pole = c > 0.0f ? 1.0f : -1.0f;
            break;
        }
    }
    for (int k = 0; k < d.gridSlots; ++k) {
        float s = -(d.gridFrontGap + k * 0.5f * d.gridRowSpacing);
        CentreSample c = line.At(s);
        float side = (k % 2 == 0) ? pole : -pole;
        Marker m;
        m.name = fmt::format("Spawnpoint {}", k + 1);
        m.position =
            c.position + c.right * (side * d.gridColumnOffset) + Vector3::up * kSpawnHeight;
        m.rotation = Facing(c.forward);
        m.distance = line.Wrap(s);
        out.grid.push_back(m);
        if (line.RadiusAt(s) < 60.0f)
            out.problems.push_back(
                fmt::format("grid slot {} lies in a bend of radius {:.0f} m; start on a straight",
                            k + 1, line.RadiusAt(s)));
    }
    CentreSample t = line.At(-d.timeTrialRunUp);
    out.timeTrialStart.name = "Time Trial Start";
    out.timeTrialStart.position = t.position + Vector3::up * kSpawnHeight;
    out.timeTrialStart.rotation = Facing(t.forward);
    out.timeTrialStart.distance = line.Wrap(-d.timeTrialRunUp);
}

// Seconds from a standing start at `from` (behind the line) to `to`.
float StandingStartTime(const CentreLine& line, const SpeedProfile& profile,
                        const TrackDescription& d, float from, float to) {
    const auto& v = profile.speeds();
    const int n = static_cast<int>(v.size());
    double time = 0.0;
    for (float s = from; s < to; s += line.spacing()) {
        int i = static_cast<int>(std::lround(line.Wrap(s) / line.spacing())) % n;
        float launched = std::sqrt(2.0f * d.acceleration * (s - from) + 1.0f);
        time += line.spacing() / std::max(std::min(v[i], launched), 0.5f);
    }
    return static_cast<float>(time);
}

void PlaceCheckpoints(const CentreLine& line, const SpeedProfile& profile,
                      const TrackDescription& d, TrackLayout& out) {
    const float length = line.length();
    std::vector<CheckpointMarker> placed;
    auto clearOf = [&](float s, float separation) {
        if (LapDistance(s, 0.0f, length) < kCheckpointClearOfLine) return false;
        for (const auto& c : placed)
            if (LapDistance(s, c.distance, length) < separation) return false;
        return true;
    };
    for (int k = 1; k <= d.timeCheckpoints; ++k) {
        float s = length * k / (d.timeCheckpoints + 1);
        CheckpointMarker c;
        c.distance = s;
        c.speedTrap = false;
        if (clearOf(s, kCheckpointSeparation)) placed.push_back(c);
    }
    // Speed traps where riders are fastest, spread over the lap.
    const auto& v = profile.speeds();
    std::vector<int> order(v.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return v[a] > v[b]; });
    float trapSpacing =
        std::max(kCheckpointSeparation, length / (2.0f * std::max(1, d.speedTraps)));
    int traps = 0;
    for (int i : order) {
        if (traps >= d.speedTraps) break;
        float s = line.samples()[i].distance;
        bool farFromTraps = true;
        for (const auto& c : placed)
            if (c.speedTrap && LapDistance(s, c.distance, length) < trapSpacing)
                farFromTraps = false;
        if (!farFromTraps || !clearOf(s, kCheckpointSeparation)) continue;
        CheckpointMarker c;
        c.distance = s;
        c.speedTrap = true;
        placed.push_back(c);
        ++traps;
    }
    if (traps < d.speedTraps)
        out.problems.push_back(
            fmt::format("only {} of {} speed traps fit on the lap", traps, d.speedTraps));
    std::sort(placed.begin(), placed.end(),
              [](const auto& a, const auto& b) { return a.distance < b.distance; });

    // A time checkpoint gives the time to the next one (the last one: through
    // the line to the first one), so a count-down clock carries over laps.
    std::vector<size_t> timed;
    for (size_t i = 0; i < placed.size(); ++i)
        if (!placed[i].speedTrap) timed.push_back(i);
    for (size_t t = 0; t < timed.size(); ++t) {
        CheckpointMarker& c = placed[timed[t]];
        float next = placed[timed[(t + 1) % timed.size()]].distance;
        if (next <= c.distance) next += length;
        c.timeToAdd =
            RoundUpTo(d.checkpointTimeSlack * profile.TimeBetween(c.distance, next), 0.5f);
    }
    float gridBack = -(d.gridFrontGap + (d.gridSlots - 1) * 0.5f * d.gridRowSpacing);
    float firstTimed = timed.empty() ? length : placed[timed.front()].distance;
    out.initialCheckpointTime = RoundUpTo(
        d.checkpointTimeSlack * StandingStartTime(line, profile, d, gridBack, firstTimed), 1.0f);

    int timeNumber = 0, trapNumber = 0;
    for (auto& c : placed) {
        std::string name = c.speedTrap ? fmt::format("Speed Trap {}", ++trapNumber)
                                       : fmt::format("Time Checkpoint {}", ++timeNumber);
        Marker box = TriggerBox(line, d, c.distance - 1.5f, c.distance + 1.5f, name);
        static_cast<Marker&>(c) = box;
        out.checkpoints.push_back(c);
    }
}

// Boards 150, 100 and 50 m before the braking starts, on the outside of the
// bend ahead, just beyond the barrier so that nobody rides into them. A board
// that would stand in the bend before is left out.
void PlaceDistanceBoards(const CentreLine& line, const TrackDescription& d, const BrakingRegion& r,
                         float previousApex, int bend, TrackLayout& out) {
    constexpr float kClearOfBend = 30.0f;   // m after the previous apex
    constexpr float kBeyondBarrier = 0.8f;  // m from the barrier's outer face to the board's centre
    constexpr float kBoardCentre = 1.9f;    // m above the road, clear over the barrier
    constexpr float kTurnToRoad = 20.0f;    // degrees the face turns towards the riders' line
    float side = line.At(r.apex).curvature > 0.0f ? -1.0f : 1.0f;
    for (int metres : {150, 100, 50}) {
        float s = r.start - static_cast<float>(metres);
        if (s < previousApex + kClearOfBend) continue;
        CentreSample c = line.At(s);
        float offset = 0.5f * c.width + d.vergeWidth + d.barrierThickness + kBeyondBarrier;
        DistanceBoardMarker m;
        m.label = std::to_string(metres);
        m.name = fmt::format("Distance Board {}-{}", bend, metres);
        m.position = c.position + c.right * (side * offset) + Vector3::up * kBoardCentre;
        m.rotation = Facing(Flat(c.forward)) * Quaternion::Euler(0.0f, side * kTurnToRoad, 0.0f);
        m.distance = line.Wrap(s);
        out.distanceBoards.push_back(m);
    }
}

void PlaceBrakeZones(const CentreLine& line, const SpeedProfile& profile, const TrackDescription& d,
                     TrackLayout& out) {
    // Bends in quick succession share one zone, slow enough for the slower of them.
    std::vector<BrakingRegion> regions;
    for (const BrakingRegion& r : profile.brakingRegions()) {
        if (!regions.empty() && r.start - regions.back().apex < kMergeBrakingGap) {
            BrakingRegion& last = regions.back();
            last.apex = r.apex;
            last.apexSpeed = std::min(last.apexSpeed, r.apexSpeed);
            last.entrySpeed = std::max(last.entrySpeed, r.entrySpeed);
        } else {
            regions.push_back(r);
        }
    }
    int bend = 0;
    for (size_t i = 0; i < regions.size(); ++i) {
        const BrakingRegion& r = regions[i];
        // Bends that hardly need braking are left to the driver's own caution.
        if (r.apexSpeed >= 0.9f * d.topSpeed || r.entrySpeed - r.apexSpeed < kMinSpeedDrop)
            continue;
        ++bend;
        const BrakingRegion& previous = regions[(i + regions.size() - 1) % regions.size()];
        float previousApex =
            previous.apex > r.start ? previous.apex - line.length() : previous.apex;
        if (regions.size() == 1) previousApex = r.start - line.length();
        PlaceDistanceBoards(line, d, r, previousApex, bend, out);
        float target = std::round(d.DisplaySpeed(r.apexSpeed));
        // Boxes short enough to follow the road where it bends: up to 30 m
        // on the straight before the bend, down to 8 m in a hairpin.
        std::vector<std::pair<float, float>> pieces;
        for (float s = r.start; s < r.apex - 0.01f;) {
            float radius = 1e5f;
            for (float t = s; t <= s + 30.0f; t += line.spacing())
                radius = std::min(radius, line.RadiusAt(t));
            float end = std::min(s + std::clamp(0.5f * radius, 8.0f, 30.0f), r.apex);
            if (r.apex - end < 4.0f) end = r.apex;
            pieces.emplace_back(s, end);
            s = end;
        }
        for (size_t c = 0; c < pieces.size(); ++c) {
            std::string name = pieces.size() == 1 ? fmt::format("Brake Zone {}", bend)
                                                  : fmt::format("Brake Zone {}-{}", bend, c + 1);
            // Neighbouring boxes overlap by a metre so the rider never drops out between them.
            BrakeZoneMarker z;
            static_cast<Marker&>(z) =
                TriggerBox(line, d, pieces[c].first - 0.5f, pieces[c].second + 0.5f, name);
            z.targetSpeed = target;
            out.brakeZones.push_back(z);
        }
    }
}

// Metres between a point and the nearest barrier's outer face, negative when inside the track.
float ClearanceFromTrack(const CentreLine& line, const TrackDescription& d, const Vector3& p) {
    float clearance = 1e9f;
    for (const auto& s : line.samples()) {
        float dist = std::hypot(p.x - s.position.x, p.z - s.position.z);
        clearance =
            std::min(clearance, dist - (0.5f * s.width + d.vergeWidth + d.barrierThickness));
    }
    return clearance;
}

// A trigger on the exit of every bend that opens onto a long straight, where the
// computer riders may fire their nitro (harder riders more often).
void PlaceNitroTriggers(const CentreLine& line, const SpeedProfile& profile,
                        const TrackDescription& d, TrackLayout& out) {
    constexpr float kMinStraight = 250.0f;  // m from the bend's apex to the next braking
    constexpr float kAfterApex = 20.0f;     // m, where the rider is upright again
    constexpr float kLength = 10.0f;        // m along the road
    const auto& regions = profile.brakingRegions();
    const float lap = line.length();
    for (size_t i = 0; i < regions.size(); ++i) {
        float apex = regions[i].apex;
        float nextStart =
            i + 1 < regions.size() ? regions[i + 1].start : regions.front().start + lap;
        if (nextStart - apex < kMinStraight) continue;
        float from = std::fmod(apex + kAfterApex, lap);
        Marker m = TriggerBox(line, d, from, from + kLength,
                              fmt::format("Nitro Trigger {}", out.nitroTriggers.size() + 1));
        out.nitroTriggers.push_back(m);
    }
}

void PlaceFilmingPoints(const CentreLine& line, const TrackDescription& d, TrackLayout& out) {
    int count = std::max(4, static_cast<int>(std::lround(line.length() / d.filmingPointSpacing)));
    int number = 0;
    for (int k = 0; k < count; ++k) {
        float s = (k + 0.5f) * line.length() / count;
        CentreSample c = line.At(s);
        // Outside of the bend, where the camera sees the riders come and go.
        float curvature = AverageCurvature(line, s, 30.0f);
        float side = std::fabs(curvature) > 1.0f / 400.0f ? (curvature > 0 ? -1.0f : 1.0f)
                                                          : (k % 2 == 0 ? 1.0f : -1.0f);
        float offset = 0.5f * c.width + d.vergeWidth + d.barrierThickness + 6.0f;
        for (int attempt = 0; attempt < 2; ++attempt, side = -side) {
            Vector3 p = c.position + c.right * (side * offset) + Vector3::up * d.filmingPointHeight;
            if (ClearanceFromTrack(line, d, p) < 3.0f) continue;
            Marker m;
            m.name = fmt::format("Camera Point {:02}", ++number);
            m.position = p;
            m.rotation = Facing(Vector3::Normalize(c.position - p));
            m.distance = s;
            out.filmingPoints.push_back(m);
            break;
        }
    }
}

void CheckGeometry(const CentreLine& line, const TrackDescription& d, TrackLayout& out) {
    const auto& samples = line.samples();
    const int n = static_cast<int>(samples.size());
    // The inside barrier folds over itself in a bend tighter than its offset.
    for (const auto& s : samples) {
        float r = std::fabs(s.curvature) > 1e-6f ? 1.0f / std::fabs(s.curvature) : 1e9f;
        float needed = 0.5f * s.width + d.vergeWidth + d.barrierThickness + 1.0f;
        if (r < needed) {
            out.problems.push_back(
                fmt::format("the bend at {:.0f} m has a radius of {:.1f} m; the inside barrier "
                            "needs at least {:.1f} m",
                            s.distance, r, needed));
            break;
        }
    }
    for (const auto& s : samples)
        if (std::fabs(s.forward.y) > kMaxGradient) {
            out.problems.push_back(
                fmt::format("the road at {:.0f} m climbs {:.0f}%; at most {:.0f}%", s.distance,
                            100.0f * std::fabs(s.forward.y), 100.0f * kMaxGradient));
            break;
        }
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            const auto& a = samples[i];
            const auto& b = samples[j];
            float dist = std::hypot(a.position.x - b.position.x, a.position.z - b.position.z);
            float clear =
                0.5f * (a.width + b.width) + 2.0f * (d.vergeWidth + d.barrierThickness) + 2.0f;
            if (dist >= clear) continue;
            // One passes over the other on a bridge.
            if (std::fabs(a.position.y - b.position.y) >= kBridgeClearance) continue;
            float arc = LapDistance(a.distance, b.distance, line.length());
            // Neighbours on one bend are never further apart along the road
            // than a half circle over their distance.
            if (arc <= 1.7f * dist + 2.0f) continue;
            out.problems.push_back(fmt::format(
                "the road at {:.0f} m and at {:.0f} m come within {:.1f} m of each other; "
                "{:.1f} m are needed for both barriers",
                a.distance, b.distance, dist, clear));
            return;
        }
    }
}

}

TrackLayout TrackLayout::Plan(const CentreLine& line, const SpeedProfile& profile,
                              const TrackDescription& d) {
    TrackLayout out;
    if (line.samples().empty()) {
        out.problems.push_back("the centre line is empty");
        return out;
    }
    CheckGeometry(line, d, out);
    PlaceWaypoints(line, d, out);
    PlaceGrid(line, d, out);
    out.finishLine = TriggerBox(line, d, -1.5f, 1.5f, "Finish Line");
    out.finishLine.distance = 0.0f;
    PlaceCheckpoints(line, profile, d, out);
    PlaceBrakeZones(line, profile, d, out);
    PlaceNitroTriggers(line, profile, d, out);
    PlaceFilmingPoints(line, d, out);
    return out;
}

}
