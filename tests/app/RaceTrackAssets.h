/*
 * Prepares a folder of race assets from a source tree; where the JSON there lacks something, it is
 * patched in memory and written to a temporary folder that lasts as long as the object. All the
 * work runs in the constructor: it reads the scene, fills in names and grid, then looks at each
 * named bike, gathering the changed documents in one list. WriteCopy gets that list and links the
 * rest back to the source. The helpers edit through pointers into a parsed document, so edits must
 * be finished before it is moved into the list. Callers check ok() before using path().
 */
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/data/DataValue.h"

namespace leanline::test {

// The assets folder for whole races on the generated track. The source tree's
// folder serves as it is once the track scene names its vehicles and the bike
// templates carry their riders; until then (and whenever a bigger grid is
// asked for) this is a throw-away copy in which every entry links to the real
// one except the files written with what they lack:
// - the scene's race manager gets `playerCar` and `opponentCars`;
// - the player's bike gets the player's controls with the computer driver
//   standing by, and each opponent's bike the computer driver;
// - with `gridSlots`, the scene's grid is replaced by that many positions in
//   four columns, 4 m apart, on the main straight behind the line.
// Header-only so that the benchmarks can use it too.
class RaceTrackAssets {
public:
    // The car names are only fallbacks: a name already written in the scene wins over them, while
    // a positive gridSlots replaces the scene's grid even if it has one.
    struct Options {
        std::string track = "HarbourRing";
        std::string playerCar = "SportBike_Player";
        std::vector<std::string> opponentCars = {"SportBike_Opponent", "TourerBike_Opponent"};
        int gridSlots = 0;  // 0: the track's own grid
    };

    // Failures are reported through error_ and an early return, so ok() is what tells whether the
    // preparation went through.
    explicit RaceTrackAssets(std::filesystem::path source, Options options)
        : source_(std::move(source)), options_(std::move(options)) {
        // The source folder serves unless WriteCopy switches this to the finished copy.
        path_ = source_;
        std::optional<engine::DataValue> scene = ReadJson(source_ / "scenes" / SceneFile());
        if (!scene) {
            error_ = "cannot read the scene " + SceneFile();
            return;
        }
        // Points into *scene, so what is set through it lands in the document that is written out
        // later.
        engine::DataValue* fields = RaceManagerFields(*scene);
        if (!fields) {
            error_ = "the scene has no race manager";
            return;
        }
        std::vector<std::pair<std::string, engine::DataValue>> files;
        std::string player = Authored(*fields, "playerCar");
        std::vector<std::string> opponents = AuthoredList(*fields, "opponentCars");
        // A scene that names its vehicles and needs no bigger grid stays out of the list, and is
        // then at most linked, not rewritten.
        if (player.empty() || opponents.empty() || options_.gridSlots > 0) {
            if (player.empty()) {
                player = options_.playerCar;
                // The local name is updated together with the field, because the bike templates
                // below are looked up by it.
                fields->Set("playerCar", player);
                added_.push_back("playerCar");
            }
            if (opponents.empty()) {
                opponents = options_.opponentCars;
                engine::DataValue list = engine::DataValue::MakeArray();
                for (const std::string& name : opponents)
                    list.Push(name);
                fields->Set("opponentCars", std::move(list));
                added_.push_back("opponentCars");
            }
            if (options_.gridSlots > 0) {
                // BuildGrid has already set error_ when it returns false.
                if (!BuildGrid(*scene)) return;
                added_.push_back("grid of " + std::to_string(options_.gridSlots));
            }
            // The move comes after the last edit: `fields` points into this document and must not
            // be used from here on.
            files.emplace_back("scenes/" + SceneFile(), std::move(*scene));
        }
        // The flag marks the player's bike, which AddRiders treats differently from the
        // opponents'.
        std::vector<std::pair<std::string, bool>> bikes;
        bikes.emplace_back(player, true);
        for (const std::string& name : opponents)
            bikes.emplace_back(name, false);
        for (const auto& [name, isPlayer] : bikes) {
            std::optional<engine::DataValue> bike =
                ReadJson(source_ / "prefabs" / (name + ".json"));
            if (!bike) {
                error_ = "cannot read the template " + name;
                return;
            }
            // A template that already has its riders gives false and is not listed, so a copy made
            // for other reasons links to the original.
            if (AddRiders(*bike, isPlayer)) {
                added_.push_back("riders of " + name);
                files.emplace_back("prefabs/" + name + ".json", std::move(*bike));
            }
        }
        // With nothing to change, no temporary folder is made and the race runs from the source
        // folder itself.
        if (!files.empty()) WriteCopy(files);
    }

