#pragma once

#include "career/GameData.h"

namespace leanline {

// The one live career record of the process, read from the career file at the
// first use and written only when a screen asks for it. Main thread only.
//
// A career file that cannot be read is never replaced with a fresh record: it is
// kept aside as "GameData.json.damaged-<UTC time>", the last good copy
// ("GameData.json.bak") is loaded when it is readable, and only otherwise the
// defaults; the log says which. A failed save keeps the record in memory; the next
// save writes it again.
class GameDataManager {
public:
    static GameDataManager& Instance();
    // Tests: forget the instance, so the next Instance() reads the file again.
    static void ResetInstance();

    GameData gameData;

    void LoadProgress();
    // False when the record could not be written (logged); it stays in memory.
    bool SaveProgress();
    // The last save failed: the file on disk is older than the record.
    bool savePending() const { return savePending_; }

private:
    bool savePending_ = false;
    // A damaged file that could not be moved aside is never written over.
    bool fileBlocked_ = false;
};

}
