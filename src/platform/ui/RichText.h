#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"

namespace engine::ui {

// One visible character with the style the markup gave it.
struct StyledChar {
    std::uint32_t codepoint = 0;
    Color color;
    float size = 0;
    bool bold = false;
    bool italic = false;
    bool colorTagged = false;  // colour from a <color> tag, not the text's own
};

// The markup of UI texts: <color=#RRGGBB[AA]> or <color=name>, <b>, <i>,
// <size=N> and their closing tags, nested. A tag that is malformed, unknown,
// or closes something that is not open stays in the text as written, so a
// stray "<" in a player name shows up instead of swallowing the rest.
class RichText {
public:
    static void Parse(std::string_view text, bool richText, const StyledChar& base,
                      std::vector<StyledChar>& out);
    // The text without its tags (as it would show).
    static std::string StripTags(std::string_view text);
    // Decodes UTF-8; malformed bytes become U+FFFD.
    static void DecodeUtf8(std::string_view text, std::vector<std::uint32_t>& out);
    static void AppendUtf8(std::uint32_t codepoint, std::string& out);
};

}
