/*
 * Keeps one process-wide set of typed preferences in memory and mirrors it to a JSON file. Setters
 * and deletions change the maps under a lock and mark them dirty; SaveLocked turns the maps into
 * one document and writes it when something is dirty or the file is gone. Open is the only place a
 * file gets attached, and it does so only once that file is known to be absent, parsed or moved
 * aside. The public methods take the lock themselves or through Store and Fetch, while helpers
 * that are handed a PrefsState expect it to be held already.
 */
#include "platform/data/PlayerPrefs.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <variant>

#include "platform/core/AtomicFile.h"
#include "platform/core/DataValue.h"
#include "platform/core/Debug.h"

namespace engine {

namespace {

using Value = std::variant<int, float, std::string>;

struct PrefsState {
    std::mutex mutex;
    // The transparent std::less<> lets find() take a string_view directly; a std::string is built
    // only when a new key is inserted.
    std::map<std::string, Value, std::less<>> values;
    // Entries of the file that this build could not read (a type it does not know,
    // a value of the wrong shape). They are written back unchanged until the key is
    // set or deleted, so a newer build's preferences survive an older build.
    std::map<std::string, DataValue, std::less<>> unreadable;
    // Empty means memory only: changes still mark the state dirty, but SaveLocked has nowhere to
    // write and reports success.
    std::optional<std::filesystem::path> file;
    bool dirty = false;
};

// A function-local static is built on first use, and its construction is thread-safe, so
// preferences work even when touched from another static's initializer.
PrefsState& State() {
    static PrefsState state;
    return state;
}

// JSON has no literals for NaN and the infinities, so they become strings that FromJson maps back
// to floats.
DataValue FloatToJson(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // The double holds the float exactly and is written in its shortest exact form,
    // so reading it back and narrowing gives the same float.
    return static_cast<double>(value);
}

// The type is stored beside the value because JSON has a single number kind: without it a float 1
// could not be told from an int 1 on reading.
DataValue Entry(const char* type, DataValue value) {
    return DataValue(DataValue::Members{{"type", type}, {"value", std::move(value)}});
}

DataValue ToJson(const Value& value) {
    if (const int* i = std::get_if<int>(&value)) return Entry("int", *i);
    if (const float* f = std::get_if<float>(&value)) return Entry("float", FloatToJson(*f));
    return Entry("string", std::get<std::string>(value));
}

// The value of one entry, or the reason it cannot be read.
std::variant<Value, std::string> FromJson(const DataValue& entry) {
    if (!entry.isObject()) return std::string("the entry is not an object");
    const DataValue* type = entry.Find("type");
    const DataValue* value = entry.Find("value");
    if (!type || !type->isString()) return std::string("it has no \"type\" text");
    if (!value) return std::string("it has no \"value\"");
    const std::string& name = type->AsString();
    if (name == "int") {
        // 3.0 counts as whole and 3.5 does not.
        if (value->isNumber() && std::trunc(value->AsNumber()) == value->AsNumber()) {
            double d = value->AsNumber();
            // The range test must come before the cast, because converting a double outside int's
            // range is undefined: 2147483648 is refused here, 2147483647 passes.
            if (d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) {
                return Value(static_cast<int>(d));
            }
            return std::string("the int value is out of range");
        }
        return std::string("the value is not a whole number");
    }
    if (name == "float") {
        if (value->isNumber()) {
            double d = value->AsNumber();
            // Tested before narrowing for the same reason as the int: 1e39 lies beyond the largest
            // float, about 3.4e38, and is reported instead of cast.
            if (std::fabs(d) > std::numeric_limits<float>::max()) {
                return std::string("the float value is out of range");
            }
            return Value(static_cast<float>(d));
        }
        // Only the three exact spellings that FloatToJson writes are accepted; other text falls
        // through to the error below.
        if (value->isString()) {
            const std::string& text = value->AsString();
            if (text == "NaN") return Value(std::numeric_limits<float>::quiet_NaN());
            if (text == "Infinity") return Value(std::numeric_limits<float>::infinity());
            if (text == "-Infinity") return Value(-std::numeric_limits<float>::infinity());
        }
        return std::string("the value is not a number");
    }
    if (name == "string") {
        if (value->isString()) return Value(value->AsString());
        return std::string("the value is not a string");
    }
    return "unknown type \"" + name + "\"";
}

// Decides whether Store has a real change to save. A change of type counts even if the number is
// the same, as from int 1 to float 1. With a plain == on floats, storing NaN over NaN would look
// like a change each time, and replacing 0 with -0 would be dropped.
bool SameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    if (const float* f = std::get_if<float>(&a)) {
        // Bitwise, so NaN equals NaN and -0 differs from +0.
        float g = std::get<float>(b);
        return std::memcmp(f, &g, sizeof g) == 0;
    }
    return a == b;
}

// Files one loaded entry under the readable or the unreadable ones. It leaves dirty alone, so
// merely loading a file gives no reason to rewrite it.
void AddEntry(PrefsState& state, const std::filesystem::path& path, const std::string& key,
              const DataValue& entry) {
    auto parsed = FromJson(entry);
    if (auto* value = std::get_if<Value>(&parsed)) {
        state.values.emplace(key, std::move(*value));
        return;
    }
    state.unreadable.emplace(key, entry);
    Debug::LogWarning("PlayerPrefs: skipped the entry \"" + key + "\" of " + path.string() + ": " +
                      std::get<std::string>(parsed));
}

// The caller must hold the mutex; std::mutex is not recursive, so this function cannot lock it
// again.
bool SaveLocked(PrefsState& state) {
    if (!state.file) return true;
    std::error_code ec;
    // An unchanged store is still written when its file does not exist, so a first run without any
    // setting creates one. A failing existence check counts as missing too.
    if (!state.dirty && std::filesystem::exists(*state.file, ec)) return true;
    // Sorted by key, readable and unreadable entries alike, so the file stays in
    // one order from save to save.
    std::map<std::string_view, DataValue> sorted;
    // The keys are views of strings owned by the two maps, so neither map may change until the
    // loop further down has copied each key.
    for (const auto& [key, entry] : state.unreadable)
        sorted.emplace(key, entry);
    for (const auto& [key, value] : state.values)
        sorted.emplace(key, ToJson(value));
    DataValue::Members document;
    document.reserve(sorted.size());
    for (auto& [key, entry] : sorted)
        document.emplace_back(std::string(key), std::move(entry));
    std::string text = DataValue(std::move(document)).ToJson(2) + "\n";
    std::string error;
    // A failed write returns with dirty still set, so the next save tries again.
    if (!WriteFileAtomically(*state.file, text, &error)) {
        Debug::LogError("PlayerPrefs: cannot save the preferences: " + error);
        return false;
    }
    state.dirty = false;
    return true;
}

// Drops everything without saving; Open therefore calls SaveLocked first.
void Clear(PrefsState& state) {
    state.values.clear();
    state.unreadable.clear();
    state.file.reset();
    state.dirty = false;
}

// Shared by the three setters. Storing a value equal to the present one leaves dirty alone, so
// setting the same volume over and over causes no disk write.
void Store(std::string_view key, Value value) {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    // The unreadable entry has to go first: SaveLocked inserts unreadable entries before readable
    // ones and emplace keeps the first, so a leftover would hide the new value in the file.
    if (auto old = state.unreadable.find(key); old != state.unreadable.end()) {
        state.unreadable.erase(old);
        state.dirty = true;
    }
    auto found = state.values.find(key);
    if (found == state.values.end()) {
        state.values.emplace(std::string(key), std::move(value));
        state.dirty = true;
    } else if (!SameValue(found->second, value)) {
        found->second = std::move(value);
        state.dirty = true;
    }
}

// Hands back a copy made under the lock, which stays valid whatever later calls do to the map.
// Types are not converted: a key stored as int 3 and fetched as float gives nothing.
template <typename T>
std::optional<T> Fetch(std::string_view key) {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    auto found = state.values.find(key);
    if (found == state.values.end()) return std::nullopt;
    if (const T* value = std::get_if<T>(&found->second)) return *value;
    return std::nullopt;
}

}

