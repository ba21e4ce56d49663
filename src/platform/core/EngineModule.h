#pragma once

namespace engine {

// A subsystem that joins the frame: input, physics, drawing, sound. The engine
// calls the hooks of every module in the order the modules were added.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    // Start of a frame, before time advances: read devices.
    virtual void BeginFrame() {}
    // One physics step of `seconds`, after FixedUpdate and the routines waiting
    // for it; delivers trigger and collision calls.
    virtual void PhysicsStep(float /*seconds*/) {}
    // After the frame's physics steps: place drawn poses between steps.
    virtual void AfterPhysics() {}
    // After LateUpdate: cameras by depth, then the UI.
    virtual void Render() {}
    // After deferred destruction and any scene change.
    virtual void EndFrame() {}
    // Before the objects of a scene are destroyed by a scene change.
    virtual void OnSceneUnloading(int /*sceneId*/) {}
};

}
