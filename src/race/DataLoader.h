#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Reflect.h"

namespace leanline {

class RaceLevelSeam;

// Lets a race scene take its settings from the preferences store (written by
// the race set-up menu) instead of the authored ones: the player's vehicle and
// name, laps, opponents, their skill and the race type. The race manager runs
// it once when it is created, when its loadRacePreferences switch is on.
class DataLoader : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "DataLoader";

    // Folder of the vehicle resources.
    std::string ResourceFolder = "PlayerVehicles/";

    static void Reflect(engine::FieldList<DataLoader>& f) {
        f.Field("ResourceFolder", &DataLoader::ResourceFolder);
    }

    // Writes every setting found in the store into RaceManager::instance; an
    // absent key, or one holding a value of another type, leaves the setting.
    void LoadRacePreferences();

    // The player's vehicle from the level controller's templates, at the index
    // under "SelectedVehicle", when "PlayerVehicle" is stored. LoadRacePreferences
    // does this with the level controller it finds; a level controller woken after
    // the race manager (later in its scene) hands itself over here.
    void TakePlayerVehicle(const RaceLevelSeam& level);
};

}
