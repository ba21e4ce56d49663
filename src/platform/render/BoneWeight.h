#pragma once

namespace engine {

// Up to four bones that move one vertex, and how much each does (linear
// blend skinning; weights are normalised where the vertex is skinned).
struct BoneWeight {
    int boneIndex[4] = {0, 0, 0, 0};
    float weight[4] = {0, 0, 0, 0};
};

}
