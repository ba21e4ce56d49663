/*
 * Keeps one process-wide table of layer names and tags, built from the defaults on first use, and
 * turns names into indices and bit masks. Lookups read that table directly. Loading fills a
 * separate copy and moves it in only after the whole file has been accepted, so a failed load
 * leaves the names that were in use untouched.
 */
#include "platform/core/LayerMask.h"

#include <algorithm>
#include <array>

#include "platform/core/DataValue.h"

namespace engine {

namespace {
struct Names {
    std::array<std::string, 32> layers;
    std::vector<std::string> tags;
};

Names Defaults() {
    Names n;
    n.layers[0] = "Default";
    n.layers[1] = "TransparentFX";
    n.layers[2] = "Ignore Raycast";
    n.layers[4] = "Water";
    n.layers[5] = "UI";
    n.tags = {"Untagged",   "Respawn", "Finish",        "EditorOnly",
              "MainCamera", "Player",  "GameController"};
    return n;
}

bool IsKnownTagIn(const std::vector<std::string>& tags, const std::string& tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

Names& names() {
    static Names n = Defaults();
    return n;
}
}

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots such as 3 hold empty strings, so without this test an empty name would match
    // the first of them.
    if (name.empty()) return -1;
    auto& layers = names().layers;
    for (int i = 0; i < 32; ++i)
        if (layers[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return {};
    return names().layers[layer];
}

std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
    std::uint32_t mask = 0;
    // Unknown names add no bit. "Default" and "Water" give 1 | 16 = 17.
    for (auto name : layerNames)
        if (int layer = NameToLayer(name); layer >= 0) mask |= 1u << layer;
    return mask;
}

bool LayerMask::IsKnownTag(std::string_view tag) {
    auto& t = names().tags;
    return std::find(t.begin(), t.end(), tag) != t.end();
}

const std::vector<std::string>& LayerMask::tags() {
    return names().tags;
}

bool LayerMask::Load(const std::filesystem::path& file, std::string* error) {
    auto value = DataValue::ReadObjectFile(file, error);
    if (!value) return false;
    // Starting from the defaults means a short list overrides only the slots it covers: with two
    // names, slot 4 is still "Water".
    Names loaded = Defaults();
    if (const DataValue* layers = value->Find("layers")) {
        if (!layers->isArray() || layers->AsArray().size() > 32) {
            if (error) *error = file.string() + ": \"layers\" must be an array of at most 32 names";
            return false;
        }
        for (size_t i = 0; i < layers->AsArray().size(); ++i) {
            const DataValue& v = layers->AsArray()[i];
            if (!v.isString()) {
                if (error)
                    *error = file.string() + ": layer " + std::to_string(i) + " is not a name";
                return false;
            }
            loaded.layers[i] = v.AsString();
        }
    }
    if (const DataValue* tags = value->Find("tags")) {
        if (!tags->isArray()) {
            if (error) *error = file.string() + ": \"tags\" must be an array of names";
            return false;
        }
        // File tags are added after the built-in ones; duplicates and entries that are not strings
        // are skipped without failing the load.
        for (const DataValue& v : tags->AsArray())
            if (v.isString() && !IsKnownTagIn(loaded.tags, v.AsString()))
                loaded.tags.push_back(v.AsString());
    }
    names() = std::move(loaded);
    return true;
}

void LayerMask::ResetToDefaults() {
    names() = Defaults();
}

}
