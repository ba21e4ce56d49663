#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Resources shipped with the game, found by name below the assets' "resources"
// folder. Names may use "/" for sub-folders ("PlayerVehicles/Racer"), but never
// leave the folder: "..", absolute names, backslashes and links pointing outside
// are refused.
class Resources {
public:
    static std::filesystem::path folder();

    // The text of NAME.txt, else of a file called exactly NAME; a leading UTF-8
    // byte-order mark is dropped. A missing or refused resource logs one warning.
    static std::optional<std::string> LoadText(std::string_view name);

    // Where NAME would be read from, or nothing when it does not exist or the name
    // is refused; `reason` tells which. Logs nothing.
    static std::optional<std::filesystem::path> Find(std::string_view name,
                                                     std::string* reason = nullptr);
};

}
