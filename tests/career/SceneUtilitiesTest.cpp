// The career's small scene pieces: singletons that outlive scenes, the fader,
// FindChild, messages and the loading routine.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "app/GameComponents.h"
#include "career/Helper.h"
#include "career/LoadingRoutine.h"
#include "career/PersistentSingleton.h"
#include "career/ScreenFader.h"
#include "career/ToggleOnClick.h"
#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/data/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "support/TestWorld.h"

namespace leanline {
namespace {

using engine::GameObject;

// The smallest possible singleton: it adds no state, so the tests see only what
// PersistentSingleton does. kObjectName is the name of the object made when no scene has supplied
// one.
class Keeper : public PersistentSingleton<Keeper> {
public:
    static constexpr const char* kObjectName = "Keeper";
    static void Reflect(engine::FieldList<Keeper>&) {}
};

// Scenes are written as JSON into a temporary assets folder and loaded by name. The world is
// declared after the folder, so it is destroyed first, while the folder still exists.
class SceneUtilitiesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterGameComponents();
        // The scene JSON refers to components by their registered name, so this must come before
        // any scene that mentions Keeper is loaded.
        engine::ComponentRegistry::Register<Keeper>("Keeper");
    }
    void SetUp() override { engine::Application::SetAssetsPath(assets.path()); }
    void WriteScene(const std::string& name, const std::string& json) {
        assets.Write("scenes/" + name + ".json", json);
    }
    int Count(std::string_view name) {
        int n = 0;
        // Empty slots and objects that are no longer live are passed over, so a destroyed
        // duplicate does not count.
        for (GameObject* go : world.world().objects())
            if (go && go->isLive() && go->name == name) ++n;
        return n;
    }

    engine::test::TempFolder assets;
    engine::test::TestWorld world;
};

// The fader and the keeper should survive a reload, while Scenery is an ordinary object for
// comparison. The fader finds its image by the path from the root object.
constexpr const char* kFaderScene = R"({ "objects": [
  { "name": "Fader Canvas", "components": [ { "type": "Canvas" }, { "type": "RectTransform" } ],
    "children": [ { "name": "Overlay", "components": [
        { "type": "RectTransform" },
        { "type": "Image", "fields": { "color": [0, 0, 0, 1] } },
        { "type": "ScreenFader", "fields": { "_image": "Fader Canvas/Overlay" } } ] } ] },
  { "name": "Keeper", "components": [ { "type": "Keeper" } ] },
  { "name": "Scenery" }
] })";

TEST_F(SceneUtilitiesTest, SingletonsAndTheFaderSurviveASceneLoadedTwice) {
    WriteScene("Screen", kFaderScene);
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Screen"));
    Keeper* keeper = Keeper::Instance();
    ScreenFader* fader = ScreenFader::Instance();
    ASSERT_NE(fader, nullptr);
    // The overlay is opaque black in the JSON, so it has to be switched off or it would cover the
    // scene.
    EXPECT_FALSE(fader->_image->enabled()) << "the screen is clear until a fade starts";
    for (int load = 0; load < 2; ++load) {
        // Each load brings a second keeper and canvas. The step gives them time to go, after which
        // the pointers taken from the first load must still be the instances.
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Screen"));
        world.Step();
        EXPECT_EQ(Keeper::Instance(), keeper);
        EXPECT_EQ(ScreenFader::Instance(), fader);
        EXPECT_EQ(Count("Keeper"), 1);
        EXPECT_EQ(Count("Fader Canvas"), 1);
        // Shows that the old scene really was unloaded. Otherwise the count would grow to 2 and
        // then 3.
        EXPECT_EQ(Count("Scenery"), 1);
    }
}

TEST_F(SceneUtilitiesTest, AskingBeforeAnySceneHasOneCreatesASingleton) {
    // With no scene loaded there is nothing to find, so the call itself makes the object. The
    // scene's own Keeper must later give way to it.
    Keeper* made = Keeper::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name, "Keeper");
    WriteScene("Screen", kFaderScene);
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Screen"));
    world.Step();
    EXPECT_EQ(Keeper::Instance(), made);
    EXPECT_EQ(Count("Keeper"), 1);
}

