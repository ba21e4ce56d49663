/*
 * Sets the asset path, data folder and preferences before building the engine, and destroys the
 * engine before resetting preferences and clock.
 */
#include "support/TestWorld.h"

#include <cmath>

#include "platform/core/Application.h"
#include "platform/data/PlayerPrefs.h"

namespace engine::test {

TestWorld::TestWorld(double frameSeconds) : frameSeconds_(frameSeconds) {
    Application::SetAssetsPath(std::filesystem::path(LEANLINE_SOURCE_DIR) / "assets");
    Application::SetDataFolder(data_.path());
    PlayerPrefs::Reset();
    engine_ = std::make_unique<Engine>();
}

TestWorld::~TestWorld() {
    engine_.reset();
    PlayerPrefs::Reset();
    Time::Reset();
}

void TestWorld::StepSeconds(double seconds) {
    // Rounds to whole frames: 1 s at 0.02 s is 50.
    int frames = static_cast<int>(std::lround(seconds / frameSeconds_));
    StepFrames(frames);
}

}
