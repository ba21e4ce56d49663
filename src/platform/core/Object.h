#pragma once

#include <memory>
#include <string>

namespace engine {

class Object;

// Shared between an object and every weak reference to it; the object clears
// `object` when it dies, so references read empty instead of dangling.
struct ObjectControl {
    Object* object = nullptr;
};

// Base of everything the engine hands out by reference: game objects, components
// and assets. Copying an object gives the copy a fresh identity.
class Object {
public:
    Object();
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    int GetInstanceID() const { return instanceId_; }
    const std::shared_ptr<ObjectControl>& control() const { return control_; }

    // Destroys a game object (with its children) or removes a component at the
    // end of the frame, or after `delaySeconds` of game time.
    static void Destroy(Object* object, float delaySeconds = 0.0f);
    // Destroys at once. Meant for editors, tests and objects that never went live.
    static void DestroyImmediate(Object* object);

private:
    int instanceId_;
    std::shared_ptr<ObjectControl> control_;
};

}
