#include "app/HeadlessRace.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>

#include <fmt/format.h>

#include "control/InputManager.h"
#include "control/OpponentControl.h"
#include "platform/core/Application.h"
#include "platform/core/DataValue.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/data/Assets.h"
#include "platform/data/Engine.h"
#include "platform/data/PlayerPrefs.h"
#include "platform/data/Prefab.h"
#include "platform/data/SceneManager.h"
#include "platform/render/Graphics.h"
#include "race/DataLoader.h"
#include "race/DriftPointController.h"
#include "race/PreferenceKeys.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "replay/ReplayManager.h"

namespace leanline {

namespace {

constexpr std::array<const char*, 7> kRaceTypes = {
    "Circuit", "LapKnockout", "TimeTrial", "SpeedTrap", "Checkpoints", "Elimination", "Drift"};
constexpr std::array<const char*, 3> kDifficulties = {"Easy", "Medium", "Hard"};
constexpr double kFrameSeconds = 0.02;

template <size_t N>
bool OneOf(const std::string& value, const std::array<const char*, N>& names) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return value == n; });
}

template <size_t N>
std::string List(const std::array<const char*, N>& names) {
    std::string out;
    for (const char* n : names)
        out += (out.empty() ? "" : ", ") + std::string(n);
    return out;
}

Statistics* FindPlayer() {
    for (Statistics* s : RaceManager::AllRacers())
        if (s->IsPlayer()) return s;
    return nullptr;
}

std::string VehicleName(const engine::GameObject& racer) {
    std::string name = racer.name;
    for (const char* suffix : {"_Player", "_Opponent"}) {
        std::string s(suffix);
        if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0)
            name.erase(name.size() - s.size());
    }
    return name;
}

}

// The runner has nobody at the controls: whenever the computer driver is not
// riding the player's bike, it takes it. The race hands the bike to the player
// at a time trial's line, and without an input manager the player's controls
// switch themselves off at their start, leaving the bike to nobody.
void HeadlessRace::KeepComputerDriving(Statistics& player) {
    engine::GameObject& bike = *player.gameObject();
    OpponentControl* driver = bike.GetComponent<OpponentControl>();
    if (driver && driver->enabled()) return;
    // The player's controls off, the driver on (added when missing).
    player.AIMode();
    driver = bike.GetComponent<OpponentControl>();
    if (!driver)
        bike.AddComponent<OpponentControl>();
    else if (!driver->enabled())
        driver->SetEnabled(true);
}

HeadlessRace::Settings HeadlessRace::FromCommandLine(const CommandLine& cl) {
    Settings s;
    if (!cl.track.empty()) s.track = cl.track;
    if (!cl.raceType.empty()) s.raceType = cl.raceType;
    if (cl.laps) s.laps = *cl.laps;
    if (cl.opponents) s.opponents = *cl.opponents;
    if (!cl.difficulty.empty()) s.difficulty = cl.difficulty;
    if (cl.seed) s.seed = *cl.seed;
    s.seconds = cl.seconds;
    s.json = cl.json;
    s.saveReplay = cl.saveReplay;
    s.vehicle = cl.vehicle;
    return s;
}

bool HeadlessRace::Validate(const Settings& s, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (!OneOf(s.raceType, kRaceTypes))
        return fail("unknown race type \"" + s.raceType + "\" (one of " + List(kRaceTypes) + ")");
    if (!OneOf(s.difficulty, kDifficulties))
        return fail("unknown difficulty \"" + s.difficulty + "\" (one of " + List(kDifficulties) +
                    ")");
    if (!engine::SceneManager::SceneExists(s.track))
        return fail("unknown track \"" + s.track + "\" (no such scene)");
    if (!s.vehicle.empty() && !engine::Assets::Load<engine::Prefab>(s.vehicle))
        return fail("unknown vehicle \"" + s.vehicle + "\" (no such template)");
    return true;
}

void HeadlessRace::WritePreferences(const Settings& s) {
    using engine::PlayerPrefs;
    PlayerPrefs::SetString(PreferenceKeys::RaceType.name, s.raceType);
    PlayerPrefs::SetInt(PreferenceKeys::Laps.name, s.laps);
    PlayerPrefs::SetInt(PreferenceKeys::Opponents.name, s.opponents);
    PlayerPrefs::SetString(PreferenceKeys::AiDifficulty.name, s.difficulty);
    PlayerPrefs::Save();
}

