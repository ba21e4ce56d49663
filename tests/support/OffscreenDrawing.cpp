#include "support/OffscreenDrawing.h"

#include <cstdlib>

#include "platform/render/Graphics.h"
#include "platform/ui/UISystem.h"

namespace engine::test {

Graphics* AddOffscreenDrawing(TestWorld& world, int width, int height, std::string* error) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Graphics::Settings settings;
    settings.window = WindowSettings::Hidden(width, height);
    auto created = Graphics::Create(settings, error);
    if (!created) return nullptr;
    Graphics* graphics = world.engine().AddModule(std::move(created));
    graphics->SetKeepLastFrame(true);
    graphics->AddOverlayDrawer([](UIDrawList& list) { ui::UISystem::Get()->BuildInto(list); });
    return graphics;
}

}
