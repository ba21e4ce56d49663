/*
 * Serves ad settings from a JSON file and stores pushed settings as files, over a small HTTP
 * server. The constructor registers the two routes, which hand their parameters to Fetch and Push
 * and copy the Reply into the response; both can also be called without a running server. Start
 * binds the port and then listens on a thread of its own, and Stop ends that loop and joins the
 * thread. Requests share nothing but the settings, which they only read.
 */
#include "AdConfigServer.h"

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

namespace leanline::adconfig {

namespace {

using Json = nlohmann::json;

// 1 MiB; httplib refuses a larger request body before the push handler runs.
constexpr std::size_t kMaxPushBytes = 1u << 20;

std::string ErrorBody(const std::string& message) {
    return Json{{"error", message}}.dump();
}

// Letters, digits, '.', '-' and '_' only: the name becomes part of a file name.
std::string SafeName(const std::string& text) {
    std::string out;
    for (char c : text)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_')
            out += c;
    // Avoids an empty name and one starting with a dot: ".." becomes "app..", while "a/b" has
    // already become "ab".
    if (out.empty() || out.front() == '.') out = "app" + out;
    return out.substr(0, 100);
}

std::string UtcStamp() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &tm);
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    return std::string(text) + "." + std::to_string(ms) + "Z";
}

}

struct AdConfigServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
};

AdConfigServer::AdConfigServer(Settings settings)
    : settings_(std::move(settings)), impl_(std::make_unique<Impl>()) {
    httplib::Server& s = impl_->server;
    s.set_payload_max_length(kMaxPushBytes);
    // The handlers capture `this`, which stays valid because the class cannot be copied and its
    // destructor stops the server first.
    s.Get("/api/fetch-app-data.php", [this](const httplib::Request& req, httplib::Response& res) {
        Reply reply = Fetch(req.get_param_value("b_id"), req.get_param_value("platform"));
        res.status = reply.status;
        res.set_content(reply.body, "application/json");
    });
    s.Post("/api/push-app-data.php", [this](const httplib::Request& req, httplib::Response& res) {
        Reply reply = Push(req.get_param_value("data"));
        res.status = reply.status;
        res.set_content(reply.body, "application/json");
    });
}

AdConfigServer::~AdConfigServer() {
    Stop();
}

AdConfigServer::Reply AdConfigServer::Fetch(const std::string& bundleId,
                                            const std::string& platform) const {
    std::ifstream in(settings_.configFile, std::ios::binary);
    if (!in) return {500, ErrorBody("cannot read " + settings_.configFile.string())};
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, a syntax error comes back as a discarded value and is answered
    // with a 500.
    Json doc = Json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return {500, ErrorBody(settings_.configFile.string() + " is not a JSON object")};
    auto app = doc.find(bundleId);
    if (app == doc.end()) return {404, ErrorBody("unknown app " + bundleId)};
    if (app->is_object() && app->contains(platform) && (*app)[platform].is_object())
        return {200, (*app)[platform].dump(2)};
    // Without an object for the platform the whole entry is the reply, which serves entries that
    // are not split by platform.
    return {200, app->dump(2)};
}

AdConfigServer::Reply AdConfigServer::Push(const std::string& data) const {
    Json doc = Json::parse(data, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return {400, ErrorBody("the field \"data\" is not a JSON object")};
    auto member = doc.find("bundleIdentifier");
    std::string bundle =
        member != doc.end() && member->is_string() ? member->get<std::string>() : "unknown";
    std::error_code error;
    // The error is not looked at here: if the folder is missing, the file fails to open and the
    // stream check below reports it.
    std::filesystem::create_directories(settings_.pushFolder, error);
    std::string name = SafeName(bundle) + "-" + UtcStamp() + ".json";
    std::ofstream out(settings_.pushFolder / name, std::ios::binary);
    out << doc.dump(4) << "\n";
    if (!out) return {500, ErrorBody("cannot write " + (settings_.pushFolder / name).string())};
    return {200, Json{{"status", "stored"}, {"file", name}}.dump()};
}

bool AdConfigServer::Start(std::string* error) {
    Impl& impl = *impl_;
    // Port 0 lets the system choose, and the chosen number is kept for baseAddress; a failed bind
    // leaves a value that is not positive.
    impl.port =
        settings_.port == 0
            ? impl.server.bind_to_any_port(settings_.host)
            : (impl.server.bind_to_port(settings_.host, settings_.port) ? settings_.port : -1);
    if (impl.port <= 0) {
        if (error)
            *error = "cannot listen on " + settings_.host + ":" + std::to_string(settings_.port);
        return false;
    }
    // The reference stays good because Impl lives on the heap and Stop joins the thread before it
    // is freed.
    impl.thread = std::thread([&impl] { impl.server.listen_after_bind(); });
    // The socket listens already; requests queue until the loop runs.
    for (int i = 0; i < 200 && !impl.server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The wait lasts about a second at most (200 times 5 ms), and the result is true even if the
    // loop is not yet running.
    return true;
}

bool AdConfigServer::Run(std::string* error) {
    if (!Start(error)) return false;
    // Serving happens on the thread that Start made; this call just waits for it to end.
    impl_->thread.join();
    return true;
}

void AdConfigServer::Stop() {
    if (!impl_) return;
    impl_->server.stop();
    // The check lets Stop be called again, or without a Start. A thread left joinable would end
    // the program when destroyed.
    if (impl_->thread.joinable()) impl_->thread.join();
}

int AdConfigServer::port() const {
    // 0 until Start has been called; after that the port really bound, which baseAddress needs as
    // well.
    return impl_->port;
}

std::string AdConfigServer::baseAddress() const {
    return "http://" + settings_.host + ":" + std::to_string(impl_->port) + "/";
}

}
