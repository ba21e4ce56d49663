// The demo scene as shipped: what it holds, how it answers keys, a pad and
// the "Play sound" button, and the picture `leanline --scene Demo
// --screenshot` makes of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DemoControls.h"
#include "app/DemoMover.h"
#include "app/GameApp.h"
#include "app/GameComponents.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/data/SceneManager.h"
#include "platform/input/ScriptedInput.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector4.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIInputSource.h"
#include "platform/ui/UISystem.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

namespace leanline::test {
namespace {

using engine::GameObject;
using engine::KeyCode;
using engine::PadAxis;
using engine::PadButton;
using engine::ScriptedInput;
using engine::Vector3;

// Gives each test a fresh world with the shipped Demo scene loaded and stepped once, so the
// components have started and the status text can be read. The tests drive it through
// ScriptedInput and read the results from object positions, the status text and the controls.
class DemoSceneTest : public ::testing::Test {
protected:
    // The order matters: component types are registered before a scene that uses them is loaded,
    // and a world must exist to load it into. The asserts stop a test here when the controls or
    // their sound source are absent, since the tests use both without checking again.
    void SetUp() override {
        RegisterGameComponents();
        engine::RenderSettings::Reset();
        world = std::make_unique<engine::test::TestWorld>();
        std::string error;
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Demo", &error)) << error;
        controls = world->world().FindObjectOfType<DemoControls>();
        ASSERT_NE(controls, nullptr);
        ASSERT_NE(controls->sound.get(), nullptr);
        world->Step();
    }
    // Input is released while the world still exists. Render settings and the quit request are
    // static, so they are reset for the next test.
    void TearDown() override {
        if (world) ScriptedInput::ReleaseAll();
        world.reset();
        engine::RenderSettings::Reset();
        engine::Application::ClearQuitRequest();
    }

    // A missing object is reported with EXPECT because ASSERT cannot be used in a function that
    // returns a value. The zero vector then lets the test go on without following a null pointer.
    static Vector3 PositionOf(const char* name) {
        GameObject* go = GameObject::Find(name);
        EXPECT_NE(go, nullptr) << name;
        return go ? go->transform()->position() : Vector3::zero;
    }
    // The extra step after the release lets the world see the key go up before the caller checks
    // anything or presses the next key.
    void Hold(KeyCode key, double seconds) {
        ScriptedInput::PressKey(key);
        world->StepSeconds(seconds);
        ScriptedInput::ReleaseKey(key);
        world->Step();
    }
    std::string Status() const { return controls->statusText.get()->text; }

    std::unique_ptr<engine::test::TestWorld> world;
    DemoControls* controls = nullptr;
};

TEST_F(DemoSceneTest, LoadsALitSceneWithUIAndMovingObjects) {
    EXPECT_EQ(world->log().Count(engine::LogLevel::Error), 0u);
    EXPECT_EQ(world->log().Count(engine::LogLevel::Warning), 0u);

    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->clearFlags, engine::CameraClearFlags::Skybox);
    EXPECT_NE(engine::RenderSettings::skybox, nullptr);
    EXPECT_NE(camera->GetComponent<engine::AudioListener>(), nullptr);
    auto lights = world->world().FindObjectsOfType<engine::Light>();
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_EQ(lights[0]->type, engine::LightType::Directional);
    EXPECT_NE(lights[0]->shadows, engine::LightShadows::None);

    // Every drawn object has a mesh and a lit material; the movers are among them.
    auto renderers = world->world().FindObjectsOfType<engine::MeshRenderer>();
    EXPECT_GE(renderers.size(), 6u);
    for (engine::MeshRenderer* r : renderers) {
        ASSERT_EQ(r->sharedMaterials.size(), 1u) << r->gameObject()->name;
        ASSERT_NE(r->sharedMaterials[0].get(), nullptr) << r->gameObject()->name;
        EXPECT_EQ(r->sharedMaterials[0].get()->shader()->name(), "Standard")
            << r->gameObject()->name;
    }
    auto movers = world->world().FindObjectsOfType<DemoMover>();
    ASSERT_EQ(movers.size(), 2u);
    for (DemoMover* mover : movers) {
        EXPECT_NE(mover->GetComponent<engine::MeshRenderer>(), nullptr);
        // Each mover must cover more than 0.1 units in half a second. Its height must not change,
        // so all of that distance is horizontal.
        Vector3 before = mover->transform()->position();
        world->StepSeconds(0.5);
        Vector3 after = mover->transform()->position();
        EXPECT_GT((after - before).magnitude(), 0.1f) << mover->gameObject()->name;
        EXPECT_FLOAT_EQ(after.y, before.y);
    }