    ~RaceTrackAssets() {
        std::error_code ignored;
        // remove_all deletes the symbolic links themselves and does not follow them, so the source
        // files stay. The error_code overload is used because an exception must not leave a
        // destructor.
        if (!copy_.empty()) std::filesystem::remove_all(copy_, ignored);
    }
    // A second object with the same copy_ would delete the folder while the first still uses it.
    RaceTrackAssets(const RaceTrackAssets&) = delete;
    RaceTrackAssets& operator=(const RaceTrackAssets&) = delete;

    // The folder to race from; empty with error() when the track cannot be read.
    const std::filesystem::path& path() const { return path_; }
    const std::string& error() const { return error_; }
    bool ok() const { return error_.empty(); }
    // What the copy adds to the source tree's files; empty when none was needed.
    const std::vector<std::string>& added() const { return added_; }

private:
    std::string SceneFile() const { return options_.track + ".json"; }

    // Gives nullopt when the file cannot be opened. The parser's message is dropped; callers
    // report just which file failed.
    static std::optional<engine::DataValue> ReadJson(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        if (!in) return std::nullopt;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        return engine::DataValue::Parse(text, &error);
    }

    // Walks the members to get a pointer that can be edited through; a value that is not an object
    // gives null, so callers can pass any node.
    static engine::DataValue* Member(engine::DataValue& object, std::string_view key) {
        if (!object.isObject()) return nullptr;
        for (auto& [name, value] : object.AsObject())
            if (name == key) return &value;
        return nullptr;
    }

    // Looks through the scene's top-level objects only, not their children, and the first match
    // wins.
    static engine::DataValue* ObjectNamed(engine::DataValue& scene, std::string_view name) {
        engine::DataValue* objects = Member(scene, "objects");
        if (!objects || !objects->isArray()) return nullptr;
        for (engine::DataValue& o : objects->AsArray()) {
            const engine::DataValue* n = o.Find("name");
            if (n && n->isString() && n->AsString() == name) return &o;
        }
        return nullptr;
    }

    // Stops at the first RaceManager component found on a top-level object.
    static engine::DataValue* RaceManagerFields(engine::DataValue& scene) {
        engine::DataValue* objects = Member(scene, "objects");
        if (!objects || !objects->isArray()) return nullptr;
        for (engine::DataValue& o : objects->AsArray()) {
            engine::DataValue* components = Member(o, "components");
            if (!components || !components->isArray()) continue;
            for (engine::DataValue& c : components->AsArray()) {
                const engine::DataValue* type = c.Find("type");
                if (!type || !type->isString() || type->AsString() != "RaceManager") continue;
                // An absent `fields` is created here, so the caller can set names on a bare
                // component. The pointer is looked up after the insertion, not before.
                if (!Member(c, "fields")) c.Set("fields", engine::DataValue::MakeObject());
                return Member(c, "fields");
            }
        }
        return nullptr;
    }

    // Missing and non-string values both come back as an empty string, which the constructor takes
    // as "not named".
    static std::string Authored(const engine::DataValue& fields, std::string_view key) {
        const engine::DataValue* v = fields.Find(key);
        return v && v->isString() ? v->AsString() : std::string();
    }

    // Entries that are not strings or are empty are skipped, so a list such as ["", ""] counts as
    // having no opponents and gets the fallback names.
    static std::vector<std::string> AuthoredList(const engine::DataValue& fields,
                                                 std::string_view key) {
        std::vector<std::string> out;
        const engine::DataValue* v = fields.Find(key);
        if (v && v->isArray())
            for (const engine::DataValue& e : v->AsArray())
                if (e.isString() && !e.AsString().empty()) out.push_back(e.AsString());
        return out;
    }

    // Only the components on the template's root are looked at; one on a child does not count.
    static bool HasComponent(engine::DataValue& root, std::string_view type) {
        engine::DataValue* components = Member(root, "components");
        if (!components || !components->isArray()) return false;
        for (const engine::DataValue& c : components->AsArray()) {
            const engine::DataValue* t = c.Find("type");
            if (t && t->isString() && t->AsString() == type) return true;
        }
        return false;
    }

