/*
 * Blends vertex positions on the CPU from bone matrices and weights, with SkinVertices running
 * SkinPoint over a whole mesh.
 */
#include "platform/render/Skinning.h"

#include "platform/render/Mesh.h"

namespace engine {

Vector3 Skinning::SkinPoint(const Vector3& point, const BoneWeight& weight,
                            const std::vector<Matrix4x4>& skin) {
    float total = 0.0f;
    Vector3 sum = Vector3::zero;
    for (int k = 0; k < 4; ++k) {
        const float w = weight.weight[k];
        const int b = weight.boneIndex[k];
        if (w <= 0.0f || b < 0 || b >= static_cast<int>(skin.size())) continue;
        sum += skin[static_cast<size_t>(b)].MultiplyPoint3x4(point) * w;
        total += w;
    }
    // Dividing by the weight actually used keeps the point in scale when a bone was skipped: with
    // 0.5 and 0.3 valid and 0.2 out of range, the sum is divided by 0.8. Without a usable weight
    // the point stays put.
    return total > 0.0f ? sum / total : point;
}

std::vector<Vector3> Skinning::SkinVertices(const Mesh& mesh, const std::vector<Matrix4x4>& skin) {
    if (!mesh.isSkinned() || skin.size() < mesh.bindposes().size()) return mesh.vertices();
    std::vector<Vector3> out(mesh.vertices().size());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = SkinPoint(mesh.vertices()[i], mesh.boneWeights()[i], skin);
    return out;
}

}
