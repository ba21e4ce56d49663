#pragma once

#include <string>

namespace engine {

// Text read from files may hold bytes that are not UTF-8 (a name list saved in an
// old code page, a damaged file). Such bytes would later stop the text from being
// written as JSON or drawn, so every malformed sequence (stray continuation bytes,
// truncated or overlong sequences, surrogates, values above U+10FFFF) is replaced
// by U+FFFD where the text is read. Returns true when anything was replaced.
bool MendUtf8(std::string& text);

}
