#pragma once

namespace engine {

// The size of what the game draws into: the window's drawable area, or the
// offscreen size. 1280x720 before any window exists.
class Screen {
public:
    static int width();
    static int height();
    static bool fullScreen();
    // Switches the window between fullscreen and windowed.
    static void SetFullScreen(bool fullScreen);
    // Screen pixels per inch; 96 where the system does not say.
    static float dpi();
};

}
