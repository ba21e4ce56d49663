/*
 * Keeps the game objects of a running world and drives their components from creation to deletion.
 * Objects are switched on through PropagateActive, which wakes their components; behaviours then
 * pass through the start queue before an update pass calls them. Destroy only queues, and EndFrame
 * does the deleting. Until then a destroyed entry in the object and behaviour lists is set to null
 * instead of being erased, so that the update passes can walk by index while hooks add or destroy
 * things. Coroutines follow a like pattern: finished records stay in place until RunRoutines has
 * ended its walk.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <cassert>
#include <functional>
#include <utility>

#include "platform/core/Behaviour.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Debug.h"
#include "platform/core/Ref.h"
#include "platform/core/Time.h"

namespace engine {

namespace {
World* g_current = nullptr;
}

// Worlds stack: each one remembers the world that was current before it and puts it back on
// destruction, so they must be destroyed in reverse order of creation or current() is left
// pointing at a dead one.
World::World() : previous_(g_current) {
    g_current = this;
}

World::~World() {
    // Tear down without lifecycle calls: the process or test is ending.
    for (auto& r : routines_)
        if (r && r->handle) DestroyRoutineFrame(r->handle);
    routines_.clear();
    std::vector<GameObject*> roots;
    for (GameObject* go : objects_)
        if (go && !go->transform()->parent()) roots.push_back(go);
    for (GameObject* root : roots) {
        std::vector<GameObject*> tree;
        Collect(*root, tree);
        for (auto it = tree.rbegin(); it != tree.rend(); ++it)
            delete *it;
    }
    g_current = previous_;
}

World* World::current() {
    return g_current;
}

GameObject* World::NewObject(std::string name, GameObject* parent, int sceneId, bool dormant) {
    auto* go = new GameObject(std::move(name));
    // A parent's scene wins over the argument; without a parent, a negative sceneId stands for the
    // active scene.
    go->sceneId_ = parent ? parent->sceneId_ : (sceneId < 0 ? activeSceneId_ : sceneId);
    go->isTemplate_ = go->sceneId_ == kTemplateScene;
    go->dormant_ = dormant;
    auto transform = std::make_unique<Transform>();
    go->transform_ = transform.get();
    transform->gameObject_ = go;
    // The transform goes in first and so sits at index 0, which CloneTree counts on when it copies
    // components from index 1.
    go->components_.push_back(std::move(transform));
    go->ComponentsChanged();
    objects_.push_back(go);
    if (parent) {
        go->transform_->parent_ = parent->transform_;
        parent->transform_->children_.push_back(go->transform_);
    }
    if (!dormant && !go->isTemplate_)
        PropagateActive(*go, parent ? parent->activeInHierarchy_ : true);
    return go;
}

GameObject* World::CreateGameObject(std::string name, GameObject* parent, int sceneId) {
    return NewObject(std::move(name), parent, sceneId, false);
}

GameObject* World::CreateDormant(std::string name, GameObject* parent, int sceneId) {
    return NewObject(std::move(name), parent, sceneId, true);
}

// Wakes a tree built dormant. The mark is cleared on every object before the single
// PropagateActive call, so the hooks it runs find no part of the tree still dormant. Templates
// stay as they are.
void World::Activate(GameObject& root) {
    if (root.isTemplate_) return;
    std::vector<GameObject*> tree;
    Collect(root, tree);
    for (GameObject* go : tree)
        go->dormant_ = false;
    GameObject* parent = root.parent();
    PropagateActive(root, parent ? parent->activeInHierarchy_ : true);
}

void World::OnComponentAttached(GameObject& object, Component& component) {
    if (auto* b = component.AsBehaviour()) behaviours_.push_back(b);
    if (object.activeInHierarchy_) Wake(component);
}

// Brings a component as far as its state allows, and may be called repeatedly: each flag is set
// before its hook, so a hook that leads back here does not run twice. Awake runs even when the
// component is disabled.
void World::Wake(Component& c) {
    GameObject& go = *c.gameObject_;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    // Read after Awake, which may have disabled the component or switched off its object.
    if (c.enabled_ && go.activeInHierarchy_ && !c.live_ && !c.destroyPending_) {
        c.live_ = true;
        c.OnEnable();
    }
    // queuedForStart_ stays set while a behaviour that was disabled before its Start waits in the
    // queue, so enabling it again does not queue it twice.
    if (auto* b = c.AsBehaviour(); b && c.live_ && !b->started_ && !b->queuedForStart_) {
        b->queuedForStart_ = true;
        startQueue_.push_back(b);
    }
}

// stopRoutines is false when only the component's own enabled flag went off: its coroutines keep
// running then, but stop when the object is deactivated or destroyed.
void World::Disable(Component& c, bool stopRoutines) {
    if (c.live_) {
        c.live_ = false;
        c.OnDisable();
    }
    if (stopRoutines)
        if (auto* b = c.AsBehaviour()) StopRoutines(*b);
}

void World::PropagateActive(GameObject& root, bool parentActive) {
    // The whole subtree takes its new state before any hook runs, so that a
    // component waking up finds the children below it active (a waypoint
    // circuit counting its waypoints in Awake), as in a mainstream engine.
    std::vector<std::pair<Ref<GameObject>, bool>> changed;
    std::function<void(GameObject&, bool)> mark = [&](GameObject& go, bool parentOn) {
        bool now = parentOn && go.activeSelf_ && go.isLive();
        // An object whose state stays the same ends the descent, as its children's state follows
        // from its own. Switching on a parent whose child has activeSelf_ false leaves that child
        // and everything under it untouched.
        if (now == go.activeInHierarchy_) return;
        go.activeInHierarchy_ = now;
        changed.emplace_back(&go, now);
        for (Transform* child : go.transform_->children_)
            mark(*child->gameObject_, now);
    };
    mark(root, parentActive);
    for (auto& [ref, now] : changed) {
        // Index loops: hooks may add components or children, or destroy objects, while we walk.
        GameObject* go = ref.get();
        for (size_t i = 0; go && i < go->components_.size(); ++i) {
            if (go->activeInHierarchy_ != now) break;  // a hook flipped the object again
            Component& c = *go->components_[i];
            if (now)
                Wake(c);
            else
                Disable(c, true);
            // Looked up again after each hook, because the hook may have destroyed the object; a
            // null ends the loop.
            go = ref.get();
        }
    }
}

void World::OnActiveChanged(GameObject& go) {
    GameObject* parent = go.parent();
    PropagateActive(go, parent ? parent->activeInHierarchy_ : true);
}

void World::OnParentChanged(GameObject& go) {
    GameObject* parent = go.parent();
    if (parent && parent->sceneId_ != go.sceneId_) {
        std::vector<GameObject*> tree;
        Collect(go, tree);
        for (GameObject* g : tree)
            g->sceneId_ = parent->sceneId_;
    }
    PropagateActive(go, parent ? parent->activeInHierarchy_ : true);
}

void World::OnEnabledChanged(Component& c) {
    if (!c.gameObject_ || !c.gameObject_->activeInHierarchy_) return;
    if (c.enabled_)
        Wake(c);
    else
        Disable(c, false);
}

// Lists a parent ahead of everything below it. CloneTree needs that order to find the copied
// parent, and the deleting loops walk the list backwards to remove children first.
void World::Collect(GameObject& root, std::vector<GameObject*>& out) const {
    out.push_back(&root);
    for (Transform* child : root.transform_->children_)
        Collect(*child->gameObject_, out);
}

GameObject* World::CloneDormant(const GameObject& original, GameObject* parent, int sceneId) {
    return CloneTree(original, parent ? parent->transform_ : nullptr, sceneId);
}

// Copies in two passes. The first makes dormant copies and records each original with its copy in
// the map; the second remaps the fields through it, which has to wait because a field may refer to
// an object later in the tree.
GameObject* World::CloneTree(const GameObject& original, Transform* parent, int sceneId) {
    std::vector<GameObject*> sources;
    Collect(const_cast<GameObject&>(original), sources);
    CloneMap map;
    std::vector<GameObject*> copies;
    copies.reserve(sources.size());
    int scene = parent ? parent->gameObject()->sceneId_ : (sceneId < 0 ? activeSceneId_ : sceneId);
    for (GameObject* src : sources) {
        GameObject* copyParent = nullptr;
        if (src == &original)
            copyParent = parent ? parent->gameObject() : nullptr;
        else
            copyParent = static_cast<GameObject*>(map.Find(src->parent()));
        GameObject* copy = CreateDormant(src->name, copyParent, scene);
        copy->tag = src->tag;
        copy->layer_ = src->layer_;
        copy->activeSelf_ = src->activeSelf_;
        copy->transform_->localPosition_ = src->transform_->localPosition_;
        copy->transform_->localRotation_ = src->transform_->localRotation_;
        copy->transform_->localScale_ = src->transform_->localScale_;
        map.copies[src] = copy;
        map.copies[src->transform_] = copy->transform_;
        for (size_t i = 1; i < src->components_.size(); ++i) {
            const Component& c = *src->components_[i];
            if (c.destroyPending_) continue;
            const ComponentType* type = c.componentType();
            if (!type) {
                Debug::LogError("Instantiate: component of " + src->path() +
                                " is not registered and was not copied");
                continue;
            }
            std::unique_ptr<Component> clone = type->clone(c);
            clone->enabled_ = c.enabled_;
            Component* raw = clone.get();
            map.copies[&c] = raw;
            raw->gameObject_ = copy;
            copy->components_.push_back(std::move(clone));
            copy->ComponentsChanged();
            // The clone was put in without OnComponentAttached, so it is listed for updates here;
            // waking it is left to Activate.
            if (auto* b = raw->AsBehaviour()) behaviours_.push_back(b);
        }
        copies.push_back(copy);
    }
    for (GameObject* copy : copies) {
        for (size_t i = 1; i < copy->components_.size(); ++i) {
            Component& c = *copy->components_[i];
            const ComponentType* type = c.componentType();
            RemapFields(*type->fields, type->fieldsOwner(&c), map);
        }
    }
    GameObject* root = copies.front();
    root->name = original.name + "(Clone)";
    return root;
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
    GameObject* root = CloneTree(original, parent);
    // A copy made without a parent keeps the original's world pose (a template's
    // authored pose is its world pose).
    if (!parent && original.parent()) {
        root->transform_->SetPosition(original.transform_->position());
        root->transform_->SetRotation(original.transform_->rotation());
    }
    Activate(*root);
    return root;
}

GameObject* World::Instantiate(const GameObject& original, const Vector3& position,
                               const Quaternion& rotation, Transform* parent) {
    // Placed before it wakes, so Awake sees the final pose.
    GameObject* root = CloneTree(original, parent);
    root->transform_->SetPosition(position);
    root->transform_->SetRotation(rotation);
    Activate(*root);
    return root;
}

// Marks and queues the object; deletion waits for EndFrame. With a delay, even the marking waits
// until the time is reached: a 2 second delay asked for at time 10 comes due at the first EndFrame
// where the time is at least 12.
void World::Destroy(Object* object, float delaySeconds) {
    if (!object) return;
    if (delaySeconds > 0.0f) {
        delayedDestroy_.push_back({object->control(), Time::time() + delaySeconds});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (go->destroyPending_) return;
        go->destroyPending_ = true;
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c)) {
            Debug::LogError("A Transform cannot be removed from its game object");
            return;
        }
        if (c->destroyPending_) return;
        c->destroyPending_ = true;
        c->gameObject_->ComponentsChanged();
    }
    pendingDestroy_.push_back(object->control());
}

void World::DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        DestroyNow(*go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c)) {
            Debug::LogError("A Transform cannot be removed from its game object");
            return;
        }
        DestroyComponentNow(*c);
    }
    std::erase_if(pendingDestroy_, [](const auto& ctl) { return !ctl->object; });
}

void World::Forget(Component& c) {
    if (auto* b = c.AsBehaviour()) {
        StopRoutines(*b);
        // The slot is emptied and not erased, because an update pass may be walking behaviours_ by
        // index up to a count taken at its start.
        std::replace(behaviours_.begin(), behaviours_.end(), b, static_cast<Behaviour*>(nullptr));
        if (b->queuedForStart_)
            std::replace(startQueue_.begin(), startQueue_.end(), b,
                         static_cast<Behaviour*>(nullptr));
    }
}

void World::DestroyComponentNow(Component& c) {
    GameObject& go = *c.gameObject_;
    c.destroyPending_ = true;
    go.ComponentsChanged();
    Disable(c, true);
    if (c.awoken_) c.OnDestroy();
    Forget(c);
    // Searched for after the hooks, which may have changed the list. The erase frees the
    // component, so c must not be used past it.
    auto it = std::find_if(go.components_.begin(), go.components_.end(),
                           [&](const auto& p) { return p.get() == &c; });
    if (it != go.components_.end()) go.components_.erase(it);
    go.ComponentsChanged();
}

// Works in separate passes over the whole tree: disable, OnDestroy, unlisting, then deletion. The
// OnDestroy hooks therefore run before this call deletes any object of the tree.
void World::DestroyNow(GameObject& root) {
    std::vector<GameObject*> tree;
    Collect(root, tree);
    for (GameObject* go : tree) {
        go->destroyPending_ = true;
        for (auto& c : go->components_)
            Disable(*c, true);
    }
    for (GameObject* go : tree)
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component& c = *go->components_[i];
            c.destroyPending_ = true;
            go->ComponentsChanged();
            if (c.awoken_) {
                // Cleared first, so a destroy call made from the hook does not run OnDestroy on
                // this component again.
                c.awoken_ = false;
                c.OnDestroy();
            }
        }
    for (GameObject* go : tree) {
        for (auto& c : go->components_)
            Forget(*c);
        std::replace(objects_.begin(), objects_.end(), go, static_cast<GameObject*>(nullptr));
    }
    compactObjects_ = true;
    if (Transform* parent = root.transform_->parent_) {
        std::erase(parent->children_, root.transform_);
        root.transform_->parent_ = nullptr;
    }
    for (auto it = tree.rbegin(); it != tree.rend(); ++it)
        delete *it;
}

void World::DontDestroyOnLoad(GameObject& object) {
    GameObject& root = *object.root();
    std::vector<GameObject*> tree;
    Collect(root, tree);
    for (GameObject* go : tree)
        go->sceneId_ = kPersistentScene;
}

void World::DestroyScene(int sceneId) {
    std::vector<GameObject*> roots = RootObjects(sceneId);
    for (GameObject* root : roots)
        DestroyNow(*root);
}

GameObject* World::FindGameObject(std::string_view nameOrPath) const {
    size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        for (GameObject* go : objects_)
            if (go && go->isLive() && go->activeInHierarchy_ && go->name == nameOrPath) return go;
        return nullptr;
    }
    // For "/Bike/Wheel" the first name is "Bike" and the rest is "Wheel", and Bike must have no
    // parent. Without the leading slash, Bike may sit at any depth. A match that is inactive does
    // not end the search: the next object named Bike is tried.
    bool fromRoot = slash == 0;
    std::string_view path = fromRoot ? nameOrPath.substr(1) : nameOrPath;
    slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
    for (GameObject* go : objects_) {
        if (!go || !go->isLive() || go->name != first) continue;
        if (fromRoot && go->parent()) continue;
        GameObject* found = go;
        if (!rest.empty()) {
            Transform* t = go->transform_->Find(rest);
            found = t ? t->gameObject() : nullptr;
        }
        if (found && found->activeInHierarchy_) return found;
    }
    return nullptr;
}

std::vector<GameObject*> World::RootObjects(int sceneId) const {
    std::vector<GameObject*> out;
    for (GameObject* go : objects_)
        if (go && go->sceneId_ == sceneId && !go->transform_->parent()) out.push_back(go);
    return out;
}

int World::RootIndexOf(const GameObject& object) const {
    int index = 0;
    for (GameObject* go : objects_) {
        if (!go || go->sceneId_ != object.sceneId_ || go->transform_->parent()) continue;
        if (go == &object) return index;
        ++index;
    }
    // An object with a parent is never counted and ends up here, sharing the answer 0 with the
    // first root.
    return 0;
}

void World::RunStarts() {
    // Starts may create objects whose own Start must come before their first
    // update, so the queue is walked until it stops growing.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Behaviour* b = startQueue_[i];
        // A behaviour that is not live at this point is passed over and stays queued, so its Start
        // comes in a later call once it is enabled.
        if (!b || b->started_ || !b->live_) continue;
        b->started_ = true;
        b->queuedForStart_ = false;
        b->Start();
    }
    std::erase_if(startQueue_, [](Behaviour* b) { return !b || b->started_; });
}

void World::RunFixedUpdate() {
    // The count is taken once, so a behaviour added by a hook waits for the next pass. Only those
    // that have been started are called, which makes RunStarts a precondition for the first
    // update.
    for (size_t i = 0, n = behaviours_.size(); i < n; ++i)
        if (Behaviour* b = behaviours_[i]; b && b->started_ && b->live_) b->FixedUpdate();
}

void World::RunUpdate() {
    for (size_t i = 0, n = behaviours_.size(); i < n; ++i)
        if (Behaviour* b = behaviours_[i]; b && b->started_ && b->live_) b->Update();
}

void World::RunLateUpdate() {
    for (size_t i = 0, n = behaviours_.size(); i < n; ++i)
        if (Behaviour* b = behaviours_[i]; b && b->started_ && b->live_) b->LateUpdate();
}

Coroutine World::StartRoutine(Behaviour& owner, Routine routine) {
    if (!routine.valid()) return {};
    auto record = std::make_unique<RoutineRecord>();
    record->id = nextRoutineId_++;
    record->owner = &owner;
    record->handle = routine.release();
    record->suspendedFrame = Time::frameCount();
    RoutineRecord* raw = record.get();
    routines_.push_back(std::move(record));
    raw->running = true;
    // The routine runs here, inside the call, up to its first suspension; the frame number noted
    // above keeps the Frame phase from resuming it again in this same frame.
    raw->handle.resume();
    raw->running = false;
    Coroutine id{raw->id};
    if (raw->handle.done() || raw->stopped) FinishRoutine(*raw);
    return id;
}

// Releases the coroutine frame but leaves the record in routines_, marked as stopped, since a walk
// over the list may be under way; RunRoutines erases it later.
void World::FinishRoutine(RoutineRecord& record) {
    if (record.handle) DestroyRoutineFrame(record.handle);
    record.handle = {};
    record.owner = nullptr;
    record.stopped = true;
}

void World::StopRoutine(Coroutine id) {
    for (auto& r : routines_) {
        if (!r || r->id != id.id || r->stopped) continue;
        // A routine that stops itself is still executing, and its frame cannot be destroyed under
        // it. It is only marked, and whoever resumed it finishes it after it returns.
        if (r->running)
            r->stopped = true;
        else
            FinishRoutine(*r);
    }
}

void World::StopRoutines(const Behaviour& owner) {
    for (auto& r : routines_) {
        if (!r || r->owner != &owner || r->stopped) continue;
        if (r->running)
            r->stopped = true;
        else
            FinishRoutine(*r);
    }
}

bool World::IsRoutineRunning(Coroutine id) const {
    for (const auto& r : routines_)
        if (r && r->id == id.id) return !r->stopped && r->handle && !r->handle.done();
    return false;
}

void World::RunRoutines(Routine::Wait phase) {
    const int frame = Time::frameCount();
    for (size_t i = 0, n = routines_.size(); i < n; ++i) {
        RoutineRecord* r = routines_[i].get();
        if (!r || r->stopped || !r->handle) continue;
        // A routine that suspended during this frame waits at least until the next.
        if (phase == Routine::Wait::Frame && r->suspendedFrame == frame) continue;
        r->running = true;
        TickResult result = TickRoutine(r->handle, phase, Time::time(), Time::unscaledTime());
        r->running = false;
        r = routines_[i].get();
        if (result == TickResult::Finished || r->stopped)
            FinishRoutine(*r);
        else if (result == TickResult::Resumed)
            r->suspendedFrame = frame;
    }
    std::erase_if(routines_, [](const auto& r) { return !r || (r->stopped && !r->running); });
}

// Due objects go through Destroy, which marks and queues them, so the loop below deletes them in
// this same frame. Must not be called from an update hook: erasing the empty slots would shrink
// behaviours_ beneath a running pass.
void World::EndFrame() {
    if (!delayedDestroy_.empty()) {
        const double now = Time::time();
        std::vector<Object*> due;
        std::erase_if(delayedDestroy_, [&](const DelayedDestroy& d) {
            if (!d.target->object) return true;
            if (d.time > now) return false;
            due.push_back(d.target->object);
            return true;
        });
        for (Object* o : due)
            Destroy(o, 0.0f);
    }
    // OnDestroy hooks may ask for more destruction; the batch is swapped out so those requests do
    // not disturb the walk, and the loop repeats until none are left.
    while (!pendingDestroy_.empty()) {
        std::vector<std::shared_ptr<ObjectControl>> alive;
        alive.swap(pendingDestroy_);
        for (auto& ctl : alive) {
            Object* o = ctl->object;
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyNow(*go);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyComponentNow(*c);
        }
    }
    std::erase(behaviours_, nullptr);
    if (compactObjects_) {
        std::erase(objects_, nullptr);
        compactObjects_ = false;
    }
}

}