bool PlayerPrefs::Open(const std::filesystem::path& dataFolder) {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    SaveLocked(state);
    Clear(state);

    std::error_code ec;
    std::filesystem::create_directories(dataFolder, ec);
    // create_directories may leave ec clear although a plain file holds that name; the second test
    // and the fallback text cover that case.
    if (ec || !std::filesystem::is_directory(dataFolder)) {
        Debug::LogError("PlayerPrefs: cannot create the data folder " + dataFolder.string() + ": " +
                        (ec ? ec.message() : std::string("a file of that name exists")) +
                        "; preferences are kept in memory only");
        return false;
    }
    std::filesystem::path path = dataFolder / kFileName;
    // Saves cut short by a crash or kill leave their temporary file behind.
    if (int removed = RemoveLeftoverTemporaryFiles(path); removed > 0)
        Debug::Log("PlayerPrefs: removed " + std::to_string(removed) +
                   " unfinished save(s) of an earlier run");
    // A missing file is normal on a first run: the path is attached anyway and the next save
    // creates the file.
    if (!std::filesystem::exists(path, ec)) {
        state.file = path;
        return true;
    }
    std::string error;
    std::optional<std::string> text = ReadWholeFile(path, &error);
    // The file exists but could not be read. It stays detached, so a later save cannot replace
    // contents that may be intact.
    if (!text) {
        Debug::LogWarning("PlayerPrefs: " + error + "; preferences are kept in memory only");
        return false;
    }

    std::string damage;
    // Entries nest three levels; the limit leaves room for newer builds' values while
    // keeping the written-back file (indented per level) near the size it was read.
    std::optional<DataValue> document = DataValue::Parse(*text, &damage, kMaxDepth);
    // Valid JSON such as [1, 2] parses without error; filling in damage here sends it down the
    // same path as broken text.
    if (document && !document->isObject()) damage = "it does not hold one JSON object";
    if (!damage.empty()) {
        std::filesystem::path aside;
        // The path may be attached only after the damaged file has been moved, or the next save
        // would replace its sole copy.
        if (!KeepDamagedFileAside(path, &aside, &error)) {
            Debug::LogWarning("PlayerPrefs: " + path.string() + " is damaged (" + damage +
                              ") and could not be kept aside as " + aside.string() + " (" + error +
                              "); preferences are kept in memory only");
            return false;
        }
        Debug::LogWarning("PlayerPrefs: " + path.string() + " is damaged (" + damage +
                          "); kept it as " + aside.string() +
                          " and started with empty preferences");
        state.file = path;
        return true;
    }
    for (const auto& [key, entry] : document->AsObject())
        AddEntry(state, path, key, entry);
    state.file = path;
    return true;
}

