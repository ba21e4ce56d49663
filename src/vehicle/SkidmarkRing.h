#pragma once

#include <array>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"
#include "vehicle/MarkSection.h"

namespace leanline {

// The ring of tyre-mark sections behind the scene's skidmark mesh, and the
// mesh arrays it writes. Slot k owns vertices 4k .. 4k+3 and indices
// 6k .. 6k+5; its quad joins section k to its previous section. All storage
// is allocated once; a mark rewrites one slot.
class SkidmarkRing {
public:
    static constexpr int MAX_MARKS = 1024;
    static constexpr float MARK_WIDTH = 0.2f;        // m
    static constexpr float GROUND_OFFSET = 0.02f;    // m above the ground
    static constexpr float MIN_DISTANCE = 1.0f;      // m between sections
    static constexpr float MIN_SQR_DISTANCE = 1.0f;  // its square, the value compared

    SkidmarkRing();

    // Adds a section at `pos` and returns the index that now ends the strip,
    // or -1 when nothing is laid (negative intensity). Pass back the value
    // last received, or -1 to start a strip. An index outside the ring also
    // starts a new strip.
    int AddSkidMark(const engine::Vector3& pos, const engine::Vector3& normal, float intensity,
                    int lastIndex);

    // Fresh zeroed mesh arrays; the sections and markIndex stay.
    void ClearMeshArrays();

    int markIndex = 0;
    std::vector<MarkSection> skidmarks;
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector3> normals;
    std::vector<engine::Vector4> tangents;
    std::vector<engine::Color32> colors;
    std::vector<engine::Vector2> uvs;
    std::vector<int> triangles;
    // The arrays changed since the last upload.
    bool updated = false;

private:
    void UpdateSkidmarksMesh(int slot);
};

}
