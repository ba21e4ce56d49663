/*
 * Sends the two requests to the configuration service and reports failure as an empty string, with
 * the reason in the log. Both calls return the reply itself, so the caller waits for up to the
 * time limit. The fetched reply goes through ReplyForLog before it is logged, while the caller
 * gets the unmasked body.
 */
#include "ads/ServerCommunicator.h"

#include <nlohmann/json.hpp>

#include "ads/AdTypes.h"
#include "platform/core/Debug.h"
#include "platform/services/HttpClient.h"

namespace TarnwickStudio {

using engine::Debug;
using engine::HttpClient;

namespace {
constexpr const char* kDownloadError = "ERROR: Couldn't download the json. ";
}

std::string ServerCommunicator::GetNetworkIdsJson(const std::string& bundleId,
                                                  const std::string& platform,
                                                  double timeOutSeconds) {
    if (LINK_BASE.empty()) {
        Debug::Log("No ad configuration service is set; the authored ad configuration holds");
        return "";
    }
    // The path is appended directly, so LINK_BASE has to bring its own slash. Encoding keeps
    // characters such as "&" in a value from starting a new parameter.
    std::string url = LINK_BASE + "api/fetch-app-data.php?b_id=" + HttpClient::UrlEncode(bundleId) +
                      "&platform=" + HttpClient::UrlEncode(platform);
    HttpClient::Options options;
    options.totalSeconds = timeOutSeconds;
    options.maxResponseBytes = MAX_REPLY_BYTES;
    HttpClient::Response response = HttpClient::Get(url, options);
    if (response.timedOut) Debug::Log("========== TIME OUT FETCHING JSON ==========");
    // An empty body counts as a failure here even if the request went through, since "" is what
    // callers take for no configuration.
    if (!response.ok || response.body.empty()) {
        Debug::LogError(kDownloadError +
                        (response.ok ? std::string("the reply is empty") : response.error));
        return "";
    }
    Debug::Log(ReplyForLog(response.body));
    return response.body;
}

std::string ServerCommunicator::SyncAppWithServer(const std::string& appDataJson,
                                                  std::string* error) {
    HttpClient::Options options;
    options.totalSeconds = PUSH_TIME_OUT;
    options.maxResponseBytes = MAX_REPLY_BYTES;
    // Without a base address a failed response is made up, so this case takes the same path as a
    // network error and fills in the error text.
    HttpClient::Response response =
        LINK_BASE.empty()
            ? HttpClient::Response{false, 0, false, "", "no ad configuration service is set"}
            : HttpClient::PostForm(LINK_BASE + "api/push-app-data.php", {{"data", appDataJson}},
                                   options);
    if (!response.ok) {
        Debug::LogError("ERROR: Couldn't push the app data. " + response.error);
        if (error) *error = response.error;
        return "";
    }
    Debug::Log(response.body);
    return response.body;
}

std::string ServerCommunicator::ReplyForLog(const std::string& text) {
    // The false argument turns off exceptions, so malformed text gives a discarded value instead
    // of a throw.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded())
        return "Ad configuration reply (" + std::to_string(text.size()) + " bytes, not JSON)";
    if (doc.is_object() && doc.contains("ids") && doc["ids"].is_object()) {
        for (auto& [network, members] : doc["ids"].items()) {
            if (!members.is_object()) continue;
            // The values are references into doc, so masking changes what is dumped below. A
            // number has no text to shorten: a member with the value 5 becomes "(hidden)".
            for (auto& [name, value] : members.items())
                value = value.is_string() ? MaskedId(value.get<std::string>()) : "(hidden)";
        }
    }
    // Compact, on one line. The replace handler matters because dump would otherwise throw on
    // invalid UTF-8.
    return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}
