/*
 * Runs track generation from description to finished files and checks that the output is
 * repeatable, that references inside the scene resolve, and that the files committed under assets
 * equal a fresh run. The scene is examined as a tree of data: FindPath walks down the children by
 * name, FindObject picks one among siblings, and FieldsOf opens a component of the object found.
 * Committed tracks are also measured on a CentreLine built from their description, for length,
 * climb, straights and smallest radius. A change in generator output for one of these tracks fails
 * here until its assets are regenerated.
 */
#include "trackgen/TrackGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "TrackFixtures.h"
#include "platform/core/AtomicFile.h"
#include "support/TempFolder.h"
#include "trackgen/TrackScene.h"

namespace leanline::trackgen {
namespace {

using engine::DataValue;

const std::filesystem::path kSource(LEANLINE_SOURCE_DIR);

// The result points into the list, so the scene must outlive it. Each object looked at needs a
// name, which is read without a check.
const DataValue* FindObject(const DataValue& list, const std::string& name) {
    for (const auto& o : list.AsArray())
        if (o.Find("name")->AsString() == name) return &o;
    return nullptr;
}

// Follows an object path ("Circuit/Waypoint 003") from the scene's roots.
const DataValue* FindPath(const DataValue& scene, const std::string& path) {
    const DataValue* list = scene.Find("objects");
    const DataValue* found = nullptr;
    size_t start = 0;
    while (list) {
        // For "Circuit/Waypoint 003" the first pass finds the slash at 7 and looks up "Circuit";
        // the second starts at 8, finds no slash, and substr takes the rest, "Waypoint 003".
        size_t slash = path.find('/', start);
        found = FindObject(*list, path.substr(start, slash - start));
        if (!found || slash == std::string::npos) return found;
        // An object without children gives a null list, which ends the loop: the path goes deeper
        // than the tree.
        list = found->Find("children");
        start = slash + 1;
    }
    return nullptr;
}

// Gives the first component of the type, or null when the object has none.
const DataValue* FieldsOf(const DataValue& object, const std::string& type) {
    for (const auto& c : object.Find("components")->AsArray())
        if (c.Find("type")->AsString() == type) return c.Find("fields");
    return nullptr;
}

TEST(TrackGeneratorTest, TheSameDescriptionGivesTheSameFiles) {
    TrackDescription d = test::Stadium();
    GeneratedTrack a = TrackGenerator::Generate(d);
    GeneratedTrack b = TrackGenerator::Generate(d);
    ASSERT_TRUE(a.ok()) << a.problems.front();
    // Four meshes of the track, the distance board, the scene and three textures.
    ASSERT_EQ(a.files.size(), 9u);
    for (size_t i = 0; i < a.files.size(); ++i) {
        EXPECT_EQ(a.files[i].path, b.files[i].path);
        // Comparing inside EXPECT_TRUE prints just the path on failure, where EXPECT_EQ would
        // print both files in full.
        EXPECT_TRUE(a.files[i].contents == b.files[i].contents) << a.files[i].path;
    }
    // Every file but the textures is valid JSON.
    for (const auto& f : a.files) {
        if (f.path.extension() == ".png") continue;
        std::string error;
        EXPECT_TRUE(DataValue::Parse(f.contents, &error).has_value()) << f.path << ": " << error;
    }

    engine::test::TempFolder dir;
    std::string error;
    ASSERT_TRUE(TrackGenerator::Write(a, dir.path(), &error)) << error;
    EXPECT_TRUE(std::filesystem::exists(dir / "scenes" / "Stadium.json"));
    EXPECT_TRUE(std::filesystem::exists(dir / "meshes" / "Stadium-Road.json"));
}

TEST(TrackGeneratorTest, AnUnbuildableTrackWritesNothing) {
    // The fixture's road is 11 m wide, so on a 5 m bend its inner edge, 5.5 m from the centre
    // line, would lie beyond the centre of the bend.
    GeneratedTrack t = TrackGenerator::Generate(test::Stadium(200.0f, 5.0f));
    EXPECT_FALSE(t.ok());
    EXPECT_TRUE(t.files.empty());
}

TEST(TrackGeneratorTest, TheSceneReferencesOnlyObjectsItHolds) {
    GeneratedTrack t = TrackGenerator::Generate(test::Stadium());
    ASSERT_TRUE(t.ok());
    const DataValue* race = FindPath(t.scene, "Race Manager");
    ASSERT_NE(race, nullptr);
    const DataValue* f = FieldsOf(*race, "RaceManager");
    ASSERT_NE(f, nullptr);
    // These fields hold object paths as text, so a renamed object would leave them pointing
    // nowhere.
    for (const char* field :
         {"pathContainer", "spawnpointContainer", "checkpointContainer", "timeTrialStartPoint"})
        EXPECT_NE(FindPath(t.scene, f->Find(field)->AsString()), nullptr) << field;
    const DataValue* circuit = FindPath(t.scene, "Circuit");
    const DataValue* list = FieldsOf(*circuit, "WaypointCircuit")->Find("waypointList");
    const auto& items = list->Find("items")->AsArray();
    const auto& children = circuit->Find("children")->AsArray();
    // Besides allowing the indexed comparison below, equal counts mean that no waypoint is missing
    // from the circuit's list. The loop then fixes the order too: item i must name child i.
    ASSERT_EQ(items.size(), children.size());
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].AsString(), "Circuit/" + children[i].Find("name")->AsString());
    // Names are unique among siblings, so every path leads to one object.
    std::function<void(const DataValue&)> unique = [&](const DataValue& objects) {
        // A fresh set for each list of siblings, so the same name may appear again under another
        // parent.
        std::set<std::string> names;
        for (const auto& o : objects.AsArray()) {
            EXPECT_TRUE(names.insert(o.Find("name")->AsString()).second)
                << o.Find("name")->AsString();
            if (const DataValue* kids = o.Find("children")) unique(*kids);
        }
    };
    unique(*t.scene.Find("objects"));
    const DataValue* finish = FindPath(t.scene, "Finish Line");
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(finish->Find("tag")->AsString(), "FinishLine");
    EXPECT_TRUE(FieldsOf(*finish, "BoxCollider")->Find("isTrigger")->AsBool());
    const DataValue* road = FindPath(t.scene, "Collider-Road");
    EXPECT_EQ(road->Find("layer")->AsString(), "Track");
    // Collision and display use the same mesh, so the surface ridden on is the one seen.
    EXPECT_EQ(FieldsOf(*road, "MeshCollider")->Find("mesh")->AsString(), "Stadium-Road");
    EXPECT_EQ(FieldsOf(*road, "MeshFilter")->Find("mesh")->AsString(), "Stadium-Road");
}