bool HeadlessRace::LoadTrack(const Settings& s, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (!Validate(s, error)) return false;
    WritePreferences(s);
    engine::Random::InitState(s.seed);
    std::string loadError;
    bool loaded = engine::SceneManager::LoadSceneNow(
        s.track, &loadError, [&s](const std::vector<engine::GameObject*>& roots) {
            for (engine::GameObject* root : roots) {
                for (RaceManager* race : root->GetComponentsInChildren<RaceManager>(true)) {
                    race->loadRacePreferences = true;
                    if (!s.vehicle.empty())
                        race->playerCar = engine::Assets::Load<engine::Prefab>(s.vehicle);
                    if (!race->GetComponent<DataLoader>())
                        race->gameObject()->AddComponent<DataLoader>();
                }
            }
        });
    if (!loaded) {
        // The loader has logged every problem; the reason names the first.
        return fail("cannot load track \"" + s.track +
                    "\": " + loadError.substr(0, loadError.find('\n')));
    }
    if (!RaceManager::instance) return fail("track \"" + s.track + "\" has no race manager");
    // The player's controls need the scene's input bindings even with no
    // devices attached; a track scene without them gets the defaults.
    if (!InputManager::instance)
        engine::GameObject::Create("Input Manager")->AddComponent<InputManager>();
    return true;
}

bool HeadlessRace::Run(const Settings& s, Result& result, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    // Nobody watches or listens: what is only drawn rests (as long as the race
    // runs). A race ridden by the computer in front of a drawing module (the
    // frame benchmark) is drawn in full.
    struct HeadlessScope {
        const bool was = engine::Application::isHeadless();
        HeadlessScope() { engine::Application::SetHeadless(was || !engine::Graphics::current()); }
        ~HeadlessScope() { engine::Application::SetHeadless(was); }
    } headless;
    const double start = engine::Time::time();
    if (!LoadTrack(s, error)) return false;

    engine::Engine& engine = *engine::Engine::current();
    // Placement happens before the first frame; a race without a player
    // vehicle places nobody.
    engine.RunFrame(kFrameSeconds);
    // Kept from frame to frame: searching the scene for the racers every frame
    // costs as much as a racer's physics in a big field.
    engine::Ref<Statistics> player = FindPlayer();
    if (!player) return fail("the race has no player vehicle");
    const std::clock_t framesStart = std::clock();

    const bool timeTrial = s.raceType == "TimeTrial";
    const double limit = s.seconds.value_or(timeTrial ? kDefaultTimeTrialSeconds : kMaxRaceSeconds);
    // The race's own seconds: the engine may have run frames before it.
    auto elapsed = [start] { return engine::Time::time() - start; };
    std::string outcome = "running";
    for (;;) {
        // Checked before the limit, so a race that ends on its last frame ends.
        RaceManager* race = RaceManager::instance.get();
        if (!race) return fail("the race manager went away");
        if (race->_raceState == RaceState::Complete) {
            outcome = race->playerRank == 1 ? "completed" : "failed";
            break;
        }
        if (race->_raceState == RaceState::KnockedOut) {
            outcome = "knocked_out";
            break;
        }
        if (elapsed() + 1e-9 >= limit) break;
        if (!player) player = FindPlayer();
        if (player) KeepComputerDriving(*player);
        engine.RunFrame(kFrameSeconds);
    }

    const std::clock_t framesEnd = std::clock();
    RaceManager* race = RaceManager::instance.get();
    result = Result{};
    result.frameCpuSeconds = static_cast<double>(framesEnd - framesStart) / CLOCKS_PER_SEC;
    result.track = s.track;
    result.raceType = s.raceType;
    result.outcome = outcome;
    // Whole milliseconds: frame times add up with binary rounding (0.02 s each).
    result.simulatedSeconds = std::round(elapsed() * 1000.0) / 1000.0;
    result.playerRank = race ? (race->raceCompleted ? race->playerRank : 0) : 0;
    std::vector<Statistics*> racers = RaceManager::AllRacers();
    // Racers still in the race first, by place; then the knocked-out ones.
    std::stable_sort(racers.begin(), racers.end(), [](Statistics* a, Statistics* b) {
        if (a->knockedOut != b->knockedOut) return !a->knockedOut;
        return a->rank < b->rank;
    });
    int place = 0;
    for (Statistics* r : racers) {
        RacerResult row;
        row.place = ++place;
        row.name =
            r->racerDetails.racerName.empty() ? r->gameObject()->name : r->racerDetails.racerName;
        row.vehicle = VehicleName(*r->gameObject());
        row.isPlayer = r->IsPlayer();
        row.finished = r->finishedRace;
        row.knockedOut = r->knockedOut;
        if (r->bestLapCounter > 0.0f) row.bestLap = r->bestLapCounter;
        if (r->finishedRace && !r->knockedOut) row.totalTime = r->totalTimeCounter;
        row.laps = std::max(0, r->lap - 1);
        row.respawns = r->respawns;
        row.speedRecord = r->speedRecord;
        if (auto* drift = r->GetComponent<DriftPointController>())
            row.driftPoints = drift->totalDriftPoints;
        // A player still racing has its place in the race; a knocked-out one the
        // place it is listed at, behind everyone still in.
        if (row.isPlayer && result.playerRank == 0)
            result.playerRank = r->knockedOut ? row.place : r->rank;
        result.racers.push_back(std::move(row));
    }
    return true;
}

