/*
 * Sends each log message to three places: the live LogCapture objects, the echo stream and the log
 * file. All of them hang off one process-wide Sink, and its single mutex also guards the lines
 * stored in every capture. Messages may therefore come from several threads while settings change
 * or captures come and go. Log, LogWarning and LogError differ only in the level they pass to
 * Write.
 */
#include "platform/core/Debug.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

namespace engine {

namespace {

// Everything below the mutex is read and written only while it is held.
struct Sink {
    std::mutex mutex;
    std::FILE* file = nullptr;
    std::filesystem::path filePath;
    bool echo = true;
    LogLevel echoLevel = LogLevel::Info;
    std::FILE* echoStream = nullptr;  // stderr when null
    // Not owned; each capture adds itself when constructed and removes itself when destroyed.
    std::vector<LogCapture*> captures;
};

// Never destroyed: objects with static lifetime may still log while the program exits.
Sink& TheSink() {
    static Sink* sink = new Sink;
    return *sink;
}

std::string_view Marker(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return "warning: ";
        case LogLevel::Error:
            return "error: ";
        case LogLevel::Info:
            break;
    }
    return {};
}

}

void Debug::Log(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Debug::LogWarning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Debug::LogError(std::string_view message) {
    Write(LogLevel::Error, message);
}

void Debug::Write(LogLevel level, std::string_view message) {
    std::string line;
    // Ten bytes cover the longest marker, "warning: " with nine, and the newline. The line is
    // built before locking to keep the locked part short.
    line.reserve(message.size() + 10);
    line += Marker(level);
    line += message;
    line += '\n';

    Sink& sink = TheSink();
    // Held across all outputs, so they receive messages in the same order and lines from different
    // threads do not mix.
    std::lock_guard lock(sink.mutex);
    for (LogCapture* capture : sink.captures) {
        // Captures get the bare text, without marker or newline, whatever the echo settings are.
        capture->lines_.push_back({level, std::string(message)});
    }
    // Errors are written even with echo off or a higher echo level.
    if ((sink.echo && level >= sink.echoLevel) || level == LogLevel::Error) {
        std::FILE* out = sink.echoStream ? sink.echoStream : stderr;
        std::fwrite(line.data(), 1, line.size(), out);
        // stderr is unbuffered by default, but a stream set by the caller may hold text back.
        if (sink.echoStream) std::fflush(out);
    }
    if (sink.file != nullptr) {
        std::fwrite(line.data(), 1, line.size(), sink.file);
        // Flushed per line, so what was logged before a crash has already left the program's
        // buffer.
        std::fflush(sink.file);
    }
}

bool Debug::OpenLogFile(const std::filesystem::path& path, std::string* error) {
    // "e": close-on-exec, so a browser started by the game does not inherit the log.
    std::FILE* file = std::fopen(path.c_str(), "ae");
    // Nothing in the sink has changed yet, so a failed open leaves the earlier log file in use.
    if (file == nullptr) {
        if (error != nullptr) {
            *error = "cannot open log file " + path.string() + ": " + std::strerror(errno);
        }
        return false;
    }
    // A separator per session: the file is appended to across runs.
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    // gmtime_r fills the local struct, unlike gmtime, whose shared buffer another thread could
    // overwrite.
    gmtime_r(&now, &utc);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S UTC", &utc);
    std::fprintf(file, "=== log opened %s ===\n", stamp);
    std::fflush(file);

    // The lock is taken only now, with the new file ready, so other threads are not held up by the
    // open and every message finds either the old file or the new one.
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    if (sink.file != nullptr) std::fclose(sink.file);
    sink.file = file;
    sink.filePath = path;
    return true;
}

void Debug::CloseLogFile() {
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    if (sink.file != nullptr) std::fclose(sink.file);
    // A null file makes Write skip this output and makes a second close harmless.
    sink.file = nullptr;
    sink.filePath.clear();
}

std::filesystem::path Debug::logFilePath() {
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    // Returned as a copy, made while the lock is still held.
    return sink.filePath;
}

void Debug::SetEchoToStderr(bool echo) {
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    sink.echo = echo;
}

void Debug::SetEchoLevel(LogLevel lowest) {
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    sink.echoLevel = lowest;
}

void Debug::SetEchoStream(std::FILE* stream) {
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    // The stream is borrowed and never closed here, so it must stay open until another one is set.
    // Null goes back to stderr.
    sink.echoStream = stream;
}

bool Debug::echoToStderr() {
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    return sink.echo;
}

LogCapture::LogCapture() {
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    // The sink stores this object's address, so the capture must stay where it was constructed.
    sink.captures.push_back(this);
}

LogCapture::~LogCapture() {
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    // Waiting for the lock lets a Write in progress finish; after the removal no thread appends to
    // this capture again.
    std::erase(sink.captures, this);
}

std::vector<LogLine> LogCapture::lines() const {
    // Write appends under the sink's mutex, so readers of lines_ take that same one.
    std::lock_guard lock(TheSink().mutex);
    return lines_;
}

bool LogCapture::Contains(std::string_view text) const {
    // No lock here: Count takes it, and std::mutex must not be locked twice by one thread.
    return Count(text) > 0;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(TheSink().mutex);
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& line) {
        // The whole text must match, so "disk" does not find "disk full"; ContainsSubstring does.
        return line.level == level && line.text == text;
    });
}

bool LogCapture::ContainsSubstring(std::string_view part) const {
    std::lock_guard lock(TheSink().mutex);
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& line) {
        return line.text.find(part) != std::string::npos;
    });
}

std::size_t LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(TheSink().mutex);
    return static_cast<std::size_t>(std::count_if(
        lines_.begin(), lines_.end(), [&](const LogLine& line) { return line.text == text; }));
}

std::size_t LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(TheSink().mutex);
    return static_cast<std::size_t>(std::count_if(
        lines_.begin(), lines_.end(), [&](const LogLine& line) { return line.level == level; }));
}

// Forgets the lines so far; the capture stays registered and goes on collecting.
void LogCapture::Clear() {
    std::lock_guard lock(TheSink().mutex);
    lines_.clear();
}

}
