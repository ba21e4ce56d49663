/*
 * Events authored in scene data are tested from JSON to the method they call. A suite-wide setup
 * registers a small component and its methods by name, a helper builds a scene around one widget,
 * and clicks or value changes then fire the event. The component logs what it receives, so the
 * tests can compare order and arguments. Load errors, missing components, copied hierarchies and
 * listeners added from code are covered as well.
 */
#include "platform/ui/UIEvent.h"

#include <gtest/gtest.h>

#include "UITestScene.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/DataValue.h"
#include "platform/data/SceneFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

namespace engine::ui {
namespace {

// Stands in for a game controller whose methods the scene's buttons call.
class RaceMenu : public Behaviour {
public:
    // Every method appends its name and argument here, so one comparison checks which calls ran,
    // with what values and in what order. Floats pass through std::to_string, which prints six
    // decimals: 3 is logged as "3.000000".
    std::vector<std::string> calls;
    void PauseResume() { calls.push_back("PauseResume"); }
    void StartCountDown(float delay) { calls.push_back("StartCountDown " + std::to_string(delay)); }
    void PlayLevel(int level) { calls.push_back("PlayLevel " + std::to_string(level)); }
    void SetName(const std::string& name) { calls.push_back("SetName " + name); }
    // Returns an int, unlike the other methods, so registration is also exercised with a method
    // whose result is not void.
    int SetVolume(float v) {
        calls.push_back("SetVolume " + std::to_string(v));
        return 0;
    }
};

class UIEventTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. Both registrations must precede any build: the
    // first lets scene data name the component type, the second lets an event name a method on it.
    static void SetUpTestSuite() {
        ComponentRegistry::Register<RaceMenu>("RaceMenu");
        UIMethodRegistry::Register<RaceMenu>("RaceMenu", "PauseResume", &RaceMenu::PauseResume);
        UIMethodRegistry::Register<RaceMenu>("RaceMenu", "StartCountDown",
                                             &RaceMenu::StartCountDown);
        UIMethodRegistry::Register<RaceMenu>("RaceMenu", "PlayLevel", &RaceMenu::PlayLevel);
        UIMethodRegistry::Register<RaceMenu>("RaceMenu", "SetName", &RaceMenu::SetName);
        UIMethodRegistry::Register<RaceMenu>("RaceMenu", "SetVolume", &RaceMenu::SetVolume);
    }

    test::UITestScene s;

    // Builds and wakes a scene of a "Race UI" object and a canvas holding one
    // button (or slider) with the given event field.
    SceneFile::Result Build(const std::string& widget, const std::string& eventJson) {
        // Anchors and pivot at the lower left put the widget at x 100 to 300 and y 100 to 150. The
        // clicks at (150, 120) in the tests rely on this, so moving the rectangle means moving
        // them too.
        std::string json = R"({ "objects": [
            { "name": "Race UI", "components": [ { "type": "RaceMenu" } ] },
            { "name": "Menu Canvas", "components": [ { "type": "Canvas" } ],
              "children": [ { "name": "Widget", "components": [
                  { "type": "RectTransform", "fields": { "anchorMin": [0, 0], "anchorMax": [0, 0],
                      "pivot": [0, 0], "anchoredPosition": [100, 100], "sizeDelta": [200, 50] } },
                  { "type": "Image" },
                  { "type": ")" +
                           widget + R"(", "fields": )" + eventJson + R"( } ] } ] } ] })";
        std::string error;
        auto data = DataValue::Parse(json, &error);
        EXPECT_TRUE(data) << error;
        SceneFile::Result r = SceneFile::Build(*data, "menu.json", s.world.world().activeSceneId());
        for (GameObject* root : r.roots)
            s.world.world().Activate(*root);
        return r;
    }
    // Looks the component up afresh on each call and gives null if the object is not found.
    RaceMenu* menu() {
        GameObject* go = s.world.world().FindGameObject("Race UI");
        return go ? go->GetComponent<RaceMenu>() : nullptr;
    }
};

