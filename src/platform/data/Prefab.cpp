/*
 * Turns a template name into a loaded object tree and copies such trees into the running world.
 * Load checks the name, has SceneFile build the tree and wraps its root in a Prefab. The
 * Instantiate overloads for asset references forward to those for objects, which need a current
 * World.
 */
#include "platform/data/Prefab.h"

#include <cassert>

#include <fmt/format.h>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/World.h"
#include "platform/data/SceneFile.h"

namespace engine {

std::shared_ptr<Prefab> Prefab::Load(std::string_view name, std::string* error) {
    // These tests keep the name to one file directly in the prefabs folder: "cars/Racer" is
    // refused just as "../Racer" is.
    if (name.empty() || name.find("..") != std::string_view::npos ||
        name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) {
        if (error) *error = fmt::format("\"{}\" is not a template name", name);
        return nullptr;
    }
    auto path = Application::assetsPath() / "prefabs" / (std::string(name) + ".json");
    if (!std::filesystem::exists(path)) {
        if (error) *error = fmt::format("no template named \"{}\"", name);
        return nullptr;
    }
    SceneFile::Result result = SceneFile::BuildTemplate(path);
    if (!result.ok()) {
        // Logged here, where the file is read; the caller only hears that it failed.
        Debug::LogError(result.message());
        if (error) *error = fmt::format("template \"{}\" is damaged", name);
        return nullptr;
    }
    // A template build without errors has exactly one root, so front() never meets an empty list.
    return std::make_shared<Prefab>(result.roots.front());
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    World* world = World::current();
    assert(world);
    return world->Instantiate(original, parent);
}

GameObject* Instantiate(const GameObject& original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent) {
    World* world = World::current();
    assert(world);
    return world->Instantiate(original, position, rotation, parent);
}

GameObject* Instantiate(const AssetRef<Prefab>& prefab, Transform* parent) {
    // An empty reference or a prefab without a root gives null instead of an assertion, so callers
    // must check the result.
    if (!prefab || !prefab->root()) return nullptr;
    return Instantiate(*prefab->root(), parent);
}

GameObject* Instantiate(const AssetRef<Prefab>& prefab, const Vector3& position,
                        const Quaternion& rotation, Transform* parent) {
    if (!prefab || !prefab->root()) return nullptr;
    return Instantiate(*prefab->root(), position, rotation, parent);
}

}
