/*
 * Makes a temporary assets folder whose track scene has as many grid positions as the caller asks
 * for. The constructor does all the work: it parses the scene, replaces the grid's children in
 * memory, then links the other assets into a new folder and writes the changed scene there. A
 * failure is kept as text, so callers check ok() before they use path(). The folder lives as long
 * as the object.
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

#include "platform/core/DataValue.h"

namespace leanline::bench {

// The source tree's assets folder with a bigger grid on the generated track:
// a throw-away copy in which every entry links to the real one except the
// track scene, whose grid is replaced by `gridSlots` positions in four
// columns, 4 m apart, on the main straight behind the line (the track's own
// grid has eight).
class GridTrackAssets {
public:
    // The links store the source path as given, so it has to be absolute: a relative one would be
    // resolved from the temporary folder. A slot count of zero or less gives an empty grid without
    // an error.
    GridTrackAssets(std::filesystem::path source, std::string track, int gridSlots)
        : source_(std::move(source)), track_(std::move(track)), gridSlots_(gridSlots) {
        std::optional<engine::DataValue> scene = ReadJson(source_ / "scenes" / SceneFile());
        if (!scene) {
            error_ = "cannot read the scene " + SceneFile();
            return;
        }
        // Both steps before this one work in memory, so a scene that cannot be used leaves no
        // folder behind.
        if (!BuildGrid(*scene)) return;
        WriteCopy(*scene);
    }

    ~GridTrackAssets() {
        std::error_code ignored;
        // remove_all deletes the links themselves and does not follow them, so the real assets
        // stay. The error code keeps the destructor from throwing.
        if (!copy_.empty()) std::filesystem::remove_all(copy_, ignored);
    }
    // Two objects with the same folder would each delete it, the first while the other still needs
    // it.
    GridTrackAssets(const GridTrackAssets&) = delete;
    GridTrackAssets& operator=(const GridTrackAssets&) = delete;

    // The folder to race from; empty with error() when the copy cannot be made.
    const std::filesystem::path& path() const { return path_; }
    const std::string& error() const { return error_; }
    bool ok() const { return error_.empty(); }

private:
    std::string SceneFile() const { return track_ + ".json"; }

    static std::optional<engine::DataValue> ReadJson(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        if (!in) return std::nullopt;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        return engine::DataValue::Parse(text, &error);
    }

    // Gives a pointer into the object itself, so BuildGrid can change the scene in place; null
    // when there is no such key.
    static engine::DataValue* Member(engine::DataValue& object, std::string_view key) {
        if (!object.isObject()) return nullptr;
        for (auto& [name, value] : object.AsObject())
            if (name == key) return &value;
        return nullptr;
    }

    static engine::DataValue* ObjectNamed(engine::DataValue& scene, std::string_view name) {
        engine::DataValue* objects = Member(scene, "objects");
        if (!objects || !objects->isArray()) return nullptr;
        for (engine::DataValue& o : objects->AsArray()) {
            const engine::DataValue* n = o.Find("name");
            if (n && n->isString() && n->AsString() == name) return &o;
        }
        return nullptr;
    }

    // Four columns 3 m apart across the road, rows 4 m apart (odd columns 2 m
    // further back), from the track's pole position backwards, at the road's
    // height under each slot plus the pole's height above the road.
    bool BuildGrid(engine::DataValue& scene) {
        engine::DataValue* grid = ObjectNamed(scene, "Spawnpoints");
        engine::DataValue* circuit = ObjectNamed(scene, "Circuit");
        engine::DataValue* gridChildren = grid ? Member(*grid, "children") : nullptr;
        engine::DataValue* nodes = circuit ? Member(*circuit, "children") : nullptr;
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
            // A missing or short position is filled up with zeros, so callers can read all three
            // coordinates unchecked.
            p.resize(3, 0.0);
            return p;
        };
        // The road's centre height along the straight the grid stands on.
        const engine::DataValue pole = gridChildren->AsArray().front();
        const std::vector<double> polePosition = position(pole);
        std::vector<std::pair<double, double>> road;  // x, height
        for (const engine::DataValue& n : nodes->AsArray()) {
            std::vector<double> p = position(n);
            // The straight runs along x at z = 0; nodes further off belong to other parts of the
            // circuit and would spoil the heights.
            if (std::abs(p[2]) < 1.0) road.emplace_back(p[0], p[1]);
        }
        std::sort(road.begin(), road.end());
        auto roadHeight = [&](double x) {
            if (road.empty()) return 0.0;
            // Outside the nodes the height of the nearest end holds.
            if (x <= road.front().first) return road.front().second;
            for (std::size_t i = 1; i < road.size(); ++i)
                if (x <= road[i].first) {
                    // The tests before this put x above the previous node, so the divisor is
                    // positive even when two nodes share an x. Between (0, 2) and (10, 4), x = 5
                    // gives t = 0.5 and height 3.
                    double t = (x - road[i - 1].first) / (road[i].first - road[i - 1].first);
                    return road[i - 1].second + t * (road[i].second - road[i - 1].second);
                }
            return road.back().second;
        };
        // Without road nodes roadHeight is 0, the lift is the pole's own height and the slots all
        // get that height.
        const double lift = polePosition[1] - roadHeight(polePosition[0]);
        engine::DataValue slots = engine::DataValue::MakeArray();
        for (int i = 0; i < gridSlots_; ++i) {
            const int row = i / 4;
            const int column = i % 4;
            // Slot i = 5 is row 1, column 1: x is the pole's minus 6, z is -1.5. Only x follows
            // the pole; z runs from -4.5 to 4.5 around the centre line.
            const double x = polePosition[0] - 4.0 * row - 2.0 * (column % 2);
            const double z = -4.5 + 3.0 * column;
            // Starting from the pole keeps its other fields; only the name and transform are
            // replaced.
            engine::DataValue slot = pole;
            slot.Set("name", "Spawnpoint " + std::to_string(i + 1));
            engine::DataValue transform = engine::DataValue::MakeObject();
            engine::DataValue p = engine::DataValue::MakeArray();
            p.Push(x);
            p.Push(roadHeight(x) + lift);
            p.Push(z);
            transform.Set("position", std::move(p));
            if (const engine::DataValue* t = pole.Find("transform"))
                if (const engine::DataValue* r = t->Find("rotation")) transform.Set("rotation", *r);
            slot.Set("transform", std::move(transform));
            slots.Push(std::move(slot));
        }
        grid->Set("children", std::move(slots));
        return true;
    }

    void WriteCopy(const engine::DataValue& scene) {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "leanline-race-assets-XXXXXX").string();
        // mkdtemp writes the final name over the X's, so it needs the string's own buffer.
        if (!mkdtemp(pattern.data())) {
            error_ = "cannot make a temporary folder";
            return;
        }
        // Set before the folder is filled, so the destructor also clears a half-made copy.
        copy_ = pattern;
        const std::string written = "scenes/" + SceneFile();
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator(source_, ec)) {
            const std::string name = entry.path().filename().string();
            if (name == "scenes") {
                // A real folder, not a link, because one file in it differs from the source.
                fs::create_directory(copy_ / name, ec);
                for (const fs::directory_entry& file : fs::directory_iterator(entry.path(), ec)) {
                    const std::string relative = name + "/" + file.path().filename().string();
                    // A link for the edited scene would send the write below through to the real
                    // file and overwrite it.
                    if (relative != written) fs::create_symlink(file.path(), copy_ / relative, ec);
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
        std::ofstream out(copy_ / written, std::ios::binary | std::ios::trunc);
        out << scene.ToJson(2) << "\n";
        if (!out) {
            error_ = "cannot write " + written;
            return;
        }
        // Set last, so path() stays empty unless the copy was finished.
        path_ = copy_;
    }

    std::filesystem::path source_;
    std::string track_;
    int gridSlots_ = 0;
    std::filesystem::path path_;
    std::filesystem::path copy_;
    std::string error_;
};

}
