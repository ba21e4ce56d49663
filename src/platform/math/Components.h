#pragma once

#include <cassert>

namespace engine {

// The i-th (0..3) of the four components x, y, z, w of a vector or quaternion;
// a const reference for a const value.
template <class V>
constexpr auto& Component4(V& v, int i) {
    assert(i >= 0 && i < 4);
    return i == 0 ? v.x : (i == 1 ? v.y : (i == 2 ? v.z : v.w));
}

}
