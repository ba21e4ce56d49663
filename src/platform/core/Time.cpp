/*
 * Keeps the game, unscaled, physics and real clocks in one shared state. BeginFrame feeds in the
 * real frame time, and TakeDueFixedSteps turns the gathered game time into a number of physics
 * steps. Each step then runs between BeginFixedStep and EndFixedStep, during which deltaTime and
 * time answer with the physics values.
 */
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Application.h"

namespace engine {

namespace {
struct Clock {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    double realtime = 0.0;
    double accumulator = 0.0;  // game time not yet covered by physics steps
    int frameCount = 0;
    bool inFixedStep = false;
};
Clock g_clock;
}

float Time::deltaTime() {
    return g_clock.inFixedStep ? g_clock.fixedDeltaTime : g_clock.deltaTime;
}
float Time::unscaledDeltaTime() {
    return g_clock.unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
    return g_clock.fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
    // The floor keeps the divisor in TakeDueFixedSteps above zero.
    g_clock.fixedDeltaTime = std::max(seconds, 1e-4f);
}
float Time::timeScale() {
    return g_clock.timeScale;
}
void Time::SetTimeScale(float scale) {
    // Negative scales become 0, so game time cannot run backwards; infinity and NaN fall back to
    // normal speed.
    g_clock.timeScale = std::isfinite(scale) ? std::max(scale, 0.0f) : 1.0f;
}
double Time::time() {
    return g_clock.inFixedStep ? g_clock.fixedTime : g_clock.time;
}
double Time::unscaledTime() {
    return g_clock.unscaledTime;
}
double Time::fixedTime() {
    return g_clock.fixedTime;
}
double Time::realtimeSinceStartup() {
    return g_clock.realtime;
}
int Time::frameCount() {
    return g_clock.frameCount;
}
float Time::maximumDeltaTime() {
    return g_clock.maximumDeltaTime;
}
void Time::SetMaximumDeltaTime(float seconds) {
    // Raised to the current fixed step if shorter, so that one long frame at scale 1 can still
    // fill a step.
    g_clock.maximumDeltaTime = std::max(seconds, g_clock.fixedDeltaTime);
}
bool Time::inFixedTimeStep() {
    return g_clock.inFixedStep;
}

void Time::Reset() {
    g_clock = Clock{};
}

void Time::BeginFrame(double realSeconds) {
    // A negative or non-finite time counts as zero, but the frame itself is still counted.
    if (!std::isfinite(realSeconds) || realSeconds < 0.0) realSeconds = 0.0;
    g_clock.realtime += realSeconds;
    // Only realtime takes the full amount: with the default cap, a 2 s hitch moves the other
    // clocks by at most a third of a second.
    double capped = std::min(realSeconds, static_cast<double>(g_clock.maximumDeltaTime));
    g_clock.unscaledDeltaTime = static_cast<float>(capped);
    g_clock.unscaledTime += capped;
    // A full-screen view over the game halts it as a time scale of 0 would,
    // without touching the scale the game set.
    double scaled = Application::isCovered() ? 0.0 : capped * g_clock.timeScale;
    g_clock.deltaTime = static_cast<float>(scaled);
    g_clock.time += scaled;
    g_clock.accumulator += scaled;
    ++g_clock.frameCount;
}

int Time::TakeDueFixedSteps() {
    // A tiny tolerance keeps 0.02 + 0.02 + ... from missing a step to rounding.
    const double step = g_clock.fixedDeltaTime;
    int steps = static_cast<int>(std::floor((g_clock.accumulator + 1e-9) / step));
    // The remainder carries over: 0.05 s at a step of 0.02 gives 2 steps and leaves about 0.01.
    // The tolerance can grant a step slightly early, which would otherwise leave the accumulator
    // below zero.
    if (steps > 0) g_clock.accumulator = std::max(0.0, g_clock.accumulator - steps * step);
    return steps;
}

// The physics clock moves before the step's callbacks, so they read the time at the end of the
// step.
void Time::BeginFixedStep() {
    g_clock.inFixedStep = true;
    g_clock.fixedTime += g_clock.fixedDeltaTime;
}

void Time::EndFixedStep() {
    g_clock.inFixedStep = false;
}

}
