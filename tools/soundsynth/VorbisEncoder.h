#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace leanline::soundsynth {

// Ogg Vorbis file bytes of mono samples (-1 .. 1) at `rate` Hz, variable bit rate
// at `quality` (-0.1 .. 1; about 0.2 keeps music small). Empty with the reason in
// `error` when the encoder refuses the settings.
std::vector<std::uint8_t> EncodeVorbis(const std::vector<float>& samples, int rate, float quality,
                                       std::string* error = nullptr);

}
