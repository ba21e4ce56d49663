#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/data/Assets.h"
#include "platform/data/Prefab.h"

namespace leanline {

// One bike of the bike selection screen, authored in its scene.
struct PlayerInfo {
    // Stored in the career record; the bike's template name.
    std::string name;
    // The bike's display model in the selection scene.
    engine::Ref<engine::GameObject> playerObject;
    int coinsPrice = 0;  // career coins
    // The state of a new player: the bike must be bought first.
    bool isLocked = false;
    // The bike as it races; its tuning gives the three bars.
    engine::AssetRef<engine::Prefab> bikeTemplate;
    // Bar fills, 0 to 1, computed from `bikeTemplate` when the screen opens.
    float speed = 0.0f;
    float acceleration = 0.0f;
    float handling = 0.0f;

    static void Reflect(engine::FieldList<PlayerInfo>& f) {
        f.Field("name", &PlayerInfo::name);
        f.Field("playerObject", &PlayerInfo::playerObject);
        f.Field("coinsPrice", &PlayerInfo::coinsPrice).Range(0, 1000000);
        f.Field("isLocked", &PlayerInfo::isLocked);
        f.Field("bikeTemplate", &PlayerInfo::bikeTemplate);
        f.Field("speed", &PlayerInfo::speed).Range(0.0f, 1.0f);
        f.Field("acceleration", &PlayerInfo::acceleration).Range(0.0f, 1.0f);
        f.Field("handling", &PlayerInfo::handling).Range(0.0f, 1.0f);
    }
};

}