bool HeadlessRace::SaveReplay(const std::string& path, std::string* error) {
    ReplayManager* replay = ReplayManager::instance.get();
    if (!replay) {
        if (error) *error = "the track has no replay manager, no replay written to " + path;
        return false;
    }
    replay->StopRecording();
    return replay->SaveReplay(path, error);
}

std::string HeadlessRace::FormatText(const Result& r) {
    const bool speedTrap = r.raceType == "SpeedTrap";
    const bool drift = r.raceType == "Drift";
    std::string out =
        fmt::format("{} race on {}, {:.2f} s simulated\n", r.raceType, r.track, r.simulatedSeconds);
    out += fmt::format("{:<6}{:<24}{:<16}{:<12}{:<14}{}\n", "Place", "Name", "Vehicle", "Best lap",
                       "Total", speedTrap ? "Speed" : (drift ? "Drift points" : ""));
    for (const RacerResult& x : r.racers) {
        std::string best =
            x.bestLap ? RaceManager::FormatTime(static_cast<float>(*x.bestLap)) : "--:--:--";
        std::string total = x.knockedOut ? "Knocked Out"
                            : x.totalTime
                                ? RaceManager::FormatTime(static_cast<float>(*x.totalTime))
                                : "Running...";
        std::string extra = speedTrap ? fmt::format("{:.1f}", x.speedRecord)
                            : drift   ? fmt::format("{:.0f}", x.driftPoints)
                                      : "";
        out += fmt::format("{:<6}{:<24}{:<16}{:<12}{:<14}{}\n", x.place,
                           x.name + (x.isPlayer ? " *" : ""), x.vehicle, best, total, extra);
    }
    out += "Outcome: " + r.outcome;
    if (r.playerRank > 0) out += fmt::format(" (player place {})", r.playerRank);
    out += "\n";
    return out;
}

std::string HeadlessRace::FormatJson(const Result& r) {
    using engine::DataValue;
    DataValue root = DataValue::MakeObject();
    root.Set("track", r.track);
    root.Set("raceType", r.raceType);
    root.Set("outcome", r.outcome);
    root.Set("playerRank", r.playerRank);
    root.Set("simulatedSeconds", r.simulatedSeconds);
    DataValue racers = DataValue::MakeArray();
    for (const RacerResult& x : r.racers) {
        DataValue row = DataValue::MakeObject();
        row.Set("place", x.place);
        row.Set("name", x.name);
        row.Set("vehicle", x.vehicle);
        row.Set("isPlayer", x.isPlayer);
        row.Set("finished", x.finished);
        row.Set("knockedOut", x.knockedOut);
        row.Set("bestLap", x.bestLap ? DataValue(*x.bestLap) : DataValue());
        row.Set("totalTime", x.totalTime ? DataValue(*x.totalTime) : DataValue());
        row.Set("laps", x.laps);
        row.Set("respawns", x.respawns);
        if (r.raceType == "SpeedTrap") row.Set("speedRecord", x.speedRecord);
        if (r.raceType == "Drift") row.Set("driftPoints", x.driftPoints);
        racers.Push(std::move(row));
    }
    root.Set("racers", std::move(racers));
    return root.ToJson(2) + "\n";
}

}
