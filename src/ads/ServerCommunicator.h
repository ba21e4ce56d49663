#pragma once

#include <string>

namespace TarnwickStudio {

// The two exchanges with the ad-configuration service: the fetch of the
// application's configuration at start, and the push of the layer's settings.
// The base address is a setting (assets/config/ads.json, or --ad-service);
// while it is empty nothing is requested and the authored configuration holds.
// It must be https, or http to this machine. Query values and the form are
// URL-encoded, certificates are verified, the reply is read up to 1 MiB, and
// the fetch never takes longer than its time limit.
class ServerCommunicator {
public:
    static inline std::string LINK_BASE;                    // ends in "/"
    static constexpr double SERVER_REQUEST_TIME_OUT = 4.0;  // seconds for the fetch
    static constexpr double PUSH_TIME_OUT = 15.0;           // seconds for the push
    static constexpr std::size_t MAX_REPLY_BYTES = 1u << 20;

    // The fetched document, or "" on any failure (logged). `timeOutSeconds` is
    // the whole request's limit.
    static std::string GetNetworkIdsJson(const std::string& bundleId, const std::string& platform,
                                         double timeOutSeconds = SERVER_REQUEST_TIME_OUT);
    // The service's reply to the push; "" with `error` set when it failed.
    static std::string SyncAppWithServer(const std::string& appDataJson,
                                         std::string* error = nullptr);

    // The reply as the log shows it: every identifier under "ids" cut to its
    // last four characters; a reply that is not JSON only by its size.
    static std::string ReplyForLog(const std::string& text);
};

}
