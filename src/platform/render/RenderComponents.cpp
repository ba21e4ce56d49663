/*
 * Ties the drawing components to their names in the component registry, and the mesh, material and
 * texture types to the functions that load them. Registration happens when the function is called,
 * not during static initialisation, so it has to run before anything relies on these names or
 * loaders.
 */
#include "platform/render/RenderComponents.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/data/Assets.h"
#include "platform/render/Camera.h"
#include "platform/render/InstancedMeshRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/LightingSettings.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Projector.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Skybox.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture2D.h"

namespace engine {

void RegisterRenderComponents() {
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<MeshFilter>("MeshFilter");
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
    ComponentRegistry::Register<InstancedMeshRenderer>("InstancedMeshRenderer");
    ComponentRegistry::Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    ComponentRegistry::Register<Light>("Light");
    ComponentRegistry::Register<Skybox>("Skybox");
    ComponentRegistry::Register<Projector>("Projector");
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
    ComponentRegistry::Register<TextMesh>("TextMesh");
    ComponentRegistry::Register<LightingSettings>("LightingSettings");
    Assets::RegisterLoader<Mesh>(&Mesh::Load);
    Assets::RegisterLoader<Material>(&Material::Load);
    Assets::RegisterLoader<Texture2D>(&Texture2D::Load);
    // Fields typed as any texture load image textures by name.
    Assets::RegisterLoader<Texture>([](std::string_view name, std::string* error) {
        // Forwards to the Texture2D load with the name and error pointer unchanged, so both field
        // types take the same route. The cast only goes up to the base class: a null result stays
        // null, and the returned pointer shares ownership with the loaded image.
        return std::static_pointer_cast<Texture>(Assets::Load<Texture2D>(name, error));
    });
}

}
