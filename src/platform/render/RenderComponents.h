#pragma once

namespace engine {

// Registers the drawing components (Camera, MeshFilter, MeshRenderer,
// SkinnedMeshRenderer, Light, Skybox, Projector, ParticleSystem, TextMesh,
// LightingSettings) and the asset loaders for meshes, materials and textures.
void RegisterRenderComponents();

}
