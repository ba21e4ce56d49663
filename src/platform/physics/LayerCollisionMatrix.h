#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

class DataValue;

// Which of the 32 layers collide with which. Everything collides until the
// config says otherwise: assets/config/layers.json may hold
//   "ignoredCollisions": [["IgnoreCollision", "Racer"], ...]
// pairs of layer names that never touch (a layer paired with itself never
// touches its own kind).
class LayerCollisionMatrix {
public:
    LayerCollisionMatrix() { masks_.fill(0xFFFFFFFFu); }

    bool Collides(int a, int b) const;
    void SetCollides(int a, int b, bool collide);
    // Layers layer `a` collides with, as a mask.
    std::uint32_t MaskOf(int layer) const;

    // Reads "ignoredCollisions" from a parsed config; unknown names and bad
    // entries are skipped and described in `error`.
    bool Read(const DataValue& config, std::string* error);
    // Reads the config file; a missing key leaves everything colliding.
    bool Load(const std::filesystem::path& file, std::string* error);

private:
    std::array<std::uint32_t, 32> masks_;
};

}
