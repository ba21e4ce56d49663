#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/data/Engine.h"
#include "support/TempFolder.h"

namespace engine::test {

// A fresh engine for one test: its own world, clocks, temporary data folder
// and a log capture. Steps frames with a fixed frame time, so the number of
// physics steps is exact (one per frame at the default 0.02 s).
class TestWorld {
public:
    explicit TestWorld(double frameSeconds = 0.02);
    ~TestWorld();

    Engine& engine() { return *engine_; }
    World& world() { return engine_->world(); }
    LogCapture& log() { return log_; }
    const std::filesystem::path& dataFolder() const { return data_.path(); }

    GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr) {
        return world().CreateGameObject(std::move(name), parent);
    }

    // Runs one frame of `frameSeconds` (or the given time).
    void Step() { engine_->RunFrame(frameSeconds_); }
    void Step(double seconds) { engine_->RunFrame(seconds); }
    void StepFrames(int frames) {
        for (int i = 0; i < frames; ++i)
            Step();
    }
    // Runs frames until `seconds` of real time have passed.
    void StepSeconds(double seconds);

private:
    double frameSeconds_;
    TempFolder data_;
    LogCapture log_;
    std::unique_ptr<Engine> engine_;
};

}
