/*
 * Advances the engine to a chosen moment and has that frame written to a file. It checks the time,
 * finds or creates the drawing module, runs all frames but the last, requests the capture, and
 * runs the last one. Failures return false, with the reason in `error` if the caller passed a
 * string.
 */
#include "platform/render/ScreenshotCapture.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/data/Engine.h"
#include "platform/render/Graphics.h"

namespace engine {

bool CaptureScreenshot(Engine& engine, const std::filesystem::path& file, double atSeconds,
                       std::string* error, int width, int height) {
    // Written as a negated comparison so that NaN, which fails every ordering test, is rejected
    // too.
    if (!(atSeconds >= 0.0) || atSeconds > 24.0 * 3600.0) {
        if (error) *error = "the time must be between 0 and 86400 seconds";
        return false;
    }
    Graphics* graphics = engine.GetModule<Graphics>();
    if (!graphics) {
        Graphics::Settings settings;
        settings.window = WindowSettings::Hidden(width, height);
        std::string why;
        auto created = Graphics::Create(settings, &why);
        if (!created) {
            if (error) *error = "no drawing: " + why;
            return false;
        }
        graphics = engine.AddModule(std::move(created));
    }
    if (graphics->isNull()) {
        if (error) *error = "screenshots need GL drawing, not the null device";
        return false;
    }
    constexpr double kFrame = 0.02;
    // The last frame lands exactly on the time asked for.
    const int frames = std::max(1, static_cast<int>(std::ceil(atSeconds / kFrame - 1e-9)));
    // At 0.05 s, 2.5 rounds up to 3 frames of about 0.0167 s. At 0 s one frame of 0.02 s still
    // runs, as something has to be drawn.
    const double step = atSeconds > 0.0 ? atSeconds / frames : kFrame;
    for (int i = 0; i < frames - 1 && !Application::isQuitRequested(); ++i)
        engine.RunFrame(step);
    // Has to come before the final RunFrame, which draws the picture to be saved.
    graphics->CaptureScreenshot(file);
    engine.RunFrame(step);
    if (graphics->lastScreenCameras() == 0)
        Debug::LogWarning(
            fmt::format("No camera draws to the screen at {:g} s; the screenshot holds only the UI",
                        atSeconds));
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        if (error)
            *error = "the screenshot could not be written to " + file.string() + " (see the log)";
        return false;
    }
    return true;
}

}
