/*
 * Maps a resource name to a file below the resources folder and reads it as UTF-8 text. A name is
 * checked twice: IsSafeName judges the text alone before the disk is touched, and IsInside judges
 * where an existing file really lies. Find does both and only reports the reason; LoadText builds
 * on it, logs that reason and mends the text.
 */
#include "platform/data/Resources.h"

#include <algorithm>
#include <system_error>

#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Debug.h"
#include "platform/core/Utf8.h"

namespace engine {

namespace {

bool IsSafeName(std::string_view name, std::string* reason) {
    auto refuse = [&](const char* text) {
        if (reason != nullptr) *reason = text;
        return false;
    };
    if (name.empty()) return refuse("the name is empty");
    if (name.front() == '/') return refuse("absolute names are not allowed");
    for (char c : name) {
        if (c == '\\' || c == '\0') return refuse("the name holds a backslash or NUL");
    }
    std::size_t start = 0;
    // The <= lets a trailing slash produce a last, empty part: for "a/" the first part ends at 1,
    // start becomes 2, which equals the size, and the empty part found there is refused. "a//b"
    // fails the same way.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return refuse("the name must stay inside the resources folder");
        }
        start = end + 1;
    }
    return true;
}

// True when `path` resolves (links followed) to a place below `root`.
bool IsInside(const std::filesystem::path& path, const std::filesystem::path& root) {
    std::error_code ec;
    // canonical needs an existing path; any error here counts as lying outside.
    std::filesystem::path resolved = std::filesystem::canonical(path, ec);
    if (ec) return false;
    std::filesystem::path base = std::filesystem::canonical(root, ec);
    if (ec) return false;
    // Compares whole path components, not characters, so "resources2" is not taken for a place
    // below "resources". Reaching base.end() means each component of the root matched.
    auto mismatch = std::mismatch(base.begin(), base.end(), resolved.begin(), resolved.end());
    return mismatch.first == base.end();
}

}

std::filesystem::path Resources::folder() {
    return Application::assetsPath() / "resources";
}

std::optional<std::filesystem::path> Resources::Find(std::string_view name, std::string* reason) {
    if (!IsSafeName(name, reason)) return std::nullopt;
    std::filesystem::path root = folder();
    std::string text(name);
    // NAME.txt wins over NAME. Folders and missing files are passed over, but a candidate that
    // links outside ends the search at once.
    for (const std::filesystem::path& candidate : {root / (text + ".txt"), root / text}) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(candidate, ec)) continue;
        if (!IsInside(candidate, root)) {
            if (reason != nullptr) *reason = "it links to a place outside the resources folder";
            return std::nullopt;
        }
        return candidate;
    }
    if (reason != nullptr) *reason = "not found in " + root.string();
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
    std::string reason;
    std::optional<std::filesystem::path> path = Find(name, &reason);
    if (!path) {
        Debug::LogWarning("Resources: cannot load text resource \"" + std::string(name) +
                          "\": " + reason);
        return std::nullopt;
    }
    std::optional<std::string> text = ReadWholeFile(*path, &reason);
    if (!text) {
        Debug::LogWarning("Resources: cannot load text resource \"" + std::string(name) +
                          "\": " + reason);
        return std::nullopt;
    }
    // The mark is itself valid UTF-8, so mending would not remove it and it would stay as an
    // invisible first character.
    if (text->starts_with("\xEF\xBB\xBF")) text->erase(0, 3);
    if (MendUtf8(*text))
        Debug::LogWarning("Resources: " + path->string() +
                          " is not valid UTF-8; its bad bytes read as U+FFFD");
    return text;
}

}
