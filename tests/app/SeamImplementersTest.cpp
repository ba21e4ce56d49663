// Every seam (an interface from a lower subsystem to a higher one) is
// implemented by the real component of the subsystem it reaches, and that
// component is made by the registry under the one name it declares.
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "ads/TarnwickAds.h"
#include "analytics/InAppReviewManager.h"
#include "app/GameComponents.h"
#include "camera/CameraManager.h"
#include "camera/PlayerCamera.h"
#include "camera/RacerName.h"
#include "camera/RacerPointer.h"
#include "career/GameplayController.h"
#include "career/SoundManager.h"
#include "control/ChaseCameraSeam.h"
#include "control/OpponentControl.h"
#include "control/PlayerControl.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "race/RaceAdsSeam.h"
#include "race/RaceAnalyticsSeam.h"
#include "race/RaceCameraSeam.h"
#include "race/RaceDriftInfoSeam.h"
#include "race/RaceLevelSeam.h"
#include "race/RaceReplayProgressSeam.h"
#include "race/RaceReplaySeam.h"
#include "race/RaceReviewSeam.h"
#include "race/RaceSoundSeam.h"
#include "race/RaceStandingsSeam.h"
#include "race/RaceUISeam.h"
#include "race/RacerDriverSeam.h"
#include "race/RacerGhostRecorderSeam.h"
#include "race/RacerGhostSeam.h"
#include "race/RacerMarkerSeam.h"
#include "race/RacerVehicleSeam.h"
#include "race_ui/RaceUI.h"
#include "replay/GhostVehicle.h"
#include "replay/ReplayManager.h"
#include "support/TestWorld.h"
#include "vehicle/CarController.h"
#include "vehicle/ChassisPlaybackSeam.h"
#include "vehicle/Motorbike_Controller.h"

