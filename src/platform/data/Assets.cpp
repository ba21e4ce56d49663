/*
 * Keeps one process-wide store of shared assets, keyed by type and name. A load answers from the
 * store and runs the type's loader only on a miss, so that loader must be set by then. Each
 * asset's name is also kept by address, which lets NameOf turn a pointer back into a name.
 */
#include "platform/data/Assets.h"

#include <map>

namespace engine {

namespace {
struct Store {
    std::map<std::type_index, Assets::Loader> loaders;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Object>, std::less<>> loaded;
    std::map<const Object*, std::string> names;
};
Store& store() {
    static Store s;
    return s;
}
}

void Assets::SetLoader(std::type_index type, Loader loader) {
    store().loaders[type] = std::move(loader);
}

std::shared_ptr<Object> Assets::LoadAny(std::type_index type, std::string_view name,
                                        std::string* error) {
    Store& s = store();
    // The type is part of the key, so a mesh and a material may share a name.
    auto key = std::make_pair(type, std::string(name));
    if (auto it = s.loaded.find(key); it != s.loaded.end()) return it->second;
    auto loader = s.loaders.find(type);
    if (loader == s.loaders.end()) {
        if (error) *error = "no asset named \"" + std::string(name) + "\" of this kind";
        return nullptr;
    }
    std::shared_ptr<Object> asset = loader->second(name, error);
    // A failed load is not stored, so the next request runs the loader again.
    if (!asset) return nullptr;
    s.names[asset.get()] = std::string(name);
    s.loaded.emplace(std::move(key), asset);
    return asset;
}

void Assets::AddAny(std::type_index type, std::string name, std::shared_ptr<Object> asset) {
    Store& s = store();
    // Must come before the next line, which moves both name and asset away.
    s.names[asset.get()] = name;
    s.loaded[std::make_pair(type, std::move(name))] = std::move(asset);
}

std::string Assets::NameOf(const Object* asset) {
    auto& names = store().names;
    auto it = names.find(asset);
    return it == names.end() ? std::string() : it->second;
}

void Assets::Clear() {
    store().loaded.clear();
    store().names.clear();
}

}
