#pragma once

namespace engine {

// The clocks of the frame. Game time is real time scaled by `timeScale` (0 halts
// game time, physics steps and game-time waits); unscaled time always runs.
// Inside FixedUpdate and physics callbacks, deltaTime is the fixed step.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float timeScale();
    static void SetTimeScale(float scale);
    // Game time since start, seconds.
    static double time();
    static double unscaledTime();
    // Game time at the current (or last) physics step.
    static double fixedTime();
    // Wall-clock-independent real time: the sum of the real frame times fed to
    // the engine, so a headless run reads the same value on every machine.
    static double realtimeSinceStartup();
    static int frameCount();
    // Longest frame time that counts, seconds; longer frames are cut to this.
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    static bool inFixedTimeStep();

    // Driven by the engine's frame.
    static void Reset();
    static void BeginFrame(double realSeconds);
    static void BeginFixedStep();
    static void EndFixedStep();
    // Number of physics steps now due; consumes them from the accumulator.
    static int TakeDueFixedSteps();
};

}
