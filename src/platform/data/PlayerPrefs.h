#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The preferences store: typed values (32-bit ints, 32-bit floats, strings) under
// string keys. Changes take effect in memory at once and reach the disk at Save()
// and at Close() (the app's clean exit). Backing file: "preferences.json" in the
// data folder, one JSON object of typed entries,
//   { "Laps": {"type": "int", "value": 3}, "MasterVolume": {"type": "float", "value": 0.5} }
// written atomically. Floats are written with enough digits to read back exactly;
// NaN and infinities are written as the strings "NaN", "Infinity", "-Infinity".
//
// A file that is not such an object is moved aside to
// "preferences.json.damaged-YYYYMMDD-HHMMSS" (UTC; "-2", "-3"... when taken), one
// warning names both files, and the store starts empty. Entries of a wrong shape
// are skipped with one warning each. Without Open() the store lives in memory only.
// Main thread only (guarded by a lock all the same).
class PlayerPrefs {
public:
    static constexpr const char* kFileName = "preferences.json";
    // Deepest nesting a preferences file may have; a deeper one is damaged.
    static constexpr int kMaxDepth = 32;

    // Saves and detaches any store already open, then loads dataFolder's file,
    // creating the folder when missing. False when the folder cannot be made or the
    // file cannot be read (the store then stays in memory, so the unreadable file is
    // never overwritten); a damaged file that was moved aside still returns true.
    static bool Open(const std::filesystem::path& dataFolder);
    // Saves, then detaches from the file; values stay readable in memory.
    static bool Close();
    // Tests: forget every value and detach from the file without saving.
    static void Reset();
    // Writes the file when something changed since the last write; true when the
    // file is up to date (or the store lives in memory only). A failure is logged.
    static bool Save();
    static bool isOpen();
    static std::filesystem::path filePath();

    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    // A key holding another type reads as absent: the default comes back.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string defaultValue = "");

    // The stored value, or nothing when the key is absent or holds another type (a
    // damaged or hand-edited store), so callers can tell a missing value from a
    // stored one that equals their default.
    static std::optional<int> TryGetInt(std::string_view key);
    static std::optional<float> TryGetFloat(std::string_view key);
    static std::optional<std::string> TryGetString(std::string_view key);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
};

}
