/*
 * Answers screen queries from the current drawing module, with fixed fallbacks when there is none.
 */
#include "platform/render/Screen.h"

#include "platform/render/Graphics.h"

namespace engine {

int Screen::width() {
    Graphics* g = Graphics::current();
    return g ? g->screenWidth() : 1280;
}

int Screen::height() {
    Graphics* g = Graphics::current();
    return g ? g->screenHeight() : 720;
}

bool Screen::fullScreen() {
    Graphics* g = Graphics::current();
    return g && g->window() && g->window()->fullscreen();
}

void Screen::SetFullScreen(bool fullScreen) {
    Graphics* g = Graphics::current();
    // Without a module or window the request is dropped, not kept for later.
    if (g && g->window()) g->window()->SetFullscreen(fullScreen);
}

float Screen::dpi() {
    return 96.0f;
}

}