TEST_F(UIEventTest, AuthoredClickCallsGameMethodsInOrderThenCodeListeners) {
    // The authored arguments cover no value, a number for a float, a number for an int, a string
    // and a bool. The last call switches off the button's own object while its event is still
    // running.
    auto r = Build("Button", R"({ "onClick": [
        { "target": "Race UI", "component": "RaceMenu", "method": "PauseResume" },
        { "target": "Race UI", "component": "RaceMenu", "method": "StartCountDown", "argument": 3 },
        { "target": "Race UI", "component": "RaceMenu", "method": "PlayLevel", "argument": 2 },
        { "target": "Race UI", "component": "RaceMenu", "method": "SetName", "argument": "Ace" },
        { "target": "Menu Canvas/Widget", "component": "GameObject", "method": "SetActive",
          "argument": false } ] })");
    ASSERT_TRUE(r.ok()) << r.message();
    auto* button = s.world.world().FindGameObject("Menu Canvas/Widget")->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    button->onClick.AddListener([this] { menu()->calls.push_back("code"); });
    s.Click({150, 120});
    // "code" comes last and is still present, so deactivating the widget in the fifth authored
    // call does not cut the event short.
    EXPECT_EQ(menu()->calls, (std::vector<std::string>{"PauseResume", "StartCountDown 3.000000",
                                                       "PlayLevel 2", "SetName Ace", "code"}));
    EXPECT_FALSE(button->gameObject()->activeSelf());
    // Code listeners go; authored calls stay.
    button->onClick.RemoveAllListeners();
    EXPECT_EQ(button->onClick.GetPersistentEventCount(), 5);
}

TEST_F(UIEventTest, DynamicCallsPassTheEventsValue) {
    // Both calls reach the same method. The dynamic one receives the slider's new value, 0.5,
    // while the other receives its authored 0.25 whatever the slider says.
    auto r = Build("Slider", R"({ "onValueChanged": [
        { "target": "Race UI", "component": "RaceMenu", "method": "SetVolume", "dynamic": true },
        { "target": "Race UI", "component": "RaceMenu", "method": "SetVolume", "argument": 0.25 } ] })");
    ASSERT_TRUE(r.ok()) << r.message();
    auto* slider = s.world.world().FindGameObject("Menu Canvas/Widget")->GetComponent<Slider>();
    slider->SetValue(0.5f);
    EXPECT_EQ(menu()->calls,
              (std::vector<std::string>{"SetVolume 0.500000", "SetVolume 0.250000"}));
}

TEST_F(UIEventTest, BrokenCallsAreReportedAtLoadAndBuildNothing) {
    struct Case {
        const char* widget;
        const char* json;
        const char* message;
    };
    // Each row breaks one thing and names a fragment the message must contain. An int parameter
    // refuses 2.5 instead of truncating it, and a dynamic call is refused when the event's float
    // would go to an int method. An unknown member is an error too, so a misspelt key does not
    // pass unnoticed.
    const Case cases[] = {
        {"Button",
         R"({ "onClick": [ { "target": "Race UI", "component": "RaceMenu", "method": "Fly" } ] })",
         "no UI method RaceMenu.Fly"},
        {"Button",
         R"({ "onClick": [ { "target": "Race UI", "component": "RaceMenu", "method": "PlayLevel", "argument": "two" } ] })",
         "takes an int"},
        {"Button",
         R"({ "onClick": [ { "target": "Race UI", "component": "RaceMenu", "method": "PlayLevel", "argument": 2.5 } ] })",
         "takes an int"},
        {"Button", R"({ "onClick": [ { "component": "RaceMenu", "method": "PauseResume" } ] })",
         "needs a \"target\""},
        {"Button",
         R"({ "onClick": [ { "target": "Nowhere", "component": "RaceMenu", "method": "PauseResume" } ] })",
         "Nowhere"},
        {"Button",
         R"({ "onClick": [ { "target": "Race UI", "component": "RaceMenu", "method": "PauseResume", "when": 1 } ] })",
         "unknown member \"when\""},
        {"Button", R"({ "onClick": { "target": "Race UI" } })", "an array of calls"},
        {"Slider",
         R"({ "onValueChanged": [ { "target": "Race UI", "component": "RaceMenu", "method": "PlayLevel", "dynamic": true } ] })",
         "the event passes a float"},
    };
    for (const auto& c : cases) {
        auto r = Build(c.widget, c.json);
        EXPECT_FALSE(r.ok()) << c.json;
        EXPECT_NE(r.message().find(c.message), std::string::npos) << r.message();
        // The message must also name the source passed to the build, so an author can find the
        // file.
        EXPECT_NE(r.message().find("menu.json"), std::string::npos) << r.message();
    }
}

