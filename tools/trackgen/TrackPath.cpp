/*
 * Turns a lap described as straights and arcs into a closed ring of control points. A cursor walks
 * the parts in order, carrying position and heading from one to the next, and leaves a point after
 * each short step together with the distance driven so far. Problems are gathered as messages, so
 * one run can report several. The gap left at the end is then shared out over the points in
 * proportion to those distances.
 */
#include "TrackPath.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/core/DataValue.h"

namespace leanline::trackgen {

using engine::DataValue;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kStraightStep = 25.0f;  // m between points on straights
constexpr float kArcStep = 12.0f;       // m between points on arcs

struct Cursor {
    double x = 0, z = 0, y = 0;
    double heading = 0;  // radians, 0 north (+z), pi/2 east (+x)
};

// Returns false for a missing key and for a bad value, but only the bad value adds a message. *out
// is untouched in both cases, so what the caller put there serves as the default.
bool Number(const DataValue& object, const char* key, double lo, double hi, double* out,
            const std::string& where, std::vector<std::string>* errors) {
    const DataValue* v = object.Find(key);
    if (!v) return false;
    if (!v->isNumber() || !std::isfinite(v->AsNumber()) || v->AsNumber() < lo ||
        v->AsNumber() > hi) {
        if (errors)
            errors->push_back(
                fmt::format("{}: \"{}\" must be a number in {} .. {}", where, key, lo, hi));
        return false;
    }
    *out = v->AsNumber();
    return true;
}

}

std::vector<ControlPoint> TrackPath::ToControlPoints(const DataValue& path, float defaultWidth,
                                                     std::vector<std::string>* errors) {
    // The caller's list may already hold messages, so failure is judged by growth beyond this
    // count.
    const size_t errorsBefore = errors ? errors->size() : 0;
    auto fail = [&](std::string message) {
        if (errors) errors->push_back(std::move(message));
    };
    const DataValue* start = path.isObject() ? path.Find("start") : nullptr;
    const DataValue* parts = path.isObject() ? path.Find("parts") : nullptr;
    if (!start || !start->isObject() || !parts || !parts->isArray() || parts->AsArray().empty()) {
        fail("\"path\" needs a \"start\" object and a list of \"parts\"");
        return {};
    }
    Cursor c;
    double headingDegrees = 0;
    Number(*start, "x", -100000, 100000, &c.x, "path start", errors);
    Number(*start, "z", -100000, 100000, &c.z, "path start", errors);
    Number(*start, "y", -10000, 10000, &c.y, "path start", errors);
    Number(*start, "heading", -360, 360, &headingDegrees, "path start", errors);
    c.heading = headingDegrees * kPi / 180.0;
    const Cursor origin = c;

    std::vector<ControlPoint> points;
    std::vector<double> along;  // metres from the start to each point
    double width = defaultWidth, distance = 0, turned = 0;
    auto emit = [&]() {
        points.push_back({static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z),
                          static_cast<float>(width)});
        along.push_back(distance);
    };
    emit();
    const auto& list = parts->AsArray();
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string where = "path part " + std::to_string(i);
        const DataValue& part = list[i];
        if (!part.isObject()) {
            fail(where + ": expected an object with \"straight\" or \"arc\"");
            continue;
        }
        for (const auto& [key, value] : part.AsObject())
            if (key != "straight" && key != "arc" && key != "turn" && key != "climb" &&
                key != "width")
                fail(where + ": unknown key \"" + key + "\"");
        double climb = 0, w = width;
        Number(part, "climb", -500, 500, &climb, where, errors);
        // A width carries on to later parts until one changes it, while climb starts again at 0
        // for each part.
        if (Number(part, "width", 4, 30, &w, where, errors)) width = w;
        double length = 0, radius = 0, turn = 0;
        const bool straight = Number(part, "straight", 1, 20000, &length, where, errors);
        const bool arc = Number(part, "arc", 5, 20000, &radius, where, errors);
        // Equal means that both were read or neither was; a straight out of range gets this
        // message after its range message.
        if (straight == arc) {
            fail(where + ": give either \"straight\" (m) or \"arc\" (radius m) with \"turn\"");
            continue;
        }
        if (arc && !Number(part, "turn", -360, 360, &turn, where, errors)) {
            fail(where + ": an arc needs \"turn\" (degrees, + right, - left)");
            continue;
        }
        if (arc) length = radius * std::fabs(turn) * kPi / 180.0;
        const double step = straight ? kStraightStep : kArcStep;
        // A 60 m arc turning 90 degrees is 94.2 m long, so it gets 8 steps of 11.8 m and 11.25
        // degrees. A 30 m straight would need 2 steps but gets the minimum of 3, 10 m each.
        const int steps = std::max(straight ? 3 : 1, static_cast<int>(std::ceil(length / step)));
        const double dTurn = turn * kPi / 180.0 / steps;
        const double dLength = length / steps;
        for (int k = 0; k < steps; ++k) {
            if (straight) {
                c.x += std::sin(c.heading) * dLength;
                c.z += std::cos(c.heading) * dLength;
            } else {
                // Along the chord of this step of the arc.
                const double chord = 2.0 * radius * std::sin(std::fabs(dTurn) * 0.5);
                // A chord points midway between the headings at its two ends, so the mean heading
                // keeps every point on the true circle.
                const double mid = c.heading + dTurn * 0.5;
                c.x += std::sin(mid) * chord;
                c.z += std::cos(mid) * chord;
                c.heading += dTurn;
            }
            c.y += climb / steps;
            distance += dLength;
            emit();
        }
        turned += turn;
    }
    // A skipped part would falsify the turn and the gap, so stop before the checks below add
    // misleading messages.
    if (errors && errors->size() > errorsBefore) return {};
    // A plain loop turns once either way; a figure of eight, whose roads
    // cross on a bridge, turns as far one way as the other.
    const double turns = std::round(turned / 360.0);
    // Accepts totals within a degree of -360, 0 or 360: 359.5 passes, 350 is 10 degrees off, and
    // 720 fails as two turns.
    if (std::fabs(turned - 360.0 * turns) > 1.0 || std::fabs(turns) > 1.0)
        fail(
            fmt::format("the path turns {:.1f} degrees; a closed lap turns 360 either way, or 0 "
                        "for a figure of eight",
                        turned));
    const double gapX = c.x - origin.x, gapZ = c.z - origin.z, gapY = c.y - origin.y;
    // Measured on the map only: a height difference is not limited here, yet it is spread over the
    // lap as well.
    const double gap = std::hypot(gapX, gapZ);
    if (gap > kMaxClosingGap)
        fail(
            fmt::format("the path ends {:.1f} m from its start ({:.1f}, {:.1f}); the lap must "
                        "close within {} m",
                        gap, gapX, gapZ, kMaxClosingGap));
    if (errors && errors->size() > errorsBefore) return {};
    // The last point is the start again: drop it, and close the gap by
    // moving every point back by its share of the lap.
    points.pop_back();
    // The start has share 0 and stays put. With a 2 m gap on a 4000 m lap, the point at 1000 m
    // moves 0.5 m.
    for (size_t i = 0; i < points.size(); ++i) {
        const double share = along[i] / distance;
        points[i].x -= static_cast<float>(gapX * share);
        points[i].z -= static_cast<float>(gapZ * share);
        points[i].y -= static_cast<float>(gapY * share);
    }
    return points;
}

}