    // True when something was added.
    static bool AddRiders(engine::DataValue& bike, bool isPlayer) {
        // A template without a component array is left as it is, and false keeps it out of the
        // list.
        engine::DataValue* components = Member(bike, "components");
        if (!components || !components->isArray()) return false;
        // New components are gathered first and pushed at the end, so the return value is simply
        // whether this list has entries.
        std::vector<engine::DataValue> riders;
        if (isPlayer && !HasComponent(bike, "PlayerControl")) {
            engine::DataValue c = engine::DataValue::MakeObject();
            c.Set("type", "PlayerControl");
            engine::DataValue f = engine::DataValue::MakeObject();
            f.Set("inputType", "Desktop");
            c.Set("fields", std::move(f));
            riders.push_back(std::move(c));
        }
        if (!HasComponent(bike, "OpponentControl")) {
            engine::DataValue c = engine::DataValue::MakeObject();
            c.Set("type", "OpponentControl");
            engine::DataValue f = engine::DataValue::MakeObject();
            f.Set("sensorHeight", 0.6);  // the rays pass above the road, m
            c.Set("fields", std::move(f));
            // Only the player's bike gets this entry, since there the rider is the other
            // component; an opponent's driver is written without it.
            if (isPlayer) c.Set("enabled", false);
            riders.push_back(std::move(c));
        }
        for (engine::DataValue& r : riders)
            components->Push(std::move(r));
        return !riders.empty();
    }

    // Four columns 3 m apart across the road, rows 4 m apart (odd columns 2 m
    // further back), from the track's pole position backwards, at the road's
    // height under each slot plus the pole's height above the road.
    bool BuildGrid(engine::DataValue& scene) {
        // Both pointers lead into the scene: the grid is changed through its own, the circuit is
        // only read.
        engine::DataValue* grid = ObjectNamed(scene, "Spawnpoints");
        engine::DataValue* circuit = ObjectNamed(scene, "Circuit");
        engine::DataValue* gridChildren = grid ? Member(*grid, "children") : nullptr;
        engine::DataValue* nodes = circuit ? Member(*circuit, "children") : nullptr;
        // The grid needs at least one child, because the first one is the pole and the model for
        // every slot. The circuit may have no nodes: roadHeight is then 0, lift is the pole's own
        // height, and all slots get that height.
        if (!gridChildren || !gridChildren->isArray() || gridChildren->AsArray().empty() ||
            !nodes || !nodes->isArray()) {
            error_ = "the scene has no grid or circuit to build a grid from";
            return false;
        }
        auto position = [](const engine::DataValue& o) {
            std::vector<double> p;
            const engine::DataValue* t = o.Find("transform");
            const engine::DataValue* v = t ? t->Find("position") : nullptr;
            if (v && v->isArray())
                for (const engine::DataValue& e : v->AsArray())
                    p.push_back(e.isNumber() ? e.AsNumber() : 0.0);
            // Pads a short or missing position with zeros, so indexes 0 to 2 can be read without
            // further checks.
            p.resize(3, 0.0);
            return p;
        };
        // The road's centre height along the straight the grid stands on.
        const engine::DataValue pole = gridChildren->AsArray().front();
        const std::vector<double> polePosition = position(pole);
        std::vector<std::pair<double, double>> road;  // x, height
        for (const engine::DataValue& n : nodes->AsArray()) {
            std::vector<double> p = position(n);
            // Keeps the nodes within 1 m of z = 0, the line on which the four columns are centred.
            if (std::abs(p[2]) < 1.0) road.emplace_back(p[0], p[1]);
        }
        // roadHeight searches upwards in x and needs this order.
        std::sort(road.begin(), road.end());
        auto roadHeight = [&](double x) {
            if (road.empty()) return 0.0;
            // Outside the nodes the height of the nearest end is used, with no extrapolation.
            if (x <= road.front().first) return road.front().second;
            for (std::size_t i = 1; i < road.size(); ++i)
                if (x <= road[i].first) {
                    // Here x is greater than the previous node's x, or an earlier return would
                    // have been taken, so the divisor is positive even when two nodes share an x.
                    // With nodes (0, 2) and (10, 4), x = 5 gives t = 0.5 and a height of 3.
                    double t = (x - road[i - 1].first) / (road[i].first - road[i - 1].first);
                    return road[i - 1].second + t * (road[i].second - road[i - 1].second);
                }
            return road.back().second;
        };
        // For a pole at height 1.5 over road at 1.0 this is 0.5, which every slot then adds to the
        // road height at its own x.
        const double lift = polePosition[1] - roadHeight(polePosition[0]);
        engine::DataValue slots = engine::DataValue::MakeArray();
        for (int i = 0; i < options_.gridSlots; ++i) {
            const int row = i / 4;
            const int column = i % 4;
            // Backwards means towards smaller x. With the pole at x = 100, slot i = 5 is row 1,
            // column 1: x = 100 - 4 - 2 = 94 and z = -1.5. The columns' z values are -4.5, -1.5,
            // 1.5 and 4.5.
            const double x = polePosition[0] - 4.0 * row - 2.0 * (column % 2);
            const double z = -4.5 + 3.0 * column;
            // Starts from the pole so that its other members carry over; name and transform are
            // then replaced.
            engine::DataValue slot = pole;
            slot.Set("name", "Spawnpoint " + std::to_string(i + 1));
            engine::DataValue transform = engine::DataValue::MakeObject();
            engine::DataValue p = engine::DataValue::MakeArray();
            p.Push(x);
            p.Push(roadHeight(x) + lift);
            p.Push(z);
            transform.Set("position", std::move(p));
            // The new transform holds position and, if the pole has one, rotation, so every slot
            // faces the way the pole does.
            if (const engine::DataValue* t = pole.Find("transform"))
                if (const engine::DataValue* r = t->Find("rotation")) transform.Set("rotation", *r);
            slot.Set("transform", std::move(transform));
            slots.Push(std::move(slot));
        }
        grid->Set("children", std::move(slots));
        return true;
    }

