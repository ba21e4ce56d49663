/*
 * Turns polled input into events on UI objects. Each frame the most recently enabled system reads
 * one input frame, retires pointers that disappeared, runs every remaining pointer through
 * raycast, hover, press or drag and release, and finally handles keys for the selected object.
 * Per-pointer state lives between frames in a map keyed by pointer id, and presses and releases
 * are found by comparing it with the new frame. Selection is shared by pointers and keys and
 * changes through one guarded method, except that an inactive selection is simply dropped.
 * Handlers run in the middle of these steps, so the order of state updates around them matters.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/InputUISource.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UISystem.h"

namespace engine::ui {

namespace {

constexpr float kRepeatDelay = 0.5f;  // seconds before a held direction repeats
constexpr float kRepeatRate = 0.1f;   // seconds between repeats
constexpr float kMoveDeadZone = 0.5f;
constexpr float kDoubleClickTime = 0.3f;

// Enabled systems in order of enabling; the last one is current.
std::vector<EventSystem*>& Enabled() {
    static std::vector<EventSystem*> systems;
    return systems;
}

// Shared by every event system that has no source of its own.
std::shared_ptr<UIInputSource>& DefaultSource() {
    static std::shared_ptr<UIInputSource> source;
    return source;
}

bool IsMouse(int id) {
    return id < 0;
}

}

// Copies settings and shares the input source; selection, pointers and key-repeat state start
// afresh in the copy.
EventSystem::EventSystem(const EventSystem& other)
    : Behaviour(other),
      firstSelectedGameObject(other.firstSelectedGameObject),
      sendNavigationEvents(other.sendNavigationEvents),
      pixelDragThreshold(other.pixelDragThreshold),
      source_(other.source_) {}

EventSystem::~EventSystem() {
    // Keeps current() from returning a destroyed system.
    std::erase(Enabled(), this);
}

EventSystem* EventSystem::current() {
    return Enabled().empty() ? nullptr : Enabled().back();
}

void EventSystem::SetDefaultInputSource(std::shared_ptr<UIInputSource> source) {
    // Passing null makes the next Process that needs a default create an InputUISource.
    DefaultSource() = std::move(source);
}

UIInputSource* EventSystem::defaultInputSource() {
    return DefaultSource().get();
}

void EventSystem::OnEnable() {
    // Removing first keeps each system listed once and moves a re-enabled one to the back, making
    // it current.
    std::erase(Enabled(), this);
    Enabled().push_back(this);
}

void EventSystem::OnDisable() {
    std::erase(Enabled(), this);
    // Leave nothing half-pressed or hovered behind.
    for (auto& [id, s] : pointers_)
        EnterExit(s, nullptr);
    pointers_.clear();
}

void EventSystem::Start() {
    // A selection made before Start is kept.
    if (!selected_ && firstSelectedGameObject) SetSelectedGameObject(firstSelectedGameObject.get());
}

void EventSystem::Update() {
    // Nobody points at or presses anything in a headless run.
    if (Application::isHeadless()) return;
    // Other enabled systems stay idle, so input is not delivered twice.
    if (current() == this) Process();
}

const PointerEventData* EventSystem::pointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    // The result points into the map, so it is valid only until Process erases that pointer or
    // OnDisable clears them all.
    return it == pointers_.end() ? nullptr : &it->second.data;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const PointerEventData* p = pointer(pointerId);
    return p && p->pointerCurrentRaycast;
}

// Deselects the old object, then selects the new one; null just clears the selection. During
// OnDeselect the old object is still the selected one, and by OnSelect the new one is. Calls made
// from inside either handler are dropped, not queued.
void EventSystem::SetSelectedGameObject(GameObject* go) {
    // A select or deselect handler that selects again would recurse forever.
    if (selecting_) return;
    if (selected_.get() == go) return;
    selecting_ = true;
    BaseEventData data;
    GameObject* old = selected_.get();
    ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(data); });
    selected_ = Ref<GameObject>(go);
    ExecuteEvents::Execute<ISelectHandler>(go, [&](ISelectHandler& h) { h.OnSelect(data); });
    selecting_ = false;
}

void EventSystem::Process() {
    // Starts empty because sources append pointers, text and keys.
    frame_ = {};
    UIInputSource* source = source_ ? source_.get() : DefaultSource().get();
    if (!source) {
        // Nothing installed: the engine's own input.
        DefaultSource() = std::make_shared<InputUISource>();
        source = DefaultSource().get();
    }
    source->Read(frame_);

    // Touches that vanished without a last frame count as released.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        bool present = std::any_of(frame_.pointers.begin(), frame_.pointers.end(),
                                   [&](const UIPointer& p) { return p.id == it->first; });
        if (present) {
            ++it;
            continue;
        }
        // Nothing is under a vanished pointer, so it is released with a null hit: the press still
        // gets its up event and a running drag its end.
        if (it->second.down) Release(it->second, nullptr);
        EnterExit(it->second, nullptr);
        it = pointers_.erase(it);
    }
    for (const UIPointer& p : frame_.pointers)
        ProcessPointer(p);

    // The selected object may have been destroyed or hidden.
    if (selected_ && !selected_->activeInHierarchy()) selected_.reset();
    // Runs after the pointers, so keys go to whatever this frame's presses selected.
    ProcessNavigation();
}

void EventSystem::ProcessPointer(const UIPointer& p) {
    auto [it, fresh] = pointers_.try_emplace(p.id);
    PointerState& s = it->second;
    PointerEventData& d = s.data;
    d.pointerId = p.id;
    d.button = p.button;
    // A new pointer has no earlier position; without this its first delta would be a jump from the
    // origin.
    d.delta = fresh ? Vector2::zero : p.position - d.position;
    d.position = p.position;
    d.used = false;

    std::vector<RaycastResult> hits;
    if (UISystem* ui = UISystem::Find()) ui->Raycast(p.position, hits);
    GameObject* hit = hits.empty() ? nullptr : hits.front().gameObject;
    d.pointerCurrentRaycast = Ref<GameObject>(hit);

    // Changes are judged against last frame's s.down, which is therefore updated only at the very
    // end.
    bool pressed = p.down && !s.down;
    bool released = !p.down && s.down;
    // The mouse hovers all the time (through its left-button pointer only, so
    // the right and middle buttons do not enter and leave again); a finger
    // only while it touches.
    bool hovers = p.id == -1 || (!IsMouse(p.id) && (p.down || pressed));
    if (hovers) EnterExit(s, hit);
    if (pressed)
        Press(s, hit);
    else if (p.down)
        Drag(s);
    if (released) Release(s, hit);
    // A lifted finger leaves its objects only after Release, so up and click handlers run while
    // they still count as hovered.
    if (!IsMouse(p.id) && !p.down) EnterExit(s, nullptr);
    s.down = p.down;
}

void EventSystem::Press(PointerState& s, GameObject* hit) {
    PointerEventData& d = s.data;
    d.eligibleForClick = true;
    d.dragging = false;
    d.delta = Vector2::zero;
    d.pressPosition = d.position;

    // Pressing anywhere else than the selected object's selectable deselects it.
    GameObject* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(hit);
    // Deselects before the down handlers run, so a handler that selects its own object keeps that
    // selection.
    if (selectHandler != selected_.get()) SetSelectedGameObject(nullptr);

    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        hit, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    // Without a down handler the click handler is remembered instead, so Release can still match
    // it. If a child takes the down event but only its parent handles clicks, the two differ and
    // no click is sent.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);

    float now = static_cast<float>(Time::unscaledTime());
    if (pressed && pressed == d.pointerPress.get() && now - d.clickTime < kDoubleClickTime)
        ++d.clickCount;
    else
        d.clickCount = 1;
    d.clickTime = now;

    d.pointerPress = Ref<GameObject>(pressed);
    d.rawPointerPress = Ref<GameObject>(hit);
    // Chosen once at the press, so the drag stays with this object even when the pointer leaves
    // it.
    d.pointerDrag = Ref<GameObject>(ExecuteEvents::GetEventHandler<IDragHandler>(hit));
}

void EventSystem::Drag(PointerState& s) {
    PointerEventData& d = s.data;
    GameObject* dragTarget = d.pointerDrag.get();
    if (!dragTarget) return;
    if (!d.dragging) {
        float threshold = static_cast<float>(std::max(0, pixelDragThreshold));
        // Compares squares to avoid a root: with a threshold of 10, a move of (6, 7) gives 85 <
        // 100 and waits, while (6, 8) gives 100 and starts the drag. The distance is measured from
        // the press point, so slow movement adds up.
        if ((d.position - d.pressPosition).sqrMagnitude() < threshold * threshold) return;
        ExecuteEvents::Execute<IBeginDragHandler>(dragTarget,
                                                  [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        d.dragging = true;
    }
    // A drag taken over by another object (a scroll area under a button)
    // releases the press without a click.
    if (GameObject* press = d.pointerPress.get(); press && press != dragTarget) {
        ExecuteEvents::Execute<IPointerUpHandler>(press,
                                                  [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        // Clearing the press as well keeps Release from sending a second up event to it.
        d.eligibleForClick = false;
        d.pointerPress.reset();
        d.rawPointerPress.reset();
    }
    // Read again through the Ref, since a handler above may have destroyed the target.
    ExecuteEvents::Execute<IDragHandler>(d.pointerDrag.get(),
                                         [&](IDragHandler& h) { h.OnDrag(d); });
}

// Sends up, then click, then end of drag, and clears the press state only afterwards, so all three
// handlers can still read it. A click needs the click handler under the release point to be the
// object that took the press.
void EventSystem::Release(PointerState& s, GameObject* hit) {
    PointerEventData& d = s.data;
    GameObject* press = d.pointerPress.get();
    ExecuteEvents::Execute<IPointerUpHandler>(press,
                                              [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    if (press && press == clickHandler && d.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(
            press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    if (d.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(d.pointerDrag.get(),
                                                [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    d.eligibleForClick = false;
    d.dragging = false;
    d.pointerPress.reset();
    d.rawPointerPress.reset();
    d.pointerDrag.reset();
}

// Moves the hover from the old chain of objects to the target and its ancestors. With A and B
// inside a panel, going from A to B sends A an exit and B an enter, while the panel hears nothing.
// A null target sends an exit to everything still hovered.
void EventSystem::EnterExit(PointerState& s, GameObject* target) {
    PointerEventData& d = s.data;
    if (target && d.pointerEnter.get() == target) return;
    // Objects hovered before that are not ancestors of the new target get an
    // exit; ancestors of the new target not yet hovered get an enter.
    auto isAncestorOrSelf = [](GameObject* a, GameObject* of) {
        for (GameObject* g = of; g; g = g->parent())
            if (g == a) return true;
        return false;
    };
    std::vector<Ref<GameObject>> keep;
    for (auto& ref : s.hovered) {
        GameObject* g = ref.get();
        // Destroyed objects drop out of the list without an event.
        if (!g) continue;
        if (target && isAncestorOrSelf(g, target)) {
            keep.push_back(ref);
            continue;
        }
        ExecuteEvents::Execute<IPointerExitHandler>(
            g, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
    }
    s.hovered = keep;
    std::vector<GameObject*> enter;
    for (GameObject* g = target; g; g = g->parent()) {
        bool already = std::any_of(keep.begin(), keep.end(),
                                   [g](const Ref<GameObject>& r) { return r.get() == g; });
        if (!already) enter.push_back(g);
    }
    // Outermost first, as the pointer crosses into the parents before the child.
    std::reverse(enter.begin(), enter.end());
    d.pointerEnter = Ref<GameObject>(target);
    for (GameObject* g : enter) {
        // Recorded before its handler runs, so each object that gets an enter is also listed for a
        // later exit.
        s.hovered.emplace_back(g);
        ExecuteEvents::Execute<IPointerEnterHandler>(
            g, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
    }
}

void EventSystem::ProcessNavigation() {
    GameObject* selected = selected_.get();
    BaseEventData update;
    ExecuteEvents::Execute<IUpdateSelectedHandler>(
        selected, [&](IUpdateSelectedHandler& h) { h.OnUpdateSelected(update); });
    if (!sendNavigationEvents || update.used) {
        // Forgetting the direction makes one still held count as new once navigation resumes, so
        // it moves at once.
        heldDirection_ = MoveDirection::None;
        return;
    }

    MoveDirection dir = MoveDirection::None;
    Vector2 m = frame_.move;
    if (std::abs(m.x) >= kMoveDeadZone || std::abs(m.y) >= kMoveDeadZone) {
        // The larger axis wins and a tie goes vertical: (0.6, -0.5) is Right, (0.7, 0.7) is Up.
        if (std::abs(m.x) > std::abs(m.y))
            dir = m.x > 0 ? MoveDirection::Right : MoveDirection::Left;
        else
            dir = m.y > 0 ? MoveDirection::Up : MoveDirection::Down;
    }
    double now = Time::unscaledTime();
    bool sendMove = false;
    if (dir == MoveDirection::None) {
        consecutiveMoves_ = 0;
    } else if (dir != heldDirection_) {
        sendMove = true;
        consecutiveMoves_ = 1;
        // A direction held from time 0 moves at 0, then at about 0.5, 0.6, 0.7 and so on. Changing
        // direction moves at once and restarts the longer delay.
        nextRepeat_ = now + kRepeatDelay;
    } else if (now + 1e-4 >= nextRepeat_) {  // frame times add up with rounding
        sendMove = true;
        ++consecutiveMoves_;
        nextRepeat_ = now + kRepeatRate;
    }
    heldDirection_ = dir;

    // A selection that keys do not reach (a touch button pressed with the
    // mouse, a button on a canvas now hidden) gets neither moves nor submits:
    // a move starts afresh from the first selectable instead.
    const Selectable* selectable = selected_ ? selected_->GetComponent<Selectable>() : nullptr;
    // A selected object without a Selectable still receives keys. The flag is taken before any
    // move, so an object first selected by this frame's move does not also get its submit or
    // cancel.
    const bool keysReachSelection = selected_ && (!selectable || selectable->TakesKeys());
    if (sendMove) {
        if (!keysReachSelection) {
            // A pad user starts from the first selectable: the authored one, or
            // the top-left-most one on screen.
            GameObject* first = firstSelectedGameObject.get();
            const Selectable* authored = first ? first->GetComponent<Selectable>() : nullptr;
            // The authored object is passed over when inactive or when its selectable does not
            // take keys.
            if (!first || !first->activeInHierarchy() || (authored && !authored->TakesKeys())) {
                Selectable* best = Selectable::FirstOnScreen();
                first = best ? best->gameObject() : nullptr;
            }
            SetSelectedGameObject(first);
        } else {
            AxisEventData axis;
            axis.moveDir = dir;
            axis.moveVector = m;
            ExecuteEvents::Execute<IMoveHandler>(selected_.get(),
                                                 [&](IMoveHandler& h) { h.OnMove(axis); });
        }
    }
    if (frame_.submit && keysReachSelection) {
        BaseEventData data;
        // Reads the selection afresh, so a submit in the same frame as a move goes to the object
        // moved to.
        ExecuteEvents::Execute<ISubmitHandler>(selected_.get(),
                                               [&](ISubmitHandler& h) { h.OnSubmit(data); });
    }
    if (frame_.cancel && keysReachSelection) {
        BaseEventData data;
        // Read again because the submit handler may have changed the selection, as a dropdown does
        // when it opens its list.
        ExecuteEvents::Execute<ICancelHandler>(selected_.get(),
                                               [&](ICancelHandler& h) { h.OnCancel(data); });
    }
}

}
