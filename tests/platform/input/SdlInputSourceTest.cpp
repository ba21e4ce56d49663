// Feeds real SDL events into the input system: the translation of keys, the
// mouse, fingers and text, and a hot-plugged virtual game controller.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/SdlInputSource.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

// Offers two ways into InputSystem::HandleSdlEvent. Send and Key pass on events built by hand,
// without SDL's queue; Pump passes on what SDL itself has queued, which is how the virtual
// controllers are heard. After either one, world.Step() has to run before Input shows the change.
class SdlInputSourceTest : public ::testing::Test {
protected:
    SdlInputSourceTest() { input = InputSystem::Get(); }
    void Send(const SDL_Event& e) { input->HandleSdlEvent(&e); }
    void Key(SDL_Keycode key, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        e.key.repeat = repeat ? 1 : 0;
        Send(e);
    }
    // Everything SDL has queued goes to the input system.
    void Pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            input->HandleSdlEvent(&e);
    }
    test::TestWorld world;
    InputSystem* input = nullptr;
};

TEST_F(SdlInputSourceTest, KeysMouseFingersAndText) {
    // Two SDL keys share one code: SDLK_AC_BACK, which Android sends for its back button, reads as
    // Escape.
    const struct {
        SDL_Keycode sdl;
        KeyCode key;
    } keys[] = {{SDLK_UP, KeyCode::UpArrow},       {SDLK_w, KeyCode::W},
                {SDLK_LSHIFT, KeyCode::LeftShift}, {SDLK_RETURN, KeyCode::Return},
                {SDLK_ESCAPE, KeyCode::Escape},    {SDLK_5, KeyCode::Alpha5},
                {SDLK_F12, KeyCode::F12},          {SDLK_KP_3, KeyCode::Keypad3},
                {SDLK_AC_BACK, KeyCode::Escape}};
    // Each key is released before the next row, so both of its edges are seen and SDLK_AC_BACK
    // finds Escape up again.
    for (const auto& k : keys) {
        Key(k.sdl, true);
        world.Step();
        EXPECT_TRUE(Input::GetKeyDown(k.key)) << SDL_GetKeyName(k.sdl);
        Key(k.sdl, false);
        world.Step();
        EXPECT_TRUE(Input::GetKeyUp(k.key)) << SDL_GetKeyName(k.sdl);
    }
    // Held keys repeat; the repeats are not new presses.
    Key(SDLK_SPACE, true);
    world.Step();
    Key(SDLK_SPACE, true, true);
    world.Step();
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));

    // The window size has to arrive before the mouse and finger events, because their positions
    // are worked out from it.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = 800;
    e.window.data2 = 600;
    Send(e);
    // The members of SDL_Event share the same bytes, so e is reset before another kind of event is
    // filled in.
    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 100;
    e.motion.y = 150;
    e.motion.xrel = 5;
    e.motion.yrel = 10;
    Send(e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 100;
    e.button.y = 150;
    Send(e);
    e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = 1.0f;
    // A flipped wheel reports the opposite sign, so preciseY of 1 must come out as -1.
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    Send(e);
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 42;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    Send(e);
    e = {};
    e.type = SDL_TEXTINPUT;
    // Two bytes of UTF-8 for one character; the text has to come through byte for byte.
    SDL_strlcpy(e.text.text, "\xc3\xa9", sizeof e.text.text);  // é
    Send(e);
    world.Step();
    // Screen positions count up from the bottom of the window.
    EXPECT_EQ(Input::mousePosition(), Vector3(100, 450, 0));
    // The mouse axes use xrel and yrel and not the change of position: 5 * 0.1 = 0.5. The 10
    // downwards become -1, because y is turned round here too.
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 0.5f, 1e-6f);
    EXPECT_NEAR(Input::GetAxis("Mouse Y"), -1.0f, 1e-6f);
    // SDL_BUTTON_RIGHT is 3 in SDL's own numbering, but the right button is number 1 here.
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, -1));
    ASSERT_EQ(Input::touchCount(), 1);
    // Finger positions come as fractions of the window: 0.5 * 800 = 400 across, and (1 - 0.25) *
    // 600 = 450 up from the bottom.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(400, 450));
    EXPECT_EQ(Input::inputString(), "\xc3\xa9");

    e = {};
    e.type = SDL_WINDOWEVENT;
    // Losing the focus must release what is held, since the matching up events may go to another
    // window. No key, button or finger event is sent after this.
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Send(e);
    world.Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
}

