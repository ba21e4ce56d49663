#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace engine::test {

// A misbehaving web server on 127.0.0.1, for the cases a well-behaved server
// library cannot play: it accepts connections and then either never answers,
// or sends a prepared response a few bytes at a time. Stops (and closes every
// connection) when it goes away.
class RawHttpServer {
public:
    enum class Mode { NeverAnswer, Trickle };

    // `response` is sent whole (headers included) in `chunkBytes` pieces,
    // `pause` apart.
    RawHttpServer(Mode mode, std::string response = "", std::size_t chunkBytes = 1,
                  std::chrono::milliseconds pause = std::chrono::milliseconds(50));
    ~RawHttpServer();
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;

    int port() const { return port_; }
    std::string baseAddress() const;
    int connections() const { return connections_; }
    // The first line of the last request read ("GET /path?query HTTP/1.1").
    std::string lastRequestLine() const;

    // A port on 127.0.0.1 where nothing listens (bound once, then closed).
    static int UnusedPort();
    // A complete HTTP/1.1 response with a JSON body.
    static std::string Response(int status, const std::string& body);

private:
    void Serve();
    void Handle(int socket);

    Mode mode_;
    std::string response_;
    std::size_t chunkBytes_;
    std::chrono::milliseconds pause_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::string lastRequestLine_;
    std::thread thread_;
};

}
