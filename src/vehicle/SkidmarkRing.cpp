/*
 * Turns successive contact points into strips of quads inside arrays of fixed size. The caller
 * passes the index returned by one AddSkidMark call into the next, so each section knows its
 * predecessor, and UpdateSkidmarksMesh builds the quad between the two in the newer section's
 * slot. Several strips can grow in turn, because the link lies in the sections and not in their
 * order in the ring.
 */
#include "vehicle/SkidmarkRing.h"

namespace leanline {

using engine::Color32;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

SkidmarkRing::SkidmarkRing() : skidmarks(MAX_MARKS) {
    ClearMeshArrays();
}

// With every index 0, an unwritten slot's triangles all use vertex 0 three times and cover no
// area.
void SkidmarkRing::ClearMeshArrays() {
    vertices.assign(MAX_MARKS * 4, Vector3());
    normals.assign(MAX_MARKS * 4, Vector3());
    tangents.assign(MAX_MARKS * 4, Vector4());
    colors.assign(MAX_MARKS * 4, Color32(0, 0, 0, 0));
    uvs.assign(MAX_MARKS * 4, Vector2());
    triangles.assign(MAX_MARKS * 6, 0);
}

int SkidmarkRing::AddSkidMark(const Vector3& pos, const Vector3& normal, float intensity,
                              int lastIndex) {
    // The clamp keeps the later cast to a byte in range: 0.5 is stored as 127, and anything above
    // 1 as 255.
    if (intensity > 1.0f) intensity = 1.0f;
    if (intensity < 0.0f) return -1;
    // A stale or foreign index must not read outside the ring.
    if (lastIndex < -1 || lastIndex >= MAX_MARKS) lastIndex = -1;

    // Slot 0 is never distance-tested: a strip ending there always grows.
    if (lastIndex > 0) {
        // Until the wheel has moved about a metre the strip keeps its end: after 0.9 m on flat
        // ground the square is about 0.81, so the same index goes back and nothing is written.
        const Vector3 d = pos - skidmarks[static_cast<size_t>(lastIndex)].Pos;
        if (d.sqrMagnitude() < MIN_SQR_DISTANCE) return lastIndex;
    }

    MarkSection& current = skidmarks[static_cast<size_t>(markIndex)];
    current.Pos = pos + normal * GROUND_OFFSET;
    current.Normal = normal;
    current.Intensity = static_cast<std::uint8_t>(intensity * 255.0f);
    current.LastIndex = lastIndex;

    if (lastIndex != -1) {
        MarkSection& last = skidmarks[static_cast<size_t>(lastIndex)];
        // Unit vector across the direction of travel, in the ground plane. Moving along +z with
        // the normal at +y gives (-1, 0, 0), so Posl lies 0.1 m towards -x and Posr 0.1 m towards
        // +x.
        const Vector3 across = Vector3::Cross(current.Pos - last.Pos, normal).normalized();
        const float half = MARK_WIDTH * 0.5f;
        current.Posl = current.Pos + across * half;
        current.Posr = current.Pos - across * half;
        current.Tangent = Vector4(across.x, across.y, across.z, 1.0f);
        // The first section of a strip takes the second one's edges, so the
        // strip's first quad has no length.
        if (last.LastIndex == -1) {
            last.Tangent = current.Tangent;
            last.Posl = current.Pos + across * half;
            last.Posr = current.Pos - across * half;
        }
    }

    // Must follow the edge calculation above, since it copies the edges of both sections.
    UpdateSkidmarksMesh(markIndex);
    const int laid = markIndex;
    markIndex = (markIndex + 1) % MAX_MARKS;
    return laid;
}

void SkidmarkRing::UpdateSkidmarksMesh(int slot) {
    const MarkSection& current = skidmarks[static_cast<size_t>(slot)];
    // A section that starts a strip has nothing to join, so it builds no quad and asks for no
    // upload.
    if (current.LastIndex == -1) return;
    const MarkSection& last = skidmarks[static_cast<size_t>(current.LastIndex)];
    const size_t v = static_cast<size_t>(slot) * 4;
    // The quad runs from the previous section (uv v = 0) to this one (v = 1),
    // left edge at u = 0.
    auto corner = [&](size_t i, const MarkSection& section, bool rightEdge, float along) {
        vertices[v + i] = rightEdge ? section.Posr : section.Posl;
        normals[v + i] = section.Normal;
        tangents[v + i] = section.Tangent;
        colors[v + i] = Color32(0, 0, 0, section.Intensity);
        uvs[v + i] = Vector2(rightEdge ? 1.0f : 0.0f, along);
    };
    // Both ends are copied into this slot's own vertices, so the quad stays whole when the
    // previous section's slot is reused.
    corner(0, last, false, 0);
    corner(1, last, true, 0);
    corner(2, current, false, 1);
    corner(3, current, true, 1);

    // Slot 3 writes indices 18 to 23 as triangles (12, 14, 13) and (14, 15, 13), both wound the
    // same way.
    const size_t t = static_cast<size_t>(slot) * 6;
    const int b = slot * 4;
    triangles[t + 0] = b;
    triangles[t + 1] = b + 2;
    triangles[t + 2] = b + 1;
    triangles[t + 3] = b + 2;
    triangles[t + 4] = b + 3;
    triangles[t + 5] = b + 1;
    updated = true;
}

}
