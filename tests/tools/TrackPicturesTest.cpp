// Each generated track drawn for real from a camera over the grid and one
// half a lap on: the road shows where the circuit runs, and the scenery
// costs fewer than 50 draw calls however many objects it holds. The night
// track's lamps light pools on its road; the car stands on a grid. Run
// with LEANLINE_TEST_FRAMES=DIR to keep the pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameComponents.h"
#include "camera/Reflection.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/data/Assets.h"
#include "platform/data/Prefab.h"
#include "platform/data/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Image.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/RenderSettings.h"
#include "race/RaceManager.h"
#include "support/TestWorld.h"

namespace leanline {
namespace {

using engine::GameObject;
using engine::Vector3;

constexpr int kWidth = 320, kHeight = 180;

class TrackPicturesTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        engine::RenderSettings::Reset();
        world = std::make_unique<engine::test::TestWorld>();
        RegisterGameComponents();
        engine::Graphics::Settings settings;
        settings.window = engine::WindowSettings::Hidden(kWidth, kHeight);
        std::string error;
        auto created = engine::Graphics::Create(settings, &error);
        if (!created) {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            created = engine::Graphics::Create(settings, &error);
        }
        if (!created) GTEST_SKIP() << "no GL context can be made here: " << error;
        graphics = world->engine().AddModule(std::move(created));
        graphics->SetKeepLastFrame(true);
    }
    void TearDown() override {
        world.reset();
        engine::RenderSettings::Reset();
    }

    // A camera over everything else, `back` m behind and `up` m over the
    // circuit's waypoint `index`, looking at the road `ahead` waypoints on.
    engine::Camera* Look(int index, float back, float up, int ahead) {
        GameObject* circuit = GameObject::Find("Circuit");
        EXPECT_TRUE(circuit);
        engine::Transform* c = circuit->transform();
        const int n = c->childCount();
        const Vector3 at = c->GetChild(index % n)->position();
        const Vector3 to = c->GetChild((index + ahead) % n)->position();
        Vector3 dir = to - at;
        dir.y = 0;
        dir = dir.normalized();
        target = to;
        return LookFrom(at - dir * back + Vector3(0, up, 0), to + Vector3(0, 0.5f, 0));
    }

    // The only camera that draws, at `eye` looking at `at`: the race's own
    // cameras (grid, chase, map) switch as the countdown runs and would blur
    // what is counted.
    engine::Camera* LookFrom(const Vector3& eye, const Vector3& at) {
        GameObject* go = world->Create("Test Camera");
        go->transform()->SetPosition(eye);
        go->transform()->LookAt(at);
        for (engine::Camera* other : engine::Camera::allCameras())
            other->gameObject()->SetActive(false);
        auto* camera = go->AddComponent<engine::Camera>();
        camera->depth = 100;
        camera->farClipPlane = 1500;
        camera->clearFlags = engine::CameraClearFlags::Skybox;
        return camera;
    }

    engine::Image Frame(const std::string& label) {
        world->Step();
        engine::Image image;
        EXPECT_TRUE(graphics->ReadPixels(image));
        if (const char* folder = std::getenv("LEANLINE_TEST_FRAMES"))
            engine::Graphics::SavePNG(image, std::filesystem::path(folder) / (label + ".png"),
                                      nullptr);
        return image;
    }

    engine::Color32 At(const engine::Image& image, engine::Camera* camera, const Vector3& p) {
        const Vector3 s = camera->WorldToScreenPoint(p);
        const int x = static_cast<int>(s.x), y = kHeight - 1 - static_cast<int>(s.y);
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) return {};
        const std::uint8_t* px = image.pixel(x, y);
        return {px[0], px[1], px[2], px[3]};
    }

    int DrawCalls() const { return graphics->device().stats().drawCalls; }

    std::unique_ptr<engine::test::TestWorld> world;
    engine::Graphics* graphics = nullptr;
    Vector3 target;
};

// The road's asphalt: a grey with little colour, darker than the sky.
::testing::AssertionResult IsRoad(const engine::Color32& c) {
    const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    if (hi - lo <= 30 && hi <= 150) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "not asphalt: " << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

TEST_P(TrackPicturesTest, TheRoadShowsAtTheStartAndHalfALapOnAndSceneryCostsFewDrawCalls) {
    std::string error;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow(GetParam(), &error)) << error;
    // The dry road and the main pass: wet stretches and their mirror pass have
    // their own pictures (WetRoadScreenshotTest) and benchmark.
    for (Reflection* wet : engine::World::current()->FindObjectsOfType<Reflection>())
        wet->gameObject()->SetActive(false);
    world->Step();
    GameObject* circuit = GameObject::Find("Circuit");
    ASSERT_TRUE(circuit);
    const int n = circuit->transform()->childCount();
    for (const auto& [label, index] : {std::pair{"start", n - 2}, std::pair{"mid-lap", n / 2}}) {
        SCOPED_TRACE(label);
        engine::Camera* camera = Look(index, 6.0f, 3.0f, 2);
        engine::Image frame = Frame(std::string(GetParam()) + "-" + label);
        EXPECT_TRUE(IsRoad(At(frame, camera, target)));
        // Draw calls with and without the scenery, this camera's view the same.
        const int with = DrawCalls();
        if (GameObject* scenery = GameObject::Find("Scenery")) {
            scenery->SetActive(false);
            Frame(std::string(GetParam()) + "-" + label + "-bare");
            const int without = DrawCalls();
            scenery->SetActive(true);
            RecordProperty(std::string(label) + "SceneryDrawCalls", with - without);
            EXPECT_LT(with - without, 50)
                << with << " draw calls with scenery, " << without << " without";
        }
        camera->gameObject()->SetActive(false);
    }
}

