/*
 * Places name tags, pointers and a waypoint arrow into a small world and checks where they stand
 * and when they show. The fixture switches off the race and the racers' records, so ranks, race
 * state and path change when a test writes them, and the next world step lets the markers react.
 * Tags and pointers come from their templates and learn their racer through the seam, while the
 * arrow's component sits on the player and reads that player's record. Most expectations therefore
 * follow a write and a step, in that order.
 */
#include <gtest/gtest.h>

#include "app/GameComponents.h"
#include "camera/RacerName.h"
#include "camera/RacerPointer.h"
#include "camera/WaypointArrow.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/data/Prefab.h"
#include "platform/render/TextMesh.h"
#include "race/RaceManager.h"
#include "race/RacerMarkerSeam.h"
#include "race/Statistics.h"
#include "support/TestWorld.h"

namespace leanline {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// Racers with a record whose rank the test sets, and a race held in a state by hand.
class RacerMarkersTest : public ::testing::Test {
protected:
    // The player stands at the origin with rank 4, so in these tests "one place ahead" means rank
    // 3 and an opponent's position is also its offset from the player.
    void SetUp() override {
        RegisterGameComponents();
        race = world.Create("Race")->AddComponent<RaceManager>();
        // Switched off so that the state stays what a test last wrote.
        race->SetEnabled(false);
        race->_raceState = RaceState::Racing;
        player = MakeRacer("Player", "Player", {0, 0, 0}, 4);
    }
    // The name goes to both the object and the record, and the tag under test shows the record's.
    // The record is switched off so that the given rank holds.
    GameObject* MakeRacer(const std::string& name, const char* tag, const Vector3& at, int rank) {
        GameObject* racer = world.Create(name);
        racer->tag = tag;
        racer->transform()->SetPosition(at);
        auto* stats = racer->AddComponent<Statistics>();
        stats->SetEnabled(false);
        stats->rank = rank;
        stats->racerDetails.racerName = name;
        return racer;
    }
    // A marker as the race's placement makes it: from the shipped template,
    // through the seam.
    GameObject* Marker(const char* templateName, GameObject* racer, bool initialize) {
        GameObject* marker =
            engine::Instantiate(engine::Assets::Load<engine::Prefab>(templateName));
        EXPECT_NE(marker, nullptr) << templateName;
        if (!marker) return nullptr;
        auto* seam = marker->GetComponent<RacerMarkerSeam>();
        EXPECT_NE(seam, nullptr);
        // The target is set before Initialize, so the marker already knows its racer when it sets
        // itself up. The pointer tests pass false and rely on SetTarget alone.
        seam->SetTarget(racer);
        if (initialize) seam->Initialize();
        return marker;
    }
    // Looks at the direct children's own flags and not at the root's, so a tag is hidden when its
    // children are off although its root lives on. A tag without children counts as hidden.
    static bool Shown(GameObject* tag) {
        bool any = false;
        for (engine::Transform* child : tag->transform()->children())
            any = any || child->gameObject()->activeSelf();
        return any;
    }

