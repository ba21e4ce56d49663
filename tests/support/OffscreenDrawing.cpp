/*
 * Hands a hidden window's graphics module to the test world's engine, ready for frames to be read
 * back.
 */
#include "support/OffscreenDrawing.h"

#include "platform/render/Graphics.h"
#include "platform/ui/UISystem.h"
#include "support/HiddenWindow.h"

namespace engine::test {

Graphics* AddOffscreenDrawing(TestWorld& world, int width, int height, std::string* error) {
    auto created = MakeHiddenWindow(width, height, error);
    if (!created) return nullptr;
    Graphics* graphics = world.engine().AddModule(std::move(created));
    graphics->SetKeepLastFrame(true);
    // The UI system is looked up at each draw, not captured here.
    graphics->AddOverlayDrawer([](UIDrawList& list) { ui::UISystem::Get()->BuildInto(list); });
    return graphics;
}

}
