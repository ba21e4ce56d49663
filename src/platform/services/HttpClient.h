#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Blocking HTTP requests over libcurl, for web services of the game (the ad
// configuration). Only https addresses are used, and http to this machine's
// loopback address (a development service); certificates and host names are
// always verified, redirects are not followed. The whole request, connection
// and name lookup included, ends after `totalSeconds`; a reply longer than
// `maxResponseBytes` is cut off and reported as an error. Any thread.
class HttpClient {
public:
    struct Options {
        double totalSeconds = 10.0;               // whole request, seconds
        std::size_t maxResponseBytes = 1u << 20;  // bytes of body kept at most
    };

    struct Response {
        bool ok = false;  // transport fine and a 2xx status
        long status = 0;  // HTTP status, 0 without an answer
        bool timedOut = false;
        std::string body;   // what arrived (possibly partial on an error)
        std::string error;  // why !ok, one line
    };

    using Form = std::vector<std::pair<std::string, std::string>>;

    static Response Get(std::string_view url, const Options& options);
    // POST of an application/x-www-form-urlencoded body built from `fields`.
    static Response PostForm(std::string_view url, const Form& fields, const Options& options);

    // Percent-encoding of everything but unreserved characters (RFC 3986).
    static std::string UrlEncode(std::string_view text);
    static std::string EncodeForm(const Form& fields);
    // https, or http to 127.0.0.0/8, ::1 or "localhost"; no user part.
    static bool IsAllowedUrl(std::string_view url, std::string* reason = nullptr);
};

}
