/*
 * Checks text against the well-formed UTF-8 byte ranges and swaps each byte that fails for the
 * three-byte replacement character. The leading ASCII run is skipped first, and nothing is copied
 * while the text stays good: the output string is begun at the first bad byte, then takes every
 * later sequence.
 */
#include "platform/core/Utf8.h"

#include <cstddef>
#include <cstdint>

namespace engine {

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence starting at `i`, or 0 when it is malformed.
std::size_t SequenceLength(const std::string& s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    const std::uint8_t lead = byte(i);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    if (i + length > s.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
}

}

bool MendUtf8(std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && static_cast<std::uint8_t>(text[i]) < 0x80)
        ++i;
    bool mended = false;
    std::string out;
    while (i < text.size()) {
        std::size_t length = SequenceLength(text, i);
        if (length == 0) {
            if (!mended) out.assign(text, 0, i);
            mended = true;
            out += kReplacement;
            // Only one byte is passed over, so the next byte is judged as a new lead: E2 82
            // followed by a space fails at E2 and again at 82, giving two replacement characters
            // and the space.
            ++i;
            continue;
        }
        if (mended) out.append(text, i, length);
        i += length;
    }
    if (mended) text = std::move(out);
    return mended;
}

}
