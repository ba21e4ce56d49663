// The HTTP client against real servers on 127.0.0.1 that each test starts.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/services/HttpClient.h"
#include "support/RawHttpServer.h"

#ifdef LEANLINE_HAVE_HTTPLIB
#include <httplib.h>
#endif

namespace engine {
namespace {

using test::RawHttpServer;
using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time during a test cannot spoil the measured
// span.
double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Options for one request. The default size limit is 1 << 20 = 1048576 bytes, far more than the
// small replies need, so only the test of large replies sets it off.
HttpClient::Options Limit(double seconds, std::size_t bytes = 1u << 20) {
    HttpClient::Options o;
    o.totalSeconds = seconds;
    o.maxResponseBytes = bytes;
    return o;
}

TEST(HttpClientTest, UrlEncodingLeavesOnlyUnreservedCharacters) {
    EXPECT_EQ(HttpClient::UrlEncode("com.leanline.game"), "com.leanline.game");
    // A space becomes %20 and not a plus sign, while a real plus becomes %2B, so the two cannot be
    // confused.
    EXPECT_EQ(HttpClient::UrlEncode("a b&c=d/e?f#g+h%"), "a%20b%26c%3Dd%2Fe%3Ff%23g%2Bh%25");
    // Works byte by byte: the two UTF-8 bytes of one letter give two escapes.
    EXPECT_EQ(HttpClient::UrlEncode("\xC3\xA9\n"), "%C3%A9%0A");
    // Names are encoded as well as values, and an empty value keeps its equals sign.
    EXPECT_EQ(HttpClient::EncodeForm({{"data", "{\"a\": 1}"}, {"x y", ""}}),
              "data=%7B%22a%22%3A%201%7D&x%20y=");
}

TEST(HttpClientTest, OnlyHttpsOrLoopbackHttpAddressesAreUsed) {
    struct Case {
        const char* url;
        bool allowed;
    };
    // Plain http is for loopback hosts only, and the host is compared as a whole:
    // "127.0.0.1.evil.com" merely starts like one. All of 127.x.x.x counts, the scheme may be in
    // capitals, and a user name in the address is refused even with https.
    const Case cases[] = {
        {"https://ads.example.com/", true},
        {"HTTPS://ads.example.com:8443/api/", true},
        {"http://127.0.0.1:8099/", true},
        {"http://127.4.5.6/", true},
        {"http://localhost/", true},
        {"http://[::1]:80/", true},
        {"http://ads.example.com/", false},
        {"http://127.0.0.1.evil.com/", false},
        {"http://user@127.0.0.1/", false},
        {"https://user:pw@ads.example.com/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"https:///nohost", false},
        {"https://ads.example.com/a b", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HttpClient::IsAllowedUrl(c.url), c.allowed) << c.url;
    auto refused = HttpClient::Get("http://example.com/", Limit(1));
    EXPECT_FALSE(refused.ok);
    // The refusal explains itself: its text names the loopback address that plain http may use.
    EXPECT_NE(refused.error.find("127.0.0.1"), std::string::npos) << refused.error;
}

TEST(HttpClientTest, NoServerFailsAtOnce) {
    int port = RawHttpServer::UnusedPort();
    auto start = Clock::now();
    auto r = HttpClient::Get("http://127.0.0.1:" + std::to_string(port) + "/", Limit(4));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.timedOut);
    // Status 0 means that no HTTP reply came at all, unlike an error status sent by a server.
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
    // A refused connection is reported straight away and does not use up the 4 s limit.
    EXPECT_LT(SecondsSince(start), 1.0);
}

TEST(HttpClientTest, AServerThatNeverAnswersEndsAtTheTotalLimit) {
    RawHttpServer server(RawHttpServer::Mode::NeverAnswer);
    auto start = Clock::now();
    auto r = HttpClient::Get(server.baseAddress(), Limit(0.3));
    double took = SecondsSince(start);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.timedOut);
    // Slightly under the 0.3 s limit to allow for timer slack; it shows that the client did wait
    // and did not give up early.
    EXPECT_GE(took, 0.25);
    EXPECT_LT(took, 1.0);
    // One connection: a request that timed out is not tried again.
    EXPECT_EQ(server.connections(), 1);
}

TEST(HttpClientTest, AReplyTrickledByteByByteIsCutAtTheTotalLimit) {
    // Each byte comes in time for any per-read time-out; only a limit on the
    // whole request ends it.
    RawHttpServer server(RawHttpServer::Mode::Trickle,
                         RawHttpServer::Response(200, std::string(400, 'x')), 1,
                         std::chrono::milliseconds(20));
    auto start = Clock::now();
    auto r = HttpClient::Get(server.baseAddress(), Limit(0.4));
    double took = SecondsSince(start);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.timedOut);
    EXPECT_LT(took, 1.2);
}

TEST(HttpClientTest, ATrickledReplyThatArrivesInTimeIsWhole) {
    // Pieces of 16 bytes cut the headers and the body at arbitrary places, and the client has to
    // join them again.
    RawHttpServer server(RawHttpServer::Mode::Trickle, RawHttpServer::Response(200, "{\"a\":1}"),
                         16, std::chrono::milliseconds(5));
    auto r = HttpClient::Get(server.baseAddress(), Limit(3));
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.body, "{\"a\":1}");
}

