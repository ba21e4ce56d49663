#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace leanline::adconfig {

// A local stand-in of the ad-configuration web service, for development and
// tests. It answers the game's fetch
//   GET  /api/fetch-app-data.php?b_id=BUNDLE&platform=NAME
// with the entry for BUNDLE of a JSON file (read again at every request, so
// edits apply at once):
//   { "com.leanline.game": { "hide_ads": 0, "ad_show_mechanism": "Priority",
//                            "scenes": [...], "ids": {...} } }
// An entry may instead hold one reply per platform: { "Google": {...}, "Apple": {...} }.
// Pushes
//   POST /api/push-app-data.php   (form field "data": the layer's settings)
// are checked to be JSON and stored as "<bundleIdentifier>-<UTC time>.json" in
// the push folder; the reply names the file.
class AdConfigServer {
public:
    struct Settings {
        std::filesystem::path configFile;
        std::filesystem::path pushFolder;
        std::string host = "127.0.0.1";
        int port = 0;  // 0: any free port
    };

    explicit AdConfigServer(Settings settings);
    ~AdConfigServer();
    AdConfigServer(const AdConfigServer&) = delete;
    AdConfigServer& operator=(const AdConfigServer&) = delete;

    // Binds and serves on a thread of its own; false with the reason.
    bool Start(std::string* error);
    void Stop();
    int port() const;
    // "http://127.0.0.1:PORT/", the base address the game takes.
    std::string baseAddress() const;
    // Blocks serving on the calling thread (the tool's main).
    bool Run(std::string* error);

    // The reply to a fetch, with its HTTP status.
    struct Reply {
        int status = 200;
        std::string body;
    };
    Reply Fetch(const std::string& bundleId, const std::string& platform) const;
    Reply Push(const std::string& data) const;

private:
    struct Impl;
    Settings settings_;
    std::unique_ptr<Impl> impl_;
};

}
