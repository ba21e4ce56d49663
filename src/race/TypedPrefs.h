#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "platform/data/PlayerPrefs.h"

namespace leanline {

// Reads preferences by type: a key that holds a value of another type (a damaged
// or hand-edited store) reads as absent, so the race treats it like a missing key
// instead of acting on a made-up default.
class TypedPrefs {
public:
    static std::optional<int> Int(std::string_view key) {
        // The store hands back the default for a missing or mistyped key, so two
        // different defaults only agree when an int is really stored.
        int a = engine::PlayerPrefs::GetInt(key, 0);
        int b = engine::PlayerPrefs::GetInt(key, 1);
        if (a != b) return std::nullopt;
        return a;
    }
    static std::optional<float> Float(std::string_view key) {
        float a = engine::PlayerPrefs::GetFloat(key, 0.0f);
        float b = engine::PlayerPrefs::GetFloat(key, 1.0f);
        if (a == b || (std::isnan(a) && std::isnan(b))) return a;
        return std::nullopt;
    }
    static std::optional<std::string> String(std::string_view key) {
        std::string a = engine::PlayerPrefs::GetString(key,
                                                       "\x01"
                                                       "a");
        std::string b = engine::PlayerPrefs::GetString(key,
                                                       "\x01"
                                                       "b");
        if (a != b) return std::nullopt;
        return a;
    }
};

}
