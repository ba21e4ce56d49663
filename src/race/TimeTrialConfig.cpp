/*
 * Takes a time trial from the run-up to the race start. Start puts the race into Racing and hands
 * over the vehicle's controls, but StartRace waits until the vehicle touches a finish-line
 * trigger: OnTriggerEnter passes the object to LineCrossed, which starts the StartTimeTrial
 * coroutine. The `runningRoutine` flag keeps that from happening twice, and the coroutine ends by
 * destroying this component.
 */
#include "race/TimeTrialConfig.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "race/RaceCameraSeam.h"
#include "race/RaceManager.h"
#include "race/RacePartners.h"
#include "race/RaceSoundSeam.h"
#include "race/RaceUISeam.h"
#include "race/RacerGhostRecorderSeam.h"
#include "race/RacerVehicleSeam.h"
#include "race/Statistics.h"

namespace leanline {

void TimeTrialConfig::Start() {
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;
    race->SwitchRaceState(RaceState::Racing);
    if (auto* cameras = FindRacePartner<RaceCameraSeam>()) cameras->ActivatePlayerCamera();
    if (auto* stats = GetComponent<Statistics>()) {
        if (race->timeTrialAutoDrive) {
            stats->AIMode();
            if (auto* ui = FindRacePartner<RaceUISeam>())
                ui->ShowRaceInfo("Auto Drive...", 5.0f, engine::Color::white);
        } else {
            stats->PlayerMode();
        }
    }
    for (const auto& c : gameObject()->components())
        if (auto* vehicle = dynamic_cast<RacerVehicleSeam*>(c.get()))
            vehicle->SetControllable(true);
}

void TimeTrialConfig::OnTriggerEnter(engine::Collider& other) {
    LineCrossed(*other.gameObject());
}

void TimeTrialConfig::LineCrossed(engine::GameObject& line) {
    // The routine sets the flag and leaves it set, so touching another line trigger during its
    // one-second wait starts nothing.
    if (runningRoutine) return;
    if (!line.CompareTag("FinishLine") && !line.CompareTag("Finish")) return;
    StartCoroutine(StartTimeTrial());
}

engine::Routine TimeTrialConfig::StartTimeTrial() {
    runningRoutine = true;
    RaceUISeam* ui = FindRacePartner<RaceUISeam>();
    if (ui) ui->SetCountDownText("GO!");
    if (auto* sound = FindRacePartner<RaceSoundSeam>())
        sound->PlayDefaultSound(RaceSoundClip::startRaceSound);
    if (RaceManager* race = RaceManager::instance.get()) race->StartRace();
    for (const auto& c : gameObject()->components())
        if (auto* ghost = dynamic_cast<RacerGhostRecorderSeam*>(c.get())) ghost->SetRecord(true);
    // Ends the AIMode that Start chooses for an auto-driven run-up; without auto drive the mode is
    // PlayerMode already.
    if (auto* stats = GetComponent<Statistics>()) stats->PlayerMode();
    co_await engine::WaitForSeconds(1.0f);
    // Looked up afresh, as the UI found before the wait may be gone.
    if ((ui = FindRacePartner<RaceUISeam>())) ui->SetCountDownText("");
    engine::Object::Destroy(this);
}

}
