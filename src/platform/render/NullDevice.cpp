/*
 * Records and counts what it is given instead of drawing it. DrawPass keeps a copy of the pass and
 * adds to the stats, DrawUI only counts commands, and DrawnVertices works out from an item where
 * its vertices land.
 */
#include "platform/render/NullDevice.h"

#include "platform/render/Mesh.h"
#include "platform/render/Skinning.h"
#include "platform/render/UIDrawList.h"

namespace engine {

void NullDevice::DrawPass(const RenderPassDesc& pass) {
    PassRecord record;
    record.target = pass.target;
    record.items = pass.opaque;
    record.items.insert(record.items.end(), pass.transparent.begin(), pass.transparent.end());
    record.shadowCasters = static_cast<int>(pass.shadowCasters.size());
    record.projectors = static_cast<int>(pass.projectors.size());
    record.lighting = pass.lighting;
    for (const DrawItem& item : record.items) {
        ++stats_.drawCalls;
        // A negative indexCount stands for the whole submesh; otherwise the item's own count is
        // used, so 36 indices add 12 triangles.
        const size_t indices = item.indexCount >= 0 ? static_cast<size_t>(item.indexCount)
                                                    : item.mesh->GetTriangles(item.submesh).size();
        stats_.triangles += static_cast<long long>(indices / 3);
    }
    ++stats_.passes;
    passes.push_back(std::move(record));
}

void NullDevice::DrawUI(const UIDrawList& list) {
    uiCommands += static_cast<int>(list.commands.size());
    stats_.drawCalls += static_cast<int>(list.commands.size());
}

std::vector<Vector3> NullDevice::DrawnVertices(const DrawItem& item) {
    if (!item.mesh) return {};
    std::vector<Vector3> out =
        item.skin ? Skinning::SkinVertices(*item.mesh, *item.skin) : item.mesh->vertices();
    // The model matrix comes last because skinning works on the mesh's own vertices.
    for (Vector3& v : out)
        v = item.model.MultiplyPoint3x4(v);
    return out;
}

}
