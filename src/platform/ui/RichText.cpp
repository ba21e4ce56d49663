/*
 * Turns UTF-8 text with angle-bracket markup into a flat list of styled code points, and code
 * points back into UTF-8. Parse decodes the whole input first, then walks it with a current style
 * and a stack of open tags, giving each character it keeps the style in force at that point. An
 * opening tag pushes the style it replaces, so closing a tag is a plain restore. StripTags runs
 * the same parser and keeps just the code points, so both agree on what counts as a tag.
 */
#include "platform/ui/RichText.h"

#include <charconv>

namespace engine::ui {

namespace {

enum class TagKind { Color, Size, Bold, Italic };

struct OpenTag {
    TagKind kind;
    StyledChar style;  // the style before the tag opened
};

// Removes one pair of matching quotes, single or double. The size check stops a lone quote, which
// is both front and back, from counting as a pair and making `size() - 2` wrap around.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// Compares with ASCII letters in `a` folded to lower case. `b` is not folded, so callers must pass
// it in lower case.
bool NameIs(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char c = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (c != b[i]) return false;
    }
    return true;
}

// Applies the tag `body` (between < and >) to `style`; false when it is not a
// tag this markup knows.
bool ApplyOpen(std::string_view body, StyledChar& style, TagKind& kind) {
    size_t eq = body.find('=');
    std::string_view name = body.substr(0, eq);
    std::string_view value =
        eq == std::string_view::npos ? std::string_view{} : body.substr(eq + 1);
    value = Unquote(value);
    // The '=' decides which names are possible: b and i only without one, color and size only with
    // one. So `<b=1>` and `<size>` are both rejected and stay in the text.
    if (eq == std::string_view::npos) {
        if (NameIs(name, "b")) {
            style.bold = true;
            kind = TagKind::Bold;
            return true;
        }
        if (NameIs(name, "i")) {
            style.italic = true;
            kind = TagKind::Italic;
            return true;
        }
        return false;
    }
    if (NameIs(name, "color")) {
        auto c = Color::FromHex(value);
        if (!c) return false;
        style.color = *c;
        style.colorTagged = true;
        kind = TagKind::Color;
        return true;
    }
    if (NameIs(name, "size")) {
        float size = 0;
        auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
        // The number must use up the whole value, so "12px" fails. `!(size > 0)` also turns away
        // NaN, which `size <= 0` would let through.
        if (ec != std::errc() || ptr != value.data() + value.size() || !(size > 0) || size > 1000)
            return false;
        style.size = size;
        kind = TagKind::Size;
        return true;
    }
    return false;
}

// The name must follow the slash exactly, so `</color=red>` closes nothing. `kind` is left
// untouched when this returns false.
bool ClosingKind(std::string_view body, TagKind& kind) {
    if (body.empty() || body[0] != '/') return false;
    std::string_view name = body.substr(1);
    if (NameIs(name, "b"))
        kind = TagKind::Bold;
    else if (NameIs(name, "i"))
        kind = TagKind::Italic;
    else if (NameIs(name, "color"))
        kind = TagKind::Color;
    else if (NameIs(name, "size"))
        kind = TagKind::Size;
    else
        return false;
    return true;
}

}

void RichText::DecodeUtf8(std::string_view s, std::vector<std::uint32_t>& out) {
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // The high bits of the first byte give the sequence length. Zero marks a byte that cannot
        // start a character, such as a stray continuation byte.
        int len = c < 0x80           ? 1
                  : (c >> 5) == 0x6  ? 2
                  : (c >> 4) == 0xE  ? 3
                  : (c >> 3) == 0x1E ? 4
                                     : 0;
        std::uint32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
        // A sequence cut off by the end of the string fails here, before the loop below could read
        // past it.
        bool ok = len > 0 && i + static_cast<size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc >> 6) != 0x2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        static constexpr std::uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        // `ok` implies a length of 1 to 4, so the index into kMin is in range. Bytes C0 80, for
        // example, decode to 0 with length 2, which is below 0x80 and so overlong.
        if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips one byte, not the claimed length, so a valid character after a broken start
            // survives: E2 41 gives U+FFFD and then "A".
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
}

// Does not validate `cp`, so callers pass real code points. U+20AC takes the three-byte branch:
// 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC.
void RichText::AppendUtf8(std::uint32_t cp, std::string& out) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

void RichText::Parse(std::string_view text, bool richText, const StyledChar& base,
                     std::vector<StyledChar>& out) {
    std::vector<std::uint32_t> cps;
    DecodeUtf8(text, cps);
    StyledChar style = base;
    std::vector<OpenTag> open;
    size_t i = 0;
    while (i < cps.size()) {
        if (richText && cps[i] == '<') {
            size_t close = i + 1;
            // Stopping at another '<' lets "a < <b>x" keep its first bracket as text and still
            // open the bold tag. The distance limit allows at most 63 code points between the
            // brackets and bounds the scan for each '<'.
            while (close < cps.size() && cps[close] != '>' && cps[close] != '<' && close - i < 64)
                ++close;
            if (close < cps.size() && cps[close] == '>') {
                std::string body;
                for (size_t k = i + 1; k < close; ++k)
                    AppendUtf8(cps[k], body);
                TagKind kind{};
                // The tag is applied to a copy, so `style` still holds the earlier style when it
                // is pushed.
                StyledChar next = style;
                if (ApplyOpen(body, next, kind)) {
                    open.push_back({kind, style});
                    style = next;
                    i = close + 1;
                    continue;
                }
                if (ClosingKind(body, kind)) {
                    // Closes the innermost tag of that kind; tags opened inside
                    // it close with it.
                    size_t k = open.size();
                    // In "<b><i>x</b>y" the search passes the italic entry and stops at the bold
                    // one, so y gets the style from before `<b>`. A later `</i>` then finds
                    // nothing open and is shown as text.
                    while (k > 0 && open[k - 1].kind != kind)
                        --k;
                    if (k > 0) {
                        style = open[k - 1].style;
                        open.resize(k - 1);
                        i = close + 1;
                        continue;
                    }
                }
            }
        }
        // Also reached by a '<' that began no accepted tag. Only that one character is consumed,
        // so the rest of the rejected tag is scanned again as ordinary text. `out` is appended to,
        // not cleared.
        StyledChar c = style;
        c.codepoint = cps[i];
        out.push_back(c);
        ++i;
    }
}

std::string RichText::StripTags(std::string_view text) {
    std::vector<StyledChar> chars;
    RichText::Parse(text, true, StyledChar{}, chars);
    std::string out;
    for (const auto& c : chars)
        AppendUtf8(c.codepoint, out);
    return out;
}

}
