#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/math/Vector3.h"
#include "race/RacerMarkerSeam.h"

namespace engine {
class TextMesh;
}

namespace leanline {

class Statistics;

// The floating tag over an opponent: its place, name and distance, shown only
// while racing, for opponents near and in front of the player (and with
// `OnlyRankAhead`, only the one a place ahead). The tag rides as a child of
// its opponent; its direct children are what shows.
class RacerName : public engine::Behaviour, public RacerMarkerSeam {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "RacerName";

    enum class DisplayMode { OnlyRankAhead = 0, AlwaysDisplay = 1 };

    DisplayMode displayMode = DisplayMode::OnlyRankAhead;
    engine::Ref<engine::GameObject> target;
    engine::Ref<Statistics> target_stats;
    engine::Ref<engine::TextMesh> racerPosition;
    engine::Ref<engine::TextMesh> racerName;
    engine::Ref<engine::TextMesh> racerDistance;
    engine::Vector3 positionOffset{0.0f, 1.5f, 0.5f};  // m from the racer, world axes
    float visibleDistance = 30.0f;                     // m
    engine::Ref<engine::GameObject> player;

    static void Reflect(engine::FieldList<RacerName>& f);

    void SetTarget(engine::GameObject* racer) override { target = racer; }
    // Places the tag over its opponent, makes it the opponent's child and
    // finds the player.
    void Initialize() override;
    void Update() override;

    float GetDistanceFromPlayer() const;
    // True when the opponent is behind the player.
    bool IsPlayerAhead() const;
    void Display();

private:
    void ShowChildren(bool show);
};

LEANLINE_REFLECT_ENUM(RacerName::DisplayMode, {"OnlyRankAhead", 0}, {"AlwaysDisplay", 1})

}