    // The title, the key help, the status line and the button.
    bool title = false, help = false;
    // The flags gather over all texts, so the test does not depend on the order in which they are
    // found.
    for (engine::ui::Text* text : world->world().FindObjectsOfType<engine::ui::Text>()) {
        title = title || text->text == "Leanline engine demo";
        help = help || (text->text.find("Space or pad A") != std::string::npos &&
                        text->text.find("Esc") != std::string::npos);
    }
    EXPECT_TRUE(title);
    EXPECT_TRUE(help);
    // The status has two lines, and only the part before the line break is compared here.
    EXPECT_EQ(Status().substr(0, Status().find('\n')), "Last input: none yet");
    GameObject* button = GameObject::Find("Canvas/Play Sound");
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button->GetComponent<engine::ui::Button>(), nullptr);
    EXPECT_EQ(button->transform()->Find("Label")->GetComponent<engine::ui::Text>()->text,
              "Play sound");
    EXPECT_FALSE(controls->sound.get()->isPlaying());
}

TEST_F(DemoSceneTest, KeysMoveTheSelectedObjectPlayTheSoundAndShowWhatWasPressed) {
    const Vector3 cube = PositionOf("Red Cube");
    const Vector3 sphere = PositionOf("Blue Sphere");
    Hold(KeyCode::RightArrow, 0.5);
    Vector3 moved = PositionOf("Red Cube");
    // 3 m/s, after the key axis has risen over its first third of a second.
    EXPECT_GT(moved.x - cube.x, 0.7f);
    // The rise covers about 0.5 m, half of 3 m/s for a third of a second, and the remaining sixth
    // of a second another 0.5 m. About 1 m is therefore expected, while 1.5 m would mean full
    // speed from the first frame.
    EXPECT_LT(moved.x - cube.x, 1.5f);
    EXPECT_FLOAT_EQ(moved.z, cube.z);
    EXPECT_EQ(PositionOf("Blue Sphere"), sphere);
    EXPECT_EQ(Status(), "Last input: RightArrow\nMoving: Red Cube  ·  sounds played: 0");

    Hold(KeyCode::W, 0.5);
    EXPECT_GT(PositionOf("Red Cube").z - cube.z, 0.7f);

    ScriptedInput::TapKey(KeyCode::Space);
    world->Step();
    engine::AudioSource* source = controls->sound.get();
    EXPECT_TRUE(source->isPlaying());
    engine::AudioSystem* audio = engine::AudioSystem::Get();
    ASSERT_NE(audio, nullptr);
    // The tests run without an audio device. The system still keeps its list of voices, so
    // playback can be checked there.
    EXPECT_TRUE(audio->isNullOutput());
    auto voices = audio->Voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].source, source);
    EXPECT_EQ(voices[0].clip, source->clip.get());
    EXPECT_EQ(Status(), "Last input: Space\nMoving: Red Cube  ·  sounds played: 1");
    // The crash sound is short and ends on its own.
    world->StepSeconds(source->clip.get()->length() + 0.1);
    EXPECT_FALSE(source->isPlaying());

    ScriptedInput::TapKey(KeyCode::Tab);
    world->Step();
    // Tab has moved the selection on from the cube, so the left arrow below drives the sphere. Its
    // starting point is the one read at the top of the test.
    EXPECT_EQ(controls->selected(), GameObject::Find("Blue Sphere")->transform());
    Hold(KeyCode::LeftArrow, 0.5);
    EXPECT_LT(PositionOf("Blue Sphere").x - sphere.x, -0.7f);
}