INSTANTIATE_TEST_SUITE_P(Tracks, TrackPicturesTest,
                         ::testing::Values("HarbourRing", "CragPass", "LanternQuarter", "CanyonRun",
                                           "PaddockLoop", "Pinewood"),
                         [](const auto& info) { return std::string(info.param); });

using NightAndCarPicturesTest = TrackPicturesTest;

TEST_F(NightAndCarPicturesTest, LampsLightTheNightRoad) {
    std::string error;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("LanternQuarter", &error)) << error;
    world->Step();
    // The lamp posts' lights reach the road: under a lamp it is brighter than
    // half way between two of them.
    GameObject* lights = GameObject::Find("Lamp Lights");
    ASSERT_TRUE(lights);
    ASSERT_GT(lights->transform()->childCount(), 10);
    const Vector3 lamp = lights->transform()->GetChild(3)->position();
    const Vector3 next = lights->transform()->GetChild(4)->position();
    GameObject* go = world->Create("Test Camera");
    go->transform()->SetPosition((lamp + next) * 0.5f + Vector3(0, 25, 0));
    go->transform()->LookAt((lamp + next) * 0.5f);
    auto* camera = go->AddComponent<engine::Camera>();
    camera->depth = 100;
    engine::Image night = Frame("LanternQuarter-night-lamps");
    const Vector3 underLamp(lamp.x, lamp.y - 6.7f, lamp.z);
    const engine::Color32 lit = At(night, camera, underLamp);
    const engine::Color32 dark = At(night, camera, (lamp + next) * 0.5f - Vector3(0, 6.7f, 0));
    EXPECT_GT(static_cast<int>(lit.r), static_cast<int>(dark.r) + 15)
        << "under the lamp " << int(lit.r) << ", between lamps " << int(dark.r);
}

TEST_F(NightAndCarPicturesTest, TheCarStandsOnTheGrid) {
    std::string error;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow(
        "PaddockLoop", &error,
        [](const std::vector<GameObject*>& roots) {
            for (GameObject* root : roots)
                if (auto* r = root->GetComponent<RaceManager>())
                    r->playerCar = engine::Assets::Load<engine::Prefab>("Coupe_Player");
        }))
        << error;
    world->Step();
    // The player's car on its grid slot, seen from behind.
    GameObject* car = GameObject::FindWithTag("Player");
    ASSERT_TRUE(car);
    EXPECT_EQ(car->name.rfind("Coupe_Player", 0), 0u) << car->name;
    GameObject* view = world->Create("Car Camera");
    const engine::Transform* t = car->transform();
    view->transform()->SetPosition(t->position() - t->forward() * 6.0f + Vector3(0, 2.2f, 0));
    view->transform()->LookAt(t->position() + Vector3(0, 0.7f, 0));
    auto* carCamera = view->AddComponent<engine::Camera>();
    carCamera->depth = 100;
    engine::Image frame = Frame("PaddockLoop-car-on-grid");
    // The car's blue body fills the middle of the picture.
    const engine::Color32 body = At(frame, carCamera, t->position() + Vector3(0, 1.0f, 0));
    EXPECT_GT(static_cast<int>(body.b), static_cast<int>(body.r) + 10)
        << int(body.r) << "," << int(body.g) << "," << int(body.b);
}

TEST_F(NightAndCarPicturesTest, FromTheLowerRoadPinewoodsCrossingIsABridge) {
    std::string error;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Pinewood", &error)) << error;
    world->Step();
    GameObject* bridge = GameObject::Find("Bridge");
    ASSERT_TRUE(bridge);
    const engine::Bounds deck = bridge->GetComponent<engine::MeshFilter>()->mesh()->bounds();
    // A rider's eye on the lower road, some 45 m before the crossing.
    GameObject* circuit = GameObject::Find("Circuit");
    ASSERT_TRUE(circuit);
    engine::Transform* c = circuit->transform();
    int under = -1;
    float nearest = 1e9f;
    for (int i = 0; i < c->childCount(); ++i) {
        const Vector3 p = c->GetChild(i)->position();
        const float d = Vector3(p.x - deck.center.x, 0, p.z - deck.center.z).magnitude();
        if (p.y < deck.max().y - 5.0f && d < nearest) nearest = d, under = i;
    }
    ASSERT_GE(under, 0);
    const Vector3 crossing = c->GetChild(under)->position();
    const Vector3 back = c->GetChild((under + c->childCount() - 2) % c->childCount())->position();
    const Vector3 dir = Vector3(crossing.x - back.x, 0, crossing.z - back.z).normalized();
    engine::Camera* camera =
        LookFrom(crossing - dir * 45.0f + Vector3(0, 1.5f, 0), crossing + Vector3(0, 5.0f, 0));
    // The deck's underside over the lower road's centre, and the air under it.
    const Vector3 underside(crossing.x, deck.max().y - 0.7f, crossing.z);
    const engine::Image withBridge = Frame("Pinewood-bridge-from-below");
    bridge->SetActive(false);
    const engine::Image without = Frame("Pinewood-bridge-from-below-bare");
    const engine::Color32 concrete = At(withBridge, camera, underside);
    const engine::Color32 open = At(without, camera, underside);
    const int hi = std::max({concrete.r, concrete.g, concrete.b}),
              lo = std::min({concrete.r, concrete.g, concrete.b});
    EXPECT_LE(hi - lo, 30) << "not concrete: " << int(concrete.r) << "," << int(concrete.g) << ","
                           << int(concrete.b);
    EXPECT_GT(std::abs(concrete.r - open.r) + std::abs(concrete.g - open.g) +
                  std::abs(concrete.b - open.b),
              40)
        << "the deck does not show: " << int(open.r) << "," << int(open.g) << "," << int(open.b);
}

}
}
