#pragma once

namespace engine {

// Registers the physics components (Rigidbody, the colliders, Terrain) and the
// asset loaders for collision meshes, physic materials and terrains.
void RegisterPhysicsComponents();

}
