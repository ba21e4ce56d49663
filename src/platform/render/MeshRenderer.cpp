/*
 * Finds the mesh to draw through the object's MeshFilter at each call, null without one.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/render/MeshFilter.h"

namespace engine {

const Mesh* MeshRenderer::mesh() const {
    MeshFilter* filter = gameObject()->GetComponent<MeshFilter>();
    return filter ? filter->sharedMesh.get() : nullptr;
}

}