    void WriteCopy(const std::vector<std::pair<std::string, engine::DataValue>>& files) {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "leanline-race-assets-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so the string must be writable and holds
        // the real folder name afterwards.
        if (!mkdtemp(pattern.data())) {
            error_ = "cannot make a temporary folder";
            return;
        }
        // Set as soon as the folder exists, so the destructor removes it even if a later step
        // stops with an error.
        copy_ = pattern;
        auto written = [&](const std::string& relative) {
            return std::any_of(files.begin(), files.end(),
                               [&](const auto& f) { return f.first == relative; });
        };
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator(source_, ec)) {
            const std::string name = entry.path().filename().string();
            // These two must be real folders: through a linked folder, the rewritten files would
            // land in the source tree.
            if (name == "scenes" || name == "prefabs") {
                fs::create_directory(copy_ / name, ec);
                for (const fs::directory_entry& file : fs::directory_iterator(entry.path(), ec)) {
                    const std::string relative = name + "/" + file.path().filename().string();
                    // Files about to be written get no link, since opening one for writing would
                    // follow it and overwrite the source file.
                    if (!written(relative)) fs::create_symlink(file.path(), copy_ / relative, ec);
                }
            } else if (entry.is_directory()) {
                fs::create_directory_symlink(entry.path(), copy_ / name, ec);
            } else {
                fs::create_symlink(entry.path(), copy_ / name, ec);
            }
            if (ec) {
                error_ = "cannot link " + entry.path().string() + ": " + ec.message();
                return;
            }
        }
        for (const auto& [relative, value] : files) {
            std::ofstream out(copy_ / relative, std::ios::binary | std::ios::trunc);
            out << value.ToJson(2) << "\n";
            if (!out) {
                error_ = "cannot write " + relative;
                return;
            }
        }
        // Reached only after the loops ran without an early return, so a half-made copy is never
        // handed out.
        path_ = copy_;
    }

    std::filesystem::path source_;
    Options options_;
    std::filesystem::path path_;
    // Empty until a temporary folder has been made; the destructor takes this as the sign that
    // there is something to remove.
    std::filesystem::path copy_;
    std::string error_;
    // Short texts in the order of the steps, such as "playerCar", "grid of 8" or "riders of
    // SportBike_Player".
    std::vector<std::string> added_;
};

}
