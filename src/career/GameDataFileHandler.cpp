/*
 * Keeps the career record as a JSON file in the persistent data folder, with a backup beside it.
 * Saving first copies the present file to the backup if it still parses, then replaces it with an
 * atomic write. Read returns its default result for a missing file and Damaged for one that can't
 * be used, while LocalReadGameData gives nothing in both cases. FromJson accepts a record whole or
 * not at all.
 */
#include "career/GameDataFileHandler.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"

namespace leanline {

namespace {

using Json = nlohmann::ordered_json;

// A member that is present must have the record's type; absent members keep the default.
bool ReadInt(const Json& object, const char* name, int& out, std::string& error) {
    auto it = object.find(name);
    if (it == object.end()) return true;
    // A number written as 5.0 is parsed as floating point, so it is refused even though its value
    // is whole.
    if (!it->is_number_integer()) {
        error = std::string("\"") + name + "\" must be a whole number";
        return false;
    }
    constexpr auto kMin = std::numeric_limits<int>::min();
    constexpr auto kMax = std::numeric_limits<int>::max();
    // The parser stores non-negative integers as unsigned and negative ones as signed, so each
    // kind is compared in its own 64-bit type. 2147483647 passes and 2147483648 is refused; a
    // value above the signed 64-bit range can't wrap round to a small negative one.
    const bool inRange = it->is_number_unsigned()
                             ? it->get<std::uint64_t>() <= static_cast<std::uint64_t>(kMax)
                             : it->get<std::int64_t>() >= kMin && it->get<std::int64_t>() <= kMax;
    if (!inRange) {
        error = std::string("\"") + name + "\" is out of range";
        return false;
    }
    out = static_cast<int>(it->get<std::int64_t>());
    return true;
}

bool ReadPlayers(const Json& object, std::optional<std::vector<PlayerSaveableData>>& out,
                 std::string& error) {
    auto it = object.find("playersData");
    // Absent and null both mean no list yet, which differs from an empty array: that gives a list
    // with no bikes.
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_array()) {
        error = "\"playersData\" must be an array or null";
        return false;
    }
    // Entries gather in a local list, so a bad one leaves `out` as it was.
    std::vector<PlayerSaveableData> players;
    for (const Json& entry : *it) {
        if (!entry.is_object()) {
            error = "every entry of \"playersData\" must be an object";
            return false;
        }
        // A field that the entry leaves out keeps this struct's default.
        PlayerSaveableData player;
        if (auto name = entry.find("name"); name != entry.end()) {
            if (!name->is_string()) {
                error = "\"playersData\": \"name\" must be a string";
                return false;
            }
            player.name = name->get<std::string>();
        }
        if (auto locked = entry.find("isLocked"); locked != entry.end()) {
            if (!locked->is_boolean()) {
                error = "\"playersData\": \"isLocked\" must be true or false";
                return false;
            }
            player.isLocked = locked->get<bool>();
        }
        players.push_back(std::move(player));
    }
    out = std::move(players);
    return true;
}

}

std::filesystem::path GameDataFileHandler::FilePath() {
    return engine::Application::persistentDataPath() / kFileName;
}

std::filesystem::path GameDataFileHandler::BackupPath() {
    return engine::Application::persistentDataPath() / (std::string(kFileName) + kBackupSuffix);
}

std::string GameDataFileHandler::ToJson(const GameData& data) {
    // The ordered JSON type keeps insertion order, so the assignments below fix the order in the
    // file.
    Json j;
    j["coins"] = data.coins;
    j["currentPlayer"] = data.currentPlayer;
    j["currentLevel"] = data.currentLevel;
    j["unlockedLevels"] = data.unlockedLevels;
    if (data.playersData) {
        Json players = Json::array();
        for (const PlayerSaveableData& p : *data.playersData)
            players.push_back(Json{{"name", p.name}, {"isLocked", p.isLocked}});
        j["playersData"] = std::move(players);
    } else {
        j["playersData"] = nullptr;
    }
    // Names written by the player's bikes may hold any text; invalid UTF-8 is
    // replaced rather than refused, so a save never fails on a name.
    return j.dump(2, ' ', false, Json::error_handler_t::replace);
}

std::optional<GameData> GameDataFileHandler::FromJson(std::string_view text, std::string* error) {
    std::string why;
    // With exceptions turned off, a syntax error comes back as a discarded value instead of a
    // throw.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        why = "not valid JSON";
    } else if (!j.is_object()) {
        why = "expected one JSON object";
    } else {
        GameData data;
        // The chain stops at the first failure, so `why` describes that member and the half-filled
        // record is dropped.
        if (ReadInt(j, "coins", data.coins, why) &&
            ReadInt(j, "currentPlayer", data.currentPlayer, why) &&
            ReadInt(j, "currentLevel", data.currentLevel, why) &&
            ReadInt(j, "unlockedLevels", data.unlockedLevels, why) &&
            ReadPlayers(j, data.playersData, why))
            return data;
    }
    if (error) *error = why;
    return std::nullopt;
}

GameDataFileHandler::ReadResult GameDataFileHandler::Read(const std::filesystem::path& path) {
    ReadResult result;
    std::error_code ec;
    // Only a clear "not there" counts as missing. If the check itself fails, the read is still
    // tried, and its failure is reported as Damaged.
    if (!std::filesystem::exists(path, ec) && !ec) return result;
    std::string why;
    auto text = engine::ReadWholeFile(path, &why);
    // Set ahead so that both failure returns below carry it; Loaded replaces it only after the
    // text has parsed.
    result.status = ReadStatus::Damaged;
    if (!text) {
        result.error = why;
        return result;
    }
    result.data = FromJson(*text, &why);
    if (!result.data) {
        result.error = path.string() + ": " + why;
        return result;
    }
    result.status = ReadStatus::Loaded;
    return result;
}

void GameDataFileHandler::RemoveLeftovers() {
    const std::string prefix = std::string(kFileName);
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator(engine::Application::persistentDataPath(), ec)) {
        const std::string name = entry.path().filename().string();
        // The backup's name begins with the same text, so temporary files left from writing it
        // match too.
        if (name.rfind(prefix, 0) == 0 && name.find(".tmp-") != std::string::npos)
            std::filesystem::remove(entry.path(), ec);
    }
}

std::optional<GameData> GameDataFileHandler::LocalReadGameData() {
    return Read(FilePath()).data;
}

bool GameDataFileHandler::LocalSaveGameData(const GameData& data, std::string* error) {
    const std::filesystem::path path = FilePath();
    // The record on disk becomes the last good copy before it is replaced; a file
    // that is not a readable record never overwrites an older good copy.
    if (auto old = engine::ReadWholeFile(path); old && FromJson(*old)) {
        std::string why;
        // If the copy can't be written, the save stops here and the present record stays in place.
        if (!engine::WriteFileAtomically(BackupPath(), *old, &why)) {
            if (error) *error = "cannot keep the last good copy: " + why;
            return false;
        }
    }
    return engine::WriteFileAtomically(path, ToJson(data), error);
}

}