TEST_F(SdlInputSourceTest, HotPluggedControllerDrivesTheNamedAxesAndButtons) {
    input->EnableSdlDevices();
    // Some machines cannot start SDL's controller support; there the test is skipped and does not
    // fail.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) GTEST_SKIP() << "SDL game controllers unavailable";
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // As many axes and buttons as SDL's controller layout has, so its SDL_CONTROLLER_ constants
    // can serve directly as indices below.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Virtual test pad";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    if (!SDL_IsGameController(index)) {
        // Detached before skipping, so the virtual pad is not left behind for later tests.
        SDL_JoystickDetachVirtual(index);
        GTEST_SKIP() << "this SDL has no mapping for virtual controllers";
    }
    // Attaching the pad queues an event. The pump hands it over, and the step makes the pad
    // visible to Input.
    Pump();
    world.Step();
    ASSERT_EQ(Input::GetJoystickNames(), std::vector<std::string>{"Virtual test pad"});
    EXPECT_TRUE(world.log().Contains("Game pad 1 connected: Virtual test pad"));

    // The test needs a joystick handle of its own, as the calls that set virtual buttons and axes
    // take one.
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, 1);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MAX);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MIN);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MAX);
    // Virtual values are only stored when set. This call applies them and queues the events that
    // Pump then delivers, so the order of update, pump and step matters.
    SDL_JoystickUpdate();
    Pump();
    world.Step();
    EXPECT_TRUE(Input::GetButtonDown("A"));
    EXPECT_TRUE(Input::GetButton("Start"));
    EXPECT_TRUE(Input::GetKey(KeyCode::Joystick1Button7));
    EXPECT_FLOAT_EQ(Input::GetAxis("LeftAnalogHorizontal"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("LeftAnalogVertical"), 1.0f);  // stick pushed up
    EXPECT_FLOAT_EQ(Input::GetAxis("RT"), 1.0f);

    // Unplugged while held: the buttons come up and the number is free again.
    SDL_JoystickClose(joystick);
    // The test's own handle is closed first; detaching then queues the removal that the pump
    // passes on.
    SDL_JoystickDetachVirtual(index);
    Pump();
    world.Step();
    EXPECT_TRUE(Input::GetButtonUp("A"));
    EXPECT_FLOAT_EQ(Input::GetAxis("RT"), 0.0f);
    // The slot stays in the list with an empty name, as it does for a scripted pad.
    EXPECT_EQ(Input::GetJoystickNames(), std::vector<std::string>{""});
}

}
}