TEST_F(SceneUtilitiesTest, FadeInOutReachesOpaqueThenClearsOnRealTime) {
    WriteScene("Screen", kFaderScene);
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Screen"));
    ScreenFader* fader = ScreenFader::Instance();
    engine::ui::Image* overlay = fader->_image.get();
    // The fade runs on unscaled time, so a paused game fades all the same.
    engine::Time::SetTimeScale(0.0f);
    // Negative start values make a callback that never runs fail the checks below.
    double inBetweenAt = -1, endAt = -1;
    double start = engine::Time::unscaledTime();
    // The 2 is the time for both fades together and the 1 is the hold between them: opaque at 1 s,
    // held until 2 s, clear at 3 s.
    fader->FadeInOut(
        2, 1, [&] { inBetweenAt = engine::Time::unscaledTime() - start; },
        [&] { endAt = engine::Time::unscaledTime() - start; });
    EXPECT_TRUE(overlay->enabled());
    float alphaAtOneAndAHalf = -1, alphaAtTwoAndAHalf = -1;
    // A step is 0.02 s, so frame 75 is 1.5 s, in the hold, and frame 125 is 2.5 s, halfway through
    // the fade out. The 175 frames reach 3.5 s, past the end.
    for (int frame = 1; frame <= 175; ++frame) {
        world.Step();
        if (frame == 75) alphaAtOneAndAHalf = overlay->color.a;
        if (frame == 125) alphaAtTwoAndAHalf = overlay->color.a;
    }
    // The tolerance is just over one frame, because a callback can only run on a frame.
    EXPECT_NEAR(inBetweenAt, 1.0, 0.021);
    EXPECT_FLOAT_EQ(alphaAtOneAndAHalf, 1.0f);
    EXPECT_NEAR(alphaAtTwoAndAHalf, 0.5f, 0.03f);
    EXPECT_NEAR(endAt, 3.0, 0.021);
    EXPECT_FALSE(overlay->enabled());
    EXPECT_FLOAT_EQ(overlay->color.r, 0.0f) << "the overlay keeps its colour";
}

TEST_F(SceneUtilitiesTest, FindChildWalksEverythingDepthFirst) {
    GameObject* parent = world.Create("Panel");
    // Two objects share the name Target: one two levels down inside First, the other a direct
    // child that comes later. Depth first means the deeper one wins, and First being inactive does
    // not hide it.
    GameObject* first = world.Create("First", parent);
    GameObject* deep = world.Create("Target", world.Create("Inner", first));
    GameObject* later = world.Create("Target", parent);
    first->SetActive(false);
    EXPECT_EQ(Helper::FindChild(parent, "Target"), deep);
    EXPECT_EQ(Helper::FindChild(parent, "Inner")->transform()->GetChild(0)->gameObject(), deep);
    // The search includes the object it starts from. Names are matched by case, and a null start
    // gives null.
    EXPECT_EQ(Helper::FindChild(parent, "Panel"), parent);
    EXPECT_EQ(Helper::FindChild(parent, "target"), nullptr);
    EXPECT_EQ(Helper::FindChild(later, "Target"), later);
    EXPECT_EQ(Helper::FindChild(nullptr, "Target"), nullptr);
}

TEST_F(SceneUtilitiesTest, AMessageFadesInStaysAndGoes) {
    GameObject* go = world.Create("Message");
    auto* text = go->AddComponent<engine::ui::Text>();
    // The colour passed in is opaque, yet the text starts at alpha 0 and fades up to it. The last
    // argument is how long the message stays.
    Helper::ShowMessage(*text, "Not enough coins", engine::Color(1, 0, 0, 1), 1.0f);
    EXPECT_EQ(text->text, "Not enough coins");
    EXPECT_FLOAT_EQ(text->color.a, 0.0f);
    world.StepSeconds(0.3);
    EXPECT_NEAR(text->color.a, 1.0f, 1e-4);
    world.StepSeconds(1.0);
    // This is 1.3 s in, just where the fade out may begin, so a frame's worth of fading is
    // allowed. By 1.7 s the object has switched itself off.
    EXPECT_NEAR(text->color.a, 1.0f, 0.07f);
    EXPECT_TRUE(go->activeSelf());
    world.StepSeconds(0.4);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_FLOAT_EQ(text->color.r, 1.0f);
}

TEST_F(SceneUtilitiesTest, AToggleSwitchedOnOffOnRaisesTwice) {
    GameObject* go = world.Create("Sound Toggle");
    auto* toggle = go->AddComponent<engine::ui::Toggle>();
    // Set without notifying, so the sequence starts from off.
    toggle->SetIsOnWithoutNotify(false);
    auto* relay = go->AddComponent<ToggleOnClick>();
    int raised = 0;
    relay->onClick.AddListener([&] { ++raised; });
    // The relay finds the toggle on its own object during this step, so the toggle must not be
    // switched before it.
    world.Step();
    EXPECT_EQ(relay->thisToggle.get(), toggle);
    toggle->SetIsOn(true);
    toggle->SetIsOn(false);
    toggle->SetIsOn(true);
    // Of the three changes only the two to on are passed along.
    EXPECT_EQ(raised, 2);
}