TEST_F(DemoSceneTest, ThePadMovesSelectsAndPlaysToo) {
    const Vector3 sphere = PositionOf("Blue Sphere");
    int pad = ScriptedInput::ConnectPad();
    // On the pad, X does what Tab does on the keyboard: it moves the selection from the cube to
    // the sphere.
    ScriptedInput::SetPadButton(pad, PadButton::X, true);
    world->Step();
    ScriptedInput::SetPadButton(pad, PadButton::X, false);
    EXPECT_EQ(Status(), "Last input: pad 1 X\nMoving: Blue Sphere  ·  sounds played: 0");

    // Stick pushed up (SDL reports up as negative): the sphere goes forward.
    ScriptedInput::SetPadAxis(pad, PadAxis::LeftY, -1.0f);
    world->StepSeconds(0.5);
    ScriptedInput::SetPadAxis(pad, PadAxis::LeftY, 0.0f);
    world->Step();
    // Unlike the key axis, the stick acts at full strength at once, so 0.5 s at 3 m/s gives 1.5 m.
    EXPECT_NEAR(PositionOf("Blue Sphere").z - sphere.z, 1.5f, 0.1f);
    EXPECT_EQ(Status(), "Last input: left stick\nMoving: Blue Sphere  ·  sounds played: 0");

    ScriptedInput::SetPadButton(pad, PadButton::A, true);
    world->Step();
    ScriptedInput::SetPadButton(pad, PadButton::A, false);
    world->Step();
    // Letting go of the button neither stops the sound nor replaces the input shown in the status.
    EXPECT_TRUE(controls->sound.get()->isPlaying());
    EXPECT_EQ(Status(), "Last input: pad 1 A\nMoving: Blue Sphere  ·  sounds played: 1");
}

