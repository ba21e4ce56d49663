#pragma once

#include "platform/core/Reflect.h"
#include "platform/render/Renderer.h"

namespace engine {

// Draws the mesh of the MeshFilter on the same object.
class MeshRenderer : public Renderer {
public:
    static void Reflect(FieldList<MeshRenderer>& f) { ReflectRenderer(f); }

protected:
    const Mesh* mesh() const override;
};

}
