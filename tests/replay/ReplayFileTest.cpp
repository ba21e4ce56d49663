/*
 * Sends a synthetic recording through the replay file format, in memory with Encode and Decode and
 * on disk with Save and Load. Sample builds the recording and Everything supplies the catalog of
 * known tracks and vehicles that Load checks names against. The refusal tests start from a valid
 * recording or its bytes, alter one aspect, and look for a matching phrase in the error. The last
 * test interrupts a write and expects the earlier file to survive.
 */
#include "replay/ReplayFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "platform/core/AtomicFile.h"
#include "platform/math/Quaternion.h"
#include "support/TempFolder.h"

namespace leanline {
namespace {

using engine::Quaternion;
using engine::Vector3;

// With the defaults, racer 0 has 30 frames and 30 chassis records, racer 1 has 15 frames and none.
// That covers both a full racer and one that left early; racers from index 2 on are full again.
ReplayRecording Sample(int racers = 2, int frames = 30) {
    ReplayRecording rec;
    rec.trackScene = "HarbourRing";
    rec.physicsStep = 0.02f;
    for (int i = 0; i < racers; ++i) {
        ReplayRecording::Racer r;
        r.name = i == 0 ? "You" : "Rider " + std::to_string(i);
        r.vehicleTemplate = i == 0 ? "SportBike_Player" : "TourerBike_Opponent";
        // Racer 1 left early: fewer frames, no chassis.
        const int n = i == 1 ? frames / 2 : frames;
        for (int k = 0; k < n; ++k) {
            const float t = static_cast<float>(k) * 0.02f;
            // Motion is computed from k, so two calls with the same arguments give equal data.
            // Throttle and steer stay within -1 to 1, which the 1/127 tolerance in the round-trip
            // test relies on.
            r.frames.emplace_back(Vector3(1000.5f + 60.0f * t, 0.25f, -3.0f + i),
                                  Quaternion::Euler(1.0f, 37.0f * t + i, 0.0f),
                                  Vector3(60.0f, -0.1f * k, 1.5f), Vector3(0.01f, 0.7f * t, -0.2f),
                                  0.8f, 0.0f, 0.0f, std::sin(t) * 0.6f);
            if (i != 1) r.chassis.emplace_back(Quaternion::Euler(0.0f, 0.0f, 30.0f * std::sin(t)));
        }
        rec.racers.push_back(std::move(r));
    }
    // Matches the first racer's frame count, because Decode refuses a header that disagrees with
    // it.
    rec.frameCount = frames;
    return rec;
}

ReplayFile::Catalog Everything() {
    ReplayFile::Catalog c;
    c.trackExists = [](const std::string& s) { return s == "HarbourRing"; };
    // Both names used by Sample contain "Bike_", so they pass, while "Unicycle" does not.
    c.vehicleExists = [](const std::string& s) { return s.find("Bike_") != std::string::npos; };
    return c;
}

TEST(ReplayFileTest, ARecordingComesBackWithItsPosesExactAndRotationsWithinAHundredthDegree) {
    const ReplayRecording rec = Sample();
    // The expected size checked at the end is 31 header bytes, 29 for racer 0's names and counts,
    // 36 for racer 1's, then 45 * 42 = 1890 for frames and 30 * 8 = 240 for chassis: 2226 in all.
    // A change to Sample's names or defaults changes this sum.
    const std::string bytes = ReplayFile::Encode(rec);
    std::string error;
    auto back = ReplayFile::Decode(bytes, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->trackScene, "HarbourRing");
    EXPECT_FLOAT_EQ(back->physicsStep, 0.02f);
    EXPECT_EQ(back->frameCount, 30);
    ASSERT_EQ(back->racers.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& a = rec.racers[i];
        const auto& b = back->racers[i];
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.vehicleTemplate, a.vehicleTemplate);
        // These two size checks must be ASSERTs, since the loops below index both recordings by
        // the length of the original.
        ASSERT_EQ(b.frames.size(), a.frames.size());
        ASSERT_EQ(b.chassis.size(), a.chassis.size());
        // Position and velocity get no tolerance. Rotation, angular velocity, throttle and steer
        // may lose a little in the file; for the inputs 1/127 is about 0.008.
        for (std::size_t k = 0; k < a.frames.size(); ++k) {
            EXPECT_EQ(b.frames[k].Position, a.frames[k].Position);
            EXPECT_EQ(b.frames[k].Velocity, a.frames[k].Velocity);
            EXPECT_LT(Quaternion::Angle(b.frames[k].Rotation, a.frames[k].Rotation), 0.01f);
            EXPECT_NEAR(b.frames[k].AngularVelocity.y, a.frames[k].AngularVelocity.y, 1e-3f);
            EXPECT_NEAR(b.frames[k].Throttle, a.frames[k].Throttle, 1.0f / 127);
            EXPECT_NEAR(b.frames[k].Steer, a.frames[k].Steer, 1.0f / 127);
            EXPECT_EQ(b.frames[k].Handbrake, 0.0f);
        }
        for (std::size_t k = 0; k < a.chassis.size(); ++k)
            EXPECT_LT(Quaternion::Angle(b.chassis[k].chassisRot, a.chassis[k].chassisRot), 0.01f);
    }
    // Header, then 42 bytes a frame and 8 a chassis record.
    EXPECT_EQ(bytes.size(), 4 + 4 + 2 + 11 + 4 + 4 + 2 + (2 + 3 + 16 + 8) + (2 + 7 + 19 + 8) +
                                45 * ReplayFile::kFrameBytes + 30 * ReplayFile::kChassisBytes);
}

// A copy of `bytes` with a little-endian 32-bit value written at `at`.
std::string With32(std::string bytes, std::size_t at, std::uint32_t v) {
    // Lowest byte first: 29 becomes 1D 00 00 00. The string was taken by value, so the caller's
    // stays intact; at + 3 must lie inside it.
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return bytes;
}

TEST(ReplayFileTest, DamagedFilesAreRefusedWithWhatIsWrongBeforeAnythingIsAllocated) {
    const std::string good = ReplayFile::Encode(Sample());
    // Offsets: version at 4, track length at 8, frame count at 25, racer 0's frames at 35.
    const std::size_t frameCountAt = 4 + 4 + 2 + 11 + 4;
    // 25 + 4 + 2 reaches the first racer at 31; a length byte, "You", another length byte and the
    // 16 letters of "SportBike_Player" bring it to 52. The chassis count follows 4 bytes later.
    // Renaming racer 0 or the track moves these offsets.
    const std::size_t racer0FramesAt = frameCountAt + 4 + 2 + 1 + 3 + 1 + 16;
    struct Case {
        std::string bytes;
        std::string says;
    };
    // The cut at 12 bytes falls inside the track name and the one at 40 inside racer 0's vehicle
    // name. In the row with the huge counts both fields are changed together, so they still agree
    // and the file's size is what refuses them.
    const Case cases[] = {
        {"", "not a replay file"},
        {"PNG\x89 and more", "not a replay file"},
        {good.substr(0, 12), "truncated"},
        {good.substr(0, 40), "truncated"},
        {good.substr(0, good.size() - 1), "truncated"},
        {good + "x", "the counts need"},
        {With32(good, 4, 2), "version 2, this game reads version 1"},
        {With32(good, frameCountAt, 29), "the header says 29 frames, the first racer has 30"},
        // A count far beyond the file: refused by size, never allocated.
        {With32(With32(good, racer0FramesAt, 0xFFFFFFFFu), frameCountAt, 0xFFFFFFFFu),
         "the counts need"},
        {With32(good, racer0FramesAt + 4, 31), "31 chassis records for 30 frames"},
    };
    for (const Case& c : cases) {
        // Fresh for each row, so a message left by an earlier case cannot satisfy a later one.
        std::string error;
        EXPECT_FALSE(ReplayFile::Decode(c.bytes, &error)) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(ReplayFileTest, SavedFilesLoadAndUnknownTracksVehiclesOrStepsAreRefusedNamingTheFile) {
    engine::test::TempFolder folder;
    const auto path = folder.path() / "race.llreplay";
    std::string error;
    ASSERT_TRUE(ReplayFile::Save(path, Sample(), &error)) << error;
    auto loaded = ReplayFile::Load(path, Everything(), &error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->racers.size(), 2u);

    struct Case {
        ReplayRecording rec;
        std::string says;
    };
    ReplayRecording otherTrack = Sample(), otherBike = Sample(), otherStep = Sample();
    otherTrack.trackScene = "Moonbase";
    otherBike.racers[1].vehicleTemplate = "Unicycle";
    otherStep.physicsStep = 1.0f / 60.0f;
    const Case cases[] = {{otherTrack, "unknown track \"Moonbase\""},
                          {otherBike, "unknown vehicle \"Unicycle\" (racer 2)"},
                          {otherStep, "physics step"}};
    // Save takes no catalog and writes all three recordings without complaint; the refusal comes
    // from Load. Each row overwrites the same file.
    for (const Case& c : cases) {
        ASSERT_TRUE(ReplayFile::Save(path, c.rec, &error)) << error;
        EXPECT_FALSE(ReplayFile::Load(path, Everything(), &error));
        // rfind with position 0 can match only at the start, so this is a prefix test: the message
        // must open with the file's path.
        EXPECT_EQ(error.rfind("replay " + path.string() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    EXPECT_FALSE(ReplayFile::Load(folder.path() / "missing", Everything(), &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

TEST(ReplayFileTest, AWriteThatDiesHalfWayLeavesTheOldReplayWhole) {
    engine::test::TempFolder folder;
    const auto path = folder.path() / "race.llreplay";
    std::string error;
    ASSERT_TRUE(ReplayFile::Save(path, Sample(1, 10), &error)) << error;
    engine::SimulateCrashDuringAtomicWrites(100);
    EXPECT_FALSE(ReplayFile::Save(path, Sample(2, 50), &error));
    // The simulated crash stays in force until it is switched off. The check above is an EXPECT,
    // so this line is reached even if that check fails.
    engine::SimulateCrashDuringAtomicWrites(std::nullopt);
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    auto loaded = ReplayFile::Load(path, Everything(), &error);
    ASSERT_TRUE(loaded) << error;
    // 10 frames identifies the first recording; the interrupted one had 50.
    EXPECT_EQ(loaded->frameCount, 10);
}

}
}