#ifdef LEANLINE_HAVE_HTTPLIB

// A well-behaved server on a thread of its own.
class LoopbackServer {
public:
    // Handlers are added to this directly, and before Start, so that the table is not changed
    // while requests are served.
    httplib::Server server;
    int port = 0;
    LoopbackServer() = default;
    void Start() {
        // Binding first makes the port known before the thread starts, so Url is right as soon as
        // Start returns.
        port = server.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks until the server is stopped, hence the thread. It holds this,
        // so the object must stay where it is.
        thread_ = std::thread([this] { server.listen_after_bind(); });
        // Waits up to 200 × 5 ms = 1 s for the server to run, since stop has no effect on one that
        // is not running yet.
        for (int i = 0; i < 200 && !server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~LoopbackServer() {
        // Must come before join, which would otherwise wait for ever on the listening thread. A
        // server never started has no thread to join.
        server.stop();
        if (thread_.joinable()) thread_.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

private:
    std::thread thread_;
};

TEST(HttpClientTest, GetAndPostAgainstALoopbackServer) {
    LoopbackServer s;
    // Filled by the handlers on the server's side and read only after the matching request has
    // returned.
    std::string query, form;
    s.server.Get("/fetch", [&](const httplib::Request& req, httplib::Response& res) {
        query = req.get_param_value("b_id");
        res.set_content("{\"ok\":true}", "application/json");
    });
    s.server.Post("/push", [&](const httplib::Request& req, httplib::Response& res) {
        form = req.get_param_value("data");
        res.set_content("stored", "text/plain");
    });
    s.server.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
        res.status = 503;
        res.set_content("down", "text/plain");
    });
    s.server.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(10u << 20, 'x'), "text/plain");
    });
    s.Start();

    // Unencoded, the server would take "a" as the value and "b=c" as a second parameter.
    auto got = HttpClient::Get(s.Url("/fetch?b_id=") + HttpClient::UrlEncode("a&b=c"), Limit(3));
    EXPECT_TRUE(got.ok) << got.error;
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, "{\"ok\":true}");
    EXPECT_EQ(query, "a&b=c");

    // The values are passed as they are, because PostForm does the encoding; encoding them here
    // would do it twice.
    auto pushed = HttpClient::PostForm(s.Url("/push"), {{"data", "{\"x\": \"1&2\"}"}}, Limit(3));
    EXPECT_TRUE(pushed.ok) << pushed.error;
    EXPECT_EQ(pushed.body, "stored");
    EXPECT_EQ(form, "{\"x\": \"1&2\"}");

    auto broken = HttpClient::Get(s.Url("/broken"), Limit(3));
    // A reply outside the success range is not ok, but its status is kept for the caller.
    EXPECT_FALSE(broken.ok);
    EXPECT_EQ(broken.status, 503);
    EXPECT_EQ(broken.error, "HTTP status 503");

    // Ten MiB against a limit of one: the request fails, and what is kept of the body stays within
    // the limit.
    auto huge = HttpClient::Get(s.Url("/huge"), Limit(3, 1u << 20));
    EXPECT_FALSE(huge.ok);
    EXPECT_LE(huge.body.size(), 1u << 20);
    EXPECT_NE(huge.error.find("larger than 1048576 bytes"), std::string::npos) << huge.error;
}

#endif

}
}
