/*
 * Checks how the mobile controls choose a panel from the stored "MobileControlType" preference,
 * set the player's steering type and enter the active buttons into the InputManager's mobileInput
 * table. The fixture builds the binding table and a tagged player with bike and controls; the
 * tests then add a canvas carrying the manager, with its panels and buttons. Everything must be in
 * place before the first world step, because the wiring happens once, at start-up. Results are
 * read from the table, the panels' active flags and the bike's inputs.
 */
#include "control/MobileControlManager.h"

#include <gtest/gtest.h>

#include "app/GameComponents.h"

#include "control/InputManager.h"
#include "control/PlayerControl.h"
#include "control/UIButton.h"
#include "platform/core/Behaviour.h"
#include "platform/data/Assets.h"
#include "platform/data/PlayerPrefs.h"
#include "platform/data/Prefab.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "support/TestWorld.h"
#include "vehicle/Motorbike_Controller.h"

namespace leanline {
namespace {

using engine::GameObject;

class MobileControlsTest : public ::testing::Test {
protected:
    engine::test::TestWorld world;
    InputManager* bindings = nullptr;
    PlayerControl* control = nullptr;
    Motorbike_Controller* bike = nullptr;

    void SetUp() override {
        RegisterGameComponents();
        engine::InputSystem::Get();
        bindings = world.Create("Input Manager")->AddComponent<InputManager>();
        GameObject* player = world.Create("Player");
        player->tag = "Player";
        bike = player->AddComponent<Motorbike_Controller>();
        control = player->AddComponent<PlayerControl>();
    }
    // The role is set right after the component is added, before any frame runs, so the start-up
    // wiring sees the final buttonAction. The parent decides whether the button counts as active:
    // hiding a panel hides its buttons.
    UIButton* Button(const char* name, ButtonAction action, GameObject* parent) {
        auto* b = world.Create(name, parent)->AddComponent<UIButton>();
        b->buttonAction = action;
        return b;
    }
};

TEST_F(MobileControlsTest, FirstStartStoresTouchAndShowsTheTouchPanel) {
    // The first-start branch runs when no value is stored, so a preference left over from
    // elsewhere would make this test meaningless.
    ASSERT_FALSE(engine::PlayerPrefs::HasKey("MobileControlType"));
    GameObject* canvas = world.Create("Controls");
    auto* manager = canvas->AddComponent<MobileControlManager>();
    manager->touchPanel = world.Create("Touch", canvas);
    manager->tiltPanel = world.Create("Tilt", canvas);
    UIButton* left = Button("Left", ButtonAction::SteerLeft, manager->touchPanel.get());
    UIButton* right = Button("Right", ButtonAction::SteerRight, manager->touchPanel.get());
    // Gas sits on the tilt panel on purpose: if the buttons were wired before that panel is
    // hidden, accelerate would not stay null.
    Button("Gas", ButtonAction::Accelerate, manager->tiltPanel.get());
    world.Step();
    EXPECT_EQ(engine::PlayerPrefs::GetString("MobileControlType"), "Touch");
    EXPECT_TRUE(manager->touchPanel->activeSelf());
    EXPECT_FALSE(manager->tiltPanel->activeSelf());
    EXPECT_EQ(control->mobileSteerType, MobileSteerType::TouchSteer);
    // The hidden panel's button was never wired.
    EXPECT_EQ(bindings->mobileInput.accelerate.get(), nullptr);
    EXPECT_EQ(bindings->mobileInput.steerLeft.get(), left);
    // The steering ramps instead of jumping. 0.2 s is 10 frames of 0.02 s and reaches about 0.3,
    // or 0.03 a frame, so the tolerance of 0.031 allows the ramp to be one frame early or late.
    right->buttonPressed = true;
    world.StepSeconds(0.2);
    EXPECT_NEAR(bike->steerInput, 0.3f, 0.031f);
}

TEST_F(MobileControlsTest, TouchBrakeCutsTheThrottle) {
    GameObject* canvas = world.Create("Controls");
    // No panels are assigned here, and the buttons hang directly on the canvas, so the wiring must
    // also work with both panel references empty.
    canvas->AddComponent<MobileControlManager>();
    UIButton* gas = Button("Gas", ButtonAction::Accelerate, canvas);
    UIButton* brake = Button("Brake", ButtonAction::Brake, canvas);
    UIButton* nitro = Button("Nitro", ButtonAction::Nitro, canvas);
    gas->buttonPressed = true;
    nitro->buttonPressed = true;
    world.StepSeconds(1.0);
    EXPECT_FLOAT_EQ(bike->motorInput, 1.0f);
    EXPECT_TRUE(bike->usingNitro);
    brake->buttonPressed = true;
    // Two frames are enough: the throttle must drop from 1 to 0 at once, while the brake need only
    // have begun to rise.
    world.StepFrames(2);
    EXPECT_FLOAT_EQ(bike->motorInput, 0.0f);
    EXPECT_GT(bike->brakeInput, 0.0f);
}

TEST_F(MobileControlsTest, TiltPreferenceAndUnknownValues) {
    struct Case {
        const char* stored;
        bool touchShown, tiltShown;
        MobileSteerType steer;
    } cases[] = {{"Tilt", false, true, MobileSteerType::TiltToSteer},
                 {"Sideways", true, true, MobileSteerType::TiltToSteer}};
    for (const Case& c : cases) {
        engine::PlayerPrefs::SetString("MobileControlType", c.stored);
        GameObject* canvas = world.Create("Controls");
        auto* manager = canvas->AddComponent<MobileControlManager>();
        manager->touchPanel = world.Create("Touch", canvas);
        manager->tiltPanel = world.Create("Tilt", canvas);
        // Starting from TiltToSteer gives the "Sideways" row its meaning: an unknown value must
        // leave the steering type, and both panels, as they were.
        control->mobileSteerType = MobileSteerType::TiltToSteer;
        // Called directly with no world step, so the result comes from this call and not from the
        // manager's start.
        manager->UpdateControls(*control);
        EXPECT_EQ(manager->touchPanel->activeSelf(), c.touchShown) << c.stored;
        EXPECT_EQ(manager->tiltPanel->activeSelf(), c.tiltShown) << c.stored;
        EXPECT_EQ(control->mobileSteerType, c.steer) << c.stored;
        // An unknown value is kept as stored and not replaced by a default.
        EXPECT_EQ(engine::PlayerPrefs::GetString("MobileControlType"), c.stored);
    }
}

TEST_F(MobileControlsTest, WiresActiveButtonsOnlyAndTheLaterOfTwoWins) {
    control->inputType = InputTypes::Desktop;  // panels stay as authored
    GameObject* canvas = world.Create("Controls");
    canvas->AddComponent<MobileControlManager>();
    UIButton* first = Button("Gas 1", ButtonAction::Accelerate, canvas);
    UIButton* second = Button("Gas 2", ButtonAction::Accelerate, canvas);
    UIButton* hidden = Button("Brake", ButtonAction::Brake, canvas);
    hidden->gameObject()->SetActive(false);
    world.Step();
    // Both buttons claim Accelerate. The table has one slot for each role, so the button wired
    // last replaces the earlier one without complaint.
    EXPECT_EQ(bindings->mobileInput.accelerate.get(), second);
    EXPECT_NE(bindings->mobileInput.accelerate.get(), first);
    EXPECT_EQ(bindings->mobileInput.brake.get(), nullptr);
    // Shown later, it stays unwired.
    hidden->gameObject()->SetActive(true);
    world.Step();
    EXPECT_EQ(bindings->mobileInput.brake.get(), nullptr);
}

TEST_F(MobileControlsTest, NoBindingTableLeavesEverythingUnwired) {
    // Destroyed at once, before the manager's first frame, so that its start finds no binding
    // table. The step must then pass without touching one.
    engine::Object::DestroyImmediate(bindings->gameObject());
    GameObject* canvas = world.Create("Controls");
    canvas->AddComponent<MobileControlManager>();
    Button("Gas", ButtonAction::Accelerate, canvas);
    world.Step();
    EXPECT_FALSE(InputManager::instance);
}

TEST_F(MobileControlsTest, TemplateWiresTheShownPanelAndItsClickButtons) {
    // Must be stored before the template is instantiated and stepped, since the panel is chosen at
    // start-up.
    engine::PlayerPrefs::SetString("MobileControlType", "Tilt");
    std::string error;
    auto prefab = engine::Assets::Load<engine::Prefab>("MobileControls", &error);
    ASSERT_TRUE(prefab) << error;
    GameObject* canvas = engine::Instantiate(engine::AssetRef<engine::Prefab>(prefab));
    ASSERT_NE(canvas, nullptr);
    world.Step();
    auto* manager = canvas->GetComponent<MobileControlManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(manager->touchPanel->activeSelf());
    EXPECT_TRUE(manager->tiltPanel->activeSelf());
    const MobileInput& m = bindings->mobileInput;
    // Being active in the hierarchy shows that each wired button belongs to the visible side and
    // not to the hidden touch panel.
    for (const engine::Ref<UIButton>* b : {&m.accelerate, &m.brake, &m.nitro}) {
        ASSERT_TRUE(*b);
        EXPECT_TRUE((*b)->gameObject()->activeInHierarchy());
    }
    EXPECT_FALSE(m.steerLeft);
    EXPECT_FALSE(m.steerRight);
    // Every click role carries the clickable button it needs.
    int clickRoles = 0;
    // Passing true includes inactive objects, so the buttons of the hidden panel are checked as
    // well.
    for (UIButton* b : canvas->GetComponentsInChildren<UIButton>(true))
        if (b->buttonAction == ButtonAction::Pause || b->buttonAction == ButtonAction::Respawn ||
            b->buttonAction == ButtonAction::SwitchCamera) {
            EXPECT_NE(b->GetComponent<engine::ui::Button>(), nullptr) << b->gameObject()->path();
            ++clickRoles;
        }
    EXPECT_EQ(clickRoles, 6);
    EXPECT_FALSE(world.log().ContainsSubstring("has no Button"));
}

}
}
