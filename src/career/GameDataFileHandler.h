#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "career/GameData.h"

namespace leanline {

// Reads and writes the career record "GameData.json" in the data folder: one JSON
// object, indented by two spaces, members in the order of GameData. On reading,
// missing members keep their defaults and unknown members are ignored; a member of
// the wrong type makes the whole file unreadable, like a syntax error.
//
// Every save first keeps the record on disk as "GameData.json.bak" (when it is a
// readable record), then replaces the file atomically, so a crash at any moment
// leaves the old or the new record and one good copy besides.
class GameDataFileHandler {
public:
    static constexpr const char* kFileName = "GameData.json";
    static constexpr const char* kBackupSuffix = ".bak";

    static std::filesystem::path FilePath();
    static std::filesystem::path BackupPath();

    enum class ReadStatus { Loaded, Missing, Damaged };
    struct ReadResult {
        ReadStatus status = ReadStatus::Missing;
        std::optional<GameData> data;
        // Why the file is damaged or cannot be read.
        std::string error;
    };
    static ReadResult Read(const std::filesystem::path& path);

    // The record of FilePath(), or nothing when there is none or it cannot be read.
    static std::optional<GameData> LocalReadGameData();
    // False with the reason in `error`; the file on disk is then unchanged.
    static bool LocalSaveGameData(const GameData& data, std::string* error = nullptr);

    // Removes temporary files left by saves that a crash cut short.
    static void RemoveLeftovers();

    static std::string ToJson(const GameData& data);
    static std::optional<GameData> FromJson(std::string_view text, std::string* error = nullptr);
};

}