// Detaches even when the save fails, so this result is the caller's one notice: a later Save finds
// no file and returns true.
bool PlayerPrefs::Close() {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    bool saved = SaveLocked(state);
    state.file.reset();
    return saved;
}

void PlayerPrefs::Reset() {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    Clear(state);
}

bool PlayerPrefs::Save() {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    return SaveLocked(state);
}

bool PlayerPrefs::isOpen() {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    return state.file.has_value();
}

// An empty path stands for a store that lives in memory only.
std::filesystem::path PlayerPrefs::filePath() {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    return state.file.value_or(std::filesystem::path());
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Store(key, value);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Store(key, value);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Store(key, std::string(value));
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return Fetch<int>(key).value_or(defaultValue);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Fetch<float>(key).value_or(defaultValue);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string defaultValue) {
    std::optional<std::string> value = Fetch<std::string>(key);
    return value ? std::move(*value) : std::move(defaultValue);
}

std::optional<int> PlayerPrefs::TryGetInt(std::string_view key) {
    return Fetch<int>(key);
}

std::optional<float> PlayerPrefs::TryGetFloat(std::string_view key) {
    return Fetch<float>(key);
}

std::optional<std::string> PlayerPrefs::TryGetString(std::string_view key) {
    return Fetch<std::string>(key);
}

// Looks at readable entries alone, so a key whose entry could not be read counts as absent, as it
// does for the getters. The type is not considered: this can be true while GetInt still returns
// its default.
bool PlayerPrefs::HasKey(std::string_view key) {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    return state.values.find(key) != state.values.end();
}

// Both maps are searched, or an entry that could not be read would return to the file at the next
// save. Deleting an absent key changes nothing and leaves dirty alone.
void PlayerPrefs::DeleteKey(std::string_view key) {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    if (auto found = state.values.find(key); found != state.values.end()) {
        state.values.erase(found);
        state.dirty = true;
    }
    if (auto found = state.unreadable.find(key); found != state.unreadable.end()) {
        state.unreadable.erase(found);
        state.dirty = true;
    }
}

void PlayerPrefs::DeleteAll() {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    // Worked out before clearing, while it can still be seen whether there was anything to delete.
    // The file itself stays until the next save writes an empty object.
    if (!state.values.empty() || !state.unreadable.empty()) state.dirty = true;
    state.values.clear();
    state.unreadable.clear();
}

}
