#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The 32 named layers and the tag list, from assets/config/layers.json. A mask
// has bit N set for layer N.
class LayerMask {
public:
    static constexpr std::uint32_t kEverything = 0xFFFFFFFFu;

    // Layer index for a name, or -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);

    static bool IsKnownTag(std::string_view tag);
    static const std::vector<std::string>& tags();

    // Loads names from a config file; returns false (and keeps the built-in
    // names) with a reason when the file is damaged.
    static bool Load(const std::filesystem::path& file, std::string* error);
    // The built-in names: the engine's own layers and the game's.
    static void ResetToDefaults();
};

}
