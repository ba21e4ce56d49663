// leanline_trackgen: builds a race track's meshes and scene from a track file.
//
//   ./build/leanline_trackgen tools/trackgen/tracks/HarbourRing.json
//
// writes assets/meshes/<Track>-Road.json, -Ground.json, -Barriers.json and
// assets/scenes/<Track>.json in the source tree (or under --assets DIR). The
// scene is loaded through the engine before it is written; a scene the game
// would refuse is not written.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#if __has_include("app/GameComponents.h")
#include "app/GameComponents.h"
// Tells CheckScene that the game's own components can be registered; without that header the tool
// still builds, with the platform's components only.
#define LEANLINE_HAS_GAME_COMPONENTS 1
#endif
#include "TrackGenerator.h"
#include "TrackPreview.h"
#include "TrackScreenshot.h"
#include "platform/PlatformComponents.h"
#include "platform/core/Application.h"
#include "platform/core/World.h"
#include "platform/data/Engine.h"
#include "platform/data/SceneFile.h"
#include "platform/render/Graphics.h"

namespace {

void PrintUsage() {
    std::fprintf(
        stderr,
        "usage: leanline_trackgen [--assets DIR] [--preview MAP.png] [--skip-scene-check]\n"
        "                         TRACK.json...\n"
        "  --assets DIR         write under DIR instead of the source tree's assets/\n"
        "  --preview MAP.png    also draw a map of the (last) track from above\n"
        "  --skip-scene-check   write the scene even if the engine refuses to load it\n");
}

// Builds the scene in a scratch engine exactly as the game would load it.
std::vector<std::string> CheckScene(const engine::DataValue& scene, const std::string& label,
                                    const std::filesystem::path& assets) {
    // Set before the scene is built, so that assets are looked up in the folder the meshes were
    // just written to, which --assets may have changed.
    engine::Application::SetAssetsPath(assets);
    // A local engine gives each check a fresh world that goes away on return.
    engine::Engine engine;
#ifdef LEANLINE_HAS_GAME_COMPONENTS
    leanline::RegisterGameComponents();
#endif
    engine::World& world = engine.world();
    engine::SceneFile::Result result = engine::SceneFile::Build(scene, label, world.NewSceneId());
    // Objects that were built are destroyed while the engine still exists, whether or not there
    // were errors. The errors live in `result`, so they outlast the objects.
    for (engine::GameObject* root : result.roots)
        world.DestroyImmediate(root);
    return result.errors;
}

}

// Returns 0 when everything succeeded, 1 when some track, preview or screenshot failed, and 2 for
// a bad command line. A failing track is reported and counted, and the loop moves on to the next
// one.
int main(int argc, char** argv) {
    // Runs before any scene is built, once for all tracks.
    engine::RegisterPlatformComponents();
    std::filesystem::path assets = std::filesystem::path(LEANLINE_SOURCE_DIR) / "assets";
    bool checkScene = true;
    std::string preview;
    std::string screenshot;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option with a value matches only if another argument follows, and ++i consumes that
        // argument. As the last argument, "--assets" falls through to the unknown option branch
        // and ends the run with 2.
        if (arg == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else if (arg == "--preview" && i + 1 < argc) {
            preview = argv[++i];
        } else if (arg == "--screenshot" && i + 1 < argc) {
            screenshot = argv[++i];
        } else if (arg == "--skip-scene-check") {
            checkScene = false;
        } else if (arg == "--help" || arg == "-h") {
            PrintUsage();
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "unknown option %s\n", arg.c_str());
            PrintUsage();
            return 2;
        } else {
            inputs.push_back(arg);
        }
    }
    if (inputs.empty()) {
        PrintUsage();
        return 2;
    }

    int failures = 0;
    for (const std::string& input : inputs) {
        std::vector<std::string> errors;
        // Errors are collected per input, so a message from one file is not printed again for the
        // next.
        auto description = leanline::trackgen::TrackDescription::FromFile(input, &errors);
        if (!description) {
            for (const auto& e : errors)
                std::fprintf(stderr, "%s\n", e.c_str());
            ++failures;
            continue;
        }
        auto track = leanline::trackgen::TrackGenerator::Generate(*description);
        if (!track.ok()) {
            for (const auto& p : track.problems)
                std::fprintf(stderr, "%s: %s\n", input.c_str(), p.c_str());
            ++failures;
            continue;
        }
        // Meshes first: the scene refers to them by name.
        leanline::trackgen::GeneratedTrack meshes = track;
        // Relies on the scene being the last entry of `files`. The entry is dropped from the copy
        // only, because `track` still needs it for the scene's own write and for the list of
        // written files.
        meshes.files.pop_back();
        std::string error;
        // Must come before CheckScene, which loads the scene against the assets folder. If the
        // check then refuses the scene, these meshes stay on disk.
        if (!leanline::trackgen::TrackGenerator::Write(meshes, assets, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            ++failures;
            continue;
        }
        if (checkScene) {
            // Checks the scene value in memory, so a refused scene leaves the scene file on disk
            // as it was.
            auto sceneErrors = CheckScene(track.scene, description->name + ".json", assets);
            if (!sceneErrors.empty()) {
                for (const auto& e : sceneErrors)
                    std::fprintf(stderr, "%s\n", e.c_str());
                std::fprintf(stderr, "%s: the scene was not written\n", input.c_str());
                ++failures;
                continue;
            }
        }
        leanline::trackgen::GeneratedTrack sceneOnly;
        // Takes the same last entry that was removed from `meshes`, so the two writes together
        // cover every file of the track once.
        sceneOnly.files.push_back(track.files.back());
        if (!leanline::trackgen::TrackGenerator::Write(sceneOnly, assets, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            ++failures;
            continue;
        }
        for (const auto& line : track.summary)
            std::printf("%s\n", line.c_str());
        // Reached only after both writes succeeded, so the list covers meshes and scene alike.
        for (const auto& f : track.files)
            std::printf("wrote %s\n", (assets / f.path).string().c_str());
        // The same path serves every input, so with several tracks the last one drawn remains. A
        // failure here is counted, but the track's files stay and the screenshot is still tried.
        if (!preview.empty()) {
            engine::Image map = leanline::trackgen::TrackPreview::Draw(
                {&track.ground, &track.road, &track.markings, &track.barriers}, track.layout, 2048);
            if (!leanline::trackgen::TrackPreview::WritePng(map, preview, &error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                ++failures;
            } else {
                std::printf("wrote %s\n", preview.c_str());
            }
        }
        if (!screenshot.empty()) {
            engine::Image picture;
            // Set again because CheckScene, which also sets it, does not run under
            // --skip-scene-check.
            engine::Application::SetAssetsPath(assets);
            // The track is passed by name, not as data, so this has to follow the writes. If Take
            // fails, the || skips SavePNG and `error` keeps Take's message.
            if (!leanline::trackgen::TrackScreenshot::Take(description->name, 1600, 1200, &picture,
                                                           nullptr, &error) ||
                !engine::Graphics::SavePNG(picture, screenshot, &error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                ++failures;
            } else {
                std::printf("wrote %s\n", screenshot.c_str());
            }
        }
    }
    // One track can add two failures, one for the preview and one for the screenshot, so only zero
    // or non-zero matters here.
    return failures == 0 ? 0 : 1;
}
