/*
 * Performs one blocking HTTP request per call and turns every outcome into a Response. Get and
 * PostForm both go through Perform, which checks the address with IsAllowedUrl before touching the
 * network, sets up a fresh curl handle, collects the body through Write and then sorts the result
 * into overflow, time-out, transport error, bad status or success. Requests share no state except
 * the one-time library setup, so they can run side by side on several threads.
 */
#include "platform/services/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace engine {

namespace {

void GlobalInit() {
    // curl's global setup must be finished before any handle is made; call_once makes threads
    // racing on their first request wait for it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool IsLoopbackHost(std::string_view host) {
    std::string h = Lower(host);
    if (h == "localhost" || h == "[::1]") return true;
    // 127.a.b.c written as four decimal parts.
    if (h.rfind("127.", 0) != 0) return false;
    int dots = 0;
    for (char c : h) {
        if (c == '.')
            ++dots;
        else if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return dots == 3;
}

struct Body {
    std::string text;
    std::size_t limit = 0;
    bool overflow = false;
};

// curl calls this for each piece of the body; returning fewer bytes than given aborts the
// transfer. The limit is checked before appending: with a limit of 1000 and 900 bytes held, a
// piece of 200 is dropped whole and the body stays at 900.
size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    size_t bytes = size * count;
    if (body->text.size() + bytes > body->limit) {
        body->overflow = true;
        return 0;  // ends the transfer with a write error
    }
    body->text.append(data, bytes);
    return bytes;
}

// A null postBody means GET; an empty string is still sent as a POST.
HttpClient::Response Perform(std::string_view url, const std::string* postBody,
                             const HttpClient::Options& options) {
    HttpClient::Response response;
    std::string reason;
    if (!HttpClient::IsAllowedUrl(url, &reason)) {
        response.error = reason;
        return response;
    }
    GlobalInit();
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "the HTTP library could not start a request";
        return response;
    }
    // curl needs a terminated string, which a string_view does not promise.
    std::string address(url);
    Body body;
    body.limit = options.maxResponseBytes;
    char errorText[CURL_ERROR_SIZE] = {};
    // At least 1 ms, because curl reads 0 as no time limit: 0.0004 seconds would otherwise be cut
    // to 0.
    long totalMs = std::max(1L, static_cast<long>(options.totalSeconds * 1000.0));
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect's target would not have passed IsAllowedUrl. A 302 therefore comes back as the
    // error "HTTP status 302".
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Time-outs without signals, so requests may run on any thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, totalMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, totalMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "leanline");
    if (postBody) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // curl keeps this pointer without copying, so the body must live until the transfer ends.
        // The explicit size spares curl from measuring the text itself.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody->c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(postBody->size()));
    }
    CURLcode code = curl_easy_perform(curl);
    // Read before the cleanup, which frees the handle.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    curl_easy_cleanup(curl);

    response.body = std::move(body.text);
    // Tested first, because curl reports the stopped transfer as a mere write error, which would
    // hide the real cause.
    if (body.overflow) {
        response.error =
            "the reply is larger than " + std::to_string(options.maxResponseBytes) + " bytes";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        response.timedOut = true;
        response.error = "no complete reply within " + std::to_string(totalMs) + " ms";
    } else if (code != CURLE_OK) {
        // The buffer holds the more detailed text but may be empty, in which case the general text
        // for the code is used.
        response.error = errorText[0] ? errorText : curl_easy_strerror(code);
    } else if (response.status < 200 || response.status > 299) {
        response.error = "HTTP status " + std::to_string(response.status);
    } else {
        response.ok = true;
    }
    return response;
}

}

HttpClient::Response HttpClient::Get(std::string_view url, const Options& options) {
    return Perform(url, nullptr, options);
}

HttpClient::Response HttpClient::PostForm(std::string_view url, const Form& fields,
                                          const Options& options) {
    std::string body = EncodeForm(fields);
    return Perform(url, &body, options);
}

std::string HttpClient::UrlEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Unsigned, so that both halves index kHex within 0 to 15. A space (0x20) becomes "%20",
        // and the two UTF-8 bytes C3 A9 become "%C3%A9".
        auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string HttpClient::EncodeForm(const Form& fields) {
    std::string out;
    // Order and repeated names are kept. The fields a = "1 2" and b = "&" give "a=1%202&b=%26", so
    // a separator inside a value cannot split it.
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        out += UrlEncode(name) + "=" + UrlEncode(value);
    }
    return out;
}

bool HttpClient::IsAllowedUrl(std::string_view url, std::string* reason) {
    auto refuse = [&](const char* why) {
        if (reason) *reason = why;
        return false;
    };
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return refuse("the address holds spaces or control characters");
    std::string lower = Lower(url);
    bool https = lower.rfind("https://", 0) == 0;
    bool http = lower.rfind("http://", 0) == 0;
    if (!https && !http) return refuse("the address is neither https nor http");
    // Lower keeps the length, so offsets found in the lowered copy also fit the original.
    std::string_view rest = url.substr(https ? 8 : 7);
    // The authority ends at the first slash, question mark or hash; with none of them it is the
    // whole rest.
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) return refuse("the address names a user");
    std::string_view host = authority;
    if (!host.empty() && host.front() == '[') {
        // An IPv6 address has colons of its own, so it is cut after the bracket and not at a
        // colon. With no closing bracket, npos + 1 wraps to 0 and the empty host is refused below.
        host = host.substr(0, host.find(']') + 1);
    } else {
        // Drops the port, so "localhost:8080" is judged as "localhost".
        host = host.substr(0, host.find(':'));
    }
    if (host.empty()) return refuse("the address names no host");
    if (http && !IsLoopbackHost(host))
        return refuse("plain http is only used for this machine (127.0.0.1); use https");
    return true;
}

}
