#pragma once

#include <cassert>
#include <memory>
#include <type_traits>

#include "platform/core/Object.h"

namespace engine {

// A weak reference to an engine object: reads as empty once the object is
// destroyed. Component fields that point at other objects are Refs, so a racer
// that was removed from the race never leaves a dangling pointer behind.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : control_(object ? static_cast<const Object*>(object)->control() : nullptr) {}
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const {
        return control_ && control_->object ? static_cast<T*>(control_->object) : nullptr;
    }
    T* operator->() const {
        T* p = get();
        assert(p && "dereferencing an empty or destroyed reference");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    void reset() { control_.reset(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    // An exact match for a plain pointer, so that clang does not find the
    // built-in pointer comparison (through operator T*) equally good.
    friend bool operator==(const Ref& a, T* b) requires(!std::is_const_v<T>) {
        return a.get() == b;
    }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    std::shared_ptr<ObjectControl> control_;
};

}