TEST(TrackGeneratorTest, TheDriversTuningIsWrittenOnlyForATrackThatGivesOne) {
    TrackDescription d = test::Stadium();
    // The generated track is a temporary that ends with this statement, so the pointer into its
    // scene is only compared with null and not kept.
    EXPECT_EQ(FindPath(TrackGenerator::Generate(d).scene, TrackScene::kDriverTuningObject),
              nullptr);
    d.driverTuning = {{"cautionSpeed", 0.45f}, {"lookAheadForSpeedOffset", 26.0f}};
    GeneratedTrack t = TrackGenerator::Generate(d);
    const DataValue* tuning = FindPath(t.scene, TrackScene::kDriverTuningObject);
    ASSERT_NE(tuning, nullptr);
    const DataValue* f = FieldsOf(*tuning, "DriverTuning");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->AsObject().size(), 2u);
    // 0.45f widened to double is about 0.44999999, which this comparison refuses; the scene has to
    // hold the decimal 0.45.
    EXPECT_DOUBLE_EQ(f->Find("cautionSpeed")->AsNumber(), 0.45);
    EXPECT_DOUBLE_EQ(f->Find("lookAheadForSpeedOffset")->AsNumber(), 26.0);
}

// The committed Harbour Ring files are what the generator makes from its
// track file (regenerate with build/leanline_trackgen after editing either),
// and the track is what it was built for.
TEST(TrackGeneratorTest, HarbourRingIsUpToDateAndHasItsFeatures) {
    std::vector<std::string> errors;
    auto d = TrackDescription::FromFile(
        (kSource / "tools" / "trackgen" / "tracks" / "HarbourRing.json").string(), &errors);
    ASSERT_TRUE(d.has_value()) << errors.front();
    GeneratedTrack t = TrackGenerator::Generate(*d);
    ASSERT_TRUE(t.ok()) << t.problems.front();
    for (const auto& f : t.files) {
        // Paths in a generated track are relative to the assets folder.
        auto committed = engine::ReadWholeFile(kSource / "assets" / f.path);
        ASSERT_TRUE(committed.has_value()) << f.path;
        EXPECT_TRUE(*committed == f.contents) << f.path << " is out of date; run leanline_trackgen";
    }

    CentreLine line = CentreLine::FromControlPoints(d->controlPoints, d->sampleSpacing);
    EXPECT_GE(line.length(), 1500.0f);
    EXPECT_LE(line.length(), 3000.0f);
    // The minima start far above and the maximum far below any real value, so the first sample
    // replaces them.
    float minY = 1e9f, maxY = -1e9f, minRadius = 1e9f, longestStraight = 0.0f, run = 0.0f;
    float steepest = 0.0f;
    for (const auto& s : line.samples()) {
        minY = std::min(minY, s.position.y), maxY = std::max(maxY, s.position.y);
        minRadius = std::min(minRadius, line.RadiusAt(s.distance));
        // The vertical part of the direction of travel; the absolute value makes descents count
        // like climbs.
        steepest = std::max(steepest, std::fabs(s.forward.y));
        // Adds one spacing for each successive sample that is nearly straight and drops to zero at
        // a bend: at 2 m spacing, 150 such samples make 300 m. The last sample is not joined to
        // the first, so a straight across the start of the lap counts as two pieces.
        run = line.RadiusAt(s.distance) > 3000.0f ? run + line.spacing() : 0.0f;
        longestStraight = std::max(longestStraight, run);
    }
    EXPECT_GE(longestStraight, 300.0f);
    EXPECT_GE(minRadius, 15.0f);
    EXPECT_LE(minRadius, 20.0f);
    EXPECT_GE(maxY - minY, 5.0f);
    EXPECT_LE(maxY - minY, 15.0f);
    EXPECT_LT(steepest, 0.06f);
    // The hairpin has a brake zone at its cornering speed.
    float slowest = 1e9f;
    for (const auto& z : t.layout.brakeZones)
        slowest = std::min(slowest, z.targetSpeed);
    // The grip-limited speed sqrt(0.9 * g * r), turned from m/s into whole miles per hour: a 16 m
    // radius gives 11.9 m/s, or 26.6, rounded to 27. The tolerance lets the zone differ by one.
    EXPECT_NEAR(slowest, std::round(std::sqrt(0.9f * 9.81f * minRadius) * 2.237f), 1.0f);
    EXPECT_GE(t.layout.grid.size(), 8u);
}

}
}

