#pragma once

namespace engine::detail {

// A component's pointer to its state inside the physics world. Copying a
// component (templates, clones) never copies the link: the copy joins the world
// on its own when it is enabled.
template <class T>
struct PhysicsLink {
    T* state = nullptr;
    PhysicsLink() = default;
    PhysicsLink(const PhysicsLink&) {}
    PhysicsLink& operator=(const PhysicsLink&) { return *this; }
    T* operator->() const { return state; }
    explicit operator bool() const { return state != nullptr; }
};

}