    engine::test::TestWorld world;
    RaceManager* race = nullptr;
    GameObject* player = nullptr;
};

TEST_F(RacerMarkersTest, NameTagRidesOnItsOpponentAndShowsPlaceNameAndDistance) {
    GameObject* third = MakeRacer("Rossi", "Opponent", {0, 0, 17.4f}, 3);
    third->transform()->SetRotation(Quaternion::Euler(0, 40, 0));
    GameObject* tag = Marker("RacerNameTag", third, true);
    auto* name = tag->GetComponent<RacerName>();
    EXPECT_EQ(tag->transform()->parent(), third->transform());
    // No step has run yet, so Initialize has done the placing. The offset is added in world axes:
    // the racer is turned by 40 degrees and the sum still holds.
    EXPECT_EQ(tag->transform()->position(), third->transform()->position() + name->positionOffset);
    EXPECT_NEAR(tag->transform()->eulerAngles().y, 40.0f, 1e-3f);
    EXPECT_EQ(name->player.get(), player);
    world.Step();
    ASSERT_TRUE(Shown(tag));
    EXPECT_EQ(name->racerPosition->text, "3");
    EXPECT_EQ(name->racerName->text, "Rossi");
    // The expected text comes from the component's own distance, cut and not rounded: 17.4 would
    // read "17M" and so would 17.9.
    const int metres = static_cast<int>(name->GetDistanceFromPlayer());
    EXPECT_EQ(name->racerDistance->text, std::to_string(metres) + "M");
}

TEST_F(RacerMarkersTest, OnlyTheRacerOnePlaceAheadShowsItsTagUnlessAlwaysDisplayed) {
    struct Racer {
        const char* name;
        Vector3 at;
        int rank;
        // What each tag should do in the template's mode and then in AlwaysDisplay. Rank decides
        // only in the first: second place, 20 m ahead, is hidden and then shown. Distance and
        // direction count in both, as 45 m away or 6 m behind stays hidden, while a racer exactly
        // level with the player may show.
        bool onlyRankAhead, always;
    } racers[] = {
        {"Third ahead", {2, 0, 12}, 3, true, true}, {"Second ahead", {-2, 0, 20}, 2, false, true},
        {"Third far", {0, 0, 45}, 3, false, false}, {"Third behind", {1, 0, -6}, 3, false, false},
        {"Fifth level", {6, 0, 0}, 5, false, true},
    };
    std::vector<GameObject*> tags;
    for (const Racer& r : racers)
        tags.push_back(Marker("RacerNameTag", MakeRacer(r.name, "Opponent", r.at, r.rank), true));
    world.Step();
    for (size_t i = 0; i < tags.size(); ++i)
        EXPECT_EQ(Shown(tags[i]), racers[i].onlyRankAhead) << racers[i].name;
    for (GameObject* t : tags)
        t->GetComponent<RacerName>()->displayMode = RacerName::DisplayMode::AlwaysDisplay;
    world.Step();
    for (size_t i = 0; i < tags.size(); ++i)
        EXPECT_EQ(Shown(tags[i]), racers[i].always) << racers[i].name;

    // The tags are still in AlwaysDisplay, where three of them were showing, so it is the state
    // and not the rank that hides them here.
    for (RaceState state :
         {RaceState::StartingGrid, RaceState::Paused, RaceState::Complete, RaceState::Replay}) {
        race->_raceState = state;
        world.Step();
        for (GameObject* t : tags)
            EXPECT_FALSE(Shown(t)) << "no tags outside the race, state " << static_cast<int>(state);
    }
}

TEST_F(RacerMarkersTest, PointerKeepsItsStartingHeightAndTurnsWithItsRacer) {
    GameObject* climber = MakeRacer("Climber", "Opponent", {10, 40, 0}, 2);
    GameObject* pointer = Marker("OpponentPointer", climber, false);
    GameObject* own = Marker("PlayerPointer", player, false);
    world.Step();
    // The pointer stands 25 m above where its racer starts: 40 + 25 = 65 here, 0 + 25 for the
    // player.
    EXPECT_EQ(pointer->transform()->position(), Vector3(10, 65, 0));
    EXPECT_EQ(own->transform()->position(), Vector3(0, 25, 0));
    climber->transform()->SetPositionAndRotation({30, 4, -12}, Quaternion::Euler(-15, 120, 25));
    world.Step();
    EXPECT_EQ(pointer->transform()->position(), Vector3(30, 65, -12)) << "the hill's height stays";
    const Vector3 e = pointer->transform()->eulerAngles();
    // An upright up vector means that the racer's pitch of -15 and roll of 25 degrees are not
    // passed on.
    EXPECT_NEAR(pointer->transform()->up().y, 1.0f, 1e-5f) << e.x << " " << e.z;
    const Vector3 f = pointer->transform()->forward(), rf = climber->transform()->forward();
    // Compares headings on the ground. The racer's forward is shortened by its pitch, so the limit
    // is scaled by its level length; 0.9 then allows about 26 degrees between the two.
    EXPECT_GT(f.x * rf.x + f.z * rf.z, 0.9f * std::sqrt(rf.x * rf.x + rf.z * rf.z));
    engine::Object::Destroy(climber);
    world.StepFrames(2);
    EXPECT_EQ(pointer->transform()->position(), Vector3(30, 65, -12)) << "stops where it was";
}

TEST_F(RacerMarkersTest, WaypointArrowTurnsTowardsTheNextPointWhileTheRaceRuns) {
    // Nothing hands the arrow to the component on the player; the object's name is the link
    // between them.
    GameObject* arrow = world.Create(WaypointArrow::kArrowName);
    arrow->transform()->SetPosition({0, 2, 0});
    auto* stats = player->GetComponent<Statistics>();
    for (const Vector3& p : {Vector3(0, 0, 50), Vector3(40, 0, 0)}) {
        GameObject* w = world.Create("Waypoint");
        w->transform()->SetPosition(p);
        stats->path.emplace_back(w);
    }
    player->AddComponent<WaypointArrow>();
    world.Step();
    EXPECT_FALSE(arrow->activeSelf()) << "hidden before the start";
    race->raceStarted = true;
    // Picks the path's second point, 40 m to the east, which is a yaw of 90 degrees. Point 0 lies
    // to the north, at yaw 0.
    stats->currentNodeNumber = 1;
    float last = 0.0f;
    for (int i = 0; i < 20; ++i) {
        world.Step();
        ASSERT_TRUE(arrow->activeSelf());
        const float yaw = arrow->transform()->eulerAngles().y;
        // The yaw must grow in each of the 20 frames, so the arrow has to ease round; a snap to 90
        // would fail on the second frame.
        EXPECT_GT(yaw, last) << "turning towards the point to the east, frame " << i;
        last = yaw;
    }
    world.StepSeconds(4);
    EXPECT_NEAR(arrow->transform()->eulerAngles().y, 90.0f, 1.0f);
    stats->currentNodeNumber = 0;
    world.StepSeconds(4);
    const float north = arrow->transform()->eulerAngles().y;
    // Angles wrap at 360, so an arrow a little short of north may read 0.5 or 359.5. Both count as
    // north.
    EXPECT_TRUE(north < 1.0f || north > 359.0f) << north;

    race->raceCompleted = true;  // the player finished: gone, and so in the replay
    world.Step();
    EXPECT_FALSE(arrow->activeSelf());
    race->_raceState = RaceState::Replay;
    world.StepFrames(3);
    EXPECT_FALSE(arrow->activeSelf());
}

}
}
