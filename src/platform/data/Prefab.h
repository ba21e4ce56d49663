#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/data/Assets.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace engine {

class GameObject;
class Transform;

// An object template (assets/prefabs/NAME.json): a tree kept outside every
// scene, never woken, copied by Instantiate.
class Prefab final : public Object {
public:
    explicit Prefab(GameObject* root) : root_(root) {}
    GameObject* root() const { return root_; }

    // Loads assets/prefabs/NAME.json; registered as the template asset loader.
    static std::shared_ptr<Prefab> Load(std::string_view name, std::string* error);

private:
    GameObject* root_;
};

GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent = nullptr);
GameObject* Instantiate(const AssetRef<Prefab>& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const AssetRef<Prefab>& prefab, const Vector3& position,
                        const Quaternion& rotation, Transform* parent = nullptr);

}
