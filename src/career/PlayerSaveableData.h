#pragma once

#include <string>

namespace leanline {

// The lock state of one bike of the bike selection screen, as the career file keeps it.
struct PlayerSaveableData {
    std::string name;
    // The bike still has to be bought.
    bool isLocked = false;

    bool operator==(const PlayerSaveableData&) const = default;
};

}
