/*
 * Loads the career record on first access and settles what to play with: the file on disk, its
 * backup or the defaults. Every outcome except a plain successful read ends in SaveProgress, which
 * writes the chosen record back. A flag set while loading turns later saves into refusals, and a
 * pending mark tells callers that the record in memory is ahead of the disk.
 */
#include "career/GameDataManager.h"

#include <memory>
#include <string>

#include "career/GameDataFileHandler.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Debug.h"

namespace leanline {

namespace {

// The static is built on the first call, and holding a pointer lets ResetInstance destroy the
// manager before the process ends.
std::unique_ptr<GameDataManager>& Slot() {
    static std::unique_ptr<GameDataManager> instance;
    return instance;
}

// The career's failure lines: the message, then where it happened.
void LogFailure(const std::string& message, const char* where) {
    engine::Debug::LogError(message + "\n  at " + where);
}

}

GameDataManager& GameDataManager::Instance() {
    auto& slot = Slot();
    if (!slot) {
        slot = std::make_unique<GameDataManager>();
        slot->LoadProgress();
    }
    return *slot;
}

// Destroys the manager without saving it; references taken from Instance() earlier dangle
// afterwards.
void GameDataManager::ResetInstance() {
    Slot().reset();
}

void GameDataManager::LoadProgress() {
    using Handler = GameDataFileHandler;
    const std::filesystem::path path = Handler::FilePath();
    Handler::RemoveLeftovers();
    Handler::ReadResult read = Handler::Read(path);
    if (read.status == Handler::ReadStatus::Loaded) {
        gameData = std::move(*read.data);
        return;
    }
    // A missing file counts as a new career: the defaults are written at once. Only a damaged file
    // leads to the backup.
    if (read.status == Handler::ReadStatus::Missing) {
        engine::Debug::Log("File path " + path.string() + " is invalid");
        gameData = GameData{};
        SaveProgress();
        return;
    }

    LogFailure(read.error, "GameDataFileHandler.LocalReadGameData");
    std::filesystem::path aside;
    std::string why;
    // Moving the damaged file away frees its path, so the save at the end cannot overwrite it.
    if (!engine::KeepDamagedFileAside(path, &aside, &why)) {
        // Writing over it would lose it: play on in memory and leave the file alone.
        fileBlocked_ = true;
        engine::Debug::LogWarning("GameData: cannot move the damaged " + path.string() +
                                  " aside (" + why + "); it is left as it is and not saved over");
    }
    const std::string kept = fileBlocked_ ? "left in place" : "kept as " + aside.string();

    const std::filesystem::path backup = Handler::BackupPath();
    Handler::ReadResult copy = Handler::Read(backup);
    if (copy.status == Handler::ReadStatus::Loaded) {
        gameData = std::move(*copy.data);
        engine::Debug::LogWarning("GameData: " + path.string() + " is damaged, " + kept +
                                  "; loaded the last good copy " + backup.string());
    } else {
        gameData = GameData{};
        std::string about = copy.status == Handler::ReadStatus::Missing
                                ? "there is no last good copy"
                                : "the last good copy is damaged too (" + copy.error + ")";
        if (copy.status == Handler::ReadStatus::Damaged) {
            std::filesystem::path backupAside;
            if (engine::KeepDamagedFileAside(backup, &backupAside, &why))
                about += ", kept as " + backupAside.string();
        }
        engine::Debug::LogWarning("GameData: " + path.string() + " is damaged, " + kept + "; " +
                                  about + ": starting from a new career record");
    }
    // Writes the backup's record or the defaults to the freed path; when the file is blocked, this
    // only marks the record as pending.
    SaveProgress();
}

bool GameDataManager::SaveProgress() {
    // Nothing in this class clears the block, so every save is refused for the life of the
    // instance. There is no log line here because LoadProgress has already warned.
    if (fileBlocked_) {
        savePending_ = true;
        return false;
    }
    std::string why;
    if (!GameDataFileHandler::LocalSaveGameData(gameData, &why)) {
        savePending_ = true;
        LogFailure("Cannot save the career record to " + GameDataFileHandler::FilePath().string() +
                       ": " + why,
                   "GameDataFileHandler.LocalSaveGameData");
        return false;
    }
    savePending_ = false;
    return true;
}

}
