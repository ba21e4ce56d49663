// The replay and the ghost drawn for real on Harbour Ring: the replay panel over
// the cinematic camera, driven by its buttons, and a time trial's ghost beside
// the player's bike, translucent.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "camera/CameraManager.h"
#include "camera/Reflection.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "race_ui/RaceScreenshotFixture.h"
#include "replay/GhostVehicle.h"
#include "replay/ReplayManager.h"

namespace leanline {
namespace {

using engine::GameObject;
using test::kHud;
using test::Region;
using test::Rgb;

class ReplayScreenshotTest : public test::RaceScreenshotFixture {};

TEST_F(ReplayScreenshotTest, TheResultsReplayButtonOpensThePanelOverTheCinematicCamera) {
    LoadRacingRace();
    StepIntoTheRace();
    StepUntil(engine::Time::time() + 2.0);
    GameObject::FindWithTag("Player")->GetComponent<Statistics>()->FinishRace();
    for (int i = 0; i < 40 && race()._raceState != RaceState::Complete; ++i)
        StepUntil(engine::Time::time() + 0.25);
    ASSERT_EQ(race()._raceState, RaceState::Complete);
    ReplayManager* replay = ReplayManager::instance.get();
    ASSERT_NE(replay, nullptr);
    EXPECT_GT(replay->TotalFrames, 100);
    world->Step();
    const std::string results = kHud + "/Race Complete Panel/Plate/Replay Button";
    ASSERT_TRUE(Object(results)->activeInHierarchy());

    Click(results);
    EXPECT_EQ(race()._raceState, RaceState::Replay);
    EXPECT_EQ(replay->replayState, ReplayState::Playing);
    EXPECT_TRUE(CameraManager::instance->cinematicCamera->enabled());
    EXPECT_FALSE(CameraManager::instance->playerCamera->enabled());
    StepUntil(engine::Time::time() + 2.5);  // past the fade
    engine::Image frame = Frame("replay");
    const std::string panel = kHud + "/Replay Panel";
    for (const char* button :
         {"Restart", "Rewind", "Slow", "Play", "Fast 2", "Fast 4", "Camera", "Save", "Exit"}) {
        const auto rect = ScreenRect(panel + "/Controls/" + std::string(button) + " Button");
        EXPECT_GT(Measure(frame, rect).bright, 20) << button;  // its white label
        const Rgb face = At(frame, rect.xMin() + 4, rect.center().y);
        EXPECT_GT(face.b, face.r + 60) << button;  // on its blue face
    }
    EXPECT_GT(Measure(frame, ScreenRect(panel + "/Progress/Fill")).pixels, 0);
    EXPECT_GT(replay->ReplayPercent, 0.0f);
    EXPECT_EQ(ui().replayPanel->activeSelf(), true);
    // The racing touch controls give way to the panel.
    EXPECT_FALSE(Object("MobileControls/Touch Panel")->activeSelf());
    EXPECT_FALSE(Object("MobileControls/Tilt Panel")->activeSelf());

    // Fast, then the speed button again: normal.
    Click(panel + "/Controls/Fast 4 Button");
    EXPECT_EQ(replay->PlaybackSpeed, 4);
    world->Step();
    EXPECT_EQ(Object(panel + "/Speed")->GetComponent<engine::ui::Text>()->text, "x4");
    Click(panel + "/Controls/Fast 4 Button");
    EXPECT_EQ(replay->PlaybackSpeed, 1);
    // A finger works the buttons as the mouse does: slow motion, and normal again.
    for (float scale : {0.5f, 1.0f}) {
        const auto slow = ScreenRect(panel + "/Controls/Slow Button").center();
        input->SetPointer(0, slow, true);
        world->Step();
        input->SetPointer(0, slow, false);
        world->Step();
        input->RemovePointer(0);
        EXPECT_EQ(engine::Time::timeScale(), scale);
    }
    // The camera button goes to the chase camera; pause stops the clock.
    Click(panel + "/Controls/Camera Button");
    EXPECT_TRUE(CameraManager::instance->playerCamera->enabled());
    Click(panel + "/Controls/Play Button");
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    const int paused = replay->CurrentFrame;
    world->StepFrames(3);
    EXPECT_EQ(replay->CurrentFrame, paused);
    Click(panel + "/Controls/Exit Button");
    EXPECT_EQ(race()._raceState, RaceState::Complete);
    // Back as they were: the touch panel, not the tilt one.
    world->Step();
    EXPECT_TRUE(Object("MobileControls/Touch Panel")->activeSelf());
    EXPECT_FALSE(Object("MobileControls/Tilt Panel")->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

// Mean absolute colour difference of two pixels.
int Difference(const Rgb& a, const Rgb& b) {
    return (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b)) / 3;
}

TEST_F(ReplayScreenshotTest, ATimeTrialsGhostRidesBesideThePlayerTranslucent) {
    LoadRace([](RaceManager& race) { race._raceType = RaceType::TimeTrial; });
    for (int i = 0; i < 300 && !race().raceStarted; ++i)
        world->Step();
    ASSERT_TRUE(race().raceStarted);  // the bike rode itself over the line
    StepUntil(engine::Time::time() + 2.5);
    GameObject* player = GameObject::FindWithTag("Player");
    auto* recorder = player->GetComponent<GhostVehicle>();
    ASSERT_NE(recorder, nullptr);
    ASSERT_GT(recorder->vehicleState.size(), 100u);
    // As at the end of a lap: the lap so far becomes the ghost, which starts
    // at the line. The player waits beside the spot where it was a second after
    // the line, and the ghost rides up and past it.
    const GhostVehicle::VehicleState wait = recorder->vehicleState[50];
    player->GetComponent<Statistics>()->GhostVehicleLogic(true, false);
    engine::Ref<GameObject> ghost(race().activeGhostCar.get());
    ASSERT_TRUE(ghost);
    auto* body = player->GetComponent<engine::Rigidbody>();
    body->isKinematic = true;
    body->SetPosition(wait.Position + wait.Rotation * engine::Vector3(2.5f, 0.0f, 0.0f));
    body->SetRotation(wait.Rotation);
    body->SetVelocity({});
    const engine::Vector3 forward = player->transform()->forward();
    float ahead = -100.0f;
    for (int i = 0; i < 40 && ghost && !(ahead > 2.0f && ahead < 7.0f); ++i) {
        world->Step();
        if (!ghost) break;
        ahead = engine::Vector3::Dot(
            ghost->transform()->position() - player->transform()->position(), forward);
    }
    ASSERT_TRUE(ghost);
    ASSERT_GT(ahead, 2.0f);
    ASSERT_LT(ahead, 7.0f);
    EXPECT_TRUE(RaceManager::AllRacers().size() == 1u);  // never a racer

    // The wet start straight would mirror the ghost as well; the translucency
    // measured here is the ghost's own.
    for (Reflection* wet : engine::World::current()->FindObjectsOfType<Reflection>())
        wet->gameObject()->SetActive(false);
    // Three frames of the same moment: with the ghost, without it, and with it opaque.
    engine::Time::SetTimeScale(0.0f);
    engine::Image translucent = Frame("ghost");
    auto renderers = ghost->GetComponentsInChildren<engine::Renderer>();
    for (engine::Renderer* r : renderers)
        r->SetEnabled(false);
    engine::Image without = Frame("ghost-hidden");
    for (engine::Renderer* r : renderers) {
        r->SetEnabled(true);
        for (engine::Material* m : r->materials()) {
            engine::Color c = m->color();
            c.a = 1.0f;
            m->SetColor(c);
        }
    }
    engine::Image opaque = Frame("ghost-opaque");

    // Where the opaque bike covers the scene, the translucent one lets about
    // 70 % of the scene through.
    long covered = 0, shown = 0, full = 0;
    for (int y = 0; y < translucent.height; ++y)
        for (int x = 0; x < translucent.width; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            const Rgb scene = At(without, fx, fy);
            const int bike = Difference(At(opaque, fx, fy), scene);
            if (bike < 40) continue;
            ++covered;
            full += bike;
            shown += Difference(At(translucent, fx, fy), scene);
        }
    ASSERT_GT(covered, 400) << "the ghost is not in view";
    const double ratio = static_cast<double>(shown) / static_cast<double>(full);
    EXPECT_GT(ratio, 0.15) << "the ghost is invisible";
    EXPECT_LT(ratio, 0.5) << "the ghost is not translucent";
    engine::Time::SetTimeScale(1.0f);
}

}
}
