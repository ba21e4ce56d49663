#pragma once

#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/input/ScriptedInput.h"
#include "platform/math/Rect.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIInputSource.h"
#include "platform/ui/UISystem.h"
#include "support/TestWorld.h"

namespace engine::ui::test {

// A screen of 800 × 600 pixels with one canvas (1 UI unit per pixel), an
// event system reading scripted input, and helpers to place elements by their
// bottom-left corner and to press the mouse or a finger.
class UITestScene {
public:
    engine::test::TestWorld world;
    std::shared_ptr<ScriptedUIInput> input = std::make_shared<ScriptedUIInput>();
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;

    UITestScene() {
        UISystem::Get()->SetScreenSize(800, 600);
        canvasObject = world.Create("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        canvasObject->AddComponent<RectTransform>();
        GameObject* es = world.Create("EventSystem");
        events = es->AddComponent<EventSystem>();
        events->SetInputSource(input);
    }

    // An element at `r` (UI units from the parent's bottom left, y up).
    GameObject* Element(const std::string& name, const Rect& r, GameObject* parent = nullptr) {
        GameObject* go = world.Create(name, parent ? parent : canvasObject);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = Vector2::zero;
        rt->pivot = Vector2::zero;
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        return go;
    }
    Image* Box(const std::string& name, const Rect& r, const Color& c = Color::white,
               GameObject* parent = nullptr) {
        auto* image = Element(name, r, parent)->AddComponent<Image>();
        image->color = c;
        return image;
    }

    // Pointer input, one frame per call (positions: screen pixels, y up).
    void Pointer(const Vector2& p, bool down, int id = -1) {
        input->SetPointer(id, p, down);
        world.Step();
    }
    void Click(const Vector2& p, int id = -1) {
        Pointer(p, false, id);
        Pointer(p, true, id);
        Pointer(p, false, id);
    }
    void Tap(const Vector2& p, int finger) {
        Pointer(p, true, finger);
        Pointer(p, false, finger);
        input->RemovePointer(finger);
        world.Step();
    }
    // The same through the engine's devices (the mouse, a finger), for event
    // systems reading the engine's input: a frame for each move, press and release.
    void DeviceClick(const Vector2& p) {
        ScriptedInput::MoveMouse(p);
        world.Step();
        ScriptedInput::SetMouseButton(0, true);
        world.Step();
        ScriptedInput::SetMouseButton(0, false);
        world.Step();
    }
    void DeviceTap(int finger, const Vector2& p) {
        ScriptedInput::TouchDown(finger, p);
        world.Step();
        ScriptedInput::TouchUp(finger);
        world.Step();
        world.Step();
    }
    const UIDrawList& Draw() { return UISystem::Get()->BuildDrawList(800, 600); }
};

}
