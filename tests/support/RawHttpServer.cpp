/*
 * Plays an unhelpful HTTP server on plain POSIX sockets. The constructor opens the listener and
 * starts one thread that accepts connections; each connection then gets a handler thread, which
 * reads the request head and either trickles the response or stays silent until shutdown. The
 * threads share a stop flag that ends their loops, a connection counter and, under a mutex, the
 * last request line.
 */
#include "support/RawHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace engine::test {

namespace {

int Listen(int& port) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return -1;
    int yes = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below reads back its number.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(s, 8) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(s);
        return -1;
    }
    port = ntohs(addr.sin_port);
    return s;
}

// A timeout and a poll error both give false, so callers loop and look at stop_ again.
bool Readable(int socket, int milliseconds) {
    pollfd p{socket, POLLIN, 0};
    return poll(&p, 1, milliseconds) > 0;
}

}

RawHttpServer::RawHttpServer(Mode mode, std::string response, std::size_t chunkBytes,
                             std::chrono::milliseconds pause)
    : mode_(mode), response_(std::move(response)), chunkBytes_(chunkBytes), pause_(pause) {
    listener_ = Listen(port_);
    // When listening failed, no thread starts and port_ stays 0.
    if (listener_ >= 0) thread_ = std::thread([this] { Serve(); });
}

RawHttpServer::~RawHttpServer() {
    // Set before the join, because Serve leaves its loop only on this flag; the listener is closed
    // once no thread polls it.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) close(listener_);
}

std::string RawHttpServer::baseAddress() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

std::string RawHttpServer::lastRequestLine() const {
    std::lock_guard lock(mutex_);
    return lastRequestLine_;
}

int RawHttpServer::UnusedPort() {
    int port = 0;
    int s = Listen(port);
    if (s >= 0) close(s);
    return port;
}

std::string RawHttpServer::Response(int status, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) +
           " Status\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

void RawHttpServer::Serve() {
    std::vector<std::thread> handlers;
    while (!stop_) {
        if (!Readable(listener_, 20)) continue;
        int s = accept(listener_, nullptr, nullptr);
        if (s < 0) continue;
        ++connections_;
        handlers.emplace_back([this, s] { Handle(s); });
    }
    // Handlers use this object's members, so joining them here lets the destructor's single join
    // cover them too.
    for (auto& h : handlers)
        h.join();
}

void RawHttpServer::Handle(int socket) {
    // The request is read (so the client sees it taken), then answered per mode.
    std::string request;
    char buffer[4096];
    while (!stop_ && request.find("\r\n\r\n") == std::string::npos) {
        if (!Readable(socket, 20)) continue;
        ssize_t n = recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    {
        std::lock_guard lock(mutex_);
        lastRequestLine_ = request.substr(0, request.find("\r\n"));
    }
    if (mode_ == Mode::Trickle) {
        for (std::size_t at = 0; at < response_.size() && !stop_; at += chunkBytes_) {
            // The last piece may be shorter: 10 bytes in chunks of 4 go out as 4, 4 and 2.
            std::size_t n = std::min(chunkBytes_, response_.size() - at);
            // MSG_NOSIGNAL makes sending to a closed connection return an error instead of raising
            // SIGPIPE, which would end the test process.
            if (send(socket, response_.data() + at, n, MSG_NOSIGNAL) < 0) break;
            std::this_thread::sleep_for(pause_);
        }
    } else {
        while (!stop_)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    close(socket);
}

}