namespace engine {
namespace {

TEST_F(SdlInputSourceTest, MappingsFileTeachesAnUnknownController) {
    // A plain joystick SDL has no mapping for, and a mappings file in the
    // assets that maps its button 1 to A and button 0 to B.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) GTEST_SKIP() << SDL_GetError();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    // An unknown type keeps SDL from treating the stick as a controller by its kind alone.
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = 2;
    desc.nbuttons = 4;
    desc.name = "Unmapped test stick";
    // Vendor and product numbers give the stick a GUID that mappings can name.
    desc.vendor_id = 0x1234;
    desc.product_id = 0x5678;
    int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    // Confirms the starting point: without the file the stick is no controller, so what works
    // later is due to the mapping.
    EXPECT_FALSE(SDL_IsGameController(index));
    // A GUID is written as 32 hex digits and a closing null, which fits with room to spare.
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
    test::TempFolder assets;
    // The line names the stick by the GUID read above. In "a:b1" the left side is the controller
    // button and the right side the stick's own button 1. SDL uses a line with "platform:Linux" on
    // Linux only.
    assets.Write("config/gamecontrollerdb.txt",
                 std::string("# test mapping\n") + guid +
                     ",Mapped test pad,a:b1,b:b0,leftx:a0,lefty:a1,platform:Linux,\n");
    // Set before the devices are enabled, so that the mappings are looked for in the temporary
    // folder.
    Application::SetAssetsPath(assets.path());
    input->EnableSdlDevices();
    Pump();
    world.Step();
    // One mapping is counted: the line that starts with # is a comment.
    EXPECT_TRUE(world.log().ContainsSubstring("Game pad mappings read: 1 from"));
    // The name comes from the mapping line and not from desc.name.
    EXPECT_EQ(Input::GetJoystickNames(), std::vector<std::string>{"Mapped test pad"});

    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    // Button 1 of the stick must arrive as A. If the buttons kept their own order it would be B,
    // which is checked to be up.
    SDL_JoystickSetVirtualButton(joystick, 1, 1);
    SDL_JoystickUpdate();
    Pump();
    world.Step();
    EXPECT_TRUE(Input::GetButton("A"));
    EXPECT_FALSE(Input::GetButton("B"));
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(index);
    Pump();
    // Balances the SDL_InitSubSystem call at the top; SDL counts the starts and stops of each
    // subsystem.
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    // Later tests need the real assets folder again.
    Application::SetAssetsPath(std::filesystem::path(LEANLINE_SOURCE_DIR) / "assets");
}

// Covers the change from sensor readings to screen directions. SDL reports m/s2 along the device's
// own axes, and a device at rest reads +1 g on the axis that points up. The result is in units of
// g and points the way gravity pulls, so the signs turn round.
TEST(SdlAccelerationTest, ReadingsTurnWithTheDisplay) {
    const float g = SDL_STANDARD_GRAVITY;
    // Held upright in landscape (right edge up), tipped a little to the right
    // as when steering right: gravity pulls down and towards the screen's right.
    const float landscapeTiltedRight[3] = {0.9f * g, 0.3f * g, 0.0f};
    // In landscape the screen's x is the device's y and its y is the device's x negated: (0.9,
    // 0.3) becomes (0.3, -0.9). The flipped rows are the same vectors with both signs changed.
    const struct {
        const float* data;
        int orientation;
        Vector3 expected;
    } cases[] = {
        {landscapeTiltedRight, SDL_ORIENTATION_LANDSCAPE, {0.3f, -0.9f, 0.0f}},
        {landscapeTiltedRight, SDL_ORIENTATION_LANDSCAPE_FLIPPED, {-0.3f, 0.9f, 0.0f}},
        {landscapeTiltedRight, SDL_ORIENTATION_PORTRAIT, {-0.9f, -0.3f, 0.0f}},
        {landscapeTiltedRight, SDL_ORIENTATION_PORTRAIT_FLIPPED, {0.9f, 0.3f, 0.0f}},
    };
    for (const auto& c : cases) {
        Vector3 v = SdlInputSource::ScreenAcceleration(c.data, c.orientation);
        // The distance covers all three components with one tolerance.
        EXPECT_NEAR(Vector3::Distance(v, c.expected), 0.0f, 1e-5f) << c.orientation;
    }
    // Flat on a table, face up.
    const float flat[3] = {0.0f, 0.0f, g};
    // Face up, the reading is +g on z, and gravity points into the screen, hence -1.
    EXPECT_NEAR(SdlInputSource::ScreenAcceleration(flat, SDL_ORIENTATION_LANDSCAPE).z, -1.0f,
                1e-6f);
}

}
}
