#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "common/MeshArrays.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace leanline::trackgen {

// A track mesh in the shared mesh file layout, whose quads share the
// vertices of their common edges.
class MeshData : public tools::MeshArrays {
public:
    // Adds a vertex, or returns the index of an identical one added before,
    // so that quads laid side by side share their common edge.
    int AddVertex(const engine::Vector3& position, const engine::Vector3& normal,
                  const engine::Vector2& uv, const engine::Color& color);
    // A quad from two edges: (a0, a1) at one end, (b0, b1) at the other. The
    // winding is chosen so that the quad faces along `facing`.
    void AddQuad(const engine::Vector3& a0, const engine::Vector3& a1, const engine::Vector3& b0,
                 const engine::Vector3& b1, const engine::Vector3& normalA,
                 const engine::Vector3& normalB, const engine::Vector3& facing,
                 const engine::Vector2& uvA0, const engine::Vector2& uvA1,
                 const engine::Vector2& uvB0, const engine::Vector2& uvB1,
                 const engine::Color& color);

    // A box about `centre` of `size` (x across, y up, z along), turned `yaw`
    // degrees about the upright, every face flat shaded and facing out.
    void AddBox(const engine::Vector3& centre, const engine::Vector3& size,
                const engine::Color& color, float yaw = 0.0f);

    // The mesh file: one line per array, numbers rounded to a millimetre (a
    // ten-thousandth for normals and uvs) so that files stay small and diffs
    // stay readable.
    std::string ToJson() const;

    // `value` rounded to `decimals` places, as the shortest double that
    // prints so (the files hold 12.345, not 12.345000000000001).
    static double Rounded(double value, int decimals);

private:
    std::map<std::array<float, 12>, int> known_;
};

}
