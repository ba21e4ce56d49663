/*
 * Keeps nothing but the name and looks the input system up on each call; without one, writes do
 * nothing and the value reads 0.
 */
#include "platform/input/VirtualAxis.h"

#include "platform/input/InputSystem.h"

namespace engine {

VirtualAxis::VirtualAxis(std::string name) : name_(std::move(name)) {
    if (auto* s = InputSystem::Get()) s->RegisterVirtualAxis(name_);
}

void VirtualAxis::Update(float value) {
    auto* s = InputSystem::Get();
    // The check keeps an Update after Remove from writing to an unregistered name.
    if (s && s->VirtualAxisExists(name_)) s->SetVirtualAxis(name_, value);
}

float VirtualAxis::GetValue() const {
    auto* s = InputSystem::Get();
    return s ? s->VirtualAxis(name_) : 0.0f;
}

void VirtualAxis::Remove() {
    if (auto* s = InputSystem::Get()) s->UnregisterVirtualAxis(name_);
}

}
