#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "replay/ReplayRecording.h"

namespace leanline {

// The replay file (docs/replay.md): a versioned little-endian binary with a
// header (magic, version, track scene, physics step, the racers' names and
// vehicle templates, frame counts) and then every racer's frames, packed.
// Positions and velocities stay 32-bit floats, so a pose read back is the pose
// recorded; rotations and inputs are stored as 16- and 8-bit fractions.
class ReplayFile {
public:
    static constexpr std::uint32_t kVersion = 1;
    static constexpr std::size_t kMaxRacers = 100;
    static constexpr std::size_t kMaxNameBytes = 255;
    static constexpr std::size_t kFrameBytes = 42;   // one packed frame record
    static constexpr std::size_t kChassisBytes = 8;  // one packed chassis record

    // What the game knows, to refuse a recording it cannot play.
    struct Catalog {
        std::function<bool(const std::string&)> trackExists;
        std::function<bool(const std::string&)> vehicleExists;
        float physicsStep = 0.02f;  // s, the game's own
    };

    static std::string Encode(const ReplayRecording& recording);
    // The recording, or nothing with what is wrong in `error` (no file name).
    static std::optional<ReplayRecording> Decode(std::string_view bytes, std::string* error);

    // Written atomically: a crash leaves the old file or the whole new one.
    // On failure `error` is one line naming the file.
    static bool Save(const std::filesystem::path& path, const ReplayRecording& recording,
                     std::string* error);
    // Read and checked against the catalog; on failure `error` is one line
    // naming the file and what is wrong.
    static std::optional<ReplayRecording> Load(const std::filesystem::path& path,
                                               const Catalog& catalog, std::string* error);
};

}
