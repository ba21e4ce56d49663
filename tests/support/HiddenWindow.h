#pragma once

// A hidden GL window for screenshot tests: SDL's offscreen driver when there
// is no display, no vsync, a fixed size.

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/render/Graphics.h"

namespace engine::test {

// Null with the reason in `error` when no GL context can be made here.
inline std::unique_ptr<Graphics> MakeHiddenWindow(int width, int height, std::string* error) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Graphics::Settings settings;
    settings.window = WindowSettings::Hidden(width, height);
    return Graphics::Create(settings, error);
}

}
