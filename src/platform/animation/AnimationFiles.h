#pragma once

// Reading the animation module's files. Internal to src/platform/animation.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Application.h"
#include "platform/core/DataValue.h"
#include "platform/core/Debug.h"
#include "platform/math/Vector3.h"

namespace engine {

// Three finite numbers; false with the reason otherwise.
bool ReadVector3(const DataValue& value, Vector3& out, std::string* why);

// assets/<folder>/NAME.json through `parse`. A name that leaves the folder or
// names no file is refused quietly (the caller reports it with the field); a
// damaged file is logged once here with the file's path and the reason.
template <class T, class Parse>
std::shared_ptr<T> LoadAnimationFile(const char* folder, const char* kind, std::string_view name,
                                     std::string* error, Parse parse) {
    if (name.empty() || name.find("..") != std::string_view::npos ||
        name.find('\\') != std::string_view::npos || name.front() == '/') {
        if (error) *error = "\"" + std::string(name) + "\" is not a " + kind + " name";
        return nullptr;
    }
    const auto path = Application::assetsPath() / folder / (std::string(name) + ".json");
    if (!std::filesystem::exists(path)) {
        if (error) *error = std::string("no ") + kind + " named \"" + std::string(name) + "\"";
        return nullptr;
    }
    std::string why;
    std::shared_ptr<T> asset;
    if (auto file = DataValue::ReadObjectFile(path, &why)) asset = parse(*file, &why);
    if (!asset) {
        Debug::LogError(std::string("Animation file ") + path.string() + ": " + why);
        if (error) *error = std::string(kind) + " \"" + std::string(name) + "\" is damaged";
    }
    return asset;
}

}
