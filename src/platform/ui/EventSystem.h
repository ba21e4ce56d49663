#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/UIInputSource.h"

namespace engine::ui {

// Routes input to the UI once per frame: pointers (mouse and fingers) to the
// topmost raycast target under them, with enter/exit, down/up, click and drag;
// keyboard and game-pad navigation (move, submit, cancel) to the selected
// object. One per scene; `current` is the most recently enabled one.
class EventSystem final : public Behaviour {
public:
    Ref<GameObject> firstSelectedGameObject;
    bool sendNavigationEvents = true;
    int pixelDragThreshold = 10;  // screen pixels before a press becomes a drag

    static void Reflect(FieldList<EventSystem>& f) {
        f.Field("firstSelectedGameObject", &EventSystem::firstSelectedGameObject);
        f.Field("sendNavigationEvents", &EventSystem::sendNavigationEvents);
        f.Field("pixelDragThreshold", &EventSystem::pixelDragThreshold).Unit("pixels");
    }

    EventSystem() = default;
    EventSystem(const EventSystem& other);
    ~EventSystem() override;

    static EventSystem* current();

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go);
    // Whether the pointer (mouse -1 by default) is over a UI raycast target.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // The frame's input as read (text fields read typing from it).
    const UIInputFrame& inputFrame() const { return frame_; }
    const PointerEventData* pointer(int pointerId) const;

    // This system's input; without one it uses the default source, which is
    // the engine's input (InputUISource) unless another was installed.
    void SetInputSource(std::shared_ptr<UIInputSource> source) { source_ = std::move(source); }
    // The source every event system without its own uses (the engine's input).
    static void SetDefaultInputSource(std::shared_ptr<UIInputSource> source);
    static UIInputSource* defaultInputSource();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    // Runs one frame of routing now (tests call this through Update).
    void Process();

private:
    struct PointerState {
        PointerEventData data;
        bool down = false;
        std::vector<Ref<GameObject>> hovered;
    };

    void ProcessPointer(const UIPointer& p);
    void Press(PointerState& s, GameObject* hit);
    void Release(PointerState& s, GameObject* hit);
    void Drag(PointerState& s);
    void EnterExit(PointerState& s, GameObject* target);
    void ProcessNavigation();

    std::shared_ptr<UIInputSource> source_;
    UIInputFrame frame_;
    std::map<int, PointerState> pointers_;
    Ref<GameObject> selected_;
    bool selecting_ = false;
    // Key-repeat of navigation moves.
    MoveDirection heldDirection_ = MoveDirection::None;
    double nextRepeat_ = 0;
    int consecutiveMoves_ = 0;
};

}
