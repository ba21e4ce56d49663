#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// One line as the caller wrote it: the text carries no level marker, so tests can
// compare it with the game's own log lines.
struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
};

// The log. Every line goes to stderr (unless echo is off or the line is below the
// echo level; errors always echo) and,
// once a log file is open, is appended to it and flushed at once, so the last lines
// before a crash are on disk. Warnings and errors are marked "warning: " / "error: "
// in stderr and the file. Safe to call from any thread.
class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Appends to the file from now on (creating it when missing). A failure leaves
    // the previous file, if any, in use and returns the reason.
    static bool OpenLogFile(const std::filesystem::path& path, std::string* error = nullptr);
    static void CloseLogFile();
    static std::filesystem::path logFilePath();

    static void SetEchoToStderr(bool echo);
    static bool echoToStderr();
    // Lines below `lowest` go to the file (and captures) only: the game keeps
    // its diagnostics off the player's terminal, showing warnings and errors.
    static void SetEchoLevel(LogLevel lowest);
    // Where the echo goes instead of stderr (null: stderr again), for the
    // moments the process's stderr is pointed elsewhere.
    static void SetEchoStream(std::FILE* stream);
};

// Records every line logged while it lives (from any thread). Captures nest: each
// one alive sees every line written during its lifetime.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const;
    // A line whose text equals `text` exactly (any level).
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    bool ContainsSubstring(std::string_view part) const;
    std::size_t Count(std::string_view text) const;
    std::size_t Count(LogLevel level) const;
    void Clear();

private:
    friend class Debug;
    std::vector<LogLine> lines_;
};

}