namespace leanline::trackgen {
namespace {

// Every track file in tools/trackgen/tracks builds, the committed files are
// what the generator makes from it, and the track has the character it was
// drawn for.
struct TrackCharacter {
    // Serves both as the name of the track file and as the suffix of the test, so it must be
    // unique and hold only characters allowed in a test name.
    const char* name;
    float minLength, maxLength;  // m
    float minClimb;              // m between the lowest and the highest point
    float minStraight;           // m of the longest straight (radius over 3 km)
    // Works together with minStraight: 800 and 2 ask for two separate straights of at least 800 m
    // each.
    int minStraightsOver;        // straights at least minStraight long
    float tightestAtMost;        // m, the smallest bend radius
};

// Holds no state of its own; it only gives the test below its TrackCharacter through GetParam.
class EveryTrackTest : public ::testing::TestWithParam<TrackCharacter> {};

TEST_P(EveryTrackTest, BuildsAndItsCommittedFilesAreUpToDate) {
    const TrackCharacter& c = GetParam();
    const std::filesystem::path source(LEANLINE_SOURCE_DIR);
    std::vector<std::string> errors;
    auto d = TrackDescription::FromFile(
        (source / "tools" / "trackgen" / "tracks" / (std::string(c.name) + ".json")).string(),
        &errors);
    ASSERT_TRUE(d.has_value()) << errors.front();
    GeneratedTrack t = TrackGenerator::Generate(*d);
    ASSERT_TRUE(t.ok()) << t.problems.front();
    for (const auto& f : t.files) {
        auto committed = engine::ReadWholeFile(source / "assets" / f.path);
        ASSERT_TRUE(committed.has_value()) << f.path;
        EXPECT_TRUE(*committed == f.contents) << f.path << " is out of date; run leanline_trackgen";
    }
    EXPECT_GE(t.layout.grid.size(), 8u);
    EXPECT_GE(t.layout.brakeZones.size(), 3u);

    CentreLine line = CentreLine::FromControlPoints(d->controlPoints, d->sampleSpacing);
    EXPECT_GE(line.length(), c.minLength);
    EXPECT_LE(line.length(), c.maxLength);
    float minY = 1e9f, maxY = -1e9f, tightest = 1e9f, run = 0.0f;
    std::vector<float> straights;
    for (const auto& s : line.samples()) {
        minY = std::min(minY, s.position.y), maxY = std::max(maxY, s.position.y);
        const float radius = line.RadiusAt(s.distance);
        tightest = std::min(tightest, radius);
        // A straight is stored when the first bend sample after it arrives. The test for run > 0
        // keeps the remaining samples of the bend from storing empty straights.
        if (radius > 3000.0f) {
            run += line.spacing();
        } else if (run > 0.0f) {
            straights.push_back(run);
            run = 0.0f;
        }
    }
    // A straight that lasts to the final sample meets no bend to close it, so it is stored here.
    // It is not joined to one at the start of the lap, so each part has to reach minStraight by
    // itself to count.
    if (run > 0.0f) straights.push_back(run);
    EXPECT_GE(maxY - minY, c.minClimb);
    EXPECT_GE(std::count_if(straights.begin(), straights.end(),
                            [&](float l) { return l >= c.minStraight; }),
              c.minStraightsOver);
    EXPECT_LE(tightest, c.tightestAtMost);
}

// Values follow the order of the struct's fields: CragPass must be 1500 to 2500 m long, climb at
// least 60 m, have one straight of 300 m or more, and a bend of 20 m radius or tighter. The lambda
// at the end names each test after its track instead of a number. A new track needs a row here as
// well as its committed files.
INSTANTIATE_TEST_SUITE_P(Tracks, EveryTrackTest,
                         ::testing::Values(
                             // Hairpins up 60 m and more, a long descent.
                             TrackCharacter{"CragPass", 1500, 2500, 60, 300, 1, 20},
                             // Square corners between the blocks.
                             TrackCharacter{"LanternQuarter", 1200, 2000, 0, 250, 1, 22},
                             // Two straights of 800 m and more for the speed traps.
                             TrackCharacter{"CanyonRun", 2500, 3500, 5, 800, 2, 80},
                             // Short and tight.
                             TrackCharacter{"PaddockLoop", 800, 1300, 0, 150, 1, 20},
                             // A figure of eight through the trees, one road over the other.
                             TrackCharacter{"Pinewood", 1000, 1500, 8, 100, 2, 90}),
                         [](const auto& info) { return std::string(info.param.name); });

}
}