namespace leanline {
namespace {

// Checked at compile time, so a component that loses its seam stops the build before a test can
// run. RaceUI serves three seams; the registry test below casts it to the first only, which leaves
// the other two to these lines.
static_assert(std::is_base_of_v<RaceUISeam, RaceUI>);
static_assert(std::is_base_of_v<RaceStandingsSeam, RaceUI>);
static_assert(std::is_base_of_v<RaceDriftInfoSeam, RaceUI>);
static_assert(std::is_base_of_v<RaceCameraSeam, CameraManager>);
// Both vehicle controllers carry the same seam, so the race can work with either kind without
// knowing which it has.
static_assert(std::is_base_of_v<RacerVehicleSeam, Motorbike_Controller>);
static_assert(std::is_base_of_v<RacerVehicleSeam, CarController>);
static_assert(std::is_base_of_v<RacerDriverSeam, PlayerControl>);
static_assert(std::is_base_of_v<RacerDriverSeam, OpponentControl>);
static_assert(std::is_base_of_v<ChaseCameraSeam, PlayerCamera>);
static_assert(std::is_base_of_v<RaceSoundSeam, Vantor::SoundManager>);
static_assert(std::is_base_of_v<RaceAdsSeam, TarnwickStudio::TarnwickAds>);
static_assert(std::is_base_of_v<RaceReplaySeam, ReplayManager>);
static_assert(std::is_base_of_v<RaceReplayProgressSeam, ReplayManager>);
// Playback has two sources behind one seam: the replay manager here and the ghost vehicle below.
static_assert(std::is_base_of_v<ChassisPlaybackSeam, ReplayManager>);
static_assert(std::is_base_of_v<RacerGhostSeam, GhostVehicle>);
static_assert(std::is_base_of_v<RacerGhostRecorderSeam, GhostVehicle>);
static_assert(std::is_base_of_v<ChassisPlaybackSeam, GhostVehicle>);
static_assert(std::is_base_of_v<RaceLevelSeam, GameplayController>);
static_assert(std::is_base_of_v<RacerMarkerSeam, RacerName>);
static_assert(std::is_base_of_v<RacerMarkerSeam, RacerPointer>);

// The component the registry makes under `T::kTypeName` is a T and answers to
// the seam.
template <class T, class Seam>
void ExpectRegisteredAs(engine::GameObject& go) {
    // The same lines run for many components; the trace puts the type's name into a failure
    // message.
    SCOPED_TRACE(T::kTypeName);
    engine::Component* made = go.AddComponent(T::kTypeName);
    // A fatal failure leaves only this helper, not the calling test, so the remaining components
    // are still checked. That form of assertion also requires the helper to return void.
    ASSERT_NE(made, nullptr);
    // Catches a name that is registered for some other component type.
    EXPECT_NE(dynamic_cast<T*>(made), nullptr);
    // A cast at run time also needs the seam to be a public, unambiguous base, which is_base_of
    // does not ask for.
    EXPECT_NE(dynamic_cast<Seam*>(made), nullptr);
}

TEST(SeamImplementersTest, EachSeamIsReachedThroughTheRealRegisteredComponent) {
    engine::test::TestWorld world;
    // Must come before the first AddComponent by name, which relies on the registered names. Each
    // test registers for itself, so any of them can run alone.
    RegisterGameComponents();
    // Every component gets an object of its own, so none of them meets another one from this list.
    ExpectRegisteredAs<RaceUI, RaceUISeam>(*world.Create("UI"));
    ExpectRegisteredAs<CameraManager, RaceCameraSeam>(*world.Create("Cameras"));
    ExpectRegisteredAs<Motorbike_Controller, RacerVehicleSeam>(*world.Create("Bike"));
    ExpectRegisteredAs<CarController, RacerVehicleSeam>(*world.Create("Car"));
    ExpectRegisteredAs<PlayerControl, RacerDriverSeam>(*world.Create("Rider"));
    ExpectRegisteredAs<OpponentControl, RacerDriverSeam>(*world.Create("Computer"));
    ExpectRegisteredAs<PlayerCamera, ChaseCameraSeam>(*world.Create("Chase Camera"));
    ExpectRegisteredAs<RacerName, RacerMarkerSeam>(*world.Create("Name Tag"));
    ExpectRegisteredAs<RacerPointer, RacerMarkerSeam>(*world.Create("Pointer"));
    ExpectRegisteredAs<Vantor::SoundManager, RaceSoundSeam>(*world.Create("Sound"));
    ExpectRegisteredAs<TarnwickStudio::TarnwickAds, RaceAdsSeam>(*world.Create("Ads"));
    ExpectRegisteredAs<ReplayManager, RaceReplaySeam>(*world.Create("Replay"));
    ExpectRegisteredAs<GhostVehicle, RacerGhostSeam>(*world.Create("Ghost"));
    ExpectRegisteredAs<GameplayController, RaceLevelSeam>(*world.Create("Level"));
}

TEST(SeamImplementersTest, TheAnalyticsFolderConnectsTheRacesEventAndReviewSlots) {
    RegisterGameComponents();
    // The race side holds only these static slots; after registration they must be filled, though
    // no component has been created in this test.
    EXPECT_NE(RaceAnalyticsSeam::logEvent, nullptr);
    // Fatal on purpose, because the next line calls the slot.
    ASSERT_TRUE(RaceReviewSeam::askForReview);
    RaceReviewSeam::askForReview();  // no review manager registered: nothing to ask
}

// A time trial's player gets its ghost recorder through the replay's maker.
TEST(SeamImplementersTest, TheRaceGivesATimeTrialsBikeItsGhostRecorder) {
    engine::test::TestWorld world;
    RegisterGameComponents();
    // Checked fatally before the call below goes through it.
    ASSERT_NE(RacerGhostSeam::maker, nullptr);
    engine::GameObject* racer = world.Create("Racer");
    // The maker gets the racer itself and must put the component on that object, which the lookup
    // by concrete type then confirms.
    RacerGhostSeam::maker(*racer);
    EXPECT_NE(racer->GetComponent<GhostVehicle>(), nullptr);
}

// The race gives a racer a driver of either kind through the maker the control
// subsystem registers, and finds it again by its kind.
TEST(SeamImplementersTest, TheRaceMakesAndFindsDriversByKind) {
    engine::test::TestWorld world;
    RegisterGameComponents();
    engine::GameObject* racer = world.Create("Racer");
    // Looking for a driver must not create one: before Add the answer is null.
    EXPECT_EQ(RacerDriverSeam::Find(*racer, RacerDriverKind::Player), nullptr);
    // Both kinds sit on the same racer, so the lookups below succeed only if Find tells them apart
    // by kind and not by taking the first driver it meets.
    RacerDriverSeam* player = RacerDriverSeam::Add(*racer, RacerDriverKind::Player);
    RacerDriverSeam* computer = RacerDriverSeam::Add(*racer, RacerDriverKind::Computer);
    EXPECT_NE(dynamic_cast<PlayerControl*>(player), nullptr);
    EXPECT_NE(dynamic_cast<OpponentControl*>(computer), nullptr);
    // Compares pointers: Find has to return the very driver that Add made.
    EXPECT_EQ(RacerDriverSeam::Find(*racer, RacerDriverKind::Player), player);
    EXPECT_EQ(RacerDriverSeam::Find(*racer, RacerDriverKind::Computer), computer);
    // Switched off through the seam and read back from the concrete component, which shows that
    // SetDriving acts on the component's own enabled state.
    computer->SetDriving(false);
    EXPECT_FALSE(racer->GetComponent<OpponentControl>()->enabled());
}

}
}
