/*
 * Turns a track's JSON description into a checked TrackDescription, or into messages and no
 * result. FromFile reads and parses the text and hands the value to FromData, which walks the keys
 * once, storing settings as it meets them and only remembering where the road's points are. The
 * points are read after that walk, when the default width is settled, and then the check that
 * spans two settings runs. Plain numbers go through one table of keys, bounds and setters. Most
 * mistakes are gathered instead of ending the work at the first, so one run can report several.
 */
#include "TrackDescription.h"

#include <cmath>
#include <functional>

#include <fmt/format.h>

#include "TrackPath.h"
#include "control/DriverTuning.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/DataValue.h"

namespace leanline::trackgen {

using engine::DataValue;

namespace {

// The name becomes part of file names, so only plain characters pass.
bool IsPlainName(const std::string& name) {
    // The length limit counts bytes, and the ranges below admit ASCII only, so a dot, a slash, a
    // space or an accented letter fails the name.
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// Carries the caller's error list, which may be null. Number reports a failure only by its return
// value and a message, so FromData has to set its own failed flag each time it gets false.
struct Reader {
    std::vector<std::string>* errors;
    void Error(std::string message) {
        if (errors) errors->push_back(std::move(message));
    }

    // Both bounds are allowed values. On false, *out keeps what it held before, so callers store
    // the number only after true.
    bool Number(const DataValue& v, const std::string& where, double lo, double hi, double* out) {
        // The type is tested before the value is taken. The finite test has to come before the
        // range test: NaN compares false with both bounds and would pass as in range.
        if (!v.isNumber() || !std::isfinite(v.AsNumber())) {
            Error(where + ": expected a number");
            return false;
        }
        if (v.AsNumber() < lo || v.AsNumber() > hi) {
            Error(fmt::format("{}: {} is outside {} .. {}", where, v.AsNumber(), lo, hi));
            return false;
        }
        *out = v.AsNumber();
        return true;
    }
};

// One row of the table: set writes the member without checking anything, so it must be called only
// with a value already tested against lo and hi.
struct NumberSetting {
    const char* key;
    double lo, hi;
    std::function<void(TrackDescription&, double)> set;
};

// Builds a row from a member pointer, so one table serves members of different types. The lambda
// keeps the pointer by value and outlives this call.
template <typename T>
NumberSetting Setting(const char* key, double lo, double hi, T TrackDescription::*member) {
    // Integer members are rounded to the nearest whole number, so 2.6 is stored as 3, not cut to
    // 2. The range is tested on the number as written, before this rounding.
    return {key, lo, hi, [member](TrackDescription& d, double v) {
                if constexpr (std::is_integral_v<T>) {
                    d.*member = static_cast<T>(std::lround(v));
                } else {
                    d.*member = static_cast<T>(v);
                }
            }};
}

// Built on the first call and kept for the whole run, so pointers to its rows stay valid. A new
// plain number needs just a row here: the key lookup, range check and error text in FromData all
// follow from it.
const std::vector<NumberSetting>& NumberSettings() {
    static const std::vector<NumberSetting> settings = {
        Setting("sampleSpacing", 0.5, 10, &TrackDescription::sampleSpacing),
        Setting("defaultWidth", 4, 30, &TrackDescription::defaultWidth),
        Setting("vergeWidth", 0.5, 20, &TrackDescription::vergeWidth),
        Setting("barrierHeight", 0.2, 5, &TrackDescription::barrierHeight),
        Setting("barrierThickness", 0.1, 2, &TrackDescription::barrierThickness),
        Setting("groundMargin", 10, 2000, &TrackDescription::groundMargin),
        Setting("groundCellSize", 1, 50, &TrackDescription::groundCellSize),
        Setting("totalLaps", 1, 1000, &TrackDescription::totalLaps),
        Setting("totalRacers", 1, 100, &TrackDescription::totalRacers),
        Setting("gridSlots", 1, 100, &TrackDescription::gridSlots),
        Setting("gridFrontGap", 0, 200, &TrackDescription::gridFrontGap),
        Setting("gridRowSpacing", 2, 50, &TrackDescription::gridRowSpacing),
        Setting("gridColumnOffset", 0, 15, &TrackDescription::gridColumnOffset),
        Setting("timeTrialRunUp", 10, 2000, &TrackDescription::timeTrialRunUp),
        Setting("firstWaypointAfterLine", 0, 200, &TrackDescription::firstWaypointAfterLine),
        Setting("timeCheckpoints", 0, 50, &TrackDescription::timeCheckpoints),
        Setting("speedTraps", 0, 50, &TrackDescription::speedTraps),
        Setting("checkpointTimeSlack", 1, 10, &TrackDescription::checkpointTimeSlack),
        Setting("grip", 0.1, 3, &TrackDescription::grip),
        Setting("topSpeed", 5, 200, &TrackDescription::topSpeed),
        Setting("acceleration", 0.5, 30, &TrackDescription::acceleration),
        Setting("braking", 0.5, 30, &TrackDescription::braking),
        Setting("filmingPointSpacing", 20, 2000, &TrackDescription::filmingPointSpacing),
        Setting("filmingPointHeight", 0.5, 100, &TrackDescription::filmingPointHeight),
    };
    return settings;
}

}

std::optional<TrackDescription> TrackDescription::FromData(const DataValue& data,
                                                           std::vector<std::string>* errors) {
    Reader r{errors};
    // The caller's list may already hold messages from earlier work, so only growth beyond this
    // size counts as failure here.
    size_t errorsBefore = errors ? errors->size() : 0;
    bool failed = false;
    // Sets the flag as well as the message, because with a null error list the flag is the only
    // trace of a mistake.
    auto fail = [&](std::string message) {
        r.Error(std::move(message));
        failed = true;
    };
    // The one mistake that ends the reading at once: without an object there are no keys to walk.
    if (!data.isObject()) {
        fail("expected an object at the top of the file");
        return std::nullopt;
    }
    TrackDescription d;
    // These point into data, which outlives the call. Keys may come in any order, so a
    // defaultWidth written after the points still applies to them.
    const DataValue* points = nullptr;
    const DataValue* path = nullptr;
    for (const auto& [key, value] : data.AsObject()) {
        if (key == "name") {
            if (!value.isString() || !IsPlainName(value.AsString()))
                fail("\"name\" must be 1 to 64 letters, digits, '_' or '-' (it names the files)");
            else
                d.name = value.AsString();
        } else if (key == "displayName") {
            if (!value.isString())
                fail("\"displayName\" must be a string");
            else
                d.displayName = value.AsString();
        } else if (key == "speedUnit") {
            if (!value.isString() || (value.AsString() != "MPH" && value.AsString() != "KPH"))
                fail("\"speedUnit\" must be \"MPH\" or \"KPH\"");
            else
                d.speedUnit = value.AsString();
        } else if (key == "playerVehicle") {
            if (!value.isString())
                fail("\"playerVehicle\" must be a template name");
            else
                d.playerVehicle = value.AsString();
        } else if (key == "opponentVehicles") {
            bool ok = value.isArray();
            // Once ok is false the && stops further tests, so AsString is reached only for
            // strings. An empty array passes and leaves no opponent vehicles.
            if (ok)
                for (const auto& v : value.AsArray())
                    ok = ok && v.isString() && !v.AsString().empty();
            if (!ok) {
                fail("\"opponentVehicles\" must be a list of template names");
            } else {
                // The file's list replaces whatever the description started with; it does not add
                // to it.
                d.opponentVehicles.clear();
                for (const auto& v : value.AsArray())
                    d.opponentVehicles.push_back(v.AsString());
            }
        } else if (key == "wetSections") {
            bool ok = value.isArray();
            // Filled aside and moved into the description only when every entry is right, so one
            // bad entry drops the whole list.
            std::vector<TrackDescription::WetSection> sections;
            if (ok)
                for (const auto& v : value.AsArray()) {
                    const DataValue* from = v.isObject() ? v.Find("from") : nullptr;
                    const DataValue* to = v.isObject() ? v.Find("to") : nullptr;
                    const DataValue* material = v.isObject() ? v.Find("material") : nullptr;
                    // Without a material, the section keeps the default of WetSection. A material
                    // that is given must be a non-empty string.
                    ok = ok && from && to && from->isNumber() && to->isNumber() &&
                         (!material || (material->isString() && !material->AsString().empty()));
                    if (!ok) break;
                    TrackDescription::WetSection w;
                    w.from = static_cast<float>(from->AsNumber());
                    w.to = static_cast<float>(to->AsNumber());
                    if (material) w.material = material->AsString();
                    sections.push_back(std::move(w));
                }
            if (!ok)
                fail(
                    "\"wetSections\" must be a list of {\"from\": metres, \"to\": metres, "
                    "\"material\": name}");
            else
                d.wetSections = std::move(sections);
        } else if (key == "controlPoints") {
            points = &value;
        } else if (key == "path") {
            path = &value;
        } else if (key == "scenery") {
            std::vector<std::string> sceneryErrors;
            if (!ScenerySettings::Read(value, d.scenery, &sceneryErrors))
                for (auto& e : sceneryErrors)
                    fail(std::move(e));
        } else if (key == "driver") {
            if (!value.isObject()) {
                fail("\"driver\" must be an object of the computer driver's tuning fields");
                // Goes on to the next key of the file, so the remaining settings are still
                // checked.
                continue;
            }
            // Field names and limits come from the reflected fields of DriverTuning, so a field
            // added there is accepted here without a change. Values are kept as name and number
            // pairs in the order they are met.
            for (const auto& [field, number] : value.AsObject()) {
                const engine::FieldInfo* info = nullptr;
                for (const engine::FieldInfo& f : engine::FieldsOf<DriverTuning>())
                    if (f.name == field) info = &f;
                // The message for an unknown field lists the valid names, joined by commas.
                std::string known;
                for (const engine::FieldInfo& f : engine::FieldsOf<DriverTuning>())
                    known += (known.empty() ? "" : ", ") + f.name;
                double v = 0.0;
                if (!info)
                    fail(fmt::format("\"driver\": unknown field \"{}\" (the tuning has {})", field,
                                     known));
                else if (r.Number(number, fmt::format("\"driver\": \"{}\"", field), info->meta.min,
                                  info->meta.max, &v))
                    d.driverTuning.emplace_back(field, static_cast<float>(v));
                else
                    failed = true;
            }
        } else if (key == "comment") {
            // Free text for whoever edits the file.
        } else {
            // Any key not handled above must be in the table; otherwise it is an error, so a
            // misspelt setting is reported and not silently left at its default.
            const NumberSetting* setting = nullptr;
            for (const auto& s : NumberSettings())
                if (key == s.key) setting = &s;
            double v = 0.0;
            if (!setting)
                fail("unknown key \"" + key + "\"");
            else if (!r.Number(value, "\"" + key + "\"", setting->lo, setting->hi, &v))
                failed = true;
            else
                setting->set(d, v);
        }
    }
    // Only a missing key is reported here. A name that was given but refused has had its message
    // already.
    if (d.name.empty() && !data.Find("name")) fail("\"name\" is missing");
    if (d.displayName.empty()) d.displayName = d.name;

    if (path && points) {
        fail("give either \"controlPoints\" or \"path\", not both");
    } else if (path) {
        std::vector<std::string> pathErrors;
        // The path's errors are gathered in a list of their own and passed through fail, so that
        // they also set the flag.
        auto list = TrackPath::ToControlPoints(*path, d.defaultWidth, &pathErrors);
        for (auto& e : pathErrors)
            fail(std::move(e));
        d.controlPoints = std::move(list);
    }
    if (path) {
        // Read from the path; the checks below look at the points' spacing.
    } else if (!points) {
        // Four points are the fewest accepted; three give the array error below.
        fail("\"controlPoints\" is missing");
    } else if (!points->isArray() || points->AsArray().size() < 4) {
        fail("\"controlPoints\" must be an array of at least 4 points");
    } else {
        const auto& list = points->AsArray();
        for (size_t i = 0; i < list.size(); ++i) {
            std::string where = "control point " + std::to_string(i);
            const DataValue& p = list[i];
            if (!p.isObject()) {
                fail(where + ": expected an object with x, z and optionally y and width");
                continue;
            }
            ControlPoint cp;
            // Starts from the track's width, which the point's own "width" may replace. A point
            // without "y" keeps the default height of ControlPoint.
            cp.width = d.defaultWidth;
            bool hasX = false, hasZ = false;
            for (const auto& [key, value] : p.AsObject()) {
                double v = 0.0;
                if (key == "x" || key == "z" || key == "y") {
                    if (!r.Number(value, where + " \"" + key + "\"", -100000, 100000, &v)) {
                        failed = true;
                        // Leaves hasX or hasZ false, so a bad "x" or "z" also brings the message
                        // below that both are needed.
                        continue;
                    }
                    float number = static_cast<float>(v);
                    if (key == "x") {
                        cp.x = number;
                        hasX = true;
                    } else if (key == "z") {
                        cp.z = number;
                        hasZ = true;
                    } else {
                        cp.y = number;
                    }
                } else if (key == "width") {
                    if (r.Number(value, where + " \"width\"", 4, 30, &v))
                        cp.width = static_cast<float>(v);
                    else
                        failed = true;
                } else {
                    fail(where + ": unknown key \"" + key + "\"");
                }
            }
            if (!hasX || !hasZ) fail(where + ": needs both \"x\" and \"z\"");
            d.controlPoints.push_back(cp);
        }
        // Runs only if nothing has failed so far: an entry that is no object adds no point, which
        // would shift the indices away from those in the file. It also stops at the first pair
        // found.
        for (size_t i = 0; i < d.controlPoints.size() && !failed; ++i) {
            const ControlPoint& a = d.controlPoints[i];
            // The lap is closed, so the last point is compared with the first: with four points, 3
            // is checked against 0. Repeating the first point at the end is therefore an error.
            const ControlPoint& b = d.controlPoints[(i + 1) % d.controlPoints.size()];
            // Measured on the ground plane only, so a difference in height does not separate two
            // points. Points 0.3 m apart in both x and z are about 0.42 m apart and are refused.
            if (std::hypot(a.x - b.x, a.z - b.z) < 0.5f)
                fail("control points " + std::to_string(i) + " and " +
                     std::to_string((i + 1) % d.controlPoints.size()) +
                     " lie on top of each other");
        }
    }
    // Compared after the walk because the two keys may come in either order, and a default may
    // stand in for one of them. Six slots for eight racers fail; eight for eight pass.
    if (d.gridSlots < d.totalRacers)
        fail("\"gridSlots\" (" + std::to_string(d.gridSlots) +
             ") must be at least \"totalRacers\" (" + std::to_string(d.totalRacers) + ")");
    if (failed || (errors && errors->size() > errorsBefore)) return std::nullopt;
    return d;
}

std::optional<TrackDescription> TrackDescription::FromFile(const std::string& path,
                                                           std::vector<std::string>* errors) {
    std::string error;
    auto text = engine::ReadWholeFile(path, &error);
    if (!text) {
        if (errors) errors->push_back(path + ": cannot be read (" + error + ")");
        return std::nullopt;
    }
    auto value = DataValue::Parse(*text, &error);
    if (!value) {
        if (errors) errors->push_back(path + ": not valid JSON (" + error + ")");
        return std::nullopt;
    }
    // FromData gets its own list even when the caller passes none, so that each message can be
    // given the file's path in front before it is handed on.
    std::vector<std::string> inner;
    auto d = FromData(*value, &inner);
    if (errors)
        for (auto& e : inner)
            errors->push_back(path + ": " + e);
    return d;
}

// 50 m/s gives 180 with "KPH" and about 111.9 otherwise. Any unit other than "KPH" is converted as
// miles per hour; FromData lets only the two units through.
float TrackDescription::DisplaySpeed(float metresPerSecond) const {
    // The motorbike's own conversion factors.
    return metresPerSecond * (speedUnit == "KPH" ? 3.6f : 2.237f);
}

}