TEST_F(SceneUtilitiesTest, TheLoadingBarMovesWhileTheNextSceneBuilds) {
    std::string many = R"({ "objects": [)";
    for (int i = 0; i < 40; ++i)
        many += std::string(i ? "," : "") +
                R"({ "name": "Block", "children": [ { "name": "A" }, { "name": "B" } ] })";
    many += "] }";
    WriteScene("Big", many);
    WriteScene("Screen", R"({ "objects": [ { "name": "Menu" },
        { "name": "Loading", "active": false, "children": [
            { "name": "Bar", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] },
            { "name": "Percent", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] } ] } ] })");
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Screen"));
    GameObject* panel = GameObject::Find("Menu");
    // Loading starts inactive, so it is reached through the scene's root objects, where it stands
    // second after Menu.
    GameObject* loading = Helper::FindChild(
        world.world().RootObjects(engine::SceneManager::GetActiveScene().id)[1], "Loading");
    ASSERT_NE(loading, nullptr);
    auto* bar = Helper::FindChild(loading, "Bar")->GetComponent<engine::ui::Image>();
    auto* percent = Helper::FindChild(loading, "Percent")->GetComponent<engine::ui::Text>();
    auto* host = panel->AddComponent<ToggleOnClick>();  // any behaviour runs the routine
    // One root object per frame, so the building spans frames on any machine.
    engine::SceneManager::SetAsyncBuildBudget(0);
    // The routine runs up to its first wait inside this call, which is why the panel is already
    // shown before any step.
    host->StartCoroutine(LoadSceneWithProgress("Big", {loading, bar, percent}));
    EXPECT_TRUE(loading->activeSelf());
    std::vector<float> fills;
    std::string partWay;
    // Menu belongs to the old scene, so its disappearance marks the switch. The frame limit ends
    // the loop if the switch never comes.
    for (int frame = 0; frame < 3000 && GameObject::Find("Menu"); ++frame) {
        world.Step();
        // The bar and the text go with the old scene, so they must not be read after the switch.
        if (!GameObject::Find("Menu")) break;
        fills.push_back(bar->fillAmount);
        if (bar->fillAmount > 0.4f && partWay.empty()) partWay = percent->text;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Big");
    int between = 0;
    for (float f : fills)
        if (f > 0.0f && f < 0.9f) ++between;
    // Restored before the fatal check below, which could otherwise leave the test with the budget
    // still at 0.
    engine::SceneManager::SetAsyncBuildBudget(engine::SceneManager::kDefaultBuildBudgetMs);
    EXPECT_GE(between, 20) << "the bar moved over many frames";
    ASSERT_FALSE(partWay.empty());
    EXPECT_EQ(partWay.back(), '%');
    // The text was taken once the bar had passed 0.4. std::stoi reads the leading digits and stops
    // at the percent sign.
    EXPECT_GE(std::stoi(partWay), 40);
    for (size_t i = 1; i < fills.size(); ++i)
        EXPECT_GE(fills[i], fills[i - 1]);
}

// The panel's events call a method on the panel's own component, so opening it stops time and
// closing it starts time again.
TEST_F(SceneUtilitiesTest, EnableAndDisableEventsAndAKeptObject) {
    WriteScene("Screen", R"({ "objects": [
        { "name": "Pause Panel", "active": false, "components": [
            { "type": "EnableDisableEventHandler", "fields": {
                "onEnableEvent": [ { "target": "Pause Panel", "component": "EnableDisableEventHandler",
                                     "method": "SetTimeScale", "argument": 0 } ],
                "onDisableEvent": [ { "target": "Pause Panel", "component": "EnableDisableEventHandler",
                                      "method": "SetTimeScale", "argument": 1 } ] } } ] },
        { "name": "Kept", "components": [ { "type": "DontDestroy" } ] } ] })");
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Screen"));
    GameObject* panel = Helper::FindChild(
        world.world().RootObjects(engine::SceneManager::GetActiveScene().id)[0], "Pause Panel");
    ASSERT_NE(panel, nullptr);
    panel->SetActive(true);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    panel->SetActive(false);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Screen"));
    world.Step();
    // Unlike a singleton, a kept object does not remove its later copies.
    EXPECT_EQ(Count("Kept"), 2) << "the first is kept, the scene brings its own again";
}

}
}
