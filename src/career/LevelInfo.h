#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "race/RaceManager.h"

namespace leanline {

// One level of the career, authored with the gameplay controller. The content
// object is kept for the level played and destroyed for the others; the race
// settings reach the track's race manager through the race keys of the
// preferences store (written when the level is chosen), so a new track is a new
// level entry naming its scene, and nothing else.
struct LevelInfo {
    // Root of the level's own content in the gameplay scene.
    engine::Ref<engine::GameObject> levelObject;
    // Where SpawnPlayer places the player's bike; optional.
    engine::Ref<engine::Transform> spawnPosition;
    bool isTimeBased = false;
    float timeInMinutes = 0.0f;  // min, the countdown when isTimeBased
    int coinsReward = 0;         // career coins added when the level is completed
    // The race of the level: the track scene and the settings written to the
    // race keys before that scene loads.
    std::string track;
    RaceType raceType = RaceType::Circuit;
    int laps = 1;       // 1..20
    int opponents = 1;  // computer opponents, 0..9
    // "Easy", "Medium" or "Hard", as the race key holds it.
    std::string difficulty = "Easy";

    static void Reflect(engine::FieldList<LevelInfo>& f) {
        f.Field("levelObject", &LevelInfo::levelObject);
        f.Field("spawnPosition", &LevelInfo::spawnPosition);
        f.Field("isTimeBased", &LevelInfo::isTimeBased);
        f.Field("timeInMinutes", &LevelInfo::timeInMinutes).Range(0.0f, 60.0f).Unit("min");
        f.Field("coinsReward", &LevelInfo::coinsReward).Range(0, 1000000);
        f.Field("track", &LevelInfo::track);
        f.Field("raceType", &LevelInfo::raceType);
        f.Field("laps", &LevelInfo::laps).Range(1, 20);
        f.Field("opponents", &LevelInfo::opponents).Range(0, 9);
        f.Field("difficulty", &LevelInfo::difficulty);
    }
};

}
