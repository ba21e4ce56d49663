/*
 * Drives one racer without a player. Physics steps read the speeds, work out how much caution the
 * course needs and send throttle and steering to the vehicle, while frame updates cast the sensor
 * rays and watch for a stuck racer. The two sides meet in plain fields: Sensors leaves
 * avoidanceSteer, the routines leave reverse and avoidOffset, and the next physics step picks them
 * up. Sensor readings and collisions start overtakes, and trigger volumes set the brake zone and
 * fire nitro. The formulas sit in helpers such as DriverLaw, SensorRays and StuckWatch; this class
 * gathers their inputs and keeps their results.
 */
#include "control/OpponentControl.h"

#include <array>
#include <cmath>
#include <vector>

#include "control/DifficultyTable.h"
#include "control/DriverLaw.h"
#include "control/DriverTuning.h"
#include "control/OvertakeManeuver.h"
#include "control/StuckWatch.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "race/Brakezone.h"
#include "race/ProgressTracker.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "vehicle/DrivableVehicle.h"
#include "vehicle/Motorbike_Controller.h"

namespace leanline {

using engine::Mathf;
using engine::Vector3;

namespace {

// The racer a collider belongs to: its root, when that carries racer
// statistics and the collider is not on the layer of knocked-out, respawning
// and ghost vehicles.
engine::Transform* RacerOf(const engine::Collider* collider) {
    // Null is an ordinary answer here: no collider, an ignored layer and plain scenery all give
    // it, so callers treat null as "not a racer".
    if (!collider) return nullptr;
    static const int ignoreLayer = engine::LayerMask::NameToLayer("IgnoreCollision");
    engine::GameObject* go = collider->gameObject();
    if (!go || go->layer() == ignoreLayer) return nullptr;
    engine::GameObject* root = go->root();
    return root && root->GetComponent<Statistics>() ? root->transform() : nullptr;
}

}

// Tuning values and working state are listed together. Working values such as throttle,
// targetAngle and requiredSpeed are overwritten as NavigateAI runs, so setting them from outside
// has no lasting effect. rigid_ is left out because body() finds it on demand.
void OpponentControl::Reflect(engine::FieldList<OpponentControl>& f) {
    f.Field("difficulty", &OpponentControl::difficulty);
    f.Field("aiState", &OpponentControl::aiState);
    f.Field("stats", &OpponentControl::stats);
    f.Field("bike_controller", &OpponentControl::bike_controller);
    f.Field("accelerationSensitivity", &OpponentControl::accelerationSensitivity).Range(0, 10);
    f.Field("accelerationWander", &OpponentControl::accelerationWander).Range(0, 1);
    f.Field("accelerationFluctationRate", &OpponentControl::accelerationFluctationRate)
        .Range(0, 10)
        .Unit("1/s");
    f.Field("brakeSensitivity", &OpponentControl::brakeSensitivity).Range(0, 10);
    f.Field("steerSensitivity", &OpponentControl::steerSensitivity).Range(0, 1).Unit("1/degree");
    f.Field("avoidanceSensitivity", &OpponentControl::avoidanceSensitivity).Range(0, 2);
    f.Field("maxWanderDistance", &OpponentControl::maxWanderDistance).Range(0, 20).Unit("m");
    f.Field("wanderRate", &OpponentControl::wanderRate).Range(0, 10).Unit("1/s");
    f.Field("cautionSpeed", &OpponentControl::cautionSpeed).Range(0, 1);
    f.Field("overtakeStrength", &OpponentControl::overtakeStrength).Range(0, 20).Unit("m");
    f.Field("nitroProbability", &OpponentControl::nitroProbability).Range(0, 1);
    f.Field("cautionAngle", &OpponentControl::cautionAngle).Range(0, 180).Unit("degrees");
    f.Field("cautionAmount", &OpponentControl::cautionAmount).Range(0, 1000).Unit("degrees s/rad");
    f.Field("maxOvertakeTime", &OpponentControl::maxOvertakeTime).Range(0, 60).Unit("s");
    f.Field("randomBehaviour", &OpponentControl::randomBehaviour);
    f.Field("forwardDistance", &OpponentControl::forwardDistance).Range(0, 200).Unit("m");
    f.Field("forwardLateralDistance", &OpponentControl::forwardLateralDistance)
        .Range(0, 20)
        .Unit("m");
    f.Field("sidewayDistance", &OpponentControl::sidewayDistance).Range(0, 50).Unit("m");
    f.Field("angleDistance", &OpponentControl::angleDistance).Range(0, 100).Unit("m");
    f.Field("sensorHeight", &OpponentControl::sensorHeight).Range(-10, 10).Unit("m");
    f.Field("respawnTime", &OpponentControl::respawnTime).Range(0, 600).Unit("s");
    f.Field("target", &OpponentControl::target);
    f.Field("overtakeTarget", &OpponentControl::overtakeTarget);
    f.Field("offsetTargetPos", &OpponentControl::offsetTargetPos);
    f.Field("steerVector", &OpponentControl::steerVector);
    f.Field("newSteer", &OpponentControl::newSteer);
    f.Field("avoidanceSteer", &OpponentControl::avoidanceSteer);
    f.Field("avoidOffset", &OpponentControl::avoidOffset).Unit("m");
    f.Field("randomValue", &OpponentControl::randomValue).Range(0, 100);
    f.Field("requiredSpeed", &OpponentControl::requiredSpeed);
    f.Field("aproachingAngle", &OpponentControl::aproachingAngle).Unit("degrees");
    f.Field("spinningAngle", &OpponentControl::spinningAngle).Unit("degrees");
    f.Field("cautionRequired", &OpponentControl::cautionRequired).Range(0, 1);
    f.Field("throttleSensitvity", &OpponentControl::throttleSensitvity);
    f.Field("throttle", &OpponentControl::throttle).Range(-1, 1);
    f.Field("targetAngle", &OpponentControl::targetAngle).Unit("degrees");
    f.Field("stuckTimer", &OpponentControl::stuckTimer).Unit("s");
    f.Field("reverseTimer", &OpponentControl::reverseTimer).Unit("s");
    f.Field("topSpeed", &OpponentControl::topSpeed);
    f.Field("currentSpeed", &OpponentControl::currentSpeed);
    f.Field("brakeSpeed", &OpponentControl::brakeSpeed);
    f.Field("overtakeCounter", &OpponentControl::overtakeCounter).Unit("s");
    f.Field("overtakeNow", &OpponentControl::overtakeNow);
    f.Field("reverse", &OpponentControl::reverse);
    f.Field("somethingFront", &OpponentControl::somethingFront);
    f.Field("somethingLeft", &OpponentControl::somethingLeft);
    f.Field("somethingRight", &OpponentControl::somethingRight);
    f.Field("brakezone", &OpponentControl::brakezone);
}

void OpponentControl::Awake() {
    stats = GetComponent<Statistics>();
    bike_controller = GetComponent<Motorbike_Controller>();
    // Used as the second noise coordinate in NavigateAI, so that racers with equal settings still
    // drift and vary their throttle differently. It replaces whatever value the field held before.
    randomValue = engine::Random::value() * 100.0f;
}

void OpponentControl::Start() {
    // The order matters: the difficulty and the random rates are written first, and the track's
    // tuning comes last so that its values are not overwritten by them.
    SetDifficulty(difficulty);
    RandomizeAIBehaviour();
    // The track's own tuning, when its scene has one.
    if (const auto* tuning = engine::World::current()->FindObjectOfType<DriverTuning>())
        tuning->ApplyTo(*this, GetComponent<ProgressTracker>());
}

void OpponentControl::SetDifficulty(AiDifficulty value) {
    // Custom means the gains already in the fields are to be kept, so neither they nor the stored
    // difficulty change.
    if (value == AiDifficulty::Custom) return;
    difficulty = value;
    // The gains go in with their present values and are copied back one by one below; a gain added
    // to DriverGains needs a line in both places.
    DriverGains gains{accelerationSensitivity, brakeSensitivity, accelerationWander,
                      nitroProbability};
    DifficultyTable::Apply(value, gains, engine::Random::Default());
    accelerationSensitivity = gains.accelerationSensitivity;
    brakeSensitivity = gains.brakeSensitivity;
    accelerationWander = gains.accelerationWander;
    nitroProbability = gains.nitroProbability;
}

void OpponentControl::RandomizeAIBehaviour() {
    if (!randomBehaviour) return;
    // These are noise inputs per second, so a rate of 0.1 moves one unit along the noise in ten
    // seconds and 0.25 does so in four. With randomBehaviour off the configured rates stay.
    wanderRate = engine::Random::Range(0.01f, 0.25f);
    accelerationFluctationRate = engine::Random::Range(0.1f, 1.0f);
}

DrivableVehicle* OpponentControl::vehicle() {
    return GetComponent<DrivableVehicle>();
}

engine::Rigidbody* OpponentControl::body() {
    // Looked up on first use and again for as long as the reference is empty. The result can still
    // be null, which NavigateAI reads as no spin.
    if (!rigid_) rigid_ = GetComponent<engine::Rigidbody>();
    return rigid_.get();
}

void OpponentControl::FixedUpdate() {
    Statistics* s = stats.get();
    if (!s) return;
    const DrivableVehicle* ride = vehicle();
    // Both speeds must be fresh before NavigateAI runs, since it compares them. Without a vehicle
    // they are worked out from zero.
    currentSpeed = ride ? ride->ShownSpeed() : 0.0f;
    topSpeed = DriverLaw::TopSpeed(brakezone, s->knockedOut, brakeSpeed,
                                   ride ? ride->ShownTopSpeed() : 0.0f);
    NavigateAI();
}

void OpponentControl::NavigateAI() {
    Statistics* s = stats.get();
    engine::GameObject* point = s ? s->target.get() : nullptr;
    // Taken anew from the statistics on each call, so a moved or replaced aim point is followed at
    // once. Without one the method stops here and sends no new input to the vehicle.
    target = point ? point->transform() : nullptr;
    if (!target) return;
    engine::Transform& self = *transform();

    // This compares headings, not the bearing to the point: a racer far to one side but parallel
    // to the course gets 0, and one riding square across it gets 90.
    aproachingAngle = Vector3::Angle(target->forward(), self.forward());
    engine::Rigidbody* rb = body();
    // Turns spin in radians per second into degrees that can be set against cautionAngle: 0.5
    // rad/s with a cautionAmount of 30 gives 15 degrees.
    spinningAngle = (rb ? rb->angularVelocity().magnitude() : 0.0f) * cautionAmount;
    cautionRequired = DriverLaw::CautionRequired(aproachingAngle, spinningAngle, cautionAngle);
    requiredSpeed = DriverLaw::RequiredSpeed(topSpeed, cautionSpeed, cautionRequired);

    const float time = static_cast<float>(engine::Time::time());
    float offset = avoidOffset;
    // On the normal path the offset is a slow drift that replaces avoidOffset, so a value left
    // over from a finished overtake does no harm. The noise, nominally 0 to 1, is stretched to -1
    // to 1: 0.75 with a maxWanderDistance of 3 gives 1.5 m to the right of the point.
    if (aiState == AiState::FollowingPath)
        offset =
            maxWanderDistance * (2.0f * Mathf::PerlinNoise(time * wanderRate, randomValue) - 1.0f);
    offsetTargetPos = target->position() + target->right() * offset;

    // The sensitivity is chosen from the required and current speeds, so it has to be computed
    // after the former and before the throttle that uses it.
    throttleSensitvity = DriverLaw::Sensitivity(requiredSpeed, currentSpeed,
                                                accelerationSensitivity, brakeSensitivity);
    throttle =
        DriverLaw::Throttle(requiredSpeed, currentSpeed, throttleSensitvity, accelerationWander,
                            Mathf::PerlinNoise(time * accelerationFluctationRate, randomValue));

    steerVector = self.InverseTransformPoint(offsetTargetPos);
    // x comes first because the angle is measured from straight ahead (z), not from the side axis.
    // A point 5 m ahead and 5 m right gives 45 degrees, and one to the left gives a negative
    // angle.
    targetAngle = Mathf::Atan2(steerVector.x, steerVector.z) * Mathf::Rad2Deg;
    newSteer = DriverLaw::Steer(targetAngle, steerSensitivity, currentSpeed);
    // One signed throttle value serves as both motor and brake request; FeedInput has DriverLaw
    // turn the pair into the final command.
    FeedInput(throttle, throttle, newSteer);
}

void OpponentControl::FeedInput(float motor, float brake, float steer) {
    // Reversing and side avoidance are applied here, after NavigateAI has finished, so they affect
    // the command without disturbing the stored throttle and newSteer. The computer driver leaves
    // the handbrake at zero.
    const BikeCommand c = DriverLaw::FeedInput(motor, brake, steer, reverse, avoidanceSteer);
    if (DrivableVehicle* ride = vehicle()) ride->SetDriveInputs(c.motor, c.brake, c.steer, 0.0f);
}

void OpponentControl::Update() {
    // Sensors goes first because CheckIfStuck reads the somethingFront it has just set.
    Sensors();
    CheckIfStuck();
}

SensorGeometry OpponentControl::sensorGeometry() const {
    // The braces fill the struct by position and the five values are all floats, so two swapped
    // entries would go unnoticed by the compiler.
    return {forwardDistance, forwardLateralDistance, sidewayDistance, angleDistance, sensorHeight};
}

void OpponentControl::Sensors() {
    // Cleared first, then rewritten from this frame's rays below. Physics steps between two frames
    // keep steering by the last reading.
    avoidanceSteer = 0.0f;
    somethingFront = somethingLeft = somethingRight = false;
    engine::Transform& self = *transform();
    const engine::GameObject* me = gameObject()->root();
    const auto rays = SensorRays::Layout(self.position(), self.rotation(), sensorGeometry());

    std::array<SensorHit, SensorRays::Count> hits{};
    engine::Transform* racerAhead = nullptr;
    // The racer's own colliders are not obstacles: the rays pass through its
    // body, and look past any other collider of its own.
    const engine::Rigidbody* own = body();
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Get();
    for (int i = 0; i < SensorRays::Count; ++i) {
        const SensorRay& ray = rays[i];
        engine::RaycastHit nearest;
        if (!physics.Raycast(ray.origin, ray.direction, ray.length,
                             engine::Physics::kDefaultRaycastLayers, nearest, own))
            continue;
        const engine::Collider* found = nearest.collider;
        // The cast already leaves out the racer's own rigidbody, but a collider under the same
        // root can belong to another body. The ray is then cast again for all hits, and the first
        // one listed from a different root is taken.
        if (found && found->gameObject()->root() == me) {
            found = nullptr;
            for (const engine::RaycastHit& hit :
                 engine::Physics::RaycastAll(ray.origin, ray.direction, ray.length))
                if (hit.collider && hit.collider->gameObject()->root() != me) {
                    found = hit.collider;
                    break;
                }
            // Nothing but the racer itself was on this ray, so its entry keeps the default of no
            // hit.
            if (!found) continue;
        }
        engine::Transform* racer = RacerOf(found);
        // An obstacle that is not a racer still counts as a hit, with the second flag false, so
        // that Interpret can tell the two apart.
        hits[i] = {true, racer != nullptr};
        if (i == SensorRays::CentreForward) racerAhead = racer;
    }
    const SensorReading reading = SensorRays::Interpret(hits, avoidanceSensitivity);
    somethingFront = reading.somethingFront;
    somethingLeft = reading.somethingLeft;
    somethingRight = reading.somethingRight;
    avoidanceSteer = reading.avoidanceSteer;
    // Both are needed: the reading decides that an overtake is due, and the transform, kept from
    // the centre forward ray alone, says whom to pass.
    if (reading.racerAhead && racerAhead) BeginOvertake(*racerAhead);
}

void OpponentControl::BeginOvertake(engine::Transform& racer) {
    // The target is replaced even during an overtake, so the running routine turns to the newest
    // racer. A second routine is not started, as two would both advance overtakeCounter and use up
    // the time twice as fast.
    overtakeTarget = &racer;
    if (aiState != AiState::Overtaking) StartCoroutine(AttemptOvertake());
}

void OpponentControl::CheckIfStuck() {
    RaceManager* race = RaceManager::instance.get();
    Statistics* s = stats.get();
    // Standing still is normal before the start, after the finish and when knocked out, so the
    // stuck timer is not advanced then.
    if (!race || !race->raceStarted || (s && (s->finishedRace || s->knockedOut))) return;
    const StuckEvents events = StuckWatch::Check(engine::Time::deltaTime(), currentSpeed,
                                                 somethingFront, reverse, respawnTime, stuckTimer);
    if (events.startReverse) StartCoroutine(Reverse());
    if (events.respawn) RespawnRacer();
}

void OpponentControl::RespawnRacer() {
    // Reset before anything else, so the racer gets a full respawnTime again even when there is no
    // race manager to ask.
    stuckTimer = 0.0f;
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;
    Statistics* s = stats.get();
    race->RespawnRacer(*gameObject(), s ? s->lastPassedNode.get() : nullptr, 3.0f);
}

void OpponentControl::EndOvertake() {
    // A running AttemptOvertake notices this at its next step, where the cleared overtakeNow makes
    // it return.
    OvertakeManeuver::End({aiState, overtakeNow, overtakeCounter, avoidOffset});
}

float OpponentControl::PositionDifference(const Vector3& a, const Vector3& b) {
    return Vector3::Distance(a, b);
}

engine::Routine OpponentControl::AttemptOvertake() {
    // State holds references, so Step changes this component's own fields. Of the four, the last
    // two are both floats and must stay in this order.
    const OvertakeManeuver::State state{aiState, overtakeNow, overtakeCounter, avoidOffset};
    OvertakeManeuver::Begin(state);
    for (;;) {
        // Built afresh on each pass. If the target is gone, targetExists keeps its default of
        // false and Step ends the overtake.
        OvertakeSight sight;
        if (engine::Transform* other = overtakeTarget.get()) {
            engine::Transform& self = *transform();
            const Vector3 local = self.InverseTransformPoint(other->position());
            const Vector3 toOther = other->position() - self.position();
            sight.targetExists = true;
            sight.bearing = Mathf::Atan2(local.x, local.z) * Mathf::Rad2Deg;
            sight.behind = Vector3::Angle(self.forward(), toOther) > 90.0f;
            sight.distance = PositionDifference(self.position(), other->position());
        }
        // The step comes before the wait, so the aim point's shift is already set in the frame
        // where the overtake begins.
        if (!OvertakeManeuver::Step(state, engine::Time::deltaTime(), maxOvertakeTime,
                                    overtakeStrength, sight))
            co_return;
        co_await engine::NextFrame();
    }
}

engine::Routine OpponentControl::Reverse() {
    reverse = true;
    // reverseTimer and reverse live in the component, where ReverseStep works on them each frame
    // and FeedInput reads the flag on physics steps.
    while (StuckWatch::ReverseStep(engine::Time::deltaTime(), reverseTimer, reverse))
        co_await engine::NextFrame();
}

engine::Routine OpponentControl::UseNitro(float time) {
    DrivableVehicle* ride = vehicle();
    Statistics* s = stats.get();
    // With nitro already on, a further trigger is ignored rather than extending the burst;
    // otherwise the first routine to finish would cut the later one short.
    if (!enabled() || (s && s->knockedOut) || !ride || ride->NitroOn()) co_return;
    ride->SetNitro(true);
    co_await engine::WaitForSeconds(time);
    // The vehicle may have gone while the routine waited.
    if (DrivableVehicle* still = vehicle()) still->SetNitro(false);
}

void OpponentControl::OnCollisionEnter(const engine::Collision& collision) {
    engine::Transform* other = RacerOf(collision.collider);
    if (!other || other->gameObject()->root() == gameObject()->root()) return;
    engine::Transform& self = *transform();
    // Only a racer in the front half is worth passing. One that runs into the back of this racer
    // lies beyond 90 degrees and starts nothing.
    if (Vector3::Angle(self.forward(), other->position() - self.position()) < 90.0f)
        BeginOvertake(*other);
}

void OpponentControl::OnTriggerEnter(engine::Collider& other) {
    // The tag is tested first, so a random number is drawn only for nitro triggers. A probability
    // of 0.5 lets about half the entries fire.
    if (other.CompareTag("NitroTrigger") && engine::Random::value() <= nitroProbability)
        StartCoroutine(UseNitro(5.0f));
    // Applies a brake zone on the very step it is entered, without waiting for the first stay
    // call.
    OnTriggerStay(other);
}

void OpponentControl::OnTriggerStay(engine::Collider& other) {
    if (const Brakezone* zone = other.GetComponent<Brakezone>()) {
        // Set again on each stay call, so where two zones overlap, leaving one clears the flag
        // only until the other reports again.
        brakezone = true;
        brakeSpeed = zone->targetSpeed;
    }
}

void OpponentControl::OnTriggerExit(engine::Collider& other) {
    // Only the flag is cleared; brakeSpeed keeps the last zone's value and is still handed to
    // DriverLaw::TopSpeed.
    if (other.GetComponent<Brakezone>()) brakezone = false;
}

}