TEST_F(UIEventTest, TargetWithoutTheComponentIsReportedOnceAndSkipped) {
    // The first target exists but lacks the component. That does not fail the load; it shows up
    // when the event fires.
    auto r = Build("Button", R"({ "onClick": [
        { "target": "Menu Canvas", "component": "RaceMenu", "method": "PauseResume" },
        { "target": "Race UI", "component": "RaceMenu", "method": "PauseResume" } ] })");
    ASSERT_TRUE(r.ok()) << r.message();
    s.Click({150, 120});
    s.Click({150, 120});
    // Two clicks give two logged calls, because the bad call does not stop the one after it. The
    // error is logged once, not once per click.
    EXPECT_EQ(menu()->calls.size(), 2u);
    EXPECT_EQ(s.world.log().Count(LogLevel::Error), 1u);
    EXPECT_TRUE(s.world.log().ContainsSubstring("Menu Canvas has no RaceMenu for PauseResume"));
}

TEST_F(UIEventTest, CopiesPointTheirCallsIntoTheCopy) {
    auto r = Build("Button", R"({ "onClick": [
        { "target": "Menu Canvas/Widget", "component": "GameObject", "method": "SetActive",
          "argument": false } ] })");
    ASSERT_TRUE(r.ok()) << r.message();
    GameObject* canvas = s.world.world().FindGameObject("Menu Canvas");
    // The authored target lies inside the hierarchy being copied, so the copy's call must refer to
    // the copied widget. If it kept the old target, pressing the copy would switch off the
    // original.
    GameObject* copy = s.world.world().Instantiate(*canvas);
    GameObject* copiedWidget = copy->transform()->Find("Widget")->gameObject();
    auto* copiedButton = copiedWidget->GetComponent<Button>();
    ASSERT_EQ(copiedButton->onClick.persistentCalls.size(), 1u);
    EXPECT_EQ(copiedButton->onClick.persistentCalls[0].target.get(), copiedWidget);
    // Invoked directly, since the copy has the same rectangle as the original and a click would
    // depend on which one is hit.
    copiedButton->onClick.Invoke();
    EXPECT_FALSE(copiedWidget->activeSelf());
    EXPECT_TRUE(canvas->transform()->Find("Widget")->gameObject()->activeSelf());
}

TEST(UIEventCodeTest, ListenersAddedDuringInvokeRunNextTime) {
    UIEvent<int> event;
    std::vector<int> seen;
    // While running, this listener adds another that logs ten times its value. Invoke(1) must log
    // just 1, since the newcomer waits for the next round. With the first listener then removed by
    // its id, Invoke(2) logs 20.
    int id = event.AddListener([&](int v) {
        seen.push_back(v);
        event.AddListener([&](int w) { seen.push_back(w * 10); });
    });
    event.Invoke(1);
    EXPECT_EQ(seen, (std::vector<int>{1}));
    event.RemoveListener(id);
    event.Invoke(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 20}));
    EXPECT_EQ(event.listenerCount(), 1);
    // Copying an event leaves the listeners added from code behind.
    UIEvent<int> copy = event;
    EXPECT_EQ(copy.listenerCount(), 0);
}

}
}
