/*
 * Hands the component registry a string name for each physics component type and the asset system
 * a load function for each physics asset type. Both happen when the function is called; nothing
 * here runs during static initialization.
 */
#include "platform/physics/PhysicsComponents.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/data/Assets.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CollisionMesh.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WheelCollider.h"

namespace engine {

void RegisterPhysicsComponents() {
    // The name is a literal of its own, so renaming the C++ class does not change it.
    ComponentRegistry::Register<Rigidbody>("Rigidbody");
    ComponentRegistry::Register<BoxCollider>("BoxCollider");
    ComponentRegistry::Register<SphereCollider>("SphereCollider");
    ComponentRegistry::Register<CapsuleCollider>("CapsuleCollider");
    ComponentRegistry::Register<MeshCollider>("MeshCollider");
    ComponentRegistry::Register<WheelCollider>("WheelCollider");
    ComponentRegistry::Register<Terrain>("Terrain");
    ComponentRegistry::Register<TerrainCollider>("TerrainCollider");
    // The loaders are passed by address, so no asset is read by this function itself.
    Assets::RegisterLoader<PhysicMaterial>(&PhysicMaterial::Load);
    Assets::RegisterLoader<CollisionMesh>(&CollisionMesh::Load);
    Assets::RegisterLoader<TerrainData>(&TerrainData::Load);
}

}