TEST_F(DemoSceneTest, EscapeOrPadStartQuits) {
    struct Case {
        const char* name;
        std::function<void()> press;
    };
    const Case cases[] = {
        {"Escape", [] { ScriptedInput::TapKey(KeyCode::Escape); }},
        {"pad Start",
         [] {
             int pad = ScriptedInput::ConnectPad();
             ScriptedInput::SetPadButton(pad, PadButton::Start, true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A quit request stays set until it is cleared, so the second case would otherwise start
        // with the first one's. The three idle frames then show that nothing but the press raises
        // it.
        engine::Application::ClearQuitRequest();
        world->StepFrames(3);
        EXPECT_FALSE(engine::Application::isQuitRequested());
        c.press();
        world->Step();
        EXPECT_TRUE(engine::Application::isQuitRequested());
        EXPECT_EQ(engine::Application::exitCode(), 0);
        // The pad case holds Start down instead of tapping it, so it has to be let go here.
        ScriptedInput::ReleaseAll();
    }
}

TEST_F(DemoSceneTest, ObjectsStayOnTheGroundAndAGoneTargetIsSkipped) {
    // At this speed the half second is worth about 33 units even with the slow rise of the key
    // axis. That is enough to run into the edge, where x and z are held at minus areaHalfSize.
    controls->moveSpeed = 100.0f;
    Hold(KeyCode::LeftArrow, 0.5);
    Hold(KeyCode::DownArrow, 0.5);
    Vector3 p = PositionOf("Red Cube");
    EXPECT_FLOAT_EQ(p.x, -controls->areaHalfSize);
    EXPECT_FLOAT_EQ(p.z, -controls->areaHalfSize);
    EXPECT_FLOAT_EQ(p.y, 0.5f);

    // The selected object removed: the next one left takes over, Tab skips the gap.
    engine::Object::DestroyImmediate(GameObject::Find("Red Cube"));
    world->Step();
    EXPECT_EQ(controls->selected(), GameObject::Find("Blue Sphere")->transform());
    EXPECT_NE(Status().find("Moving: Blue Sphere"), std::string::npos);
    const Vector3 sphere = PositionOf("Blue Sphere");
    // Only one target is left, so Tab comes round to the same object and does not stop at the
    // destroyed one.
    ScriptedInput::TapKey(KeyCode::Tab);
    world->Step();
    EXPECT_EQ(controls->selected(), GameObject::Find("Blue Sphere")->transform());
    // Back to a speed at which the sphere stays clear of the edge. The 0.3 s hold ends while the
    // key axis is still rising, so only the direction is checked.
    controls->moveSpeed = 3.0f;
    Hold(KeyCode::D, 0.3);
    EXPECT_GT(PositionOf("Blue Sphere").x, sphere.x);
}

TEST_F(DemoSceneTest, ClickingThePlaySoundButtonPlaysTheSound) {
    auto input = std::make_shared<engine::ui::ScriptedUIInput>();
    engine::ui::EventSystem* events = engine::ui::EventSystem::current();
    ASSERT_NE(events, nullptr);
    events->SetInputSource(input);
    // The size is fixed before the step so that the layout, and with it the corners read below,
    // belongs to a known screen.
    engine::ui::UISystem::Get()->SetScreenSize(1280, 720);
    world->Step();

    auto* rect = GameObject::Find("Canvas/Play Sound")->GetComponent<engine::ui::RectTransform>();
    engine::Vector2 corners[4];
    rect->GetWorldCorners(corners);
    // Corners 0 and 2 lie opposite each other, so their mean is the middle of the button.
    const engine::Vector2 centre = (corners[0] + corners[2]) * 0.5f;
    // At 1280 × 720 the canvas is laid out 1:1: the button sits bottom right.
    EXPECT_GT(centre.x, 1000.0f);
    // Screen y counts from the bottom here, so a small value means low on the screen. The title
    // panel clicked below is at y 650, near the top.
    EXPECT_LT(centre.y, 150.0f);

    auto click = [&](engine::Vector2 at) {
        // A click takes three frames: the pointer arrives with the button up, presses, and
        // releases on the same spot. Each state gets its own step so that the event system sees
        // every change.
        for (bool down : {false, true, false}) {
            input->SetPointer(-1, at, down);
            world->Step();
        }
    };
    // The title panel is no button: a click on it does nothing.
    click({200, 650});
    EXPECT_FALSE(controls->sound.get()->isPlaying());
    EXPECT_EQ(controls->soundsPlayed(), 0);

    click(centre);
    EXPECT_TRUE(controls->sound.get()->isPlaying());
    EXPECT_EQ(controls->soundsPlayed(), 1);
    EXPECT_NE(Status().find("sounds played: 1"), std::string::npos);
}

// `leanline --scene Demo --screenshot FILE --at 0.5` at 640 × 360, run through
// the game's own start-up, then read back.
class DemoScreenshotTest : public ::testing::Test {
protected:
    // Without a display, or with its variable set but empty, SDL is asked for its offscreen
    // driver. The last argument 0 keeps a driver already chosen in the environment. If drawing
    // still fails, the 1 in the second call overrides that choice, and only a second failure skips
    // the test.
    void SetUp() override {
        RegisterGameComponents();
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if ((!display || !*display) && (!wayland || !*wayland))
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        if (!CanDraw(&error)) {
            // A display that cannot be reached: the offscreen driver still draws.
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            if (!CanDraw(&error)) GTEST_SKIP() << "no GL context can be made here: " << error;
        }
    }
    void TearDown() override {
        engine::RenderSettings::Reset();
        engine::Application::ClearQuitRequest();
    }

    // Finds out by trying: it makes graphics with a tiny hidden window. The probe world is local
    // and gone on return, so the game's own start-up does not meet it.
    static bool CanDraw(std::string* error) {
        engine::test::TestWorld probe;
        engine::Graphics::Settings settings;
        settings.window.width = 16;
        settings.window.height = 16;
        settings.window.hidden = true;
        return engine::Graphics::Create(settings, error) != nullptr;
    }

    engine::test::TempFolder folder;
};

struct Rgb {
    int r, g, b;
    // The weights add up to 1000, so a grey keeps its own value and white gives 255. For example,
    // (100, 150, 50) gives 123650 / 1000, which is 123 after the integer division.
    int luminance() const { return (r * 299 + g * 587 + b * 114) / 1000; }
};

// Row 0 is the top of the picture. Callers pass coordinates that lie inside it.
Rgb PixelAt(const engine::Image& image, int x, int y) {
    const std::uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2]};
}

TEST_F(DemoScreenshotTest, ShowsTheLitSceneWithItsUI) {
    constexpr int kWidth = 640, kHeight = 360;
    const std::filesystem::path file = folder.path() / "demo.png";
    CommandLine cl;
    cl.scene = "Demo";
    cl.screenshot = file.string();
    cl.screenshotAt = 0.5;
    cl.width = kWidth;
    cl.height = kHeight;
    // Keeps whatever the run saves inside the temporary folder and away from a player's real data.
    cl.dataDir = (folder.path() / "data").string();
    // The assets are taken from the source tree, so the test does not depend on the folder it is
    // started from.
    engine::Application::SetAssetsPath(std::filesystem::path(LEANLINE_SOURCE_DIR) / "assets");
    ASSERT_EQ(GameApp::Run(cl), 0);

    std::string error;
    std::optional<std::string> bytes = engine::ReadWholeFile(file, &error);
    ASSERT_TRUE(bytes) << error;
    engine::Texture2D png;
    ASSERT_TRUE(png.LoadImage({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()},
                              &error))
        << error;
    const engine::Image& image = png.image;
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);

    // Where points of the scene land in the picture: the scene's own camera.
    engine::test::TestWorld world;
    // The game's run is over, so the scene is loaded again, only to read its camera and object
    // positions. That fits the picture for things that stand still without input, as the red cube
    // does.
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Demo", &error)) << error;
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // This world has no 640 × 360 window to take the shape from. With another aspect the computed
    // points would miss their places in the picture.
    camera->SetAspect(static_cast<float>(kWidth) / kHeight);
    const engine::Matrix4x4 viewProjection =
        camera->projectionMatrix() * camera->worldToCameraMatrix();
    // Projects a world point to a pixel. Dividing by w gives -1 to 1 on both axes, and y is
    // flipped because picture rows count downwards. The centre (0, 0) lands on (320, 180), and a y
    // of 0.5 on row 90. The point must lie in front of the camera. One outside the picture is
    // reported and then clamped, so the read stays within the image.
    auto at = [&](const Vector3& p) {
        engine::Vector4 clip = viewProjection * engine::Vector4(p.x, p.y, p.z, 1.0f);
        int x = static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * kWidth);
        int y = static_cast<int>((0.5f - clip.y / clip.w * 0.5f) * kHeight);
        EXPECT_TRUE(x >= 0 && y >= 0 && x < kWidth && y < kHeight) << "off screen";
        return PixelAt(image, std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1));
    };

    // Not one flat colour: sky, ground and objects differ.
    Rgb sky = PixelAt(image, kWidth * 3 / 4, 20);
    Rgb ground = at({0.0f, 0.0f, -4.0f});
    EXPECT_GT(sky.b, sky.r + 30) << "a blue sky";
    EXPECT_GT(ground.g, ground.r + 20) << "green grass";
    EXPECT_GT(ground.g, ground.b + 20) << "green grass";

    // The red cube: the face turned to the sun is clearly brighter than the
    // face turned away, and both are red.
    const Vector3 cube = GameObject::Find("Red Cube")->transform()->position();
    // The cube's sides are one unit long, so half a unit from its centre along an axis is the
    // middle of a face. The side towards -z faces the sun, and the one towards +x faces away.
    Rgb lit = at(cube + Vector3(0.0f, 0.0f, -0.5f));
    Rgb dark = at(cube + Vector3(0.5f, 0.0f, 0.0f));
    // Colours are compared with each other by a margin, not with fixed values, which leaves room
    // for small differences between graphics drivers.
    EXPECT_GT(lit.r, dark.r + 60);
    EXPECT_GT(lit.r, lit.g + 80);
    EXPECT_GT(dark.r, dark.g);
    // Its shadow on the grass, beside grass in the sun.
    Rgb shadow = at(cube + Vector3(0.6f, -0.5f, 0.7f));
    Rgb sunny = at(cube + Vector3(-1.5f, -0.5f, 0.0f));
    EXPECT_LT(shadow.luminance() + 30, sunny.luminance());

    // UI: white title letters on the dark panel at the top left, the orange
    // button at the bottom right.
    int letters = 0;
    // The strip holds 288 × 28 = 8064 pixels, of which the letters cover only a part. A count
    // above 200 needs real text, as a few stray bright pixels would not reach it.
    for (int y = 12; y < 40; ++y)
        for (int x = 12; x < 300; ++x) {
            Rgb p = PixelAt(image, x, y);
            // The condition adds 1 for a pixel that is nearly white in all three channels, and 0
            // otherwise.
            letters += p.r > 200 && p.g > 200 && p.b > 200;
        }
    EXPECT_GT(letters, 200);
    // Pixel (620, 345), close to the bottom right corner. Orange shows as strong red with far less
    // blue, which a white or grey button would fail.
    Rgb button = PixelAt(image, kWidth - 20, kHeight - 15);
    EXPECT_GT(button.r, 200);
    EXPECT_GT(button.r, button.b + 120);
}

}
}
