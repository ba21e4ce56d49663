#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine::test {

// A fresh, empty folder under the system's temporary folder, removed with all it
// holds when the object goes away.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const {
        return path_ / relative;
    }

    // Writes `contents` to a file below the folder (creating sub-folders) and
    // returns its path.
    std::filesystem::path Write(const std::filesystem::path& relative,
                                std::string_view contents) const;
    // The file's contents, or "" when it cannot be read.
    std::string Read(const std::filesystem::path& relative) const;

private:
    std::filesystem::path path_;
};

}
