/*
 * Removes racers from a running race and returns stuck ones to the track through static functions
 * that keep no state of their own: marks live on Statistics, the timer and the elimination list on
 * RaceManager. When the elimination interval runs out, the last-placed racer is looked up in
 * RankManager and knocked out, and the list is then checked for a player left alone. Respawning is
 * a separate path, a coroutine that moves the racer and later ends its collision protection. Both
 * paths set the racer's layer, so Respawn reads the knock-out mark before restoring it.
 */
#include "race/RaceKnockouts.h"

#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "race/RaceLevelSeam.h"
#include "race/RaceManager.h"
#include "race/RacePartners.h"
#include "race/RaceReplaySeam.h"
#include "race/RaceStandingsSeam.h"
#include "race/RaceUISeam.h"
#include "race/RacerSpawner.h"
#include "race/RankManager.h"
#include "race/Statistics.h"

namespace leanline {

using engine::GameObject;

namespace {

struct KnockoutTexts {
    const char* title;
    const char* reason;
    const char* info;
};

KnockoutTexts TextsFor(RaceType type) {
    switch (type) {
        case RaceType::Elimination:
            return {"ELIMINATED", "You were eliminated from the race.", " eliminated."};
        case RaceType::LapKnockout:
            return {"KNOCKED OUT", "You were knocked out of the race.", " knocked out."};
        default:
            return {"TIMED OUT", "You ran out of time.", " timed out."};
    }
}

}

// With 4 current racers the last place is index 3 of racerRanks. The count and the list are
// separate values, so the index is checked at both ends; null also comes back when the racer
// object is gone.
Statistics* RaceKnockouts::GetLastPlace() {
    RankManager* ranks = RankManager::instance.get();
    if (!ranks) return nullptr;
    int last = ranks->currentRacers - 1;
    if (last < 0 || last >= static_cast<int>(ranks->racerRanks.size())) return nullptr;
    GameObject* racer = ranks->racerRanks[static_cast<size_t>(last)].racer.get();
    return racer ? racer->GetComponent<Statistics>() : nullptr;
}

void RaceKnockouts::KnockoutRacer(RaceManager& race, Statistics& racer) {
    // A racer who has finished is out of the race already, with a result.
    if (racer.finishedRace) return;
    racer.knockedOut = true;
    if (racer.IsPlayer()) {
        race.SwitchRaceState(RaceState::KnockedOut);
        racer.AIMode();
        KnockoutTexts texts = TextsFor(race._raceType);
        if (auto* standings = FindRacePartner<RaceStandingsSeam>())
            standings->SetFailRace(texts.title, texts.reason);
        if (auto* replay = race.GetComponent<RaceReplaySeam>()) replay->StopRecording();
        if (auto* level = FindRacePartner<RaceLevelSeam>()) level->PlayerRaceEnded(0);
    }
    if (race.showRaceInfoMessages)
        if (auto* ui = FindRacePartner<RaceUISeam>())
            ui->ShowRaceInfo(racer.racerDetails.racerName + TextsFor(race._raceType).info, 2.0f,
                             engine::Color::white);
    RacerSpawner::ChangeLayer(*racer.gameObject(), "IgnoreCollision");
    if (RankManager* ranks = RankManager::instance.get()) ranks->RefreshRacerCount();
}

void RaceKnockouts::CalculateEliminationTime(RaceManager& race) {
    if (!race.raceStarted || race._raceState == RaceState::Complete) return;
    race.eliminationCounter -= engine::Time::deltaTime();
    if (race.eliminationCounter > 0.0f) return;
    // Restarts at the full interval and drops the overshoot: at 30 s, a counter of -0.02 becomes
    // 30, not 29.98.
    race.eliminationCounter = race.eliminationTime;
    RankManager* ranks = RankManager::instance.get();
    if (ranks && ranks->currentRacers > 1)
        if (Statistics* last = GetLastPlace()) KnockoutRacer(race, *last);
    // Runs after the knock-out so that the racer just marked is already dropped from the list when
    // the player is checked for being alone.
    AllOpponentsEliminated(race);
}

void RaceKnockouts::AllOpponentsEliminated(RaceManager& race) {
    std::erase_if(race.eliminationList,
                  [](const engine::Ref<Statistics>& s) { return !s || s->knockedOut; });
    if (race.eliminationList.size() == 1 && race.eliminationList.front()->IsPlayer())
        race.eliminationList.front()->FinishRace();
}

void RaceKnockouts::RespawnRacer(RaceManager& race, GameObject& racer, GameObject* node,
                                 float ignoreCollisionTime) {
    if (!race.raceStarted) return;
    // Counted before the coroutine starts, so each Respawn sees its own number: if a second call
    // raises 1 to 2 during the first one's wait, the first finds 2 and leaves the layer alone.
    if (auto* stats = racer.GetComponent<Statistics>()) ++stats->respawns;
    race.StartCoroutine(Respawn(&racer, node, ignoreCollisionTime));
}

engine::Routine RaceKnockouts::Respawn(engine::Ref<GameObject> racer, engine::Ref<GameObject> node,
                                       float ignoreCollisionTime) {
    if (!racer) co_return;
    if (auto* body = racer->GetComponent<engine::Rigidbody>()) {
        body->SetVelocity(engine::Vector3::zero);
        body->SetAngularVelocity(engine::Vector3::zero);
    }
    // Without a node the racer stays where it is, stopped and protected.
    if (node) {
        engine::Transform* at = node->transform();
        racer->transform()->SetPositionAndRotation(at->position() + engine::Vector3(0, 1, 0),
                                                   at->rotation());
    }
    RacerSpawner::ChangeLayer(*racer, "IgnoreCollision");
    // Which respawn this is: a later one, begun while this one waits, owns
    // the racer's protection until its own time is up.
    const auto* counted = racer->GetComponent<Statistics>();
    const int respawn = counted ? counted->respawns : 0;
    co_await engine::WaitForSeconds(ignoreCollisionTime);
    // The racer may have been destroyed during the wait, so the reference is tested and the record
    // looked up a second time.
    if (!racer) co_return;
    auto* stats = racer->GetComponent<Statistics>();
    if (stats && stats->respawns != respawn) co_return;
    // A knocked-out racer rides on as a ghost of the race: putting it back on
    // the normal layer would make it an obstacle for the racers still in it.
    RacerSpawner::ChangeLayer(*racer, stats && stats->knockedOut ? "IgnoreCollision" : "Default");
}

}
