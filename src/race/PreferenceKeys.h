#pragma once

#include <array>
#include <string>
#include <string_view>

namespace leanline {

// Every key the game keeps in the preferences store, with its value type and what a
// reader assumes when the key is absent. The race is the lowest game layer that
// reads them, so the one table lives here and every screen spells its keys through
// it. `absent` is only a default where a reader really uses one; keys whose absence
// means "keep the scene's own value" say so in their comment and are read with a
// try-read.
enum class PrefType : int { Int, Float, String };

template <class T>
struct PrefKey {
    std::string_view name;
    T absent;
};

// Keys built from a fixed part and a name: prefix + name + suffix.
struct PrefKeyPattern {
    std::string_view prefix;
    std::string_view suffix;
    PrefType type;
    std::string For(std::string_view name) const {
        std::string key(prefix);
        key += name;
        key += suffix;
        return key;
    }
};

namespace PreferenceKeys {

// Index of the career level (track) to play.
inline constexpr PrefKey<int> SelectedTrack{"SelectedTrack", 0};
// Index of the player's bike among the level controller's templates.
inline constexpr PrefKey<int> SelectedVehicle{"SelectedVehicle", 0};
// Resource name of the chosen vehicle; absent: the scene's own player vehicle stays.
inline constexpr PrefKey<std::string_view> PlayerVehicle{"PlayerVehicle", ""};
// Player's name in the race; absent or empty: the race manager's own name stays.
inline constexpr PrefKey<std::string_view> PlayerName{"PlayerName", ""};
// Laps of a race; absent: the race's own lap count stays.
inline constexpr PrefKey<int> Laps{"Laps", 0};
// Computer opponents (racers = value + 1); absent: the race's own count stays.
inline constexpr PrefKey<int> Opponents{"Opponents", 0};
// "Easy", "Medium" or "Hard"; absent or anything else: the race's own stays.
inline constexpr PrefKey<std::string_view> AiDifficulty{"AiDifficulty", ""};
// A race type name; absent: the race's own type stays.
inline constexpr PrefKey<std::string_view> RaceType{"RaceType", ""};
// Master volume, 0 to 1.
inline constexpr PrefKey<float> MasterVolume{"MasterVolume", 1.0f};
// "True" turns automatic throttle on; "" (absent) and "False" leave it off.
inline constexpr PrefKey<std::string_view> AutoAcceleration{"AutoAcceleration", ""};
// "Touch" or "Tilt"; the mobile controls write "Touch" when absent.
inline constexpr PrefKey<std::string_view> MobileControlType{"MobileControlType", "Touch"};
// When the touch panel shows: "Always", "Never", or absent: once a touch was seen
// (and until keys or a pad are used).
inline constexpr PrefKey<std::string_view> TouchControls{"TouchControls", ""};
// The race currency; absent: the starting amount, which is then stored.
inline constexpr PrefKey<int> Currency{"Currency", 0};
// 1: the set-up menu opens on the vehicle choice.
inline constexpr PrefKey<int> VehicleSelect{"VEHICLE_SELECT", 0};
// 1: the set-up menu opens on the track list (reset to 0 after use).
inline constexpr PrefKey<int> TrackSelect{"TRACK_SELECT", 0};
// 1 once the first tutorial was offered.
inline constexpr PrefKey<int> FirstPlay{"FIRST_PLAY", 0};
// Chosen graphics quality level; absent: the engine's current level.
inline constexpr PrefKey<int> GraphicLevel{"GraphicLevel", 0};
// 1 once the player accepted the consent dialog.
inline constexpr PrefKey<int> ConsentGiven{"CONSENT_GIVEN", 0};
// Review prompts requested so far.
inline constexpr PrefKey<int> InAppReviewAsked{"IN_APP_REVIEW_ASKED", 0};

// Vehicle or track name + "Unlocked" (int, 1 owned); also the track that a first
// place opens, and the race-reward unlock names when they follow this form.
inline constexpr PrefKeyPattern Unlocked{"", "Unlocked", PrefType::Int};
// "BodyColor"/"VehicleRim" + item id + vehicle name (int, 1 owned).
inline constexpr PrefKeyPattern BodyColor{"BodyColor", "", PrefType::Int};
inline constexpr PrefKeyPattern VehicleRim{"VehicleRim", "", PrefType::Int};
// "CurrentBodyColor"/"CurrentRim" + vehicle name (int, the applied item's index).
inline constexpr PrefKeyPattern CurrentBodyColor{"CurrentBodyColor", "", PrefType::Int};
inline constexpr PrefKeyPattern CurrentRim{"CurrentRim", "", PrefType::Int};
// "BestTime" + scene name (string, the best lap formatted as a race time).
inline constexpr PrefKeyPattern BestTime{"BestTime", "", PrefType::String};
// "BestTimeFloat" + scene name (float, the best lap in seconds).
inline constexpr PrefKeyPattern BestTimeFloat{"BestTimeFloat", "", PrefType::Float};

struct KeyInfo {
    std::string_view name;
    PrefType type;
};
// The fixed keys, for tools and the check that no two share a spelling.
inline constexpr std::array kFixedKeys{
    KeyInfo{SelectedTrack.name, PrefType::Int},
    KeyInfo{SelectedVehicle.name, PrefType::Int},
    KeyInfo{PlayerVehicle.name, PrefType::String},
    KeyInfo{PlayerName.name, PrefType::String},
    KeyInfo{Laps.name, PrefType::Int},
    KeyInfo{Opponents.name, PrefType::Int},
    KeyInfo{AiDifficulty.name, PrefType::String},
    KeyInfo{RaceType.name, PrefType::String},
    KeyInfo{MasterVolume.name, PrefType::Float},
    KeyInfo{AutoAcceleration.name, PrefType::String},
    KeyInfo{MobileControlType.name, PrefType::String},
    KeyInfo{TouchControls.name, PrefType::String},
    KeyInfo{Currency.name, PrefType::Int},
    KeyInfo{VehicleSelect.name, PrefType::Int},
    KeyInfo{TrackSelect.name, PrefType::Int},
    KeyInfo{FirstPlay.name, PrefType::Int},
    KeyInfo{GraphicLevel.name, PrefType::Int},
    KeyInfo{ConsentGiven.name, PrefType::Int},
    KeyInfo{InAppReviewAsked.name, PrefType::Int},
};

}

}
