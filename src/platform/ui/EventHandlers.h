#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"

namespace engine::ui {

// The records the event system hands to handlers, and the handler interfaces a
// component implements to receive them (a component may implement several).
// Positions are screen pixels with the origin at the bottom left, y up.

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };
enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

struct BaseEventData {
    bool used = false;
    void Use() { used = true; }
};

// One pointer (the mouse, or one finger) as the event system tracks it.
struct PointerEventData : BaseEventData {
    // The mouse's buttons are -1 (left), -2 (right), -3 (middle); fingers are
    // their touch ids from 0.
    int pointerId = -1;
    Vector2 position;
    Vector2 delta;          // since the last frame
    Vector2 pressPosition;  // where the press began
    PointerButton button = PointerButton::Left;
    int clickCount = 0;   // 2 for a double click
    float clickTime = 0;  // unscaled time of the last click
    bool dragging = false;
    bool eligibleForClick = false;
    Ref<GameObject> pointerEnter;     // object under the pointer that got the enter
    Ref<GameObject> pointerPress;     // object that took the press (down handler or click handler)
    Ref<GameObject> rawPointerPress;  // object hit when the press began
    Ref<GameObject> pointerDrag;      // object receiving drag events
    Ref<GameObject> pointerCurrentRaycast;  // topmost object hit this frame
    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }
};

struct AxisEventData : BaseEventData {
    MoveDirection moveDir = MoveDirection::None;
    Vector2 moveVector;
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
// Press and release over the same object.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect(BaseEventData& eventData) = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(BaseEventData& eventData) = 0;
};
// Every frame while selected, before navigation; using the event keeps the
// frame's navigation, submit and cancel from being sent (text fields).
class IUpdateSelectedHandler {
public:
    virtual ~IUpdateSelectedHandler() = default;
    virtual void OnUpdateSelected(BaseEventData& eventData) = 0;
};
// Arrow keys, D-pad or stick moved while selected.
class IMoveHandler {
public:
    virtual ~IMoveHandler() = default;
    virtual void OnMove(AxisEventData& eventData) = 0;
};
// Enter / pad A while selected.
class ISubmitHandler {
public:
    virtual ~ISubmitHandler() = default;
    virtual void OnSubmit(BaseEventData& eventData) = 0;
};
// Escape / pad B while selected.
class ICancelHandler {
public:
    virtual ~ICancelHandler() = default;
    virtual void OnCancel(BaseEventData& eventData) = 0;
};

}
