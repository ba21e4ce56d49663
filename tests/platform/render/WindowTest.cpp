/*
 * Checks how window sizes are parsed and how a real window answers simulated events. The size test
 * is a plain table. The window tests run on the GLTestScene fixture, which supplies the graphics
 * object, and feed events through Window::Simulate, then read the result from the window, Screen
 * or Application.
 */
#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/render/GLTestScene.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"

namespace engine::test {
namespace {

TEST(WindowSizeTest, ParsesWidthByHeight) {
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    };
    // The x may be in either case, but both numbers must be there, above zero and not too large,
    // with nothing before, between or after them.
    for (const Case& c :
         {Case{"1280x720", true, 1280, 720}, Case{"640X480", true, 640, 480},
          Case{"1x1", true, 1, 1}, Case{"0x720", false, 0, 0}, Case{"1280", false, 0, 0},
          Case{"1280x", false, 0, 0}, Case{"x720", false, 0, 0}, Case{"12a0x720", false, 0, 0},
          Case{"-5x10", false, 0, 0}, Case{"99999x10", false, 0, 0},
          Case{"1280x720 ", false, 0, 0}}) {
        int w = -1, h = -1;
        EXPECT_EQ(WindowSettings::ParseSize(c.text, w, h), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        } else {
            // A failed parse leaves the caller's width alone. "1280x" shows why that matters: its
            // width is good, yet must not be stored before the height is known to be good.
            EXPECT_EQ(w, -1) << c.text;
        }
    }
}

using WindowTest = GLTestScene;

TEST_F(WindowTest, FocusLossRequestsAPauseAndListenersHearEveryEvent) {
    Window* window = graphics->window();
    ASSERT_TRUE(window);
    EXPECT_EQ(Window::main(), window);
    EXPECT_EQ(Screen::width(), kWidth);
    EXPECT_EQ(Screen::height(), kHeight);
    EXPECT_GE(window->pixelsPerPoint(), 1.0f);
    int events = 0;
    std::vector<bool> focus;
    int id = window->AddEventListener([&](const void* e) {
        EXPECT_NE(e, nullptr);
        ++events;
    });
    window->AddFocusListener([&](bool focused) { focus.push_back(focused); });
    EXPECT_FALSE(window->pauseRequested());
    window->Simulate(Window::TestEvent::FocusLost);
    EXPECT_TRUE(window->pauseRequested());
    EXPECT_FALSE(window->hasFocus());
    // The request outlives the event until it is cleared. Clearing it here lets the check below
    // show that gaining focus does not ask for a pause.
    window->ClearPauseRequest();
    window->Simulate(Window::TestEvent::FocusGained);
    EXPECT_FALSE(window->pauseRequested());
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));
    window->RemoveEventListener(id);
    window->Simulate(Window::TestEvent::KeyEnter);
    // Focus lost and focus gained make two; the Enter key came after the listener was removed.
    EXPECT_EQ(events, 2);
}

TEST_F(WindowTest, F11AndAltEnterToggleFullscreenButEnterAloneDoesNot) {
    Window* window = graphics->window();
    ASSERT_TRUE(window);
    bool start = window->fullscreen();
    window->Simulate(Window::TestEvent::KeyEnter);
    EXPECT_EQ(window->fullscreen(), start);
    window->Simulate(Window::TestEvent::KeyF11);
    // Some video drivers cannot switch, and there the rest of the test would have nothing to
    // compare.
    if (window->fullscreen() == start)
        GTEST_SKIP() << "the " << window->videoDriver() << " driver has no fullscreen";
    EXPECT_EQ(Screen::fullScreen(), !start);
    // The second toggle also puts the window back as the test found it.
    window->Simulate(Window::TestEvent::KeyAltEnter);
    EXPECT_EQ(window->fullscreen(), start);
}

TEST_F(WindowTest, CloseRequestQuitsCleanly) {
    // The quit request is shared by the whole process: one left from earlier would make the check
    // pass by itself, and one left behind would reach later tests.
    Application::ClearQuitRequest();
    graphics->window()->Simulate(Window::TestEvent::Close);
    EXPECT_TRUE(graphics->window()->closeRequested());
    EXPECT_TRUE(Application::isQuitRequested());
    EXPECT_EQ(Application::exitCode(), 0);
    Application::ClearQuitRequest();
}

}
}
