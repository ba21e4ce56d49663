#pragma once

#include <filesystem>
#include <string>

namespace engine {

class Engine;

// `leanline --screenshot FILE --at SECONDS`: runs the engine's loaded scene
// with a fixed frame time of 0.02 s (as the headless run) until SECONDS of
// game time and saves that frame as a PNG. Adds a hidden GL window (the
// offscreen driver when there is no display) when the engine has no drawing
// module yet, at `width`×`height`. False with the reason in `error` when no
// GL context can be made, the time is negative or the file cannot be written.
bool CaptureScreenshot(Engine& engine, const std::filesystem::path& file, double atSeconds,
                       std::string* error, int width = 1280, int height = 720);

}
